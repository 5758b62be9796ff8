/*
 * Lays out a person's values as 16-bit units and reads them back. PWPersonPacker appends each
 * value as tagged pieces: a tag unit carries a kind in its low three bits and a count, length or
 * index above them. A text is written whole, as an index into a shared table of known texts, or
 * boxed in a side list. makeBlock puts the packed values behind a header and an index in one
 * allocated block. PWPersonUnpacker walks the same layout from a value's start, moving m_at past
 * each piece it reads, so pieces must be read in the order the packer wrote them.
 */
#include "platform/PWPersonPacking.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>

using PWPersonPacking::Block;
using PWPersonPacking::Boxed;
using PWPersonPacking::Dictionary;
using PWPersonPacking::kHeaderUnits;
using PWPersonPacking::Kind;
using PWPersonPacking::kIndexUnits;
using PWPersonPacking::Known;
using PWPersonPacking::Multi;
using PWPersonPacking::Null;
using PWPersonPacking::NullText;
using PWPersonPacking::Packed;
using PWPersonPacking::PackedValues;
using PWPersonPacking::read32;
using PWPersonPacking::Text;

namespace {

// Kinds must fit in 0 to 7, leaving 13 bits of a tag unit for its number.
constexpr int kKindBits = 3;
// 0xFFFF >> 3 is 8191, the largest number a tag unit can hold. In a tag it means that the real
// number, 8191 or more, follows in two units.
constexpr quint32 kLarge = 0xFFFF >> kKindBits;

quint64 read64(const char16_t *at)
{
    // Low 32 bits first, the order put64 writes them in.
    return quint64(read32(at)) | quint64(read32(at + 2)) << 32;
}

// The texts packed as Known: keys and labels, which a list of persons repeats in every one of
// them. The table only grows, up to kMostKnown short texts; others are packed as they are.
// Indices are handed out under the lock, and a text is in its place before its index is
// published, so reading a known text needs no lock.
class KnownTexts
{
public:
    static constexpr quint32 kMostKnown = 4096;
    static constexpr qsizetype kLongestKnown = 40;

    static KnownTexts &instance()
    {
        static KnownTexts known;
        return known;
    }

    // Returns the same index for the same text each time. Empty texts, texts over 40 characters
    // and new texts once 4096 are known get no index, and the caller then packs them whole.
    std::optional<quint32> indexOf(const QString &text)
    {
        if (text.isEmpty() || text.size() > kLongestKnown)
            return std::nullopt;
        std::lock_guard lock(m_mutex);
        if (const auto found = m_indices.constFind(text); found != m_indices.constEnd())
            return *found;
        // Relaxed is enough here, because the count only changes under the lock held here.
        const quint32 index = m_count.load(std::memory_order_relaxed);
        if (index >= kMostKnown)
            return std::nullopt;
        // A copy of its own: the text may share a person's block, which it would keep for good.
        m_texts[index] = QString(text.constData(), text.size());
        m_indices.insert(m_texts[index], index);
        // The release store makes the text written above visible before any reader of the new
        // count can see the index.
        m_count.store(index + 1, std::memory_order_release);
        return index;
    }

    QString text(quint32 index) const
    {
        // Pairs with the release in indexOf; an index that is not yet published reads as a null
        // string.
        return index < m_count.load(std::memory_order_acquire) ? m_texts[index] : QString();
    }

private:
    // All 4096 slots exist from the start, so a slot is never moved while another thread reads it.
    KnownTexts()
        : m_texts(new QString[kMostKnown])
    {
    }

    std::mutex m_mutex;
    QHash<QString, quint32> m_indices;
    std::unique_ptr<QString[]> m_texts;
    std::atomic<quint32> m_count {0};
};

} // namespace

