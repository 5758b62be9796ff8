/*
 * Keeps a person's property values packed into one reference-counted block of 16-bit units, and
 * maps property names to the keys that order that block. A process-wide registry gives each name a
 * fixed place and a type; placeOf turns a name into a key, positionOf and heldPosition find that
 * key in the block's sorted index, and PWPersonUnpacker reads the value there. Values the packer
 * cannot lay out as units go into a separate boxed list that the block refers to by index, so the
 * block and that list are replaced together. Every change of values builds a new block and only
 * then releases the old one.
 */
#include "platform/PWPerson.h"

#include "platform/PWPersonPacking.h"
#include "platform/PWPersonProperties.h"
#include "platform/PWUniqueIdentifier.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Process-wide table of property names. A name's position in ordered is its place, which never
// changes once given and forms the low bits of every key stored for that property; all members are
// used under mutex.
struct PersonRegistry
{
    std::mutex mutex;
    QList<std::pair<QString, PWPropertyType>> ordered;
    // Name -> place in ordered.
    QHash<QString, qsizetype> places;
    // The first builtInCount entries are the names registered at construction; isBuiltInProperty
    // looks only at those.
    qsizetype builtInCount = 0;

    PersonRegistry()
    {
        const QList<std::pair<QString, PWPropertyType>> builtIn = {
            {kPWFirstNameProperty, PWPropertyType::String},
            {kPWLastNameProperty, PWPropertyType::String},
            {kPWMiddleNameProperty, PWPropertyType::String},
            {kPWMaidenNameProperty, PWPropertyType::String},
            {kPWNicknameProperty, PWPropertyType::String},
            {kPWTitleProperty, PWPropertyType::String},
            {kPWSuffixProperty, PWPropertyType::String},
            {kPWOrganizationProperty, PWPropertyType::String},
            {kPWJobTitleProperty, PWPropertyType::String},
            {kPWHomePageProperty, PWPropertyType::String},
            {kPWNoteProperty, PWPropertyType::String},
            {kPWPersonFlagsProperty, PWPropertyType::String},
            {kPWBirthdayProperty, PWPropertyType::Date},
            {kPWAddressProperty, PWPropertyType::MultiDictionary},
            {kPWPhoneProperty, PWPropertyType::MultiString},
            {kPWEmailProperty, PWPropertyType::MultiString},
            {kPWAIMInstantProperty, PWPropertyType::MultiString},
            {kPWJabberInstantProperty, PWPropertyType::MultiString},
            {kPWMSNInstantProperty, PWPropertyType::MultiString},
            {kPWICQInstantProperty, PWPropertyType::MultiString},
            {kPWYahooInstantProperty, PWPropertyType::MultiString},
            {kPWURLsProperty, PWPropertyType::MultiString},
            {kPWOtherDatesProperty, PWPropertyType::MultiDate},
            {kPWRelatedNamesProperty, PWPropertyType::MultiString},
        };
        // Built-in names get places 0, 1, 2 and so on in the listed order.
        for (const auto &entry : builtIn) {
            places.insert(entry.first, ordered.size());
            ordered.append(entry);
        }
        builtInCount = ordered.size();
    }
};

// Built on first use; a function-local static is initialised once even when threads race to reach
// it.
PersonRegistry &personRegistry()
{
    static PersonRegistry instance;
    return instance;
}

// A slot's key: the property's place in the registry, with the top bit set for a multi-value.
constexpr quint32 kMultiKey = 0x80000000u;

// A registered property's key, exactly as stored in a block's index, together with its declared
// type.
struct Place
{
    quint32 key;
    PWPropertyType type;
};

// Takes the registry lock on every call; placeOf puts a per-thread cache in front of it. Example:
// a MultiString at place 14 gives key 0x8000000E, and a String at place 3 gives key 3.
std::optional<Place> lookUp(const QString &property)
{
    PersonRegistry &r = personRegistry();
    std::lock_guard lock(r.mutex);
    const auto found = r.places.constFind(property);
    if (found == r.places.constEnd())
        return std::nullopt;
    const PWPropertyType type = r.ordered.at(*found).second;
    return Place{quint32(*found) | (PWPerson::isMultiValueType(type) ? kMultiKey : 0u), type};
}

