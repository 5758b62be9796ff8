/*
 * Tests the address window's import paths. Persons come from files chosen through
 * CAContactImportHooks and are read on an import worker into a table for each source, where they
 * can be searched and sorted and are handed to setPersonChosen. Print lists are tested as well.
 * The fixture registers the vCard source and saves the shared hooks when it is built, and puts the
 * hooks back when it is destroyed, because chooserAnswers replaces them for each case. Both import
 * helpers wait for importFinished and then run events once more. registerHeldImport swaps in a
 * vCard reader that stops at its middle card, so the stop and close cases hit the midpoint every
 * time.
 */
#include "ContactsWindowTestSupport.h"
#include "LivingLanguagesSupport.h"
#include "TestSupport.h"

#include "app/contacts/CAAddressWindow.h"
#include "app/contacts/CAContactImportDialogs.h"
#include "app/contacts/CAContactTableModel.h"
#include "app/contacts/CADataSourceContainer.h"
#include "app/contacts/CADelimitedText.h"
#include "app/contacts/CAExcelSource.h"
#include "app/contacts/CAFileMakerSource.h"
#include "app/contacts/CAImportProgressDialog.h"
#include "app/contacts/CAImportWorker.h"
#include "app/contacts/CALocalContactBase.h"
#include "app/contacts/CAPrintListArray.h"
#include "app/contacts/CAPrintMultipleDialog.h"
#include "app/contacts/CASenderList.h"
#include "app/contacts/CATextFileSource.h"
#include "app/contacts/CAVCFSource.h"
#include "platform/PWAddressBook.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace Qt::StringLiterals;
using contactstest::lastNames;

namespace {

// Each case gets a window whose vCard source reads files chosen through hooks the case sets with
// chooserAnswers; the counters record how the chooser was used.
class CAAddressWindowTest : public testing::Test, protected contactstest::WindowModels
{
protected:
    CAAddressWindowTest()
    {
        CAVCFSource::registerWith(container);
        // The shared hooks are saved before any case changes them, so the destructor can restore
        // them for the next test.
        m_savedHooks = CAContactImportHooks::shared();
    }
    ~CAAddressWindowTest() override { CAContactImportHooks::shared() = m_savedHooks; }