PWPersonPacking::Block *PWPersonPacking::makeBlock(const PackedValues &values)
{
    // No values means no block; callers treat a null block as a person with no values.
    if (values.isEmpty())
        return nullptr;
    // Layout: units 0 and 1 hold the total size, unit 2 the count of values, then one index entry
    // per value with its key and, two units on, its offset from the block start. The values' units
    // follow in order. Example: two values of 3 and 5 units give kHeaderUnits + 2 * kIndexUnits +
    // 8 in total.
    qsizetype total = kHeaderUnits + kIndexUnits * qsizetype(values.size());
    for (const Packed &value : values)
        total += value.size;
    // Sizes and offsets are stored in 32 bits, so a block too big for them is refused with the
    // same exception as a failed allocation.
    if (total >= qsizetype(std::numeric_limits<quint32>::max()))
        throw std::bad_alloc();
    auto [block, units] = Block::allocate(total);
    if (!block)
        throw std::bad_alloc();
    const auto write32 = [](char16_t *at, quint32 number) {
        at[0] = char16_t(number);
        at[1] = char16_t(number >> 16);
    };
    write32(units, quint32(total));
    units[2] = char16_t(values.size());
    // Values start right after the index; at tracks each value's offset.
    qsizetype at = kHeaderUnits + kIndexUnits * qsizetype(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        char16_t *index = units + kHeaderUnits + kIndexUnits * i;
        write32(index, values[i].key);
        write32(index + 2, quint32(at));
        std::copy(values[i].units, values[i].units + values[i].size, units + at);
        at += values[i].size;
    }
    return block;
}

PWPersonPacker::PWPersonPacker(PWPersonPacking::Units &units, QList<PWPlist> &boxed)
    : m_units(units)
    , m_boxed(boxed)
{
}

void PWPersonPacker::value(const PWPlist &value)
{
    // Strings are packed whole, not as known texts. Dictionaries are written as a count followed
    // by key and member pairs, recursively. Any other kind is kept as an object in the boxed list
    // and referred to by its index.
    switch (value.type()) {
    case PWPlist::Type::Null:
        tag(Null, 0);
        return;
    case PWPlist::Type::String:
        text(value.toString(), false);
        return;
    case PWPlist::Type::Dictionary: {
        const PWPlist::Dictionary &dictionary = value.toDictionary();
        tag(Dictionary, quint32(dictionary.size()));
        for (const auto &[key, member] : dictionary) {
            text(key, true);
            this->value(member);
        }
        return;
    }
    default:
        tag(Boxed, quint32(m_boxed.size()));
        m_boxed.append(value);
        return;
    }
}

void PWPersonPacker::multi(const PWMultiValue &multi)
{
    // Written as a Multi tag with the entry count, then the 64-bit primary, then for each entry
    // its 64-bit identifier, its label as a known text and its value. PWPersonUnpacker::multi
    // reads them in this same order.
    tag(Multi, quint32(multi.entries().size()));
    put64(multi.m_primary);
    for (const PWMultiValue::Entry &entry : multi.entries()) {
        put64(entry.identifier);
        text(entry.label, true);
        value(entry.value);
    }
}

void PWPersonPacker::tag(Kind kind, quint32 number)
{
    // Example: number 5 takes one unit, kind | 40. Number 10000 takes the unit kind | 8191 << 3,
    // followed by 10000 in two units.
    if (number < kLarge) {
        m_units.push_back(char16_t(kind | number << kKindBits));
        return;
    }
    m_units.push_back(char16_t(kind | kLarge << kKindBits));
    put32(number);
}

void PWPersonPacker::put32(quint32 number)
{
    m_units.push_back(char16_t(number));
    m_units.push_back(char16_t(number >> 16));
}

void PWPersonPacker::put64(quint64 number)
{
    put32(quint32(number));
    put32(quint32(number >> 32));
}

