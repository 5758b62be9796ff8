// The typing steps: each run of letters typed into a text is a step of the design's history,
// whose inverse gives back the text, its frame, its person and the caret as they stood before it.
#include "app/canvas/CACanvasEdits.h"

#include "app/canvas/CACanvasTextEditor.h"
#include "app/canvas/CADocView.h"
#include "kernel/address/CFTAAddressText.h"
#include "kernel/address/FTStoredPerson.h"
#include "kernel/component/CFTComponent.h"
#include "kernel/merge/CADocument.h"
#include "kernel/render/CDDText.h"
#include "kernel/text/CFTACapitalsTyping.h"
#include "platform/PWUndoManager.h"

#include <QTextCursor>
#include <QTextDocument>

#include <tuple>
#include <utility>

CACanvasEdits::Typing CACanvasEdits::captureTyping(CFTComponent *owner, CFTComponent *typed) const
{
    Typing typing;
    typing.owner = owner;
    typing.typed = typed;
    typing.text = captureText(typed);
    typing.ownerFrame = frameOf(owner);
    if (const auto *field = dynamic_cast<const CFTAAddressText *>(typed))
        typing.keptAsTyped = field->isResetFormatRules();
    if (const auto *plain = dynamic_cast<const CFTAText *>(typed))
        typing.typedCharacters = plain->typedCharactersAsLeft();
    const textCategory category = typed ? typed->GetTextCategory() : tcNone;
    if (CADocument *doc = m_canvas.document();
        doc && category != tcNone && category != tcSimpleText && dynamic_cast<const CFTAAddressText *>(typed)) {
        typing.personKept = true;
        if (const std::shared_ptr<PWPerson> person = doc->currentPerson(typed->GetToFrom()))
            typing.person = FTStoredPerson::copyWithIdentity(*person);
    }
    const CACanvasTextEditor *editor = m_canvas.fieldEditor();
    if (m_canvas.isEditingText() && typed && typed->GetText() && editor->document() == typed->GetText()->getContents()) {
        typing.anchor = editor->textCursor().anchor();
        typing.position = editor->textCursor().position();
    } else if (typed && typed == m_leftTyped) {
        std::tie(typing.anchor, typing.position) = m_leftSelection;
    }
    return typing;
}

CACanvasEdits::Typing CACanvasEdits::captureTypingMidway(const Typing &atStart) const
{
    Typing typing;
    typing.owner = atStart.owner;
    typing.typed = atStart.typed;
    typing.text = captureText(atStart.typed);
    typing.ownerFrame = frameOf(atStart.owner);
    // A field of a panel whose words were typed keeps them from the panel's punctuation once the
    // edit ends; the words as they began keep the rule they had.
    const bool otherWords = typing.text.text && atStart.text.text
                            && typing.text.text->getString() != atStart.text.text->getString();
    typing.keptAsTyped = atStart.keptAsTyped || (otherWords && atStart.owner != atStart.typed);
    if (const auto *plain = dynamic_cast<const CFTAText *>(atStart.typed))
        typing.typedCharacters = plain->typedCharactersAsLeft();
    // The person hears of the words when the edit ends: taken back to here, it is told the words
    // the text then shows.
    typing.personKept = atStart.personKept && !otherWords;
    typing.person = typing.personKept ? atStart.person : nullptr;
    const CACanvasTextEditor *editor = m_canvas.fieldEditor();
    if (m_canvas.isEditingText()) {
        typing.anchor = editor->textCursor().anchor();
        typing.position = editor->textCursor().position();
    }
    return typing;
}

void CACanvasEdits::beginTyping(CFTComponent *owner, CFTComponent *typed)
{
    m_typing.reset();
    m_typingStart.reset();
    m_typingStepOpen = false;
    if (owner && typed && typed->GetText()) {
        m_typingStart = captureTyping(owner, typed);
        m_typing = m_typingStart;
    }
}

void CACanvasEdits::typingChanged(bool newRun)
{
    if (!m_typing || !m_typingStart)
        return;
    PWUndoManager *undo = undoManager();
    const bool recording = undo && undo->isUndoRegistrationEnabled() && !undo->isUndoing() && !undo->isRedoing()
                           && m_stepDepth == 0;
    if (recording && (newRun || !m_typingStepOpen)) {
        // The text as it stood before this change, which the step gives back.
        m_recordingTyping = true;
        undo->beginUndoGrouping();
        registerInverse([this, before = *m_typing] { restoreTyping(before); });
        undo->setActionName(QStringLiteral("TYPING"));
        undo->endUndoGrouping();
        m_recordingTyping = false;
        m_typingStepOpen = true;
    } else if (!recording) {
        m_typingStepOpen = false;
    }
    m_typing = captureTypingMidway(*m_typingStart);
}

