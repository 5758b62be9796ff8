// The assistant's controls that go into the design it makes, set as a user does on its steps
// (the paper template's window and orientation, the address each side is taken from, a return
// address typed), the design finished, saved from the File menu and read again: the same value,
// without a word.
#include "ShellTestSupport.h"

#include "AssistantTestSupport.h"

#include "app/contacts/CAAddressWindow.h"
#include "app/contacts/CALocalContactBase.h"
#include "app/contacts/CAPrintListArray.h"
#include "app/contacts/CASenderList.h"
#include "app/shell/CAAddressWindowPanel.h"
#include "app/shell/CAAssistantController.h"
#include "app/printsheet/CAPrintJob.h"
#include "kernel/address/CFTAAddressPanel.h"
#include "kernel/address/CFTAAddressText.h"
#include "kernel/printing/CATemplateFormat.h"
#include "platform/PWMultiValue.h"
#include "platform/PWPersonProperties.h"
#include "platform/PWJobReport.h"
#include "platform/PWVCardReader.h"
#include "../../kernel/merge/PrintingTestSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <map>

namespace assistantroundtrip {

using assistanttest::chooseItem;
using assistanttest::clickRow;

struct AssistantValue
{
    const char *name;
    // On the envelope's template list: the template searched for, and the window check box set
    // to on, then to the mark given (-1 leaves it alone).
    const char *envelope;
    int window;
    // The template searched for next ("" for none).
    const char *then;
    // The orientation cell clicked ("" for none).
    const char *orientation;
    // The addresses the recipient and the sender are taken from, by their items' titles.
    const char *recipientAddress;
    const char *senderAddress;
    int expected;
    std::function<int(const CFTADocument &)> value;
};

void PrintTo(const AssistantValue &row, std::ostream *out)
{
    *out << row.name;
}

// The application started with the sample designs, the assistant driven through its window.
class AssistantRunner : public shelltest::Test
{
protected:
    void SetUp() override
    {
        shelltest::Test::SetUp();
        assistanttest::useContentLibrary(assistanttest::sampleLibrary());
        PWUserDefaults::standardUserDefaults().removeObject(CAAssistantController::kRecentLayoutViewKey);
        launch(1);
        installAddressWindow(*controller);
        installAssistant(*controller);
    }
    void TearDown() override
    {
        shelltest::Test::TearDown();
        settings.putBack();
    }

    static CAAssistantController &wizard() { return CAAssistantController::sharedWizard(); }
    template<typename T>
    static T *inWizard(const QString &name, QWidget *below = nullptr)
    {
        T *found = (below ? below : wizard().window())->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    static void mark(QAbstractButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }

    // Steps 1 and 2 as a user takes them: the kind (and the label chooser's category), then the
    // first Business design, ending on step 3.
    void toContactsStep(const char *kindCell, const char *labelCategory = "")
    {
        auto *kind = inWizard<QRadioButton>(QString::fromLatin1(kindCell));
        ASSERT_TRUE(kind);
        mark(kind);
        if (*labelCategory) {
            auto *categories = inWizard<QComboBox>(u"_categoryPopup"_s, wizard().layoutTabView()->currentWidget());
            ASSERT_TRUE(chooseItem(categories, QString::fromLatin1(labelCategory)));
        }
        QTest::mouseClick(wizard().nextButton(), Qt::LeftButton);
        auto *category = inWizard<QComboBox>(u"_categoryPopup"_s, inWizard<QWidget>(u"_designView"_s));
        ASSERT_TRUE(chooseItem(category, u"Business"_s));
        auto *designs = inWizard<QTableWidget>(u"_designTableView"_s);
        ASSERT_TRUE(designs && designs->rowCount() > 0);
        clickRow(designs, 0);
        QTest::mouseClick(wizard().nextButton(), Qt::LeftButton);
        ASSERT_EQ(wizard().currentStepIdentifier(), u"3"_s);
    }
    // Step 3's field of the key, in the sender's form or the recipient's, clicked, its text selected
    // and replaced by the text typed (an empty text deletes it); the field, or none where the form
    // shows no such field.
    QLineEdit *typeIntoForm(bool sender, const QString &key, const QString &text)
    {
        QLineEdit *field = nullptr;
        for (QLineEdit *edit : inWizard<QWidget>(u"_contactsView"_s)->findChildren<QLineEdit *>())
            if (edit->property("field").toString() == key && edit->objectName().endsWith(u'2') == sender)
                field = edit;
        EXPECT_TRUE(field && field->isVisible()) << key.toStdString();
        if (!field || !field->isVisible())
            return nullptr;
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
        EXPECT_EQ(field->text(), text);
        return field;
    }
    // The one design the assistant made since `before` designs were open, saved from the File menu
    // under the name; none where it made none or the save went elsewhere.
    std::shared_ptr<CAOpenDocument> saveMade(qsizetype before, const QString &name)
    {
        if (manager().documents().size() != before + 1)
            return nullptr;
        const std::shared_ptr<CAOpenDocument> made = manager().documents().last();
        auto *w = qobject_cast<CAMainWindowController *>(made->window.data());
        if (!w)
            return nullptr;
        w->activateWindow();
        controller->router().windowActivated(w);
        savePath = path(name);
        controller->mainMenu().itemForAction(u"saveDocument"_s)->trigger();
        return made->filePath == savePath ? made : nullptr;
    }
    void runWith(const AssistantValue &row) { drive([this, &row] { steps(row); }); }
    // The user's steps, taken once the assistant's window shows; the run is then over.
    void drive(const std::function<void()> &userSteps)
    {
        bool driven = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (driven || !wizard().isRunning() || !wizard().window() || !wizard().window()->isVisible())
                return;
            driven = true;
            userSteps();
            if (wizard().window()->isVisible())
                wizard().cancel();
        });
        poll.start();
        perform("runAssistant");
        QElapsedTimer guard;
        guard.start();
        while ((!driven || wizard().isRunning()) && guard.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(driven) << "the assistant was not shown";
        ASSERT_FALSE(wizard().isRunning());
    }

