/*
 * Draws a design page and handles, for one view over the document, the list being edited, the
 * selection and text editing. Draw sets the drawer's resolution, frames the postal areas when
 * asked, then draws the background, each component of the current list and any snap lines. Objects
 * enter the current side through the document. They leave it through DeleteComponent or
 * EreaseComponent; the latter also hands the erased object to the document's autorelease pool and
 * reports the erase to the observer. The text-editing calls set m_pOperObject and m_operMode,
 * which endEditText reads and resets.
 */
#include "kernel/document/CFTAView.h"

#include "kernel/document/CFTAViewObserver.h"
#include "kernel/address/CFTAAddressPanel.h"
#include "kernel/address/CFTAAddressText.h"
#include "kernel/base/FTClassID.h"
#include "kernel/component/FTComponentFactory.h"
#include "kernel/render/CDDDrawer.h"
#include "kernel/component/CFTACoreDoc.h"
#include "kernel/component/CFTComponent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

// The recipient area of a wide landscape envelope keeps this width, flush with the right margin.
constexpr double kWideEnvelope = 756.0;
// Works with kWideEnvelope in guidelineAreas: on a page 900 wide, the recipient area starts at x =
// 900 - 702 - 36 = 162.
constexpr double kRecipientWidth = 702.0;

// Box fields and every shape kind count as one type for the inspector.
int foldedType(compType type)
{
    // ctSeparator and every type from ctRectTriangleLeft to ctRightDiagonalLine become ctRect,
    // which relies on those enumerators forming one block; every other type stays as it is.
    if (type == ctSeparator || (type >= ctRectTriangleLeft && type <= ctRightDiagonalLine))
        return ctRect;
    return type;
}

} // namespace

CFTAView::CFTAView(CFTDocumentController *controller)
    : CFTACoreView(controller)
{
}

CFTAView::~CFTAView() = default;

// --- Drawing ------------------------------------------------------------------------------------

void CFTAView::Draw(double, double, double, double)
{
    Draw();
}

void CFTAView::Draw()
{
    // The resolution is set before anything is drawn. The guidelines come first, under the
    // background and the components.
    m_pDrawer->SetResolution(GetResolution());
    if (m_bDrawGuidelines)
        DrawGuidelines();
    CFTACoreDoc *document = currentDocument();
    if (!document)
        return;
    document->DrawBackground(m_pDrawer.get());
    // A copy: drawing may refresh smart values but must not be disturbed by list changes.
    const std::vector<CFTComponent *> components = GetCurrentComponents();
    for (CFTComponent *component : components)
        component->Draw(m_pDrawer.get(), isSelected(component), this, component == m_pHighlightedObject, false);
    if (IsSnapOccuredX())
        m_pDrawer->DrawSnapLine(m_SnapRectX[0], m_SnapRectX[1], m_SnapRectX[0], m_SnapRectX[2]);
    if (IsSnapOccuredY())
        m_pDrawer->DrawSnapLine(m_SnapRectY[1], m_SnapRectY[0], m_SnapRectY[2], m_SnapRectY[0]);
}

void CFTAView::DrawBack()
{
    // This view keeps no background object of its own; the document draws its background in Draw.
    m_pDrawer->SetResolution(GetResolution());
}

std::vector<CFTAView::guidelineArea> CFTAView::guidelineAreas(documentType type, bool horizontal, double width,
                                                              double height)
{
    const bool postal = type == dtEnvelope || type == dtPostcard;
    // A non-postal page gets one recipient-flagged area inset 9 on every side. An upright postal
    // page gets the same frame, flagged for a caption instead of as a recipient.
    if (!postal)
        return {{9, 9, width - 18, height - 18, true, false, false}};
    if (!horizontal)
        return {{9, 9, width - 18, height - 18, false, true, false}};
    // The sender area is half the width and a third of the height; the recipient area starts under
    // it and leaves 45 at the bottom. For 648 by 324: sender 324 by 106.92, recipient height 324 -
    // 151.92 = 172.08, at x 36 and 576 wide, since 648 is not above 756.
    const double senderHeight = height * 0.33;
    const double recipientHeight = height - (senderHeight + 45);
    std::vector<guidelineArea> areas {{0, 0, width * 0.5, senderHeight, true, true, false}};
    if (width <= kWideEnvelope)
        areas.push_back({36, senderHeight, width - 72, recipientHeight, true, false, false});
    else
        areas.push_back(
            {width - kRecipientWidth - 36, senderHeight, kRecipientWidth, recipientHeight, true, false, false});
    return areas;
}

