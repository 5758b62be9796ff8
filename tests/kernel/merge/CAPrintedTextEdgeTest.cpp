// Every kind of text a design file holds, a letter inside its label's edge, a letter past it, or
// its frame flush with it, as a job meets it: printed for its own person and for several on a
// sheet and on a roll, and exported as PDF and as TIFF. A text past the edge is named for what it
// says, whatever its kind and however it is printed or exported; one inside or flush is named by
// nothing. And the page shows each label as one picture cut at its edge and bleed: rasterised,
// nothing of a label is drawn past them, in the gap or on the label beside it.
#include "PrintingTestSupport.h"
#include "TableDraw.h"
#include "TestSupport.h"

#include "kernel/address/CFTAAddressText.h"
#include "kernel/address/CFTFileField.h"
#include "kernel/merge/CADYMOPrintingView.h"
#include "kernel/merge/CALabelPrintingView.h"
#include "kernel/text/CFTAText.h"
#include "platform/PWJobReport.h"
#include "platform/PWPlist.h"

#include <QFile>

#include <functional>

using printtest::PrintedPdf;

namespace {

// The sheet: three columns of 180 x 100 point labels, 12 points apart across and 8 down (a bleed
// of 4 points), 20 points in from the paper's corner.
constexpr double kLabelWidth = 180.0;
constexpr double kLabelHeight = 100.0;
constexpr double kSheetMargin = 20.0;
constexpr double kLabelsAcross = kLabelWidth + 12.0;
constexpr double kSheetBleed = 4.0;
// The roll: its label of 252 x 79 points, 60 points in from the paper's corner.
constexpr double kRollWidth = 252.0;
constexpr double kRollBleed = 50.0;
const QSizeF kRollPaper(420.0, 220.0);
// Pixels a point of the rasterised pages.
constexpr double kPagePixels = 2.0;

struct EdgeText
{
    const char *name;
    // Adds the kind's text to the design, its frame's left side at x; the words of its line.
    std::function<void(CADocument &, double x, const QString &folder)> add;
    const char *named; // how the job's line begins
    PWJobReport::Kind kind = PWJobReport::Kind::TextPastEdge;
    // Whether an export shows it: a counter or file field shows its numbers in print alone.
    bool exported = true;
};

void PrintTo(const EdgeText &kind, std::ostream *out)
{
    *out << kind.name;
}

CFTComponent *addedToFront(CADocument &document, CFTComponent *component)
{
    document.ftDocument()->AddObject(component, 0, false);
    return component;
}

// The flowing text of an older design: one block, 140 points wide, whose text the reading gives a
// text of its own at the block's place.
void addFlowingText(CADocument &document, double x, const QString &)
{
    std::optional<PWPlist> design = PWPlist::parse(document.dataRepresentationOfType(CADocument::kAddressDocumentType));
    const std::optional<PWPlist> old =
        PWPlist::readFile(pwtest::dataPath(u"extended-text/version72-extended-text-two-blocks.pwdc"_s));
    ASSERT_TRUE(design && old);
    PWPlist::Dictionary flowing = old->value(u"Front Side"_s).value(u"Components"_s).toArray().front().toDictionary();
    PWPlist::Dictionary block = flowing.value(u"Blocks"_s).toArray().front().toDictionary();
    block.insert(u"Bounds"_s, PWPlist::fromString(u"{{0, 0}, {140, 36}}"_s));
    flowing.insert(u"Blocks"_s, PWPlist(PWPlist::Array {PWPlist(block)}));
    flowing.insert(u"Bounds"_s, PWPlist::fromString(u"{{%1, 4}, {140, 36}}"_s.arg(x)));
    PWPlist::Dictionary whole = design->toDictionary();
    PWPlist::Dictionary front = whole.value(u"Front Side"_s).toDictionary();
    PWPlist::Array components = front.value(u"Components"_s).toArray();
    components.append(PWPlist(flowing));
    front.insert(u"Components"_s, PWPlist(components));
    whole.insert(u"Front Side"_s, PWPlist(front));
    ASSERT_TRUE(document.loadPropertyList(PWPlist(whole)));
}

const EdgeText kEdgeTexts[] = {
    {"TextOfTheTextTool",
     [](CADocument &document, double x, const QString &) {
         const CDDString label(u"Simple text"_s);
         auto *text = new CFTAAddressText(x, 30.0, tcSimpleText, &label, nullptr);
         text->SetString(CDDString(u"Wonderful"_s));
         text->ExpandByText();
         addedToFront(document, text);
     },
     "the text \"Wonderful\""},
    {"TextOfADesign",
     [](CADocument &document, double x, const QString &) {
         auto *text = new CFTAText(x, 30.0, 120.0, 30.0, nullptr);
         text->SetString(CDDString(u"Marvellous"_s));
         addedToFront(document, text);
     },
     "the text \"Marvellous\""},
    {"CircleText",
     [](CADocument &document, double x, const QString &) {
         auto *text = new CFTAText(x, 5.0, 90.0, 90.0, nullptr, true);
         text->SetString(CDDString(u"Roundabout"_s));
         addedToFront(document, text);
     },
     "the text \"Roundabout\""},
    {"Counter",
     [](CADocument &document, double x, const QString &) {
         auto *counter = new CFTCounterField(x, 30.0, nullptr);
         counter->SetStartNumber(123456700);
         addedToFront(document, counter);
     },
     "the counter \"1234567", PWJobReport::Kind::TextPastEdge, false},
    {"FileField",
     [](CADocument &document, double x, const QString &folder) {
         ASSERT_TRUE(pwtest::writeFile(folder + u"/lines.txt"_s, "Splendid\nSplendid\nSplendid\n"));
         auto *field = new CFTFileField(x, 30.0, nullptr);
         ASSERT_TRUE(field->SetFile(CDDString(folder + u"/lines.txt"_s)));
         addedToFront(document, field);
     },
     "the text \"Splendid\"", PWJobReport::Kind::TextPastEdge, false},
    {"FlowingText", addFlowingText, "the text \""},
    {"FieldOfAnAddressPanel",
     [](CADocument &document, double x, const QString &) {
         const std::unique_ptr<CAddressFormat> format = CAddressFormatController::sharedAddressFormatController().formatWithTemplate(
             u"Name+Company"_s, u"us"_s, false, CAddressFormatController::kBarcodeBelow);
         auto *panel = new CFTAAddressPanel(true, format.get(), nullptr, false);
         panel->SetOrigin(x, 4.0);
         addedToFront(document, panel);
     },
     "the address of Sam Abbott", PWJobReport::Kind::AddressPastEdge},
};

enum class EdgePlace { Inside, Past, Flush };

class CAPrintedTextEdgeTest : public printtest::Test, public ::testing::WithParamInterface<EdgeText>
{
public:
    void SetUp() override
    {
        printtest::Test::SetUp();
        ASSERT_TRUE(m_folder.isValid());
    }

