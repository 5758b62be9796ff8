/*
 * Carries the Format commands of one canvas to the design. Each command first checks for the view,
 * then takes one of three paths: it restyles the in-place editor's letters through
 * changeEditedText, which font, attribute and colour changes share; it changes the defaults new
 * objects take, when nothing is selected and no background is edited; or it changes the selected
 * objects through the canvas's edit setters under one named Step. The colour-target flags, set by
 * setToolMode and changeColor, are the only state kept between calls, and they pick which default
 * a colour goes to once the selection is empty. The colour-well commands act only while the canvas
 * holds its window's focus.
 */
#include "app/canvas/CACanvasFormat.h"

#include "app/canvas/CACanvasEdits.h"
#include "app/canvas/CACanvasSelection.h"
#include "app/canvas/CACanvasTextEditor.h"
#include "app/canvas/CADocView.h"
#include "kernel/base/CDDNumberRange.h"
#include "kernel/component/CFTComponent.h"
#include "kernel/component/CFTDefComponentBox.h"
#include "kernel/component/CFTDefComponentText.h"
#include "kernel/document/CFTADocument.h"
#include "kernel/document/CFTAView.h"
#include "kernel/merge/CADocument.h"
#include "kernel/render/CDDText.h"
#include "kernel/render/CDDTextRuns.h"
#include "platform/PWTextAttributes.h"

#include <QCursor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

namespace {

// The low four bits of an alignment are the horizontal alignment; the next four stay with the
// object.
textAlignment withHorizontal(textAlignment current, int alignment)
{
    // Example: a current alignment of 0x21 and an alignment of 0x02 give 0x22; any bits of the
    // passed alignment above the low four are dropped.
    return textAlignment((int(current) & 0xF0) | (alignment & 0x0F));
}

// Two modes. Without convertSize, the change's conversion (or none) is applied, and only a result
// above the highest font size is capped, keeping its name and flags. With convertSize, only the
// size changes, absolute or added, and it is then clamped at both ends.
PWFont convertedFont(const CACanvasFormat::FontChange &change, const PWFont &font)
{
    if (!change.convertSize) {
        const PWFont converted = change.convert ? change.convert(font) : font;
        if (converted.pointSize() <= CDDRanges::kFontSize.highest)
            return converted;
        return PWFont(converted.postScriptName(), CDDRanges::kFontSize.highest, converted.flags());
    }
    // Example: a 12 pt font with a relative size of 4 gives 16. With a relative size of -20 it
    // gives -8, which the clamp raises to the minimum text size.
    const double size = change.isAbsoluteSize ? double(change.size) : font.pointSize() + double(change.size);
    // Within the sizes a design is read back with, as the text's own setters keep them.
    return PWFont(font.postScriptName(), std::clamp(size, CDDText::kMinFontSize, CDDRanges::kFontSize.highest),
                  font.flags());
}

} // namespace

CACanvasFormat::CACanvasFormat(CADocView &canvas)
    : m_canvas(canvas)
{
}

void CACanvasFormat::setTargets(bool text, bool field, bool separator, bool address)
{
    // Assigned in the order the struct declares its flags; every caller here passes at most one
    // true, which keeps the struct's rule.
    m_targets = {text, field, separator, address};
}

// --- Tools and display switches -------------------------------------------------------------------

void CACanvasFormat::setToolMode(toolMode mode)
{
    CFTAView *view = m_canvas.ftView();
    if (!view)
        return;
    // Read before setToolMode replaces it. While the background tool is current, background
    // editing is turned off and the background and viewport are redrawn, even when the same tool
    // is set again.
    if (view->getToolMode() == toolBackground) {
        view->setEditBackground(false);
        m_canvas.invalidateObject(view->getBackground());
        m_canvas.viewport()->update();
    }
    view->setToolMode(mode);
    // The separator tool colours no default of its own: a colour then goes nowhere until an
    // object or another tool says where.
    setTargets(mode == toolText, mode == toolField, false, false);
    // The cursor shape follows the new tool at once, from the mouse's present position mapped into
    // the viewport, without waiting for the mouse to move.
    m_canvas.updateCursorAt(m_canvas.viewport()->mapFromGlobal(QCursor::pos()));
    Q_EMIT m_canvas.toolModeChanged();
}

void CACanvasFormat::showGuidelineAreas()
{
    // A toggle; the viewport is redrawn even when there is no view.
    if (CFTAView *view = m_canvas.ftView())
        view->SetDrawGuidelines(!view->NeedDrawGuidelines());
    m_canvas.viewport()->update();
}