void PWPersonPacker::text(const QString &text, bool known)
{
    // A null string gets its own kind, so it reads back as null and not as empty.
    if (text.isNull()) {
        tag(NullText, 0);
        return;
    }
    if (known) {
        if (const std::optional<quint32> index = KnownTexts::instance().indexOf(text)) {
            tag(Known, *index);
            return;
        }
    }
    // A text longer than a length can tell is held whole.
    if (text.size() >= qsizetype(std::numeric_limits<quint32>::max())) {
        tag(Boxed, quint32(m_boxed.size()));
        m_boxed.append(PWPlist::fromString(text));
        return;
    }
    tag(Text, quint32(text.size()));
    const auto *characters = reinterpret_cast<const char16_t *>(text.constData());
    m_units.append(characters, text.size());
    // A zero unit follows the characters; the reader skips length + 1 units to step over it.
    m_units.push_back(0);
}

PWPersonUnpacker::PWPersonUnpacker(PWPersonPacking::Block *block, const char16_t *at, const QList<PWPlist> *boxed)
    : m_block(block)
    , m_at(at)
    , m_boxed(boxed)
{
}

PWPlist PWPersonUnpacker::value()
{
    // Reads one value from m_at and leaves m_at just past it, which lets dictionaries and
    // multi-values read their members one after another.
    const auto [kind, number] = tag();
    switch (kind) {
    case Text:
    case Known:
    case NullText:
        return PWPlist::fromString(text(kind, number));
    case Dictionary: {
        PWPlist::Dictionary dictionary;
        for (quint32 i = 0; i < number; ++i) {
            const auto [keyKind, keyNumber] = tag();
            const QString key = text(keyKind, keyNumber);
            dictionary.insert(key, value());
        }
        return PWPlist(dictionary);
    }
    case Boxed:
        // A boxed index with no list, or past the list's end, reads as an empty plist.
        return m_boxed && number < quint32(m_boxed->size()) ? m_boxed->at(number) : PWPlist();
    default:
        return PWPlist();
    }
}

PWMultiValue PWPersonUnpacker::multi()
{
    PWMultiValue multi;
    // A value that is not a multi-value reads as an empty one.
    const auto [kind, count] = tag();
    if (kind != Multi)
        return multi;
    multi.m_primary = read64(m_at);
    m_at += 4;
    multi.m_entries.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        PWMultiValue::Entry entry;
        entry.identifier = read64(m_at);
        m_at += 4;
        const auto [labelKind, labelNumber] = tag();
        entry.label = text(labelKind, labelNumber);
        entry.value = value();
        multi.m_entries.append(std::move(entry));
    }
    return multi;
}

// The text of a String value here, without making the value.
QString PWPersonUnpacker::string()
{
    const auto [kind, number] = tag();
    if (kind == Boxed)
        return m_boxed && number < quint32(m_boxed->size()) ? m_boxed->at(number).toString() : QString();
    return kind == Text || kind == Known || kind == NullText ? text(kind, number) : QString();
}

std::pair<PWPersonPacking::Kind, quint32> PWPersonUnpacker::tag()
{
    // The low bits give the kind and the rest the number. A number equal to kLarge means the real
    // number follows in two units, which are consumed too.
    const char16_t unit = *m_at++;
    const auto kind = Kind(unit & ((1 << kKindBits) - 1));
    quint32 number = unit >> kKindBits;
    if (number == kLarge) {
        number = read32(m_at);
        m_at += 2;
    }
    return {kind, number};
}

QString PWPersonUnpacker::text(Kind kind, quint32 number)
{
    // Known texts come from the shared table and boxed ones from the list. A Text is not copied:
    // the string points at the characters inside the block and holds a reference to it, taken
    // here, so the block lives as long as the string.
    if (kind == NullText)
        return QString();
    if (kind == Known)
        return KnownTexts::instance().text(number);
    if (kind == Boxed)
        return m_boxed && number < quint32(m_boxed->size()) ? m_boxed->at(number).toString() : QString();
    // The data pointer's constructor takes a mutable pointer.
    auto *characters = const_cast<char16_t *>(m_at);
    m_at += number + 1;
    m_block->ref();
    return QString(QString::DataPointer(m_block, characters, number));
}
