// The per-object setters: each reads the value it replaces, registers itself with that value as
// its inverse, and only then changes the component.
#include "app/canvas/CACanvasEdits.h"

#include "app/canvas/CACanvasTextEditor.h"
#include "app/canvas/CADocView.h"
#include "kernel/address/CFTAAddressPanel.h"
#include "kernel/address/CFTAAddressText.h"
#include "kernel/address/CFTCounterField.h"
#include "kernel/address/CFTFileField.h"
#include "kernel/address/FTStoredPerson.h"
#include "kernel/base/CDDString.h"
#include "kernel/base/FTClassID.h"
#include "kernel/component/CFTComponent.h"
#include "kernel/component/CFTDefComponentBox.h"
#include "kernel/component/CFTDefComponentText.h"
#include "kernel/document/CFTADocument.h"
#include "kernel/document/CFTAView.h"
#include "kernel/drawing/CDDPicture.h"
#include "kernel/drawing/CFTPicture.h"
#include "kernel/merge/CADocument.h"
#include "kernel/render/CDDText.h"
#include "kernel/text/CFTACapitalsTyping.h"
#include "platform/PWFont.h"
#include "platform/PWImage.h"
#include "platform/PWUserDefaults.h"

#include <QLoggingCategory>
#include <QTextCursor>
#include <QTextDocument>

#include <tuple>

Q_DECLARE_LOGGING_CATEGORY(lcCanvas)

CACanvasEdits::CACanvasEdits(CADocView &canvas)
    : m_canvas(canvas)
{
}

// When m_registeredOn is set, every inverse registered with this object as its target is dropped
// from it, so a later undo or redo on a document that outlives this canvas finds none of this
// object's closures to call.
CACanvasEdits::~CACanvasEdits()
{
    // The inverses point at this canvas; a document that outlives it must not run them.
    if (m_registeredOn)
        m_registeredOn->removeAllActionsWithTarget(this);
}

// Opens one command and acts as an RAII guard: the constructor opens an edit batch, counts the
// nesting depth and opens an undo group, and the destructor closes them in reverse. The
// registration count is taken now so that the destructor can tell whether any setter inside the
// step registered an inverse.
CACanvasEdits::Step::Step(CACanvasEdits &edits, const QString &actionKey, bool nameAlways)
    : m_undo(edits.undoManager())
    , m_actionKey(actionKey)
    , m_nameAlways(nameAlways)
    , m_registrationsBefore(edits.registrations())
    , m_edits(edits)
{
    // Paired with endEditBatch in the destructor; the canvas's panels are told of the change only
    // when the outermost step closes.
    m_edits.m_canvas.beginEditBatch();
    ++m_edits.m_stepDepth;
    if (m_undo)
        m_undo->beginUndoGrouping();
}

CACanvasEdits::Step::~Step()
{
    if (m_undo) {
        // Names the group only if the step asks for it or something was registered. For example, 5
        // registrations before and 7 after gives the group a name; 5 and 5, as when every setter
        // returned early on a null component, leaves it unnamed unless nameAlways is set.
        if (m_nameAlways || m_edits.registrations() != m_registrationsBefore)
            m_undo->setActionName(m_actionKey);
        m_undo->endUndoGrouping();
    }
    // The depth is lowered before endEditBatch, mirroring the constructor, which raised it after
    // beginEditBatch.
    --m_edits.m_stepDepth;
    // The panels hear of the command once, when it is complete.
    m_edits.m_canvas.endEditBatch();
}

// Null when the canvas has no document. Step then skips grouping, and registerInverse has no
// manager to go to, while the batch still opens and closes.
PWUndoManager *CACanvasEdits::undoManager() const
{
    CADocument *doc = document();
    return doc ? doc->undoManager() : nullptr;
}

CADocument *CACanvasEdits::document() const
{
    return m_canvas.document();
}

CFTADocument *CACanvasEdits::design() const
{
    CADocument *doc = document();
    return doc ? doc->ftDocument() : nullptr;
}

CFTAView *CACanvasEdits::view() const
{
    return m_canvas.ftView();
}