// Every read of a value finds its property's place: filtering a list of thousands of persons
// reads hundreds of thousands of values, and a lock and a string hash for each cost three times
// the rest of the work. A registered name keeps its place for good, so each thread remembers the
// places of the names it last asked for, each under a cheap mix of its length and characters
// and compared whole. A remembered name is a copy of its own, never the caller's characters.
std::optional<Place> placeOf(const QString &property)
{
    // Example: for a name "Email" the mix is 5*31 + 'E'(69)*7 + 'a'(97)*3 + 'l'(108) = 1037, so it
    // goes to slot 1037 % 64 = 13. Another name landing in that slot replaces it. An unregistered
    // name is never remembered, so every ask for it takes the lock.
    constexpr qsizetype kRemembered = 64;
    thread_local std::array<std::pair<QString, Place>, kRemembered> remembered;
    const qsizetype size = property.size();
    // Returns before the mix reads characters that an empty name does not have.
    if (size == 0)
        return std::nullopt;
    const QChar *text = property.constData();
    const std::size_t mix = std::size_t(size) * 31 + text[0].unicode() * 7 + text[size / 2].unicode() * 3
                            + text[size - 1].unicode();
    std::pair<QString, Place> &slot = remembered[mix % kRemembered];
    // The whole name is compared, so two names with the same mix never answer for each other.
    if (slot.first == property)
        return slot.second;
    const std::optional<Place> place = lookUp(property);
    if (place)
        slot = {QString(text, size), *place};
    return place;
}

// Whether a single value, or one entry of a multi-value, is of the plist kind its property's type
// asks for. Each entry of a MultiDictionary must be a dictionary.
bool valueFits(const PWPlist &value, PWPropertyType type)
{
    switch (type) {
    case PWPropertyType::String:
    case PWPropertyType::MultiString:
        return value.isString();
    case PWPropertyType::Date:
    case PWPropertyType::MultiDate:
        return value.isDate();
    case PWPropertyType::Data:
        return value.isData();
    case PWPropertyType::MultiDictionary:
        return value.isDictionary();
    }
    return false;
}

} // namespace

using PWPersonPacking::Block;
using PWPersonPacking::kHeaderUnits;
using PWPersonPacking::kIndexUnits;
using PWPersonPacking::makeBlock;
using PWPersonPacking::PackedValues;
using PWPersonPacking::read32;
using PWPersonPacking::Units;
using PWPersonPacking::unitsOf;

// Every value of a person as objects, ascending by key: what a change of a person holding boxed
// values works on.
struct PWPerson::Loose
{
    // The top bit of key decides which member holds the value: multi when it is set, single
    // otherwise. The other member stays empty.
    struct Value
    {
        quint32 key;
        PWPlist single;
        PWMultiValue multi;
    };
    std::vector<Value> values;
};

// The unique id is kept either as the given text or as compact bits; uniqueId and hasUniqueId
// handle both forms.
PWPerson::PWPerson(Token, QString uniqueId)
    : m_uniqueId(std::move(uniqueId))
{
}

PWPerson::PWPerson(Token, const PWUniqueIdentifierBits &uniqueId)
    : m_uniqueId(uniqueId)
{
}

QString PWPerson::uniqueId() const
{
    if (const QString *given = std::get_if<QString>(&m_uniqueId))
        return *given;
    // Bits are turned into text on every call; hasUniqueId compares through
    // PWUniqueIdentifierMatches instead and makes no text.
    return PWUniqueIdentifierText(std::get<PWUniqueIdentifierBits>(m_uniqueId));
}

bool PWPerson::hasUniqueId(const QString &uniqueId) const
{
    if (const QString *given = std::get_if<QString>(&m_uniqueId))
        return *given == uniqueId;
    return PWUniqueIdentifierMatches(std::get<PWUniqueIdentifierBits>(m_uniqueId), uniqueId);
}

PWPerson::~PWPerson()
{
    // Strings read from the block hold their own references to it, so it is freed only when the
    // last of them and the person have all let go.
    if (m_block && !m_block->deref())
        Block::deallocate(m_block);
}

std::shared_ptr<PWPerson> PWPerson::create()
{
    return std::make_shared<PWPerson>(Token(), PWNewUniqueIdentifierBits());
}

std::shared_ptr<PWPerson> PWPerson::createWithUniqueId(const QString &uniqueId)
{
    // An empty id falls back to a freshly generated one, the same as create.
    if (uniqueId.isEmpty())
        return create();
    return std::make_shared<PWPerson>(Token(), uniqueId);
}

