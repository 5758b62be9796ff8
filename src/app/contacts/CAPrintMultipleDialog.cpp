/*
 * Runs the print-multiple window: on the left, a chooser of sources (the address book, each
 * importing source, then the local base) whose per-source tables sit in one stack; in the middle,
 * the print-list names; on the right, the persons of the edited list beside a live contact editor.
 * Every change to the edited list goes through CAPrintListEditor, which holds the rows shown and,
 * at OK, merges them into the stored list; Cancel reverts to what is stored. A caller constructs
 * the window, calls prepare(mode, personIndex), then shows it; the first showing after each
 * prepare lets the editor add a list. Imports run on the shared import worker while m_importing
 * holds off any second one, and importEnded reloads the sources they fed. Each window registers
 * itself in one process-wide list that editorOf searches.
 */
#include "app/contacts/CAPrintMultipleDialog.h"

#include "app/contacts/CAAddressBookSource.h"
#include "app/contacts/CAContactEditor.h"
#include "app/contacts/CAContactTableModel.h"
#include "app/contacts/CADataSourceContainer.h"
#include "app/contacts/CAImportProgressDialog.h"
#include "app/contacts/CAImportWorker.h"
#include "app/contacts/CALocalContactBase.h"
#include "app/contacts/CAPrintListArray.h"
#include "app/contacts/CASourceImport.h"
#include "app/contacts/CATextFileSource.h"
#include "app/contacts/CAVCFSource.h"
#include "kernel/address/FTTextCategories.h"
#include "platform/PWBundle.h"
#include "platform/PWPerson.h"

#include <ui_PrintMultiple.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The entry of the address window's sort entries that the menus map to
// CAContactTableModel::kSourceOrder: titled "From Source" in the source menu and "None" in the
// person pop-up.
constexpr int kSourceOrderEntry = 134;

// Every print-multiple window alive, for the one-window-a-list rule.
QList<CAPrintMultipleDialog *> &openDialogs()
{
    // Created on first call and holding plain pointers: the constructor appends each window and
    // the destructor removes it, so editorOf only walks windows still alive.
    static QList<CAPrintMultipleDialog *> dialogs;
    return dialogs;
}

// The list a mode edits: the print lists (modes 1 and 2), the senders or the local base.
int editedList(CAPrintListEditor::Mode mode)
{
    // PrintLists and NewPrintList give the same value, so editorOf finds a window on the print
    // lists whichever of the two it was opened in; Senders and LocalBase stay as they are.
    return mode == CAPrintListEditor::NewPrintList ? int(CAPrintListEditor::PrintLists) : int(mode);
}

// Any entry but the source-order one is titled by the localized key of its text category;
// fromSource chooses between the source menu's and the person pop-up's title for the source-order
// entry.
QString sortTitle(int entry, bool fromSource)
{
    if (entry == kSourceOrderEntry)
        return fromSource ? PWLocalizedString(u"From Source"_s) : PWLocalizedString(u"None"_s);
    return PWLocalizedString(FTTextCategories::getKeyFromTextCategory(textCategory(entry)));
}

} // namespace

// One per source table, appended to m_sources and to the _tabView stack in the same order, so a
// stack index is also an index into m_sources. The struct is deleted in the destructor; its model
// is parented to the window and its table is held by the stack.
struct CAPrintMultipleDialog::Source
{
    QString name;
    // The key "From Source" sorts by: last names for the address book, the source's own order for
    // the rest.
    int defaultSortingKey;
    CAContactTableModel *model = nullptr;
    QTableView *table = nullptr;
    // A source that reads groups with its persons: the group shown, empty for all persons.
    QString chosenGroup;
};