// Origin and size as one rectangle; a null component gives an empty QRectF at (0,0), which callers
// use as "no frame".
QRectF CACanvasEdits::frameOf(const CFTComponent *component)
{
    return component ? QRectF(component->GetOriginX(), component->GetOriginY(), component->GetSizeX(),
                              component->GetSizeY())
                     : QRectF();
}

// The tail shared by every setter: it redraws the component's new area, optionally tells the
// selection that its values moved, and announces the edit. Moves and some font changes pass false,
// leaving the selection unannounced.
void CACanvasEdits::changed(CFTComponent *component, bool postSelection)
{
    m_canvas.invalidateObject(component);
    if (postSelection)
        m_canvas.selectionChangedByEdit();
    Q_EMIT m_canvas.designEdited();
}

// --- Whole texts --------------------------------------------------------------------------------

namespace {

// A deep copy, so that later edits to the component's text do not reach the saved state. The
// circle-text flag is passed to the constructor because copy() is not relied on to carry it; a
// null text gives nullptr, which applyTextState treats as "leave as is".
std::shared_ptr<CDDText> copyOf(const CDDText *text)
{
    if (!text)
        return nullptr;
    auto copy = std::make_shared<CDDText>(text->isCircleText());
    copy->copy(text);
    return copy;
}

} // namespace

// The component must be non-null, since it is dereferenced. Capitals typing is settled on the
// copy's contents, so the component's own text is left as typed while the saved state shows what
// the user sees. The label is kept only for address texts.
CACanvasEdits::TextState CACanvasEdits::captureText(CFTComponent *component)
{
    TextState state;
    state.frame = frameOf(component);
    state.text = copyOf(component->GetText());
    // A text typed into under capitals holds the characters typed meanwhile: kept as it shows.
    if (state.text)
        CFTACapitalsTyping::settle(state.text->getContents());
    if (const auto *field = dynamic_cast<const CFTAAddressText *>(component))
        state.label = copyOf(field->getLabel());
    return state;
}

// The current state is captured before the saved one is applied, and registered as the inverse, so
// undo and redo toggle between the two exact states.
void CACanvasEdits::restoreTextForObject(CFTComponent *component, const TextState &state)
{
    if (!component)
        return;
    TextState now = captureText(component);
    registerInverse([this, component, now] { restoreTextForObject(component, now); });
    applyTextState(component, state);
    changed(component, true);
}

// The text and the label are copied only when both the component and the saved state have one, but
// the frame is always written. The old area is invalidated before the frame changes; changed() in
// the caller redraws the new one.
void CACanvasEdits::applyTextState(CFTComponent *component, const TextState &state)
{
    m_canvas.invalidateObject(component);
    if (CDDText *text = component->GetText(); text && state.text)
        text->copy(state.text.get());
    if (const auto *field = dynamic_cast<const CFTAAddressText *>(component); field && state.label) {
        // The label is the field's own; it hands it out read-only for drawing.
        const_cast<CDDText *>(field->getLabel())->copy(state.label.get());
    }
    component->SetOrigin(state.frame.x(), state.frame.y());
    component->SetSize(state.frame.width(), state.frame.height());
    component->InvalidateShadow();
}

// Returns without registering anything when the panel, its default text or the saved style is
// missing. Otherwise it saves the current style as the inverse before copying the saved one in.
void CACanvasEdits::restorePanelStyle(CFTAAddressPanel *panel, const std::shared_ptr<CDDText> &style)
{
    CDDText *own = panel ? const_cast<CFTDefComponentText &>(panel->defaultText()).GetText() : nullptr;
    if (!own || !style)
        return;
    registerInverse([this, panel, now = copyOf(own)] { restorePanelStyle(panel, now); });
    own->copy(style.get());
    changed(panel, true);
}

// The panel must be non-null. The base-class SetOrigin and SetSize are called so that the panel's
// own overrides do not lay its fields out again; the fields keep the places their own text states
// gave them.
void CACanvasEdits::restorePanelFrame(CFTAAddressPanel *panel, const QRectF &frame)
{
    registerInverse([this, panel, now = frameOf(panel)] { restorePanelFrame(panel, now); });
    m_canvas.invalidateObject(panel);
    panel->CFTComponent::SetOrigin(frame.x(), frame.y());
    panel->CFTComponent::SetSize(frame.width(), frame.height());
    panel->InvalidateShadow();
    changed(panel, true);
}