int PWPerson::addPropertiesAndTypes(const QList<std::pair<QString, PWPropertyType>> &properties)
{
    // Registers unknown names in the given order, each at the next place. Empty names and names
    // already registered are skipped, keeping their first type, and the result counts only the
    // names added. Example: given A, B, B with A already known, only the first B is added and 1 is
    // returned.
    PersonRegistry &r = personRegistry();
    std::lock_guard lock(r.mutex);
    int added = 0;
    for (const auto &entry : properties) {
        // Past this many, a place would not fit a slot's key.
        if (entry.first.isEmpty() || r.places.contains(entry.first) || r.ordered.size() >= qsizetype(kMultiKey - 1))
            continue;
        r.places.insert(entry.first, r.ordered.size());
        r.ordered.append(entry);
        ++added;
    }
    return added;
}

QStringList PWPerson::properties()
{
    PersonRegistry &r = personRegistry();
    std::lock_guard lock(r.mutex);
    // Names come out in place order: built-ins first, then registered names in the order they were
    // added.
    QStringList names;
    names.reserve(r.ordered.size());
    for (const auto &entry : std::as_const(r.ordered))
        names.append(entry.first);
    return names;
}

std::optional<PWPropertyType> PWPerson::typeOfProperty(const QString &property)
{
    PersonRegistry &r = personRegistry();
    std::lock_guard lock(r.mutex);
    const auto found = r.places.constFind(property);
    if (found == r.places.constEnd())
        return std::nullopt;
    return r.ordered.at(*found).second;
}

bool PWPerson::isBuiltInProperty(const QString &property)
{
    PersonRegistry &r = personRegistry();
    std::lock_guard lock(r.mutex);
    // Compares against the built-in names one by one. A name registered later can never match,
    // because registration skips names already present.
    for (qsizetype i = 0; i < r.builtInCount; ++i) {
        if (r.ordered.at(i).first == property)
            return true;
    }
    return false;
}

bool PWPerson::isMultiValueType(PWPropertyType type)
{
    return type == PWPropertyType::MultiString || type == PWPropertyType::MultiDate
           || type == PWPropertyType::MultiDictionary;
}

quint32 PWPerson::count() const
{
    // makeBlock writes the number of values into header unit 2. No block means no values.
    return m_block ? unitsOf(m_block)[2] : 0;
}

qsizetype PWPerson::positionOf(quint32 key) const
{
    // Binary search over the sorted index for the first entry whose place is not below key's
    // place. The multi bit is cleared so that entries sort by place alone. Example: with places 1,
    // 4, 7 held, place 5 gives 2, place 9 gives 3 (past the end) and place 4 gives 1. The result
    // is either where key is held or where it would go in; callers check the entry's key to tell
    // which.
    const char16_t *index = m_block ? unitsOf(m_block) + kHeaderUnits : nullptr;
    qsizetype low = 0;
    qsizetype high = count();
    while (low < high) {
        const qsizetype middle = (low + high) / 2;
        if ((read32(index + kIndexUnits * middle) & ~kMultiKey) < (key & ~kMultiKey))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// The position of the property's value, when the person holds one; multi, when given, must match
// the kind of property too.
std::optional<qsizetype> PWPerson::heldPosition(const QString &property, std::optional<bool> multi) const
{
    // Without a block there are no values.
    if (!m_block)
        return std::nullopt;
    const std::optional<Place> place = placeOf(property);
    // A multi that disagrees with the property's kind counts as not held, so a single read never
    // unpacks a multi-value, and the reverse.
    if (!place || (multi && bool(place->key & kMultiKey) != *multi))
        return std::nullopt;
    const qsizetype position = positionOf(place->key);
    // The lower bound is a held value only when the full key, multi bit included, matches.
    if (position >= qsizetype(count()) || read32(unitsOf(m_block) + kHeaderUnits + kIndexUnits * position) != place->key)
        return std::nullopt;
    return position;
}

const char16_t *PWPerson::valueFor(const QString &property, bool multi) const
{
    const std::optional<qsizetype> position = heldPosition(property, multi);
    if (!position)
        return nullptr;
    const char16_t *units = unitsOf(m_block);
    // Each index entry holds the key and, two units on, the value's start as an offset from the
    // block's first unit.
    return units + read32(units + kHeaderUnits + kIndexUnits * *position + 2);
}

PWPerson::Loose PWPerson::loose() const
{
    // Unpacks every held value in index order, so the result is ascending by key as Loose
    // requires. Strings read from the block share it instead of copying it, so the Loose can
    // outlive a change of block.
    Loose loose;
    const quint32 held = count();
    loose.values.reserve(held);
    const char16_t *units = m_block ? unitsOf(m_block) : nullptr;
    for (quint32 i = 0; i < held; ++i) {
        const quint32 key = read32(units + kHeaderUnits + kIndexUnits * i);
        PWPersonUnpacker unpacker(m_block, units + read32(units + kHeaderUnits + kIndexUnits * i + 2), m_boxed.get());
        if (key & kMultiKey)
            loose.values.push_back({key, PWPlist(), unpacker.multi()});
        else
            loose.values.push_back({key, unpacker.value(), PWMultiValue()});
    }
    return loose;
}

// Packs the values anew: the boxed values are those of the new block only.
void PWPerson::adopt(Loose &&values)
{
    // Packs each value in turn into one run of units, noting where each starts. A value ends where
    // the next one begins, and the last ends at the end of the run. Example: starts at 0 and 6 in
    // a run of 10 units give sizes 6 and 4. Boxed indices restart at 0 for the new list.
    Units units;
    QList<PWPlist> boxed;
    std::vector<std::pair<quint32, qsizetype>> starts;
    PWPersonPacker packer(units, boxed);
    for (const Loose::Value &value : values.values) {
        starts.emplace_back(value.key, qsizetype(units.size()));
        if (value.key & kMultiKey)
            packer.multi(value.multi);
        else
            packer.value(value.single);
    }
    PackedValues packed;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1].second : qsizetype(units.size());
        packed.push_back({starts[i].first, units.data() + starts[i].second, end - starts[i].second});
    }
    // makeBlock may throw; because the old block is released only after it returns, a failure
    // leaves the person unchanged.
    Block *block = makeBlock(packed);
    if (m_block && !m_block->deref())
        Block::deallocate(m_block);
    m_block = block;
    // A person with no boxed values keeps a null list, and put relies on this to choose its faster
    // path.
    m_boxed = boxed.isEmpty() ? nullptr : std::make_unique<QList<PWPlist>>(std::move(boxed));
}