    // Writes one vCard 3.0 card per last name, each with first name Pat and the same work address,
    // into the scratch folder, and returns the path.
    QString writeVCards(const QString &name, const QStringList &lastNamesToWrite)
    {
        QByteArray bytes;
        for (const QString &last : lastNamesToWrite)
            bytes += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + last.toUtf8() + ";Pat;;;\r\nFN:Pat " + last.toUtf8()
                     + "\r\nADR;TYPE=WORK:;;1 Main St;Springfield;IL;62701;USA\r\nEND:VCARD\r\n";
        const QString path = folder.path() + u'/' + name;
        QFile file(path);
        // A failed open is recorded as a test failure, but the path is still returned.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The file chooser answers with paths (nothing: the user cancelled), asked on the main thread
    // as the real one is, and counted. With textDialog, the text import dialog answers it too.
    void chooserAnswers(std::optional<QStringList> paths, std::optional<bool> textDialog = std::nullopt)
    {
        // A fresh set of hooks, so any hook not set here keeps its default rather than one left
        // from an earlier call.
        CAContactImportHooks hooks;
        if (textDialog) {
            // Counts each text import dialog and answers it with the same accept value, whatever
            // the file.
            hooks.confirmTextImport = [this, accept = *textDialog](CADelimitedText &, const CATextImportOptions &,
                                                                   QWidget *) {
                ++textDialogs;
                return accept;
            };
        }
        // Each call counts itself and notes its thread. nullopt stands for a cancelled chooser;
        // otherwise the given paths are returned together with the scratch folder path.
        hooks.chooseFiles = [this, paths](QWidget *, const QString &, const QStringList &)
            -> std::optional<CAContactImportHooks::ChosenFiles> {
            ++chooserCalls;
            chooserOnMainThread = QThread::currentThread() == qApp->thread();
            if (!paths)
                return std::nullopt;
            return CAContactImportHooks::ChosenFiles{*paths, folder.path()};
        };
        // The wrapped hooks become the shared set that every later import in this case uses.
        CAContactImportHooks::shared() = CAContactImportDialogs::onMainThread(hooks);
    }

    // Presses the update button and waits until the import, running on its worker, is done.
    void importThroughUpdateButton(CAAddressWindow &window)
    {
        // The spy is created before the click, so a finish that happens during the click is still
        // counted.
        QSignalSpy finished(&window, &CAAddressWindow::importFinished);
        auto *update = window.findChild<QPushButton *>(u"updateButton"_s);
        ASSERT_TRUE(update->isEnabled());
        QTest::mouseClick(update, Qt::LeftButton);
        EXPECT_TRUE(window.isImporting());
        // While an import runs, the update button stays disabled, so a second press cannot start
        // another one.
        EXPECT_FALSE(update->isEnabled()) << "no second import while one runs";
        // Waits up to 10 s for the worker's finish signal.
        ASSERT_TRUE(finished.wait(10000));
        QCoreApplication::processEvents(); // the queued cache notification
    }

    void registerHeldImport();

    // Shows a source that has read nothing yet: it reads itself at once, asking for its files.
    void importByChoosingSource(CAAddressWindow &window, const QString &name)
    {
        // The spy is in place before the source is chosen, because choosing it is what starts the
        // import.
        QSignalSpy finished(&window, &CAAddressWindow::importFinished);
        chooseSource(window, name);
        EXPECT_TRUE(window.isImporting()) << "a source with nothing read imports when shown";
        // An import may already have finished during chooseSource; in that case the count is 1,
        // and wait alone would wait for a second signal that never comes.
        ASSERT_TRUE(finished.count() == 1 || finished.wait(10000));
        QCoreApplication::processEvents(); // the queued cache notification
    }

    // Picks a source in the pop-up by its shown text; the name must be in the list.
    void chooseSource(CAAddressWindow &window, const QString &name)
    {
        auto *popup = window.findChild<QComboBox *>(u"sourceButton"_s);
        const int index = popup->findText(name);
        ASSERT_GE(index, 0);
        popup->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, so it is emitted by hand, as a user's choice
        // would emit it.
        Q_EMIT popup->activated(index);
    }

    // Clicks the centre of a row's first cell; unlike the editing tests, it does not wait for
    // layout.
    static void clickRow(QTableView *table, int row)
    {
        const QRect rect = table->visualRect(table->model()->index(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    }

    int chooserCalls = 0;
    int textDialogs = 0;
    bool chooserOnMainThread = false;

private:
    // The hooks that were shared before the case began.
    CAContactImportHooks m_savedHooks;
};

TEST_F(CAAddressWindowTest, ImportedVCardsAreSearchedAndChosenAsRecipient)
{
    CAAddressWindow window(models());
    window.show();
    struct Chosen
    {
        QString lastName;
        bool recipient;
        int printList;
    };
    QList<Chosen> chosen;
    window.setPersonChosen([&](const PWPerson &person, bool recipient, int printList) {
        chosen.append({person.stringForProperty(kPWLastNameProperty), recipient, printList});
    });

    // Four cards: Young, Adams, Miller and Mills.
    chooserAnswers(QStringList{writeVCards(u"people.vcf"_s, {u"Young"_s, u"Adams"_s, u"Miller"_s, u"Mills"_s})});
    importByChoosingSource(window, CAVCFSource::name());
    // The chosen source's name is stored under ContactDataSource.
    EXPECT_EQ(scratch.defaults().stringForKey(u"ContactDataSource"_s), CAVCFSource::name());
    EXPECT_EQ(chooserCalls, 1);
    EXPECT_TRUE(chooserOnMainThread) << "the chooser is a window: it runs on the main thread";

    QTableView *table = window.currentTable();
    ASSERT_EQ(table->objectName(), u"vcfSourceTable"_s);
    ASSERT_EQ(table->model()->rowCount(), 4);

    auto *search = window.findChild<QLineEdit *>(u"searchField"_s);
    // "mIL" matches Miller and Mills regardless of case, and neither Young nor Adams.
    QTest::keyClicks(search, u"mIL"_s);
    EXPECT_EQ(lastNames(window.currentModel()->content()), (QStringList{u"Miller"_s, u"Mills"_s}));

    // Row 1 of the filtered table is Mills.
    clickRow(table, 1);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].lastName, u"Mills"_s);
    EXPECT_TRUE(chosen[0].recipient);
    // A person chosen from a contact source carries print list -1.
    EXPECT_EQ(chosen[0].printList, -1);

    // Keyboard: a row and Return choose too.
    table->setFocus();
    table->setCurrentIndex(table->model()->index(0, 0));
    QTest::keyClick(table, Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen[1].lastName, u"Miller"_s);

    // While the selection is held back nothing is sent.
    window.setPreventChangeSelection(true);
    clickRow(table, 0);
    EXPECT_EQ(chosen.size(), 2);
    window.setPreventChangeSelection(false);

    // The search text follows the user to another source; a sender row is no recipient.
    senders.personListDict().replacePersonList({contactstest::person(u"Sam"_s, u"Sender"_s)});
    // Signals the replaced sender list before the senders are shown.
    Q_EMIT senders.senderListChanged();
    window.showSenders();
    clickRow(window.findChild<QTableView *>(u"senderTable"_s), 0);
    ASSERT_EQ(chosen.size(), 3);
    EXPECT_FALSE(chosen[2].recipient);
    // Showing the senders leaves 0 stored as the main tab index.
    EXPECT_EQ(scratch.defaults().integerForKey(u"AddressControllerMainTabViewIndex"_s), 0);
}

TEST_F(CAAddressWindowTest, CancelledOrFailedImportLosesNothing)
{
    CAAddressWindow window(models());
    chooserAnswers(QStringList{writeVCards(u"a.vcf"_s, {u"Kept"_s, u"Also"_s})});
    importByChoosingSource(window, CAVCFSource::name());
    ASSERT_EQ(window.currentModel()->rowCount(), 2);

    // nullopt makes the chooser answer as if cancelled, and the import that follows must keep Kept
    // and Also.
    chooserAnswers(std::nullopt);
    importThroughUpdateButton(window);
    // Two chooser calls: one from the first import and one from the cancelled update.
    EXPECT_EQ(chooserCalls, 2);
    EXPECT_EQ(lastNames(window.currentModel()->content()), (QStringList{u"Kept"_s, u"Also"_s}));

    // A file that holds no card: the list stays and the window says why.
    QFile junk(folder.path() + u"/junk.vcf"_s);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a card\n");
    junk.close();
    chooserAnswers(QStringList{junk.fileName()});
    importThroughUpdateButton(window);
    // The file holding no card leaves the two persons in place.
    EXPECT_EQ(window.currentModel()->rowCount(), 2);

    // A later window, as after a restart, reads the kept list from the cache without asking.
    chooserCalls = 0;
    // A second container with its cache under folder/cache, standing in for the window's sources
    // after a restart.
    CADataSourceContainer restarted(folder.path() + u"/cache"_s);
    CAVCFSource::registerWith(restarted);
    CAAddressWindow::Models again = models();
    // The new window shares every model except the container.
    CAAddressWindow second({restarted, again.defaults, again.book, again.senders, again.localBase, again.printLists});
    EXPECT_EQ(second.currentSourceName(), CAVCFSource::name()) << "the chosen source is remembered";
    // The kept list comes from the cache, and chooserCalls stays 0.
    EXPECT_EQ(lastNames(second.currentModel()->content()), (QStringList{u"Kept"_s, u"Also"_s}));
    EXPECT_EQ(chooserCalls, 0);
}

TEST_F(CAAddressWindowTest, PrintListsGetContactsOnceEach)
{
    CAAddressWindow window(models());
    window.show();
    chooserAnswers(QStringList{writeVCards(u"b.vcf"_s, {u"One"_s, u"Two"_s, u"Three"_s})});
    importByChoosingSource(window, CAVCFSource::name());

    // Choosing the tab while there is no list opens the list editor on a new first list; its OK
    // keeps it.
    auto *tabs = window.findChild<QTabWidget *>(u"mainTabView"_s);
    // Every contact row is selected before the print lists tab is chosen, so the add button below
    // has rows to add.
    tabs->setCurrentIndex(CAAddressWindow::ContactsTab);
    window.currentTable()->selectAll();
    tabs->setCurrentIndex(CAAddressWindow::PrintListsTab);
    bool editorShown = false;
    // Runs once the tab's list editor is expected. It waits until the editor is visible with one
    // list name and then presses OK.
    QTimer::singleShot(0, &window, [&window, &editorShown] {
        CAPrintMultipleDialog *dialog = nullptr;
        editorShown = QTest::qWaitFor([&] {
            dialog = window.findChild<CAPrintMultipleDialog *>();
            return dialog && dialog->isVisible() && dialog->findChild<QListWidget *>(u"_printListNames"_s)->count() == 1;
        }, pwtest::kEventWaitMs);
        if (editorShown)
            QTest::mouseClick(dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
    });
    // Done once the list exists and the editor is hidden again.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto *dialog = window.findChild<CAPrintMultipleDialog *>();
        return printLists.count() == 1 && dialog && !dialog->isVisible();
    }, pwtest::kEventWaitMs));
    EXPECT_TRUE(editorShown);
    EXPECT_EQ(tabs->currentIndex(), CAAddressWindow::PrintListsTab);
    ASSERT_EQ(printLists.count(), 1);
    EXPECT_EQ(printLists.getPrintListNameAt(0), u"Print List 1"_s);