void CFTAView::DrawGuidelines()
{
    CFTACoreDoc *document = currentDocument();
    if (!document || !m_pDrawer)
        return;
    // Side 0 supplies the orientation and size, whatever side is being edited.
    for (const guidelineArea &area : guidelineAreas(document->getDocumentType(), document->IsHorizontal(0),
                                                    document->getDocumentSizeX(0), document->getDocumentSizeY(0)))
        m_pDrawer->DrawGuidelineArea(area.x, area.y, area.width, area.height, area.recipient, area.drawCaption,
                                     area.unused);
}

void CFTAView::DrawSelection()
{
    for (CFTComponent *component : m_aSelected) {
        // Null entries in the selection are skipped.
        if (component)
            component->DrawSelection(m_pDrawer.get(), this);
    }
}

int CFTAView::setMouseLoc(double x, double y, int)
{
    // The point is only stored; getNSSBRect pairs it with the press point.
    m_dCurrentX = x;
    m_dCurrentY = y;
    return 0;
}

// --- The edited list ------------------------------------------------------------------------------

std::unique_ptr<CFTComponent> CFTAView::CreateAddressPanel(bool toFrom, const CAddressFormat *format) const
{
    FTComponentFactory::Recipe recipe;
    recipe.toFrom = toFrom;
    recipe.format = format;
    // The default text component supplies the new panel's starting style.
    recipe.styleSource = defText();
    return FTComponentFactory::makeComponent(ciAddressPanel, recipe);
}

void CFTAView::InsertComponent(CFTComponent *component, bool selectIt)
{
    CFTACoreDoc *document = currentDocument();
    // Nothing happens without a document or a component. Otherwise the component goes into the
    // edited side and face, given by m_CurrentSide and m_bIsBack.
    if (!document || !component)
        return;
    document->AddObject(component, m_CurrentSide, m_bIsBack);
    if (selectIt)
        select(component);
}

bool CFTAView::DeleteComponent(const CFTComponent *component, bool deselectIt)
{
    CFTACoreDoc *document = currentDocument();
    if (!document)
        return false;
    // Deselected before deletion, so the selection does not keep an object that leaves the list.
    if (deselectIt)
        deselect(component);
    return document->DeleteObject(component, m_CurrentSide, m_bIsBack);
}

bool CFTAView::EreaseComponent(const CFTComponent *component, bool deselectIt)
{
    CFTACoreDoc *document = currentDocument();
    if (!document)
        return false;
    // The position is taken before anything changes, for the report; it is -1 when the object is
    // not in the list.
    const std::vector<CFTComponent *> &list = GetCurrentComponents();
    const auto listed = std::find(list.begin(), list.end(), component);
    const int index = listed == list.end() ? -1 : int(listed - list.begin());
    if (deselectIt)
        deselect(component);
    std::unique_ptr<CFTComponent> taken = document->EreaseObject(component, m_CurrentSide, m_bIsBack);
    // When the document hands nothing back, no report is sent, although the object may already
    // have been deselected.
    if (!taken)
        return false;
    CFTComponent *erased = taken.get();
    CFTAOperationReport report;
    report.kind = CFTAOperationReport::Kind::Erase;
    // The entry records the erased object's frame, angle and former index in the list.
    report.entries.push_back({erased,
                              QRectF(erased->GetOriginX(), erased->GetOriginY(), erased->GetSizeX(), erased->GetSizeY()),
                              erased->GetAngle(), index});
    // Commands and the canvas may still point at it until their undo steps go.
    document->autorelease(taken.release());
    operationEnded(report);
    return true;
}

void CFTAView::operationEnded(const CFTAOperationReport &report)
{
    if (m_observer)
        m_observer->viewOperationEnded(report);
}

// --- The selection --------------------------------------------------------------------------------

int CFTAView::getTypeOfSelComponents() const
{
    // Editing the background counts as a picture selection. An empty selection answers ctText
    // under the text tool and ctAddressPanel otherwise.
    if (needEditBackground())
        return ctPicture;
    if (m_aSelected.empty())
        return m_toolMode == toolText ? ctText : ctAddressPanel;
    std::array<int, 134> counts {};
    for (const CFTComponent *component : m_aSelected) {
        const int type = foldedType(component->getType());
        // Types outside 0 to 133 are not counted.
        if (type >= 0 && type < int(counts.size()))
            ++counts[std::size_t(type)];
    }
    int best = 0;
    bool tie = false;
    // Ties are tracked as the loop runs: a later type with an equal count sets tie, and a strictly
    // higher count clears it. Two texts and one picture give ctText; one text and one picture give
    // 0. When nothing is counted, every count ties at zero and the answer is 0.
    for (int type = 1; type < int(counts.size()); ++type) {
        const int count = counts[std::size_t(type)];
        if (count >= counts[std::size_t(best)]) {
            tie = count == counts[std::size_t(best)];
            best = type;
        }
    }
    return tie ? 0 : best;
}

