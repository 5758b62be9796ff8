/*
 * Tests that editing a person in the address window's sender, print list and local base tables
 * changes and stores only what the user confirmed. Each case fills the models that
 * contactstest::WindowModels provides and builds a CAAddressWindow on them. It then schedules an
 * action for the modal dialog the next click will open, using inEditorSheet for
 * CAContactEditorSheet or a zero timer for CAPrintMultipleDialog, and then clicks or
 * double-clicks. The checks right after the click rely on the dialog having run and closed within
 * that click. They read the in-memory list, the person handed to setPersonChosen, and the store
 * read back from scratch.restart() or from the defaults file.
 */
#include "ContactsWindowTestSupport.h"
#include "TestSupport.h"

#include "app/contacts/CAAddressBookSource.h"
#include "app/contacts/CAAddressWindow.h"
#include "app/contacts/CAContactEditor.h"
#include "app/contacts/CAContactTableModel.h"
#include "app/contacts/CADataSourceContainer.h"
#include "app/contacts/CALocalContactBase.h"
#include "app/contacts/CAPrintListArray.h"
#include "app/contacts/CAPrintMultipleDialog.h"
#include "app/contacts/CASenderList.h"
#include "kernel/address/FTPersonFields.h"
#include "platform/PWAddressBook.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using contactstest::lastNames;
using contactstest::person;

namespace {

// Fixture for editor cases; sheetOpened and pollEnded are written by the poll that inEditorSheet
// starts and read by the test after the click.
class CAAddressWindowEditingTest : public testing::Test, protected contactstest::WindowModels
{
protected:
    static void doubleClickRow(QTableView *table, int row)
    {
        // Layouts are laid out when events run: the row has its place only then.
        EXPECT_TRUE(QTest::qWaitFor([table] { return table->viewport()->height() > 0; }, pwtest::kEventWaitMs));
        // Once the viewport has a height, this runs the events still queued so that visualRect
        // below gives the row's current place.
        QCoreApplication::processEvents();
        // The click goes to the centre of the row's first cell, in viewport coordinates.
        const QRect rect = table->visualRect(table->model()->index(row, 0));
        // A double click as a mouse makes it: press and release, then the second press.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, rect.center());
        // The final release leaves the button up again, so the next click in the same case starts
        // from a released button.
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Acts in the editor sheet once it runs; records whether it ever did.
    // Polls, since the double click itself runs events before the sheet opens; gives up after
    // fifty looks (counted, not timed: a loaded machine looks as often), so that a table that
    // opens nothing leaves sheetOpened false and pollEnded true. The poll is the fixture's: it
    // never outlives the case.
    void inEditorSheet(std::function<void(CAContactEditorSheet &)> act)
    {
        // Reset so that a second call in the same case reports only on its own poll.
        pollEnded = false;
        // The timer is a child of polls, so destroying the fixture deletes any timer still
        // running.
        auto *poll = new QTimer(&polls);
        // The lambda is copied into the connection and is not mutable, so the try count lives
        // behind a shared pointer that every timeout sees.
        auto tries = std::make_shared<int>(0);
        QObject::connect(poll, &QTimer::timeout, &polls, [this, act, poll, tries] {
            // The cast is null when no modal widget is active or when the active one is some other
            // dialog, and both cases count as one more try.
            auto *sheet = qobject_cast<CAContactEditorSheet *>(QApplication::activeModalWidget());
            if (!sheet && ++*tries < 50)
                return;
            // Stopping first keeps a late timeout from acting twice; deleteLater defers deletion
            // because the timer is still inside its own timeout slot.
            poll->stop();
            poll->deleteLater();
            // Both flags are set before act runs, so they hold even if act closes the sheet and
            // ends the modal loop.
            sheetOpened = sheet != nullptr;
            pollEnded = true;
            if (sheet)
                act(*sheet);
        });
        // The timer fires every 10 ms, so fifty tries take about half a second on an idle machine
        // and more on a loaded one.
        poll->start(10);
    }

    // The whole field is selected first so the typed text replaces its content rather than adding
    // to it.
    static void retype(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        // keyClicks leaves focus in the field, so the editor's commit on editingFinished is
        // triggered by hand.
        Q_EMIT field->editingFinished();
    }

    // Clicks a standard button of the sheet's first QDialogButtonBox child; the sheet must have
    // that box and that button.
    static void press(CAContactEditorSheet &sheet, QDialogButtonBox::StandardButton which)
    {
        QTest::mouseClick(sheet.findChild<QDialogButtonBox *>()->button(which), Qt::LeftButton);
    }

    bool sheetOpened = false;
    bool pollEnded = false;
    // Owner of the poll timers and context of their connections, so neither outlives the fixture.
    QObject polls;
};

// Ann "smith" in row 0 is retyped as "Smith" and confirmed; the list keeps its order, and the
// edited person is sent again as a sender.
TEST_F(CAAddressWindowEditingTest, DoubleClickedSenderIsEditedStoredAndSentAgain)
{
    senders.personListDict().replacePersonList({person(u"Ann"_s, u"smith"_s), person(u"Bo"_s, u"Young"_s)});
    CAAddressWindow window(models());
    window.show();
    window.showSenders();
    QStringList chosen;
    bool chosenAsRecipient = true;
    // The recipient flag starts true, so the later EXPECT_FALSE proves that a call set it to
    // false.
    window.setPersonChosen([&](const PWPerson &who, bool recipient, int) {
        chosen << who.stringForProperty(kPWLastNameProperty);
        chosenAsRecipient = recipient;
    });

    // Scheduled before the double click, because the sheet opens and runs within that click.
    inEditorSheet([](CAContactEditorSheet &sheet) {
        retype(sheet.editor()->fieldOfCategory(tcLastName), u"Smith"_s);
        press(sheet, QDialogButtonBox::Ok);
    });
    auto *table = window.findChild<QTableView *>(u"senderTable"_s);
    doubleClickRow(table, 0);
    // ASSERT ends the case here, since none of the later checks mean anything when no sheet
    // opened.
    ASSERT_TRUE(sheetOpened);

    EXPECT_EQ(lastNames(senders.personListDict().personList()), (QStringList{u"Smith"_s, u"Young"_s}));
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_EQ(chosen.last(), u"Smith"_s) << "the edited person goes to the design again";
    EXPECT_FALSE(chosenAsRecipient);
    // With nothing selected, value(0) is an invalid index whose row is -1, so this also fails when
    // the selection is lost.
    EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), 0);

