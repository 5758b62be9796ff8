#pragma once

#include "kernel/render/CDDFieldEditor.h"

#include <QGraphicsTextItem>
#include <QKeySequence>

#include <functional>

// The one field editor of a canvas: a text item laid over the edited text, turned with it,
// editing that text's own document. It never owns the document it edits. Escape and the keypad's
// Enter end the edit; Return breaks the line of a free text as in any editor (Shift-Return within
// its paragraph) and ends the edit of a field that holds a person's value; Tab is typed into a free
// text (Backtab does nothing there), and in a person's field Tab and Backtab end the edit with the
// direction of the next field.
class CACanvasTextEditor : public QGraphicsTextItem, public CDDFieldEditor
{
    Q_OBJECT
public:
    // The movements an ended edit carries.
    enum Movement { NoMovement = 0, TabMovement = 0x11, BacktabMovement = 0x12 };

    CACanvasTextEditor();

    // A field of a person's (a panel's field, an address text of a person's category): Return
    // ends its edit as Enter does, Tab and Backtab move to the next field.
    void setAddressFieldEditor(bool on) { m_addressMode = on; }
    bool isAddressFieldEditor() const { return m_addressMode; }
    // Edits the document (not owned) within the frame, turned by the angle in degrees.
    void attach(QTextDocument *document, const QRectF &frame, double rotation);
    void align(const QRectF &frame, double rotation);
    // Commits an open composition and lets go of the document.
    void detach();
    bool isAttached() const { return m_attached; }
    // The caret goes where a click at the point (item coordinates) puts it.
    void placeCaretAt(const QPointF &point);

    bool hasSelectedText() const override;
    void selectAllText() override;
    bool hasMarkedText() const override;
    QTextCharFormat typingFormat() const override;
    void setTypingFormat(const QTextCharFormat &format) override;

    // The editing commands of the Edit menu (Cut, Copy, Paste, Select All, Delete) while a text is
    // typed: whether the command's key would act on the text now, and the key's own act.
    bool canPerform(QKeySequence::StandardKey command) const;
    void perform(QKeySequence::StandardKey command);
    // Undo and Redo are the design's, whose history holds the typing's runs among its steps: their
    // keys are left to the menu, and the editor's own menu asks these (whether there is a step,
    // and to take it).
    void setHistory(std::function<bool(bool redo)> hasStep, std::function<void(bool redo)> takeStep);
    // The event the editor is handling (a key, a drop, a paste from its menu), numbered; 0 outside
    // one. Whatever one event changes is one run of typing.
    int eventInProgress() const { return m_eventDepth > 0 ? m_event : 0; }

    // A key pressed with Alt reaches for a menu (Alt and the underlined letter of its title): what
    // it would type is typed nowhere. A character typed with AltGr (Ctrl+Alt, or the group switch)
    // is no such key.
    static bool reachesForAMenu(const QKeyEvent &event);

Q_SIGNALS:
    void endEditingRequested(int movement);
    // An input method began, changed or ended a composition.
    void compositionChanged();

protected:
    bool sceneEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    class EventScope;
    // Shift-Tab, as the keyboard gives it or as Tab with Shift.
    static bool isBacktab(const QKeyEvent *event);
    // Copy and Cut out of a text typed under capitals: the capitals shown go to the clipboard.
    // False where the editor's own copy serves.
    bool copyShownCapitals(bool cut);
    // The paragraph breaks without a style that came in since the last look take the style of
    // the letters before them.
    void styleBreaksCameIn();
    // What came in since the last look shows as the text keeps it (breaks styled, capitals shown).
    void settleWhatCameIn();
    // Paste: styled text keeps the style it brings and takes the text's where it brings none; an
    // empty paragraph of a page's copy is kept.
    void pasteFromClipboard();

    QTextDocument *m_placeholder;
    QString m_preedit;
    bool m_addressMode = false;
    bool m_attached = false;
    // The edited text changed since it was last looked at for case styles and paragraph breaks
    // without a style that came in, and where (from -1: nowhere).
    QMetaObject::Connection m_textWatch;
    bool m_textChanged = false;
    int m_changedFrom = -1;
    int m_changedTo = -1;
    int m_event = 0;
    int m_eventDepth = 0;
    std::function<bool(bool)> m_hasStep;
    std::function<void(bool)> m_takeStep;
    // The edited document's layout width when the editor took it.
    QSizeF m_foundPageSize;
};
