// What a print or export from a window could not make as designed, told to the user: the print
// sheet notes the addresses of its preview that do not fit their labels, a print names the
// pictures it printed as placeholders and those addresses after the job, and an export that waits
// for a picture shows its progress and stops at Cancel.
#include "ShellTestSupport.h"
#include "../../kernel/merge/PrintingTestSupport.h"

#include "app/printsheet/CAPrintViewController.h"
#include "app/canvas/CACanvasGeometry.h"
#include "app/canvas/CADocView.h"
#include "app/shell/CACanvasFormatCommands.h"
#include "app/shell/CAPrintCommands.h"
#include "app/shell/CModeCell.h"
#include "kernel/address/CAddressFormat.h"
#include "kernel/address/CAddressFormatController.h"
#include "kernel/address/CFTAAddressPanel.h"
#include "kernel/address/CFTFileField.h"
#include "kernel/address/CFTCounterField.h"
#include "platform/PWVCardReader.h"
#include "kernel/base/CDDString.h"
#include "kernel/drawing/CDDPicture.h"
#include "kernel/drawing/CFTPicture.h"
#include "kernel/printing/CAEnvironmentLayout.h"
#include "kernel/printing/CATemplateFormat.h"
#include "platform/PWImage.h"
#include "platform/PWPictureRenderer.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// The PostScript body "{ } loop" never ends, so the picture never finishes rendering and stops at
// the renderer's deadline. Its size is 24 + 25 + 9 + 9 = 67 bytes, the count the reports below
// name.
const QByteArray kEndlessEps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 40 40\n{ } loop\nshowpage\n";

// What a label of the default layout holds besides its frame.
enum class Content { EndlessPicture, LongAddress, Both };

// Every test starts from one launched document with the print commands, a single printer called
// Office, and the sheet's save and printer dialogs replaced. Print and export then write
// printed.pdf and saved.pdf in the test's folder with no dialog shown.
class PrintJobReportTest : public shelltest::Test
{
public:
    void SetUp() override
    {
        shelltest::Test::SetUp();
        // Renders kept from an earlier test are dropped, so the endless picture is rendered afresh
        // and reaches the 1500 ms deadline here.
        PWPictureRenderer::forget();
        PWPictureRenderer::setDeadlineMs(1500);
        launch(1);
        installPrintCommands();
        setPrinterNamesSource([] { return QStringList{u"Office"_s}; });
        // The chooser ignores the window and the suggested name and always answers saved.pdf in
        // this test's folder.
        CAPrintViewController::setPdfPathChooser([this](QWidget *, const QString &) { return path(u"saved.pdf"_s); });
        // Answering true lets the job go on, into a PDF file rather than to a device.
        CAPrintViewController::setPrinterSetup([this](QPrinter &printer, QWidget *) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path(u"printed.pdf"_s));
            return true;
        });
    }
    void TearDown() override
    {
        // The hook set in SetUp captures this fixture. Replacing it with one that answers false
        // drops that capture before the fixture goes.
        CAPrintViewController::setPrinterSetup([](QPrinter &, QWidget *) { return false; });
        shelltest::Test::TearDown();
        PWPictureRenderer::forget();
        // A deadline of 0 and an emptied cache return the renderer to its state before the test.
        // Posted events are then delivered so nothing queued by this test reaches the next one.
        PWPictureRenderer::setDeadlineMs(0);
        QCoreApplication::sendPostedEvents();
    }

    // Builds a design on the first default layout and opens it as a user would. The picture is
    // placed unless the content is LongAddress, and the address panel is placed unless it is
    // EndlessPicture, so Both gets the two. Returns null when there is no layout, when the write
    // fails, or when the opened record has no main window controller.
    CAMainWindowController *openDesign(Content content)
    {
        const std::shared_ptr<CATemplateFormat> layout = defaultLayout(0);
        if (!layout)
            return nullptr;
        CADocument document;
        document.setLayoutArangeComponents(*layout, false);
        CFTADocument *kernel = document.ftDocument();
        if (content != Content::LongAddress) {
            // The picture is made from the endless EPS bytes and handed to the kernel as a raw
            // pointer, as the panel is by release() below.
            auto *picture = new CFTPicture(CDDPicture(PWImage::fromData(kEndlessEps)));
            picture->SetOrigin(120.0, 10.0);
            picture->SetSize(40.0, 40.0);
            kernel->AddObject(picture, 0, false);
        }
        if (content != Content::EndlessPicture) {
            const std::unique_ptr<CAddressFormat> format =
                CAddressFormatController::sharedAddressFormatController().formatWithTemplate(
                    u"Name+Company"_s, u"us"_s, true, CAddressFormatController::kBarcodeBelow);
            auto panel = std::make_unique<CFTAAddressPanel>(true, format.get(), nullptr, false);
            panel->SetOrigin(8.0, 6.0);
            // Sets one text category in the panel's own address type, so each call fills one line
            // of the address.
            const auto fill = [&panel](textCategory category, const QString &text) {
                panel->SetString(true, category, panel->GetAddressType(), CDDString(text), tcNone, false);
            };
            fill(tcFirstName, u"Bob"_s);
            fill(tcLastName, u"Long"_s);
            // "1 " plus four copies of a 48-character phrase makes a street of 194 characters,
            // more than a label holds even in the smallest type.
            fill(tcStreet, u"1 "_s + QString(u"Extraordinarily Long Avenue of the Many Gardens "_s).repeated(4));
            kernel->AddObject(panel.release(), 0, false);
        }
        // The design is written out and reopened, so the test reaches the window through the same
        // path as opening a saved file.
        const QString file = path(u"design.pwdc"_s);
        if (!document.writeToFile(file))
            return nullptr;
        const std::shared_ptr<CAOpenDocument> record = manager().openDocument(file);
        return record ? qobject_cast<CAMainWindowController *>(record->window.data()) : nullptr;
    }

    // Opens the print sheet through the window's printDocument action and finds it among the
    // window's children. Returns null for a null window, for no sheet, or for a sheet not exposed
    // in time.
    CAPrintViewController *openSheet(CAMainWindowController *window)
    {
        if (!window)
            return nullptr;
        window->performAction(u"printDocument"_s, nullptr);
        auto *sheet = window->findChild<CAPrintViewController *>();
        if (sheet && !QTest::qWaitForWindowExposed(sheet))
            return nullptr;
        // Pending events are run so the sheet has finished setting itself up before the caller
        // reads its note or clicks its buttons.
        QCoreApplication::processEvents();
        return sheet;
    }

    // Looks up the report by its object name among the widget's descendants. A print's report
    // hangs under the window, while an export started from the sheet puts it under the sheet.
    static QMessageBox *jobReport(QWidget *window) { return window->findChild<QMessageBox *>(u"_jobReport"_s); }
};