// Replaces the value of key, or adds it in its place. A person without boxed values (most) has its
// other values copied over as they are packed; one with boxed values is packed anew, so that no
// boxed value outlives its property.
void PWPerson::put(quint32 key, const PWPlist *single, const PWMultiValue *multi)
{
    const qsizetype position = positionOf(key);
    const quint32 held = count();
    const char16_t *units = m_block ? unitsOf(m_block) : nullptr;
    // replaces is true when the lower bound already holds this exact key. Otherwise the value goes
    // in at position, which keeps the index sorted.
    const bool replaces = position < qsizetype(held) && read32(units + kHeaderUnits + kIndexUnits * position) == key;
    // Boxed values are numbered by their position in m_boxed. Packing only the new value would
    // number its boxed values from 0 again and clash with those already held, so the whole person
    // is unpacked, changed and packed anew.
    if (m_boxed) {
        Loose values = loose();
        Loose::Value value{key, single ? *single : PWPlist(), multi ? *multi : PWMultiValue()};
        if (replaces)
            values.values[std::size_t(position)] = std::move(value);
        else
            values.values.insert(values.values.begin() + position, std::move(value));
        adopt(std::move(values));
        return;
    }
    // Only the new value is packed. The other values are copied as raw units from the old block:
    // their offsets change, but nothing inside them depends on where they sit.
    Units fresh;
    QList<PWPlist> boxed;
    PWPersonPacker packer(fresh, boxed);
    if (multi)
        packer.multi(*multi);
    else
        packer.value(*single);
    PackedValues packed;
    // The block's first two units hold its total size, which is where the last value ends.
    const qsizetype total = units ? qsizetype(read32(units)) : 0;
    // Example: with places 1, 4, 7 held and a new place 5, position is 2. Places 1 and 4 are
    // copied, the new value is pushed at i == 2, then 7 is copied. Replacing place 4 instead
    // pushes the new value at i == 1 and skips the old one.
    for (quint32 i = 0; i < held; ++i) {
        const char16_t *index = units + kHeaderUnits + kIndexUnits * i;
        const qsizetype start = read32(index + 2);
        const qsizetype end = i + 1 < held ? qsizetype(read32(index + kIndexUnits + 2)) : total;
        if (qsizetype(i) == position) {
            packed.push_back({key, fresh.data(), qsizetype(fresh.size())});
            if (replaces)
                continue;
        }
        packed.push_back({read32(index), units + start, end - start});
    }
    // A position past every held value, such as a new place 9 in that example, is appended after
    // the loop.
    if (position == qsizetype(held))
        packed.push_back({key, fresh.data(), qsizetype(fresh.size())});
    // makeBlock copies out of the old block's units, so the old block can be released only
    // afterwards.
    Block *block = makeBlock(packed);
    if (m_block && !m_block->deref())
        Block::deallocate(m_block);
    m_block = block;
    // This path runs only when no boxed values were held before, so the new value's list is the
    // whole list.
    if (!boxed.isEmpty())
        m_boxed = std::make_unique<QList<PWPlist>>(std::move(boxed));
}

