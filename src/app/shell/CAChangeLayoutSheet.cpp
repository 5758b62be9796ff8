#include "app/shell/CAChangeLayoutSheet.h"

#include "kernel/merge/CADocument.h"
#include "app/canvas/CACanvasTextEditor.h"
#include "app/canvas/CADocView.h"
#include "app/printing/CASheetController.h"
#include "app/shell/CADocumentController.h"
#include "app/shell/CADocumentManager.h"
#include "app/shell/CAMainWindowController.h"
#include "app/shell/CAOpenDocument.h"
#include "kernel/text/CFTACapitalsTyping.h"
#include "platform/PWBundle.h"
#include "platform/PWUndoManager.h"

#include <QAction>
#include <QPointer>

namespace {

// The window's page and title follow the layout, and the document counts the change as an edit.
CALayoutChanged layoutChangedHandler(CAMainWindowController &window)
{
    QPointer<CAMainWindowController> target = &window;
    std::weak_ptr<CAOpenDocument> record = window.record();
    return [target, record](int changeDelta) {
        if (target)
            target->updateDocView();
        const std::shared_ptr<CAOpenDocument> open = record.lock();
        if (open && changeDelta != 0 && CADocumentController::sharedDocumentController())
            CADocumentController::sharedDocumentController()->manager().updateChangeCount(open, changeDelta);
    };
}

void openSheet(CAMainWindowController &window)
{
    CADocument *document = window.document();
    if (!document || window.isSheetActive())
        return;
    CASheetController *sheet = CASheetController::beginSheet(&window, *document, layoutChangedHandler(window));
    if (!sheet)
        return;
    window.setSheetActive(true);
    QPointer<CAMainWindowController> target = &window;
    QObject::connect(sheet, &CASheetController::sheetEnded, &window, [target] {
        if (!target)
            return;
        target->setSheetActive(false);
        target->synchronizeWindowTitleWithDocumentName();
    });
}

// The field editor while a text is typed in place.
CACanvasTextEditor *editorOfTyping(CAMainWindowController &window)
{
    CADocView *canvas = window.docView();
    return canvas && !window.isSheetActive() && canvas->isEditingText() ? canvas->fieldEditor() : nullptr;
}

// Undo or Redo, titled after the step it takes back or does again. While a text is typed they act
// on the typing as Ctrl+Z and Ctrl+Shift+Z do; only an edit that has typed no word yet leaves them
// to the design's steps, which would take the words being typed away with the edit.
CAMainWindowController::Command undoCommand(bool redo)
{
    const QKeySequence::StandardKey key = redo ? QKeySequence::Redo : QKeySequence::Undo;
    return {[redo, key](CAMainWindowController &window, QAction *item) {
                const QString verb = PWLocalizedString(redo ? QStringLiteral("Redo") : QStringLiteral("Undo"));
                if (const CACanvasTextEditor *editor = editorOfTyping(window)) {
                    const bool typing = editor->canPerform(key);
                    if (typing || editor->hasTypedWords()) {
                        if (item)
                            item->setText(typing ? verb + QLatin1Char(' ') + PWLocalizedString(QStringLiteral("TYPING"))
                                                 : verb);
                        return typing;
                    }
                }
                const PWUndoManager *undo = window.document() ? window.document()->undoManager() : nullptr;
                const bool possible = undo && !window.isSheetActive() && (redo ? undo->canRedo() : undo->canUndo());
                if (item) {
                    const QString step = !undo ? QString() : redo ? undo->redoActionName() : undo->undoActionName();
                    item->setText(possible && !step.isEmpty() ? verb + QLatin1Char(' ') + step : verb);
                }
                return possible;
            },
            [redo, key](CAMainWindowController &window, QAction *) {
                CACanvasTextEditor *editor = editorOfTyping(window);
                if (editor && editor->canPerform(key)) {
                    editor->perform(key);
                    return;
                }
                PWUndoManager *undo = window.document() ? window.document()->undoManager() : nullptr;
                if (!undo || (editor && editor->hasTypedWords()))
                    return;
                // A text typed in place under capitals is left first: what the step gives back never
                // lands in that edit, which holds the characters typed and would take the capitals as
                // typed. Other edits stay open, as they always did.
                if (editor
                    && editor->document()->findChild<CFTACapitalsTyping *>(QString(), Qt::FindDirectChildrenOnly))
                    window.docView()->endEditText();
                if (redo)
                    undo->redo();
                else
                    undo->undo();
            }};
}

} // namespace

void installChangeLayoutSheet()
{
    CAMainWindowController::setChangeLayoutSheet(openSheet);
    CAMainWindowController::registerCommand(QStringLiteral("undo"), undoCommand(false));
    CAMainWindowController::registerCommand(QStringLiteral("redo"), undoCommand(true));
}
