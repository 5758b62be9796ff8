/*
 * Records what a reading of a design file could not take in, and answers questions about it
 * afterwards. During reading, noteUnread and noteKept list parts as left out or kept, noteLookup
 * records per dictionary which keys were found or missed, and noteChild links each dictionary to
 * its parent by a key path. The queries (withDamagedKeys, unreadPaths, names, losesParts,
 * keepsParts, problems, problemsTold) first call findDamagedKeys, which pairs each missed key with
 * a present key one character apart that nobody asked for. Each such pair is added as a left-out
 * part. Paths and names walk the parent links, so a part can be placed relative to any dictionary
 * above it.
 */
#include "kernel/base/CDDReadReport.h"

#include "kernel/base/CDDArchiveKeys.h"

#include <algorithm>
#include <unordered_set>

namespace {

// True only for texts of equal length that differ at exactly one position, as "Width" and "Widtn";
// the loop stops at a second difference, and equal texts give false.
bool oneCharacterApart(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    int differences = 0;
    for (qsizetype i = 0; i < a.size() && differences < 2; ++i)
        differences += a.at(i) != b.at(i) ? 1 : 0;
    return differences == 1;
}

} // namespace

// Names a dictionary for messages by its class ID when that is a string; otherwise, and for a null
// dictionary, it is the design as a whole.
QString CDDReadReport::placeOf(const PWPlist::Dictionary *dictionary)
{
    const PWPlist classID = dictionary ? dictionary->value(key_ClassID) : PWPlist();
    if (classID.isString())
        return QStringLiteral("a component of class \"%1\"").arg(classID.toString());
    return QStringLiteral("the design");
}

void CDDReadReport::noteUnread(const PWPlist::Dictionary *dictionary, const QString &key, const QString &what)
{
    // The index is the position the new entry takes in m_unread, so names() finds a dictionary's
    // parts without scanning the whole list.
    m_unreadAt[dictionary].push_back(m_unread.size());
    m_unread.push_back({dictionary, key, what, false, QString()});
}

void CDDReadReport::noteKept(const PWPlist::Dictionary *dictionary, const QString &key, const QString &what)
{
    // Like noteUnread, but the part is marked kept; a damaged key for the same key later turns it
    // into a left-out part.
    m_unreadAt[dictionary].push_back(m_unread.size());
    m_unread.push_back({dictionary, key, what, true, QString()});
}

void CDDReadReport::noteLookup(const std::shared_ptr<PWPlist::Dictionary> &dictionary, const QString &key, bool found)
{
    if (!dictionary)
        return;
    // The first lookup in a dictionary holds a shared reference to it, so its entries can still be
    // read when damaged keys are sought, and fixes its order from the sequence of first lookups.
    auto [entry, inserted] = m_lookups.try_emplace(dictionary.get());
    Lookups &lookups = entry->second;
    if (inserted) {
        lookups.dictionary = dictionary;
        lookups.order = m_order.size();
        m_order.push_back(dictionary.get());
    }
    // A key seen again with the same outcome is ignored; missed keys also go to a list that keeps
    // the order in which they were first missed.
    QSet<QString> &keys = found ? lookups.found : lookups.missingSet;
    if (keys.contains(key))
        return;
    keys.insert(key);
    if (!found)
        lookups.missing.append(key);
    // The dictionary is queued once per batch of lookups, not once per key, until
    // findDamagedKeys() clears the flag.
    if (!lookups.lookedUpSince) {
        lookups.lookedUpSince = true;
        m_lookedUp.push_back(dictionary.get());
    }
}

namespace {

template<typename Known>
QString damagedFormAmong(const PWPlist::Dictionary &dictionary, const QString &key, const Known &known)
{
    // A key present as asked is not damaged; otherwise the first entry one character apart that
    // known rejects is taken, as an entry asked for by name is a real key of its own.
    if (dictionary.contains(key))
        return QString();
    for (const PWPlist::Dictionary::Entry &entry : dictionary) {
        if (oneCharacterApart(entry.first, key) && !known(entry.first))
            return entry.first;
    }
    return QString();
}

} // namespace

QString CDDReadReport::damagedFormOf(const PWPlist::Dictionary &dictionary, const QString &key, const QStringList &known)
{
    return damagedFormAmong(dictionary, key, [&known](const QString &entry) { return known.contains(entry); });
}