void CACanvasFormat::showFIMBarcode()
{
    CADocument *document = m_canvas.document();
    CFTADocument *design = document ? document->ftDocument() : nullptr;
    // Toggles the mark's visibility; nothing happens with no document, no design, or a label.
    if (!design || document->docType() == dtLabel)
        return;
    design->setFIMBarcodeVisible(!design->isFIMBarcodeVisible());
    m_canvas.viewport()->update();
}

// --- Text and font --------------------------------------------------------------------------------

void CACanvasFormat::alignText(int alignment)
{
    CFTAView *view = m_canvas.ftView();
    if (!view)
        return;
    // Defaults take the alignment only when changesDefaults holds, that is with nothing selected,
    // when the loop below has nothing to do.
    if (CFTDefComponentText *defaults = view->defText(); defaults && changesDefaults(*view))
        defaults->SetAlignment(withHorizontal(defaults->GetAlignment(), alignment));
    const std::vector<CFTComponent *> selection = view->getSelComponents();
    CACanvasEdits &edits = m_canvas.edits();
    // The Step stays open until the function returns, so every setter in the loop falls within it;
    // its flag is false for an empty selection.
    CACanvasEdits::Step step(edits, QStringLiteral("CHANGE_ALIGNMENT"), !selection.empty());
    for (CFTComponent *component : selection)
        edits.setAlignmentForObject(withHorizontal(component->GetAlignment(), alignment), component);
}

bool CACanvasFormat::changeEditedText(const std::function<void(QTextCharFormat &)> &change, bool wholeWithoutSelection,
                                      const QString &stepKey)
{
    // A false return tells the caller to change defaults and objects instead; a true return means
    // the command was handled in the editor.
    if (!m_canvas.isEditingText())
        return false;
    CACanvasTextEditor *editor = m_canvas.fieldEditor();
    QTextDocument *contents = editor->document();
    QTextCursor cursor = editor->textCursor();
    // With no selection, the cursor's own format is what the next typed characters take; it is set
    // back on the editor so the change sticks. Unless the whole text is asked for, or the text is
    // empty, that is all.
    if (!cursor.hasSelection()) {
        QTextCharFormat format = cursor.charFormat();
        change(format);
        cursor.setCharFormat(format);
        editor->setTextCursor(cursor);
        if (!wholeWithoutSelection || contents->isEmpty())
            return true;
    }
    // Runs are gathered first: a run restyled can merge with or split from its neighbours.
    struct Run
    {
        int from;
        int to;
        QTextCharFormat format;
    };
    std::vector<Run> runs;
    // Without a selection the range is the whole text. characterCount counts the closing paragraph
    // separator, so a text of "Hello" gives 6 and an end of 5.
    const int start = cursor.hasSelection() ? cursor.selectionStart() : 0;
    const int end = cursor.hasSelection() ? cursor.selectionEnd() : contents->characterCount() - 1;
    // Each fragment is a run of one format, clipped to [start, end). Example: a selection 3..8
    // over fragments 0..5 and 5..10 gives runs 3..5 and 5..8.
    for (QTextBlock block = contents->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from < to)
                runs.push_back({from, to, fragment.charFormat()});
        }
    }
    // Counted before and after the edit block. The undo action is renamed only if the canvas's
    // edits registered something in between, so an edit that recorded nothing leaves the last
    // step's name alone.
    const int registered = m_canvas.edits().registrations();
    QTextCursor edit(contents);
    // One edit block makes all the runs a single undo step of the text document.
    edit.beginEditBlock();
    for (Run &run : runs) {
        change(run.format);
        // The run's changed format replaces its whole range. Because each fragment's own format
        // was copied and changed, properties the change leaves alone are kept.
        edit.setPosition(run.from);
        edit.setPosition(run.to, QTextCursor::KeepAnchor);
        edit.setCharFormat(run.format);
    }
    edit.endEditBlock();
    // The letters restyled are the step the edit recorded, named for what it did.
    if (PWUndoManager *undo = m_canvas.document() ? m_canvas.document()->undoManager() : nullptr;
        undo && m_canvas.edits().registrations() != registered)
        undo->setActionName(stepKey);
    return true;
}