    // The design of the paper with the kind's text at x, written to a file and read back.
    std::shared_ptr<CADocument> design(bool roll, double x)
    {
        std::shared_ptr<CADocument> document;
        if (roll) {
            document = makeDesign({.labelRoll = true, .offsetX = 60.0, .offsetY = 60.0});
        } else {
            auto kernel = std::make_unique<CFTADocument>(dtLabel, CDDString(u"us"_s), CDDString(u"us"_s));
            kernel->SetPredefinedLayout(false);
            kernel->setDocumentSizeX(kLabelWidth);
            kernel->setDocumentSizeY(kLabelHeight);
            kernel->SetHSpace(12.0);
            kernel->SetVSpace(8.0);
            document = std::make_shared<CADocument>(std::move(kernel));
        }
        GetParam().add(*document, x, m_folder.path());
        document->setCurrentPerson(person(u"Abbott"_s).get(), true, true, true);
        const QString file = m_folder.filePath(u"design.pwdc"_s);
        QString error;
        EXPECT_TRUE(document->writeToFile(file, &error)) << error.toStdString();
        auto read = std::make_shared<CADocument>();
        EXPECT_TRUE(read->readFromFile(file, &error)) << error.toStdString();
        return read;
    }

    static CATemplateFormat sheet()
    {
        CATemplateFormat format = grid(3, 2);
        format.setItemWidth(float(kLabelWidth));
        format.setItemHeight(float(kLabelHeight));
        format.setHSpace(12.0f);
        format.setVSpace(8.0f);
        format.setLeftMargin(float(kSheetMargin));
        format.setTopMargin(float(kSheetMargin));
        return format;
    }