    // Reads the list back from storage through a new CASenderList on the defaults that
    // scratch.restart() returns, not from memory.
    CASenderList reread(scratch.restart(), [] { return std::shared_ptr<PWPerson>(); });
    reread.load();
    EXPECT_EQ(lastNames(reread.personListDict().personList()), (QStringList{u"Smith"_s, u"Young"_s}));
}

// Senders > Edit... shows the senders sorted; OK with nothing changed writes nothing (the stored
// order and the default sender stay), and a change of order moves the default with its person.
TEST_F(CAAddressWindowEditingTest, SenderEditorOkWritesOnlyAChangeAndTheDefaultStaysItsPerson)
{
    // Each row starts from the same stored list Young, Cole, Adams with the default sender at
    // index 1. The rows differ only in how far the sort pop-up is moved.
    const struct
    {
        const char *name;
        // Up-arrow presses on the sort pop-up (from Last Name, one is First Name).
        int sortSteps;
        QStringList stored;
        // The stored default index counts from one. Young is first in the stored list and has
        // index 1; sorted by first name to Cole, Adams, Young, Young is third and gets index 3.
        qint64 defaultIndex;
    } rows[] = {{"nothing changed", 0, {u"Young"_s, u"Cole"_s, u"Adams"_s}, 1},
                {"sorted by first name", 1, {u"Cole"_s, u"Adams"_s, u"Young"_s}, 3}};
    // Each row writes its own starting state to the defaults and reloads the senders, so a row
    // never sees what an earlier row wrote.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        scratch.defaults().setObject(u"SenderList"_s, PWPlist(CAPersonListDictionary::storedPersons(
                                                          {person(u"Eve"_s, u"Young"_s), person(u"Cy"_s, u"Cole"_s),
                                                           person(u"Di"_s, u"Adams"_s)})));
        scratch.defaults().setInteger(u"SenderListSortingValue"_s, tcLastName);
        scratch.defaults().setInteger(u"Default Sender Index"_s, 1); // Young
        scratch.defaults().synchronize();
        senders.load();
        // The stored plist before the dialog runs, so the unchanged row can check that nothing was
        // written.
        const PWPlist before = scratch.defaults().objectForKey(u"SenderList"_s);

        CAAddressWindow window(models());
        window.show();
        window.showSenders();
        QStringList sent;
        window.setPersonChosen([&sent](const PWPerson &who, bool, int) { sent << who.stringForProperty(kPWLastNameProperty); });
        QStringList shown;
        // A zero timer fires inside the modal dialog's event loop once it runs. If the active
        // modal widget is not a CAPrintMultipleDialog, nothing happens and shown stays empty.
        QTimer::singleShot(0, qApp, [&shown, steps = row.sortSteps] {
            auto *dialog = qobject_cast<CAPrintMultipleDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto *persons = dialog->findChild<QTableView *>(u"_personTable"_s);
            // Collects the first-column text of every row, which is the order the editor shows.
            for (int r = 0; r < persons->model()->rowCount(); ++r)
                shown << persons->model()->index(r, 0).data().toString();
            auto *sort = dialog->findChild<QComboBox *>(u"_personSortPopUp"_s);
            sort->setFocus();
            // Each up-arrow moves the focused combo box one entry up from Last Name.
            for (int step = 0; step < steps; ++step)
                QTest::keyClick(sort, Qt::Key_Up);
            QTest::mouseClick(dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
            // If OK left the dialog open, reject closes it so that the click below returns.
            if (dialog->isVisible())
                dialog->reject();
        });
        // The dialog runs within this click, so the scheduled handler has finished when it
        // returns.
        QTest::mouseClick(window.findChild<QPushButton *>(u"editSendersButton"_s), Qt::LeftButton);
        // The editor shows Adams, Cole, Young by last name, although the stored order is Young,
        // Cole, Adams.
        EXPECT_EQ(shown, (QStringList {u"Di Adams"_s, u"Cy Cole"_s, u"Eve Young"_s})) << "the editor shows them sorted";
        EXPECT_EQ(sent, QStringList {u"Young"_s}) << "the default sender goes to the design";

        // A new PWUserDefaults on the same file sees only what reached the disk.
        PWUserDefaults stored(scratch.defaults().filePath());
        // Only the unchanged row compares the raw plist; the sorted row is expected to rewrite the
        // list.
        if (row.sortSteps == 0) {
            EXPECT_EQ(stored.objectForKey(u"SenderList"_s), before) << "nothing changed: nothing written";
        }
        CASenderList reread(stored, [] { return std::shared_ptr<PWPerson>(); });
        reread.load();
        EXPECT_EQ(lastNames(reread.personListDict().personList()), row.stored);
        EXPECT_EQ(stored.integerForKey(u"Default Sender Index"_s), row.defaultIndex);
        ASSERT_NE(reread.defaultPerson(), nullptr);
        // In both rows the default stays Young, though his index changes from 1 to 3 in the sorted
        // row.
        EXPECT_EQ(reread.defaultPerson()->stringForProperty(kPWLastNameProperty), u"Young"_s);
    }
}

