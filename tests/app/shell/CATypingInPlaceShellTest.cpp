// Typing in place as in any editor, driven as a user drives it: Return, Shift+Return and the
// keypad's Enter in a text made with the text tool, in a text of a design (a text block) and in a
// field of an address panel, judged by what a save holds and by Edit > Undo and Redo; and each
// editing item of the Edit menu chosen while a text is typed (with and without a selection, with
// text on the clipboard and without, in a text shown in capitals), enabled exactly when its key
// would act and doing what the key does.
#include "app/canvas/CACanvasTextEditor.h"
#include "kernel/address/CFTAAddressText.h"
#include "kernel/base/CDDArchive.h"
#include "kernel/render/CDDArchiveText.h"
#include "kernel/render/CDDText.h"
#include "kernel/text/CFTAText.h"
#include "platform/PWPlist.h"

#include "../inspector/PanesWindowFixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <functional>

namespace {

class CATypingInPlaceTest : public paneswindow::Test
{
protected:
    PWUndoManager &undo() { return *canvas->document()->undoManager(); }

    // Every text a save holds, in the order of the file.
    static QStringList savedTexts(const QByteArray &saved)
    {
        return shelltest::savedTexts(saved, [](const PWPlist &text) { return !text.value(u"Text Storage 2"_s).isNull(); });
    }
    // Whether a save holds the text; a field of a panel may have its panel's delimiter after it, as it
    // shows it.
    ::testing::AssertionResult savesText(const QString &text, const CFTComponent *typed = nullptr)
    {
        const QStringList found = savedTexts(bytes());
        const auto *field = dynamic_cast<const CFTAAddressText *>(typed);
        if (found.contains(text) || (field && found.contains(text + field->formatDelimiter())))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no saved text is \"" << text.toStdString() << "\" among \""
                                             << found.join(u"\", \""_s).toStdString() << '"';
    }

    // A text of its own made with the text tool where nothing is, the letters typed into it.
    CFTComponent *madeWithTheTextTool(const QString &letters)
    {
        if (!choose("textMode"))
            return nullptr;
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, canvas->geometry().widgetPoint(QPointF(30.0, 20.0)).toPoint());
        if (!canvas->isEditingText() || canvas->ftView()->getSelComponents().size() != 1)
            return nullptr;
        CFTComponent *made = canvas->ftView()->getSelComponents().front();
        QTest::keyClicks(canvas, letters);
        return made;
    }
    // A text of the design as the samples hold one, holding the first letter: opened with a double
    // click, the rest typed at its end.
    CFTComponent *textBlock(const QString &letters)
    {
        auto *text = new CFTAText(30.0, 60.0, 140.0, 24.0, nullptr);
        text->GetText()->setString(letters.left(1), nullptr);
        canvas->document()->ftDocument()->AddObject(text, 0, false);
        paint();
        forgetHistory();
        QTest::mouseDClick(canvas->viewport(), Qt::LeftButton, {}, pointOf(text));
        if (!canvas->isEditingText())
            return nullptr;
        QTest::keyClick(canvas, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(canvas, letters.mid(1));
        return text;
    }
    // The street of a new recipient panel, opened as a user opens it: the panel selected with a
    // click, then a click on the field. The letters typed into it.
    CFTComponent *panelField(const QString &letters)
    {
        CFTAAddressPanel *panel = addRecipientPanel();
        CFTComponent *street = panel ? panel->getAddressComponentWithTextCategory(tcStreet) : nullptr;
        if (!street)
            return nullptr;
        click(panel);
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, pointOf(street));
        if (!canvas->isEditingText())
            return nullptr;
        QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(canvas, letters);
        return street;
    }
};

enum class TypedIn { TextTool, TextBlock, PanelField };

struct KeyInText
{
    const char *name;
    TypedIn where;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Whether typing goes on after the key, and the text saved once "Cd" was typed after it.
    bool goesOn;
    const char16_t *saved;
};

void PrintTo(const KeyInText &row, std::ostream *out)
{
    *out << row.name;
}

class ReturnWhileTypingTest : public CATypingInPlaceTest, public ::testing::WithParamInterface<KeyInText>
{
};