// One row per design. The note is the text the sheet's note must contain, and told holds the start
// of each line of the report, in order.
struct ReportCase
{
    const char *name;
    Content content;
    const char *note;        // on the sheet; empty for none
    QStringList told;        // in the box after the job
};

class PrintJobReportCaseTest : public PrintJobReportTest, public ::testing::WithParamInterface<ReportCase>
{
};

TEST_P(PrintJobReportCaseTest, TheSheetAndTheMessageAfterThePrintSayWhatIsNotAsDesigned)
{
    const ReportCase &c = GetParam();
    CAMainWindowController *window = openDesign(c.content);
    ASSERT_NE(window, nullptr);
    CAPrintViewController *sheet = openSheet(window);
    ASSERT_NE(sheet, nullptr);
    auto *note = sheet->findChild<QLabel *>(u"_fitNote"_s);
    ASSERT_NE(note, nullptr);
    // An empty note means the label must be hidden. Any other note means it must show.
    EXPECT_EQ(note->isVisible(), *c.note != 0);
    // Every text contains the empty string, so for a row with no note only the hidden state is
    // checked.
    EXPECT_EQ(note->text().contains(QLatin1String(c.note)), true) << qPrintable(note->text());
    EXPECT_EQ(note->textFormat(), Qt::PlainText);
    // Nothing is told before the job runs.
    EXPECT_EQ(jobReport(window), nullptr);

    QTest::mouseClick(sheet->findChild<QPushButton *>(u"_printButton"_s), Qt::LeftButton);
    // Deferred deletions are delivered by hand, because processEvents does not run them at this
    // loop level. What the job scheduled for deletion is then gone before the report is looked up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QFileInfo(path(u"printed.pdf"_s)).size() > 0);
    QMessageBox *box = jobReport(window);
    ASSERT_NE(box, nullptr);
    // Names and reasons from contacts files and pictures are never taken for markup.
    const auto *informative = box->findChild<QLabel *>(u"qt_msgbox_informativelabel"_s);
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    // One line per thing told. Each is matched by its start only, since a line can go on with its
    // reason, as the export test's full message shows.
    const QStringList lines = box->informativeText().split(u'\n');
    ASSERT_EQ(lines.size(), c.told.size()) << qPrintable(box->informativeText());
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(c.told[i])) << qPrintable(lines[i]);
    // Return closes the box so the next case starts with no modal window open.
    QTest::keyClick(box, Qt::Key_Return);
}