void PWPerson::removeAt(qsizetype position)
{
    // Always repacks the whole person. This drops any boxed values the removed value referred to,
    // and removing the last value leaves no block.
    Loose values = loose();
    values.values.erase(values.values.begin() + position);
    adopt(std::move(values));
}

PWPlist PWPerson::valueForProperty(const QString &property) const
{
    // An unknown name, a property with no value and a multi-value property all read as an empty
    // plist.
    const char16_t *at = valueFor(property, false);
    return at ? PWPersonUnpacker(m_block, at, m_boxed.get()).value() : PWPlist();
}

QString PWPerson::stringForProperty(const QString &property) const
{
    // Reads the text in place without building a PWPlist; a value that is not text gives an empty
    // string.
    const char16_t *at = valueFor(property, false);
    return at ? PWPersonUnpacker(m_block, at, m_boxed.get()).string() : QString();
}

std::optional<PWMultiValue> PWPerson::multiValueForProperty(const QString &property) const
{
    // nullopt separates an unset or single-value property from a held but empty multi-value.
    const char16_t *at = valueFor(property, true);
    if (!at)
        return std::nullopt;
    return PWPersonUnpacker(m_block, at, m_boxed.get()).multi();
}

bool PWPerson::setValueForProperty(const QString &property, const PWPlist &value)
{
    // Unknown names and multi-value properties are refused. A null value clears the property and
    // reports success whether or not a value was held.
    const std::optional<Place> place = placeOf(property);
    if (!place || (place->key & kMultiKey))
        return false;
    if (value.isNull()) {
        removeValueForProperty(property);
        return true;
    }
    // A value of the wrong kind is refused and the person is left as it was.
    if (!valueFits(value, place->type))
        return false;
    put(place->key, &value, nullptr);
    return true;
}

bool PWPerson::setMultiValueForProperty(const QString &property, const PWMultiValue &value)
{
    const std::optional<Place> place = placeOf(property);
    if (!place || !(place->key & kMultiKey))
        return false;
    // Every entry is checked before anything is stored, so one bad entry leaves the held value
    // untouched. An empty multi-value passes and is stored.
    for (const PWMultiValue::Entry &entry : value.entries()) {
        if (!valueFits(entry.value, place->type))
            return false;
    }
    put(place->key, nullptr, &value);
    return true;
}

bool PWPerson::removeValueForProperty(const QString &property)
{
    // Finds the value whatever the property's kind.
    const std::optional<qsizetype> position = heldPosition(property, std::nullopt);
    if (!position)
        return false;
    removeAt(*position);
    return true;
}

bool PWPerson::hasValueForProperty(const QString &property) const
{
    return heldPosition(property, std::nullopt).has_value();
}

QStringList PWPerson::propertiesWithValues() const
{
    const quint32 held = count();
    QStringList names;
    names.reserve(held);
    PersonRegistry &r = personRegistry();
    std::lock_guard lock(r.mutex);
    for (quint32 i = 0; i < held; ++i)
        names.append(r.ordered.at(read32(unitsOf(m_block) + kHeaderUnits + kIndexUnits * i) & ~kMultiKey).first);
    return names;
}

void PWPerson::setImageData(const QByteArray &data)
{
    // An empty array clears the image instead of storing an empty one.
    m_imageData = data.isEmpty() ? nullptr : std::make_unique<const QByteArray>(data);
}

bool PWPerson::hasSameValues(const PWPerson &other) const
{
    // Count and image are checked first so that unequal persons are usually rejected without
    // unpacking. Both indexes are sorted by place, so equal sets of properties line up entry by
    // entry.
    if (count() != other.count() || imageData() != other.imageData())
        return false;
    const Loose mine = loose();
    const Loose theirs = other.loose();
    for (std::size_t i = 0; i < mine.values.size(); ++i) {
        const Loose::Value &a = mine.values[i];
        const Loose::Value &b = theirs.values[i];
        if (a.key != b.key)
            return false;
        const bool same = (a.key & kMultiKey) ? a.multi.hasSameValues(b.multi) : a.single == b.single;
        if (!same)
            return false;
    }
    return true;
}
