/*
 * Drives the assistant's contacts step. It builds its widgets from the AssistantContacts form,
 * finds each control by object name, and wires the controls to the sender list, the contact
 * sources and the print lists held in the shared address-window models. initControls must run
 * first: its first call builds the source list and the shared source model, and the print-list
 * editor is built the first time its tab is selected. Choosing a row in the sender or source table
 * fills that side's form through fillForm, and typing enables Add or drops the source selection.
 * person() turns the forms, or the current print list, into the persons the assistant uses, and
 * storeLists writes the lists back to the models.
 */
#include "app/shell/CAAssistantContactsController.h"

#include "app/contacts/CAAddressBookSource.h"
#include "app/contacts/CAContactTableModel.h"
#include "app/contacts/CADataSourceContainer.h"
#include "app/contacts/CALocalContactBase.h"
#include "app/contacts/CAPrintListArray.h"
#include "app/contacts/CASenderList.h"
#include "app/contacts/CASourceImport.h"
#include "app/contacts/CAImportWorker.h"
#include "app/contacts/FTAddressRecognition.h"
#include "app/shell/CAShellLog.h"
#include "kernel/address/FTStoredPerson.h"
#include "platform/PWBundle.h"
#include "platform/PWPerson.h"
#include "platform/PWUserDefaults.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

#include <ui_AssistantContacts.h>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
using CAAssistantContactsForm::Values;

// One entry of the source popups: its displayed name, a function that produces its persons each
// time the source is shown, and whether Update may import it again through the container.
struct CAAssistantContactsController::Source
{
    // changeSource and sourceImports look sources up by this name, and both popups are matched
    // against it; with duplicates, changeSource takes the first.
    QString name;
    // Called on every changeSource, so the table shows the source as it is at that moment and not
    // as it was when the list was built.
    std::function<CAPersonList()> content;
    // A source of the container, which its Update reads again.
    bool imports = false;
};