CAPrintMultipleDialog::CAPrintMultipleDialog(const CAAddressWindow::Models &models, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::PrintMultiple>())
    , m_models(models)
    , m_bookSource(std::make_unique<CAAddressBookSource>(models.book, models.defaults))
    , m_editor(new CAPrintListEditor(models.printLists, models.senders, models.localBase, models.defaults, this))
    , m_contactEditor(new CAContactEditor)
{
    // Every widget the constructor touches below comes from the form, so the form is built first.
    m_ui->setupUi(this);
    // Registered at once, so that editorOf finds this window from its first showing on.
    openDialogs().append(this);
    // Window-modal: only the window it belongs to is blocked, not the whole application.
    setWindowModality(Qt::WindowModal);
    // Sources and lists take what their controls need; the editor gets the rest.
    m_ui->mainSplitter->setSizes({270, 300, 420});
    // Width the window gains goes to the third pane, where the contact editor sits.
    m_ui->mainSplitter->setStretchFactor(2, 1);

    // The sources as the address window offers them, in its order; only the address book falls
    // back to last names when "From Source" is chosen.
    addSource(CAAddressBookSource::kName, CAAddressBookSource::kDefaultSortingKey, "addressBookTable");
    for (const QString &name : CAAddressWindow::importingSourceOrder(m_models.container)) {
        // Each table gets a fixed object name for the vCard and text-file sources and the source's
        // cache name plus "SourceTable" for the others: a cache name "abc" gives "abcSourceTable".
        const QByteArray table = name == CAVCFSource::name()        ? QByteArray("vcfSourceTable")
                                 : name == CATextFileSource::name() ? QByteArray("textSourceTable")
                                                                    : m_models.container.cacheNameOfSource(name).toLatin1()
                                                                          + "SourceTable";
        addSource(name, CAContactTableModel::kSourceOrder, table.constData());
    }
    // Added last; prepare leaves it out of the chooser when the local base is the list being
    // edited.
    addSource(CALocalContactBase::kName, CAContactTableModel::kSourceOrder, "localBaseTable");
    // Qt emits activated only for a choice the user makes, and prepare refills the chooser with
    // its signals blocked, so only a user's pick can start a read from here.
    connect(m_ui->_sourceButton, &QComboBox::activated, this, [this] {
        changeSourceWithName(m_ui->_sourceButton->currentText());
        // A source the user picks with nothing read yet, in memory or in its cache, reads itself.
        const QString shown = currentSourceName();
        CADataSourceContainer &container = m_models.container;
        // An update runs only for a known source with no import running in this window and nothing
        // it can show, neither in memory nor in its cache.
        if (container.hasSource(shown) && !m_importing && !container.storedContactsForSource(shown))
            updateCurrentSource();
    });
    // The search field the contact windows share, in place of the form's plain one.
    if (QLineEdit *field = CAAddressWindow::makeSearchField()) {
        // The new field takes the old one's object name, so lookups by that name still find the
        // search field.
        field->setObjectName(m_ui->_seachButton->objectName());
        // replaceWidget answers the layout item that held the old field; both it and the old field
        // are deleted, and the pointer is swapped so every later use reaches the new field.
        delete m_ui->sourcesLayout->replaceWidget(m_ui->_seachButton, field);
        delete m_ui->_seachButton;
        m_ui->_seachButton = field;
        // The tab order puts the new field where the form had the old one, between the sort button
        // and the update button.
        setTabOrder(m_ui->_sortPopUpButton, field);
        setTabOrder(field, m_ui->_updateButton);
    }
    // The filter reaches only the source shown; changeSourceWithName sets the typed text again on
    // a source when it comes into view.
    connect(m_ui->_seachButton, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (CAContactTableModel *model = currentSourceModel())
            model->setFilter(text);
    });
    connect(m_ui->_updateButton, &QPushButton::clicked, this, &CAPrintMultipleDialog::updateCurrentSource);
    // The group chooser of the address book, the import's progress and its problems, in the
    // source column.
    QVBoxLayout *sourceColumn = m_ui->sourcesLayout;
    // One chooser serves both kinds of groups: the address book's, taken from m_bookSource, and
    // those an importing source read with its persons.
    m_groupButton = new QComboBox;
    m_groupButton->setObjectName(u"groupButton"_s);
    connect(m_groupButton, &QComboBox::activated, this, [this] {
        const int index = m_ui->_tabView->currentIndex();
        // For an importing source the "All" item carries kAllGroupsTag and means no group chosen;
        // every other item names a group by its text.
        if (index >= 0 && index < m_sources.size() && m_sources.at(index)->name != CAAddressBookSource::kName)
            changeSourceGroup(*m_sources.at(index), m_groupButton->currentData().toInt() == CAAddressWindow::kAllGroupsTag
                                                        ? QString()
                                                        : m_groupButton->currentText());
        else
            changeGroupWithName(m_groupButton->currentText());
    });
    m_progress = new QProgressBar;
    m_progress->setObjectName(u"importProgress"_s);
    // A range of 0 to 0 makes the bar a busy indicator with no percentage, as an import reports no
    // count here.
    m_progress->setRange(0, 0);
    m_progress->setMaximumHeight(12);
    m_progress->hide();
    m_progressLabel = new QLabel;
    m_progressLabel->setObjectName(u"importMessage"_s);
    m_progressLabel->setWordWrap(true);
    m_progressLabel->hide();
    if (sourceColumn) {
        // The group chooser goes above the search field; the problem text and the busy bar go
        // right after the table stack, in that order.
        sourceColumn->insertWidget(sourceColumn->indexOf(m_ui->_seachButton), m_groupButton);
        sourceColumn->insertWidget(sourceColumn->indexOf(m_ui->_tabView) + 1, m_progressLabel);
        sourceColumn->insertWidget(sourceColumn->indexOf(m_ui->_tabView) + 2, m_progress);
    }
    // Queued, so the update button is set again on this window's thread after the permission
    // change has settled.
    connect(&m_models.container, &CADataSourceContainer::updatePermissionChanged, this,
            [this] { updateSourceButtons(); }, Qt::QueuedConnection);
    // An import finished in another window: the named source reads its persons again, as in the
    // address window. Handled here, on the window's thread, whatever thread posted it.
    connect(&m_models.container, &CADataSourceContainer::cacheUpdated, this,
            &CAPrintMultipleDialog::onCacheUpdated, Qt::QueuedConnection);
    // The button and a double click on a source row both add the rows chosen in the source shown.
    connect(m_ui->_addPersonButton, &QPushButton::clicked, this, &CAPrintMultipleDialog::addSelectedPeople);

    // The persons of the edited list: persons dropped on it come from the shown source; a double
    // click opens nothing, the editor beside the table already shows the person.
    QTableView *persons = m_ui->_personTable;
    // The edited list's persons live in the editor's model; the table only accepts drops and never
    // edits in place.
    persons->setModel(m_editor->persons());
    persons->setSelectionMode(QAbstractItemView::ExtendedSelection);
    persons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    persons->setAcceptDrops(true);
    persons->setDragDropMode(QAbstractItemView::DropOnly);
    persons->setDropIndicatorShown(true);
    // The callback ignores the list it is given and adds the selection of the shown source's
    // table, as the add button does.
    m_editor->persons()->setOwner({[this](const CAPersonList &) { addSelectedPeople(); }, {}});
    // Both a new selection and a reset of the model, which drops the selection, put the chosen row
    // into the contact editor.
    connect(persons->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CAPrintMultipleDialog::personSelectionChanged);
    connect(m_editor->persons(), &QAbstractItemModel::modelReset, this,
            &CAPrintMultipleDialog::personSelectionChanged);
    // The sort pop-up shows the sorting of the list now shown.
    connect(m_editor->persons(), &QAbstractItemModel::modelReset, this, [this] {
        // An unknown sorting value finds no item and shows the first one.
        const int item = m_ui->_personSortPopUp->findData(m_editor->sortingValue());
        m_ui->_personSortPopUp->setCurrentIndex(item >= 0 ? item : 0);
    });

    // Another process's write shows when the user is not typing; the person chosen stays chosen.
    m_editor->setHoldsShownList([this] { return m_contactEditor->hasUnsavedField(); });
    connect(m_editor, &CAPrintListEditor::aboutToRefreshShownList, this, [this] {
        // The person chosen is kept before the rows are replaced, and m_resorting keeps the reset
        // from loading an empty person into the contact editor meanwhile.
        m_chosenBeforeRefresh = selectedPerson();
        m_resorting = true;
    });
    connect(m_editor, &CAPrintListEditor::shownListRefreshed, this, [this] {
        // refreshedPerson maps the person chosen before the refresh to its counterpart in the new
        // rows, or to null when it is gone, so the same person stays chosen at its new row.
        const std::shared_ptr<PWPerson> chosen = m_editor->refreshedPerson(m_chosenBeforeRefresh.get());
        m_chosenBeforeRefresh.reset();
        selectPersonRow(chosen ? m_editor->persons()->rowOfPerson(chosen.get()) : -1);
        m_resorting = false;
        personSelectionChanged();
    });
    // Live mode with no buttons: edits land in the person as they are typed, and finish takes in
    // the field still being typed before saving.
    m_contactEditor->setLiveMode(true);
    m_contactEditor->buttonBox()->hide();
    m_ui->_personScrollView->layout()->addWidget(m_contactEditor);
    connect(m_contactEditor, &CAContactEditor::editingPersonDidChange, this,
            [this](const std::shared_ptr<PWPerson> &person) {
                // The edit may move the person in a sorted list: it is sorted in and chosen again,
                // and the editor goes on with it where it stands now.
                m_resorting = true;
                // Sorting again with the same value re-sorts the rows shown, so an edited name
                // moves the person to its sorted place before it is chosen again.
                m_editor->changeSorting(m_editor->sortingValue());
                selectPersonRow(m_editor->persons()->rowOfPerson(person.get()));
                m_resorting = false;
                personSelectionChanged();
            });

    // Filled before the connections below, which read the person pop-up's items.
    fillSortMenus();
    connect(m_ui->_printListNames, &QListWidget::currentRowChanged, this, [this](int row) {
        // m_refreshing is set while refreshNames rebuilds the names, so its clear and
        // setCurrentRow do not select or rename lists.
        if (!m_refreshing)
            m_editor->selectList(row);
    });
    connect(m_ui->_printListNames, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (m_refreshing)
            return;
        // renameList may answer another name, with a number appended to keep names unique; the
        // list of names shows it once listsChanged rebuilds it.
        m_editor->renameList(m_ui->_printListNames->row(item), item->text());
    });
    connect(m_ui->_btnAdd, &QPushButton::clicked, this, [this] {
        // The new list goes right after the selected one (last when none is) and opens for typing
        // its name at once.
        const int row = m_editor->addList(m_ui->_printListNames->currentRow());
        m_ui->_printListNames->setFocus();
        if (QListWidgetItem *item = m_ui->_printListNames->item(row))
            m_ui->_printListNames->editItem(item);
    });
    connect(m_ui->_btnRemove, &QPushButton::clicked, this,
            [this] { m_editor->removeList(m_ui->_printListNames->currentRow()); });
    connect(m_ui->_btnAddClearPerson, &QPushButton::clicked, this, [this] {
        // The blank person is chosen and its first-name field focused, so typing starts on it.
        selectPersonRow(m_editor->addBlankPerson());
        m_contactEditor->fieldOfCategory(tcFirstName)->setFocus();
    });
    connect(m_ui->_btnRemovePerson, &QPushButton::clicked, this, [this] {
        QList<int> rows;
        for (const QModelIndex &index : m_ui->_personTable->selectionModel()->selectedRows())
            rows.append(index.row());
        // removePersons answers the row to choose next: the first removed row, or the last row
        // when that is past the end.
        selectPersonRow(m_editor->removePersons(rows));
    });
    connect(m_editor, &CAPrintListEditor::listsChanged, this, &CAPrintMultipleDialog::refreshNames);

    // OK stays enabled with an empty list: storing an empty list is a choice too.
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, [this] { finish(kOK); });
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, [this] { finish(kCancel); });
}