    auto *add = window.findChild<QPushButton *>(u"addToPrintListButton"_s);
    QTest::mouseClick(add, Qt::LeftButton);
    // A second press of the add button adds nothing, because the three persons are already in the
    // list.
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(printLists.getPrintListAt(0).size(), 3) << "duplicates are skipped";
    EXPECT_EQ(window.printListModel()->rowCount(), 3);

    // Dropped persons are copies of the same cards: still not added twice.
    window.currentModel()->setAllowDragAndDrop(true);
    // Mime data for row 0; the unique_ptr owns what mimeData returns.
    std::unique_ptr<QMimeData> mime(window.currentModel()->mimeData({window.currentModel()->index(0, 0)}));
    // Dropping a copy of the first person at row 0 is accepted, but the list still holds three.
    EXPECT_TRUE(window.printListModel()->dropMimeData(mime.get(), Qt::CopyAction, 0, 0, {}));
    EXPECT_EQ(printLists.getPrintListAt(0).size(), 3);

    // A second list is numbered on; its name and contents are stored.
    QTest::mouseClick(window.findChild<QPushButton *>(u"newPrintListButton"_s), Qt::LeftButton);
    EXPECT_EQ(printLists.getPrintListNameAt(1), u"Print List 2"_s);
    EXPECT_EQ(window.selectedPrintListIndex(), 1);
    // Read back from the defaults: two lists, the first still with three persons.
    CAPrintListArray stored(scratch.defaults());
    stored.load();
    ASSERT_EQ(stored.count(), 2);
    EXPECT_EQ(stored.getPrintListAt(0).size(), 3);
    EXPECT_EQ(stored.getPrintListNameAt(1), u"Print List 2"_s);

