/*
 * Answers the editing view's questions about the current document's components: which are
 * selected, which lies under a point, which should be highlighted and which need redrawing. The
 * hit tests read the component list through GetCurrentComponents, which follows the controller to
 * the current document and takes the list for m_CurrentSide and m_bIsBack; with no controller or
 * no document that list is empty. Lists run back to front, so hit tests walk them in reverse and
 * the first hit is the front-most object. Selection is held twice, in m_selectedSet for lookup and
 * in m_aSelected in selection order, and select and deselect keep the two in step.
 */
#include "kernel/component/CFTACoreView.h"

#include "kernel/render/CDDDrawer.h"
#include "kernel/component/CFTACoreDoc.h"
#include "kernel/component/CFTComponent.h"
#include "kernel/component/CFTDocumentController.h"
#include "kernel/component/CFTLayoutGuideline.h"
#include "kernel/base/FTClassID.h"

#include <algorithm>
#include <ranges>

namespace {

// The first object from front to back that hit answers for.
template <typename Hit> CFTComponent *frontMost(const std::vector<CFTComponent *> &components, Hit hit)
{
    // Walking in reverse starts from the last element, which is the object drawn on top.
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        CFTComponent *component = *it;
        if (hit(component))
            return component;
    }
    // An empty list, or one where hit accepts nothing, gives null.
    return nullptr;
}

bool containsComponent(const std::vector<CFTComponent *> &list, const CFTComponent *component)
{
    // A linear search, so keeping the list free of duplicates costs one pass per insertion.
    return std::ranges::find(list, component) != list.end();
}

} // namespace

CFTACoreView::CFTACoreView(CFTDocumentController *controller)
    : m_ftDocument(controller)
    , m_pDrawer(std::make_unique<CDDDrawer>(true))
{
}

CFTACoreView::~CFTACoreView() = default;

// The argument is ignored; the answer is only whether an operation object is currently held.
bool CFTACoreView::endEditText(void *)
{
    return m_pOperObject != nullptr;
}

bool CFTACoreView::isSelected(const CFTComponent *component) const
{
    return m_selectedSet.contains(component);
}

void CFTACoreView::select(CFTComponent *component)
{
    // A null component is ignored. insert reports false for an object already in the set, so it is
    // never appended to m_aSelected twice.
    if (component && m_selectedSet.insert(component).second)
        m_aSelected.push_back(component);
}

void CFTACoreView::deselect(const CFTComponent *component)
{
    // std::erase runs only when the set really held the component, so an unselected object costs
    // one lookup and never a scan of the vector.
    if (m_selectedSet.erase(component))
        std::erase(m_aSelected, component);
}

void CFTACoreView::selectAll()
{
    // Starting from an empty selection means objects that are now hidden do not stay selected.
    deselectAll();
    for (CFTComponent *component : GetCurrentComponents()) {
        if (component->IsHidden())
            continue;
        select(component);
        // An extended text object also selects its own contents, so a later edit acts on all of
        // its text.
        if (component->getClassID() == ciExtendedText)
            component->selectAll();
    }
}

void CFTACoreView::addInvalObject(CFTComponent *component)
{
    if (!containsComponent(m_aInvalObjects, component))
        m_aInvalObjects.push_back(component);
}

void CFTACoreView::ClearSnapOccuredX()
{
    // The flag from the pass just ended is kept in the Was field before it is reset, so the next
    // pass can still see whether the previous one snapped on this axis.
    m_bWasSnapOccuredX = m_bSnapOccuredX;
    m_bSnapOccuredX = false;
}

void CFTACoreView::ClearSnapOccuredY()
{
    m_bWasSnapOccuredY = m_bSnapOccuredY;
    m_bSnapOccuredY = false;
}

CFTACoreDoc *CFTACoreView::currentDocument() const
{
    return m_ftDocument ? m_ftDocument->GetCurrentDocument() : nullptr;
}

CFTDefComponentBox *CFTACoreView::defBox() const
{
    CFTACoreDoc *document = currentDocument();
    return document ? document->getDefBox() : nullptr;
}

CFTDefComponentText *CFTACoreView::defText() const
{
    CFTACoreDoc *document = currentDocument();
    return document ? document->getDefText() : nullptr;
}

const std::vector<CFTComponent *> &CFTACoreView::GetCurrentComponents() const
{
    // A function-local static, so the returned reference stays valid after the call when there is
    // no document to lend its own list.
    static const std::vector<CFTComponent *> none;
    const CFTACoreDoc *document = currentDocument();
    return document ? document->GetComponents(m_CurrentSide, m_bIsBack) : none;
}

bool CFTACoreView::LayoutGuidelinesVisible() const
{
    const CFTACoreDoc *document = currentDocument();
    return document && document->LayoutGuidelinesVisible();
}

void CFTACoreView::SetLayoutGuidelinesVisible(bool visible)
{
    if (CFTACoreDoc *document = currentDocument())
        document->SetLayoutGuidelinesVisible(visible);
}

