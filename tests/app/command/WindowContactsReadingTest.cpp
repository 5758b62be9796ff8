// A contacts file printed from the windows says of its reading and of its lines what the batch's
// print of the same file says: the import dialog before the user confirms it, then the print
// sheet under its preview and the message after the print. Through the two doors a user takes:
// the persons imported in the print-multiple window (File > Print for Several People…, the text
// file source, its import dialog, Add, OK) and a print the command line started with the sheet.
// Once the dialog asked which of several readings to take, the encoding is the user's and the
// print says no more of it; every problem of the lines is named at each print.
#include "../../kernel/merge/PrintingTestSupport.h"
#include "../shell/ShellTestSupport.h"

#include "app/command/CAContactsFileRead.h"
#include "app/command/CAScriptCommands.h"
#include "app/contacts/CAContactImportDialogs.h"
#include "app/contacts/CAContactImportHooks.h"
#include "app/contacts/CAPrintListArray.h"
#include "app/contacts/CAPrintMultipleDialog.h"
#include "app/contacts/CATextFileSource.h"
#include "app/contacts/CATextImportDialog.h"
#include "app/printsheet/CAPrintViewController.h"
#include "app/shell/CAPrintCommands.h"
#include "kernel/printing/CAEnvironmentLayout.h"
#include "kernel/printing/CATemplateFormat.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

struct ReadingRow
{
    const char *name;
    QByteArray persons; // the lines after the header, as a program wrote them
};

void PrintTo(const ReadingRow &row, std::ostream *out)
{
    *out << row.name;
}

QByteArray encodedIn(const char *encoding, const QString &text)
{
    return QStringEncoder(encoding).encode(text);
}

// The lines of a report as the sheet and the message after the print show them that speak of the
// file's reading: opened by its name, or the count of lines quotes took; not those of columns,
// which the design decides and the import dialog shows.
QStringList ofTheFile(const QString &text, const QString &file)
{
    static const QRegularExpression columns(u"hold(s)? no field the program knows|no column gives the"_s);
    QStringList lines;
    for (QString line : text.split(u'\n')) {
        if (!line.startsWith(file + u": "_s))
            line = line.left(1).toUpper() + line.mid(1);
        if ((line.startsWith(file + u": "_s) || line.startsWith(u"Quoted fields"_s)) && !line.contains(columns))
            lines.append(line.endsWith(u'.') ? line : line + u'.');
    }
    return lines;
}

