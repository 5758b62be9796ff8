/*
 * Wraps one kernel document in its own controller and undo manager, and answers attribute queries
 * through it, giving a fixed fallback when there is no kernel document. Each constructor counts
 * the new instance and the destructor uncounts it, which keeps a process-wide live count and its
 * peak. The default constructor takes a prepared kernel document from the static source or makes a
 * label for the default country, then applies the kind's default template without its window and
 * sets the default text size. Static helpers build outline paths, and the series-printing calls
 * are passed on to the kernel document unchanged.
 */
#include "kernel/merge/CADocument.h"

#include "kernel/merge/CADocumentLog.h"

#include "kernel/document/CFTADocument.h"
#include "kernel/render/CDDDrawerSupport.h"
#include "kernel/base/CAEnvironment.h"
#include "kernel/base/CDDString.h"
#include "kernel/component/CFTDefComponentText.h"
#include "kernel/component/CFTDocumentController.h"
#include "kernel/base/FTGeometry.h"
#include "platform/PWFont.h"
#include "platform/PWPerson.h"
#include "platform/PWUndoManager.h"
#include "kernel/printing/CATemplateFormat.h"
#include "kernel/printing/CAEnvironmentLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <atomic>

const QString CADocument::kAddressDocumentType = QStringLiteral("AddressDocumentType");
const QString CADocument::kPersonListKey = QStringLiteral("Person List");
const QString CADocument::kFileExtension = QStringLiteral("pwdc");
const QString CADocument::kPDFType = QStringLiteral("application/pdf");
const QString CADocument::kTIFFType = QStringLiteral("image/tiff");

void CADocument::setPreparedDocumentSource(PreparedDocumentSource source)
{
    // The source is replaced as a whole; an empty function counts as no source, and the default
    // constructor then makes its own label document.
    s_preparedDocumentSource = std::move(source);
}

void CADocument::setDefaultSenderSource(DefaultSenderSource source)
{
    s_defaultSenderSource = std::move(source);
}

namespace {

// s_alive is the number of CADocument instances in existence; s_mostAlive is the highest value
// s_alive has reached since the last reset.
std::atomic<int> s_alive{0};
std::atomic<int> s_mostAlive{0};

void noteBorn()
{
    const int alive = ++s_alive;
    // The peak only rises. compare_exchange_weak reloads most when it fails, so the loop ends once
    // another thread has stored a peak at least as high. Example: alive 3, most 2 stores 3; if
    // another thread stored 4 first, most becomes 4 and the loop stops.
    int most = s_mostAlive.load();
    while (alive > most && !s_mostAlive.compare_exchange_weak(most, alive)) {
    }
}

} // namespace

int CADocument::aliveCount()
{
    return s_alive.load();
}

int CADocument::mostAlive()
{
    return s_mostAlive.load();
}

void CADocument::resetMostAlive()
{
    // The peak restarts at the current count, not at zero: with 5 alive and an earlier peak of 9,
    // mostAlive() answers 5 until more are made.
    s_mostAlive.store(s_alive.load());
}

CADocument::CADocument()
    : m_undoManager(std::make_unique<PWUndoManager>())
{
    noteBorn();
    // The source is asked once per new document. A source that returns null falls back to a label
    // document, just as having no source does.
    std::unique_ptr<CFTADocument> prepared = s_preparedDocumentSource ? s_preparedDocumentSource() : nullptr;
    if (prepared)
        adopt(std::move(prepared));
    else
        adopt(makePreparedDocument(dtLabel, CDDString(CAEnvironment::defaultCountry()),
                                   CDDString(CAEnvironment::defaultCountry())));
    // The template and text size act on the adopted document, so they must come after adopt.
    applyDefaultLayout(*ftDocument());
    m_personFrom = defaultSender();
    setDefTextSize();
}

CADocument::CADocument(std::unique_ptr<CFTADocument> document)
    : m_undoManager(std::make_unique<PWUndoManager>())
{
    noteBorn();
    // A null argument becomes a default-constructed kernel document, so the controller is always
    // handed one.
    adopt(document ? std::move(document) : std::make_unique<CFTADocument>());
    m_personFrom = defaultSender();
}

CADocument::~CADocument()
{
    // Only the live count drops; the peak keeps what it reached.
    --s_alive;
}

void CADocument::adopt(std::unique_ptr<CFTADocument> document)
{
    // Steps recorded against the design being replaced would act on the wrong one.
    if (m_undoManager)
        m_undoManager->removeAllActions();
    // Each adopt builds a fresh controller, and the assignment releases the previous one.
    auto controller = std::make_unique<CFTDocumentController>();
    controller->Init();
    controller->AddDocument(std::move(document));
    m_controller = std::move(controller);
}

std::unique_ptr<CFTADocument> CADocument::makePreparedDocument(documentType type, const CDDString &codeTo,
                                                               const CDDString &codeFrom)
{
    return std::make_unique<CFTADocument>(type, codeTo, codeFrom);
}