CAPrintMultipleDialog::~CAPrintMultipleDialog()
{
    // Taken out of the registry first, so editorOf never answers a window being destroyed.
    openDialogs().removeAll(this);
    // An import still reading is stopped and waited for; what it read is not kept. A question it
    // would ask meanwhile is given up rather than waited on.
    if (m_importing && m_worker) {
        // Disconnected before stopping, so the worker cannot call back into this window while it
        // is torn down.
        disconnect(m_worker, nullptr, this, nullptr);
        m_worker->stopAndWait();
    }
    // Only the Source structs are deleted here; their models and tables go with their Qt parents.
    qDeleteAll(m_sources);
}

QTableView *CAPrintMultipleDialog::makeSourceTable(CAContactTableModel *model)
{
    auto *table = new QTableView;
    table->setModel(model);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setDragEnabled(true);
    table->setDragDropMode(QAbstractItemView::DragOnly);
    // Tables only drag; the model must allow it too for rows to leave as persons.
    model->setAllowDragAndDrop(true);
    // A double click on a source row adds the chosen persons to the edited list.
    connect(table, &QTableView::doubleClicked, this, &CAPrintMultipleDialog::addSelectedPeople);
    return table;
}

void CAPrintMultipleDialog::addSource(const QString &name, int defaultSortingKey, const char *objectName)
{
    auto *source = new Source{name, defaultSortingKey, nullptr, nullptr, {}};
    // The model is tied to the source's name and the user defaults, where a sorting key chosen for
    // it is kept.
    source->model = new CAContactTableModel(name, &m_models.defaults, this);
    // The address book starts sorted by last name until the user sorts it otherwise.
    if (name == CAAddressBookSource::kName && !source->model->isStoringSortingKeyExist())
        source->model->setSortingKey(m_bookSource->initialSortingKey());
    source->table = makeSourceTable(source->model);
    source->table->setObjectName(QString::fromLatin1(objectName));
    // Added to the stack at the same index the Source gets in m_sources.
    m_ui->_tabView->addWidget(source->table);
    m_sources.append(source);
}