class WindowContactsReadingTest : public shelltest::Test, public ::testing::WithParamInterface<ReadingRow>
{
public:
    void SetUp() override
    {
        shelltest::Test::SetUp();
        m_savedHooks = CAContactImportHooks::shared();
        launch(1);
        installPrintCommands();
        commands = std::make_unique<CAScriptCommands>(*controller);
        CAPrintViewController::setPrinterSetup([this](QPrinter &printer, QWidget *) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path(u"printed.pdf"_s));
            return true;
        });
    }
    void TearDown() override
    {
        CAPrintViewController::setPrinterSetup([](QPrinter &, QWidget *) { return false; });
        CAContactImportHooks::shared() = m_savedHooks;
        commands.reset();
        forgetLists();
        shelltest::Test::TearDown();
    }
    static void forgetLists()
    {
        while (CAPrintListArray::getShared().count() > 0)
            CAPrintListArray::getShared().removePrintListAt(0);
    }

    // A label design whose recipient's address prints names and addresses, open in its window.
    CAMainWindowController *openNamesDesign()
    {
        if (!printtest::newLabelDesign(*defaultLayout(dtLabel))->writeToFile(path(u"names.pwdc"_s)))
            return nullptr;
        const std::shared_ptr<CAOpenDocument> record = manager().openDocument(path(u"names.pwdc"_s));
        return record ? qobject_cast<CAMainWindowController *>(record->window.data()) : nullptr;
    }

    // File > Print for Several People…, the text file source chosen in its open list with the
    // keys (which reads the file), every person added to a new print list, OK.
    void importInPrintMultipleWindow(CAMainWindowController &window, const QString &file)
    {
        CAContactImportHooks hooks;
        hooks.chooseFiles = [this, file](QWidget *, const QString &, const QStringList &) {
            return std::optional(CAContactImportHooks::ChosenFiles {{path(file)}, folder.path()});
        };
        hooks.confirmTextImport = &CATextImportDialog::confirm;
        CAContactImportHooks::shared() = CAContactImportDialogs::onMainThread(hooks);
        window.performAction(u"openPrintMultipleDialog"_s, nullptr);
        auto *lists = window.findChild<CAPrintMultipleDialog *>();
        ASSERT_TRUE(lists && QTest::qWaitForWindowExposed(lists));
        QSignalSpy imported(lists, &CAPrintMultipleDialog::importFinished);
        auto *sources = lists->findChild<QComboBox *>(u"_sourceButton"_s);
        const int wanted = sources->findText(CATextFileSource::name());
        if (sources->currentIndex() != wanted) {
            sources->setFocus();
            sources->showPopup();
            ASSERT_NE(QApplication::activePopupWidget(), nullptr);
            QWidget *items = QApplication::activePopupWidget()->focusWidget();
            for (int step = 0; step < sources->count() && sources->view()->currentIndex().row() != wanted; ++step)
                QTest::keyClick(items, sources->view()->currentIndex().row() < wanted ? Qt::Key_Down : Qt::Key_Up);
            QTest::keyClick(items, Qt::Key_Return);
        }
        ASSERT_EQ(sources->currentIndex(), wanted);
        if (!lists->isImporting())
            QTest::mouseClick(lists->findChild<QPushButton *>(u"_updateButton"_s), Qt::LeftButton);
        ASSERT_TRUE(imported.count() > 0 || imported.wait(pwtest::kEventWaitMs));
        QTableView *table = lists->currentSourceTable();
        ASSERT_GT(table->model()->rowCount(), 0);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(0, 0)).center());
        QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
        QTest::mouseClick(lists->findChild<QPushButton *>(u"_addPersonButton"_s), Qt::LeftButton);
        QTest::mouseClick(lists->findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    }

    std::unique_ptr<CAScriptCommands> commands;

private:
    CAContactImportHooks m_savedHooks;
};

TEST_P(WindowContactsReadingTest, TheWindowsSayOfTheFileWhatTheBatchSays)
{
    const QString file = QString::fromLatin1(GetParam().name) + u".csv"_s;
    ASSERT_TRUE(pwtest::writeFile(path(file), "First Name,Last Name,Street,City\r\n" + GetParam().persons));
    CAMainWindowController *window = openNamesDesign();
    ASSERT_NE(window, nullptr);
    // What the batch's job says of the file's reading: problems that fail it, and notes.
    QString reason;
    const std::optional<CAContactsFileRead::Result> batch =
        CAContactsFileRead::read(path(file), {}, CAContactsFileRead::Format::Text, nullptr, &reason);
    ASSERT_TRUE(batch) << qPrintable(reason);
    QStringList problems;
    QStringList notes;
    for (const CADocument::PersonsNote &note : batch->notes)
        (note.kind == PWJobReport::Kind::ContactsNotAsRead ? problems : notes).append(note.line);
    ASSERT_FALSE(problems.isEmpty() && notes.isEmpty()) << "the batch says something of every file of the table";

    for (const bool listsWindow : {true, false}) {
        SCOPED_TRACE(listsWindow ? "the print-multiple window" : "the command line's print");
        // The import dialog whenever it comes: what it says above its table, then Import.
        QString said;
        bool asked = false; // the dialog led with the several readings of the file
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget *shown : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<CATextImportDialog *>(shown); dialog && dialog->isVisible()) {
                    watch.stop();
                    const QString explanation = dialog->findChild<QLabel *>(u"explanationLabel"_s)->text();
                    asked = explanation.startsWith(u"The file is not UTF-8 text"_s);
                    said = explanation + u'\n' + dialog->findChild<QLabel *>(u"_readingNote"_s)->text();
                    QTest::mouseClick(
                        dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Ok),
                        Qt::LeftButton);
                    return;
                }
        });
        watch.start();
        if (listsWindow) {
            importInPrintMultipleWindow(*window, file);
            if (HasFatalFailure())
                return;
            EXPECT_FALSE(said.isEmpty()) << "the import dialog came first";
        } else {
            CAContactImportHooks::shared().confirmTextImport = &CATextImportDialog::confirm;
            const QJsonObject answer = commands->execute({{u"command"_s, u"printMultiple"_s},
                                                          {u"file"_s, path(u"names.pwdc"_s)},
                                                          {u"contacts"_s, file},
                                                          {u"showPreview"_s, true}},
                                                         folder.path());
            ASSERT_EQ(answer.value(u"status"_s).toString(), u"ok"_s);
        }
        // The sheet comes once the persons are read, after the dialog when it came.
        CAPrintViewController *sheet = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (sheet = window->findChild<CAPrintViewController *>()) && sheet->isVisible(); },
            pwtest::kEventWaitMs));
        // The dialog said before the import what the batch says of the reading, in its words, but
        // the option that keeps a reading and the count of lines quotes took (it names each quote).
        static const QRegularExpression keeps(u" --encoding \\S+ keeps this reading\\.$"_s);
        for (const QString &line : problems + notes) {
            if (!said.isEmpty() && line.startsWith(file + u": "_s)) {
                EXPECT_TRUE(said.contains(line.mid(file.size() + 2).remove(keeps))) << qPrintable(line + u"\n"_s + said);
            }
        }
        // The print names every problem the batch fails its job for, and the notes of the reading
        // unless the user answered them in the dialog.
        const QStringList expected = ofTheFile((asked ? problems : problems + notes).join(u'\n'), file);
        const QLabel *note = sheet->findChild<QLabel *>(u"_fitNote"_s);
        // The notes come with the preview's first drawing.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ofTheFile(note->text(), file).size() >= expected.size(); },
                                    expected.isEmpty() ? 0 : pwtest::kEventWaitMs));
        EXPECT_EQ(ofTheFile(note->text(), file), expected) << "under the preview";
        QTest::mouseClick(sheet->findChild<QPushButton *>(u"_printButton"_s), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *box = window->findChild<QMessageBox *>(u"_jobReport"_s);
        EXPECT_EQ(box ? ofTheFile(box->informativeText(), file) : QStringList(), expected) << "after the print";
        // As the batch exits 1 after its output, the window's print warns that the job failed.
        EXPECT_EQ(box && box->icon() == QMessageBox::Warning, !problems.isEmpty());
        if (box)
            QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        forgetLists();
    }
}

