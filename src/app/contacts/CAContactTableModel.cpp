/*
 * A list of persons shown as a one-column table: the model keeps the whole content, and its rows
 * are the persons that pass the text filter, sorted by the sorting key or left in content order.
 * The sorting key is kept per model name in the user defaults. setContentKeepingRows swaps in a
 * new content through removes, moves and inserts rather than a reset, so a view keeps its
 * selection on the same persons; counterpartsIn decides which new person each old one became.
 * Drags carry persons as a plist array of vCard data, drops and row activation go to the owner's
 * acceptDrop and editPerson hooks.
 */
#include "app/contacts/CAContactTableModel.h"

#include "app/contacts/CAPersonListDictionary.h"
#include "app/contacts/CAStoredListMerge.h"

#include "kernel/base/CAEnvironment.h"
#include "kernel/base/CDDTextMatch.h"
#include "platform/PWBundle.h"
#include "platform/PWPerson.h"
#include "platform/PWPersonProperties.h"
#include "platform/PWPlist.h"
#include "platform/PWUserDefaults.h"
#include "platform/PWVCardReader.h"
#include "platform/PWVCardWriter.h"

#include <QMimeData>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

const QString CAContactTableModel::kPersonListMimeType = u"PersonListPBoardType"_s;

namespace {

// One dictionary under this key maps each model name to its sorting key.
const QString kSortingKeyDefault = u"ContactSortingKey"_s;

QString textOf(const PWPerson &person, const QString &property)
{
    return person.valueForProperty(property).toString();
}

} // namespace

CAContactTableModel::CAContactTableModel(const QString &name, PWUserDefaults *defaults, QObject *parent)
    : QAbstractTableModel(parent)
    , m_name(name)
    , m_defaults(defaults)
{
    // A name with nothing stored, or an empty name, starts in source order.
    m_sortingKey = storingSortingKey();
}

PWUserDefaults &CAContactTableModel::defaults() const
{
    // A model made without defaults reads and writes the standard ones.
    return m_defaults ? *m_defaults : PWUserDefaults::standardUserDefaults();
}

void CAContactTableModel::setContent(const CAPersonList &persons)
{
    m_content = persons;
    rebuildRows();
}

std::shared_ptr<PWPerson> CAContactTableModel::personAt(int row) const
{
    // The row counts among the filtered, sorted rows, not the content; a row out of range gives
    // null.
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}

int CAContactTableModel::rowOfPerson(const PWPerson *person) const
{
    if (!person)
        return -1;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).get() == person)
            return row;
    }
    return -1;
}

void CAContactTableModel::replacePersonAt(int row, const std::shared_ptr<PWPerson> &person)
{
    if (row < 0 || row >= m_rows.size() || !person)
        return;
    // The content entry is found by pointer identity, so the next rebuild (a new filter or key)
    // still shows the new person rather than the one replaced.
    const qsizetype inContent = m_content.indexOf(m_rows.at(row));
    if (inContent >= 0)
        m_content[inContent] = person;
    m_rows[row] = person;
    Q_EMIT dataChanged(index(row, 0), index(row, 0));
}

void CAContactTableModel::setFilter(const QString &filter)
{
    // Setting the same filter again does nothing, since a rebuild resets the model and the view
    // loses its selection.
    if (filter == m_filter)
        return;
    m_filter = filter;
    rebuildRows();
}

void CAContactTableModel::setSortingKey(int key)
{
    m_sortingKey = key;
    rebuildRows();
}

bool CAContactTableModel::isStoringSortingKeyExist() const
{
    return !m_name.isEmpty() && !defaults().objectForKey(kSortingKeyDefault).value(m_name).isNull();
}

int CAContactTableModel::storingSortingKey() const
{
    if (!isStoringSortingKeyExist())
        return kSourceOrder;
    return int(defaults().objectForKey(kSortingKeyDefault).value(m_name).toInteger());
}

void CAContactTableModel::storeSortingKey() const
{
    if (m_name.isEmpty())
        return;
    // The whole dictionary is read back and one entry replaced, so the keys of other models' names
    // stay.
    PWPlist::Dictionary stored = defaults().objectForKey(kSortingKeyDefault).toDictionary();
    stored.insert(m_name, PWPlist::fromInteger(m_sortingKey));
    defaults().setObject(kSortingKeyDefault, PWPlist(stored));
}