    // A person chosen on the tab carries the list shown.
    int chosenList = -2;
    window.setPersonChosen([&](const PWPerson &, bool, int list) { chosenList = list; });
    {
        auto *popup = window.findChild<QComboBox *>(u"printListButton"_s);
        popup->setCurrentIndex(0);
        // Emitted by hand, as in chooseSource, so the window shows list 0.
        Q_EMIT popup->activated(0);
        auto *table = window.findChild<QTableView *>(u"printListTable"_s);
        clickRow(table, 0);
    }
    EXPECT_EQ(chosenList, 0);

    // Removing the selected person keeps the others.
    auto *table = window.findChild<QTableView *>(u"printListTable"_s);
    // Only row 0 is selected, so exactly one of the three persons is removed.
    table->selectRow(0);
    QTest::mouseClick(window.findChild<QPushButton *>(u"removeFromPrintListButton"_s), Qt::LeftButton);
    EXPECT_EQ(printLists.getPrintListAt(0).size(), 2);
}

TEST_F(CAAddressWindowTest, SortMenuStoresTheKeyAndFromSourceUsesTheDefault)
{
    CAAddressWindow window(models());
    chooserAnswers(QStringList{writeVCards(u"c.vcf"_s, {u"Zed"_s, u"Abe"_s})});
    importByChoosingSource(window, CAVCFSource::name());
    // Without a sort key, the table keeps the file's order Zed, Abe.
    EXPECT_EQ(lastNames(window.currentModel()->content()), (QStringList{u"Zed"_s, u"Abe"_s}));
    // Sorting with key 18 gives Abe, Zed and stores 18 in the ContactSortingKey dictionary under
    // the source's name.
    window.sortBy(18);
    EXPECT_EQ(lastNames(window.currentModel()->content()), (QStringList{u"Abe"_s, u"Zed"_s}));
    EXPECT_EQ(scratch.defaults().objectForKey(u"ContactSortingKey"_s).value(CAVCFSource::name()).toInteger(), 18);
    // kSourceOrder brings back the file's order and stores -1 as the source's key.
    window.sortBy(CAContactTableModel::kSourceOrder);
    EXPECT_EQ(window.currentSortingKey(), -1) << "From Source gives the file's own order back";
    EXPECT_EQ(lastNames(window.currentModel()->content()), (QStringList{u"Zed"_s, u"Abe"_s}));
    EXPECT_EQ(scratch.defaults().objectForKey(u"ContactSortingKey"_s).value(CAVCFSource::name()).toInteger(), -1);
}

} // namespace

namespace {

// 4000 cards, so the held import stops at card 2000.
constexpr int kHeldCards = 4000;

} // namespace

// The vCard source now reads a large file and, at its middle card, waits for the stop, so that
// the stop falls midway whatever the machine's speed.
void CAAddressWindowTest::registerHeldImport()
{
    // Names Large0 to Large3999, one card each.
    QStringList many;
    for (int i = 0; i < kHeldCards; ++i)
        many << u"Large%1"_s.arg(i);
    const QString large = writeVCards(u"large.vcf"_s, many);
    // Registers a progress source under the vCard source's name and cache name, so later imports
    // of that source use this reader.
    container.registerProgressSource(
        CAVCFSource::name(), CAVCFSource::kCacheName,
        CADataSourceContainer::ProgressImportFunction(
            [large](QWidget *, QStringList &problems,
                    CAImportProgress *progress) -> std::optional<CADataSourceContainer::ImportResult> {
                // Without a progress object, the reader returns nullopt and reads nothing.
                if (!progress)
                    return std::nullopt;
                QString error;
                const CAPersonList persons =
                    CAVCFSource::personFromVCFFile(large, &error, [progress](quint32 index, quint32 count) {
                        if (index == kHeldCards / 2) {
                            progress->report(index, count);
                            QElapsedTimer clock;
                            clock.start();
                            while (!progress->stopRequested && clock.elapsed() < 10000)
                                QThread::msleep(2);
                        }
                        // Whatever report answers is handed back to the card reader.
                        return progress->report(index, count);
                    });
                // The reader's error, if any, goes to the problems list.
                if (!error.isEmpty())
                    problems << error;
                // No persons read gives no result, as with a cancel.
                if (persons.isEmpty())
                    return std::nullopt;
                return CADataSourceContainer::ImportResult{persons, std::nullopt};
            }));
}