void CACanvasFormat::changeFont(const FontChange &change)
{
    CFTAView *view = m_canvas.ftView();
    if (!view)
        return;
    // Neither a size nor a conversion: nothing to apply, and no step or notification either.
    if (!change.convertSize && !change.convert)
        return;
    const QTextDocument *edited = m_canvas.fieldEditor()->document();
    // Each run's font is rebuilt from its Qt font and stored PostScript name, converted, and
    // written back. The layout extras are then recomputed against the edited document.
    const bool inPlace = changeEditedText([&change, edited](QTextCharFormat &format) {
        const PWFont font = PWFont::fromQFont(textruns::fontOf(format, edited),
                                              format.property(PWTextAttributes::PostScriptFontName).toString());
        convertedFont(change, font).applyTo(&format);
        textruns::applyLayoutExtras(&format, edited);
    });
    // Handled in the editor: defaults and selected objects stay as they are.
    if (inPlace)
        return;
    if (CFTDefComponentText *defaults = view->defText(); defaults && changesDefaults(*view)) {
        // The three cases mirror those of the loop below, applied to the default text.
        if (change.convertSize && change.isAbsoluteSize)
            defaults->SetFontSize(change.size);
        else if (change.convertSize)
            defaults->ChangeFontSize(change.size);
        else if (const std::optional<PWFont> font = defaults->GetFont(nullptr))
            defaults->SetFont(change.convert(*font));
    }
    const std::vector<CFTComponent *> selection = view->getSelComponents();
    CACanvasEdits &edits = m_canvas.edits();
    {
        // The enclosing braces close this Step before the selection notification below is sent.
        CACanvasEdits::Step step(edits, QStringLiteral("CHANGE_FONT"), !selection.empty());
        for (CFTComponent *component : selection) {
            if (change.convertSize && change.isAbsoluteSize) {
                edits.setFontSizeForObject(change.size, component);
            } else if (change.convertSize) {
                edits.changeFontSizeForObject(change.size, component);
            } else if (component->GetFont(nullptr)) {
                // Run by run, as letters typed in and selected are converted; an object without
                // characters of its own (a shape) has no font to convert.
                edits.convertFontForObject([&change](const PWFont &font) { return convertedFont(change, font); },
                                           component);
            }
        }
    }
    // The font panel and the inspector's size show the changed font.
    if (!selection.empty())
        m_canvas.notifySelectionChanged();
}

std::vector<PWFont> CACanvasFormat::fontsReached() const
{
    std::vector<PWFont> fonts;
    const CFTAView *view = m_canvas.ftView();
    if (!view)
        return fonts;
    // While editing, the runs are read from the editor, not from the objects. The same clipping as
    // changeEditedText gives one font per overlapping fragment, in text order; without a
    // selection, one font, the cursor's.
    if (m_canvas.isEditingText()) {
        // Each run as changeFont converts it.
        const QTextDocument *contents = m_canvas.fieldEditor()->document();
        const auto fontOf = [contents](const QTextCharFormat &format) {
            return PWFont::fromQFont(textruns::fontOf(format, contents),
                                     format.property(PWTextAttributes::PostScriptFontName).toString());
        };
        const QTextCursor cursor = m_canvas.fieldEditor()->textCursor();
        if (!cursor.hasSelection()) {
            fonts.push_back(fontOf(cursor.charFormat()));
            return fonts;
        }
        const int start = cursor.selectionStart();
        const int end = cursor.selectionEnd();
        for (QTextBlock block = contents->findBlock(start); block.isValid() && block.position() < end; block = block.next())
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (std::max(start, fragment.position()) < std::min(end, fragment.position() + fragment.length()))
                    fonts.push_back(fontOf(fragment.charFormat()));
            }
        return fonts;
    }
    // Every selected object's fonts, appended in selection order; the same font may appear more
    // than once.
    for (const CFTComponent *component : view->getSelComponents()) {
        const std::vector<PWFont> own = CACanvasSelection::fontsOf(component);
        fonts.insert(fonts.end(), own.begin(), own.end());
    }
    return fonts;
}