const std::vector<CFTLayoutGuideline *> &CFTACoreView::GetLayoutGuidelines() const
{
    static const std::vector<CFTLayoutGuideline *> none;
    const CFTACoreDoc *document = currentDocument();
    // Guidelines depend only on the side, unlike components, which also depend on m_bIsBack.
    return document ? document->GetLayoutGuidelines(m_CurrentSide) : none;
}

// Tries the selected objects in selection order and returns the first whose handle answer is
// positive. When dot is given it receives the answer of every object tried, so after a miss it
// holds the last object's answer, and with no selection it is left unchanged.
CFTComponent *CFTACoreView::PickDot(double x, double y, int *dot) const
{
    for (CFTComponent *component : m_aSelected) {
        const int answer = component->PickMyDot(x, y, getDotSize());
        if (dot)
            *dot = answer;
        if (answer > 0)
            return component;
    }
    return nullptr;
}

// Without the command modifier, returns the front-most hit and sets action to its zone. With the
// modifier it cycles: hits A (unselected), B (selected) and C (unselected), from front to back,
// return C with actionCycled, the first unselected hit lying beneath a selected one. When no such
// hit exists the front hit is returned. Its own zone is kept only when it is also the last
// selected hit, as when it is the only hit and is selected; otherwise action becomes actionCycled.
CFTComponent *CFTACoreView::PickObject(double x, double y, bool &selected, actionType &action, int modifiers) const
{
    const bool cycling = (modifiers & modifierCommand) != 0;
    CFTComponent *firstHit = nullptr;
    actionType firstAction = action;
    CFTComponent *selectedHit = nullptr;
    const std::vector<CFTComponent *> &components = GetCurrentComponents();
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        CFTComponent *component = *it;
        selected = isSelected(component);
        // Each component starts from the caller's action, so a zone set by a missed pick never
        // carries into the next component.
        actionType zone = action;
        if (!component->PickMe(x, y, selected, getSens(), zone, modifiers))
            continue;
        if (!cycling) {
            action = zone;
            return component;
        }
        // The front hit is remembered so that, when the walk ends without a cycle target, it can
        // be offered again.
        if (!firstHit) {
            firstHit = component;
            firstAction = zone;
        }
        if (selected) {
            selectedHit = component;
        } else if (selectedHit) {
            // Beneath the selection lies the next object a repeated command-click should reach.
            action = actionCycled;
            return component;
        }
    }
    if (!firstHit) {
        selected = false;
        return nullptr;
    }
    selected = isSelected(firstHit);
    // selectedHit is the last selected hit met, so it equals firstHit only when no selected hit
    // lies below the front one.
    action = firstHit == selectedHit ? firstAction : actionCycled;
    return firstHit;
}

CFTLayoutGuideline *CFTACoreView::PickLayoutGuideline(double x, double y, bool &selected, actionType &action,
                                                      int modifiers) const
{
    // With guidelines hidden, selected and action are left as the caller passed them.
    if (!LayoutGuidelinesVisible())
        return nullptr;
    selected = false;
    const std::vector<CFTLayoutGuideline *> &guidelines = GetLayoutGuidelines();
    for (auto it = guidelines.rbegin(); it != guidelines.rend(); ++it) {
        CFTLayoutGuideline *guideline = *it;
        // The answer is the pointer PickMe returns for this guideline, not the guideline itself.
        if (CFTLayoutGuideline *hit = guideline->PickMe(x, y, selected, getSens(), action, modifiers))
            return hit;
    }
    return nullptr;
}

CFTComponent *CFTACoreView::HighlightedObject(double x, double y, bool &selected) const
{
    selected = false;
    // The zone is thrown away and no modifiers are passed, since highlighting needs only to know
    // whether a point hits an object.
    return frontMost(GetCurrentComponents(), [&](CFTComponent *component) {
        actionType zone = actionNone;
        // An object that cannot be highlighted is passed over, so one lying beneath it can still
        // be found.
        return component->PickMe(x, y, selected, getSens(), zone, 0) && component->canHighlighted();
    });
}

bool CFTACoreView::UpdateHighlightedObject(double x, double y)
{
    bool selected = false;
    CFTComponent *highlighted = HighlightedObject(x, y, selected);
    // Returning false when nothing changed lets the caller skip a redraw.
    if (highlighted == m_pHighlightedObject)
        return false;
    // Both the old and the new object are queued, so the old highlight is erased and the new one
    // drawn.
    if (m_pHighlightedObject)
        addInvalObject(m_pHighlightedObject);
    if (highlighted)
        addInvalObject(highlighted);
    m_pHighlightedObject = highlighted;
    return true;
}

CFTComponent *CFTACoreView::TestObject(double x, double y, bool &selected) const
{
    selected = false;
    return frontMost(GetCurrentComponents(),
                     [&](CFTComponent *component) { return component->TestMe(x, y, selected, getSens()) != nullptr; });
}

CFTComponent *CFTACoreView::TestTextHolderObject(double x, double y, bool &selected) const
{
    selected = false;
    return frontMost(GetCurrentComponents(), [&](CFTComponent *component) {
        // canSetText is checked first, so TestMe runs only on objects that can hold text.
        return component->canSetText() && component->TestMe(x, y, selected, getSens()) != nullptr;
    });
}

void CFTACoreView::operationEnded(const CFTAOperationReport &)
{
}