    // The first page of the design printed for count persons (its own recipient for 0), and the
    // job's lines of the kind.
    struct Job
    {
        QImage page;
        QStringList lines;
        bool fails = false;
    };
    Job print(const std::shared_ptr<CADocument> &document, bool roll, int count)
    {
        const PWJobReport report;
        std::optional<CAPrintingView::PersonList> list;
        if (count > 0)
            list = CAPrintingView::PersonList(std::size_t(count), person(u"Abbott"_s));
        std::unique_ptr<CAPrintingView> view;
        if (roll)
            view = std::make_unique<CADYMOPrintingView>(CAPrintingView::DocumentList {document}, list,
                                                        CAPrintSettings {.paperSize = kRollPaper, .printerName = {}}, true);
        else
            view = std::make_unique<CALabelPrintingView>(CAPrintingView::DocumentList {document}, list, CAPrintSettings(),
                                                         sheet(), true);
        view->setCopies(std::max(count, 1));
        const PrintedPdf job = printed(*view, 600);
        return {job.pageCount() > 0 ? job.render(0, kPagePixels) : QImage(), report.lines(GetParam().kind), failed(report)};
    }

    // Whether the report holds a line that fails its job, besides the persons a design without a
    // recipient prints (a design of one text has none).
    static bool failed(const PWJobReport &report)
    {
        for (int kind = 0; kind < PWJobReport::kKindCount; ++kind)
            if (PWJobReport::Kind(kind) != PWJobReport::Kind::NoRecipient && PWJobReport::kindText(PWJobReport::Kind(kind)).failsJob
                && !report.lines(PWJobReport::Kind(kind)).isEmpty())
                return true;
        return false;
    }

    // EdgePlace the labels printed for count persons stand on the first page, in points.
    static std::vector<QRectF> labels(bool roll, int count)
    {
        if (roll)
            return {QRectF(60.0, kRollPaper.height() - 60.0 - 79.0, kRollWidth, 79.0)};
        std::vector<QRectF> placed;
        for (int i = 0; i < std::max(count, 1); ++i)
            placed.emplace_back(kSheetMargin + i * kLabelsAcross, kSheetMargin, kLabelWidth, kLabelHeight);
        return placed;
    }

    // The rightmost point of the ink within the label (or anywhere on the page, for none).
    static double inkRight(const QImage &page, const std::optional<QRectF> &within = std::nullopt)
    {
        const QRect area = within ? QRectF(within->topLeft() * kPagePixels, within->size() * kPagePixels).toAlignedRect() & page.rect()
                                  : page.rect();
        for (int x = area.right(); x >= area.left(); --x)
            for (int y = area.top(); y <= area.bottom(); ++y)
                if (qGray(page.pixel(x, y)) < 200)
                    return (x + 1) / kPagePixels;
        return -1.0;
    }

    // The ink the page holds outside the labels with their bleed (and a pixel of the clip's
    // smoothing): nothing, or the first place found.
    static std::optional<QPointF> inkOutside(const QImage &page, const std::vector<QRectF> &labels, double bleed)
    {
        const double reach = bleed + 1.0 / kPagePixels;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QPointF point((x + 0.5) / kPagePixels, (y + 0.5) / kPagePixels);
                bool inside = false;
                for (const QRectF &label : labels)
                    inside = inside || label.adjusted(-reach, -reach, reach, reach).contains(point);
                if (!inside && qGray(page.pixel(x, y)) < 245)
                    return point;
            }
        return std::nullopt;
    }

    QTemporaryDir m_folder;
};