// A large import runs on the import worker under the window's modal progress dialog; Stop pressed
// midway keeps the list shown, the memory list and the cache as they were.
TEST_F(CAAddressWindowTest, StopPressedMidwayKeepsListAndCache)
{
    CAAddressWindow window(models());
    window.show();
    chooserAnswers(QStringList{writeVCards(u"a.vcf"_s, {u"Kept"_s, u"Also"_s})});
    importByChoosingSource(window, CAVCFSource::name());
    ASSERT_EQ(window.currentModel()->rowCount(), 2);

    registerHeldImport();
    QSignalSpy finished(&window, &CAAddressWindow::importFinished);
    QTest::mouseClick(window.findChild<QPushButton *>(u"updateButton"_s), Qt::LeftButton);
    CAImportProgressDialog *dialog = nullptr;
    QElapsedTimer clock;
    clock.start();
    // Runs events in 10 ms slices until the progress dialog exists and shows 2000, or 10 s pass.
    while (clock.elapsed() < 10000 && !(dialog && dialog->value() == kHeldCards / 2)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        dialog = window.findChild<CAImportProgressDialog *>();
    }
    ASSERT_TRUE(dialog) << "the import shows its progress dialog";
    ASSERT_EQ(dialog->value(), kHeldCards / 2);
    // The dialog is modal to the window only.
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    // While the import runs, the container refuses a cache update for the source.
    EXPECT_FALSE(container.isAllowUpdateCacheForSource(CAVCFSource::name())) << "no update while one runs";
    QAbstractButton *stop = nullptr;
    // The Stop button is found by its text among the dialog's buttons.
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        if (button->text() == u"Stop"_s)
            stop = button;
    }
    ASSERT_TRUE(stop);
    QTest::mouseClick(stop, Qt::LeftButton);
    ASSERT_TRUE(finished.count() == 1 || finished.wait(10000));
    // Runs the queued notifications that follow the finish.
    QCoreApplication::processEvents();

    EXPECT_EQ(lastNames(window.currentModel()->content()), (QStringList{u"Kept"_s, u"Also"_s}));
    EXPECT_EQ(container.memoryListForSource(CAVCFSource::name())->size(), 2);
    const std::optional<CAPersonList> cached = container.getCachedPersonListForSource(CAVCFSource::kCacheName);
    ASSERT_TRUE(cached);
    EXPECT_EQ(lastNames(*cached), (QStringList{u"Kept"_s, u"Also"_s}));
    // Once the import stops, updates are allowed again.
    EXPECT_TRUE(container.isAllowUpdateCacheForSource(CAVCFSource::name()));
    EXPECT_TRUE(window.findChild<QPushButton *>(u"updateButton"_s)->isEnabled());
    // The import message tells the user the import was stopped.
    EXPECT_TRUE(window.findChild<QLabel *>(u"importMessage"_s)->text().contains(u"stopped"_s));
}

// Every other importing source the container was given gets its own page; a workbook chosen for
// the spreadsheet source is read through the import worker into its table.
TEST_F(CAAddressWindowTest, SpreadsheetSourceHasItsPageAndImportsAWorkbook)
{
    // Registered before the window is built, so the window gives the spreadsheet source its own
    // page.
    CAExcelSource::registerWith(container);
    CAAddressWindow window(models());
    EXPECT_TRUE(window.sourceNames().contains(CAExcelSource::name()));
    // The page's table is named after the source.
    ASSERT_TRUE(window.findChild<QTableView *>(u"ExcelSourceTable"_s));
    chooserAnswers(QStringList{pwtest::dataPath(u"spreadsheets/contacts.xlsx"_s)});
    importByChoosingSource(window, CAExcelSource::name());
    EXPECT_EQ(chooserCalls, 1);
    EXPECT_TRUE(chooserOnMainThread);
    EXPECT_EQ(lastNames(window.currentModel()->content()), (QStringList{u"Ashgrove"_s, u"O'Neil"_s, u"Tanaka"_s}));
    // The import writes the source's cache file.
    EXPECT_TRUE(QFile::exists(container.getCachePathForSource(CAExcelSource::kCacheName)));
}