void CACanvasEdits::keepTextForUndo(CFTComponent *component)
{
    // A panel's texts are its fields and the style it gives them; a step applied to each and
    // stepped back leaves attributes set that were not, so all are kept whole. The frame the panel
    // grew to round its fields comes back last, as it was, the fields not laid out anew.
    if (auto *panel = dynamic_cast<CFTAAddressPanel *>(component)) {
        // The panel's frame is registered first and its style last. Since a group's inverses run
        // in reverse order, undo restores the style, then each field's text, and the frame last,
        // as the comment above requires.
        registerInverse([this, panel, frame = frameOf(panel)] { restorePanelFrame(panel, frame); });
        for (unsigned int i = 0; i < panel->addressComponentCount(); ++i)
            keepTextForUndo(panel->addressComponentAtIndex(i));
        if (CDDText *own = const_cast<CFTDefComponentText &>(panel->defaultText()).GetText())
            registerInverse([this, panel, style = copyOf(own)] { restorePanelStyle(panel, style); });
        return;
    }
    // Components without text, such as plain shapes, keep nothing here; their setters rely on
    // their own inverses alone.
    if (!component || !component->GetText())
        return;
    // This only records state, so nothing is invalidated or announced; the caller makes the change
    // and calls changed().
    TextState state = captureText(component);
    registerInverse([this, component, state] { restoreTextForObject(component, state); });
}

void CACanvasEdits::keepPlaceForUndo(CFTComponent *component)
{
    if (!component)
        return;
    // The component itself is always the first entry, which restorePlace reads as the whole's
    // target; a panel's non-null fields follow with their own top-left corners.
    Places places {{component, frameOf(component).topLeft()}};
    if (auto *panel = dynamic_cast<CFTAAddressPanel *>(component))
        for (unsigned int i = 0; i < panel->addressComponentCount(); ++i)
            if (CFTComponent *field = panel->addressComponentAtIndex(i))
                places.emplace_back(field, frameOf(field).topLeft());
    registerInverse([this, component, places] { restorePlace(component, places); });
}

void CACanvasEdits::restorePlace(CFTComponent *component, const Places &places)
{
    // Saves the current places first, so the inverse of this restore moves everything back again.
    keepPlaceForUndo(component);
    m_canvas.invalidateObject(component);
    // Moved as a whole first, so that what moves with the component follows it; then each part
    // exactly where it stood (a panel's own origin set anew would lay its fields out again).
    const QPointF at = places.front().second;
    // Moved by the difference. For example, a component at (4,5) going back to (10,20) gets
    // Move(6,15), and whatever moves with it follows by the same amount.
    component->Move(at.x() - component->GetOriginX(), at.y() - component->GetOriginY(), view());
    // If Move did not land the component exactly on the saved point, the base-class setter forces
    // it there without laying a panel's fields out again.
    if (component->GetOriginX() != at.x() || component->GetOriginY() != at.y())
        component->CFTComponent::SetOrigin(at.x(), at.y());
    // Starts after the first entry, which is the component itself; a field is set only when it is
    // not already where it stood.
    for (auto part = places.begin() + 1; part != places.end(); ++part)
        if (part->first->GetOriginX() != part->second.x() || part->first->GetOriginY() != part->second.y())
            part->first->SetOrigin(part->second.x(), part->second.y());
    changed(component, false);
}

// --- Plain values -------------------------------------------------------------------------------

void CACanvasEdits::setAlignmentForObject(textAlignment alignment, CFTComponent *component)
{
    // keepTextForUndo is registered before the alignment's inverse, so undo first puts the old
    // alignment back and then the saved text states put each frame back exactly.
    if (!component)
        return;
    // An alignment lays the text, or each field of a panel, out again: undone, each takes back
    // the frame it had, which a new layout would give back only to the rounding.
    keepTextForUndo(component);
    const textAlignment old = component->GetAlignment();
    registerInverse([this, old, component] { setAlignmentForObject(old, component); });
    m_canvas.invalidateObject(component);
    component->SetAlignment(alignment);
    changed(component, true);
}