// A print list named Club holds Baker and Young. Cancel in the editor keeps it as it is, and OK
// after retyping Baker as Zimmer stores the list resorted.
TEST_F(CAAddressWindowEditingTest, PrintListEditIsSortedAndStoredCancelChangesNothing)
{
    printLists.insertPrintListAt(0);
    printLists.renamePrintListAt(0, u"Club"_s);
    printLists.replacePrintListAt(0, {person(u"Ann"_s, u"Baker"_s), person(u"Bo"_s, u"Young"_s)});
    // Stores the sort value the list is kept in, which the OK case expects to hold after the edit.
    printLists.replacePrintListSortValueAt(0, 18);
    printLists.setCurrentPrintListIndex(0);
    // Stores the list so that the reread after the edit has a stored starting point.
    printLists.store();
    CAAddressWindow window(models());
    window.show();
    window.showPrintLists();
    auto *table = window.findChild<QTableView *>(u"printListTable"_s);

    // Cancel must discard the retyped last name, so Baker stays in row 0.
    inEditorSheet([](CAContactEditorSheet &sheet) {
        retype(sheet.editor()->fieldOfCategory(tcLastName), u"Zimmer"_s);
        press(sheet, QDialogButtonBox::Cancel);
    });
    doubleClickRow(table, 0);
    ASSERT_TRUE(sheetOpened);
    EXPECT_EQ(lastNames(printLists.getPrintListAt(0)), (QStringList{u"Baker"_s, u"Young"_s}));

    // Cleared so the second ASSERT reflects only the second double click.
    sheetOpened = false;
    inEditorSheet([](CAContactEditorSheet &sheet) {
        retype(sheet.editor()->fieldOfCategory(tcLastName), u"Zimmer"_s);
        press(sheet, QDialogButtonBox::Ok);
    });
    doubleClickRow(table, 0);
    ASSERT_TRUE(sheetOpened);
    // Baker retyped as Zimmer moves behind Young, so the list reads Young, Zimmer.
    EXPECT_EQ(lastNames(printLists.getPrintListAt(0)), (QStringList{u"Young"_s, u"Zimmer"_s})) << "sorted by last name";
    // The list read back through scratch.restart() must match the one in memory.
    CAPrintListArray reread(scratch.restart());
    reread.load();
    EXPECT_EQ(lastNames(reread.getPrintListAt(0)), (QStringList{u"Young"_s, u"Zimmer"_s}));
}