// A window closed while its import waits midway stops the import and waits for it: nothing of the
// import is kept, and the worker is free for the next one.
TEST_F(CAAddressWindowTest, ClosingTheWindowMidwayStopsItsImport)
{
    // The worker is created outside the block, so it outlives the window.
    CAImportWorker worker;
    {
        CAAddressWindow window(models());
        window.setImportWorker(worker);
        window.show();
        chooserAnswers(QStringList{writeVCards(u"a.vcf"_s, {u"Kept"_s})});
        importByChoosingSource(window, CAVCFSource::name());
        registerHeldImport();
        QTest::mouseClick(window.findChild<QPushButton *>(u"updateButton"_s), Qt::LeftButton);
        QElapsedTimer clock;
        clock.start();
        // Polls the worker's own progress until card 2000 is reached, without going through the
        // dialog.
        while (worker.progress().recordIndex.load() != kHeldCards / 2 && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(worker.isRunning());
    }
    // The window's destruction at the end of the block returned only once the worker had stopped.
    EXPECT_FALSE(worker.isRunning());
    EXPECT_EQ(lastNames(*container.memoryListForSource(CAVCFSource::name())), QStringList{u"Kept"_s});
    // Neither the memory list nor the cache holds any of the 4000 cards.
    EXPECT_EQ(lastNames(*container.getCachedPersonListForSource(CAVCFSource::kCacheName)), QStringList{u"Kept"_s});
}

namespace {

// A source that asks for its files, as the window offers it.
struct CancelCase
{
    const char *name;
    // Registers the source with the window's container and answers its name.
    std::function<QString(CADataSourceContainer &container, PWUserDefaults &defaults)> source;
    // The source read a file before and the user updates it; else the user chooses it in the
    // pop-up while the local base is shown, and it has read nothing yet.
    bool readBefore;
};

// Lets gtest print a case by its name.
void PrintTo(const CancelCase &row, std::ostream *stream)
{
    *stream << row.name;
}

// Runs the cancelled-chooser case once for each CancelCase listed at the end.
class CancelledChooser : public CAAddressWindowTest, public ::testing::WithParamInterface<CancelCase>
{
};

TEST_P(CancelledChooser, LeavesTheListAndTheSourceAsTheyWereAndReportsNoFailure)
{
    const CancelCase &row = GetParam();
    // Registers the case's source and returns the name used to choose it.
    const QString name = row.source(container, scratch.defaults());
    // The local base holds Lou, so the list shown before the cancelled import is never empty.
    localBase.personListDict().replacePersonList({contactstest::person(u"Lou"_s, u"Local"_s)});
    CAImportWorker worker;
    CAAddressWindow window(models());
    window.setImportWorker(worker);
    if (row.readBefore) {
        // The source has read Kept once before, so the cancelled import is an update.
        chooserAnswers(QStringList {writeVCards(u"a.vcf"_s, {u"Kept"_s})});
        importByChoosingSource(window, name);
    } else {
        // The local base is shown, and the source has read nothing yet.
        window.showRecipients(true);
    }
    // A snapshot of what the window shows and stores before the cancelled import, compared below.
    const QString shown = window.currentSourceName();
    const QStringList list = lastNames(window.currentModel()->content());
    ASSERT_FALSE(list.isEmpty());
    const QString stored = scratch.defaults().stringForKey(u"ContactDataSource"_s);

    chooserAnswers(std::nullopt);
    chooserCalls = 0;
    // Captures log lines for the check below that no line says "failed".
    pwtest::LogCapture log;
    if (row.readBefore)
        importThroughUpdateButton(window);
    else
        importByChoosingSource(window, name);

    // The chooser is asked exactly once.
    EXPECT_EQ(chooserCalls, 1);
    EXPECT_EQ(window.currentSourceName(), shown);
    EXPECT_EQ(window.findChild<QComboBox *>(u"sourceButton"_s)->currentText(), shown);
    EXPECT_EQ(lastNames(window.currentModel()->content()), list);
    EXPECT_EQ(scratch.defaults().stringForKey(u"ContactDataSource"_s), stored);
    // A cancel is not recorded as a failed import.
    EXPECT_FALSE(worker.lastImportFailed());
    EXPECT_TRUE(window.findChild<QLabel *>(u"importMessage"_s)->isHidden()) << "no message for the user";
    EXPECT_EQ(pwtest::LogCapture::lines().filter(u"failed"_s), QStringList());
}

// The form ICU gives two texts exactly when a reader takes them for one: decomposed, each code
// point folded to its small form, composed again.
QString readersForm(const QString &text)
{
    // Normalizes through ICU into a buffer four times the input length plus 16 code units; for
    // example, 5 units get 36. If ICU fails, the result is empty.
    const auto normalized = [](const UNormalizer2 *form, const std::u16string &in) {
        UErrorCode status = U_ZERO_ERROR;
        std::u16string out(in.size() * 4 + 16, u'\0');
        const int32_t length = unorm2_normalize(form, in.data(), int32_t(in.size()), out.data(), int32_t(out.size()), &status);
        out.resize(U_SUCCESS(status) ? std::size_t(length) : 0);
        return out;
    };
    UErrorCode status = U_ZERO_ERROR;
    const std::u16string decomposed = normalized(unorm2_getNFDInstance(&status), text.toStdU16String());
    std::u16string folded;
    // U16_NEXT reads one code point and moves i by one or two code units.
    for (int32_t i = 0; i < int32_t(decomposed.size());) {
        UChar32 c;
        U16_NEXT(decomposed.data(), i, int32_t(decomposed.size()), c);
        // Folds each code point on its own with ICU's default folding.
        c = u_foldCase(c, U_FOLD_CASE_DEFAULT);
        folded += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1).toStdU16String();
    }
    // Composes again, so composed and decomposed inputs end in the same form.
    return QString::fromStdU16String(normalized(unorm2_getNFCInstance(&status), folded));
}

// Types the text key by key, each key's text one character (a mark typed apart is a key of its own).
void typeKeyByKey(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is sent as one key. Combining marks are separate code units, so
        // decomposed "é" is sent as e followed by U+0301.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        // Skips the low surrogate already sent.
        i += length - 1;
    }
}

