/*
 * Tests the print-multiple dialog's source pop-up against the fixture's container, models and
 * address book, partly beside an address window. The fixture registers the vCard source, sets the
 * scripted helper folder to "helpers" in its temporary folder, and saves the shared import hooks
 * so its destructor can put them back. chooserAnswers swaps in a file chooser that returns fixed
 * paths and counts its calls. choose picks a source the way a user does. Tests that import give
 * the dialog a CAImportWorker and wait on importFinished before they read the current source
 * model.
 */
#include "ContactsWindowTestSupport.h"
#include "LivingLanguagesSupport.h"
#include "TestSupport.h"

#include "app/contacts/CAContactImportDialogs.h"
#include "app/contacts/CAContactImportHooks.h"
#include "app/contacts/CAContactTableModel.h"
#include "app/contacts/CADataSourceContainer.h"
#include "app/contacts/CAExcelSource.h"
#include "app/contacts/CAImportProgressDialog.h"
#include "app/contacts/CAImportWorker.h"
#include "app/contacts/CALocalContactBase.h"
#include "app/contacts/CAPrintListArray.h"
#include "app/contacts/CAPrintMultipleDialog.h"
#include "app/contacts/CAScriptedSource.h"
#include "app/contacts/CASenderList.h"
#include "app/contacts/CATextFileSource.h"
#include "app/contacts/CAVCFSource.h"
#include "platform/PWAddressBook.h"
#include "platform/PWGroup.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;
using contactstest::lastNames;
using contactstest::person;

namespace {

// The print-multiple window's source column: the same sources as the address window, read through
// the import worker with progress and Stop, and a window closed midway that never hangs.
class CAPrintMultipleSourcesTest : public testing::Test, protected contactstest::WindowModels
{
protected:
    CAPrintMultipleSourcesTest()
    {
        CAVCFSource::registerWith(container);
        // Taken before any test calls chooserAnswers, so the destructor can restore the hooks that
        // were in place before this test.
        m_savedHooks = CAContactImportHooks::shared();
        CAScriptedSource::setHelperFolder(folder.path() + u"/helpers"_s);
        QDir().mkpath(folder.path() + u"/helpers"_s);
    }
    ~CAPrintMultipleSourcesTest() override
    {
        // The installed chooser captures `this`, so the shared hooks must not keep it once the
        // fixture is destroyed.
        CAContactImportHooks::shared() = m_savedHooks;
        // Clears the helper folder so later code does not look in this fixture's folder.
        CAScriptedSource::setHelperFolder(QString());
    }

    // Every call to the installed chooser adds one to chooserCalls and answers with `paths` and
    // the fixture folder. The hooks are wrapped by CAContactImportDialogs::onMainThread before
    // they are shared, and ClosingTheWindowWhileTheImportAsksNeverHangs asks the chooser through
    // that wrapper.
    void chooserAnswers(const QStringList &paths)
    {
        CAContactImportHooks hooks;
        // `paths` is captured by value, so the list lives on in the hooks after this call returns.
        hooks.chooseFiles = [this, paths](QWidget *, const QString &, const QStringList &)
            -> std::optional<CAContactImportHooks::ChosenFiles> {
            ++chooserCalls;
            return CAContactImportHooks::ChosenFiles{paths, folder.path()};
        };
        CAContactImportHooks::shared() = CAContactImportDialogs::onMainThread(hooks);
    }

    // Finds the item by its visible text, sets it, and emits activated itself, because
    // setCurrentIndex alone does not emit QComboBox::activated, which is the signal a user's pick
    // sends.
    static void choose(CAPrintMultipleDialog &dialog, const QString &source)
    {
        auto *popup = dialog.findChild<QComboBox *>(u"_sourceButton"_s);
        const int item = popup->findText(source);
        // An ASSERT in a void helper returns only from the helper, so the calling test goes on
        // after this failure.
        ASSERT_GE(item, 0) << source.toStdString();
        popup->setCurrentIndex(item);
        Q_EMIT popup->activated(item);
    }

