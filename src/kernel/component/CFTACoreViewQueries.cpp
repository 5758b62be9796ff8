/*
 * Geometric queries and object creation for the editing view. The selection rectangle, selection
 * centres and whole-page bound answer through optional out pointers, each left untouched when
 * null, and each gives a zero result when there is nothing to measure. keepInBounds clamps a
 * pointer position to a reach around the page and its objects, measured on a press or on the first
 * call and then reused. The create methods build a component from the view's drag coordinates,
 * hand ownership to the current document through addNewObject and return a pointer to the new
 * object.
 */
#include "kernel/component/CFTACoreView.h"

#include "kernel/base/FTClassID.h"
#include "kernel/base/FTGeometry.h"
#include "kernel/component/CFTACoreDoc.h"
#include "kernel/component/CFTComponent.h"
#include "kernel/component/CFTDefComponentText.h"
#include "kernel/component/FTComponentFactory.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Components made here are created one past the last old bundle version.
constexpr int kNewBundleVersion = FTComponentFactory::kLastOldBundleVersion + 1;
// Twenty inches: room beside even the smallest label to park objects off the page.
constexpr double kLeastMargin = 1440.0;

// Left, top, right and bottom grown over rectangles; empty until the first is added.
struct extent
{
    double left = std::numeric_limits<double>::infinity();
    double top = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();

    bool empty() const { return left > right; }
    void add(double l, double t, double r, double b)
    {
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, r);
        bottom = std::max(bottom, b);
    }
};

// A null pointer is skipped, so callers can ask for any subset of the values.
void answer(double *out, double value)
{
    if (out)
        *out = value;
}

// Edges become origin and size: left 10 and right 40 answer x 10 and width 30.
void answerRect(double *x, double *y, double *width, double *height, double left, double top, double right,
                double bottom)
{
    answer(x, left);
    answer(y, top);
    answer(width, right - left);
    answer(height, bottom - top);
}

} // namespace

void CFTACoreView::getSelObjectsRect(double *x, double *y, double *width, double *height) const
{
    if (m_aSelected.empty()) {
        answerRect(x, y, width, height, 0.0, 0.0, 0.0, 0.0);
        return;
    }
    double left = 0.0, top = 0.0, w = 0.0, h = 0.0;
    // This helper answers origin and size, which are turned into edges so that answerRect can turn
    // them back.
    CFTACoreDoc::GetSelectionRectForComponents(&left, &top, &w, &h, m_aSelected);
    answerRect(x, y, width, height, left, top, left + w, top + h);
}

void CFTACoreView::GetObjectsBound(double *x, double *y, double *width, double *height) const
{
    const std::vector<CFTComponent *> &components = GetCurrentComponents();
    if (components.empty()) {
        answerRect(x, y, width, height, 0.0, 0.0, 0.0, 0.0);
        return;
    }
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    // Unlike the selection helper, this one answers right and bottom edges rather than a size.
    CFTACoreDoc::GetBoundForComponents(&left, &top, &right, &bottom, components);
    answerRect(x, y, width, height, left, top, right, bottom);
}

// Both centres start from the first frame rather than from fixed far values, so that a selection
// lying wholly left of or above the page still has its own middle.
void CFTACoreView::getSelObjectsCenter(double *x, double *y) const
{
    // The angle is ignored here: frames (0,0,10,10) and (20,0,10,10) span x 0 to 30, so x is 15,
    // and y is 5.
    extent box;
    for (const CFTComponent *component : m_aSelected) {
        const double left = component->GetOriginX();
        const double top = component->GetOriginY();
        box.add(left, top, left + component->GetSizeX(), top + component->GetSizeY());
    }
    answer(x, box.empty() ? 0.0 : (box.left + box.right) / 2.0);
    answer(y, box.empty() ? 0.0 : (box.top + box.bottom) / 2.0);
}

// Over the turned frames, bounded by their turned corners. Turning only the origin and adding the
// turned extent (|w cos a| + |h sin a| across, |h cos a| + |w sin a| down) would put that box
// beside the frame rather than round it: a single quarter-turned object would have its middle
// half its width away from its own. The corners give the box the turned frame really fills.
void CFTACoreView::getSelObjectsMedianCenter(double *x, double *y) const
{
    extent box;
    for (const CFTComponent *component : m_aSelected) {
        const double left = component->GetOriginX();
        const double top = component->GetOriginY();
        const double width = component->GetSizeX();
        const double height = component->GetSizeY();
        const double cx = left + width / 2.0;
        const double cy = top + height / 2.0;
        const double cornersX[4] = {left, left + width, left + width, left};
        const double cornersY[4] = {top, top, top + height, top + height};
        for (int i = 0; i < 4; ++i) {
            double px = cornersX[i], py = cornersY[i];
            // Each corner turns about its own frame's middle. A 100 by 20 frame at (0,0),
            // quarter-turned about (50,10), has corners spanning x 40 to 60 and y -40 to 60, so
            // its middle stays at (50,10).
            rotatePoint(&px, &py, component->GetAngle(), cx, cy);
            box.add(px, py, px, py);
        }
    }
    answer(x, box.empty() ? 0.0 : (box.left + box.right) / 2.0);
    answer(y, box.empty() ? 0.0 : (box.top + box.bottom) / 2.0);
}