// Rescans only the dictionaries looked up since the last call, recomputing their damaged pairs
// from scratch; a dictionary whose pairs come out empty leaves m_withDamage, one with any pair
// enters it.
void CDDReadReport::findDamagedKeys() const
{
    // Once a reading is over, its report is only read, from any thread.
    if (m_lookedUp.empty())
        return;
    for (const PWPlist::Dictionary *dictionary : m_lookedUp) {
        Lookups &lookups = m_lookups.at(dictionary);
        lookups.lookedUpSince = false;
        lookups.damaged.clear();
        const auto asked = [&lookups](const QString &entry) {
            return lookups.found.contains(entry) || lookups.missingSet.contains(entry);
        };
        for (const QString &key : lookups.missing) {
            const QString damaged = damagedFormAmong(*lookups.dictionary, key, asked);
            if (!damaged.isEmpty())
                lookups.damaged.emplace_back(key, damaged);
        }
        if (lookups.damaged.empty())
            m_withDamage.erase(lookups.order);
        else
            m_withDamage.insert(lookups.order);
    }
    m_lookedUp.clear();
}

std::vector<CDDReadReport::Unread> CDDReadReport::withDamagedKeys() const
{
    findDamagedKeys();
    // Damaged keys go into this copy only, so m_unread keeps just the noted parts and repeated
    // calls never add them twice.
    std::vector<Unread> unread = m_unread;
    for (const size_t order : m_withDamage) {
        const PWPlist::Dictionary *dictionary = m_order.at(order);
        const Lookups &lookups = m_lookups.at(dictionary);
        for (const auto &[key, damaged] : lookups.damaged) {
            const QString detail = QStringLiteral("the file has \"%1\" in its place").arg(damaged);
            bool told = false;
            // A part noted under the same key takes the detail and becomes left out, since the
            // value in its place is not read; without one, a new part reads e.g. "\"Width\" of the
            // design could not be read: the file has \"Widtn\" in its place".
            for (Unread &part : unread) {
                if (part.dictionary == dictionary && part.key == key) {
                    part.what += QStringLiteral(" (%1)").arg(detail);
                    part.kept = false;
                    part.damagedKey = damaged;
                    told = true;
                }
            }
            if (!told)
                unread.push_back({dictionary, key,
                                  QStringLiteral("\"%1\" of %2 could not be read: %3")
                                      .arg(key, placeOf(lookups.dictionary.get()), detail),
                                  false, damaged});
        }
    }
    return unread;
}

void CDDReadReport::noteChild(const PWPlist::Dictionary *child, const PWPlist::Dictionary *parent, const QStringList &path)
{
    if (!child || !parent)
        return;
    // A child seen again under the same parent only takes the new path; under a new parent it is
    // also listed among that parent's children, while the old parent's list still holds it.
    const auto [entry, inserted] = m_parents.try_emplace(child, Parent {parent, path});
    if (!inserted && entry->second.dictionary == parent) {
        entry->second.path = path;
        return;
    }
    entry->second = {parent, path};
    // names() follows a child only from the parent it has now.
    m_children[parent].push_back(child);
}

std::unordered_map<const PWPlist::Dictionary *, CDDReadReport::Paths> CDDReadReport::unreadPaths() const
{
    std::unordered_map<const PWPlist::Dictionary *, Paths> paths;
    for (const Unread &part : withDamagedKeys()) {
        // Kept parts are written back as the file has them, so they need no path.
        if (part.kept)
            continue;
        // The value under the damaged key goes with the value it stands for.
        for (const QString &key : {part.key, part.damagedKey}) {
            if (key.isEmpty())
                continue;
            QStringList path {key};
            const PWPlist::Dictionary *at = part.dictionary;
            // Up to the file's top, each dictionary on the way taking the path from it down (and
            // no more steps than there are children, whatever the links say).
            for (size_t steps = 0; at && steps <= m_parents.size(); ++steps) {
                // E.g. key "Font" in a dictionary reached from its parent by "Style", that parent
                // reached from the top by "Components", "3": the three dictionaries receive
                // "Font", "Style/Font" and "Components/3/Style/Font".
                Paths &below = paths[at];
                if (!below.contains(path))
                    below.append(path);
                const auto parent = m_parents.find(at);
                if (parent == m_parents.end())
                    break;
                path = parent->second.path + path;
                at = parent->second.dictionary;
            }
        }
    }
    return paths;
}