void CACanvasFormat::changeAttributes(const QTextCharFormat &attributes)
{
    CFTAView *view = m_canvas.ftView();
    if (!view)
        return;
    // QTextCharFormat::merge sets only the properties that attributes holds, so each run keeps its
    // others.
    if (changeEditedText([&attributes](QTextCharFormat &format) { format.merge(attributes); }))
        return;
    // Only the changed attributes: new texts keep their font, size and colour.
    if (CFTDefComponentText *defaults = view->defText(); defaults && changesDefaults(*view))
        defaults->MergeFontAttr(attributes);
    const std::vector<CFTComponent *> selection = view->getSelComponents();
    CACanvasEdits &edits = m_canvas.edits();
    CACanvasEdits::Step step(edits, QStringLiteral("CHANGE_FONT"), !selection.empty());
    for (CFTComponent *component : selection)
        // An object without a text of its own (a shape) has no attributes to change; a text of
        // several styles keeps each, with the changed attributes over it.
        if (component->GetFontAttr(nullptr))
            edits.mergeFontAttrForObject(attributes, component);
}

// --- Colours --------------------------------------------------------------------------------------

void CACanvasFormat::changeColor(const CDDColor &color)
{
    CFTAView *view = m_canvas.ftView();
    if (!view)
        return;
    // Typing in place, the colour is the typed characters': the words selected, else what is
    // typed next, as the text's other attributes. A field of a panel with the caret in it and no
    // word selected is the field the user points at: its text is each person's in turn, so a
    // colour for what is typed next alone would not outlast the next person; the whole field
    // takes it.
    const QColor typed = color.toQColor();
    // caretInField decides wholeWithoutSelection. In an address panel field with no selection, the
    // whole text is recoloured as well as the cursor format.
    if (changeEditedText([&typed](QTextCharFormat &format) { format.setForeground(typed); }, caretInField(),
                         QStringLiteral("CHANGE_FORECOLOR")))
        return;
    CACanvasEdits &edits = m_canvas.edits();
    // Read before any change. When it is true, nothing is selected and no background is edited, so
    // neither branch below changes an object. The flags left by setToolMode or an earlier colour
    // then decide which default follows.
    const bool defaults = changesDefaults(*view);
    // Editing the background, the colour becomes its fill and the field flag is set, so the box
    // fill default takes the next colour chosen with nothing selected.
    if (view->needEditBackground()) {
        CACanvasEdits::Step step(edits, QStringLiteral("CHANGE_FORECOLOR"), true);
        edits.setBackColorForObject(color, view->getBackground());
        setTargets(false, true, false, false);
    } else {
        const std::vector<CFTComponent *> selection = view->getSelComponents();
        CACanvasEdits::Step step(edits, QStringLiteral("CHANGE_FORECOLOR"), !selection.empty());
        // Each object sets the flags anew, so with a mixed selection the kind of the last object
        // wins. Example: a text followed by a separator leaves only the separator flag set.
        for (CFTComponent *component : selection) {
            switch (component->getType()) {
            case ctText:
            case ctAddressText:
                edits.setTextColorForObject(color, component);
                setTargets(true, false, false, false);
                break;
            case ctAddressPanel:
                edits.setForeColorForObject(color, component);
                setTargets(false, false, false, true);
                break;
            case ctSeparator:
                edits.setForeColorForObject(color, component);
                setTargets(false, false, true, false);
                break;
            default:
                edits.setBackColorForObject(color, component);
                setTargets(false, true, false, false);
                break;
            }
        }
    }
    // An address panel's colour is no default of anything.
    if (!defaults)
        return;
    // Each flag has its own default: field is the box's fill, separator the box's stroke, text the
    // default text's stroke; address has none. Example: after colouring a separator and
    // deselecting, a new colour becomes the default box stroke.
    if (m_targets.field)
        if (CFTDefComponentBox *box = view->defBox())
            box->SetFillColor(&color);
    if (m_targets.separator)
        if (CFTDefComponentBox *box = view->defBox())
            box->SetStrokeColor(&color);
    if (m_targets.text)
        if (CFTDefComponentText *text = view->defText())
            text->SetStrokeColor(&color);
}

bool CACanvasFormat::caretInField() const
{
    const CFTAView *view = m_canvas.ftView();
    const CFTComponent *operated = view ? view->getOperObject() : nullptr;
    // True only while text is edited in place and the object being operated on is an address
    // panel, judged by class ID rather than component type.
    return m_canvas.isEditingText() && operated && operated->getClassID() == ciAddressPanel;
}