// Names written with their marks joined to their letters (as keyboards type them) and apart from
// them (as some phones and systems store them) are one name to a contact table: typed either way,
// or in capitals, into the search field each finds both persons, as ICU's normalization and case
// folding say; typed without its marks it finds what ICU says it does; sorted by last name the two
// stand together. The names are words of every living language's locale data.
TEST_F(CAAddressWindowTest, NamesComposedOrDecomposedAreFoundAndSortedAlike)
{
    QStringList names;
    // For each language, takes the first person whose last name (the part after the first comma)
    // changes under NFD, and skips names already taken.
    for (const livinglanguages::Language &language : livinglanguages::languages()) {
        for (const QString &person : language.persons) {
            const QString last = person.section(u',', 1, 1).normalized(QString::NormalizationForm_C);
            if (last != last.normalized(QString::NormalizationForm_D) && !names.contains(last)) {
                names.append(last);
                break;
            }
        }
    }
    // At least 20 names with marks, and no more than 40.
    ASSERT_GE(names.size(), 20);
    names = names.first(std::min<qsizetype>(names.size(), 40));
    // Each name twice: its letters composed for "Joined", decomposed for "Apart".
    QByteArray cards;
    for (const QString &name : std::as_const(names)) {
        // Two cards per name, with first name Joined for the composed form and Apart for the
        // decomposed form.
        for (const auto &[first, form] : {std::pair {"Joined", QString::NormalizationForm_C}, std::pair {"Apart", QString::NormalizationForm_D}})
            cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + name.normalized(form).toUtf8() + ";" + first + ";;;\r\nFN:" + first + " "
                     + name.normalized(form).toUtf8() + "\r\nEND:VCARD\r\n";
    }
    ASSERT_TRUE(pwtest::writeFile(folder.filePath(u"names.vcf"_s), cards));
    CAAddressWindow window(models());
    window.show();
    chooserAnswers(QStringList {folder.filePath(u"names.vcf"_s)});
    importByChoosingSource(window, CAVCFSource::name());
    const CAPersonList all = window.currentModel()->content();
    // Two rows per name.
    ASSERT_EQ(all.size(), names.size() * 2);
    // Each row by its first and last name as stored.
    const auto rowsOf = [](const CAPersonList &persons) {
        QStringList rows;
        for (const std::shared_ptr<PWPerson> &person : persons)
            rows.append(person->stringForProperty(kPWFirstNameProperty) + u' ' + person->stringForProperty(kPWLastNameProperty));
        return rows;
    };
    auto *search = window.findChild<QLineEdit *>(u"searchField"_s);
    int foundWithout = 0;
    for (const QString &name : std::as_const(names)) {
        // The name without its marks: decomposed, then with every mark removed.
        QString bare = name.normalized(QString::NormalizationForm_D);
        bare.removeIf([](QChar c) { return c.isMark(); });
        // Capitals are typed only when lowering them gives the name's lower case back. Otherwise,
        // as with ß, which becomes SS and then ss, the name is typed as it is.
        const QString capitals = name.toUpper().toLower() == name.toLower() ? name.toUpper() : name;
        // Five forms of each name are typed: composed, decomposed, capitals in both forms, and
        // without marks.
        for (const QString &typed : {name, name.normalized(QString::NormalizationForm_D), capitals,
                                     capitals.normalized(QString::NormalizationForm_D), bare}) {
            SCOPED_TRACE(qPrintable(name + u" typed as "_s + typed));
            search->clear();
            typeKeyByKey(search, typed);
            // The field must hold exactly what was typed, so the keys arrived unchanged.
            ASSERT_EQ(search->text(), typed);
            QStringList expected;
            // The rows ICU's comparison expects, in table order: persons whose folded last name,
            // first name or organization contains the folded typed text.
            for (const std::shared_ptr<PWPerson> &person : all) {
                for (const QString &property : {kPWLastNameProperty, kPWFirstNameProperty, kPWOrganizationProperty}) {
                    if (readersForm(person->stringForProperty(property)).contains(readersForm(typed))) {
                        expected.append(rowsOf({person}));
                        break;
                    }
                }
            }
            const QStringList own = {u"Joined "_s + name, u"Apart "_s + name.normalized(QString::NormalizationForm_D)};
            // Both rows of the name must be found, except when the text is typed without marks and
            // dropping the marks really changed the name.
            if (typed != bare || bare.normalized(QString::NormalizationForm_C) == name) {
                EXPECT_TRUE(expected.contains(own[0]) && expected.contains(own[1]));
            } else {
                // Counts the names whose Joined row is still found when typed without marks.
                foundWithout += expected.contains(own[0]);
            }
            // The window must show exactly the expected rows, in the same order.
            EXPECT_EQ(rowsOf(window.currentModel()->content()), expected);
        }
    }
    EXPECT_LT(foundWithout, names.size() / 2) << "a name typed without its marks finds another word";

    // Sorted by last name, the two forms of each name stand side by side.
    search->clear();
    // Sorts by last name through the sort menu with the search cleared.
    ASSERT_TRUE(contactstest::clickMenuItem(window.findChild<QToolButton *>(u"sortPopUpButton"_s), u"Last Name"_s));
    const CAPersonList sorted = window.currentModel()->content();
    ASSERT_EQ(sorted.size(), all.size());
    // The rows are checked in pairs. Both rows of a pair have the same folded last name, and each
    // pair sorts no later than the next.
    for (qsizetype i = 0; i + 1 < sorted.size(); i += 2) {
        EXPECT_EQ(readersForm(sorted.at(i)->stringForProperty(kPWLastNameProperty)),
                  readersForm(sorted.at(i + 1)->stringForProperty(kPWLastNameProperty)))
            << qPrintable(rowsOf(sorted).join(u" | "_s));
        if (i + 2 < sorted.size()) {
            EXPECT_LE(readersForm(sorted.at(i)->stringForProperty(kPWLastNameProperty)),
                      readersForm(sorted.at(i + 2)->stringForProperty(kPWLastNameProperty)));
        }
    }
}