void CAPrintMultipleDialog::fillSortMenus()
{
    auto *menu = new QMenu(this);
    m_ui->_sortPopUpButton->setMenu(menu);
    m_ui->_personSortPopUp->clear();
    // Both controls come from the same entries with a separator for each -1. Source-menu actions
    // carry the model key (entry 134 gives kSourceOrder) and person pop-up items carry the raw
    // entry (134 stays 134).
    for (int entry : CAAddressWindow::sortEntries()) {
        if (entry == -1) {
            menu->addSeparator();
            m_ui->_personSortPopUp->insertSeparator(m_ui->_personSortPopUp->count());
            continue;
        }
        const int key = entry == kSourceOrderEntry ? CAContactTableModel::kSourceOrder : entry;
        QAction *action = menu->addAction(sortTitle(entry, true), this, [this, key] { sortSourceBy(key); });
        action->setCheckable(true);
        action->setData(key);
        m_ui->_personSortPopUp->addItem(sortTitle(entry, false), entry);
    }
    // Each time the menu opens, only the action for the shown model's key is checked; with no
    // model shown that is source order.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        const CAContactTableModel *model = currentSourceModel();
        const int current = model ? model->sortingKey() : CAContactTableModel::kSourceOrder;
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator())
                action->setChecked(action->data().toInt() == current);
        }
    });
    connect(m_ui->_personSortPopUp, &QComboBox::activated, this, [this](int item) {
        // The person chosen before the sort is chosen again at the row the sort moved it to, or
        // nothing when no row was chosen.
        const std::shared_ptr<PWPerson> chosen =
            m_editor->persons()->personAt(m_ui->_personTable->currentIndex().row());
        m_editor->changeSorting(m_ui->_personSortPopUp->itemData(item).toInt());
        selectPersonRow(chosen ? m_editor->persons()->rowOfPerson(chosen.get()) : -1);
    });
}

