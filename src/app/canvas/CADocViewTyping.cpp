// An edit in place left for a moment and taken up again where it stood, for the commands that
// write the design out as it stands (a save while typing writes what leaving the edit would).
#include "app/canvas/CADocView.h"

#include "app/canvas/CACanvasEdits.h"
#include "app/canvas/CACanvasTextEditor.h"
#include "kernel/address/CFTAAddressPanel.h"
#include "kernel/base/FTClassID.h"
#include "kernel/document/CFTADocument.h"
#include "kernel/document/CFTAView.h"
#include "kernel/merge/CADocument.h"
#include "kernel/text/CFTACapitalsTyping.h"
#include "platform/PWUndoManager.h"

#include <QFocusEvent>
#include <QGraphicsScene>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

std::optional<CADocView::TypingPlace> CADocView::leaveTyping()
{
    if (!m_view || !m_editor->isAttached() || !m_view->getOperObject())
        return std::nullopt;
    TypingPlace place;
    place.operated = m_view->getOperObject();
    place.typed = place.operated;
    if (place.operated->getClassID() == ciAddressPanel)
        if (CFTAAddressText *field = static_cast<CFTAAddressPanel *>(place.operated)->currentText())
            place.typed = field;
    const QTextCursor cursor = m_editor->textCursor();
    place.anchor = cursor.anchor();
    place.position = cursor.position();
    if (!cursor.hasSelection())
        place.typingFormat = cursor.charFormat();
    m_edits->noteLeftSelection(place.typed, place.anchor, place.position);
    endEditText();
    return place;
}

bool CADocView::hasStep(bool redo) const
{
    const PWUndoManager *undo = m_document ? m_document->undoManager() : nullptr;
    return undo && (redo ? undo->canRedo() : undo->canUndo());
}

void CADocView::takeStep(bool redo)
{
    PWUndoManager *undo = m_document ? m_document->undoManager() : nullptr;
    if (!undo || !hasStep(redo))
        return;
    // A step of the design is taken with the edit open, as it always was, the typing's own runs
    // leaving it for a moment themselves; a text typed under capitals holds the characters typed,
    // where no step's text may land: it is left as a save leaves it, and taken up again.
    const bool underCapitals =
        isEditingText() && m_editor->document()->findChild<CFTACapitalsTyping *>(QString(), Qt::FindDirectChildrenOnly);
    std::optional<TypingPlace> place = underCapitals ? leaveTyping() : std::nullopt;
    m_edits->takeSelectionAfterStep(nullptr);
    if (redo)
        undo->redo();
    else
        undo->undo();
    const std::optional<std::pair<int, int>> caret =
        m_edits->takeSelectionAfterStep(place ? place->typed : nullptr);
    m_edits->noteLeftSelection(nullptr, -1, -1);
    if (!place)
        return;
    if (caret) {
        place->anchor = caret->first;
        place->position = caret->second;
    }
    // A style chosen for the letters typed next is no part of the history: the text a step gives
    // back is typed on in its own style at the caret.
    place->typingFormat.reset();
    resumeTyping(*place);
}

void CADocView::resumeTyping(const TypingPlace &place)
{
    if (!m_view || !m_document || !place.operated || m_editor->isAttached())
        return;
    // Only an object the design still holds, on the side shown.
    const std::vector<CFTComponent *> shown = m_view->GetCurrentComponents();
    if (std::find(shown.cbegin(), shown.cend(), place.operated) == shown.cend())
        return;
    m_view->resumeEditText(this, m_editor, place.operated, place.typed);
    attachEditor();
    if (!m_editor->isAttached())
        return;
    // The letters stand where they stood (the capitals shown give way to the letters typed, one
    // for one); what the end of the edit changed around them keeps the selection within the text.
    const int last = m_editor->document()->characterCount() - 1;
    QTextCursor cursor = m_editor->textCursor();
    cursor.setPosition(std::clamp(place.anchor, 0, last));
    cursor.setPosition(std::clamp(place.position, 0, last), QTextCursor::KeepAnchor);
    if (place.typingFormat && !cursor.hasSelection() && cursor.position() == place.position)
        cursor.setCharFormat(*place.typingFormat);
    m_editor->setTextCursor(cursor);
}

void CADocView::focusInEvent(QFocusEvent *event)
{
    QGraphicsView::focusInEvent(event);
    // The scene gives its focus item back after a popup or a window change, not after the menu
    // bar took the keys (Alt and a menu's letter): the edit stays open, so it takes them again.
    if (m_editor->isAttached() && scene() && scene()->focusItem() != m_editor)
        m_editor->setFocus(event->reason());
}