bool CAContactTableModel::activateRow(int row)
{
    // False for a row out of range or without an owner hook, so the caller knows nothing was
    // opened.
    if (!m_owner.editPerson || !personAt(row))
        return false;
    m_owner.editPerson(row);
    return true;
}

QString CAContactTableModel::personTitle(const PWPerson &person)
{
    const QString first = textOf(person, kPWFirstNameProperty);
    const QString last = textOf(person, kPWLastNameProperty);
    // Both names given: first "Ann", last "Lee" shows "Ann Lee", or "Lee Ann" where the
    // environment orders last name first.
    if (!first.isEmpty() && !last.isEmpty())
        return CAEnvironment::orderFirstLast() ? first + u' ' + last : last + u' ' + first;
    if (!first.isEmpty())
        return first;
    if (!last.isEmpty())
        return last;
    const QString organization = textOf(person, kPWOrganizationProperty);
    return organization.isEmpty() ? PWLocalizedString(u"No Name"_s) : organization;
}

bool CAContactTableModel::matchesFilter(const PWPerson &person, const QString &filter)
{
    return filter.isEmpty() || matchesFilterKey(person, CDDTextMatch::key(filter));
}

bool CAContactTableModel::matchesFilterKey(const PWPerson &person, const QString &filterKey)
{
    // A name stored with its marks apart from its letters is found by the same name typed with
    // them composed, and the other way round.
    for (const QString &property : {kPWLastNameProperty, kPWFirstNameProperty, kPWOrganizationProperty}) {
        if (CDDTextMatch::containsKey(textOf(person, property), filterKey))
            return true;
    }
    return false;
}

CAPersonList CAContactTableModel::rowsOf(const CAPersonList &content) const
{
    CAPersonList rows;
    rows.reserve(content.size());
    // The filter's match key is made once for the whole pass; null persons never become rows.
    const QString filterKey = CDDTextMatch::key(m_filter);
    for (const std::shared_ptr<PWPerson> &person : content) {
        if (person && (filterKey.isEmpty() || matchesFilterKey(*person, filterKey)))
            rows.append(person);
    }
    // A key that is no sorting value leaves the filtered rows in content order, as kSourceOrder
    // does.
    if (m_sortingKey != kSourceOrder && CAPersonListDictionary::isSortingValue(m_sortingKey))
        CAPersonListDictionary::sortPersons(rows, m_sortingKey);
    return rows;
}

void CAContactTableModel::rebuildRows()
{
    // A full reset: views lose selection and current row, which setContentKeepingRows avoids.
    beginResetModel();
    m_rows = rowsOf(m_content);
    endResetModel();
}

