#include "app/canvas/CACanvasTextEditor.h"

#include "kernel/render/CDDTextRuns.h"
#include "kernel/text/CFTACapitalsTyping.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPaintDevice>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <limits>
#include <utility>

CACanvasTextEditor::CACanvasTextEditor()
    : m_placeholder(new QTextDocument(this))
{
    setTextInteractionFlags(Qt::TextEditorInteraction);
    setDocument(m_placeholder);
    setVisible(false);
    setZValue(10);
}

void CACanvasTextEditor::attach(QTextDocument *document, const QRectF &frame, double rotation)
{
    m_attached = true;
    m_preedit.clear();
    m_textChanged = false;
    m_changedFrom = m_changedTo = -1;
    m_foundPageSize = document ? document->pageSize() : QSizeF();
    // Laid out in points again where an editor let go of it and nothing laid it out since (its text
    // given back by a step the moment before): the editor is scaled to the layout it finds.
    if (document)
        textruns::layOutInPoints(document);
    setDocument(document);
    m_textWatch = connect(document, &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        m_textChanged = true;
        m_changedFrom = m_changedFrom < 0 ? position : std::min(m_changedFrom, position);
        m_changedTo = std::max(m_changedTo, position + added);
    });
    align(frame, rotation);
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    setVisible(true);
    setFocus();
}

void CACanvasTextEditor::align(const QRectF &frame, double rotation)
{
    prepareGeometryChange();
    setPos(frame.topLeft());
    // A text laid out finer than in points (its layout's device has more than 72 dots per inch)
    // is shown scaled down to the page, as the canvas draws it.
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    const QPaintDevice *device = layout ? layout->paintDevice() : nullptr;
    const double units = device && device->logicalDpiX() > 72 ? device->logicalDpiX() / 72.0 : 1.0;
    setScale(1.0 / units);
    setTextWidth(frame.width() * units);
    // A width alone leaves the page's height open, and Qt lays out a text taller than its open
    // page at a crawl: the editor keeps the tallest page the layout's positions can hold.
    document()->setPageSize(QSizeF(frame.width() * units, textruns::kLayoutPageHeight));
    // The caret stays a point wide on the page, not a unit of the finer layout.
    if (layout)
        layout->setProperty("cursorWidth", qMax(1, qRound(units)));
    setRotation(rotation);
}

void CACanvasTextEditor::detach()
{
    if (!m_attached)
        return;
    // What the input method was composing is kept, as the user saw it typed.
    if (!m_preedit.isEmpty()) {
        QInputMethodEvent commit;
        commit.setCommitString(m_preedit);
        QGraphicsTextItem::inputMethodEvent(&commit);
        m_preedit.clear();
    }
    // What came in since the last event (a paste from the editor's own menu) is kept styled.
    styleBreaksCameIn();
    m_attached = false;
    disconnect(m_textWatch);
    clearFocus();
    setVisible(false);
    // The editor's widths (a composition's widest of all among them) are its own: the text is
    // left laid out as it was found.
    if (QTextDocument *edited = document(); edited && edited != m_placeholder)
        edited->setPageSize(m_foundPageSize);
    setDocument(m_placeholder);
}

void CACanvasTextEditor::placeCaretAt(const QPointF &point)
{
    if (!m_attached || !document()->documentLayout())
        return;
    const int position = document()->documentLayout()->hitTest(point, Qt::FuzzyHit);
    if (position < 0)
        return;
    QTextCursor cursor = textCursor();
    cursor.setPosition(position);
    setTextCursor(cursor);
}

bool CACanvasTextEditor::hasSelectedText() const
{
    return m_attached && textCursor().hasSelection();
}

void CACanvasTextEditor::selectAllText()
{
    if (!m_attached)
        return;
    QTextCursor cursor = textCursor();
    // Moving a cursor forgets the style it was given to type in: an empty text has nothing to
    // select and keeps typing in the style it was given.
    const QTextCharFormat typing = cursor.charFormat();
    cursor.select(QTextCursor::Document);
    if (!cursor.hasSelection())
        cursor.setCharFormat(typing);
    setTextCursor(cursor);
}