TEST_P(ReturnWhileTypingTest, TheKeyBreaksTheLineOrEndsTheEditAsTheTextTakesIt)
{
    const KeyInText &c = GetParam();
    ASSERT_TRUE(start());
    CFTComponent *typed = c.where == TypedIn::TextTool    ? madeWithTheTextTool(u"Ab"_s)
                          : c.where == TypedIn::TextBlock ? textBlock(u"Ab"_s)
                                                          : panelField(u"Ab"_s);
    ASSERT_TRUE(typed);
    ASSERT_TRUE(canvas->isEditingText());
    QTest::keyClick(canvas, c.key, c.modifiers);
    EXPECT_EQ(canvas->isEditingText(), c.goesOn);
    // Typing goes on in a person's field: in the next one, which takes what is typed next.
    const CFTComponent *next = c.where == TypedIn::PanelField && c.goesOn
                                   ? static_cast<CFTAAddressPanel *>(canvas->ftView()->getOperObject())->currentText()
                                   : nullptr;
    EXPECT_NE(next, typed);
    // What is typed next goes into the text while typing goes on; else to the canvas, which
    // types nothing.
    QTest::keyClicks(canvas, u"Cd"_s);
    click(nullptr);
    ASSERT_FALSE(canvas->isEditingText());
    const QString expected = QString::fromUtf16(c.saved);
    EXPECT_TRUE(savesText(expected, typed));
    EXPECT_TRUE(typed->GetText()->getString().startsWith(expected)) << "the window shows what is saved";
    if (next) {
        EXPECT_TRUE(savesText(u"Cd"_s, next));
    }

    // The typing, line break and all, is one step that Edit > Undo takes back and Redo puts again
    // (in the next field, the typing there).
    const QByteArray typedBytes = bytes();
    ASSERT_TRUE(choose("undo"));
    EXPECT_FALSE(next ? savesText(u"Cd"_s, next) : savesText(expected, typed)) << "undone";
    ASSERT_TRUE(choose("redo"));
    EXPECT_EQ(shelltest::savedDifference(bytes(), typedBytes), QString()) << "redone";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ReturnWhileTypingTest,
    ::testing::Values(
        KeyInText {"TextToolReturn", TypedIn::TextTool, Qt::Key_Return, {}, true, u"Ab\nCd"},
        KeyInText {"TextToolShiftReturn", TypedIn::TextTool, Qt::Key_Return, Qt::ShiftModifier, true, u"Ab\u2028Cd"},
        KeyInText {"TextToolEnter", TypedIn::TextTool, Qt::Key_Enter, Qt::KeypadModifier, false, u"Ab"},
        KeyInText {"TextToolEscape", TypedIn::TextTool, Qt::Key_Escape, {}, false, u"Ab"},
        KeyInText {"TextBlockReturn", TypedIn::TextBlock, Qt::Key_Return, {}, true, u"Ab\nCd"},
        KeyInText {"TextBlockShiftReturn", TypedIn::TextBlock, Qt::Key_Return, Qt::ShiftModifier, true, u"Ab\u2028Cd"},
        KeyInText {"TextBlockEnter", TypedIn::TextBlock, Qt::Key_Enter, Qt::KeypadModifier, false, u"Ab"},
        // A person's field holds one line: Return ends typing in it, with Shift too.
        KeyInText {"PanelFieldReturn", TypedIn::PanelField, Qt::Key_Return, {}, false, u"Ab"},
        KeyInText {"PanelFieldShiftReturn", TypedIn::PanelField, Qt::Key_Return, Qt::ShiftModifier, false, u"Ab"},
        KeyInText {"PanelFieldEnter", TypedIn::PanelField, Qt::Key_Enter, Qt::KeypadModifier, false, u"Ab"},
        // A free text takes Tab as a letter, Shift+Tab as nothing; in a person's field both go to
        // another field, which takes the letters typed after them.
        KeyInText {"TextToolTab", TypedIn::TextTool, Qt::Key_Tab, {}, true, u"Ab\tCd"},
        KeyInText {"TextToolShiftTab", TypedIn::TextTool, Qt::Key_Backtab, Qt::ShiftModifier, true, u"AbCd"},
        KeyInText {"TextBlockTab", TypedIn::TextBlock, Qt::Key_Tab, {}, true, u"Ab\tCd"},
        KeyInText {"PanelFieldTab", TypedIn::PanelField, Qt::Key_Tab, {}, true, u"Ab"},
        KeyInText {"PanelFieldShiftTab", TypedIn::PanelField, Qt::Key_Backtab, Qt::ShiftModifier, true, u"Ab"}),
    [](const auto &info) { return std::string(info.param.name); });

struct EditItemWhileTyping
{
    const char *name;
    const char *action;
    bool capitals;
    // The selection made with Shift and the arrow keys: from, count; a count of 0 is the caret.
    int from;
    int count;
    // What the clipboard holds before: text, or nothing at all (null).
    const char16_t *clipboard;
    bool enabled;
    // The text typed in and the clipboard's text after the item (null: as before).
    const char16_t *text;
    const char16_t *clipboardAfter;
};

void PrintTo(const EditItemWhileTyping &row, std::ostream *out)
{
    *out << row.name;
}