std::optional<QColor> CACanvasFormat::colorShown() const
{
    const CFTAView *view = m_canvas.ftView();
    if (!view)
        return std::nullopt;
    if (m_canvas.isEditingText()) {
        const QBrush typed = m_canvas.fieldEditor()->textCursor().charFormat().foreground();
        // A format without a foreground brush draws in the default colour, shown as black.
        return typed.style() == Qt::NoBrush ? QColor(Qt::black) : typed.color();
    }
    // Shown opaque: a swatch picked next keeps the panel's opacity, and a clear fill would
    // otherwise give an invisible colour.
    const auto shown = [](const CDDColor *color) -> std::optional<QColor> {
        if (!color)
            return std::nullopt;
        QColor opaque = color->toQColor();
        opaque.setAlpha(255);
        return opaque;
    };
    if (view->needEditBackground())
        return view->getBackground() ? shown(view->getBackground()->GetFillColor()) : std::nullopt;
    const std::vector<CFTComponent *> selection = view->getSelComponents();
    // Only the first selected object counts; a null first entry gives nothing.
    if (selection.empty() || !selection.front())
        return std::nullopt;
    CFTComponent *first = selection.front();
    // The kind picks the colour changeColor sets: text colour for texts, stroke for panels and
    // separators, fill for every other kind.
    switch (first->getType()) {
    case ctText:
    case ctAddressText:
        return shown(first->GetTextColor());
    case ctAddressPanel:
    case ctSeparator:
        return shown(first->GetStrokeColor());
    default:
        return shown(first->GetFillColor());
    }
}

// The settings new objects of the current tool take: a text's, else a box's.
CFTComponent *CACanvasFormat::toolDefaults(CFTAView &view)
{
    // Any tool other than text gets the box defaults; either pointer may be null.
    return view.getToolMode() == toolText ? static_cast<CFTComponent *>(view.defText())
                                          : static_cast<CFTComponent *>(view.defBox());
}

bool CACanvasFormat::changesDefaults(const CFTAView &view)
{
    // Every command reads this before touching defaults, so a command with a selection never
    // changes what new objects get.
    return view.getSelComponents().empty() && !view.needEditBackground();
}

bool CACanvasFormat::isFirstResponder() const
{
    const QWidget *window = m_canvas.window();
    // False when the canvas has no window, or when another widget in that window has focus.
    return window && window->focusWidget() == &m_canvas;
}

void CACanvasFormat::textColor(const CDDColor &color)
{
    CFTAView *view = m_canvas.ftView();
    if (!view || !isFirstResponder())
        return;
    const std::vector<CFTComponent *> selection = view->getSelComponents();
    // Text colour changes no defaults, so an empty selection ends the command with no step.
    if (selection.empty())
        return;
    CACanvasEdits &edits = m_canvas.edits();
    CACanvasEdits::Step step(edits, QStringLiteral("CHANGE_TEXTCOLOR"), true);
    for (CFTComponent *component : selection)
        edits.setTextColorForObject(color, component);
}

void CACanvasFormat::foreColor(const CDDColor &color)
{
    CFTAView *view = m_canvas.ftView();
    if (!view || !isFirstResponder())
        return;
    // Defaults are changed before the empty-selection return. With nothing selected, that is the
    // command's whole effect, and no step is recorded.
    if (CFTComponent *defaults = toolDefaults(*view); defaults && changesDefaults(*view))
        defaults->SetStrokeColor(&color);
    const std::vector<CFTComponent *> selection = view->getSelComponents();
    if (selection.empty())
        return;
    CACanvasEdits &edits = m_canvas.edits();
    CACanvasEdits::Step step(edits, QStringLiteral("CHANGE_FORECOLOR"), true);
    for (CFTComponent *component : selection)
        edits.setForeColorForObject(color, component);
}

void CACanvasFormat::backColor(const CDDColor &color)
{
    CFTAView *view = m_canvas.ftView();
    if (!view || !isFirstResponder())
        return;
    // As in foreColor. While the background is edited, changesDefaults fails and the defaults are
    // skipped.
    if (CFTComponent *defaults = toolDefaults(*view); defaults && changesDefaults(*view))
        defaults->SetFillColor(&color);
    CACanvasEdits &edits = m_canvas.edits();
    // The background branch returns before the selection is read, so selected objects are not
    // recoloured while the background is edited.
    if (view->needEditBackground()) {
        // Undoable, under no name of its own.
        CACanvasEdits::Step step(edits, QString());
        edits.setBackColorForObject(color, view->getBackground());
        return;
    }
    const std::vector<CFTComponent *> selection = view->getSelComponents();
    if (selection.empty())
        return;
    CACanvasEdits::Step step(edits, QStringLiteral("CHANGE_BACKCOLOR"), true);
    for (CFTComponent *component : selection)
        edits.setBackColorForObject(color, component);
}