QTextCharFormat CACanvasTextEditor::typingFormat() const
{
    return textCursor().charFormat();
}

void CACanvasTextEditor::setTypingFormat(const QTextCharFormat &format)
{
    QTextCursor cursor = textCursor();
    if (!m_attached || cursor.hasSelection())
        return;
    cursor.setCharFormat(format);
    setTextCursor(cursor);
}

bool CACanvasTextEditor::hasMarkedText() const
{
    return m_attached && !m_preedit.isEmpty();
}

void CACanvasTextEditor::inputMethodEvent(QInputMethodEvent *event)
{
    m_preedit = event->commitString().isEmpty() ? event->preeditString() : QString();
    QGraphicsTextItem::inputMethodEvent(event);
    if (m_attached)
        Q_EMIT compositionChanged();
}

void CACanvasTextEditor::setHistory(std::function<bool(bool)> hasStep, std::function<void(bool)> takeStep)
{
    m_hasStep = std::move(hasStep);
    m_takeStep = std::move(takeStep);
}

bool CACanvasTextEditor::isBacktab(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier));
}

// One event of the editor, numbered while it lasts.
class CACanvasTextEditor::EventScope
{
public:
    explicit EventScope(CACanvasTextEditor &editor)
        : m_editor(editor)
    {
        if (m_editor.m_eventDepth++ == 0)
            m_editor.m_event = m_editor.m_event == std::numeric_limits<int>::max() ? 1 : m_editor.m_event + 1;
    }
    ~EventScope() { --m_editor.m_eventDepth; }
    EventScope(const EventScope &) = delete;
    EventScope &operator=(const EventScope &) = delete;

private:
    CACanvasTextEditor &m_editor;
};

bool CACanvasTextEditor::sceneEvent(QEvent *event)
{
    const EventScope scope(*this);
    // Ctrl+Z and Ctrl+Shift+Z are the menu's Undo and Redo, whose history holds the typing's runs
    // (a composition keeps its keys).
    if (event->type() == QEvent::ShortcutOverride && m_attached && !hasMarkedText()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            event->ignore();
            return true;
        }
    }
    // The text item hands Tab and Backtab straight to its text control, which types a tab and
    // lets Backtab go on to the window (which would take the keys away from the text): only Tab
    // in a free text goes there.
    if (event->type() == QEvent::KeyPress && m_attached) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (m_addressMode || isBacktab(key)))) {
            keyPressEvent(key);
            return true;
        }
    }
    // A drop lands where the text's own style is the letter's before it.
    const bool drop = event->type() == QEvent::GraphicsSceneDrop && m_attached;
    if (drop)
        m_changedFrom = m_changedTo = -1;
    const bool handled = QGraphicsTextItem::sceneEvent(event);
    if (drop && m_changedFrom >= 0 && !hasMarkedText()) {
        QTextCursor at(document());
        at.setPosition(std::clamp(m_changedFrom, 0, document()->characterCount() - 1));
        textruns::styleWhatCameIn(document(), m_changedFrom, m_changedTo, at.charFormat(), at.blockFormat());
    }
    settleWhatCameIn();
    return handled;
}

void CACanvasTextEditor::settleWhatCameIn()
{
    if (m_attached) {
        styleBreaksCameIn();
        // What came in shows in capitals before the screen is drawn again, where the text shows
        // them; elsewhere what came in with a case of its own by style (a copy of capitals out of
        // another program, a drag or a selection of such a text) takes that case in its letters, so
        // that the text shows what it keeps. Both with the step that brought it.
        if (auto *typing = document()->findChild<CFTACapitalsTyping *>(QString(), Qt::FindDirectChildrenOnly)) {
            typing->showTypedInCapitals();
        } else if (std::exchange(m_textChanged, false)) {
            // Looked at only when the text changed: most events (a move of the mouse) change nothing.
            CFTACapitalsTyping::caseStylesToLetters(document(), true);
            m_textChanged = false;
        }
    }
}