bool CDDReadReport::names(const PWPlist::Dictionary *dictionary, const QStringList &path) const
{
    // True when any noted part, kept or left out, or any damaged key lies at path, above it or
    // below it, counted from dictionary: for path "Style", a part "Style" here or "Font" in the
    // child under "Style" answers, one under "Layout" does not.
    findDamagedKeys();
    // Whether two paths agree as far as the shorter goes.
    const auto agree = [&path](const QStringList &at) {
        const qsizetype common = std::min(at.size(), path.size());
        return at.mid(0, common) == path.mid(0, common);
    };
    // Down from dictionary, only into the children that lie on path or below it, each once. A
    // reading asks this as it goes, so it never goes over the parts of the whole file.
    std::vector<std::pair<const PWPlist::Dictionary *, QStringList>> open {{dictionary, QStringList()}};
    std::unordered_set<const PWPlist::Dictionary *> seen {dictionary};
    while (!open.empty()) {
        // Named, not bound: a lambda below takes from, and not every compiler lets one take a binding.
        const std::pair<const PWPlist::Dictionary *, QStringList> current = std::move(open.back());
        open.pop_back();
        const PWPlist::Dictionary *const at = current.first;
        const QStringList &from = current.second;
        const auto partAt = [&](const QString &key) {
            // A part of the whole dictionary, without a key, says nothing of any one key.
            const QStringList partPath = key.isEmpty() ? from : from + QStringList {key};
            return !partPath.isEmpty() && agree(partPath);
        };
        if (const auto parts = m_unreadAt.find(at); parts != m_unreadAt.end()) {
            for (const size_t part : parts->second) {
                if (partAt(m_unread.at(part).key))
                    return true;
            }
        }
        if (const auto lookups = m_lookups.find(at); lookups != m_lookups.end()) {
            for (const auto &damaged : lookups->second.damaged) {
                if (partAt(damaged.first))
                    return true;
            }
        }
        const auto children = m_children.find(at);
        if (children == m_children.end())
            continue;
        for (const PWPlist::Dictionary *child : children->second) {
            const auto parent = m_parents.find(child);
            // A child still listed under an earlier parent is skipped here, as its link now names
            // another.
            if (parent == m_parents.end() || parent->second.dictionary != at || seen.contains(child))
                continue;
            QStringList childPath = from + parent->second.path;
            // A child whose path leaves the asked path can hold nothing on it, so its whole branch
            // is left unvisited.
            if (!agree(childPath))
                continue;
            seen.insert(child);
            open.emplace_back(child, std::move(childPath));
        }
    }
    return false;
}

bool CDDReadReport::losesParts() const
{
    const std::vector<Unread> unread = withDamagedKeys();
    // Damaged keys count too, as they always come out left out.
    return std::any_of(unread.begin(), unread.end(), [](const Unread &part) { return !part.kept; });
}

bool CDDReadReport::keepsParts() const
{
    const std::vector<Unread> unread = withDamagedKeys();
    return std::any_of(unread.begin(), unread.end(), [](const Unread &part) { return part.kept; });
}

QString CDDReadReport::fateOf(Kind kind)
{
    // Kind::Kept and any other value share the kept text below.
    switch (kind) {
    case Kind::LeftOut:
        return QStringLiteral("Left out of the design: a save over the file asks first, as the file would lose it.");
    case Kind::Kept:
        break;
    }
    return QStringLiteral("Kept as the file has it: a save writes it back.");
}

QStringList CDDReadReport::problems() const
{
    QStringList texts;
    // Texts keep the order of withDamagedKeys(); parts with the same text are told once.
    for (const Unread &part : withDamagedKeys()) {
        if (!texts.contains(part.what))
            texts.append(part.what);
    }
    return texts;
}

QStringList CDDReadReport::problemsTold() const
{
    QStringList texts;
    for (const Unread &part : withDamagedKeys()) {
        QString told = part.what;
        // Each text ends with one full stop before its fate is added, e.g. "... in its place. Left
        // out of the design: ...".
        if (!told.endsWith(u'.'))
            told += u'.';
        told += u' ' + fateOf(part.kept ? Kind::Kept : Kind::LeftOut);
        if (!texts.contains(told))
            texts.append(told);
    }
    return texts;
}