std::vector<CFTComponent *> CFTAView::getSelComponentsWithDocZOrder() const
{
    std::vector<CFTComponent *> ordered;
    const CFTACoreDoc *document = currentDocument();
    if (!document)
        return ordered;
    // Walks side 0's main list and keeps the selected objects, so the order is the document's
    // rather than the order of selection. Selected objects that are not in that list are left out.
    for (CFTComponent *component : document->GetComponents(0, false)) {
        if (isSelected(component))
            ordered.push_back(component);
    }
    return ordered;
}

std::vector<CFTComponent *> CFTAView::getSelContainerComponents() const
{
    std::vector<CFTComponent *> containers;
    for (CFTComponent *component : m_aSelected) {
        // A panel with two selected fields followed by a selected picture gives the two fields,
        // then the picture.
        const std::vector<CFTComponent *> items = component->getSelectedItems();
        if (items.empty())
            containers.push_back(component);
        else
            containers.insert(containers.end(), items.begin(), items.end());
    }
    return containers;
}

QRectF CFTAView::getNSSBRect() const
{
    // Normalised, so width and height are never negative: press (10, 40) and current (4, 20) give
    // x 4, y 20, width 6, height 20.
    return {float(std::min(m_dStartX, m_dCurrentX)), float(std::min(m_dStartY, m_dCurrentY)),
            float(std::abs(m_dCurrentX - m_dStartX)), float(std::abs(m_dCurrentY - m_dStartY))};
}

// --- Text editing ---------------------------------------------------------------------------------

void CFTAView::startEditText(QObject *view, QObject *editor, CFTComponent *component)
{
    // A null component keeps the object already being operated on; if there is none either,
    // nothing starts.
    if (component) {
        m_pOperObject = component;
        m_operMode = operTextEdit;
    }
    if (m_pOperObject) {
        m_pOperObject->startEditText(view, editor);
        // markTextEditing then sets the mode only if the object actually took the editor.
        markTextEditing();
        addInvalObject(m_pOperObject);
    }
}

void CFTAView::startEditText(QObject *view, QObject *editor, double x, double y)
{
    if (m_pOperObject) {
        m_pOperObject->startEditText(view, editor, x, y);
        markTextEditing();
        addInvalObject(m_pOperObject);
    }
}

void CFTAView::startEditPreviousText(QObject *view, QObject *editor)
{
    // Only an address panel can step back to its previous field. Any other object, or none, starts
    // again through the first overload with a null component.
    auto *panel = m_pOperObject && m_pOperObject->getClassID() == ciAddressPanel
                      ? static_cast<CFTAAddressPanel *>(m_pOperObject)
                      : nullptr;
    if (!panel) {
        startEditText(view, editor, nullptr);
        return;
    }
    panel->startEditPreviousText(view, editor);
    markTextEditing();
    addInvalObject(m_pOperObject);
}

void CFTAView::resumeEditText(QObject *view, QObject *editor, CFTComponent *component, CFTComponent *typed)
{
    if (!component)
        return;
    m_pOperObject = component;
    m_operMode = operTextEdit;
    auto *field = dynamic_cast<CFTAAddressText *>(typed);
    // The field route needs typed to be an address text other than the panel itself; in every
    // other case the whole object is edited again.
    if (component->getClassID() == ciAddressPanel && field && typed != component)
        static_cast<CFTAAddressPanel *>(component)->startEditField(view, editor, field);
    else
        component->startEditText(view, editor);
    markTextEditing();
    addInvalObject(m_pOperObject);
}

void CFTAView::markTextEditing()
{
    // Typing into the next field of a panel starts an edit without a click: the view is editing
    // again whenever the object took the editor.
    if (m_pOperObject && m_pOperObject->isEditing())
        m_operMode = operTextEdit;
}

bool CFTAView::endEditText(void *editor)
{
    // Nothing is ended when no object is being operated on or that object is not editing.
    if (!m_pOperObject || !m_pOperObject->isEditing())
        return false;
    // True when the object answers non-null; the base component answers itself.
    const bool ended = m_pOperObject->endEditText(static_cast<QObject *>(editor)) != nullptr;
    // The object stays operated and selected, but nothing is typed any more: a later text-tool
    // click makes a new text rather than ending an edit that is already over.
    if (m_operMode == operTextEdit)
        m_operMode = operNone;
    addInvalObject(m_pOperObject);
    return ended;
}