QHash<const PWPerson *, std::shared_ptr<PWPerson>> CAContactTableModel::counterpartsIn(const CAPersonList &persons,
                                                                                     Matching matching) const
{
    QHash<const PWPerson *, std::shared_ptr<PWPerson>> found;
    QSet<const PWPerson *> given;
    // First pass: a person present in both lists (the same object) is its own counterpart; the
    // rest of the old content waits in before.
    for (const std::shared_ptr<PWPerson> &person : persons)
        if (person)
            given.insert(person.get());
    CAPersonList before;
    CAPersonList after;
    for (const std::shared_ptr<PWPerson> &person : m_content) {
        if (!person)
            continue;
        if (given.contains(person.get()))
            found.insert(person.get(), person);
        else
            before.append(person);
    }
    if (before.isEmpty())
        return found;
    for (const std::shared_ptr<PWPerson> &person : persons)
        if (person)
            after.append(person);
    // Each new person is taken by at most one old person, also across the matching passes below.
    QSet<const PWPerson *> taken;
    for (const std::shared_ptr<PWPerson> &person : std::as_const(found))
        taken.insert(person.get());
    const auto take = [&](const std::shared_ptr<PWPerson> &was, const std::shared_ptr<PWPerson> &now) {
        if (now && !taken.contains(now.get())) {
            taken.insert(now.get());
            found.insert(was.get(), now);
        }
    };
    if (matching == Matching::StoredPerson) {
        // The stored forms of the whole lists: an identifier counts only where it is unique.
        CAPersonList all;
        for (const std::shared_ptr<PWPerson> &person : m_content)
            if (person)
                all.append(person);
        // The result gives, for each stored old person, the index of its counterpart among after,
        // or a negative number; persons already paired by pointer are skipped.
        const QList<qsizetype> at = CAStoredListMerge::counterparts(CAPersonListDictionary::storedPersons(all),
                                                                    CAPersonListDictionary::storedPersons(after), false);
        for (qsizetype i = 0; i < all.size() && i < at.size(); ++i)
            if (!found.contains(all.at(i).get()) && at.at(i) >= 0)
                take(all.at(i), after.at(at.at(i)));
        return found;
    }
    // Identifier matching pairs only where the identifier occurs once in the old content and once
    // in the new list; two old persons with "x" both stay unpaired and their rows go.
    QHash<QString, int> countBefore;
    QHash<QString, int> countAfter;
    QHash<QString, std::shared_ptr<PWPerson>> byIdentifier;
    for (const std::shared_ptr<PWPerson> &person : m_content)
        if (person && !person->uniqueId().isEmpty())
            ++countBefore[person->uniqueId()];
    for (const std::shared_ptr<PWPerson> &person : std::as_const(after)) {
        if (person->uniqueId().isEmpty())
            continue;
        ++countAfter[person->uniqueId()];
        byIdentifier.insert(person->uniqueId(), person);
    }
    for (const std::shared_ptr<PWPerson> &person : std::as_const(before)) {
        const QString id = person->uniqueId();
        if (!id.isEmpty() && countBefore.value(id) == 1 && countAfter.value(id) == 1)
            take(person, byIdentifier.value(id));
    }
    return found;
}