void CACanvasEdits::moveComponentDxDyForObject(double dx, double dy, CFTComponent *component)
{
    if (!component)
        return;
    // The exact old places are kept instead of an inverse Move(-dx,-dy), so undo returns to the
    // original origin even if Move adjusted the step.
    keepPlaceForUndo(component);
    m_canvas.invalidateObject(component);
    component->Move(dx, dy, view());
    changed(component, false);
}

// The common shape of the setters whose getter and setter take the same type.
#define PW_SIMPLE_SETTER(Method, Type, Getter, Setter, PostSelection)                                               \
    void CACanvasEdits::Method(Type value, CFTComponent *component)                                                 \
    {                                                                                                               \
        if (!component)                                                                                             \
            return;                                                                                                 \
        const auto old = component->Getter();                                                                       \
        registerInverse([this, old, component] { Method(old, component); });                                      \
        m_canvas.invalidateObject(component);                                                                       \
        component->Setter(value);                                                                                   \
        changed(component, PostSelection);                                                                          \
    }

// Each expansion reads the old value through the getter before setting, and its inverse calls the
// same method with that value, so undoing also registers the redo.
PW_SIMPLE_SETTER(setFlipXForObject, bool, IsFlipX, setFlipX, true)
PW_SIMPLE_SETTER(setFlipYForObject, bool, IsFlipY, setFlipY, true)
PW_SIMPLE_SETTER(setShadowForObject, bool, IsShadowed, SetShadow, true)
PW_SIMPLE_SETTER(setTileScaleForObject, float, GetTileScale, SetTileScale, true)
PW_SIMPLE_SETTER(setDataPlacingForObject, placingMode, GetDataPlacing, SetDataPlacing, true)
PW_SIMPLE_SETTER(setFilledForObject, bool, IsFilled, SetFilled, true)
PW_SIMPLE_SETTER(setStrokedForObject, bool, IsStroked, SetStroked, true)
PW_SIMPLE_SETTER(setMaskedForObject, bool, IsMasked, SetMasked, true)
PW_SIMPLE_SETTER(setAngleForObject, double, GetAngle, SetAngle, true)
PW_SIMPLE_SETTER(setShowNamedForObject, bool, IsShowNamed, SetShowNamed, true)
PW_SIMPLE_SETTER(setHaveBackColorForObject, bool, GetHaveBackColor, SetHaveBackColor, true)
PW_SIMPLE_SETTER(setSideCountForObject, double, GetSideCount, SetSideCount, true)
PW_SIMPLE_SETTER(setCurveRadiusForObject, double, GetCurveRadius, SetCurveRadius, true)

#undef PW_SIMPLE_SETTER

void CACanvasEdits::setTileForObject(bool tile, CFTComponent *component)
{
    // A null component registers nothing.
    if (!component)
        return;
    // Back to the placing it had, which may be neither of the two a switch chooses.
    const placingMode old = component->GetDataPlacing();
    // The inverse goes through setDataPlacingForObject rather than this method. A placing other
    // than placingMode(0) or placingMode(1) therefore comes back as it was, which a tile switch of
    // true or false could not give.
    registerInverse([this, old, component] { setDataPlacingForObject(old, component); });
    m_canvas.invalidateObject(component);
    // true maps to placingMode(1) and false to placingMode(0).
    component->SetDataPlacing(tile ? placingMode(1) : placingMode(0));
    changed(component, true);
}

void CACanvasEdits::setLineWidthForObject(double width, CFTComponent *component)
{
    if (!component)
        return;
    // A width is no outline: an object whose line is off keeps it off, with the width for when
    // the line is turned on (the object's own setter would turn it on without a word).
    const bool stroked = component->IsStroked();
    // Only the width is saved for undo; the stroked switch is left as this method found it, so
    // restoring the width cannot turn a line on.
    const double old = component->GetStrokeWidth();
    registerInverse([this, old, component] { setLineWidthForObject(old, component); });
    m_canvas.invalidateObject(component);
    component->SetLineWidth(width);
    // For example, a shape with its line off is given a width of 2: SetLineWidth switches the line
    // on, and this puts it back off, so only the width is kept.
    if (!stroked && component->IsStroked())
        component->SetStroked(false);
    changed(component, true);
}