void CACanvasTextEditor::pasteFromClipboard()
{
    const EventScope scope(*this);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!m_attached || hasMarkedText() || !data)
        return;
    // What the text control would take from the clipboard: its own styled text, a page's, or text.
    QTextDocumentFragment fragment;
    const QString ownStyled = QStringLiteral("application/x-qrichtext");
    if (data->hasFormat(ownStyled))
        fragment = QTextDocumentFragment::fromHtml(QString::fromUtf8(data->data(ownStyled)), document());
    else if (data->hasHtml())
        fragment = QTextDocumentFragment::fromHtml(textruns::keepingEmptyParagraphs(data->html()), document());
    else if (data->hasText() && !data->text().isEmpty())
        fragment = QTextDocumentFragment::fromPlainText(data->text());
    else
        return;
    QTextCursor cursor = textCursor();
    const QTextCharFormat style = cursor.charFormat();
    const QTextBlockFormat paragraph = cursor.blockFormat();
    cursor.beginEditBlock();
    const int from = cursor.selectionStart();
    cursor.insertFragment(fragment);
    cursor.endEditBlock();
    // With the step that brought them, the letters and paragraphs take the text's style where they
    // bring none.
    textruns::styleWhatCameIn(document(), from, cursor.position(), style, paragraph);
    setTextCursor(cursor);
    settleWhatCameIn();
}

void CACanvasTextEditor::styleBreaksCameIn()
{
    // A paragraph that came in as styled text (pasted, dropped) ends in a break without a style:
    // it takes the style of the letters it ends, with the step that brought it, so that letters
    // typed where that paragraph's were take the text's style, and a save writes the text's.
    if (m_changedFrom < 0 || hasMarkedText())
        return;
    textruns::styleBareBreaks(document(), m_changedFrom, m_changedTo);
    m_changedFrom = m_changedTo = -1;
}

bool CACanvasTextEditor::copyShownCapitals(bool cut)
{
    QTextCursor cursor = textCursor();
    if (!m_attached || !cursor.hasSelection()
        || !document()->findChild<CFTACapitalsTyping *>(QString(), Qt::FindDirectChildrenOnly))
        return false;
    // The capitals shown, as plain letters: a copy carries no style that shows them, which
    // another text would show and not keep.
    const QTextDocumentFragment shown = CFTACapitalsTyping::shownFragment(cursor.selection());
    auto *data = new QMimeData;
    data->setText(shown.toPlainText());
    data->setHtml(shown.toHtml());
    QGuiApplication::clipboard()->setMimeData(data);
    if (cut) {
        cursor.removeSelectedText();
        setTextCursor(cursor);
    }
    return true;
}

void CACanvasTextEditor::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    QGraphicsTextItem::contextMenuEvent(event);
    auto *menu = m_attached ? qobject_cast<QMenu *>(QApplication::activePopupWidget()) : nullptr;
    if (!menu)
        return;
    // The editor's own menu (popped up, not yet answered): its Undo and Redo are the design's, as
    // the Edit menu's are, and its Paste pastes as Ctrl+V does.
    for (QAction *item : menu->actions()) {
        const bool redo = item->objectName() == u"edit-redo";
        if (redo || item->objectName() == u"edit-undo") {
            disconnect(item, &QAction::triggered, nullptr, nullptr);
            item->setEnabled(m_hasStep && m_takeStep && m_hasStep(redo));
            connect(item, &QAction::triggered, this, [this, redo] {
                if (m_takeStep)
                    m_takeStep(redo);
            });
        } else if (item->objectName() == u"edit-paste") {
            disconnect(item, &QAction::triggered, nullptr, nullptr);
            connect(item, &QAction::triggered, this, [this] { pasteFromClipboard(); });
        }
    }
    if (!document()->findChild<CFTACapitalsTyping *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // Copy and Cut from the menu of a text shown in capitals: the letters typed come with the style
    // that shows them in capitals; after its Copy or Cut the clipboard is given the capitals shown
    // instead, as Ctrl+C gives them.
    for (QAction *item : menu->actions())
        if (item->objectName() == u"edit-copy" || item->objectName() == u"edit-cut")
            connect(item, &QAction::triggered, this, [] {
                QClipboard *clipboard = QGuiApplication::clipboard();
                const QMimeData *data = clipboard->mimeData();
                if (!data || !data->hasHtml())
                    return;
                const QTextDocumentFragment shown =
                    CFTACapitalsTyping::shownFragment(QTextDocumentFragment::fromHtml(data->html()));
                auto *plain = new QMimeData;
                plain->setText(shown.toPlainText());
                plain->setHtml(shown.toHtml());
                clipboard->setMimeData(plain);
            });
}