    // The tests read this to learn how often a file chooser was asked for.
    int chooserCalls = 0;

private:
    CAContactImportHooks m_savedHooks;
};

TEST_F(CAPrintMultipleSourcesTest, WorkbookAndHelperSourcesImportThroughTheUpdateButton)
{
    // Only this test and the source-order test register the workbook source.
    CAExcelSource::registerWith(container);
    const QString helper = CAScriptedSource::helperFolder() + u"/Eudora"_s;
    // The helper prints a count line and then a records line whose last names, Ashby and Byrne,
    // are the rows expected below.
    ASSERT_TRUE(pwtest::writeFile(helper, "#!/bin/sh\necho '{\"count\": 2}'\n"
                                          "echo '{\"records\": [{\"lastname\": \"Ashby\"}, {\"lastname\": \"Byrne\"}]}'\n"));
    // The script is made executable for its owner; the next lines expect registerInstalled to find
    // exactly this one helper.
    QFile::setPermissions(helper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QStringList helperSources = CAScriptedSource::registerInstalled(container);
    ASSERT_EQ(helperSources.size(), 1);
    // Only the workbook read asks for files. With one read from the pick and one from Update, the
    // chooser is called 2 times, as checked at the end.
    chooserAnswers({pwtest::dataPath(u"spreadsheets/contacts.xlsx"_s)});

    CAImportWorker worker;
    CAPrintMultipleDialog dialog(models());
    dialog.setImportWorker(worker);
    dialog.prepare(CAPrintListEditor::PrintLists, -1);
    dialog.show();
    struct Row
    {
        QString source;
        QStringList lastNames;
    };
    // Each source is read twice, so the expected names must come back unchanged from both the pick
    // and the Update read.
    const Row rows[] = {{CAExcelSource::name(), {u"Ashgrove"_s, u"O'Neil"_s, u"Tanaka"_s}},
                        {helperSources.first(), {u"Ashby"_s, u"Byrne"_s}}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.source.toStdString());
        // Picked with nothing read yet, the source reads itself; Update reads it again.
        auto *update = dialog.findChild<QPushButton *>(u"_updateButton"_s);
        // The pick comes first, while nothing has been read for the source, and Update comes
        // second.
        for (const bool byUpdate : {false, true}) {
            // The spy is made before the action, so a finish that is emitted during the click or
            // the pick is still counted.
            QSignalSpy finished(&dialog, &CAPrintMultipleDialog::importFinished);
            if (byUpdate) {
                ASSERT_TRUE(update->isEnabled());
                QTest::mouseClick(update, Qt::LeftButton);
            } else {
                choose(dialog, row.source);
            }
            // Checked right after the action returns, while the worker still runs the read.
            EXPECT_TRUE(dialog.isImporting());
            EXPECT_FALSE(update->isEnabled()) << "no second import while one runs";
            // A count of 1 covers a finish that came already; only otherwise does the test wait,
            // for up to 10 seconds.
            ASSERT_TRUE(finished.count() == 1 || finished.wait(10000));
            // Lets queued events after the finish run before the model is read.
            QCoreApplication::processEvents();
            EXPECT_EQ(lastNames(dialog.currentSourceModel()->content()), row.lastNames);
            EXPECT_TRUE(update->isEnabled());
        }
    }
    EXPECT_EQ(chooserCalls, 2) << "the workbook's files are asked for at each reading";
}

// The import asks for the next file on the main thread just as the window goes: the question is
// given up, the window closes, and the persons read before stay.
TEST_F(CAPrintMultipleSourcesTest, ClosingTheWindowWhileTheImportAsksNeverHangs)
{
    // An empty answer. The test expects this chooser never to be reached, because the window is
    // gone when the reader asks.
    chooserAnswers({});
    // A quick reader that gives one person. It runs once right away through contactsForSource, so
    // "Kept" is in the source's memory list before the slow reader replaces it.
    container.registerProgressSource(
        CAVCFSource::name(), CAVCFSource::kCacheName,
        CADataSourceContainer::ProgressImportFunction(
            [](QWidget *, QStringList &, CAImportProgress *) -> std::optional<CADataSourceContainer::ImportResult> {
                return CADataSourceContainer::ImportResult{{person(u"Early"_s, u"Kept"_s)}, std::nullopt};
            }));
    ASSERT_TRUE(container.contactsForSource(CAVCFSource::name(), nullptr, true));
    std::atomic<bool> closing{false};
    std::atomic<bool> reached{false};
    // The source is registered again under the same name and cache, so the Update click below runs
    // this reader on the worker.
    container.registerProgressSource(
        CAVCFSource::name(), CAVCFSource::kCacheName,
        CADataSourceContainer::ProgressImportFunction(
            [&](QWidget *window, QStringList &, CAImportProgress *progress)
                -> std::optional<CADataSourceContainer::ImportResult> {
                // Tells the main thread that the worker is inside the reader.
                reached = true;
                QElapsedTimer clock;
                clock.start();
                // The reader holds for up to 10 seconds until the window starts to close, so the
                // question to the chooser comes while the dialog is being destroyed.
                while (!closing && clock.elapsed() < 10000)
                    QThread::msleep(2);
                // The next file's question, asked the way the readers ask it.
                if (CAContactImportHooks::shared().chooseFiles(window, QString(), {}))
                    return CADataSourceContainer::ImportResult{{person(u"Late"_s, u"Reader"_s)}, std::nullopt};
                // When the question yields nothing, the reader returns no result, which leaves the
                // earlier "Kept" list in place.
                progress->report(0, 0);
                return std::nullopt;
            }));

    // Declared outside the dialog's scope, so isRunning can still be checked once the dialog is
    // gone.
    CAImportWorker worker;
    {
        CAPrintMultipleDialog dialog(models());
        dialog.setImportWorker(worker);
        dialog.prepare(CAPrintListEditor::PrintLists, -1);
        dialog.show();
        choose(dialog, CAVCFSource::name());
        QTest::mouseClick(dialog.findChild<QPushButton *>(u"_updateButton"_s), Qt::LeftButton);
        // qWaitFor keeps the event loop running while it waits for the worker to reach the reader.
        ASSERT_TRUE(QTest::qWaitFor([&] { return reached.load(); }, 60000));
        ASSERT_TRUE(worker.isRunning());
        // Set just before the dialog is destroyed at the closing brace. The destructor must return
        // while the reader is asking, with the worker stopped.
        closing = true;
    }
    EXPECT_FALSE(worker.isRunning());
    EXPECT_EQ(chooserCalls, 0) << "no file chooser opens for a window that is gone";
    EXPECT_EQ(lastNames(*container.memoryListForSource(CAVCFSource::name())), QStringList{u"Kept"_s});
    // After the given-up import, the container allows cache updates for the source again.
    EXPECT_TRUE(container.isAllowUpdateCacheForSource(CAVCFSource::name())) << "Update stays off in the other windows";
}

// The address book's group chooser, in both windows: "All" first, the groups sorted, a choice
// showing its members and remembered for the next window.
TEST_F(CAPrintMultipleSourcesTest, AddressBookGroupChooserInBothWindows)
{
    // Each person is kept in `people` so its uniqueId can be put into a group below.
    CAPersonList people;
    for (const QString &last : {u"Adams"_s, u"Brown"_s, u"Clark"_s}) {
        people.append(person(u"P"_s, last));
        book.addPerson(people.last());
    }
    // "friends" holds Clark, at index 2, and "Club" holds Adams, at index 0.
    PWGroup friends(u"friends"_s);
    friends.addMember(people.at(2)->uniqueId());
    PWGroup club(u"Club"_s);
    club.addMember(people.at(0)->uniqueId());
    book.setGroup(friends);
    book.setGroup(club);

    // Works like choose but without the check. A missing name would give findText -1 and clear the
    // selection.
    const auto pick = [](QComboBox *chooser, const QString &name) {
        const int item = chooser->findText(name);
        chooser->setCurrentIndex(item);
        Q_EMIT chooser->activated(item);
    };
    {
        CAAddressWindow window(models());
        window.show();
        window.showRecipients(false);
        window.changeSourceWithName(u"Address Book"_s);
        auto *chooser = window.findChild<QComboBox *>(u"groupButton"_s);
        ASSERT_TRUE(chooser && chooser->isVisible());
        QStringList items;
        for (int i = 0; i < chooser->count(); ++i)
            items.append(chooser->itemText(i));
        EXPECT_EQ(items, (QStringList{u"All"_s, u"Club"_s, u"friends"_s}));
        EXPECT_EQ(window.currentModel()->sortingKey(), 18) << "the address book starts by last name";
        pick(chooser, u"friends"_s);
        EXPECT_EQ(lastNames(window.currentModel()->content()), QStringList{u"Clark"_s});
        // The choice is stored in the defaults. The dialog, which is made after this window is
        // destroyed, shows it already chosen.
        EXPECT_EQ(scratch.defaults().stringForKey(u"ContactAddressBookGroup"_s), u"friends"_s);
        // Switching to the local base must hide the chooser that the address book showed.
        window.changeSourceWithName(CALocalContactBase::kName);
        EXPECT_FALSE(chooser->isVisible()) << "only the address book has groups";
    }
    CAPrintMultipleDialog dialog(models());
    dialog.prepare(CAPrintListEditor::PrintLists, -1);
    dialog.show();
    choose(dialog, u"Address Book"_s);
    auto *chooser = dialog.findChild<QComboBox *>(u"groupButton"_s);
    ASSERT_TRUE(chooser && chooser->isVisible());
    EXPECT_EQ(dialog.currentSourceModel()->sortingKey(), 18) << "the address book starts by last name";
    // The group remembered by the address window is chosen again when the dialog opens.
    EXPECT_EQ(chooser->currentText(), u"friends"_s);
    EXPECT_EQ(lastNames(dialog.currentSourceModel()->content()), QStringList{u"Clark"_s});
    // "All" brings back all 3 persons of the book.
    pick(chooser, u"All"_s);
    EXPECT_EQ(dialog.currentSourceModel()->content().size(), 3);
}

// An import of the source the print-multiple window shows, finished in the address window: the
// window's table shows the new persons at once, without the source being picked again.
TEST_F(CAPrintMultipleSourcesTest, TheWindowFollowsAnImportFinishedInTheAddressWindow)
{
    // The cache is seeded so that picking the vCard source reads this one person from the cache,
    // without an import.
    ASSERT_TRUE(container.cachePersonList({person(u"Ole"_s, u"Cached"_s)}, nullptr, CAVCFSource::kCacheName));
    // Two cards in the order Young, Ames. The dialog later shows them in that same order.
    const QString cards = folder.path() + u"/fresh.vcf"_s;
    ASSERT_TRUE(pwtest::writeFile(cards, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Young;Bob;;;\r\nFN:Bob Young\r\nEND:VCARD\r\n"
                                         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ames;Amy;;;\r\nFN:Amy Ames\r\nEND:VCARD\r\n"));
    chooserAnswers({cards});
    CAImportWorker worker;
    CAPrintMultipleDialog dialog(models());
    dialog.setImportWorker(worker);
    dialog.prepare(CAPrintListEditor::PrintLists, -1);
    dialog.show();
    choose(dialog, CAVCFSource::name());
    ASSERT_FALSE(dialog.isImporting()) << "read from its cache";
    EXPECT_EQ(lastNames(dialog.currentSourceModel()->content()), QStringList{u"Cached"_s});

    CAAddressWindow window(models());
    // The same worker serves both windows, and the import started here must reach the dialog.
    window.setImportWorker(worker);
    window.show();
    window.showRecipients(false);
    window.changeSourceWithName(CAVCFSource::name());
    QSignalSpy finished(&window, &CAAddressWindow::importFinished);
    auto *update = window.findChild<QPushButton *>(u"updateButton"_s);
    ASSERT_TRUE(update->isEnabled());
    QTest::mouseClick(update, Qt::LeftButton);
    ASSERT_TRUE(finished.count() == 1 || finished.wait(10000));
    // The dialog learns of the new cache through a queued notification, so that notification is
    // delivered before the dialog's model is read.
    QCoreApplication::processEvents(); // the queued cache notification
    EXPECT_EQ(lastNames(dialog.currentSourceModel()->content()), (QStringList{u"Young"_s, u"Ames"_s}));
    // After the other window's import ends, Update is enabled again in the dialog.
    EXPECT_TRUE(dialog.findChild<QPushButton *>(u"_updateButton"_s)->isEnabled()) << "updates allowed again";
}

// The print-multiple window's search field takes a name typed with its marks joined to its letters
// and the same name stored with them apart (and the other way round) as one, in any case: each
// typed form keeps exactly the two persons of that name. The names are the first of every living
// language's locale data whose letters decompose.
TEST_F(CAPrintMultipleSourcesTest, TheSearchFindsANameWhateverFormItsMarksTake)
{
    // For each language, the first person's last name in composed form is taken if its decomposed
    // form differs, which means it has letters that decompose. There is one name per language at
    // most, and a name already taken is skipped.
    QStringList names;
    for (const livinglanguages::Language &language : livinglanguages::languages()) {
        for (const QString &entry : language.persons) {
            const QString last = entry.section(u',', 1, 1).normalized(QString::NormalizationForm_C);
            if (last != last.normalized(QString::NormalizationForm_D)) {
                if (!names.contains(last))
                    names.append(last);
                break;
            }
        }
    }
    ASSERT_GE(names.size(), 10);
    // Ten names give 20 stored persons: for each name, "Joined" holds the composed form and
    // "Apart" the decomposed form.
    names = names.first(10);
    CAPersonList stored;
    for (const QString &name : std::as_const(names)) {
        stored.append(person(u"Joined"_s, name));
        stored.append(person(u"Apart"_s, name.normalized(QString::NormalizationForm_D)));
    }
    ASSERT_TRUE(container.cachePersonList(stored, nullptr, CAVCFSource::kCacheName));
    CAPrintMultipleDialog dialog(models());
    dialog.prepare(CAPrintListEditor::PrintLists, -1);
    dialog.show();
    choose(dialog, CAVCFSource::name());
    // With an empty search, all 20 are shown.
    ASSERT_EQ(dialog.currentSourceModel()->content().size(), stored.size());
    auto *search = dialog.findChild<QLineEdit *>(u"_seachButton"_s);
    ASSERT_NE(search, nullptr);
    for (const QString &name : std::as_const(names)) {
        // The capitals are used only when upper-casing survives lower-casing again. For example,
        // "Müller" gives "MÜLLER", whose lower case is "müller", so "MÜLLER" is typed.
        const QString capitals = name.toUpper().toLower() == name.toLower() ? name.toUpper() : name;
        // Three typed forms: composed, decomposed, and decomposed capitals.
        for (const QString &typed : {name, name.normalized(QString::NormalizationForm_D), capitals.normalized(QString::NormalizationForm_D)}) {
            SCOPED_TRACE(qPrintable(name + u" typed as "_s + typed));
            // The field is emptied before each form is typed.
            search->selectAll();
            QTest::keyClick(search, Qt::Key_Delete);
            // Key by key, each key's text one character (a mark typed apart is a key of its own).
            for (qsizetype i = 0; i < typed.size(); ++i) {
                // One UTF-16 unit per key, or a surrogate pair, so that a letter beyond the first
                // plane is not split. A decomposed "é" is sent as "e" and then the accent as its
                // own key.
                const qsizetype length = typed.at(i).isHighSurrogate() && i + 1 < typed.size() ? 2 : 1;
                QTest::sendKeyEvent(QTest::Click, search, Qt::Key_unknown, typed.mid(i, length), Qt::NoModifier);
                i += length - 1;
            }
            ASSERT_EQ(search->text(), typed);
            QStringList shown;
            for (const std::shared_ptr<PWPerson> &found : dialog.currentSourceModel()->content())
                shown.append(found->stringForProperty(kPWFirstNameProperty) + u' '
                             + found->stringForProperty(kPWLastNameProperty).normalized(QString::NormalizationForm_C));
            // Another name may hold this one (a short name inside a longer); the two of its own are there.
            EXPECT_TRUE(shown.contains(u"Joined "_s + name) && shown.contains(u"Apart "_s + name)) << qPrintable(shown.join(u", "_s));
            // Fewer than 20 shown proves the search filtered the list.
            EXPECT_LT(shown.size(), stored.size()) << "the search keeps out other names";
        }
    }
}

// A source whose import brings groups has its chooser in the print-multiple window too, from the
// end of its first import: "All" (tag 117) and its groups, each showing its members.
TEST_F(CAPrintMultipleSourcesTest, ASourceWithGroupsHasItsChooserInTheWindow)
{
    const std::shared_ptr<PWPerson> ann = person(u"Ann"_s, u"Abel"_s), bo = person(u"Bo"_s, u"Berg"_s);
    // The reader returns Ann and Bo along with two groups, Family holding Ann and Club holding Bo.
    container.registerSource(
        u"Groupware"_s, u"Groupware"_s,
        [&](QWidget *, QStringList &) -> std::optional<CADataSourceContainer::ImportResult> {
            return CADataSourceContainer::ImportResult{{ann, bo}, CADataSourceContainer::Groups{{u"Family"_s, {ann}},
                                                                                                  {u"Club"_s, {bo}}}};
        },
        true);
    CAImportWorker worker;
    CAPrintMultipleDialog dialog(models());
    dialog.setImportWorker(worker);
    dialog.prepare(CAPrintListEditor::PrintLists, -1);
    dialog.show();
    // The spy is made before choose, since picking a source with nothing read starts its import.
    QSignalSpy finished(&dialog, &CAPrintMultipleDialog::importFinished);
    choose(dialog, u"Groupware"_s);
    ASSERT_TRUE(finished.count() == 1 || finished.wait(10000));
    QCoreApplication::processEvents();
    auto *chooser = dialog.findChild<QComboBox *>(u"groupButton"_s);
    ASSERT_TRUE(chooser->isVisible());
    QStringList items;
    for (int i = 0; i < chooser->count(); ++i)
        items.append(chooser->itemText(i));
    // The groups follow "All" sorted by name, so Club comes before Family.
    EXPECT_EQ(items, (QStringList{u"All"_s, u"Club"_s, u"Family"_s}));
    EXPECT_EQ(chooser->itemData(0).toInt(), 117);
    struct Row
    {
        const char *name;
        QString group;
        QStringList shown;
    };
    const Row rows[] = {{"club", u"Club"_s, {u"Berg"_s}}, {"family", u"Family"_s, {u"Abel"_s}},
                        {"all", u"All"_s, {u"Abel"_s, u"Berg"_s}}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const int item = chooser->findText(row.group);
        chooser->setCurrentIndex(item);
        Q_EMIT chooser->activated(item);
        EXPECT_EQ(lastNames(dialog.currentSourceModel()->content()), row.shown);
    }
    // Switching to the local base must hide the groups chooser again.
    choose(dialog, CALocalContactBase::kName);
    EXPECT_FALSE(chooser->isVisible()) << "the local base has no groups";
}

// The source pop-ups of both windows list the sources in one order: the address book, the other
// programs, the two kinds of files, the workbooks, then "My Recipients" after a separator.
TEST_F(CAPrintMultipleSourcesTest, SourcePopUpsListTheSourcesInOneOrder)
{
    const QString helper = CAScriptedSource::helperFolder() + u"/Eudora"_s;
    ASSERT_TRUE(pwtest::writeFile(helper, "#!/bin/sh\necho '{\"records\": []}'\n"));
    QFile::setPermissions(helper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The workbook is registered before the helper, yet the expected list puts the helper first,
    // so the pop-up order does not follow the order of registration.
    CAExcelSource::registerWith(container); // registered before the helper's source
    const QStringList helperSources = CAScriptedSource::registerInstalled(container);
    ASSERT_EQ(helperSources.size(), 1);
    const QStringList expected{u"Address Book"_s, helperSources.first(), CAVCFSource::name(),
                               CATextFileSource::name(), CAExcelSource::name(), CALocalContactBase::kName};
    CAAddressWindow window(models());
    EXPECT_EQ(window.sourceNames(), expected);
    auto *popup = window.findChild<QComboBox *>(u"sourceButton"_s);
    // The empty item second from the end is the separator placed before the local base.
    EXPECT_TRUE(popup->itemText(popup->count() - 2).isEmpty()) << "a separator before the local base";
    CAPrintMultipleDialog dialog(models());
    dialog.prepare(CAPrintListEditor::PrintLists, -1);
    // prepare is called before sourceNames is read, so the dialog's pop-up is filled before the
    // check.
    EXPECT_EQ(dialog.sourceNames(), expected);
}

} // namespace