void CACanvasEdits::setOpacityForObject(double opacity, CFTComponent *component)
{
    if (!component)
        return;
    // Read as a double and stored as a float, so the value handed back on undo is the float that
    // was stored.
    const double old = component->GetOpacity();
    registerInverse([this, old, component] { setOpacityForObject(old, component); });
    m_canvas.invalidateObject(component);
    component->SetOpacity(float(opacity));
    changed(component, true);
}

// Edits the view's default box rather than an object, so nothing is invalidated and changed() is
// not called. Without a view or a default box it returns before registering anything.
void CACanvasEdits::setBoxDefault(BoxDefault which, double value)
{
    CFTAView *editing = view();
    CFTDefComponentBox *box = editing ? editing->defBox() : nullptr;
    if (!box)
        return;
    double old = 0.0;
    switch (which) {
    case BoxDefault::LineWidth:
        old = double(box->GetStrokeWidth());
        break;
    case BoxDefault::Opacity:
        old = double(box->GetOpacity());
        break;
    case BoxDefault::Angle:
        old = box->GetAngle();
        break;
    }
    // Registered between the read and the write, so that the inverse holds the value from before
    // this change; the second switch mirrors the first.
    registerInverse([this, which, old] { setBoxDefault(which, old); });
    switch (which) {
    case BoxDefault::LineWidth: {
        // The stroked switch is saved around SetLineWidth, so a default width does not turn the
        // default line on; this matches setLineWidthForObject.
        const bool stroked = box->IsStroked();
        box->SetLineWidth(value);
        box->SetStroked(stroked);
        break;
    }
    case BoxDefault::Opacity:
        box->SetOpacity(float(value));
        break;
    case BoxDefault::Angle:
        box->SetAngle(value);
        break;
    }
}

// --- Fonts --------------------------------------------------------------------------------------

void CACanvasEdits::setFontForObject(const PWFont &font, CFTComponent *component)
{
    if (!component)
        return;
    keepTextForUndo(component);
    // An inverse is registered only when the component answers with a font; otherwise undo relies
    // on the saved text alone.
    if (const std::optional<PWFont> old = component->GetFont(nullptr))
        registerInverse([this, old = *old, component] { setFontForObject(old, component); });
    m_canvas.invalidateObject(component);
    component->SetFont(font);
    changed(component, false);
}

void CACanvasEdits::convertFontForObject(const std::function<PWFont(const PWFont &)> &convert,
                                         CFTComponent *component)
{
    if (!component || !convert)
        return;
    // No one font gives back runs converted each in its own way: the text is kept whole, and
    // only an object whose text is not kept gets its first run's font back over all of it.
    keepTextForUndo(component);
    // Components with kept text, and panels, whose fields were kept, get no font inverse, since
    // one font over everything would undo runs converted in different ways.
    if (!component->GetText() && !dynamic_cast<CFTAAddressPanel *>(component))
        if (const std::optional<PWFont> old = component->GetFont(nullptr))
            registerInverse([this, old = *old, component] { setFontForObject(old, component); });
    m_canvas.invalidateObject(component);
    component->ConvertFont(convert);
    changed(component, false);
}

void CACanvasEdits::setFontAttrForObject(const QTextCharFormat &attributes, CFTComponent *component)
{
    // Set and merge share changeFontAttrForObject. The lambda holds the attributes by reference,
    // which is enough because the change is called before this method returns.
    changeFontAttrForObject(component, [&attributes](CFTComponent &target) { target.SetFontAttr(attributes); });
}

void CACanvasEdits::mergeFontAttrForObject(const QTextCharFormat &attributes, CFTComponent *component)
{
    changeFontAttrForObject(component, [&attributes](CFTComponent &target) { target.MergeFontAttr(attributes); });
}

void CACanvasEdits::changeFontAttrForObject(CFTComponent *component, const std::function<void(CFTComponent &)> &change)
{
    if (!component)
        return;
    // The text is kept whole (a merge changes each run in its own way); an object whose text it
    // does not keep (a text block) gets its first run's attributes back over the whole text.
    keepTextForUndo(component);
    // Registered after the text was kept, so on undo the first run's attributes are applied first
    // and the saved text states then overwrite them where they exist.
    if (const std::optional<QTextCharFormat> old = component->GetFontAttr(nullptr))
        registerInverse([this, old = *old, component] { setFontAttrForObject(old, component); });
    m_canvas.invalidateObject(component);
    change(*component);
    changed(component, false);
}