// The Placeholder case has no note on the sheet, since the sheet only notes addresses. In the Both
// case the report names the picture before the address.
INSTANTIATE_TEST_SUITE_P(
    PrintJobReportShellTest, PrintJobReportCaseTest,
    ::testing::Values(ReportCase {"Placeholder", Content::EndlessPicture, "", {u"EPS picture of 67 bytes is drawn as a placeholder"_s}},
                      ReportCase {"AddressTooLong", Content::LongAddress, "The address of Bob Long does not fit its label",
                                  {u"The address of Bob Long does not fit its label, even in the smallest type."_s}},
                      ReportCase {"Both", Content::Both, "The address of Bob Long",
                                  {u"EPS picture of 67 bytes is drawn as a placeholder"_s,
                                   u"The address of Bob Long does not fit its label"_s}}),
    [](const auto &info) { return std::string(info.param.name); });

// A window's print whose output lacks what was designed says so as a warning: an envelope's
// window over its address, a file field's text file missing, persons printed on a design with no
// recipient's address. Each as the batch's failures, from File > Print.
struct FailedJobRow
{
    // Used by PrintTo to name the row in test output.
    const char *name;
    // Writes and opens the design, and opens its print sheet; the window.
    std::function<CAMainWindowController *(PrintJobReportTest &)> open;
    QString told; // the start of the box's line
};

// Without this, gtest would print the row's bytes, std::function included; with it, the row shows
// by its name.
void PrintTo(const FailedJobRow &row, std::ostream *out)
{
    *out << row.name;
}

class PrintJobFailedTest : public PrintJobReportTest, public ::testing::WithParamInterface<FailedJobRow>
{
public:
    // The design written to design.pwdc and opened, its sheet open with its persons when given.
    CAMainWindowController *openWith(CADocument &document, const std::vector<std::shared_ptr<PWPerson>> &persons = {})
    {
        // Every row writes to the same design.pwdc, and each test runs with a fresh fixture and
        // folder.
        if (!document.writeToFile(path(u"design.pwdc"_s)))
            return nullptr;
        const std::shared_ptr<CAOpenDocument> record = manager().openDocument(path(u"design.pwdc"_s));
        auto *window = record ? qobject_cast<CAMainWindowController *>(record->window.data()) : nullptr;
        if (!window)
            return nullptr;
        // With no persons the sheet opens through the window's own Print action. With persons,
        // they are set on the opened document and the sheet opens through openPrintSheet with
        // true.
        if (persons.empty())
            return openSheet(window) ? window : nullptr;
        window->document()->setPersonList(persons);
        return openPrintSheet(*window, true) ? window : nullptr;
    }
};