// A non-finite coordinate falls back to the current pointer position, and with no document nothing
// more is done. The reach is page plus objects, grown by a margin. For a 2000 by 1000 page with no
// objects the margin is 2000, so x is clamped to -2000..4000 and y to -2000..3000.
void CFTACoreView::keepInBounds(double &x, double &y, bool press)
{
    if (!std::isfinite(x))
        x = m_dCurrentX;
    if (!std::isfinite(y))
        y = m_dCurrentY;
    const CFTACoreDoc *document = currentDocument();
    if (!document)
        return;
    // A negative document size counts as zero, so the page area never turns inside out.
    const double width = std::max(0.0, document->getDocumentSizeX(m_CurrentSide));
    const double height = std::max(0.0, document->getDocumentSizeY(m_CurrentSide));
    // Between presses the reach measured earlier is reused, so the bounds stay fixed while an
    // object is dragged.
    if (press || !m_reachMeasured) {
        extent area;
        area.add(0.0, 0.0, width, height);
        for (const CFTComponent *component : GetCurrentComponents()) {
            double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
            component->GetDrawRect(&left, &top, &right, &bottom, false);
            // An object whose drawn edges are not all finite is left out, so one such object
            // cannot spread the bounds without limit.
            if (std::isfinite(left) && std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom))
                area.add(left, top, right, bottom);
        }
        // The margin is at least kLeastMargin and grows with the larger page side.
        const double margin = std::max({width, height, kLeastMargin});
        // m_reach holds left, top, right and bottom in that order, the order the clamps below
        // read.
        m_reach[0] = area.left - margin;
        m_reach[1] = area.top - margin;
        m_reach[2] = area.right + margin;
        m_reach[3] = area.bottom + margin;
        m_reachMeasured = true;
    }
    x = std::clamp(x, m_reach[0], m_reach[2]);
    y = std::clamp(y, m_reach[1], m_reach[3]);
}

// When there is no document the component is not added and is destroyed with the argument.
// Otherwise the document receives the released raw pointer, and the pointer returned here is not
// owning.
CFTComponent *CFTACoreView::addNewObject(std::unique_ptr<CFTComponent> component)
{
    CFTACoreDoc *document = currentDocument();
    if (!document || !component)
        return nullptr;
    CFTComponent *made = component.release();
    document->AddObject(made, m_CurrentSide, m_bIsBack);
    return made;
}

CFTComponent *CFTACoreView::CreateTextBoxWithMouse()
{
    if (!currentDocument())
        return nullptr;
    // Plain text takes the document's default text settings, while the extended kinds below pass
    // none.
    std::unique_ptr<CFTComponent> text = FTComponentFactory::createComponent(ciText, kNewBundleVersion, defText());
    if (!text)
        return nullptr;
    // The smaller coordinates give the drag's top-left corner whichever way it went: a start of
    // (50,80) with current (10,100) gives the origin (10,80).
    text->SetOrigin(std::min(m_dStartX, m_dCurrentX), std::min(m_dStartY, m_dCurrentY));
    // The absolute values keep the size positive for a drag upward or to the left.
    text->SetSize(std::fabs(getMouseVectorX()), std::fabs(getMouseVectorY()));
    return addNewObject(std::move(text));
}

CFTComponent *CFTACoreView::CreateTextExtBoxWithMouse()
{
    if (!currentDocument())
        return nullptr;
    std::unique_ptr<CFTComponent> text =
        FTComponentFactory::createComponent(ciExtendedText, kNewBundleVersion, nullptr);
    if (!text)
        return nullptr;
    text->SetOrigin(std::min(m_dStartX, m_dCurrentX), std::min(m_dStartY, m_dCurrentY));
    text->SetSize(std::fabs(getMouseVectorX()), std::fabs(getMouseVectorY()));
    return addNewObject(std::move(text));
}

CFTComponent *CFTACoreView::CreateTextExtBoxWithMousePos()
{
    if (!currentDocument())
        return nullptr;
    std::unique_ptr<CFTComponent> text =
        FTComponentFactory::createComponent(ciExtendedText, kNewBundleVersion, nullptr);
    if (!text)
        return nullptr;
    // Only the press point is used and no size is set, so the object keeps whatever size the
    // factory gave it.
    text->SetOrigin(m_dStartX, m_dStartY);
    return addNewObject(std::move(text));
}