void CACanvasEdits::typingSettled()
{
    if (m_typing && m_typingStart && m_canvas.isEditingText())
        m_typing = captureTypingMidway(*m_typingStart);
}

void CACanvasEdits::endTyping()
{
    m_typing.reset();
    m_typingStart.reset();
    m_typingStepOpen = false;
}

void CACanvasEdits::noteLeftSelection(const CFTComponent *typed, int anchor, int position)
{
    m_leftTyped = typed;
    m_leftSelection = {anchor, position};
}

std::optional<std::pair<int, int>> CACanvasEdits::takeSelectionAfterStep(const CFTComponent *typed)
{
    const CFTComponent *stepped = std::exchange(m_steppedTyped, nullptr);
    std::optional<std::pair<int, int>> selection = std::exchange(m_selectionAfterStep, {});
    return typed && stepped == typed ? selection : std::nullopt;
}

void CACanvasEdits::restoreTyping(const Typing &typing)
{
    // The text as it stands, for the step back: as the edit holds it where it is typed in (leaving
    // the edit lays it out anew), else as it is.
    const bool typedIn = m_typingStart && m_typingStart->typed == typing.typed && m_canvas.isEditingText();
    const Typing standing = typedIn ? captureTypingMidway(*m_typingStart) : captureTyping(typing.owner, typing.typed);
    // The text must not be under the editor while its contents are replaced: an edit open is left
    // for the step, as a save leaves it, and taken up again once the text is back.
    std::optional<CADocView::TypingPlace> place = m_canvas.leaveTyping();
    const Typing &now = standing;
    registerInverse([this, now] { restoreTyping(now); });
    // The caret goes back where it stood in the text given back.
    m_steppedTyped = typing.typed;
    m_selectionAfterStep.reset();
    if (typing.anchor >= 0 && typing.position >= 0)
        m_selectionAfterStep = std::pair(typing.anchor, typing.position);
    // Typing taken back gives the field back to its panel's punctuation as well; typing put back
    // is the field's own text again, which its person takes once the whole text is back (the
    // text comes back piece by piece, and no piece is the person's).
    auto *field = dynamic_cast<CFTAAddressText *>(typing.typed);
    const bool quiet = field && !m_canvas.isPersonUpdating();
    if (field) {
        field->resetFormatRules(typing.keptAsTyped);
        if (typing.keptAsTyped && typing.text.text)
            field->keepOwnStringAs(typing.text.text->getString());
    }
    if (quiet)
        m_canvas.beginUpdatePerson();
    applyTextState(typing.typed, typing.text);
    if (auto *plain = dynamic_cast<CFTAText *>(typing.typed); plain && typing.typedCharacters)
        plain->restoreTypedCharacters(*typing.typedCharacters);
    if (quiet)
        m_canvas.endUpdatePerson();
    if (typing.owner != typing.typed) {
        typing.owner->SetOrigin(typing.ownerFrame.x(), typing.ownerFrame.y());
        typing.owner->SetSize(typing.ownerFrame.width(), typing.ownerFrame.height());
        typing.owner->InvalidateShadow();
    }
    // What was typed into an address reached the person; taking it back takes it back there too.
    // The same words restyled are no typing the person heard of: read back, the field would give
    // it the punctuation it shows.
    const bool sameWords = now.text.text && typing.text.text
                           && now.text.text->getString() == typing.text.text->getString();
    CADocument *doc = document();
    if (doc && typing.personKept && !m_canvas.isPersonUpdating()) {
        // The person as it was, exactly: read back from the field, it would take the field's letters
        // (and a side that had none would keep one).
        const bool freeField = typing.typed->getClassID() == ciAddressText;
        m_canvas.beginUpdatePerson();
        doc->restoreCurrentPerson(typing.person ? FTStoredPerson::copyWithIdentity(*typing.person) : nullptr,
                                  typing.typed->GetToFrom(), freeField && typing.person && !sameWords);
        m_canvas.endUpdatePerson();
    } else if (doc && !sameWords && !m_canvas.isPersonUpdating()) {
        doc->updatePersonWithComponent(typing.typed);
    }
    changed(typing.owner, true);
    if (place) {
        if (const std::optional<std::pair<int, int>> caret = takeSelectionAfterStep(place->typed)) {
            place->anchor = caret->first;
            place->position = caret->second;
        }
        // The text given back is typed on in its own style at the caret.
        place->typingFormat.reset();
        m_canvas.resumeTyping(*place);
    }
}