void CADocument::applyDefaultLayout(CFTADocument &document)
{
    const std::shared_ptr<CATemplateFormat> layout = defaultLayout(document.getDocumentType());
    if (!layout) {
        qCWarning(lcDocument) << "No paper template for a new document of type" << int(document.getDocumentType());
        return;
    }
    // The shared template is copied, so turning its window off changes only this document. arrange
    // is false, so the components keep their positions.
    CATemplateFormat copy = *layout;
    copy.setHasWindow(false);
    applyLayout(document, copy, false);
}

CFTADocument *CADocument::ftDocument() const
{
    // Every kernel document this class hands its controller is a CFTADocument.
    return m_controller ? static_cast<CFTADocument *>(m_controller->GetCurrentDocument()) : nullptr;
}

documentType CADocument::docType() const
{
    const CFTADocument *document = ftDocument();
    // With no kernel document the type reads as a label.
    return document ? document->getDocumentType() : dtLabel;
}

bool CADocument::isPredefLayout() const
{
    const CFTADocument *document = ftDocument();
    return document && document->IsPredefinedLayout();
}

int CADocument::rowCount() const
{
    const CFTADocument *document = ftDocument();
    return document ? document->GetRowCount() : 0;
}

int CADocument::colCount() const
{
    const CFTADocument *document = ftDocument();
    return document ? document->GetColCount() : 0;
}

bool CADocument::oneCardOnePage() const
{
    const CFTADocument *document = ftDocument();
    if (!document)
        return false;
    // An envelope is always one card to a page. A label is one only on a roll, and every other
    // type is false.
    if (document->getDocumentType() == dtEnvelope)
        return true;
    return document->getDocumentType() == dtLabel && document->isLabelRoll();
}

QString CADocument::countryCode(bool toFrom) const
{
    const CFTADocument *document = ftDocument();
    if (!document)
        return QString();
    return (toFrom ? document->GetCountryCodeTo() : document->GetCountryCodeFrom()).getData();
}

void CADocument::setCountryCode(bool toFrom, const QString &code)
{
    CFTADocument *document = ftDocument();
    if (!document)
        return;
    if (toFrom)
        document->SetCountryCodeTo(CDDString(code));
    else
        document->SetCountryCodeFrom(CDDString(code));
}

void CADocument::setLayoutArangeComponents(const CATemplateFormat &format, bool arrange)
{
    if (CFTADocument *document = ftDocument())
        applyLayout(*document, format, arrange);
}

void CADocument::applyLayout(CFTADocument &document, const CATemplateFormat &format, bool arrange)
{
    // The rescale runs before the size setters, while the document still holds its former size.
    if (arrange)
        document.updateComponentsToNewDocSize(format.ItemWidth(), format.ItemHeight());
    document.setDocumentSizeX(format.ItemWidth());
    document.setDocumentSizeY(format.ItemHeight());
    document.setPrintableSizeX(format.PrintableWidth());
    document.setPrintableSizeY(format.PrintableHeight());
    document.SetManufacturer(CDDString(format.Manufacturer()));
    document.SetID(CDDString(format.ID()));
    document.SetDescription(CDDString(format.Description()));
    document.SetCategory(CDDString(format.Category()));
    document.SetType(CDDString(format.Type()));
    document.SetPageSize(CDDString(format.PageSize()));
    document.SetHorizontal(format.isHorizontal(), 0);
    document.SetRowCount(format.Rows());
    document.SetColCount(format.Columns());
    document.SetCornerRadius(format.getCornerRadius());
    document.SetTopMargin(format.getTopMargin());
    document.SetLeftMargin(format.getLeftMargin());
    document.SetHSpace(format.getHSpace());
    document.SetVSpace(format.getVSpace());
    document.SetHasWindow(format.hasWindow());
    document.SetWinWindth(format.getWinWidth());
    document.SetWinHeight(format.getWinHeight());
    document.SetWinBottomOffset(format.getWinBottomOffset());
    document.SetWinLeftOffset(format.getWinLeftOffset());
    document.SetWinCornerRadius(format.getWinCornerRadius());
    document.SetDYMOPaperWidth(format.getDYMOPaperWidth());
    document.SetDYMOPaperHeight(format.getDYMOPaperHeight());
    document.SetDYMOOffsetX(format.getDYMOOffsetX());
    document.SetDYMOOffsetY(format.getDYMOOffsetY());
    document.SetPredefinedLayout(format.isPredef());
    document.setUnits(format.Units());
    document.setBarcodeLocation(document.getBarcodeLocation());
}

void CADocument::setDefTextSize()
{
    if (CFTADocument *document = ftDocument())
        applyDefTextSize(*document);
}