TEST_P(PrintJobFailedTest, TheWindowsPrintWarnsThatTheJobFailed)
{
    const FailedJobRow &row = GetParam();
    CAMainWindowController *window = row.open(*this);
    ASSERT_NE(window, nullptr);
    // open gives back only the window, so the sheet is found again among its children.
    auto *sheet = window->findChild<CAPrintViewController *>();
    ASSERT_NE(sheet, nullptr);
    QCoreApplication::processEvents();
    QTest::mouseClick(sheet->findChild<QPushButton *>(u"_printButton"_s), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QMessageBox *box = jobReport(window);
    ASSERT_NE(box, nullptr) << "the job said nothing";
    // The icon tells a failed job from a mere report: these rows must warn.
    EXPECT_EQ(box->icon(), QMessageBox::Warning) << "the job failed";
    EXPECT_TRUE(box->informativeText().startsWith(row.told)) << qPrintable(box->informativeText());
    QTest::keyClick(box, Qt::Key_Return);
}

INSTANTIATE_TEST_SUITE_P(
    PrintJobReportShellTest, PrintJobFailedTest,
    ::testing::Values(
        FailedJobRow {"CutByWindow",
                      [](PrintJobReportTest &t) {
                          // The envelope layout is looked up by its ID, "10 Window", with an empty
                          // manufacturer.
                          const std::shared_ptr<CATemplateFormat> layout =
                              CATemplateFormat::findPredefLayoutManufacturerID(dtEnvelope, QString(), u"10 Window"_s);
                          if (!layout)
                              return static_cast<CAMainWindowController *>(nullptr);
                          CADocument document(std::make_unique<CFTADocument>(dtEnvelope, CDDString(u"us"_s), CDDString(u"us"_s)));
                          document.setLayoutArangeComponents(*layout, false);
                          const std::unique_ptr<CAddressFormat> format =
                              CAddressFormatController::sharedAddressFormatController().formatWithTemplate(
                                  u"Name+Company"_s, u"us"_s, true, CAddressFormatController::kBarcodeBelow);
                          auto panel = std::make_unique<CFTAAddressPanel>(true, format.get(), nullptr, false);
                          // The origin (70, 150) puts the address over the envelope's window, so
                          // the job reports the part that the window cuts.
                          panel->SetOrigin(70.0, 150.0);
                          const std::pair<textCategory, QString> fields[] = {
                              {tcFirstName, u"Ann"_s}, {tcLastName, u"Abbott"_s}, {tcStreet, u"1 Elm St"_s}, {tcCity, u"Springfield"_s}};
                          for (const auto &[category, text] : fields)
                              panel->SetString(true, category, panel->GetAddressType(), CDDString(text), tcNone, false);
                          document.ftDocument()->AddObject(panel.release(), 0, false);
                          return static_cast<PrintJobFailedTest &>(t).openWith(document);
                      },
                      u"The window of the envelope cuts away part of the address"_s},
        FailedJobRow {"FileFieldNotRead",
                      [](PrintJobReportTest &t) {
                          CADocument document;
                          // A missing default layout would be dereferenced here; the other rows
                          // use it the same way.
                          document.setLayoutArangeComponents(*defaultLayout(0), false);
                          // Nothing named missing.txt is written. The relative name is looked up
                          // beside the design, as a later test shows, and fails there.
                          auto *field = new CFTFileField(8.0, 8.0, nullptr);
                          field->SetFile(CDDString(u"missing.txt"_s));
                          document.ftDocument()->AddObject(field, 0, false);
                          return static_cast<PrintJobFailedTest &>(t).openWith(document);
                      },
                      u"The text file \""_s},
        FailedJobRow {"NoRecipient",
                      [](PrintJobReportTest &t) {
                          CADocument document;
                          document.setLayoutArangeComponents(*defaultLayout(0), false);
                          // Two persons with only a name and no ADR, printed on a design that has
                          // no address panel.
                          const std::vector<std::shared_ptr<PWPerson>> persons = {
                              PWVCardReader::personFromData("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Abbott;Ann;;;\r\nEND:VCARD\r\n"),
                              PWVCardReader::personFromData("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Baker;Bob;;;\r\nEND:VCARD\r\n")};
                          return static_cast<PrintJobFailedTest &>(t).openWith(document, persons);
                      },
                      u"The design has no recipient's address"_s}),
    [](const auto &info) { return std::string(info.param.name); });

// A text the text tool makes on a new label, grown past the label's right edge as a user grows one:
// typed, pasted, or typed short and made bigger. The window's Print and Save as PDF each say the
// text runs past the edge, and the PDF shows the label cut at its edge: beside it, in the gap and
// on the next label, the page is blank. A text typed short prints with no word.
struct GrownTextRow
{
    const char *name;
    const char *typed;  // typed after the click
    const char *pasted; // then pasted
    int bigger;         // then Format > Font > Bigger, the text selected whole
    // True when the finished text box must end past the label's right edge; false for the row that
    // prints with no report.
    bool past;
};

// Names the row in test output, as for FailedJobRow.
void PrintTo(const GrownTextRow &row, std::ostream *out)
{
    *out << row.name;
}

class GrownTextTest : public PrintJobReportTest, public ::testing::WithParamInterface<GrownTextRow>
{
};

TEST_P(GrownTextTest, TheWindowsPrintAndPdfNameItAndCutItAtTheLabel)
{
    const GrownTextRow &row = GetParam();
    // The format commands give the Ctrl+Shift+= shortcut for Format > Font > Bigger that the rows
    // use.
    installCanvasFormatCommands(*controller);
    CADocument blank;
    blank.setLayoutArangeComponents(*defaultLayout(0), false);
    ASSERT_TRUE(blank.writeToFile(path(u"design.pwdc"_s)));
    const std::shared_ptr<CAOpenDocument> record = manager().openDocument(path(u"design.pwdc"_s));
    auto *window = record ? qobject_cast<CAMainWindowController *>(record->window.data()) : nullptr;
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The label's width in design units, used both to place the click and to find the right edge
    // in the PDF.
    const double width = window->document()->ftDocument()->getDocumentSizeX(0);
    QTest::mouseClick(window->findChild<CModeCell *>(u"textModeCell"_s), Qt::LeftButton);
    CADocView *canvas = window->docView();
    // The click falls 60 units left of the label's right edge and 30 down. The canvas geometry
    // turns that design point into a viewport pixel.
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, canvas->geometry().widgetPoint(QPointF(width - 60.0, 30.0)).toPoint());
    ASSERT_TRUE(canvas->isEditingText());
    QTest::keyClicks(canvas->viewport(), QString::fromLatin1(row.typed));
    // An empty pasted text skips the paste, and the clipboard is not touched.
    if (*row.pasted) {
        QGuiApplication::clipboard()->setText(QString::fromLatin1(row.pasted));
        QTest::keyClick(canvas->viewport(), Qt::Key_V, Qt::ControlModifier);
    }
    // Escape ends editing and leaves the new text as the single selected component, which the next
    // two checks require.
    QTest::keyClick(canvas->viewport(), Qt::Key_Escape);
    ASSERT_FALSE(canvas->isEditingText());
    ASSERT_EQ(canvas->ftView()->getSelComponents().size(), 1u);
    // Each Ctrl+Shift+= makes the selected text one step bigger. The MadeBiggerPast row takes 24
    // steps to push "Nice" past the edge.
    for (int i = 0; i < row.bigger; ++i)
        QTest::keyClick(window, Qt::Key_Equal, Qt::ControlModifier | Qt::ShiftModifier);
    const CFTComponent *text = canvas->ftView()->getSelComponents().front();
    // On the canvas the box has grown past the label's edge, or stays inside it.
    EXPECT_EQ(text->GetOriginX() + text->GetSizeX() > width, row.past);
    // For PastedPast, "Wonder" + "ful words run on" gives "Wonderful words run on", the same words
    // as TypedPast.
    const QString words = QString::fromLatin1(row.typed) + QString::fromLatin1(row.pasted);
    const QString told = u"The text \"%1\" runs past the edge of its label."_s.arg(words);

    CAPrintViewController *sheet = openSheet(window);
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->findChild<QPushButton *>(u"_printButton"_s), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QMessageBox *box = jobReport(window);
    // A report comes exactly when the text runs past the edge. TypedShort prints with none.
    ASSERT_EQ(box != nullptr, row.past);
    if (box) {
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->text(), u"Some texts run past the edge of the design."_s);
        EXPECT_EQ(box->informativeText(), told);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // A second sheet is opened, because the first one closed when its print started.
    sheet = openSheet(window);
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->findChild<QPushButton *>(u"_exportButton"_s), Qt::LeftButton);
    // The export's report is a child of the sheet, not of the window.
    box = jobReport(sheet);
    ASSERT_EQ(box != nullptr, row.past);
    if (box) {
        EXPECT_EQ(box->informativeText(), told);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Closing the sheet leaves printed.pdf and saved.pdf on disk for the pixel check below.
    sheet->reject();
    // The first label's words end at its edge: from there to the next label's far side, the
    // first row of the sheet is blank.
    const std::shared_ptr<CATemplateFormat> layout = defaultLayout(0);
    for (const QString &pdf : {u"printed.pdf"_s, u"saved.pdf"_s}) {
        const printtest::PrintedPdf printed(path(pdf));
        ASSERT_GT(printed.pageCount(), 0) << qPrintable(pdf);
        // The page is rendered at scale 2.0, so a page coordinate x maps to pixel int(x * 2.0),
        // and a step of 0.5 moves one pixel.
        const QImage page = printed.render(0, 2.0);
        // The right edge of the first label is the left margin plus the label width. With a 13.5
        // margin and a 189 width, as the print-list test below reads this layout, the edge is at
        // 202.5.
        const double edge = layout->getLeftMargin() + width;
        // Half the smaller gap between labels is left out of the check, for whatever a print draws
        // just past the edge. The blank scan starts one unit beyond that.
        const double bleed = std::min(layout->getHSpace(), layout->getVSpace()) / 2.0;
        int ink = 0;
        int inLabel = 0;
        // Only the first row of labels is scanned, from the top margin down one label height.
        for (double y = layout->getTopMargin(); y < layout->getTopMargin() + layout->ItemHeight(); y += 0.5) {
            // Scans from past the bleed across the gap and the whole next label. Gray below 245
            // counts even faint ink, and any of it fails the check.
            for (double x = edge + bleed + 1.0; x < edge + layout->getHSpace() + width; x += 0.5)
                ink += qGray(page.pixel(int(x * 2.0), int(y * 2.0))) < 245 ? 1 : 0;
            // The 60 units before the edge are where the text began. Dark pixels there, gray below
            // 128, show the words did print up to the edge.
            for (double x = edge - 60.0; x < edge; x += 0.5)
                inLabel += qGray(page.pixel(int(x * 2.0), int(y * 2.0))) < 128 ? 1 : 0;
        }
        EXPECT_EQ(ink, 0) << qPrintable(pdf);
        EXPECT_GT(inLabel, 0) << qPrintable(pdf);
    }
}