class EditMenuWhileTypingTest : public CATypingInPlaceTest, public ::testing::WithParamInterface<EditItemWhileTyping>
{
};

TEST_P(EditMenuWhileTypingTest, TheItemIsEnabledExactlyWhenItsKeyActsAndDoesWhatTheKeyDoes)
{
    const EditItemWhileTyping &c = GetParam();
    ASSERT_TRUE(start());
    CFTComponent *text = madeWithTheTextTool(u"Hello world"_s);
    ASSERT_TRUE(text);
    click(nullptr);
    if (c.capitals) {
        click(text);
        auto *box = control<QCheckBox>(CAPropertiesController::TextTab, "m_capitalizeButton");
        ASSERT_TRUE(box && box->isEnabled());
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        paint();
        ASSERT_EQ(text->GetText()->getString(), u"HELLO WORLD"_s);
    }
    if (c.clipboard)
        QGuiApplication::clipboard()->setText(QString::fromUtf16(c.clipboard));
    else
        QGuiApplication::clipboard()->setMimeData(new QMimeData);
    const QString clipboardBefore = QGuiApplication::clipboard()->text();

    QTest::mouseDClick(canvas->viewport(), Qt::LeftButton, {}, pointOf(text));
    ASSERT_TRUE(canvas->isEditingText());
    QTest::keyClick(canvas, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < c.from; ++i)
        QTest::keyClick(canvas, Qt::Key_Right);
    for (int i = 0; i < c.count; ++i)
        QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);

    // The Edit menu as it shows when it opens.
    QAction *item = menuItem(c.action);
    ASSERT_TRUE(item);
    ASSERT_EQ(item->isEnabled(), c.enabled);
    if (!c.enabled)
        return;
    item->trigger();
    paint();
    ASSERT_TRUE(canvas->isEditingText()) << "typing goes on";
    if (QString::fromLatin1(c.action) == u"selectAll"_s) {
        EXPECT_EQ(canvas->fieldEditor()->textCursor().selectedText().size(), 11) << "the whole text is selected";
        // What is typed next takes its place.
        QTest::keyClicks(canvas, u"Z"_s);
    }
    const QString expected = c.text ? QString::fromUtf16(c.text) : u"Hello world"_s;
    EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboardAfter ? QString::fromUtf16(c.clipboardAfter) : clipboardBefore);
    click(nullptr);
    EXPECT_TRUE(savesText(expected)) << "what the item did is what a save holds";
    EXPECT_EQ(text->GetText()->getString(), c.capitals ? expected.toUpper() : expected);
}

INSTANTIATE_TEST_SUITE_P(
    Items, EditMenuWhileTypingTest,
    ::testing::Values(
        EditItemWhileTyping {"CopyWithoutASelection", "copy", false, 5, 0, u"kept", false, nullptr, nullptr},
        EditItemWhileTyping {"CopyASelection", "copy", false, 6, 5, u"kept", true, nullptr, u"world"},
        EditItemWhileTyping {"CopyUnderCapitals", "copy", true, 6, 5, nullptr, true, nullptr, u"WORLD"},
        EditItemWhileTyping {"CutWithoutASelection", "cut", false, 5, 0, nullptr, false, nullptr, nullptr},
        EditItemWhileTyping {"CutASelection", "cut", false, 0, 6, u"kept", true, u"world", u"Hello "},
        EditItemWhileTyping {"CutUnderCapitals", "cut", true, 0, 6, nullptr, true, u"world", u"HELLO "},
        EditItemWhileTyping {"PasteAtTheCaret", "paste", false, 5, 0, u"XY", true, u"HelloXY world", nullptr},
        EditItemWhileTyping {"PasteOverASelection", "paste", false, 6, 5, u"XY", true, u"Hello XY", nullptr},
        EditItemWhileTyping {"PasteUnderCapitals", "paste", true, 6, 5, u"xy", true, u"Hello xy", nullptr},
        EditItemWhileTyping {"PasteWithNothingOnTheClipboard", "paste", false, 5, 0, nullptr, false, nullptr, nullptr},
        EditItemWhileTyping {"SelectAll", "selectAll", false, 3, 0, u"kept", true, u"Z", nullptr},
        EditItemWhileTyping {"SelectAllWithASelection", "selectAll", false, 0, 2, nullptr, true, u"Z", nullptr},
        EditItemWhileTyping {"DeleteWithoutASelection", "delete", false, 5, 0, u"kept", false, nullptr, nullptr},
        EditItemWhileTyping {"DeleteASelection", "delete", false, 5, 6, u"kept", true, u"Hello", nullptr},
        EditItemWhileTyping {"DuplicateStaysOff", "duplicate", false, 6, 5, u"kept", false, nullptr, nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