void CAPrintMultipleDialog::prepare(CAPrintListEditor::Mode mode, int personIndex)
{
    // Cleared so the next showing runs the editor's activate again.
    m_opened = false;
    // The editor takes in the settings file and shows its list before the window reads its mode or
    // its rows.
    m_editor->prepare(mode);
    const bool lists = m_editor->editsPrintLists();
    // The column of list names is shown only for the print lists.
    m_ui->_viewOftableView->setVisible(lists);
    m_ui->_title->setText(lists                                ? PWLocalizedString(u"Print List"_s)
                          : mode == CAPrintListEditor::Senders ? PWLocalizedString(u"Sender"_s)
                                                               : PWLocalizedString(u"My Recipients"_s));
    m_ui->_helpButton->setToolTip(
        lists ? PWLocalizedString(u"Gather the persons to print for into print lists: choose contacts on the "
                                  u"left and add them, or make new persons and fill them in on the right."_s)
        : mode == CAPrintListEditor::Senders
            ? PWLocalizedString(u"The senders whose addresses you print as return addresses."_s)
            : PWLocalizedString(u"Recipients kept by Parcelwick itself, apart from any address book."_s));
    // One help button whose page follows the kind of list, where three took turns in one place.
    m_ui->_helpButton->setPageName(lists                                ? u"contacts.html#print-lists"_s
                                   : mode == CAPrintListEditor::Senders ? u"contacts.html#senders"_s
                                                                        : u"contacts.html#local-contacts"_s);
    setWindowTitle(m_ui->_title->text());

    // The local base is a source everywhere but where it is the list being edited.
    const QString current = currentSourceName();
    // Blocked so that clearing and refilling the chooser fires none of its handlers.
    const QSignalBlocker blocker(m_ui->_sourceButton);
    m_ui->_sourceButton->clear();
    for (const Source *source : std::as_const(m_sources)) {
        if (source->name == CALocalContactBase::kName) {
            if (mode == CAPrintListEditor::LocalBase)
                continue;
            m_ui->_sourceButton->insertSeparator(m_ui->_sourceButton->count());
        }
        m_ui->_sourceButton->addItem(source->name);
    }
    changeSourceWithName(current);
    if (QTableView *table = currentSourceTable(); table && currentSourceModel()->rowCount() > 0)
        table->selectRow(0);
    (lists ? static_cast<QWidget *>(m_ui->_printListNames) : m_ui->_personTable)->setFocus();

    const int rows = m_editor->persons()->rowCount();
    // personIndex is clamped into the rows: 7 with 5 rows chooses row 4; a negative index or no
    // rows chooses none.
    selectPersonRow(personIndex < 0 || rows == 0 ? -1 : std::min(personIndex, rows - 1));
    personSelectionChanged();
}

void CAPrintMultipleDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Showing again after a minimize or a return from another window does not ask for a list
    // again.
    if (m_opened)
        return;
    m_opened = true;
    // The first showing adds the new list mode 2 asks for, or a first list when there is none.
    QTimer::singleShot(0, this, [this] {
        // activate answers -1 unless it added a list.
        const int row = m_editor->activate();
        if (row < 0)
            return;
        m_ui->_printListNames->setFocus();
        if (QListWidgetItem *item = m_ui->_printListNames->item(row))
            m_ui->_printListNames->editItem(item);
    });
}

void CAPrintMultipleDialog::refreshNames()
{
    // The flag holds off selectList and renameList for the whole rebuild.
    m_refreshing = true;
    QListWidget *names = m_ui->_printListNames;
    names->clear();
    for (const QString &name : m_editor->listNames()) {
        auto *item = new QListWidgetItem(name, names);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    if (m_editor->editsPrintLists() && names->count() > 0)
        names->setCurrentRow(std::max(0, m_editor->currentListIndex()));
    m_ui->_btnRemove->setEnabled(names->count() > 0);
    m_refreshing = false;
}

void CAPrintMultipleDialog::selectPersonRow(int row)
{
    QTableView *table = m_ui->_personTable;
    // Cleared first, so an index out of range leaves no row chosen, and the selection change tells
    // the contact editor unless m_resorting is set.
    table->clearSelection();
    if (row < 0 || row >= m_editor->persons()->rowCount())
        return;
    table->selectRow(row);
    table->scrollTo(m_editor->persons()->index(row, 0));
}

void CAPrintMultipleDialog::personSelectionChanged()
{
    // During a re-sort or refresh the selection passes through empty states; the handler runs once
    // at the end instead.
    if (m_resorting)
        return;
    const QModelIndexList selected = m_ui->_personTable->selectionModel()->selectedRows();
    if (selected.isEmpty())
        m_contactEditor->setEmptyPerson();
    else
        m_contactEditor->setPersonByIndex(selected.first().row(), m_editor->persons());
    m_ui->_btnRemovePerson->setEnabled(!selected.isEmpty());
}

int CAPrintMultipleDialog::getSelectedPersonIndex() const
{
    const QModelIndexList selected = m_ui->_personTable->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

std::shared_ptr<PWPerson> CAPrintMultipleDialog::selectedPerson() const
{
    return m_editor->persons()->personAt(getSelectedPersonIndex());
}

void CAPrintMultipleDialog::selectPerson(const PWPerson *person)
{
    // No person, or one not in the rows, leaves nothing chosen.
    selectPersonRow(person ? m_editor->persons()->rowOfPerson(person) : -1);
    personSelectionChanged();
}

CAPrintMultipleDialog *CAPrintMultipleDialog::editorOf(CAPrintListEditor::Mode mode, const CAPrintMultipleDialog *except)
{
    for (CAPrintMultipleDialog *dialog : std::as_const(openDialogs())) {
        const CAPrintListEditor::Mode editing = dialog->m_editor->mode();
        // Windows on the lists of another store (a test's second instance) edit other lists.
        const bool sameLists = !except || &dialog->m_models.senders == &except->m_models.senders;
        // Only a visible window, other than except, that is not closed and edits the same list is
        // answered; the first such in the registry wins.
        if (dialog != except && sameLists && dialog->isVisible() && editing != CAPrintListEditor::Closed
            && editedList(editing) == editedList(mode))
            return dialog;
    }
    return nullptr;
}

QStringList CAPrintMultipleDialog::sourceNames() const
{
    QStringList names;
    for (int index = 0; index < m_ui->_sourceButton->count(); ++index) {
        // Separator items have empty text and are skipped.
        if (!m_ui->_sourceButton->itemText(index).isEmpty())
            names.append(m_ui->_sourceButton->itemText(index));
    }
    return names;
}

QString CAPrintMultipleDialog::currentSourceName() const
{
    const int index = m_ui->_tabView->currentIndex();
    // The stack's index is used as an index into m_sources; out of range answers nothing.
    return index >= 0 && index < m_sources.size() ? m_sources.at(index)->name : QString();
}

CAContactTableModel *CAPrintMultipleDialog::currentSourceModel() const
{
    const int index = m_ui->_tabView->currentIndex();
    return index >= 0 && index < m_sources.size() ? m_sources.at(index)->model : nullptr;
}

QTableView *CAPrintMultipleDialog::currentSourceTable() const
{
    const int index = m_ui->_tabView->currentIndex();
    return index >= 0 && index < m_sources.size() ? m_sources.at(index)->table : nullptr;
}

void CAPrintMultipleDialog::changeSourceWithName(const QString &name)
{
    // The old table's selection goes, so a later add does not take rows chosen in a source no
    // longer shown.
    if (QTableView *table = currentSourceTable())
        table->clearSelection();
    // A name that is none of the offered sources shows the address book.
    qsizetype index = sourceNames().contains(name) ? 0 : -1;
    for (qsizetype i = 0; index >= 0 && i < m_sources.size(); ++i) {
        if (m_sources.at(i)->name == name)
            index = i;
    }
    index = std::max<qsizetype>(index, 0);
    Source &source = *m_sources.at(index);
    m_ui->_tabView->setCurrentIndex(int(index));
    m_ui->_sourceButton->setCurrentIndex(m_ui->_sourceButton->findText(source.name));
    reloadSource(source);
    // The search text typed for another source filters this one too.
    source.model->setFilter(m_ui->_seachButton->text());
    updateSourceButtons();
}

void CAPrintMultipleDialog::fillGroupButton()
{
    m_groupButton->setVisible(true);
    m_groupButton->clear();
    m_groupButton->addItems(m_bookSource->groupNames());
    // The address book's choice of group is shown as current; a name not among the items leaves no
    // item current.
    m_groupButton->setCurrentIndex(m_groupButton->findText(m_bookSource->selectedGroupName()));
}

void CAPrintMultipleDialog::changeGroupWithName(const QString &name)
{
    for (Source *source : std::as_const(m_sources)) {
        if (source->name != CAAddressBookSource::kName)
            continue;
        // The selection is cleared before the rows are replaced, so chosen row numbers never point
        // into the new group's rows.
        source->table->clearSelection();
        source->model->setContent(m_bookSource->changeGroupWithName(name));
    }
    const int item = m_groupButton->findText(name);
    if (item >= 0)
        m_groupButton->setCurrentIndex(item);
}

void CAPrintMultipleDialog::fillSourceGroupButton(const Source &source)
{
    // Only a source that read groups with its persons has the chooser: "All", then its groups.
    const bool hasGroups = source.name != CALocalContactBase::kName
                           && m_models.container.memoryListForSource(source.name)
                           && m_models.container.groupsForSource(source.name);
    m_groupButton->setVisible(hasGroups);
    if (!hasGroups)
        return;
    const CADataSourceContainer::Groups groups = *m_models.container.groupsForSource(source.name);
    m_groupButton->clear();
    // "All" comes first and carries kAllGroupsTag; every group carries 0, as the activation
    // handler tells them apart by that tag.
    m_groupButton->addItem(PWLocalizedString(u"All"_s), CAAddressWindow::kAllGroupsTag);
    for (auto group = groups.cbegin(); group != groups.cend(); ++group)
        m_groupButton->addItem(group.key(), 0);
    // No group chosen, or one the chooser no longer lists, shows "All".
    const int chosen = source.chosenGroup.isEmpty() ? 0 : m_groupButton->findText(source.chosenGroup);
    m_groupButton->setCurrentIndex(std::max(chosen, 0));
}

void CAPrintMultipleDialog::changeSourceGroup(Source &source, const QString &group)
{
    source.table->clearSelection();
    source.chosenGroup = group;
    reloadSource(source);
}

void CAPrintMultipleDialog::reloadSource(Source &source)
{
    if (source.name == CAAddressBookSource::kName) {
        source.model->setContent(m_bookSource->selectedContent());
    } else if (source.name == CALocalContactBase::kName) {
        source.model->setContent(m_models.localBase.personListDict().personList());
    } else {
        std::optional<CAPersonList> list = m_models.container.memoryListForSource(source.name);
        // The cache is read only when no import is running in this window; otherwise a source with
        // nothing in memory keeps the rows it shows.
        if (!list && !m_importing)
            list = m_models.container.storedContactsForSource(source.name);
        // The chosen group's persons; a group gone since is forgotten.
        if (list && !source.chosenGroup.isEmpty()) {
            const std::optional<CADataSourceContainer::Groups> groups = m_models.container.groupsForSource(source.name);
            if (groups && groups->contains(source.chosenGroup))
                list = groups->value(source.chosenGroup);
            else
                source.chosenGroup.clear();
        }
        // With nothing read the model keeps its rows.
        if (list)
            source.model->setContent(*list);
    }
    // The chooser is filled whenever the shown table is, so that groups an import brought show
    // at once.
    if (m_ui->_tabView->currentIndex() == m_sources.indexOf(&source)) {
        if (source.name == CAAddressBookSource::kName)
            fillGroupButton();
        else
            fillSourceGroupButton(source);
    }
}

void CAPrintMultipleDialog::onCacheUpdated(const QString &name)
{
    CADataSourceContainer &container = m_models.container;
    // A failed import leaves the tables as they are; either way the source's cache may be updated
    // again afterwards.
    if (!container.isErrorDuringImporting()) {
        for (Source *source : std::as_const(m_sources)) {
            if (source->name == name)
                reloadSource(*source);
        }
    }
    container.setAllowUpdateCache(true, name);
}

void CAPrintMultipleDialog::updateSourceButtons()
{
    const QString name = currentSourceName();
    // Only importing sources update: the address book and the local base never enable the button,
    // and neither does a source while an import runs here.
    const bool imports = name != CAAddressBookSource::kName && name != CALocalContactBase::kName;
    m_ui->_updateButton->setEnabled(imports && !m_importing && m_models.container.hasSource(name)
                                    && m_models.container.isAllowUpdateCacheForSource(name));
}

void CAPrintMultipleDialog::updateCurrentSource()
{
    const QString name = currentSourceName();
    if (m_importing || !m_models.container.hasSource(name) || !m_models.container.isAllowUpdateCacheForSource(name))
        return;
    // Every window uses the one shared import worker, taken on first need.
    if (!m_worker)
        m_worker = &CAImportWorker::shared();
    // Set before the launch, so neither the button nor the chooser can start a second import
    // meanwhile.
    m_importing = true;
    m_progressLabel->hide();
    m_progress->show();
    // The same update every window runs: on the import worker under the progress dialog, the
    // files and the import dialog asked on this thread.
    CASourceImport::launch(m_models.container, *m_worker, this, name, this,
                           [this](const QString &ended) { importEnded(ended); });
    updateSourceButtons();
}

void CAPrintMultipleDialog::importEnded(const QString &name)
{
    m_importing = false;
    m_progress->hide();
    // The import's problems show under the tables, one per line; none hides the text.
    const QStringList problems = m_models.container.lastImportProblems(name);
    m_progressLabel->setText(problems.join(u'\n'));
    m_progressLabel->setVisible(!problems.isEmpty());
    for (Source *source : std::as_const(m_sources)) {
        if (source->name == name)
            reloadSource(*source);
    }
    updateSourceButtons();
    // Emitted after the tables and buttons are up to date.
    Q_EMIT importFinished(name);
}

void CAPrintMultipleDialog::sortSourceBy(int category)
{
    const int index = m_ui->_tabView->currentIndex();
    if (index < 0 || index >= m_sources.size())
        return;
    Source *source = m_sources.at(index);
    // "From Source" sorts by the source's default key; the choice is stored so the source opens
    // sorted so again.
    source->model->setSortingKey(category == CAContactTableModel::kSourceOrder ? source->defaultSortingKey : category);
    source->model->storeSortingKey();
}

CAPersonList CAPrintMultipleDialog::selectedPeople() const
{
    CAPersonList chosen;
    QTableView *table = currentSourceTable();
    if (!table)
        return chosen;
    QModelIndexList rows = table->selectionModel()->selectedRows();
    // Rows are put in table order, whatever order they were chosen in, so persons are added top to
    // bottom.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    for (const QModelIndex &row : std::as_const(rows))
        chosen.append(currentSourceModel()->personAt(row.row()));
    return chosen;
}

void CAPrintMultipleDialog::addSelectedPeople()
{
    m_ui->_personTable->setFocus();
    // addPersons skips persons the list holds already and answers the row of the first one added,
    // or -1, which chooses nothing.
    selectPersonRow(m_editor->addPersons(selectedPeople()));
}

void CAPrintMultipleDialog::reject()
{
    // Escape and closing the window also cancel, so unsaved changes to the lists are dropped
    // rather than left in memory.
    finish(kCancel);
}

void CAPrintMultipleDialog::finish(int code)
{
    if (code == kOK) {
        // The field being typed in counts: the editor's pending edit goes into the list first.
        m_contactEditor->synchronizeChanges();
        m_editor->save();
    } else {
        m_editor->cancel();
    }
    // Cleared so the next showing after the next prepare runs activate again.
    m_opened = false;
    done(code);
}