void CACanvasEdits::changeFontSizeForObject(float delta, CFTComponent *component)
{
    if (!component)
        return;
    keepTextForUndo(component);
    // The inverse is the opposite step: +2 points is undone by -2, and the saved text then
    // restores any size that the step clamped or rounded.
    registerInverse([this, delta, component] { changeFontSizeForObject(-delta, component); });
    m_canvas.invalidateObject(component);
    component->ChangeFontSize(delta);
    changed(component, true);
}

void CACanvasEdits::setFontSizeForObject(float size, CFTComponent *component)
{
    if (!component)
        return;
    keepTextForUndo(component);
    if (const std::optional<PWFont> old = component->GetFont(nullptr)) {
        // Only the old point size is saved, so undo goes back through setFontSizeForObject rather
        // than restoring the whole font.
        const float oldSize = float(old->pointSize());
        registerInverse([this, oldSize, component] { setFontSizeForObject(oldSize, component); });
    }
    m_canvas.invalidateObject(component);
    component->SetFontSize(size);
    changed(component, true);
}

// --- Colours ------------------------------------------------------------------------------------

namespace {

// A component without that colour yields a default-constructed CDDColor, which is what its inverse
// then sets.
CDDColor colorOf(const CDDColor *color)
{
    return color ? *color : CDDColor();
}

} // namespace

void CACanvasEdits::setTextColorForObject(const CDDColor &color, CFTComponent *component)
{
    if (!component)
        return;
    keepTextForUndo(component);
    const CDDColor old = colorOf(component->GetTextColor());
    registerInverse([this, old, component] { setTextColorForObject(old, component); });
    m_canvas.invalidateObject(component);
    // The setter takes a pointer to the caller's colour.
    component->SetTextColor(&color);
    changed(component, true);
}

void CACanvasEdits::setForeColorForObject(const CDDColor &color, CFTComponent *component)
{
    if (!component)
        return;
    // A panel's colour is each of its fields': after the colour, each field takes back its own,
    // and its text as it was.
    keepTextForUndo(component);
    if (auto *panel = dynamic_cast<CFTAAddressPanel *>(component)) {
        // Each field's text colour gets its own inverse, registered before the panel-wide one, so
        // undo gives each field back its colour after the panel's stroke colour is restored.
        for (unsigned int i = 0; i < panel->addressComponentCount(); ++i) {
            CFTComponent *field = panel->addressComponentAtIndex(i);
            if (!field)
                continue;
            registerInverse([this, own = colorOf(field->GetTextColor()), field] { setTextColorForObject(own, field); });
        }
    }
    // Choosing an outline colour for a shape without an outline means wanting the outline; a
    // panel's colour is its fields' text, and asks for no border.
    if (component->getType() != ctAddressPanel && component->canStrok() && !component->IsStroked())
        setStrokedForObject(true, component);
    const CDDColor old = colorOf(component->GetStrokeColor());
    // Setting a colour also switches the saved outline on, and a kind whose line is always
    // drawn (a separator) answers "stroked" whatever the switch says: the switch itself goes
    // back with the colour.
    const bool hadOutline = component->CFTComponent::IsStroked();
    // If the saved switch was off and SetStrokeColor turned it on, the inverse sets the colour
    // back and then switches the outline off again.
    registerInverse([this, old, hadOutline, component] {
        setForeColorForObject(old, component);
        if (component->CFTComponent::IsStroked() != hadOutline)
            component->SetStroked(hadOutline);
    });
    m_canvas.invalidateObject(component);
    component->SetStrokeColor(&color);
    changed(component, true);
}

void CACanvasEdits::setBackColorForObject(const CDDColor &color, CFTComponent *component)
{
    if (!component)
        return;
    // Filling is switched on through the setter, so it has its own inverse, registered before the
    // colour's.
    if (component->canFill() && !component->IsFilled())
        setFilledForObject(true, component);
    const CDDColor old = colorOf(component->GetFillColor());
    // A colour given also switches a text's or a panel's background on, and a panel answers
    // "not filled" whatever its background says: the switch itself goes back with the colour.
    const bool hadBackground = component->GetHaveBackColor();
    registerInverse([this, old, hadBackground, component] {
        setBackColorForObject(old, component);
        if (component->GetHaveBackColor() != hadBackground)
            component->SetHaveBackColor(hadBackground);
    });
    m_canvas.invalidateObject(component);
    component->SetFillColor(&color);
    changed(component, true);
}

