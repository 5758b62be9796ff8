/*
 * Keeps the list of sender persons in the user defaults, along with its sorting value and the
 * index of the default sender. `getShared` builds one list that is loaded once and lives for the
 * whole process. `load` fills the list from the stored value, starting with the "me" person when
 * nothing was stored. `store` hands the local, loaded and currently stored values to
 * `CAStoredListMerge`, writes the result, and reloads when the merge or a read-back differs. A
 * `takenFromFile` signal for either key reloads the list, but only when the list has no unstored
 * changes.
 */
#include "app/contacts/CASenderList.h"

#include "app/contacts/CAContactsLog.h"
#include "app/contacts/CAStoredListMerge.h"
#include "platform/PWAddressBook.h"
#include "platform/PWNotificationCenter.h"
#include "platform/PWPerson.h"
#include "platform/PWUserDefaults.h"

namespace {

const QString kSenderListKey = QStringLiteral("SenderList");
const QString kSenderSortingKey = QStringLiteral("SenderListSortingValue");
const QString kDefaultIndexKey = QStringLiteral("Default Sender Index");

} // namespace

const QString CASenderList::kUpdateSenderListController = QStringLiteral("Update Sender List Controller");

// Built on the first call and never deleted; it is loaded before any caller sees it.
CASenderList &CASenderList::getShared()
{
    static CASenderList *shared = [] {
        auto *list = new CASenderList(PWUserDefaults::standardUserDefaults(),
                                      [] { return PWAddressBook::sharedAddressBook().me(); });
        list->load();
        return list;
    }();
    return *shared;
}

std::shared_ptr<PWPerson> CASenderList::getDefaultPerson()
{
    return getShared().defaultPerson();
}