TEST_P(CAPrintedTextEdgeTest, PastTheEdgeIsNamedAndCutInsideOrFlushIsNot)
{
    const EdgeText &kind = GetParam();
    for (const bool roll : {false, true}) {
        SCOPED_TRACE(roll ? "roll" : "sheet");
        const double width = roll ? kRollWidth : kLabelWidth;
        const double bleed = roll ? kRollBleed : kSheetBleed;
        const QRectF first = labels(roll, 1).front();
        // EdgePlace the text's ink ends, measured on the printed page with its frame 10 points in.
        const Job measured = print(design(roll, 10.0), roll, 0);
        const double ink = inkRight(measured.page, first) - first.left() - 10.0;
        ASSERT_GT(ink, 10.0);
        ASSERT_LT(ink, width - 20.0);
        ASSERT_TRUE(measured.lines.isEmpty()) << measured.lines.join(u'\n').toStdString();
        for (const EdgePlace where : {EdgePlace::Inside, EdgePlace::Past, EdgePlace::Flush}) {
            SCOPED_TRACE(where == EdgePlace::Inside ? "a letter inside" : where == EdgePlace::Past ? "a letter past" : "flush");
            double x = where == EdgePlace::Inside ? width - ink - 3.0 : width - ink + 6.0;
            if (where == EdgePlace::Flush) {
                // The frame as the design shows it once drawn, its right side on the edge.
                const std::shared_ptr<CADocument> read = design(roll, 0.0);
                ASSERT_FALSE(read->imageForComponents(nullptr, 0.0, true, true, 72.0).isNull());
                const CFTComponent *text = nullptr;
                for (const CFTComponent *component : read->ftDocument()->GetComponents(0, false))
                    text = component->getClassID() == ciExtendedText ? text : component;
                ASSERT_NE(text, nullptr);
                x = width - text->GetSizeX() - text->GetOriginX();
            }
            const std::shared_ptr<CADocument> document = design(roll, x);
            const bool past = where == EdgePlace::Past;
            // Outside a full run each place of each paper prints for its own person or for three,
            // and exports as PDF or as TIFF: the kind's name fixes which, and the kinds together
            // take each.
            const std::string drawName = std::string(kind.name) + (roll ? " roll " : " sheet ") + char('0' + int(where));
            const std::uint64_t drawn = pwtest::drawRank(drawName);
            const bool ownPersonDrawn = (drawn >> 7 & 1) != 0;
            const bool pdfDrawn = (drawn >> 23 & 1) != 0;
            for (const int persons : {0, 3}) {
                if (!pwtest::fullTables() && (persons == 0) != ownPersonDrawn)
                    continue;
                SCOPED_TRACE(persons);
                const Job job = print(document, roll, persons);
                ASSERT_FALSE(job.page.isNull());
                EXPECT_EQ(job.lines.size(), past ? 1 : 0) << job.lines.join(u'\n').toStdString();
                for (const QString &line : job.lines)
                    EXPECT_TRUE(line.startsWith(QLatin1String(kind.named))) << line.toStdString();
                EXPECT_EQ(job.fails, past);
                // Each label as one picture: its text reaches its edge and bleed when past, never
                // beyond them.
                const std::vector<QRectF> placed = labels(roll, roll ? 1 : persons);
                const std::optional<QPointF> outside = inkOutside(job.page, placed, bleed);
                EXPECT_FALSE(outside) << "ink at " << outside.value_or(QPointF()).x() << ", " << outside.value_or(QPointF()).y();
                for (const QRectF &label : placed) {
                    const double right = inkRight(job.page, label.adjusted(0.0, 0.0, bleed, 0.0)) - label.left();
                    EXPECT_EQ(right > width + 1.0, past) << right;
                    if (roll)
                        break;
                }
            }
            if (roll)
                continue;
            // Exported, the design ends at its page's edge: a text its page shows cut there is
            // named alike (a series field shows no number outside a print, and nothing is cut).
            for (const bool pdf : {true, false}) {
                if (!pwtest::fullTables() && pdf != pdfDrawn)
                    continue;
                SCOPED_TRACE(pdf ? "PDF" : "TIFF");
                const PWJobReport report;
                QString error;
                const QByteArray bytes = pdf ? document->PDFDataForComponents(nullptr, 0.0, false, false, false, true, 600.0)
                                             : document->TIFFDataForComponents(nullptr, 0.0, false, true, 144.0, &error);
                ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
                const QString file = m_folder.filePath(u"exported.pdf"_s);
                ASSERT_TRUE(!pdf || pwtest::writeFile(file, bytes));
                const QImage page = pdf ? PrintedPdf(file).render(0, kPagePixels)
                                        : QImage::fromData(bytes, "TIFF").convertToFormat(QImage::Format_RGB32);
                ASSERT_FALSE(page.isNull());
                // Letters cut at the edge leave ink in its last point and a half, a gap between
                // two letters being narrower.
                const bool cut = inkRight(page) > width - 1.5;
                EXPECT_EQ(cut, past && kind.exported);
                const QStringList lines = report.lines(kind.kind);
                EXPECT_EQ(lines.size(), cut ? 1 : 0) << lines.join(u'\n').toStdString();
                EXPECT_EQ(failed(report), cut);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CAPrintedTextEdgeTest, ::testing::ValuesIn(kEdgeTexts),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