    void steps(const AssistantValue &row)
    {
        // Step 1: an envelope, its template and the template's own controls.
        auto *kind = inWizard<QRadioButton>(u"_kindEnvelope"_s);
        ASSERT_TRUE(kind);
        mark(kind);
        auto *page = inWizard<QWidget>(u"_layoutEnvelopVew"_s);
        ASSERT_TRUE(page);
        auto *search = inWizard<QLineEdit>(u"_search"_s, page);
        ASSERT_TRUE(search);
        // The shared assistant keeps the last run's search: it is replaced.
        search->setFocus();
        search->selectAll();
        QTest::keyClicks(search, QString::fromLatin1(row.envelope));
        if (row.window >= 0) {
            auto *window = inWizard<QCheckBox>(u"_chkUseWindow"_s, page);
            ASSERT_TRUE(window && window->isEnabled());
            if (!window->isChecked())
                mark(window);
            if (window->isChecked() != bool(row.window))
                mark(window);
            ASSERT_EQ(window->isChecked(), bool(row.window));
        }
        if (*row.then) {
            search->setFocus();
            search->selectAll();
            QTest::keyClicks(search, QString::fromLatin1(row.then));
        }
        if (*row.orientation) {
            QRadioButton *cell = nullptr;
            for (QRadioButton *each : page->findChildren<QRadioButton *>())
                if (each->text().remove(u'&') == QString::fromLatin1(row.orientation))
                    cell = each;
            ASSERT_NE(cell, nullptr) << row.orientation;
            mark(cell);
        }
        QTest::mouseClick(wizard().nextButton(), Qt::LeftButton);
        // Step 2: a design.
        auto *category = inWizard<QComboBox>(u"_categoryPopup"_s, inWizard<QWidget>(u"_designView"_s));
        ASSERT_TRUE(chooseItem(category, u"Business"_s));
        auto *designs = inWizard<QTableWidget>(u"_designTableView"_s);
        ASSERT_TRUE(designs && designs->rowCount() > 0);
        clickRow(designs, 0);
        QTest::mouseClick(wizard().nextButton(), Qt::LeftButton);
        // Step 3: the addresses, then Finish.
        ASSERT_EQ(wizard().currentStepIdentifier(), u"3"_s);
        ASSERT_TRUE(chooseItem(inWizard<QComboBox>(u"_preferredAddressPopupButton"_s), QString::fromLatin1(row.recipientAddress)));
        ASSERT_TRUE(chooseItem(inWizard<QComboBox>(u"_preferredSenderAddressPopupButton"_s), QString::fromLatin1(row.senderAddress)));
        if (!printList.isEmpty()) {
            mark(inWizard<QRadioButton>(u"_contactPrintList"_s));
            auto *names = inWizard<QListWidget>(u"_printListNames"_s);
            ASSERT_TRUE(names);
            const QList<QListWidgetItem *> found = names->findItems(printList, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            clickRow(names, names->row(found.first()));
        }
        QTest::mouseClick(wizard().nextButton(), Qt::LeftButton);
    }
    // The print list whose first person step 3 takes as the recipient; none when empty.
    QString printList;

    // The assistant remembers its choices in the settings; later tests start from them as they were.
    shelltest::KeptSettings settings;
};

class AssistantRoundTrip : public AssistantRunner, public ::testing::WithParamInterface<AssistantValue>
{
};

TEST_P(AssistantRoundTrip, TheValueChosenIsSavedAndReadBackWithoutAWord)
{
    const AssistantValue &row = GetParam();
    const qsizetype before = manager().documents().size();
    runWith(row);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(manager().documents().size(), before + 1);
    const std::shared_ptr<CAOpenDocument> made = manager().documents().last();
    ASSERT_EQ(made->document->docType(), dtEnvelope);
    EXPECT_EQ(row.value(*made->document->ftDocument()), row.expected)
        << "as made, on " << made->document->ftDocument()->GetID().getData().toStdString();

    auto *w = qobject_cast<CAMainWindowController *>(made->window.data());
    ASSERT_TRUE(w);
    w->activateWindow();
    controller->router().windowActivated(w);
    savePath = path(u"assistant.pwdc"_s);
    QAction *save = controller->mainMenu().itemForAction(u"saveDocument"_s);
    ASSERT_NE(save, nullptr);
    save->trigger();
    EXPECT_EQ(reports.join(u'\n'), QString());
    ASSERT_EQ(made->filePath, savePath);

    CADocument reopened;
    QString error;
    ASSERT_TRUE(reopened.readFromFile(savePath, &error)) << qPrintable(error);
    EXPECT_EQ(reopened.readProblems().join(u'\n'), QString());
    EXPECT_EQ(row.value(*reopened.ftDocument()), row.expected) << "as read back";
}

// Every envelope with a window the assistant offers, its window used: the design it makes prints
// a short address whole, clear of the window, where nothing prints.
TEST_F(AssistantRoundTrip, EveryEnvelopeWithAWindowPrintsAShortAddressWhole)
{
    const CATemplateFormat::TemplateList *envelopes = CATemplateFormat::predefLayouts(dtEnvelope);
    ASSERT_TRUE(envelopes);
    int windows = 0;
    for (const std::shared_ptr<CATemplateFormat> &envelope : *envelopes) {
        if (!envelope || !envelope->hasWindow())
            continue;
        ++windows;
        SCOPED_TRACE(envelope->ID().toStdString());
        const QByteArray id = envelope->ID().toLatin1();
        const qsizetype before = manager().documents().size();
        runWith(AssistantValue{"window", id.constData(), 1, "", "", "Work", "Work", 1, {}});
        if (HasFatalFailure())
            return;
        ASSERT_EQ(manager().documents().size(), before + 1);
        const std::shared_ptr<CAOpenDocument> made = manager().documents().last();
        const std::shared_ptr<CADocument> document(made, made->document.get());
        ASSERT_EQ(document->ftDocument()->GetID().getData(), envelope->ID());
        ASSERT_TRUE(document->ftDocument()->HasWindow());
        const CAPrintingView::PersonList persons{PWVCardReader::personFromData(
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Li;Bo;;;\r\nFN:Bo Li\r\nADR;TYPE=WORK:;;1 Elm St;;;;\r\nEND:VCARD\r\n")};
        const std::unique_ptr<CAPrintingView> view = CAPrintJob::makePrintingView(document, persons, true);
        ASSERT_TRUE(view);
        view->usePrintList(true);
        view->setCopies(1);
        const PWJobReport report;
        QString error;
        ASSERT_EQ(CAPrintJob::exportPdf(*view, path(u"window.pdf"_s), {}, &error), CAPrintJob::ExportResult::Written)
            << qPrintable(error);
        EXPECT_EQ(report.lines(PWJobReport::Kind::CutByWindow), QStringList());
        EXPECT_EQ(report.lines(PWJobReport::Kind::AddressTooLong), QStringList());
        QStringList words;
        const printtest::PrintedPdf printed(path(u"window.pdf"_s));
        for (const auto &[word, box] : printed.words(0))
            words.append(word);
        for (const QString &word : {u"Bo"_s, u"Li"_s, u"Elm"_s})
            EXPECT_TRUE(words.contains(word)) << qPrintable(words.join(u' '));
    }
    EXPECT_GT(windows, 0) << "the catalogue offers no envelope with a window";
}

int hasWindow(const CFTADocument &d) { return d.HasWindow(); }
int horizontal(const CFTADocument &d) { return d.IsHorizontal(0); }
// The address the side's panel takes from its person; -2 when the side has no panel.
int panelSource(const CFTADocument &d, bool toFrom)
{
    for (CFTComponent *component : d.GetComponents(0, false))
        if (component->getClassID() == ciAddressPanel && component->GetToFrom() == toFrom)
            return int(component->GetAddressType());
    return -2;
}
int recipientSource(const CFTADocument &d) { return panelSource(d, true); }
int senderSource(const CFTADocument &d) { return panelSource(d, false); }

// Addresses: 1 work, 2 home, 3 other.
INSTANTIATE_TEST_SUITE_P(
    Steps, AssistantRoundTrip,
    ::testing::Values(
        AssistantValue {"WindowUsed", "10 Window", 1, "", "", "Work", "Work", 1, hasWindow},
        AssistantValue {"WindowNotUsed", "10 Window", 0, "", "", "Work", "Work", 0, hasWindow},
        // An envelope without a window has none, however the check box was left for another.
        AssistantValue {"NoWindowToUse", "10 Window", 1, "10", "", "Work", "Work", 0, hasWindow},
        AssistantValue {"Upright", "10", -1, "", "Portrait", "Work", "Work", 0, horizontal},
        AssistantValue {"Lying", "10", -1, "", "Landscape", "Work", "Work", 1, horizontal},
        AssistantValue {"RecipientAtWork", "10", -1, "", "", "Work", "Home", 1, recipientSource},
        AssistantValue {"RecipientAtHome", "10", -1, "", "", "Home", "Work", 2, recipientSource},
        AssistantValue {"RecipientElsewhere", "10", -1, "", "", "Other", "Work", 3, recipientSource},
        AssistantValue {"SenderAtWork", "10", -1, "", "", "Home", "Work", 1, senderSource},
        AssistantValue {"SenderAtHome", "10", -1, "", "", "Work", "Home", 2, senderSource},
        AssistantValue {"SenderElsewhere", "10", -1, "", "", "Work", "Other", 3, senderSource}),
    [](const auto &info) { return std::string(info.param.name); });

// A person with a two-line street taken from a print list in step 3 is the design's recipient as
// its card stands: saved, the design holds the card line for line, its UID and line break with it.
class AssistantPrintListRoundTrip : public AssistantRoundTrip
{
};

TEST_P(AssistantPrintListRoundTrip, TheListsPersonIsSavedAsItsCard)
{
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\n"
                            "ADR;TYPE=WORK:;;1 Main St\\nSuite 5;Salem;OR;97301;USA\r\nUID:round-trip-ann\r\nEND:VCARD\r\n";
    CAPrintListArray &lists = CAPrintListArray::getShared();
    lists.insertPrintListAt(-1);
    const int index = lists.count() - 1;
    printList = u"Round Trip %1"_s.arg(index);
    lists.renamePrintListAt(index, printList);
    lists.replacePrintListAt(index, CAPersonListDictionary::personsFromStored(PWPlist(PWPlist::Array {
                                        PWPlist(PWPlist::Dictionary {{u"personData"_s, PWPlist::fromData(card)}})})));
    lists.setCurrentPrintListIndex(index);
    const qsizetype before = manager().documents().size();
    runWith(GetParam());
    lists.removePrintListAt(lists.count() - 1);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(saveMade(before, u"print-list.pwdc"_s));
    const std::optional<PWPlist> saved = PWPlist::parse(pwtest::readFile(savePath));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->value(u"Person To"_s).value(u"personData"_s).toData(), card);
}

INSTANTIATE_TEST_SUITE_P(Steps, AssistantPrintListRoundTrip,
                         ::testing::Values(AssistantValue {"PrintListsPerson", "10", -1, "", "", "Work", "Work", 1,
                                                           recipientSource}),
                         [](const auto &info) { return std::string(info.param.name); });

// A contact chosen as step 3's recipient, then the form cleared: what is typed next is a new
// person with nothing of the contact (its phone, e-mail and note), while the address menu
// chosen after Clear shows the contact again, whole, as does a contact edited without Clear.
struct ClearedRecipient
{
    const char *name;
    bool clear;
    // The address menu's item chosen after Clear ("" for none).
    const char *address;
    // The recipient's fields typed into in turn, by key.
    std::vector<std::pair<QString, QString>> typed;
    // The design's recipient keeps the contact's own phone, e-mail and note.
    bool keepsContact;
};

void PrintTo(const ClearedRecipient &row, std::ostream *out)
{
    *out << row.name;
}

class AssistantClearedRecipient : public AssistantRunner, public ::testing::WithParamInterface<ClearedRecipient>
{
protected:
    void SetUp() override
    {
        AssistantRunner::SetUp();
        base().personListDict().replacePersonList({PWVCardReader::personFromData(kContact)});
        PWUserDefaults::standardUserDefaults().setString(u"ContactDataSource"_s, CALocalContactBase::kName);
    }
    void TearDown() override
    {
        base().personListDict().replacePersonList({});
        AssistantRunner::TearDown();
    }
    static CALocalContactBase &base() { return CAAddressWindow::sharedModels().localBase; }
    static constexpr const char *kContact = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Elder;Olive;;;\r\nFN:Olive Elder\r\n"
                                            "TEL;TYPE=WORK:555 0100\r\nEMAIL;TYPE=INTERNET:olive@example.org\r\n"
                                            "ADR;TYPE=WORK:;;9 Oak St;Salem;OR;97301;USA\r\nNOTE:Back door\r\n"
                                            "END:VCARD\r\n";
};

TEST_P(AssistantClearedRecipient, WhatIsTypedAfterClearIsANewPerson)
{
    const ClearedRecipient &row = GetParam();
    const qsizetype before = manager().documents().size();
    drive([this, &row] {
        toContactsStep("_kindEnvelope");
        if (HasFatalFailure())
            return;
        // The assistant keeps its last run's choices: the source, the work address, and the contact
        // chosen anew.
        // Clicked in the popup's list: stepping through it with the keys would open each source
        // on the way (a file's asks for the file).
        auto *sources = inWizard<QComboBox>(u"_sourcePopup"_s);
        const int local = sources->findText(CALocalContactBase::kName);
        ASSERT_GE(local, 0);
        if (sources->currentIndex() != local) {
            sources->showPopup();
            QAbstractItemView *list = sources->view();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(local, 0)).center());
            ASSERT_EQ(sources->currentIndex(), local);
        }
        auto *contacts = inWizard<QTableView>(u"_sourceTable"_s);
        ASSERT_TRUE(contacts && contacts->model() && contacts->model()->rowCount() == 1);
        ASSERT_TRUE(chooseItem(inWizard<QComboBox>(u"_preferredAddressPopupButton"_s), u"Work"_s));
        const QModelIndex first = contacts->model()->index(0, 0);
        if (contacts->selectionModel()->isRowSelected(0))
            QTest::mouseClick(contacts->viewport(), Qt::LeftButton, Qt::ControlModifier, contacts->visualRect(first).center());
        clickRow(contacts, 0);
        auto *street = inWizard<QLineEdit>(u"_streetAddrEditField"_s);
        ASSERT_EQ(street->text(), u"9 Oak St"_s);
        if (row.clear) {
            QTest::mouseClick(inWizard<QPushButton>(u"_btnClearForm"_s), Qt::LeftButton);
            ASSERT_EQ(street->text(), QString());
        }
        if (*row.address) {
            ASSERT_TRUE(chooseItem(inWizard<QComboBox>(u"_preferredAddressPopupButton"_s), QString::fromLatin1(row.address)));
            ASSERT_EQ(street->text(), u"9 Oak St"_s);
        }
        for (const auto &[key, text] : row.typed)
            ASSERT_TRUE(typeIntoForm(false, key, text));
        QTest::mouseClick(wizard().nextButton(), Qt::LeftButton);
    });
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(saveMade(before, u"cleared-recipient.pwdc"_s)) << "the assistant made no design, or it was not saved";
    const std::optional<PWPlist> saved = PWPlist::parse(pwtest::readFile(savePath));
    ASSERT_TRUE(saved);
    const std::shared_ptr<PWPerson> recipient =
        PWVCardReader::personFromData(saved->value(u"Person To"_s).value(u"personData"_s).toData());
    ASSERT_TRUE(recipient);
    // Of the contact's own, what the form never shows.
    const std::shared_ptr<PWPerson> contact = PWVCardReader::personFromData(kContact);
    EXPECT_EQ(recipient->stringForProperty(kPWNoteProperty) == u"Back door"_s, row.keepsContact);
    for (const QString &property : {kPWPhoneProperty, kPWEmailProperty}) {
        const std::optional<PWMultiValue> values = recipient->multiValueForProperty(property);
        EXPECT_EQ(values && values->count() == 1 && values->valueAtIndex(0) == contact->multiValueForProperty(property)->valueAtIndex(0),
                  row.keepsContact)
            << property.toStdString();
    }
    for (const auto &[key, text] : row.typed) {
        const QString property = key == u"last"_s ? kPWLastNameProperty : kPWFirstNameProperty;
        EXPECT_EQ(recipient->stringForProperty(property), text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, AssistantClearedRecipient,
    ::testing::Values(
        ClearedRecipient {"ClearedThenTyped", true, "", {{u"first"_s, u"Ada"_s}, {u"last"_s, u"Able"_s}}, false},
        ClearedRecipient {"ClearedThenAddressMenu", true, "Home", {}, true},
        ClearedRecipient {"ClearedThenAddressMenuThenTyped", true, "Home", {{u"first"_s, u"Ada"_s}}, true},
        ClearedRecipient {"EditedWithoutClear", false, "", {{u"first"_s, u"Ada"_s}}, true}),
    [](const auto &info) { return std::string(info.param.name); });

// A return address typed into step 3's sender form, with nobody in the sender list, is the
// design's sender when the assistant finishes, whether Add was clicked or not and whether Finish
// was clicked or Return pressed: the design saved holds it in its sender panel and prints it. A
// form left empty, or emptied again, leaves the sender panel to its placeholders.
struct TypedSender
{
    const char *name;
    // The kind cell clicked, and the label chooser's category ("" for an envelope).
    const char *kind;
    const char *category;
    // The sender fields typed into in turn, by key; an empty text empties the field again.
    std::vector<std::pair<QString, QString>> typed;
    // Add clicked once the typing is done.
    bool add;
    // Return pressed in the last field typed into, rather than Finish clicked.
    bool byReturn;
};

void PrintTo(const TypedSender &row, std::ostream *out)
{
    *out << row.name;
}

class AssistantTypedSender : public AssistantRunner, public ::testing::WithParamInterface<TypedSender>
{
protected:
    void SetUp() override
    {
        AssistantRunner::SetUp();
        // A user who never kept a sender.
        senders().personListDict().replacePersonList({});
    }
    void TearDown() override
    {
        senders().personListDict().replacePersonList({});
        AssistantRunner::TearDown();
    }
    static CASenderList &senders() { return CAAddressWindow::sharedModels().senders; }

    void typedSteps(const TypedSender &row)
    {
        toContactsStep(row.kind, row.category);
        if (HasFatalFailure())
            return;
        mark(inWizard<QRadioButton>(u"_contactSender"_s));
        QLineEdit *last = nullptr;
        for (const auto &[key, text] : row.typed) {
            last = typeIntoForm(true, key, text);
            ASSERT_TRUE(last);
        }
        if (row.add)
            QTest::mouseClick(inWizard<QPushButton>(u"_btnAdd"_s), Qt::LeftButton);
        if (row.byReturn) {
            // Where the keyboard is in the window: the field typed into last, or the button after
            // Add, which Add leaves as it disables itself.
            QWidget *focused = wizard().window()->focusWidget();
            ASSERT_TRUE(focused);
            if (!row.add) {
                EXPECT_EQ(focused, last);
            }
            QTest::keyClick(focused, Qt::Key_Return);
        } else {
            QTest::mouseClick(wizard().nextButton(), Qt::LeftButton);
        }
    }
};

TEST_P(AssistantTypedSender, TheSenderTypedIsSavedAndPrintedAsTheReturnAddress)
{
    const TypedSender &row = GetParam();
    // What the form holds at the end, field by field, and every word typed into it on the way.
    std::map<QString, QString> left;
    QStringList typedWords;
    for (const auto &[key, text] : row.typed) {
        left[key] = text.trimmed();
        typedWords << text.split(u' ', Qt::SkipEmptyParts);
    }
    QStringList expected;
    for (const auto &[key, text] : left)
        if (!text.isEmpty())
            expected.append(text);
    expected.sort();
    const QStringList expectedWords = expected.join(u' ').split(u' ', Qt::SkipEmptyParts);

    const qsizetype before = manager().documents().size();
    drive([this, &row] { typedSteps(row); });
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(saveMade(before, u"typed-sender.pwdc"_s)) << "the assistant made no design, or it was not saved";

    auto reopened = std::make_shared<CADocument>();
    QString error;
    ASSERT_TRUE(reopened->readFromFile(savePath, &error)) << qPrintable(error);
    const CFTAAddressPanel *sender = nullptr;
    for (CFTComponent *component : reopened->ftDocument()->GetComponents(0, false))
        if (component->getClassID() == ciAddressPanel && !component->GetToFrom())
            sender = dynamic_cast<const CFTAAddressPanel *>(component);
    ASSERT_NE(sender, nullptr) << "the design has no sender panel";
    QStringList saved;
    for (unsigned int i = 0; i < sender->addressComponentCount(); ++i)
        if (const CFTAAddressText *field = sender->addressComponentAtIndex(i); field && !field->GetString().isEmpty())
            saved.append(field->personString());
    saved.sort();
    EXPECT_EQ(saved, expected) << "the sender panel's texts as saved";

    const std::unique_ptr<CAPrintingView> view = CAPrintJob::makePrintingView(reopened, std::nullopt, true);
    ASSERT_TRUE(view);
    view->setCopies(1);
    ASSERT_EQ(CAPrintJob::exportPdf(*view, path(u"typed-sender.pdf"_s), {}, &error), CAPrintJob::ExportResult::Written)
        << qPrintable(error);
    QStringList printed;
    for (const auto &[word, box] : printtest::PrintedPdf(path(u"typed-sender.pdf"_s)).words(0))
        printed << QString(word).remove(u',');
    for (const QString &word : std::as_const(typedWords))
        EXPECT_EQ(printed.contains(word), expectedWords.contains(word)) << qPrintable(word);

    // Add alone puts a sender into the list, once.
    QStringList listed;
    for (const std::shared_ptr<PWPerson> &person : senders().personListDict().personList())
        listed.append(person->stringForProperty(kPWLastNameProperty));
    EXPECT_EQ(listed, row.add ? QStringList {left[u"last"_s]} : QStringList());
}

const std::vector<std::pair<QString, QString>> kReturnAddress {
    {u"first"_s, u"Orrin"_s}, {u"last"_s, u"Quill"_s}, {u"street"_s, u"27 Juniper Way"_s},
    {u"city"_s, u"Tacoma"_s}, {u"state"_s, u"WA"_s},   {u"zip"_s, u"98402"_s}};

INSTANTIATE_TEST_SUITE_P(
    Steps, AssistantTypedSender,
    ::testing::Values(
        TypedSender {"EnvelopeFinishClicked", "_kindEnvelope", "", kReturnAddress, false, false},
        TypedSender {"EnvelopeReturnPressed", "_kindEnvelope", "", kReturnAddress, false, true},
        TypedSender {"EnvelopeAddedThenFinishClicked", "_kindEnvelope", "", kReturnAddress, true, false},
        TypedSender {"EnvelopeAddedThenReturnPressed", "_kindEnvelope", "", kReturnAddress, true, true},
        TypedSender {"EnvelopeOneFieldTyped", "_kindEnvelope", "", {{u"last"_s, u"Quill"_s}}, false, true},
        TypedSender {"EnvelopeNothingTyped", "_kindEnvelope", "", {}, false, false},
        TypedSender {"EnvelopeTypedThenEmptied", "_kindEnvelope", "",
                     {{u"first"_s, u"Zed"_s}, {u"city"_s, u"Yakima"_s}, {u"first"_s, u""_s}, {u"city"_s, u""_s}},
                     false, true},
        TypedSender {"EnvelopeSpacesOnly", "_kindEnvelope", "", {{u"street"_s, u"   "_s}}, false, false},
        TypedSender {"ReturnLabelFinishClicked", "_kindLabel", "Return Address Labels", kReturnAddress, false, false},
        TypedSender {"ReturnLabelReturnPressed", "_kindLabel", "Return Address Labels", kReturnAddress, false, true},
        TypedSender {"ReturnLabelNothingTyped", "_kindLabel", "Return Address Labels", {}, false, false},
        TypedSender {"ShippingLabelReturnPressed", "_kindLabel", "Shipping Labels", kReturnAddress, false, true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace assistantroundtrip