// Three rows grow the text past the edge in the three ways a user does. TypedShort stays inside
// and expects no report.
INSTANTIATE_TEST_SUITE_P(
    PrintJobReportShellTest, GrownTextTest,
    ::testing::Values(GrownTextRow {"TypedShort", "Nice", "", 0, false},
                      GrownTextRow {"TypedPast", "Wonderful words run on", "", 0, true},
                      GrownTextRow {"PastedPast", "Wonder", "ful words run on", 0, true},
                      GrownTextRow {"MadeBiggerPast", "Nice", "", 24, true}),
    [](const auto &info) { return std::string(info.param.name); });

// File > Export… writes the design with its picture as a placeholder and says so afterwards.
TEST_F(PrintJobReportTest, TheWindowsExportTellsItsPlaceholders)
{
    CAMainWindowController *window = openDesign(Content::EndlessPicture);
    ASSERT_NE(window, nullptr);
    // The fixture's save path and export type are set before the action, and the save writes to
    // them as PDF.
    savePath = path(u"exported.pdf"_s);
    exportType = CADocument::kPDFType;
    window->performAction(u"saveDocumentTo"_s, nullptr);
    EXPECT_GT(QFileInfo(path(u"exported.pdf"_s)).size(), 0);
    QMessageBox *box = jobReport(window);
    ASSERT_NE(box, nullptr);
    // The full line gives the reason after the colon, which the parameterised cases only match by
    // their start.
    EXPECT_EQ(box->informativeText(), u"EPS picture of 67 bytes is drawn as a placeholder: reading it took more than 2 seconds of processor time and was stopped."_s);
    // No other report was collected while exporting.
    EXPECT_TRUE(reports.isEmpty()) << qPrintable(reports.join(u'\n'));
}