namespace {

// Gives a person table the look all tables of this step share: no headers or grid, whole-row
// single selection and no in-place editing. Callers widen the selection or add dragging
// afterwards.
void setUpPersonTable(QTableView *table, CAContactTableModel *model)
{
    table->setModel(model);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Localized default name of a new print list; for example, number 3 gives the localized form of
// "Print List 3".
QString printListTitle(int number)
{
    return PWLocalizedString(u"Print List %1"_s).arg(number);
}

} // namespace

// Builds the view from the generated form and resolves each control by object name; a control the
// form lacks leaves its QPointer null, which later code tests where the control is optional.
// Sources and the print-list editor are not made here, but on the first initControls and the first
// visit of the print-list tab.
CAAssistantContactsController::CAAssistantContactsController(const CAAddressWindow::Models &models, QObject *parent)
    : QObject(parent)
    , m_models(models)
    , m_bookSource(std::make_unique<CAAddressBookSource>(models.book, models.defaults))
    , _person(PWPerson::create())
{
    // Made without a parent, so the destructor deletes it only while nothing has reparented it.
    m_view = new QWidget;
    Ui::AssistantContacts().setupUi(m_view);
    _contactsTabView = m_view->findChild<QTabWidget *>(u"_contactsTabView"_s);
    _senderTableView = m_view->findChild<QTableView *>(u"_senderTableView"_s);
    _btnAdd = m_view->findChild<QPushButton *>(u"_btnAdd"_s);
    _btnRemove = m_view->findChild<QPushButton *>(u"_btnRemove"_s);
    _preferredAddressPopupButton = m_view->findChild<QComboBox *>(u"_preferredAddressPopupButton"_s);
    _preferredSenderAddressPopupButton = m_view->findChild<QComboBox *>(u"_preferredSenderAddressPopupButton"_s);
    _contactsScrollContent = m_view->findChild<QWidget *>(u"_contactsScrollContent"_s);
    _printListBox = m_view->findChild<QWidget *>(u"_printListBox"_s);
    m_sourcePopup = m_view->findChild<QComboBox *>(u"_sourcePopup"_s);
    m_sourceSearch = m_view->findChild<QLineEdit *>(u"_sourceSearch"_s);
    m_sourceTable = m_view->findChild<QTableView *>(u"_sourceTable"_s);
    m_printListNames = m_view->findChild<QListWidget *>(u"_printListNames"_s);
    m_printListPersons = m_view->findChild<QTableView *>(u"_printListPersons"_s);
    m_updateSourceButton = m_view->findChild<QPushButton *>(u"_updateSourceButton"_s);
    m_updatePrintListSourceButton = m_view->findChild<QPushButton *>(u"_updatePrintListSourceButton"_s);
    m_printListSourcePopup = m_view->findChild<QComboBox *>(u"_printListSourcePopup"_s);
    m_printListSourceTable = m_view->findChild<QTableView *>(u"_printListSourceTable"_s);
    // The assistant's contact-kind selector switches the tabs.
    _contactsTabView->tabBar()->hide();
    _contactsTabView->setDocumentMode(true);

    m_senderModel = new CAContactTableModel(QString(), &m_models.defaults, this);
    setUpPersonTable(_senderTableView, m_senderModel);
    // Connected after setUpPersonTable, because setModel on a view replaces its selection model.
    connect(_senderTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CAAssistantContactsController::senderSelectionChanged);

    // Each form field is looked up twice, once for the recipient form and once for the sender
    // form. textEdited fires only for user typing, and the lambda tells controlTextDidChange which
    // form changed.
    for (bool sender : {false, true})
        for (const CAAssistantContactsForm::Field &field : CAAssistantContactsForm::fields())
            if (QLineEdit *edit = formField(sender, field.key))
                connect(edit, &QLineEdit::textEdited, this, [this, sender] { controlTextDidChange(sender); });
    // Buttons the form lacks are skipped without a connection. The two paste buttons share
    // btnPaste, which picks the form by the current tab.
    const auto connectButton = [this](const QString &name, auto slot) {
        if (auto *button = m_view->findChild<QAbstractButton *>(name))
            connect(button, &QAbstractButton::clicked, this, slot);
    };
    connectButton(u"_btnAdd"_s, &CAAssistantContactsController::btnAdd);
    connectButton(u"_btnRemove"_s, &CAAssistantContactsController::btnRemove);
    connectButton(u"_btnPaste"_s, &CAAssistantContactsController::btnPaste);
    connectButton(u"_btnPasteSender"_s, &CAAssistantContactsController::btnPaste);
    connectButton(u"_btnClearForm"_s, &CAAssistantContactsController::btnClearForm);
    connectButton(u"_btnClearSenderForm"_s, &CAAssistantContactsController::btnClearSenderForm);
    // activated fires only on a user choice, so picking another address kind refills that form
    // from its chosen row using the new kind.
    connect(_preferredAddressPopupButton, &QComboBox::activated, this, [this] { workHomePopupButton(false); });
    connect(_preferredSenderAddressPopupButton, &QComboBox::activated, this, [this] { workHomePopupButton(true); });
    // Add starts disabled; only typing a sender that differs from the chosen one, or pasting one,
    // enables it.
    setAddEnabled(false);
}

CAAssistantContactsController::~CAAssistantContactsController()
{
    // Once in the assistant's window the view is the window's.
    if (m_view && !m_view->parent())
        delete m_view;
}

QWidget *CAAssistantContactsController::view()
{
    return m_view;
}

// Finds a form's edit by its dynamic "field" property. An edit whose object name ends in '2'
// belongs to the sender form, and any other to the recipient form. Every line edit is scanned on
// each call, and null comes back when the view is gone or nothing matches.
QLineEdit *CAAssistantContactsController::formField(bool sender, const QString &key) const
{
    if (!m_view)
        return nullptr;
    for (QLineEdit *edit : m_view->findChildren<QLineEdit *>())
        if (edit->property("field").toString() == key && edit->objectName().endsWith(u'2') == sender)
            return edit;
    return nullptr;
}

QString CAAssistantContactsController::firstNameEditField() const
{
    // Reads the recipient form, not the sender's; a missing field yields an empty string.
    const QLineEdit *edit = formField(false, u"first"_s);
    return edit ? edit->text() : QString();
}

QString CAAssistantContactsController::lastNameEditField() const
{
    const QLineEdit *edit = formField(false, u"last"_s);
    return edit ? edit->text() : QString();
}

// --- preparing ----------------------------------------------------------------------------------

void CAAssistantContactsController::initControls(bool senderOnly)
{
    // Sources are built once per controller, so later runs keep the popups, table and chosen
    // source of the previous run.
    if (!_bInited) {
        _bInited = true;
        makeSources();
    }
    // Reloads an existing print-list editor so it shows the models' current lists and current
    // index.
    if (hasPrintListEditor()) {
        selectTab(PrintListTab);
        preparePrintListEditor();
    }
    selectTab(RecipientTab);
    selectTab(SenderTab);
    // Runs on every call, so the sender table and form go back to the stored list and its default
    // sender each time the step is prepared.
    loadSenders();
    selectTab(senderOnly ? SenderTab : RecipientTab);
}

void CAAssistantContactsController::makeSources()
{
    // Makes the content function for one container source, capturing the name by value so each
    // source keeps its own.
    const auto fromContainer = [this](const QString &name) {
        return [this, name] {
            // What the source read last, else its cache; Update reads it again.
            std::optional<CAPersonList> list = m_models.container.memoryListForSource(name);
            // Falls back to contactsForSource only when getCachedDataForSource reports a cache; a
            // source with neither a memory list nor a cache shows an empty table.
            if (!list && m_models.container.getCachedDataForSource(m_models.container.cacheNameOfSource(name)))
                list = m_models.container.contactsForSource(name, m_view, false);
            return list.value_or(CAPersonList());
        };
    };
    // The sources of the address window, in its order: the address book, every importing source
    // the container holds (files, workbooks, programs whose helper is installed), the local base.
    m_sources = {Source{CAAddressBookSource::kName, [this] { return m_bookSource->selectedContent(); }, false}};
    // Sources the container does not hold are left out, so the popups list only what can be shown.
    for (const QString &name : CAAddressWindow::importingSourceOrder(m_models.container))
        if (m_models.container.hasSource(name))
            m_sources.append(Source{name, fromContainer(name), true});
    m_sources.append(
        Source{CALocalContactBase::kName, [this] { return m_models.localBase.personListDict().personList(); }, false});

    // Both popups list the same sources in the same order and drive the one shared source model; a
    // choice in either one moves both through changeSource.
    for (QComboBox *popup : {m_sourcePopup.data(), m_printListSourcePopup.data()}) {
        if (!popup)
            continue;
        for (const Source &source : std::as_const(m_sources))
            popup->addItem(source.name);
        connect(popup, &QComboBox::activated, this, [this, popup] {
            const QString name = popup->currentText();
            changeSource(name);
            // A source picked with nothing read yet, in memory or in its cache, reads itself (the
            // files asked for), from either pane, as in the print-multiple window.
            if (sourceImports(name) && !m_importing && m_models.container.isAllowUpdateCacheForSource(name)
                && !m_models.container.storedContactsForSource(name))
                updateSource();
        });
    }
    // One model serves both the recipient table and the print-list source table, so search,
    // sorting and the chosen source apply to both panes.
    m_sourceModel = new CAContactTableModel(QString(), &m_models.defaults, this);
    // Persons are dragged from the print-list tab's table onto a list; the recipient tab only
    // chooses.
    m_sourceModel->setAllowDragAndDrop(true);
    setUpPersonTable(m_sourceTable, m_sourceModel);
    // One recipient at a time: several persons are a print list, chosen on the print-list tab.
    m_sourceTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sourceTable->setDragEnabled(false);
    if (m_printListSourceTable) {
        setUpPersonTable(m_printListSourceTable, m_sourceModel);
        // Extended selection with drag-only copying lets several persons be dragged onto a print
        // list or added with the add button.
        m_printListSourceTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_printListSourceTable->setDragEnabled(true);
        m_printListSourceTable->setDragDropMode(QAbstractItemView::DragOnly);
        m_printListSourceTable->setDefaultDropAction(Qt::CopyAction);
    }
    for (QPushButton *update : {m_updateSourceButton.data(), m_updatePrintListSourceButton.data()})
        if (update)
            connect(update, &QPushButton::clicked, this, &CAAssistantContactsController::updateSource);

    // Filtering the shared model also narrows the print-list source table.
    connect(m_sourceSearch, &QLineEdit::textChanged, m_sourceModel, &CAContactTableModel::setFilter);
    connect(m_sourceTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CAAssistantContactsController::sourceSelectionChanged);

    // The source stored under ContactDataSource is reused if the popup still lists it; otherwise
    // the address book is used, which is always the first source.
    QString chosen = m_models.defaults.stringForKey(u"ContactDataSource"_s);
    if (m_sourcePopup->findText(chosen) < 0)
        chosen = CAAddressBookSource::kName;
    changeSource(chosen);
    selectTab(RecipientTab);
    // Selecting the first row triggers sourceSelectionChanged, so the recipient form starts
    // filled; an empty source leaves the form as it was.
    if (m_sourceModel->rowCount() > 0)
        m_sourceTable->selectRow(0);
}

// Shows the named source in the shared table. The selection is cleared before the content is
// replaced, both popups are aligned, and the content is read and sorted. Update is enabled only
// for an importing source while no import runs. An unknown name, or a call before makeSources,
// changes nothing.
void CAAssistantContactsController::changeSource(const QString &name)
{
    if (!m_sourceModel)
        return;
    for (const Source &source : std::as_const(m_sources)) {
        if (source.name != name)
            continue;
        m_sourceTable->clearSelection();
        for (QComboBox *popup : {m_sourcePopup.data(), m_printListSourcePopup.data()})
            if (popup)
                popup->setCurrentIndex(popup->findText(name));
        m_sourceModel->setContent(source.content());
        // Sorted as the source's tables in the contact windows are: by the key stored for it,
        // else the address book by last name and every other source in its own order.
        const CAContactTableModel stored(name, &m_models.defaults);
        m_sourceModel->setSortingKey(stored.isStoringSortingKeyExist() ? stored.storingSortingKey()
                                     : name == CAAddressBookSource::kName ? m_bookSource->initialSortingKey()
                                                                          : CAContactTableModel::kSourceOrder);
        setUpdateEnabled(source.imports && !m_importing);
        return;
    }
}

// True only when the name belongs to an importing source; the address book, the local base and
// unknown names give false.
bool CAAssistantContactsController::sourceImports(const QString &name) const
{
    return std::any_of(m_sources.cbegin(), m_sources.cend(),
                       [&name](const Source &source) { return source.name == name && source.imports; });
}

// Imports the source shown in the recipient pane's popup again, which is the same source both
// popups show. A press while an import runs, or on a source that does not import, does nothing.
void CAAssistantContactsController::updateSource()
{
    const QString name = m_sourcePopup->currentText();
    if (m_importing || !sourceImports(name))
        return;
    // Set before the launch, so the popup handler and both Update buttons refuse a second import
    // until the completion callback clears it.
    m_importing = true;
    setUpdateEnabled(false);
    CASourceImport::launch(m_models.container, CAImportWorker::shared(), m_view->window(), name, this,
                           [this](const QString &ended) {
                               // The callback receives the name of the source whose import ended,
                               // which may no longer be the one shown.
                               m_importing = false;
                               // The table shows what the import brought, if it is still shown.
                               if (m_sourcePopup->currentText() == ended)
                                   changeSource(ended);
                               else
                                   setUpdateEnabled(sourceImports(m_sourcePopup->currentText()));
                           });
}

void CAAssistantContactsController::setUpdateEnabled(bool enabled)
{
    // One source shows in both panes; each pane has its Update.
    for (QPushButton *update : {m_updateSourceButton.data(), m_updatePrintListSourceButton.data()})
        if (update)
            update->setEnabled(enabled);
}

// Adds the persons chosen in the print-list source table to the current print list in table order;
// for example, rows chosen as 5, 1, 3 are added as 1, 3, 5. Rows without a person are skipped.
void CAAssistantContactsController::addChosenToPrintList()
{
    if (!m_printListSourceTable)
        return;
    QModelIndexList rows = m_printListSourceTable->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    CAPersonList persons;
    for (const QModelIndex &row : std::as_const(rows))
        if (std::shared_ptr<PWPerson> person = m_sourceModel->personAt(row.row()))
            persons.append(person);
    addPersonsToPrintList(persons);
}

// Runs on itemChanged after an in-place edit. The edited name is trimmed and compared with every
// other list's name.
void CAAssistantContactsController::renamePrintList(QListWidgetItem *item)
{
    const int index = m_printListNames->row(item);
    if (index < 0 || index >= m_models.printLists.count())
        return;
    const QString name = item->text().trimmed();
    bool taken = false;
    for (int other = 0; other < m_models.printLists.count(); ++other)
        taken = taken || (other != index && m_models.printLists.getPrintListNameAt(other) == name);
    // An empty name or one another list has would make the lists indistinguishable: the old name
    // stays.
    if (name.isEmpty() || taken) {
        // Blocked so that restoring the old text does not emit itemChanged and re-enter this
        // method.
        const QSignalBlocker blocker(m_printListNames);
        item->setText(m_models.printLists.getPrintListNameAt(index));
        return;
    }
    // The models' signals are blocked during the rename, so nothing connected to them reacts to
    // this change.
    const QSignalBlocker blocker(&m_models.printLists);
    m_models.printLists.renamePrintListAt(index, name);
}

// Loads the stored sender list with selection signals blocked, then selects the stored default
// sender and fills the form from it explicitly. With no default, the form is cleared and no sender
// is kept.
void CAAssistantContactsController::loadSenders()
{
    const QSignalBlocker blocker(_senderTableView->selectionModel());
    m_senderModel->setContent(m_models.senders.personListDict().personList());
    _senderTableView->clearSelection();
    // Reset so that senderSelectionChanged cannot restore a row of the previous content.
    m_lastSenderRow = -1;
    const int index = m_models.senders.getDefaultPersonIndex();
    if (index < 0) {
        _sender.reset();
        btnClearSenderForm();
        return;
    }
    selectSenderRow(index);
    senderSelectionChanged();
}

// --- tabs ---------------------------------------------------------------------------------------

int CAAssistantContactsController::currentTabViewIndex() const
{
    // Falls back to 0, the sender tab, when the tab widget is missing.
    return _contactsTabView ? _contactsTabView->currentIndex() : 0;
}

// Out-of-range indexes are ignored. The print-list tab builds its editor on first use, which does
// nothing if the form lacks the editor's widgets.
void CAAssistantContactsController::selectTab(int index)
{
    if (!_contactsTabView || index < 0 || index >= _contactsTabView->count())
        return;
    if (index == PrintListTab && !hasPrintListEditor())
        makePrintListEditor();
    _contactsTabView->setCurrentIndex(index);
}

// --- selections and typing ----------------------------------------------------------------------

int CAAssistantContactsController::selectedRow(const QTableView *table) const
{
    // Returns the first selected row, or -1 with no table, no selection model or nothing selected;
    // callers pass that -1 on to personAt.
    if (!table || !table->selectionModel())
        return -1;
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void CAAssistantContactsController::selectSenderRow(int row)
{
    // Rows outside the model are ignored, so callers may pass -1 or a stale row.
    if (row < 0 || row >= m_senderModel->rowCount())
        return;
    _senderTableView->selectRow(row);
    _senderTableView->scrollTo(m_senderModel->index(row, 0));
}

void CAAssistantContactsController::senderSelectionChanged()
{
    // Runs on every sender selection change, including the clearing done by typing and by Remove.
    const int row = selectedRow(_senderTableView);
    const std::shared_ptr<PWPerson> chosen = m_senderModel->personAt(row);
    if (!chosen) {
        // A click beside the rows keeps the sender; only typing a new one leaves none chosen.
        if (!m_allowEmptySenderSelection && m_lastSenderRow >= 0 && m_lastSenderRow < m_senderModel->rowCount())
            selectSenderRow(m_lastSenderRow);
        return;
    }
    // Remembered so that a click on empty space can restore it; choosing a row also ends the
    // typed-sender state.
    m_lastSenderRow = row;
    m_allowEmptySenderSelection = false;
    _sender = FTStoredPerson::copyWithZone(*chosen);
    fillForm(true, _sender.get());
    // The form now equals the chosen sender, so there is nothing new to add.
    setAddEnabled(false);
}

void CAAssistantContactsController::sourceSelectionChanged()
{
    // The form shows the row the user clicked last, while it is one of those chosen.
    const QModelIndex current = m_sourceTable->currentIndex();
    const bool currentChosen = current.isValid() && m_sourceTable->selectionModel()->isRowSelected(current.row());
    // When the clicked row is not among those chosen, the first selected row fills the form
    // instead.
    const std::shared_ptr<PWPerson> chosen =
        m_sourceModel->personAt(currentChosen ? current.row() : selectedRow(m_sourceTable));
    if (!chosen)
        return;
    // _person is replaced, so anything typed in the recipient form before is overwritten by
    // fillForm.
    _person = FTStoredPerson::copyWithZone(*chosen);
    fillForm(false, _person.get());
}

// Reacts to typing in either form; the changes fillForm makes itself are ignored through
// m_fillingForm.
void CAAssistantContactsController::controlTextDidChange(bool sender)
{
    if (m_fillingForm)
        return;
    // Typing a recipient detaches the form from its table row; _person keeps its other data and
    // receives the typed values in person().
    if (!sender) {
        if (m_sourceTable)
            m_sourceTable->clearSelection();
        return;
    }
    // Lets the sender selection cleared next stay empty instead of being restored to
    // m_lastSenderRow.
    m_allowEmptySenderSelection = true;
    _senderTableView->clearSelection();
    // Typing turns the form into a new sender as soon as it differs from the one chosen.
    if (!isAddEnabled()
        && !CAAssistantContactsForm::firstDifference(formValues(true), _sender.get(), senderAddrType()).isEmpty())
        setAddEnabled(true);
}

// Runs when the user picks another address kind. The form is refilled only when a row is chosen,
// so a typed or pasted person keeps its text.
void CAAssistantContactsController::workHomePopupButton(bool sender)
{
    if (sender) {
        // The form shows the chosen sender again, which is the sender again after Clear too.
        if (const std::shared_ptr<PWPerson> chosen = m_senderModel->personAt(selectedRow(_senderTableView))) {
            _sender = FTStoredPerson::copyWithZone(*chosen);
            fillForm(true, _sender.get());
            setAddEnabled(false);
        }
        return;
    }
    // The form shows the chosen recipient again, which is the recipient again after Clear too.
    if (m_sourceModel)
        if (const std::shared_ptr<PWPerson> chosen = m_sourceModel->personAt(selectedRow(m_sourceTable))) {
            _person = FTStoredPerson::copyWithZone(*chosen);
            fillForm(false, _person.get());
        }
}

// --- forms --------------------------------------------------------------------------------------

Values CAAssistantContactsController::formValues(bool sender) const
{
    // Maps each field key to its edit's text; keys whose edit is missing are absent from the
    // values, not empty.
    Values values;
    for (const CAAssistantContactsForm::Field &field : CAAssistantContactsForm::fields())
        if (const QLineEdit *edit = formField(sender, field.key))
            values.insert(field.key, edit->text());
    return values;
}

// Writes a person's values, or those for no person when given null, into one form using that
// form's address kind.
void CAAssistantContactsController::fillForm(bool sender, const PWPerson *person)
{
    const Values values =
        CAAssistantContactsForm::valuesOfPerson(person, sender ? senderAddrType() : recipientAddrType());
    // Raised while the text is set, so that controlTextDidChange ignores these changes.
    m_fillingForm = true;
    for (const CAAssistantContactsForm::Field &field : CAAssistantContactsForm::fields())
        if (QLineEdit *edit = formField(sender, field.key))
            edit->setText(values.value(field.key));
    m_fillingForm = false;
}

addressType CAAssistantContactsController::recipientAddrType() const
{
    // The popup's index picks the address kind; without a popup, the kind for index 0 is used.
    return CAAssistantContactsForm::addrType(_preferredAddressPopupButton ? _preferredAddressPopupButton->currentIndex() : 0);
}

addressType CAAssistantContactsController::senderAddrType() const
{
    return CAAssistantContactsForm::addrType(
        _preferredSenderAddressPopupButton ? _preferredSenderAddressPopupButton->currentIndex() : 0);
}

void CAAssistantContactsController::btnClearForm()
{
    // As for the sender: a recipient typed after Clear is a new person, with nothing of the
    // contact the form showed before (its phone, e-mail, note, other addresses and card).
    _person = PWPerson::create();
    // _person is new before the fill, so person() builds the recipient from the typed text alone.
    fillForm(false, nullptr);
}

void CAAssistantContactsController::btnClearSenderForm()
{
    // A cleared form has no sender chosen: what is typed next is a new person, not the one shown
    // before with its phone, e-mail and note under another name.
    _sender.reset();
    fillForm(true, nullptr);
    // A cleared form is not a new sender until the user types one.
    setAddEnabled(false);
}

bool CAAssistantContactsController::isAddEnabled() const
{
    return _btnAdd && _btnAdd->isEnabled();
}

void CAAssistantContactsController::setAddEnabled(bool enabled)
{
    if (_btnAdd)
        _btnAdd->setEnabled(enabled);
}

// Builds the person for one side. For the sender, the typed values go into _sender when one is
// kept, or else into a new person; null comes back when every field is blank. For the recipient on
// the print-list tab, the first readable person of the current list is returned. In every other
// case the typed values go into _person. Both kept persons are changed in place, which is why they
// are mutable.
std::shared_ptr<PWPerson> CAAssistantContactsController::person(bool toFrom) const
{
    if (!toFrom) {
        const Values typed = formValues(true);
        if (_sender) {
            CAAssistantContactsForm::fillPerson(*_sender, typed, senderAddrType());
            return _sender;
        }
        // A sender typed from scratch and never added is the sender all the same: the user chose
        // it by typing it. It is made as Add makes one, but the sender list is Add's alone.
        const auto written = [](const QString &text) { return !text.trimmed().isEmpty(); };
        // Only empty or whitespace fields mean no sender; for example, a form holding only spaces
        // gives null.
        if (std::none_of(typed.cbegin(), typed.cend(), written))
            return nullptr;
        std::shared_ptr<PWPerson> sender = PWPerson::create();
        CAAssistantContactsForm::fillPerson(*sender, typed, senderAddrType());
        return sender;
    }
    // With no editor, or no readable person in the list, the recipient form is used after all.
    if (currentTabViewIndex() == PrintListTab) {
        if (!hasPrintListEditor())
            qCWarning(lcShell) << "_printMultipleController2==nil";
        else
            // A person kept as stored because it did not read would give the design an empty
            // address: the first one that read is the recipient.
            for (const std::shared_ptr<PWPerson> &listed : m_printListModel->sourceContent())
                if (listed && CAPersonListDictionary::unreadableReason(*listed).isEmpty())
                    return listed;
    }
    CAAssistantContactsForm::fillPerson(*_person, formValues(false), recipientAddrType());
    return _person;
}

// --- the sender list ----------------------------------------------------------------------------

void CAAssistantContactsController::btnPaste()
{
    // Parses clipboard text as an address into the form of the shown tab; the print-list tab has
    // no form and ignores a paste.
    const int tab = currentTabViewIndex();
    if (tab == PrintListTab)
        return;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    const CAPersonDictionary dictionary = parseServiceText(data->text());
    // Text in which no field was recognised leaves both forms untouched.
    const bool recognised = std::any_of(dictionary.cbegin(), dictionary.cend(),
                                        [](const QString &value) { return !value.trimmed().isEmpty(); });
    const std::shared_ptr<PWPerson> parsed = recognised ? initABPersonWithDictionary(dictionary) : nullptr;
    if (!parsed)
        return;
    if (tab == SenderTab) {
        _sender = FTStoredPerson::copyWithZone(*parsed);
        fillForm(true, _sender.get());
        // A pasted sender is new, so Add is offered straight away.
        setAddEnabled(true);
    } else {
        _person = FTStoredPerson::copyWithZone(*parsed);
        fillForm(false, _person.get());
    }
}

// Adds the sender form as a new row. The typed values are written into _sender, the result of
// FTStoredPerson::copyWithZone on it joins the table content, and the list is re-sorted by the
// sender list's sorting value, or by the default value when that is 0.
void CAAssistantContactsController::btnAdd()
{
    CAPersonList content = m_senderModel->sourceContent();
    // A sender typed from scratch is a new person.
    if (!_sender)
        _sender = PWPerson::create();
    CAAssistantContactsForm::fillPerson(*_sender, formValues(true), senderAddrType());
    const std::shared_ptr<PWPerson> added = FTStoredPerson::copyWithZone(*_sender);
    content.append(added);
    const int sorting = m_models.senders.personListDict().sortingValue();
    CAPrintListArray::sortPrintList(content, sorting == 0 ? CASenderList::kDefaultSortingValue : sorting);
    m_senderModel->setContent(content);
    // Sorting moves the new row, so it is found again by comparing persons. Selecting it fills the
    // form from it and disables Add through senderSelectionChanged.
    for (int row = 0; row < m_senderModel->rowCount(); ++row) {
        if (FTStoredPerson::isEqualToPerson(*m_senderModel->personAt(row), _sender.get())) {
            selectSenderRow(row);
            break;
        }
    }
    setAddEnabled(false);
}

// Removes the chosen sender row and then selects the row now at its place, or the new last row.
// For example, removing row 2 of 3 leaves 2 rows and selects min(2, 1) = 1; removing the only row
// clears the form.
void CAAssistantContactsController::btnRemove()
{
    const int row = selectedRow(_senderTableView);
    if (row >= 0) {
        CAPersonList content = m_senderModel->sourceContent();
        content.removeAt(row);
        {
            // Blocked so that replacing the content does not run senderSelectionChanged against a
            // stale m_lastSenderRow.
            const QSignalBlocker blocker(_senderTableView->selectionModel());
            m_senderModel->setContent(content);
            _senderTableView->clearSelection();
        }
        m_lastSenderRow = -1;
        if (content.isEmpty()) {
            _sender.reset();
            btnClearSenderForm();
        } else {
            selectSenderRow(std::min(row, int(content.size()) - 1));
        }
    }
    // Also runs with nothing selected; then it may restore the last row or leave the form as it
    // is.
    senderSelectionChanged();
}

// Writes the step's lists to the models. The print lists are stored only when asked for and when
// their editor exists. The sender table and its chosen default are saved only after initControls
// has run, and the sender list is stored on every call.
void CAAssistantContactsController::storeLists(bool printLists)
{
    if (printLists && hasPrintListEditor())
        m_models.printLists.store();
    // Once the step has shown the list, the table is the list: a sender removed down to none
    // stays removed.
    if (_bInited) {
        // Saved through the list, so that every open sender table shows what the assistant did.
        const std::shared_ptr<PWPerson> chosen = m_senderModel->personAt(selectedRow(_senderTableView));
        const CAPersonList saved = m_models.senders.savePersonListChanges(m_senderModel->sourceContent());
        // The default index is looked up in the list savePersonListChanges returns; a sender
        // absent from it, or no chosen sender, stores -1.
        m_models.senders.storeDefaultPersonIndex(chosen ? int(saved.indexOf(chosen)) : -1);
    }
    m_models.senders.store();
}

// --- the print lists ----------------------------------------------------------------------------

void CAAssistantContactsController::makePrintListEditor()
{
    // Built once, and only when the form has both the list of names and the persons table.
    if (!m_printListNames || !m_printListPersons || m_printListModel)
        return;
    m_printListModel = new CAContactTableModel(QString(), &m_models.defaults, this);
    // The model hands persons to the owner callback, which adds them to the current list the same
    // way the add button does.
    m_printListModel->setOwner({[this](const CAPersonList &persons) { addPersonsToPrintList(persons); }, {}});
    setUpPersonTable(m_printListPersons, m_printListModel);
    m_printListPersons->setAcceptDrops(true);
    m_printListPersons->setDropIndicatorShown(true);
    m_printListPersons->setDragDropMode(QAbstractItemView::DropOnly);
    m_printListPersons->setDefaultDropAction(Qt::CopyAction);
    auto *newList = m_view->findChild<QPushButton *>(u"_newPrintListButton"_s);
    auto *deleteList = m_view->findChild<QPushButton *>(u"_deletePrintListButton"_s);
    auto *remove = m_view->findChild<QPushButton *>(u"_removePrintListPersonButton"_s);
    connect(m_printListNames, &QListWidget::currentRowChanged, this, &CAAssistantContactsController::showPrintList);
    connect(newList, &QPushButton::clicked, this, &CAAssistantContactsController::newPrintList);
    connect(deleteList, &QPushButton::clicked, this, &CAAssistantContactsController::deletePrintList);
    connect(remove, &QPushButton::clicked, this, &CAAssistantContactsController::removeFromPrintList);
    if (auto *add = m_view->findChild<QPushButton *>(u"_addToPrintListButton"_s))
        connect(add, &QPushButton::clicked, this, &CAAssistantContactsController::addChosenToPrintList);
    // A list is renamed where it is listed: double-click or F2, then Return.
    m_printListNames->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    connect(m_printListNames, &QListWidget::itemChanged, this, &CAAssistantContactsController::renamePrintList);
    preparePrintListEditor();
}

// Rebuilds the names list from the models with its signals blocked, so neither currentRowChanged
// nor itemChanged fires, and then shows the current list explicitly.
void CAAssistantContactsController::preparePrintListEditor()
{
    if (!hasPrintListEditor())
        return;
    const int current = m_models.printLists.currentPrintListIndex();
    {
        const QSignalBlocker blocker(m_printListNames);
        m_printListNames->clear();
        for (int index = 0; index < m_models.printLists.count(); ++index) {
            auto *item = new QListWidgetItem(m_models.printLists.getPrintListNameAt(index), m_printListNames);
            // Made editable so the name can be changed in place; renamePrintList checks the
            // result.
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
        m_printListNames->setCurrentRow(current);
    }
    showPrintList(current);
}

// Makes the chosen list current in the models and shows its persons; a negative index, as when no
// row is current, empties the table.
void CAAssistantContactsController::showPrintList(int index)
{
    if (index >= 0 && index < m_models.printLists.count()) {
        const QSignalBlocker blocker(&m_models.printLists);
        m_models.printLists.setCurrentPrintListIndex(index);
    }
    m_printListModel->setContent(index >= 0 ? m_models.printLists.getPrintListAt(index) : CAPersonList());
}

// Appends a list titled with the lowest free number, makes it current and rebuilds the editor; for
// example, with lists titled 1 and 3 the new one gets 2.
void CAAssistantContactsController::newPrintList()
{
    QStringList names;
    for (int index = 0; index < m_models.printLists.count(); ++index)
        names.append(m_models.printLists.getPrintListNameAt(index));
    int number = 1;
    while (names.contains(printListTitle(number)))
        ++number;
    const int index = m_models.printLists.count();
    {
        const QSignalBlocker blocker(&m_models.printLists);
        m_models.printLists.insertPrintListAt(index);
        m_models.printLists.renamePrintListAt(index, printListTitle(number));
        m_models.printLists.setCurrentPrintListIndex(index);
    }
    preparePrintListEditor();
}

// Deletes the current list and makes the list that followed it current, or the new last list. For
// example, deleting index 2 of 3 makes index min(2, 1) = 1 current, and deleting the only list
// leaves -1.
void CAAssistantContactsController::deletePrintList()
{
    const int index = m_printListNames->currentRow();
    if (index < 0)
        return;
    {
        const QSignalBlocker blocker(&m_models.printLists);
        m_models.printLists.removePrintListAt(index);
        m_models.printLists.setCurrentPrintListIndex(std::min(index, m_models.printLists.count() - 1));
    }
    preparePrintListEditor();
}

// Appends to the current list only the persons it does not hold yet, as personsNotHeld reports,
// and then shows the result.
void CAAssistantContactsController::addPersonsToPrintList(const CAPersonList &persons)
{
    if (!m_printListNames || persons.isEmpty())
        return;
    // Persons added while there is no list at all go into a new one, as they do in the
    // print-list editor.
    if (m_models.printLists.count() == 0)
        newPrintList();
    // Read after newPrintList, which rebuilt the names list and made the new list current.
    const int index = m_printListNames->currentRow();
    if (index < 0)
        return;
    CAPersonList list = m_models.printLists.getPrintListAt(index);
    list.append(CAPersonListDictionary::personsNotHeld(list, persons));
    {
        const QSignalBlocker blocker(&m_models.printLists);
        m_models.printLists.replacePrintListAt(index, list);
    }
    showPrintList(index);
}

// Removes each entry of the current list that is the same object as the chosen row's person; an
// equal person held as another object stays.
void CAAssistantContactsController::removeFromPrintList()
{
    const int index = m_printListNames->currentRow();
    const std::shared_ptr<PWPerson> chosen = m_printListModel->personAt(selectedRow(m_printListPersons));
    if (index < 0 || !chosen)
        return;
    CAPersonList list = m_models.printLists.getPrintListAt(index);
    list.removeIf([&chosen](const std::shared_ptr<PWPerson> &person) { return person == chosen; });
    {
        const QSignalBlocker blocker(&m_models.printLists);
        m_models.printLists.replacePrintListAt(index, list);
    }
    showPrintList(index);
}

// Name of the current print list, or none without an editor or without a current row.
std::optional<QString> CAAssistantContactsController::selectedPrintListName() const
{
    if (!hasPrintListEditor())
        return std::nullopt;
    const int index = m_printListNames->currentRow();
    if (index < 0 || index >= m_models.printLists.count())
        return std::nullopt;
    return m_models.printLists.getPrintListNameAt(index);
}