void CAContactTableModel::setContentKeepingRows(const CAPersonList &persons, Matching matching)
{
    // Counterparts and the new rows are worked out against the old content before it is replaced.
    const QHash<const PWPerson *, std::shared_ptr<PWPerson>> found = counterpartsIn(persons, matching);
    const CAPersonList rows = rowsOf(persons);
    QSet<const PWPerson *> shown;
    for (const std::shared_ptr<PWPerson> &person : rows)
        shown.insert(person.get());
    m_content = persons;

    // The rows of persons gone, or now hidden by the filter, go, a run of rows at a time.
    for (int row = int(m_rows.size()) - 1; row >= 0;) {
        const std::shared_ptr<PWPerson> now = found.value(m_rows.at(row).get());
        if (now && shown.contains(now.get())) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0) {
            const std::shared_ptr<PWPerson> before = found.value(m_rows.at(first - 1).get());
            if (before && shown.contains(before.get()))
                break;
            --first;
        }
        beginRemoveRows(QModelIndex(), first, row);
        m_rows.remove(first, row - first + 1);
        endRemoveRows();
        row = first - 1;
    }
    // The rows kept show their persons as read now, in the order the rows now take.
    QSet<const PWPerson *> kept;
    for (std::shared_ptr<PWPerson> &person : m_rows) {
        // Every row left has a counterpart shown, so each becomes the person as read now.
        person = found.value(person.get());
        kept.insert(person.get());
    }
    CAPersonList keptOrder;
    for (const std::shared_ptr<PWPerson> &person : rows)
        if (kept.contains(person.get()))
            keptOrder.append(person);
    for (int row = 0; row < keptOrder.size() && row < m_rows.size(); ++row) {
        if (m_rows.at(row) == keptOrder.at(row))
            continue;
        // Rows before this one are already in place, so the person is looked for only below it.
        const int from = int(m_rows.indexOf(keptOrder.at(row), row + 1));
        // One person shown twice now where it was once: the rows are shown anew below.
        if (from < 0)
            break;
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), row);
        m_rows.move(from, row);
        endMoveRows();
    }
    // The persons new come in where they show, a run of rows at a time.
    for (int row = 0; row < rows.size();) {
        if (row < m_rows.size() && m_rows.at(row) == rows.at(row)) {
            ++row;
            continue;
        }
        int last = row;
        // The run grows while the next new row is not a kept person.
        while (last + 1 < rows.size() && !kept.contains(rows.at(last + 1).get()))
            ++last;
        beginInsertRows(QModelIndex(), row, last);
        for (int at = row; at <= last; ++at)
            m_rows.insert(at, rows.at(at));
        endInsertRows();
        row = last + 1;
    }
    // A list holding one person twice may not be reached by the steps above: it is shown anew.
    if (m_rows != rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    // Kept rows now point to new objects whose names may have changed, so all of them are
    // repainted.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QByteArray CAContactTableModel::personListData(const CAPersonList &persons)
{
    PWPlist::Array items;
    for (const std::shared_ptr<PWPerson> &person : persons) {
        if (person)
            items.append(PWPlist::fromData(PWVCardWriter::vCardRepresentation(*person)));
    }
    return PWPlist(items).toXml();
}

QByteArray CAContactTableModel::cardKey(const PWPerson &person)
{
    QByteArray key;
    for (const QByteArray &line : PWVCardWriter::vCardRepresentation(person).split('\n')) {
        // Lines of the identifier, plain or with parameters, are left out, so two cards that
        // differ only in identifier give the same key.
        if (!line.startsWith("UID:") && !line.startsWith("UID;"))
            key += line + '\n';
    }
    return key;
}

CAPersonList CAContactTableModel::personsFromListData(const QByteArray &data)
{
    CAPersonList persons;
    const std::optional<PWPlist> list = PWPlist::parse(data);
    // Data that is no plist array gives no persons; items that are not data, or whose vCard does
    // not read, are skipped.
    if (!list || !list->isArray())
        return persons;
    for (const PWPlist &item : list->toArray()) {
        if (!item.isData())
            continue;
        if (std::shared_ptr<PWPerson> person = PWVCardReader::personFromData(item.toData()))
            persons.append(person);
    }
    return persons;
}

int CAContactTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: an index with a parent has no rows or columns below it.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CAContactTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant CAContactTableModel::data(const QModelIndex &index, int role) const
{
    const std::shared_ptr<PWPerson> person = personAt(index.row());
    // Only display text and tooltips are answered; any other role gets an empty value.
    if (!person || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    // A stored person that did not read holds its place, named as such: it is kept as stored.
    const QString unread = CAPersonListDictionary::unreadableReason(*person);
    if (!unread.isEmpty()) {
        const QString name = CAPersonListDictionary::unreadableName(*person);
        const QString title = name.isEmpty() ? PWLocalizedString(u"Unreadable person"_s)
                                             : PWLocalizedString(u"Unreadable person (%1)"_s).arg(name);
        return role == Qt::ToolTipRole ? PWLocalizedString(u"%1: %2. It is kept as it was stored."_s).arg(title, unread)
                                       : title;
    }
    return personTitle(*person);
}

Qt::ItemFlags CAContactTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Drag only from a real row and only where dragging is allowed; drop is allowed on an invalid
    // index too, so a drop on empty space below the rows is taken.
    if (index.isValid() && m_allowDrag)
        flags |= Qt::ItemIsDragEnabled;
    if (acceptsDrops())
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

QStringList CAContactTableModel::mimeTypes() const
{
    return {kPersonListMimeType};
}

QMimeData *CAContactTableModel::mimeData(const QModelIndexList &indexes) const
{
    if (!m_allowDrag || indexes.isEmpty())
        return nullptr;
    // A row selected in several indexes is put in once, in the order first met.
    QList<int> rows;
    for (const QModelIndex &index : indexes) {
        if (index.isValid() && !rows.contains(index.row()))
            rows.append(index.row());
    }
    CAPersonList persons;
    for (int row : std::as_const(rows)) {
        if (std::shared_ptr<PWPerson> person = personAt(row))
            persons.append(person);
    }
    // Without a person to carry no drag data is made.
    if (persons.isEmpty())
        return nullptr;
    auto *mime = new QMimeData;
    mime->setData(kPersonListMimeType, personListData(persons));
    return mime;
}

bool CAContactTableModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &) const
{
    return acceptsDrops() && data && data->hasFormat(kPersonListMimeType);
}

bool CAContactTableModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                       const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // The place and action of the drop are not used: the decoded persons go whole to the owner,
    // and a drop that decodes to nobody is refused.
    const CAPersonList persons = personsFromListData(data->data(kPersonListMimeType));
    if (persons.isEmpty())
        return false;
    m_owner.acceptDrop(persons);
    return true;
}