// Cancel in the text import dialog of every file chosen ends the import as quietly as a cancelled
// chooser; a file that cannot be read beside a cancelled one is still a failure with its reason.
TEST_F(CAAddressWindowTest, CancelInEveryTextImportDialogIsNoFailure)
{
    // The text file source is registered for every case.
    CATextFileSource::registerWith(container);
    const auto writeText = [this](const QString &name, const QByteArray &bytes) {
        const QString path = folder.path() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    // A readable file with one person, Ada Brook.
    const QString list = writeText(u"list.csv"_s, "First Name,Last Name\nAda,Brook\n");
    // A path where no file is ever written.
    const QString missing = folder.path() + u"/missing.csv"_s;
    const struct
    {
        const char *name;
        QStringList files;
        bool failed;
    } cases[] = {
        {"one file", {list}, false},
        {"two files", {list, list}, false},
        {"one cancelled beside one that cannot be read", {list, missing}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        localBase.personListDict().replacePersonList({contactstest::person(u"Lou"_s, u"Local"_s)});
        CAImportWorker worker;
        CAAddressWindow window(models());
        window.setImportWorker(worker);
        window.showRecipients(true);
        const QString shown = window.currentSourceName();
        const QStringList names = lastNames(window.currentModel()->content());
        textDialogs = 0;
        // Every text import dialog answers Cancel.
        chooserAnswers(c.files, false);
        pwtest::LogCapture log;
        importByChoosingSource(window, CATextFileSource::name());

        // One dialog for each readable file: 1, 2 and 1 in the three cases, since the missing file
        // gets no dialog.
        EXPECT_EQ(textDialogs, std::count(c.files.cbegin(), c.files.cend(), list));
        EXPECT_EQ(worker.lastImportFailed(), c.failed);
        // A line saying "failed" is logged exactly in the case with the missing file.
        EXPECT_EQ(pwtest::LogCapture::lines().filter(u"failed"_s).isEmpty(), !c.failed);
        // Only without a failure must the window show what it showed before and no message.
        if (!c.failed) {
            EXPECT_EQ(window.currentSourceName(), shown);
            EXPECT_EQ(lastNames(window.currentModel()->content()), names);
            EXPECT_TRUE(window.findChild<QLabel *>(u"importMessage"_s)->isHidden()) << "no message for the user";
        }
    }
}

// Five cases, named after CancelCase::name. The first four choose a source that has read nothing
// yet; the last updates vCards that were read before.
INSTANTIATE_TEST_SUITE_P(
    AddressWindow, CancelledChooser,
    ::testing::Values(CancelCase {"vcards_chosen",
                                  [](CADataSourceContainer &, PWUserDefaults &) { return CAVCFSource::name(); }, false},
                      CancelCase {"text_file_chosen",
                                  [](CADataSourceContainer &container, PWUserDefaults &) {
                                      CATextFileSource::registerWith(container);
                                      return CATextFileSource::name();
                                  },
                                  false},
                      CancelCase {"workbook_chosen",
                                  [](CADataSourceContainer &container, PWUserDefaults &) {
                                      CAExcelSource::registerWith(container);
                                      return CAExcelSource::name();
                                  },
                                  false},
                      // Registered as the installed helper would register it; the chooser comes first.
                      CancelCase {"database_chosen",
                                  [](CADataSourceContainer &container, PWUserDefaults &defaults) {
                                      // The importer holds the container and defaults by
                                      // reference, and both outlive the window within the case.
                                      container.registerProgressSource(
                                          CAFileMakerSource::name(), CAFileMakerSource::kCacheName,
                                          [&container, &defaults](QWidget *window, QStringList &problems,
                                                                  CAImportProgress *progress) {
                                              // Passes the shared hooks, so the chooser that
                                              // chooserAnswers set answers the import.
                                              return CAFileMakerSource::importDataFromFileMaker(
                                                  window, problems, defaults, container, CAContactImportHooks::shared(),
                                                  progress);
                                          });
                                      return CAFileMakerSource::name();
                                  },
                                  false},
                      CancelCase {"vcards_updated",
                                  [](CADataSourceContainer &, PWUserDefaults &) { return CAVCFSource::name(); }, true}),
    [](const ::testing::TestParamInfo<CancelCase> &info) { return std::string(info.param.name); });

} // namespace