bool CACanvasTextEditor::reachesForAMenu(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers held = event.modifiers();
    if (!(held & Qt::AltModifier) || (held & (Qt::ControlModifier | Qt::GroupSwitchModifier)))
        return false;
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

void CACanvasTextEditor::keyPressEvent(QKeyEvent *event)
{
    // Alt and a letter that opens no menu types nothing either: it is left to the window.
    if (reachesForAMenu(*event)) {
        event->ignore();
        return;
    }
    if ((event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut))
        && copyShownCapitals(event->matches(QKeySequence::Cut)))
        return;
    if (event->matches(QKeySequence::Paste) && !hasMarkedText()) {
        pasteFromClipboard();
        return;
    }
    // Undo and Redo reach the text only through the design's history (the menu's shortcut, else
    // the canvas): the text's own would take back runs that history keeps, behind its back.
    if ((event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) && !hasMarkedText()) {
        event->ignore();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT endEditingRequested(NoMovement);
        return;
    }
    // Return breaks the line of a free text (the text control's own handling: a new paragraph,
    // with Shift a line within it). A person's field holds one value: Return ends its edit.
    if (event->key() == Qt::Key_Enter || (event->key() == Qt::Key_Return && m_addressMode)) {
        Q_EMIT endEditingRequested(NoMovement);
        return;
    }
    // The new paragraph goes on in the paragraph's style and the caret's, after an empty line as
    // anywhere: the text control takes a Return on an empty line for leaving a styled paragraph,
    // and drops the paragraph's style and the letters' (or, where the paragraph had a style of its
    // own, the Return itself).
    if (event->matches(QKeySequence::InsertParagraphSeparator) && !hasMarkedText()) {
        QTextCursor cursor = textCursor();
        cursor.insertBlock(cursor.blockFormat(), cursor.charFormat());
        setTextCursor(cursor);
        return;
    }
    // Tab and Backtab move between the fields of a person. A free text takes Tab as a letter
    // (the text control types it) and Backtab as nothing.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        if (m_addressMode)
            Q_EMIT endEditingRequested(isBacktab(event) ? BacktabMovement : TabMovement);
        if (m_addressMode || isBacktab(event))
            return;
    }
    QGraphicsTextItem::keyPressEvent(event);
}

bool CACanvasTextEditor::canPerform(QKeySequence::StandardKey command) const
{
    if (!m_attached || hasMarkedText())
        return false;
    switch (command) {
    case QKeySequence::Copy:
    case QKeySequence::Cut:
    case QKeySequence::Delete:
        return textCursor().hasSelection();
    case QKeySequence::SelectAll:
        return !document()->isEmpty();
    case QKeySequence::Paste: {
        // What the text control takes from the clipboard: text, or styled text.
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        return data
               && ((data->hasText() && !data->text().isEmpty()) || data->hasHtml()
                   || data->hasFormat(QStringLiteral("application/x-qrichtext")));
    }
    default:
        return false;
    }
}

void CACanvasTextEditor::perform(QKeySequence::StandardKey command)
{
    if (!canPerform(command))
        return;
    // The command's first key, given as the keyboard gives it: the menu item and the key act
    // alike (capitals shown carried by a copy, what came in styled as the text shows it).
    const QList<QKeySequence> keys = QKeySequence::keyBindings(command);
    if (keys.isEmpty() || keys.first().isEmpty() || !scene())
        return;
    const QKeyCombination key = keys.first()[0];
    QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    scene()->sendEvent(this, &press);
}