CASenderList::CASenderList(PWUserDefaults &defaults, MeSource me, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_me(std::move(me))
{
    CAStoredListMerge::install(defaults);
    // A reload is skipped while local edits are unstored, so a file change cannot drop them before
    // `store` merges them.
    connect(&defaults, &PWUserDefaults::takenFromFile, this, [this](const QStringList &keys) {
        if ((keys.contains(kSenderListKey) || keys.contains(kSenderSortingKey)) && !hasUnstoredChanges())
            load();
    });
}

void CASenderList::load()
{
    m_list = CAPersonListDictionary();
    m_kept = PWPlist();
    const PWPlist stored = m_defaults.objectForKey(kSenderListKey);
    // `m_loaded` is the base that `hasUnstoredChanges` and the merge in `store` compare against.
    m_loaded = stored;
    CAPersonList persons;
    if (stored.isNull()) {
        // Nothing stored yet: the list starts with the "me" person, if the source gives one.
        if (std::shared_ptr<PWPerson> me = m_me ? m_me() : nullptr)
            persons.append(me);
    } else {
        QStringList problems;
        persons = CAPersonListDictionary::personsFromStored(stored, &problems, QStringLiteral("the senders"));
        // A stored value that is not an array is held in `m_kept`, so storing an empty list writes
        // it back unchanged.
        if (!stored.isArray()) {
            m_kept = stored;
            problems.append(QStringLiteral("the senders in the settings are %1, not a list; none is shown, and they "
                                           "are kept as they were stored until a sender is added")
                                .arg(PWUserDefaults::describe(stored)));
        }
        for (const QString &problem : std::as_const(problems))
            m_defaults.noteProblem(problem);
    }
    m_list.replacePersonList(persons);
    m_loadedPersons = persons;
    const qint64 sorting = m_defaults.integerForKey(kSenderSortingKey);
    // A stored 0 selects `kDefaultSortingValue`.
    m_list.setSortingValue(sorting == 0 ? kDefaultSortingValue : int(sorting));
    Q_EMIT senderListChanged();
    if (const QStringList restored = CAStoredListMerge::restoredNames(kSenderListKey); !restored.isEmpty())
        Q_EMIT personsRestored(restored);
}

bool CASenderList::hasUnstoredChanges() const
{
    // A list never stored is compared as it was made at loading.
    return m_loaded.isNull() ? m_list.personList() != m_loadedPersons : storedValue() != m_loaded;
}

PWPlist CASenderList::storedValue() const
{
    // Only an empty list stands for the kept value; once a sender is added, the persons are stored
    // instead.
    const bool kept = m_list.personList().isEmpty() && !m_kept.isNull();
    return kept ? m_kept : PWPlist(CAPersonListDictionary::storedPersons(m_list.personList()));
}

bool CASenderList::store()
{
    const bool kept = m_list.personList().isEmpty() && !m_kept.isNull();
    const PWPlist mine = kept ? m_kept : PWPlist(CAPersonListDictionary::storedPersons(m_list.personList()));
    // The merge sees what was loaded, what this list holds and what the settings hold now; its
    // result is what gets written.
    const PWPlist value = CAStoredListMerge::valueToStore(kSenderListKey, m_loaded, mine, m_defaults.objectForKey(kSenderListKey));
    m_loaded = value;
    m_defaults.setObject(kSenderListKey, value);
    m_defaults.setInteger(kSenderSortingKey, m_list.sortingValue());
    // Reloading makes the list in memory match what the settings now hold, including what another
    // process stored.
    if (value != mine || m_defaults.objectForKey(kSenderListKey) != m_loaded)
        load();
    // Each setting above was written through; the file is written again only when a write failed.
    const bool saved = m_defaults.isSaved() || m_defaults.synchronize();
    if (!saved)
        qCWarning(lcContacts) << "The sender list could not be saved";
    return saved;
}

void CASenderList::storeDefaultPersonIndex(int index)
{
    // Stored one higher, so a setting that reads as 0 comes back as -1, meaning no choice; index 2
    // is stored as 3.
    m_defaults.setInteger(kDefaultIndexKey, qint64(index) + 1);
}

int CASenderList::getDefaultPersonIndex() const
{
    qint64 index = m_defaults.integerForKey(kDefaultIndexKey) - 1;
    const qsizetype count = m_list.personList().size();
    // An index out of range falls back to the first sender: a stored 6 with 3 senders gives 0, and
    // an empty list gives -1.
    if (index < 0 || index >= count)
        index = count > 0 ? 0 : -1;
    return int(index);
}

std::shared_ptr<PWPerson> CASenderList::defaultPerson() const
{
    const int index = getDefaultPersonIndex();
    if (index >= 0) {
        const std::shared_ptr<PWPerson> &person = m_list.personList().at(index);
        // A default sender that could not be read gives a new document no sender rather than
        // an empty one or someone else.
        if (person && !CAPersonListDictionary::unreadableReason(*person).isEmpty())
            return nullptr;
        return person;
    }
    // No senders: the "me" person, when the source gives one.
    return m_me ? m_me() : nullptr;
}

void CASenderList::replacePersonsKeepingDefault(const CAPersonList &persons)
{
    // The person at the stored default index is found before the list is replaced. Its new place
    // is then written, so the default follows the person. If it was at 0 and sorting moves it to
    // 2, index 2 is stored; if it is gone, the index is left as it was.
    const qint64 stored = m_defaults.integerForKey(kDefaultIndexKey) - 1;
    const CAPersonList &before = m_list.personList();
    const std::shared_ptr<PWPerson> chosen = stored >= 0 && stored < before.size() ? before.at(stored) : nullptr;
    m_list.replacePersonList(persons);
    const qsizetype now = chosen ? persons.indexOf(chosen) : -1;
    if (now >= 0 && now != stored)
        storeDefaultPersonIndex(int(now));
}

CAPersonList CASenderList::savePersonListChanges(const CAPersonList &persons)
{
    CAPersonList sorted = persons;
    // Sorted by the list's own sorting value before it replaces the list; `store` may then reload.
    CAPersonListDictionary::sortPersons(sorted, m_list.sortingValue());
    replacePersonsKeepingDefault(sorted);
    store();
    Q_EMIT senderListChanged();
    // What another process stored meanwhile was merged in and read again.
    return m_list.personList();
}

void CASenderList::postUpdate()
{
    PWNotificationCenter::defaultCenter().postNotification(kUpdateSenderListController);
}