// With the fit turned off on the sheet the address prints as designed: it does not fit, but it is
// not shrunk; what runs past the label's edge is told after the job, as an export tells it.
TEST_F(PrintJobReportTest, AnAddressNotFittedIsNamedOnlyWherePastItsLabel)
{
    // A null window is not checked here. openSheet then returns null, and the next assertion stops
    // the test.
    CAMainWindowController *window = openDesign(Content::LongAddress);
    CAPrintViewController *sheet = openSheet(window);
    ASSERT_NE(sheet, nullptr);
    auto *note = sheet->findChild<QLabel *>(u"_fitNote"_s);
    auto *fit = sheet->findChild<QCheckBox *>(u"_fitAddressPanelCheck"_s);
    // The fit box starts checked, and with the long address the note shows.
    ASSERT_TRUE(note && fit && fit->isChecked());
    ASSERT_TRUE(note->isVisible());
    // The click lands 6 pixels in from the left at half height, on the check indicator rather than
    // on the box's text.
    QTest::mouseClick(fit, Qt::LeftButton, {}, QPoint(6, fit->height() / 2));
    ASSERT_FALSE(fit->isChecked());
    // Pending events are run so the sheet has reacted to the unchecked box before the note is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(note->isVisible());
    QTest::mouseClick(sheet->findChild<QPushButton *>(u"_printButton"_s), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QFileInfo(path(u"printed.pdf"_s)).size() > 0);
    QMessageBox *box = jobReport(window);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), u"Some addresses run past the edge of the design."_s);
    EXPECT_EQ(box->informativeText(), u"The address of Bob Long runs past the edge of its label."_s);
    QTest::keyClick(box, Qt::Key_Return);
}

