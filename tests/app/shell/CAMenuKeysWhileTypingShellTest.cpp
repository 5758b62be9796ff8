// Edit > Undo and Edit > Redo chosen while a text is typed, as a user chooses them: the Edit menu
// opened with a click on its title or from the keyboard (Alt+E, the arrows, Return), amid letters
// typed, Ctrl+Z and Ctrl+Shift+Z, in a text made with the text tool, in one shown in capitals, in
// the street of an address panel and in the styled text of a shipped sample design. The text, a
// save, the stored and saved person and the barcode's street hold what the user's keys left; the
// design's history takes it all back and does it again. Alt with a letter over a selection opens
// the menu whose title underlines that letter and types nothing, in the canvas and in the
// inspector's fields; characters typed with AltGr type.
#include "MenuKeysTypingFixture.h"

namespace {

using menukeystyping::CAMenuKeysWhileTypingTest;
using menukeystyping::TypingSpot;

struct UndoAmidTyping
{
    const char *name;
    TypingSpot where;
    // Edit > Undo and Redo chosen from the keyboard (Alt+E, the arrows, Return), else with the mouse.
    bool byKeys;
    // The user's steps, apart by spaces: "+xy" types the letters; "U" and "R" choose Edit > Undo and
    // Redo, "U-" and "R-" open the menu and find the item disabled; "^Z" and "^+Z" are Ctrl+Z and
    // Ctrl+Shift+Z; "." leaves the text with a click elsewhere and "open" opens it again at its end;
    // "ret" is Return; "^S" saves with Ctrl+S; "A>" and "A<" click the inspector's Right and Left;
    // "esc" opens the Edit menu and closes it with Escape ("altesc": opened with Alt+E).
    const char *steps;
    // The text at the end, '~' standing for the text before it was opened.
    const char16_t *text;
};

void PrintTo(const UndoAmidTyping &row, std::ostream *out)
{
    *out << row.name;
}

class UndoMenuWhileTypingTest : public CAMenuKeysWhileTypingTest, public ::testing::WithParamInterface<UndoAmidTyping>
{
};

TEST_P(UndoMenuWhileTypingTest, TheMenuItemsActOnTheTypingAsTheirKeysDo)
{
    const UndoAmidTyping &row = GetParam();
    ASSERT_TRUE(start());
    ASSERT_TRUE(makeText(row.where, u"48 Harbour Lane"_s));
    forgetHistory();
    const QByteArray before = saved();
    ASSERT_TRUE(openAgain());
    for (const QString &step : QString::fromLatin1(row.steps).split(u' ', Qt::SkipEmptyParts)) {
        SCOPED_TRACE(step.toStdString());
        if (step == u"U"_s || step == u"R"_s) {
            ASSERT_EQ(chooseInEdit(step == u"U"_s ? "undo" : "redo", row.byKeys), std::optional<bool>(true));
        } else if (step == u"U-"_s || step == u"R-"_s) {
            ASSERT_EQ(chooseInEdit(step == u"U-"_s ? "undo" : "redo", row.byKeys), std::optional<bool>(false));
        } else if (step == u"^Z"_s || step == u"^+Z"_s) {
            QTest::keyClick(canvas, Qt::Key_Z,
                            step == u"^Z"_s ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        } else if (step == u"."_s) {
            click(nullptr);
        } else if (step == u"open"_s) {
            ASSERT_TRUE(openAgain());
        } else if (step == u"ret"_s) {
            QTest::keyClick(canvas, Qt::Key_Return);
        } else if (step == u"^S"_s) {
            QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
            ASSERT_TRUE(canvas->isEditingText()) << "typing goes on after the save";
        } else if (step == u"A>"_s || step == u"A<"_s) {
            const int wanted = step == u"A>"_s ? 2 : 0;
            ASSERT_TRUE(alignFromInspector(wanted));
            ASSERT_EQ(alignment(), wanted);
            ASSERT_TRUE(canvas->isEditingText()) << "typing goes on after the inspector's step";
            const QString undoTitle = menuItem("undo")->text();
            EXPECT_TRUE(menuItem("undo")->isEnabled()) << "the inspector's step can be taken back";
            EXPECT_TRUE(undoTitle.endsWith(PWLocalizedString(u"CHANGE_ALIGNMENT"_s))) << undoTitle.toStdString();
        } else if (step == u"esc"_s || step == u"altesc"_s) {
            ASSERT_TRUE(openAndEscape(step == u"altesc"_s));
            EXPECT_EQ(QApplication::focusWidget(), canvas) << "one Escape gives the keys back";
        } else {
            ASSERT_TRUE(canvas->isEditingText()) << "typing goes on";
            QTest::keyClicks(canvas, step.mid(1));
        }
        paint();
    }
    ASSERT_FALSE(canvas->isEditingText());
    expectHolds(QString::fromUtf16(row.text).replace(u'~', original));

    // The design's own history takes all of it back to the text as it was, and does it all again.
    const QByteArray after = saved();
    int steps = 0;
    for (; steps < 12 && menuItem("undo")->isEnabled(); ++steps)
        ASSERT_TRUE(choose("undo"));
    EXPECT_EQ(shelltest::savedDifference(saved(), before), QString()) << "all undone";
    for (int i = 0; i < steps; ++i)
        ASSERT_TRUE(choose("redo"));
    EXPECT_EQ(shelltest::savedDifference(saved(), after), QString()) << "all redone";
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, UndoMenuWhileTypingTest,
    ::testing::Values(
        UndoAmidTyping {"UndoInAText", TypingSpot::TextTool, false, "+xy U .", u"~"},
        UndoAmidTyping {"UndoInATextByKeys", TypingSpot::TextTool, true, "+xy U .", u"~"},
        UndoAmidTyping {"UndoUnderCapitals", TypingSpot::Capitals, false, "+x U .", u"~"},
        UndoAmidTyping {"UndoUnderCapitalsByKeys", TypingSpot::Capitals, true, "+x U .", u"~"},
        UndoAmidTyping {"UndoInAStreet", TypingSpot::PanelStreet, false, "+xy U .", u"~"},
        UndoAmidTyping {"UndoInAStreetByKeys", TypingSpot::PanelStreet, true, "+xy U .", u"~"},
        UndoAmidTyping {"UndoInASample", TypingSpot::SampleText, false, "+xy U .", u"~"},
        UndoAmidTyping {"UndoInASampleByKeys", TypingSpot::SampleText, true, "+xy U .", u"~"},
        UndoAmidTyping {"RedoAfterCtrlZInAText", TypingSpot::TextTool, true, "+xy ^Z R .", u"~xy"},
        UndoAmidTyping {"RedoAfterCtrlZUnderCapitals", TypingSpot::Capitals, false, "+x ^Z R .", u"~x"},
        UndoAmidTyping {"RedoAfterCtrlZInAStreet", TypingSpot::PanelStreet, true, "+xy ^Z R .", u"~xy"},
        UndoAmidTyping {"RedoAfterCtrlZInASample", TypingSpot::SampleText, false, "+xy ^Z R .", u"~xy"},
        // Typing after an Undo leaves nothing to redo, as after Ctrl+Z; the keys and the menu take
        // turns on one history.
        UndoAmidTyping {"MixedInAText", TypingSpot::TextTool, false, "+ab U +c ^Z ^+Z R- U U- +d .", u"~d"},
        UndoAmidTyping {"MixedUnderCapitals", TypingSpot::Capitals, true, "+a U +c ^Z ^+Z R- U U- +d .", u"~d"},
        UndoAmidTyping {"MixedInAStreet", TypingSpot::PanelStreet, true, "+ab U +c ^Z ^+Z R- U U- +d .", u"~d"},
        UndoAmidTyping {"MixedInASample", TypingSpot::SampleText, false, "+ab U +c ^Z ^+Z R- U U- +d .", u"~d"},
        // What was typed and left is the design's step: taken back with the menu, then letters typed
        // anew leave nothing of it to redo while they are typed; nor anything to undo once Ctrl+Z
        // took them back.
        UndoAmidTyping {"AfterALeftTypingUndoneInAText", TypingSpot::TextTool, true, "+ab . U open +c R- .", u"~c"},
        UndoAmidTyping {"AfterALeftTypingUndoneUnderCapitals", TypingSpot::Capitals, false,
                        "+a . U open +c R- ^Z U- +d .", u"~d"},
        UndoAmidTyping {"AfterALeftTypingUndoneInAStreet", TypingSpot::PanelStreet, false,
                        "+ab . U open +c R- ^Z U- +d .", u"~d"},
        UndoAmidTyping {"AfterALeftTypingUndoneInASample", TypingSpot::SampleText, true, "+ab . U open +c R- .", u"~c"},
        // An edit that has typed no word yet leaves Undo and Redo, and their keys, to the design.
        UndoAmidTyping {"NothingTypedUndoesTheLeftTypingInAText", TypingSpot::TextTool, false, "+ab . open U .", u"~"},
        UndoAmidTyping {"NothingTypedUndoesTheLeftTypingUnderCapitals", TypingSpot::Capitals, true, "+a . open U .",
                        u"~"},
        UndoAmidTyping {"NothingTypedCtrlZUndoesTheLeftTypingInAStreet", TypingSpot::PanelStreet, false,
                        "+ab . open ^Z .", u"~"},
        UndoAmidTyping {"NothingTypedRedoesTheLeftTypingInASample", TypingSpot::SampleText, true, "+ab . U open R .",
                        u"~ab"},
        // A step of the inspector taken while typing is the next Undo's, the words typed kept; the
        // letters typed around it are runs of their own, taken back newest first.
        UndoAmidTyping {"InspectorStepUndoneKeepsTheWordsInAText", TypingSpot::TextTool, false, "+hello A> U +x .",
                        u"~hellox"},
        UndoAmidTyping {"InspectorStepUndoneKeepsTheWordsInASample", TypingSpot::SampleText, true,
                        "+ab A> +cd U U +e .", u"~abe"},
        UndoAmidTyping {"InspectorStepUndoneKeepsTheWordsUnderCapitals", TypingSpot::Capitals, false,
                        "+ab A> ^Z +c .", u"~abc"},
        UndoAmidTyping {"InspectorStepUndoneKeepsTheWordsInAStreet", TypingSpot::PanelStreet, true,
                        "+ab A> U R U +c .", u"~abc"},
        UndoAmidTyping {"InspectorStepsTakeTurnsWithTheRuns", TypingSpot::TextTool, true,
                        "+a A> ret +b A< U U U +c R- U R .", u"~ac"},
        // A save while typing changes no step: Undo after it takes back the last run, and what is
        // typed next goes into the text.
        UndoAmidTyping {"UndoAfterASaveTakesTheLastRunInAText", TypingSpot::TextTool, false, "+Ab ret +Cd ^S U +Ef .",
                        u"~Ab\nEf"},
        UndoAmidTyping {"UndoAfterASaveTakesTheLastRunInASample", TypingSpot::SampleText, true,
                        "+Ab ret +Cd ^S ^Z +Ef .", u"~Ab\nEf"},
        UndoAmidTyping {"UndoAfterASaveTakesTheLastRunUnderCapitals", TypingSpot::Capitals, false,
                        "+Ab ret +Cd ^S ^Z ^S +Ef .", u"~Ab\nEf"},
        UndoAmidTyping {"UndoAfterASaveTakesTheLastRunInAStreet", TypingSpot::PanelStreet, true, "+Ab ^S U +Ef .",
                        u"~Ef"},
        UndoAmidTyping {"RedoAfterASaveInAText", TypingSpot::TextTool, true, "+Ab ^S U ^S R +Cd .", u"~AbCd"},
        // A menu closed with Escape gives the keys back to the text: the next letters go into it.
        UndoAmidTyping {"EscapeFromTheMenuInAText", TypingSpot::TextTool, false, "+ab esc +c altesc +d .", u"~abcd"},
        UndoAmidTyping {"EscapeFromTheMenuInAStreet", TypingSpot::PanelStreet, false, "+ab altesc +c esc +d .",
                        u"~abcd"},
        UndoAmidTyping {"EscapeFromTheMenuUnderCapitals", TypingSpot::Capitals, false, "+a esc esc +b .", u"~ab"},
        UndoAmidTyping {"EscapeFromTheMenuInASample", TypingSpot::SampleText, false, "+a altesc altesc +b U +c .",
                        u"~c"}),
    [](const auto &info) { return std::string(info.param.name); });

// Format > Font > Bigger by its key in a text opened with the mouse and its letters selected with
// it, before any menu was shown or any other key pressed: the keyboard gives the key as its layout
// has it (Ctrl+Shift+= comes as Ctrl+Shift++), and the item is enabled at that first press, as
// every item that would act then.
TEST_F(CAMenuKeysWhileTypingTest, AMenuKeyActsAtItsFirstPressInAnEditOpenedWithTheMouse)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(makeText(TypingSpot::TextTool, u"Harbour"_s));
    QAction *bigger = controller->mainMenu().itemForAction(u"increaseFontSize"_s);
    ASSERT_TRUE(bigger);
    controller->mainMenu().validate();
    ASSERT_FALSE(bigger->isEnabled()) << "nothing selected when the menus were last looked at";
    // Opened and its word selected with double clicks, no key pressed.
    QTest::mouseDClick(canvas->viewport(), Qt::LeftButton, {}, pointOf(typed));
    ASSERT_TRUE(canvas->isEditingText());
    const QPoint word = canvas->mapFromScene(canvas->fieldEditor()->mapToScene(
        canvas->fieldEditor()->boundingRect().center()));
    QTest::mouseDClick(canvas->viewport(), Qt::LeftButton, {}, word);
    ASSERT_TRUE(canvas->fieldEditor()->textCursor().hasSelection());
    const double before = canvas->fieldEditor()->textCursor().charFormat().fontPointSize();
    QTest::sendKeyEvent(QTest::Press, canvas, Qt::Key_Plus, u"+"_s, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(bigger->isEnabled()) << "validated at the first press of a key that can be a shortcut";
    QTest::sendKeyEvent(QTest::Release, canvas, Qt::Key_Plus, u"+"_s, Qt::ControlModifier | Qt::ShiftModifier);
    // The key as the shortcut spells it acts on the letters selected, the edit open.
    QTest::keyClick(canvas, Qt::Key_Equal, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(canvas->isEditingText());
    EXPECT_GT(canvas->fieldEditor()->textCursor().charFormat().fontPointSize(), before);
}

struct AltWhileTyping
{
    const char *name;
    TypingSpot where;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // What the keyboard gives for the key, and the top-level menu that opens (null: none).
    const char16_t *character;
    const char *menu;
    // What takes the place of the text's first three characters, selected, once the key was
    // pressed (nothing: they stay) and "7" typed after it.
    const char16_t *inFront;
};

void PrintTo(const AltWhileTyping &row, std::ostream *out)
{
    *out << row.name;
}

class AltKeyWhileTypingTest : public CAMenuKeysWhileTypingTest, public ::testing::WithParamInterface<AltWhileTyping>
{
};

TEST_P(AltKeyWhileTypingTest, AltOpensItsMenuAndTypesNothingWhereAltGrTypes)
{
    const AltWhileTyping &row = GetParam();
    ASSERT_TRUE(start());
    ASSERT_TRUE(makeText(row.where, u"48 Harbour Lane"_s));
    ASSERT_TRUE(openAgain());
    QTest::keyClick(canvas, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(canvas->fieldEditor()->textCursor().selectedText(), original.left(3));

    QTest::sendKeyEvent(QTest::Click, canvas, row.key, QString::fromUtf16(row.character), row.modifiers);
    QMenu *shown = row.menu ? controller->mainMenu().menu(QString::fromLatin1(row.menu)) : nullptr;
    EXPECT_EQ(QApplication::activePopupWidget(), shown) << "the menu of the letter opens";
    closeMenus();
    ASSERT_TRUE(canvas->isEditingText()) << "typing goes on";
    EXPECT_EQ(QApplication::focusWidget(), canvas);
    QTest::keyClicks(canvas, u"7"_s);
    click(nullptr);
    const QString expected = QString::fromUtf16(row.inFront) + original.mid(3);
    expectHolds(expected);
}

// Alt and a letter in a text field of the inspector, a window without menus: nothing is typed. A
// character typed with AltGr is.
TEST_F(CAMenuKeysWhileTypingTest, AltTypesNothingIntoTheInspectorsFields)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(makeText(TypingSpot::TextTool, u"Hello"_s));
    click(typed);
    auto *size = control<QLineEdit>(CAPropertiesController::TextTab, "m_textSizeTextField");
    ASSERT_TRUE(size && size->isEnabled());
    size->window()->activateWindow();
    size->setFocus();
    QTest::keyClick(size, Qt::Key_End);
    const QString before = size->text();
    QTest::sendKeyEvent(QTest::Click, size, Qt::Key_E, u"e"_s, Qt::AltModifier);
    QTest::sendKeyEvent(QTest::Click, size, Qt::Key_F, u"F"_s, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(size->text(), before);
    QTest::sendKeyEvent(QTest::Click, size, Qt::Key_At, u"@"_s, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(size->text(), before + u"@"_s);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AltKeyWhileTypingTest,
    ::testing::Values(
        AltWhileTyping {"AltFInAStreet", TypingSpot::PanelStreet, Qt::Key_F, Qt::AltModifier, u"f", "File", u"7"},
        AltWhileTyping {"AltEInAStreet", TypingSpot::PanelStreet, Qt::Key_E, Qt::AltModifier, u"e", "Edit", u"7"},
        // No title's letter is Alt and Shift with it: nothing opens, and the capital is not typed.
        AltWhileTyping {"AltShiftEInAStreet", TypingSpot::PanelStreet, Qt::Key_E, Qt::AltModifier | Qt::ShiftModifier,
                        u"E", nullptr, u"7"},
        AltWhileTyping {"AltQInAStreet", TypingSpot::PanelStreet, Qt::Key_Q, Qt::AltModifier, u"q", nullptr, u"7"},
        AltWhileTyping {"AltGrAtInAStreet", TypingSpot::PanelStreet, Qt::Key_At, Qt::ControlModifier | Qt::AltModifier,
                        u"@", nullptr, u"@7"},
        AltWhileTyping {"AltGrEuroInAStreet", TypingSpot::PanelStreet, Qt::Key(0x20AC), Qt::GroupSwitchModifier,
                        u"\u20AC", nullptr, u"\u20AC7"},
        AltWhileTyping {"AltFInAText", TypingSpot::TextTool, Qt::Key_F, Qt::AltModifier, u"f", "File", u"7"},
        AltWhileTyping {"AltEInAText", TypingSpot::TextTool, Qt::Key_E, Qt::AltModifier, u"e", "Edit", u"7"},
        AltWhileTyping {"AltWInAText", TypingSpot::TextTool, Qt::Key_W, Qt::AltModifier, u"w", "Window", u"7"},
        AltWhileTyping {"AltGrAtInAText", TypingSpot::TextTool, Qt::Key_At, Qt::ControlModifier | Qt::AltModifier, u"@",
                        nullptr, u"@7"},
        AltWhileTyping {"AltEUnderCapitals", TypingSpot::Capitals, Qt::Key_E, Qt::AltModifier, u"e", "Edit", u"7"},
        AltWhileTyping {"AltGrEuroUnderCapitals", TypingSpot::Capitals, Qt::Key(0x20AC), Qt::GroupSwitchModifier,
                        u"\u20AC", nullptr, u"\u20AC7"},
        AltWhileTyping {"AltEInASample", TypingSpot::SampleText, Qt::Key_E, Qt::AltModifier, u"e", "Edit", u"7"},
        AltWhileTyping {"AltOInASample", TypingSpot::SampleText, Qt::Key_O, Qt::AltModifier, u"o", "Format", u"7"},
        AltWhileTyping {"AltGrAtInASample", TypingSpot::SampleText, Qt::Key_At, Qt::ControlModifier | Qt::AltModifier,
                        u"@", nullptr, u"@7"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