// --- Bounds -------------------------------------------------------------------------------------

void CACanvasEdits::setObjectBound(CFTComponent *component, const QRectF &bound)
{
    if (!component)
        return;
    // The old frame is saved before anything changes, so undo is a plain call with the previous
    // rectangle.
    const QRectF old = frameOf(component);
    registerInverse([this, old, component] { setObjectBound(component, old); });
    // Text editing ends before the frame changes, so the editor does not hold a layout for the old
    // bounds.
    if (component->isEditing())
        m_canvas.endEditText();
    m_canvas.invalidateObject(component);
    component->SetOrigin(bound.x(), bound.y());
    component->SetSize(bound.width(), bound.height());
    changed(component, true);
}

// --- Counter and file fields --------------------------------------------------------------------

namespace {

CFTCounterField *counterField(CFTComponent *component)
{
    // Checks the class ID before the static_cast, so a component of any other class gives nullptr
    // and its setter does nothing.
    return component && component->getClassID() == ciCounter ? static_cast<CFTCounterField *>(component) : nullptr;
}

CFTFileField *fileField(CFTComponent *component)
{
    return component && component->getClassID() == ciFileField ? static_cast<CFTFileField *>(component) : nullptr;
}

} // namespace

// Unlike PW_SIMPLE_SETTER, the field's text is kept as well, since these values change what the
// field shows; the old value is read before anything is registered.
#define PW_FIELD_SETTER(Method, Type, Cast, Getter, Setter, PostSelection)                                          \
    void CACanvasEdits::Method(Type value, CFTComponent *component)                                                 \
    {                                                                                                               \
        auto *field = Cast(component);                                                                              \
        if (!field)                                                                                                 \
            return;                                                                                                 \
        const auto old = field->Getter();                                                                           \
        keepTextForUndo(component);                                                                                 \
        registerInverse([this, old, component] { Method(old, component); });                                      \
        field->Setter(value);                                                                                       \
        changed(component, PostSelection);                                                                          \
    }

// The leading-zeros setter passes false, so it leaves the selection unannounced while the others
// announce it.
PW_FIELD_SETTER(setCounterStartNumberForObject, int, counterField, GetStartNumber, SetStartNumber, true)
PW_FIELD_SETTER(setCounterIncrementForObject, int, counterField, GetIncrement, SetIncrement, true)
PW_FIELD_SETTER(setCounterNumberOfDigitsForObject, int, counterField, GetZerosDigits, SetZerosDigits, true)
PW_FIELD_SETTER(setCounterLeadingZerosForObject, bool, counterField, IsLeadingZeros, SetLeadingZeros, false)
PW_FIELD_SETTER(setFileCountFieldsForObject, fieldsCount, fileField, GetCountFields, SetCountFields, true)
PW_FIELD_SETTER(setFileNumberFieldForObject, int, fileField, GetNumberField, SetNumberField, true)

#undef PW_FIELD_SETTER

void CACanvasEdits::setFileFieldFileNameForObject(const QString &path, CFTComponent *component)
{
    CFTFileField *field = fileField(component);
    if (!field)
        return;
    // Read through getData before the text is kept, so the inverse holds the path as a QString.
    const QString old = field->GetFileName().getData();
    keepTextForUndo(component);
    registerInverse([this, old, component] { setFileFieldFileNameForObject(old, component); });
    field->SetFile(CDDString(path));
    changed(component, true);
}

void CACanvasEdits::setDelimeterForObject(const QString &delimiter, CFTComponent *component)
{
    CFTFileField *field = fileField(component);
    if (!field)
        return;
    const QString old = field->GetDelimeter().getData();
    keepTextForUndo(component);
    registerInverse([this, old, component] { setDelimeterForObject(old, component); });
    field->SetDelimeter(CDDString(delimiter));
    changed(component, true);
}