void CADocument::applyDefTextSize(CFTADocument &document)
{
    // 12 points for every kind but labels. A label's size group picks the size: up to 10 gives 5,
    // up to 20 gives 8, above gives 10. Example: group 15 gives 8 points.
    double size = 12.0;
    if (document.getDocumentType() == dtLabel) {
        const int group =
            getSizeGroupType(float(document.getDocumentSizeX(0)), float(document.getDocumentSizeY(0)), dtLabel);
        size = group <= 10 ? 5.0 : group <= 20 ? 8.0 : 10.0;
    }
    const PWFont base = CAEnvironment::defaultFont();
    // Only the size changes; the default font's PostScript name and flags are kept.
    document.getDefText()->SetFont(PWFont(base.postScriptName(), size, base.flags()));
}

QPainterPath CADocument::documentSurfacePathForRect(const QRectF &rect, double cornerRadius, double outerDiameter,
                                                    double innerDiameter, bool /*horizontal*/)
{
    const float x = float(rect.x());
    const float y = float(rect.y());
    const float w = float(rect.width());
    const float h = float(rect.height());
    const QPointF centre(x + w / 2.0f, y + h / 2.0f);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    const float r = float(cornerRadius);
    const float outer = float(outerDiameter) / 2.0f;
    // The cases are tried in order: a corner radius wins over an outer diameter, and with neither
    // the plain rectangle is used.
    if (r > 0.0f) {
        // The path starts r below the top-left corner, and each tangent arc rounds one corner on
        // its way around the rectangle.
        path.moveTo(x, y + r);
        drawsupport::appendTangentArc(path, QPointF(x, y + h), QPointF(x + w, y + h), r);
        drawsupport::appendTangentArc(path, QPointF(x + w, y + h), QPointF(x + w, y), r);
        drawsupport::appendTangentArc(path, QPointF(x + w, y), QPointF(x, y), r);
        drawsupport::appendTangentArc(path, QPointF(x, y), QPointF(x, y + h), r);
        path.closeSubpath();
    } else if (outer > 0.0f) {
        // The radius is at least half the shorter side, and the arcs span ±a around 0° and 180°,
        // so their ends lie half the shorter side from the centre and the closing chords cut the
        // disc there. Example: w 100, h 60, diameter 80 gives radius 40, half 30, a = asin(0.75) ≈
        // 48.6°. A diameter below the shorter side gives a = 90°, a whole circle.
        const float half = std::min(w, h) / 2.0f;
        const float radius = std::max(outer, half);
        const float a = float(std::asin(half / radius) * 180.0 / std::numbers::pi);
        QPainterPath disc;
        drawsupport::appendArc(disc, centre, radius, -a, a, true);
        drawsupport::appendArc(disc, centre, radius, 180.0f - a, 180.0f + a, true);
        disc.closeSubpath();
        path.addPath(disc);
    } else {
        path.addRect(QRectF(x, y, w, h));
    }
    const float inner = float(innerDiameter) / 2.0f;
    // With the odd-even fill rule set above, the hole is cut out of the surface rather than
    // filled.
    if (inner > 0.0f)
        path.addEllipse(centre, inner, inner);
    return path;
}

std::optional<QPainterPath> CADocument::documentSurfacePathForRect(const QRectF &rect) const
{
    const CFTADocument *document = ftDocument();
    if (!document)
        return std::nullopt;
    // Outer and inner diameters of zero leave only the rounded or plain rectangle.
    return documentSurfacePathForRect(rect, document->GetCornerRadius(), 0.0, 0.0, document->IsHorizontal(0));
}

std::optional<QPainterPath> CADocument::windowPath() const
{
    const CFTADocument *document = ftDocument();
    if (!document)
        return std::nullopt;
    // The window's top edge comes from its bottom offset. Example: document height 300, window
    // height 100, bottom offset 50 puts the top at 150.
    const QRectF window(document->GetWinLeftOffset(),
                        document->getDocumentSizeY(0) - document->GetWinHeight() - document->GetWinBottomOffset(),
                        document->GetWinWidth(), document->GetWinHeight());
    return documentSurfacePathForRect(window, document->GetWinCornerRadius(), 0.0, 0.0, true);
}

void CADocument::resetObjects()
{
    // Like each series call below, this does nothing when there is no kernel document.
    if (CFTADocument *document = ftDocument())
        document->resetObjects();
}

void CADocument::nextStepObjects()
{
    if (CFTADocument *document = ftDocument())
        document->nextStepObjects();
}

void CADocument::clearObjects()
{
    if (CFTADocument *document = ftDocument())
        document->clearObjects();
}

void CADocument::setValueObjects(int number)
{
    if (CFTADocument *document = ftDocument())
        document->setValueObjects(number);
}

void CADocument::snapshotObjects()
{
    if (CFTADocument *document = ftDocument())
        document->snapshotObjects();
}

void CADocument::restoreObjects()
{
    if (CFTADocument *document = ftDocument())
        document->restoreObjects();
}