// An envelope's address past its edge is shrunk to fit when printed from the sheet, and the
// message after the job names it, as the export does; one across the envelope's window prints
// with the holes the window cuts, and the message names that.
TEST_F(PrintJobReportTest, AnEnvelopesAddressPastItsEdgeIsNamedWhenPrinted)
{
    // An empty layout means the first predefined envelope, where (500, 150) places the address
    // past the edge. The second case puts the address across the "10 Window" envelope's window, 15
    // points lower than the failing row above.
    const struct
    {
        const char *name;
        const char *layout; // empty for the first envelope
        QPointF at;
        QString told;
    } cases[] = {
        {"past its edge", "", QPointF(500.0, 150.0), u"The address of Ann Abbott runs past the edge of its envelope."_s},
        {"across its window", "10 Window", QPointF(70.0, 165.0),
         u"The window of the envelope cuts away part of the address of Ann Abbott: nothing prints over the window."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<CATemplateFormat> layout =
            *c.layout ? CATemplateFormat::findPredefLayoutManufacturerID(dtEnvelope, QString(), QLatin1String(c.layout))
                      : CATemplateFormat::predefLayouts(dtEnvelope)->front();
        ASSERT_TRUE(layout);
        CADocument document(std::make_unique<CFTADocument>(dtEnvelope, CDDString(u"us"_s), CDDString(u"us"_s)));
        document.setLayoutArangeComponents(*layout, false);
        const std::unique_ptr<CAddressFormat> format = CAddressFormatController::sharedAddressFormatController().formatWithTemplate(
            u"Name+Company"_s, u"us"_s, true, CAddressFormatController::kBarcodeBelow);
        auto panel = std::make_unique<CFTAAddressPanel>(true, format.get(), nullptr, false);
        panel->SetOrigin(c.at.x(), c.at.y());
        panel->SetString(true, tcFirstName, panel->GetAddressType(), CDDString(u"Ann"_s), tcNone, false);
        panel->SetString(true, tcLastName, panel->GetAddressType(), CDDString(u"Abbott"_s), tcNone, false);
        panel->SetString(true, tcStreet, panel->GetAddressType(),
                         CDDString(u"1234 Extraordinarily Long Street Name Boulevard"_s), tcNone, false);
        document.ftDocument()->AddObject(panel.release(), 0, false);
        // Each case writes its own file, named from the case, so the second design does not
        // overwrite the first.
        const QString file = path(QLatin1String(c.name) + u".pwdc"_s);
        ASSERT_TRUE(document.writeToFile(file));
        const std::shared_ptr<CAOpenDocument> record = manager().openDocument(file);
        auto *window = record ? qobject_cast<CAMainWindowController *>(record->window.data()) : nullptr;
        CAPrintViewController *sheet = openSheet(window);
        ASSERT_NE(sheet, nullptr);
        // The preview shows the holes the window cuts, and the sheet says so before the print.
        if (*c.layout) {
            auto *note = sheet->findChild<QLabel *>(u"_fitNote"_s);
            ASSERT_NE(note, nullptr);
            EXPECT_TRUE(note->isVisible());
            EXPECT_EQ(note->text(), c.told);
        }
        // The old PDF is removed first, so the size check proves this case's print and not the
        // previous iteration's.
        QFile::remove(path(u"printed.pdf"_s));
        QTest::mouseClick(sheet->findChild<QPushButton *>(u"_printButton"_s), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(QFileInfo(path(u"printed.pdf"_s)).size() > 0);
        QMessageBox *box = jobReport(window);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->informativeText(), c.told);
        QTest::keyClick(box, Qt::Key_Return);
    }
}

// A file field's relative file name is read beside the design, whichever folder the program was
// started from; a file that is not there prints the field empty, and the message after the job
// names it.
TEST_F(PrintJobReportTest, AFileFieldReadsItsFileBesideTheDesignOrNamesIt)
{
    // The file is written beside the designs. The next check proves the working folder is
    // elsewhere, so finding Alpha shows the name was resolved beside the design.
    ASSERT_TRUE(pwtest::writeFile(path(u"lines.txt"_s), "Alpha\n"));
    ASSERT_NE(QDir::currentPath(), QFileInfo(path(u"lines.txt"_s)).absolutePath());
    for (const QString &name : {u"lines.txt"_s, u"missing.txt"_s}) {
        SCOPED_TRACE(qPrintable(name));
        CADocument document;
        document.setLayoutArangeComponents(*defaultLayout(0), false);
        auto *field = new CFTFileField(8.0, 8.0, nullptr);
        field->SetFile(CDDString(name));
        document.ftDocument()->AddObject(field, 0, false);
        const QString file = path(name + u".pwdc"_s);
        ASSERT_TRUE(document.writeToFile(file));
        const std::shared_ptr<CAOpenDocument> record = manager().openDocument(file);
        auto *window = record ? qobject_cast<CAMainWindowController *>(record->window.data()) : nullptr;
        CAPrintViewController *sheet = openSheet(window);
        ASSERT_NE(sheet, nullptr);
        // Removed for the same reason as in the envelope test: each name must print its own PDF.
        QFile::remove(path(u"printed.pdf"_s));
        QTest::mouseClick(sheet->findChild<QPushButton *>(u"_printButton"_s), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const printtest::PrintedPdf printed(path(u"printed.pdf"_s));
        ASSERT_GT(printed.pageCount(), 0);
        QStringList words;
        for (const auto &[word, box] : printed.words(0))
            words.append(word);
        QMessageBox *box = jobReport(window);
        // The file that exists prints its line and leaves no report.
        if (name == u"lines.txt"_s) {
            EXPECT_TRUE(words.contains(u"Alpha"_s)) << qPrintable(words.join(u' '));
            EXPECT_EQ(box, nullptr);
            continue;
        }
        // The missing file prints nothing at all on the page. Its message gives the full path
        // beside the design and the system's reason.
        EXPECT_TRUE(words.isEmpty()) << qPrintable(words.join(u' '));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->informativeText(), u"The text file \""_s + path(name)
                                              + u"\" of a file field could not be read (No such file or directory): "
                                                "the field prints nothing on any item."_s);
        QTest::keyClick(box, Qt::Key_Return);
    }
}

// The sheet's own print list: persons with and without an address each get the label's counter
// and file field where the design has them, as the batch print gives them.
TEST_F(PrintJobReportTest, SeriesFieldsStandInPlaceForEveryPersonOfThePrintList)
{
    // One line per person, in the order of the print list.
    ASSERT_TRUE(pwtest::writeFile(path(u"lines.txt"_s), "Alpha\nBravo\nCharlie\n"));
    CADocument document;
    document.setLayoutArangeComponents(*defaultLayout(0), false);
    const std::unique_ptr<CAddressFormat> format = CAddressFormatController::sharedAddressFormatController().formatWithTemplate(
        u"Name+Company"_s, u"us"_s, false, CAddressFormatController::kBarcodeBelow);
    auto panel = std::make_unique<CFTAAddressPanel>(true, format.get(), nullptr, false);
    panel->SetOrigin(8.0, 6.0);
    document.ftDocument()->AddObject(panel.release(), 0, false);
    // The counter and the file field both stand at x 150, right of the address panel at x 8.
    document.ftDocument()->AddObject(new CFTCounterField(150.0, 8.0, nullptr), 0, false);
    auto *field = new CFTFileField(150.0, 40.0, nullptr);
    field->SetFile(CDDString(u"lines.txt"_s));
    document.ftDocument()->AddObject(field, 0, false);
    std::vector<std::shared_ptr<PWPerson>> persons = {
        PWVCardReader::personFromData("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Abbott;Ann;;;\r\nADR;TYPE=WORK:;;1 Elm St;Springfield;IL;62701;USA\r\nEND:VCARD\r\n"),
        PWVCardReader::personFromData("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Nowhere;Nell;;;\r\nEND:VCARD\r\n"),
        PWVCardReader::personFromData("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Baker;Bob;;;\r\nADR;TYPE=WORK:;;2 Oak St;Madison;WI;53703;USA\r\nEND:VCARD\r\n")};
    // The list is set before writing and again on the opened document, which is the one the sheet
    // prints from.
    document.setPersonList(persons);
    ASSERT_TRUE(document.writeToFile(path(u"list.pwdc"_s)));
    const std::shared_ptr<CAOpenDocument> record = manager().openDocument(path(u"list.pwdc"_s));
    auto *window = record ? qobject_cast<CAMainWindowController *>(record->window.data()) : nullptr;
    ASSERT_NE(window, nullptr);
    window->document()->setPersonList(persons);
    ASSERT_TRUE(openPrintSheet(*window, true));
    auto *sheet = window->findChild<CAPrintViewController *>();
    ASSERT_NE(sheet, nullptr);
    QCoreApplication::processEvents();
    QTest::mouseClick(sheet->findChild<QPushButton *>(u"_printButton"_s), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const printtest::PrintedPdf printed(path(u"printed.pdf"_s));
    ASSERT_GT(printed.pageCount(), 0);
    // Each label's counter and line, by where they stand in it (labels 189 + 9 points apart from 13.5).
    QStringList placed;
    // Each word is assigned to a label by its x, taking labels 198 apart from 13.5. For example, x
    // = 361.7 gives label int(348.2 / 198) = 1 and an offset of 150.2 within it.
    for (const auto &[word, box] : printed.words(0)) {
        const int label = int((box.x() - 13.5) / 198.0);
        const double x = box.x() - 13.5 - 198.0 * label;
        // Only words past 140 inside their label are kept, which leaves out the address panel's
        // text.
        if (x > 140.0)
            placed << u"%1:%2@%3,%4"_s.arg(label).arg(word).arg(std::lround(x) / 10 * 10).arg(std::lround(box.y()) / 10 * 10);
    }
    // Sorting makes the comparison independent of the order in which the PDF lists its words.
    placed.sort();
    // Nell, who has no address, still gets her label: counter 2 and the line Bravo on label 1.
    EXPECT_EQ(placed.join(u' '), u"0:1@150,40 0:Alpha@150,70 1:2@150,40 1:Bravo@150,70 2:3@150,40 2:Charlie@150,70"_s);
}

// The export waits for a picture that never renders: its progress window shows meanwhile, and its
// Cancel ends the export at once, leaving no file and no message.
TEST_F(PrintJobReportTest, AnExportWaitingForAPictureShowsProgressAndCancels)
{
    // A longer deadline keeps the export waiting on the picture long enough for the watcher to
    // find its progress window.
    PWPictureRenderer::setDeadlineMs(4000);
    CAMainWindowController *window = openDesign(Content::EndlessPicture);
    CAPrintViewController *sheet = openSheet(window);
    ASSERT_NE(sheet, nullptr);
    bool cancelled = false;
    QTimer watcher;
    watcher.setInterval(20);
    // Every 20 ms the watcher looks for a visible progress window under the sheet. The first time
    // it finds one, it clicks that window's push button, and cancelled keeps it from clicking
    // twice.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QProgressDialog *progress : sheet->findChildren<QProgressDialog *>())
            if (progress->isVisible() && !cancelled) {
                cancelled = true;
                QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
            }
    });
    watcher.start();
    // The click returns only when the export ends, so the timer fires while the export waits
    // inside it and runs the event loop. Without that, cancelled stays false.
    QTest::mouseClick(sheet->findChild<QPushButton *>(u"_exportButton"_s), Qt::LeftButton);
    watcher.stop();
    EXPECT_TRUE(cancelled);
    // After Cancel, no PDF is written and the sheet shows no report.
    EXPECT_FALSE(QFileInfo::exists(path(u"saved.pdf"_s)));
    EXPECT_EQ(jobReport(sheet), nullptr);
    sheet->reject();
}

} // namespace