// --- Baseline and kerning: each step is the other's inverse -------------------------------------

#define PW_STEP_SETTER(Method, Operation, Inverse)                                                                  \
    void CACanvasEdits::Method(CFTComponent *component)                                                             \
    {                                                                                                               \
        if (!component)                                                                                             \
            return;                                                                                                 \
        keepTextForUndo(component);                                                                                 \
        registerInverse([this, component] { Inverse(component); });                                                \
        component->Operation();                                                                                     \
        changed(component, false);                                                                                  \
    }

// Each operation's inverse is its opposite, so raising is undone by lowering; the kept text puts
// back exactly what one step could not.
PW_STEP_SETTER(raiseBaselineForObject, raiseBaseline, lowerBaselineForObject)
PW_STEP_SETTER(lowerBaselineForObject, lowerBaseline, raiseBaselineForObject)
PW_STEP_SETTER(loosenKerningForObject, loosenKerning, tightenKerningForObject)
PW_STEP_SETTER(tightenKerningForObject, tightenKerning, loosenKerningForObject)

#undef PW_STEP_SETTER

// --- Pictures -----------------------------------------------------------------------------------

void CACanvasEdits::setMaskForObject(std::shared_ptr<PWImage> mask, CFTComponent *component)
{
    // Only components that can be masked are changed.
    if (!component || !component->canMasked())
        return;
    // Masking is switched on through its setter, which registers its own inverse before the
    // mask's.
    if (!component->IsMasked())
        setMaskedForObject(true, component);
    const CDDPicture *current = component->getMask();
    // A component without a mask gives a null image, which its inverse passes back through
    // CDDPicture.
    std::shared_ptr<PWImage> old = current ? current->getData() : nullptr;
    registerInverse([this, old, component] { setMaskForObject(old, component); });
    component->setMask(CDDPicture(std::move(mask)));
    changed(component, true);
}

void CACanvasEdits::replaceImageForObject(std::shared_ptr<PWImage> image, CFTComponent *component)
{
    if (!component)
        return;
    // The crop is cleared first and registers its own inverses, so undo restores the old image
    // before the crop and bounds come back; this does nothing for components that are not
    // pictures.
    setSourceRectIsClearForObject(QRectF(), true, component);
    std::shared_ptr<PWImage> old = component->GetObjectData();
    registerInverse([this, old, component] { replaceImageForObject(old, component); });
    const QString name = image ? image->name() : QString();
    component->SetObjectData(std::move(image));
    changed(component, true);
    // Logs the new image's name only when the FTShowImageName default is on; for example,
    // FULLSIZE_sky is logged as sky.
    if (PWUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("FTShowImageName")) && !name.isEmpty()) {
        const QString prefix = QStringLiteral("FULLSIZE_");
        qCInfo(lcCanvas).noquote() << (name.startsWith(prefix) ? name.mid(prefix.size()) : name);
    }
}

void CACanvasEdits::setSourceRectIsClearForObject(const QRectF &rect, bool isClear, CFTComponent *component)
{
    // Only picture components carry a source rectangle; any other class returns before registering
    // anything.
    if (!component || component->getClassID() != ciPicture)
        return;
    auto *picture = static_cast<CFTPicture *>(component);
    // Undone in the reverse order: the crop, then the bounds it came with, then the redraw.
    registerInverse([this, component] { m_canvas.invalidateObject(component); });
    const QRectF bound = frameOf(component);
    registerInverse([this, bound, component] { setObjectBound(component, bound); });
    const QRectF crop(picture->getSrcRectX(), picture->getSrcRectY(), picture->getSrcRectWidth(),
                      picture->getSrcRectHeight());
    // Saved as the current crop plus a flag, so undo either clears the crop again or sets back the
    // rectangle that was there.
    const bool wasClear = !picture->hasSrcRect();
    registerInverse([this, crop, wasClear, component] { setSourceRectIsClearForObject(crop, wasClear, component); });
    // Nothing is invalidated or announced here; callers such as replaceImageForObject call
    // changed() after their own change.
    if (!isClear)
        picture->setSrcRect(float(rect.x()), float(rect.y()), float(rect.width()), float(rect.height()));
    else
        picture->clearSrcRect();
}