// A person in the platform address book source opens no editor when double-clicked, and the model
// refuses to activate the row.
TEST_F(CAAddressWindowEditingTest, SourcesReadFromElsewhereOpenNoEditor)
{
    ASSERT_TRUE(book.addPerson(person(u"Ann"_s, u"Baker"_s)));
    CAAddressWindow window(models());
    window.show();
    window.showRecipients(false);
    window.changeSourceWithName(CAAddressBookSource::kName);
    ASSERT_EQ(window.currentModel()->rowCount(), 1);
    // Only Cancel is scheduled, so that a sheet opened by mistake closes without changing
    // anything.
    inEditorSheet([](CAContactEditorSheet &sheet) { press(sheet, QDialogButtonBox::Cancel); });
    doubleClickRow(window.currentTable(), 0);
    // Waiting for the poll to give up makes sheetOpened == false a result rather than a look taken
    // too early.
    ASSERT_TRUE(QTest::qWaitFor([this] { return pollEnded; }, pwtest::kEventWaitMs)) << "the poll gives up";
    EXPECT_FALSE(sheetOpened);
    EXPECT_FALSE(window.currentModel()->activateRow(0));
}

// "Edit..." on My Recipients: after OK the design gets the person chosen in the window, after
// Cancel nothing; either way the table shows again the row chosen before the window opened.
TEST_F(CAAddressWindowEditingTest, LocalBaseEditSelectsAgainTheRowChosenBefore)
{
    // Adams, Baker, Cole in the local base; each row below clicks Baker first and then opens the
    // editor with updateButton.
    localBase.personListDict().replacePersonList(
        {person(u"Di"_s, u"Adams"_s), person(u"Ann"_s, u"Baker"_s), person(u"Cy"_s, u"Cole"_s)});
    struct Row
    {
        const char *name;
        QDialogButtonBox::StandardButton button;
        QStringList sent;
    };
    // Cancel sends nothing; OK sends Cole, the third row chosen in the dialog.
    const Row rows[] = {{"cancel", QDialogButtonBox::Cancel, {}}, {"ok", QDialogButtonBox::Ok, {u"Cole"_s}}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        CAAddressWindow window(models());
        window.show();
        window.showRecipients(true);
        QStringList sent;
        window.setPersonChosen([&sent](const PWPerson &who, bool, int) { sent << who.stringForProperty(kPWLastNameProperty); });
        auto *table = window.findChild<QTableView *>(u"localBaseTable"_s);
        // The viewport gets its height only once layouts have run, and visualRect needs that
        // height.
        ASSERT_TRUE(QTest::qWaitFor([table] { return table->viewport()->height() > 0; }, pwtest::kEventWaitMs));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(1, 0)).center());
        // A single click on row 1 sends Baker; sent is cleared so that only what the dialog causes
        // is compared.
        ASSERT_EQ(sent, QStringList{u"Baker"_s});
        sent.clear();

        bool dialogRan = false;
        // Runs inside the modal dialog. It marks that it ran, clicks the third person row when the
        // table is laid out, and then presses the row's button.
        QTimer::singleShot(0, qApp, [&dialogRan, which = row.button] {
            auto *dialog = qobject_cast<CAPrintMultipleDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialogRan = true;
            auto *persons = dialog->findChild<QTableView *>(u"_personTable"_s);
            // If the table never gets a height, the button is pressed without choosing a row.
            if (QTest::qWaitFor([persons] { return persons->viewport()->height() > 0; }, pwtest::kEventWaitMs))
                QTest::mouseClick(persons->viewport(), Qt::LeftButton, {},
                                  persons->visualRect(persons->model()->index(2, 0)).center());
            QTest::mouseClick(dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(which), Qt::LeftButton);
            // Rejects the dialog if the button left it open, so the click on updateButton returns.
            if (dialog->isVisible())
                dialog->reject();
        });
        QTest::mouseClick(window.findChild<QPushButton *>(u"updateButton"_s), Qt::LeftButton);
        ASSERT_TRUE(dialogRan);
        EXPECT_EQ(sent, row.sent);
        const QModelIndexList selected = table->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        // Whichever button was pressed, the window table again selects row 1, where Baker is.
        EXPECT_EQ(selected.first().row(), 1) << "the row chosen before the window";
    }
}

} // namespace