INSTANTIATE_TEST_SUITE_P(
    WindowContactsReading, WindowContactsReadingTest,
    ::testing::Values(
        // "CSV (MS-DOS)": code page 850, a spreadsheet's DOS export.
        ReadingRow {"GermanMsDos",
                    "J\x81rgen,M\x81ller,Hauptstra\xE1"
                    "e 5,M\x81nchen\r\n"
                    "Bj\x94rn,Wei\xE1,Gartenstra\xE1"
                    "e 2,K\x94ln\r\n"},
        // Read as Western (Windows Latin 1), with the Mac OS Roman reading named.
        ReadingRow {"KolnMacRoman",
                    encodedIn("macintosh", u"Anna,Köln,Main Street 1,Bonn\r\nBob,Smith,High Street 2,York\r\n"_s)},
        ReadingRow {"BegonaWindows",
                    encodedIn("windows-1252", u"Anna,Begoña,Main Street 1,Bonn\r\nBob,Smith,High 2,York\r\n"_s)},
        ReadingRow {"CzechLatin2",
                    encodedIn("ISO-8859-2",
                            u"Jana,Šárková,Main 1,Brno\r\nŠárka,Nová,Main 2,Praha\r\n"
                            u"Eva,Šálková,Main 3,Plzeň\r\nJohn,Smith,Main 4,Boston\r\n"_s)},
        // UTF-8 with one line of another export in ISO Latin 1.
        ReadingRow {"OneLatin1Line",
                    u"Anna,Schön,Main 1,Bonn\r\nZoë,Smith,High 3,York\r\n"_s.toUtf8()
                        + encodedIn("ISO-8859-1", u"René,Dubois,Rue 2,Paris\r\n"_s)},
        // A stray quote that takes two persons into one field, and one never closed.
        ReadingRow {"StrayQuote",
                    "Ann,\"Lee,Acme Street,Boston\r\nBo,Young,Harbour Road,Leeds\r\n"
                    "Cy,Adams\",Elm Street,Bath\r\nDi,\"Miller,Oak Road,Hull\r\n"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
