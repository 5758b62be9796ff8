// Typing in place as in any editor, driven as a user drives it: Return, Shift+Return and the
// keypad's Enter in a text made with the text tool, in a text of a design (a text block) and in a
// field of an address panel, judged by what a save holds and by Edit > Undo and Redo; letters
// typed after empty lines and tabs, in the style of the text they go into, and letters typed after
// a style chosen for them (Bigger, Smaller, a colour, a family) and a save, a step of the inspector
// or a menu closed with Escape, in that style, judged by the saved runs and by the printed page.
#include "FontPanelSupport.h"
#include "TypingInPlaceFixture.h"

#include "TableDraw.h"

#include <QMenuBar>

#include <algorithm>

namespace {

using typinginplace::CATypingInPlaceTest;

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

    // The last run of the typing is a step that Edit > Undo takes back and Redo puts again (in the
    // next field, the typing there).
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

// Keys typed into a text: letters as they are, and for the keys that are no letters "\r" Return,
// "\n" Shift+Return, "\t" Tab, "\u2196" Ctrl+Home, "\u2198" Ctrl+End, "\u21e5" End (of the line),
// "\u2190" the left arrow, "\u2191" the up arrow and "\b" Backspace.
void typeTypingKeys(QWidget *canvas, const QString &keys)
{
    for (const QChar key : keys) {
        const std::pair<Qt::Key, Qt::KeyboardModifiers> named = key == u'\r'       ? std::pair {Qt::Key_Return, Qt::NoModifier}
                                                                : key == u'\n'     ? std::pair {Qt::Key_Return, Qt::ShiftModifier}
                                                                : key == u'\t'     ? std::pair {Qt::Key_Tab, Qt::NoModifier}
                                                                : key == u'\u2196' ? std::pair {Qt::Key_Home, Qt::ControlModifier}
                                                                : key == u'\u2198' ? std::pair {Qt::Key_End, Qt::ControlModifier}
                                                                : key == u'\u21e5' ? std::pair {Qt::Key_End, Qt::NoModifier}
                                                                : key == u'\u2190' ? std::pair {Qt::Key_Left, Qt::NoModifier}
                                                                : key == u'\u2191' ? std::pair {Qt::Key_Up, Qt::NoModifier}
                                                                : key == u'\b'     ? std::pair {Qt::Key_Backspace, Qt::NoModifier}
                                                                : key == u'\u2398' ? std::pair {Qt::Key_V, Qt::ControlModifier}
                                                                                   : std::pair {Qt::Key_unknown, Qt::NoModifier};
        if (named.first == Qt::Key_unknown)
            QTest::keyClicks(canvas, QString(key));
        else
            QTest::keyClick(canvas, named.first, named.second);
    }
}

// A style chosen for the letters typed next (Format > Font > Bigger and Smaller by their keys, a
// colour of the colour panel, a family of the Fonts palette), and what comes between the choice
// and the letters: File > Save by its key, a size typed into the inspector for the whole text, the
// inspector's Right alignment, the Edit menu opened and closed with Escape.
enum class Chosen { None, Bigger, Smaller, Colour, Family };
enum class Between { Nothing, Save, InspectorSize, InspectorAlignment, MenuEscape };

struct StyledTyping
{
    const char *name;
    // The sample design whose text beginning with "Your" is typed into; none: a text made with the
    // text tool holding "Ab".
    const char16_t *sample;
    // The size typed into the inspector for the text before; 0 leaves it as it is.
    int size;
    const char16_t *keys;
    const char16_t *saved;
    // A word printed after the typing that holds the letters typed, and one of the text before.
    const char16_t *typed;
    const char16_t *before;
    // What the clipboard holds for the paste key ("\u2398" among the keys): a web page's HTML, or
    // text.
    const char16_t *html = nullptr;
    const char16_t *plain = nullptr;
    // Chosen once the keys are typed, then what comes between; the letters typed after it are
    // `typed`, which the letters saved end with.
    Chosen chosen = Chosen::None;
    Between between = Between::Nothing;
};

void PrintTo(const StyledTyping &row, std::ostream *out)
{
    *out << row.name;
}

class StyleWhileTypingTest : public CATypingInPlaceTest, public ::testing::WithParamInterface<StyledTyping>
{
protected:
    void TearDown() override
    {
        CAFontManager::sharedFontManager().closeFontPanel();
        CATypingInPlaceTest::TearDown();
    }
    static constexpr int kInspectorSize = 18;
    static inline const QColor kChosenColour {30, 140, 60};
    // The style of each letter of the saved text that holds the letters given.
    static std::vector<QTextCharFormat> savedLetters(const QByteArray &saved, const QString &text)
    {
        std::vector<QTextCharFormat> letters;
        std::function<void(const PWPlist &)> walk = [&](const PWPlist &value) {
            for (const PWPlist &item : value.toArray())
                walk(item);
            const PWPlist stored = value.value(u"Text Storage 2"_s);
            const std::optional<PWAttributedString> runs =
                stored.isData() ? PWKeyedUnarchiver::unarchiveAttributedString(stored.toData()) : std::nullopt;
            if (runs && runs->string() == text)
                for (const PWAttributedString::Run &run : runs->runs())
                    letters.insert(letters.end(), std::size_t(run.length), run.charFormat);
            for (const PWPlist::Dictionary::Entry &entry : value.toDictionary())
                walk(entry.second);
        };
        walk(PWPlist::parse(saved).value_or(PWPlist()));
        return letters;
    }
    // The style chosen for the letters typed next, as a user chooses it while typing.
    bool chooseForNextLetters(Chosen chosen, const QString &family)
    {
        // The keys of the menus reach the window the user types in.
        window(0)->activateWindow();
        paint();
        switch (chosen) {
        case Chosen::Bigger:
            QTest::keyClick(canvas, Qt::Key_Equal, Qt::ControlModifier | Qt::ShiftModifier);
            return true;
        case Chosen::Smaller:
            QTest::keyClick(canvas, Qt::Key_Minus, Qt::ControlModifier | Qt::ShiftModifier);
            return true;
        case Chosen::Colour:
            if (!choose("orderFrontColorPanel"))
                return false;
            controller->panels().colorPanel()->setCurrentColor(kChosenColour);
            // Back in the window, as a user goes back to it to type.
            window(0)->activateWindow();
            paint();
            return true;
        case Chosen::Family:
            if (!perform("orderFrontFontPanel") || !fontpanel::choose(fontpanel::List::Families, family))
                return false;
            window(0)->activateWindow();
            paint();
            return true;
        case Chosen::None:
            break;
        }
        return true;
    }
    bool comeBetween(Between between)
    {
        switch (between) {
        case Between::Save:
            QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
            return true;
        case Between::InspectorSize:
            type(control<QLineEdit>(CAPropertiesController::TextTab, "m_textSizeTextField"), QString::number(kInspectorSize));
            return true;
        case Between::InspectorAlignment:
            if (auto *right = control<QAbstractButton>(CAPropertiesController::TextTab, "m_alignRight"); right && right->isEnabled()) {
                QTest::mouseClick(right, Qt::LeftButton);
                return true;
            }
            return false;
        case Between::MenuEscape: {
            QMenuBar *bar = window(0)->menuBar();
            QMenu *edit = controller->mainMenu().menu(u"Edit"_s);
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(edit->menuAction()).center());
            if (QApplication::activePopupWidget() != edit)
                return false;
            QTest::keyClick(edit, Qt::Key_Escape);
            QCoreApplication::processEvents();
            window(0)->activateWindow();
            paint();
            return !QApplication::activePopupWidget() && QApplication::focusWidget() == canvas;
        }
        case Between::Nothing:
            break;
        }
        return true;
    }
};

// Whether the row is in this run's draw of the table below.
bool typingDrawn(const StyledTyping &row);

TEST_P(StyleWhileTypingTest, LettersTakeTheStyleOfTheTextTheyAreTypedInto)
{
    const StyledTyping &c = GetParam();
    // One row of each kind, the others in a full run.
    PW_SKIP_UNLESS_DRAWN(typingDrawn(c));
    ASSERT_TRUE(start());
    // A sample that a save while typing writes is a copy of the shipped one.
    QString sample = c.sample ? QDir(assistanttest::sampleTemplates()).filePath(QString::fromUtf16(c.sample)) : QString();
    if (c.sample && c.chosen != Chosen::None) {
        ASSERT_TRUE(QFile::copy(sample, path(u"sample.pwdc"_s)));
        sample = path(u"sample.pwdc"_s);
        QFile::setPermissions(sample, QFile::ReadOwner | QFile::WriteOwner);
    }
    // Three lines at 24 points are taller than the window's first label, and a print shows a
    // label's letters within its edges alone: the text tool's text is made on a label of the first
    // layout with room for them.
    if (!c.sample) {
        const CATemplateFormat::TemplateList *layouts = CATemplateFormat::predefLayouts(dtLabel);
        ASSERT_TRUE(layouts);
        const auto tall = std::find_if(layouts->begin(), layouts->end(), [](const auto &layout) {
            return layout->ItemHeight() >= 150.0f && layout->ItemWidth() >= 180.0f;
        });
        ASSERT_NE(tall, layouts->end());
        canvas->document()->setLayoutArangeComponents(**tall, false);
        paint();
        forgetHistory();
    }
    CFTComponent *text = c.sample ? openedText(sample, u"Your"_s) : madeWithTheTextTool(u"Ab"_s);
    ASSERT_TRUE(text);
    click(nullptr);
    if (c.size) {
        click(text);
        type(control<QLineEdit>(CAPropertiesController::TextTab, "m_textSizeTextField"), QString::number(c.size));
        paint();
    }
    const QString unchanged = text->GetText()->getString();
    const QStringList styles = savedStyles(bytes(), unchanged);
    ASSERT_EQ(styles.size(), 1) << styles.join(u", "_s).toStdString();
    if (c.size) {
        ASSERT_TRUE(styles.front().contains(u" %1 pt"_s.arg(c.size))) << styles.front().toStdString();
    }
    const Printed before = printed();
    undo().removeAllActions();
    const QTextCharFormat textStyle = savedLetters(bytes(), unchanged).front();

    if (c.html || c.plain) {
        auto *data = new QMimeData;
        if (c.html)
            data->setHtml(QString::fromUtf16(c.html));
        if (c.plain)
            data->setText(QString::fromUtf16(c.plain));
        QGuiApplication::clipboard()->setMimeData(data);
    }
    QTest::mouseDClick(canvas->viewport(), Qt::LeftButton, {}, pointOf(text));
    ASSERT_TRUE(canvas->isEditingText());
    typeTypingKeys(canvas, QString::fromUtf16(c.keys));
    // A style chosen for the letters typed next outlasts what comes between, and is theirs.
    const QString typedLetters = QString::fromUtf16(c.typed);
    const PWFont::Style textFace = PWFont::parsePostScriptName(textStyle.stringProperty(PWTextAttributes::PostScriptFontName));
    const QString family = fontpanel::familyOfFourFaces({textFace.family, fontpanel::panel()->currentFont().family()});
    if (c.chosen != Chosen::None) {
        savePath = path(u"between.pwdc"_s);
        ASSERT_TRUE(chooseForNextLetters(c.chosen, family));
        ASSERT_TRUE(comeBetween(c.between));
        paint();
        ASSERT_TRUE(canvas->isEditingText()) << "typing goes on";
        QTest::keyClicks(canvas, typedLetters);
    }
    ASSERT_TRUE(canvas->isEditingText()) << "typing goes on";
    click(nullptr);
    const QString expected = QString::fromUtf16(c.saved);
    EXPECT_EQ(text->GetText()->getString(), expected);
    const QByteArray typedBytes = bytes();
    const QStringList typedStyles = savedStyles(typedBytes, expected);
    // The letters typed after a choice take the latest choice of each attribute (a size typed
    // into the inspector for the whole text outdoes an earlier Bigger); the others the text's.
    const qsizetype chosenFrom = c.chosen == Chosen::None ? expected.size() : expected.lastIndexOf(typedLetters);
    const double textSize = c.between == Between::InspectorSize ? kInspectorSize : textStyle.fontPointSize();
    const double step = c.between == Between::InspectorSize ? 0.0 : c.chosen == Chosen::Bigger ? 1.0 : c.chosen == Chosen::Smaller ? -1.0 : 0.0;
    const std::vector<QTextCharFormat> letters = savedLetters(typedBytes, expected);
    ASSERT_EQ(letters.size(), std::size_t(expected.size()));
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QTextCharFormat &letter = letters[std::size_t(i)];
        const bool chosen = i >= chosenFrom;
        const PWFont::Style face = PWFont::parsePostScriptName(letter.stringProperty(PWTextAttributes::PostScriptFontName));
        EXPECT_EQ(letter.fontPointSize(), textSize + (chosen ? step : 0.0)) << "letter " << i;
        EXPECT_EQ(face.family, chosen && c.chosen == Chosen::Family ? family : textFace.family) << "letter " << i;
        EXPECT_EQ(face.weight, textFace.weight) << "letter " << i;
        EXPECT_EQ(face.italic, textFace.italic) << "letter " << i;
        EXPECT_EQ(letter.foreground().color().name(), chosen && c.chosen == Chosen::Colour ? kChosenColour.name()
                                                                                          : textStyle.foreground().color().name())
            << "letter " << i;
    }
    if (c.chosen == Chosen::None) {
        EXPECT_EQ(typedStyles, styles) << "every letter is saved in the text's style";
    }

    // Printed, the letters typed come out as the text did before: at its sizes, in its ink and
    // fonts; after a choice, in the size, ink or face chosen.
    const Printed after = printed();
    const std::optional<QColor> typed = after.ink(typedLetters);
    const std::optional<QColor> was = before.ink(QString::fromUtf16(c.before));
    ASSERT_TRUE(typed && was);
    const QColor ink = c.chosen == Chosen::Colour ? kChosenColour : *was;
    EXPECT_LE(std::abs(typed->red() - ink.red()) + std::abs(typed->green() - ink.green()) + std::abs(typed->blue() - ink.blue()), 48)
        << typed->name().toStdString() << " printed for " << ink.name().toStdString();
    if (c.chosen == Chosen::None) {
        EXPECT_EQ(after.sizes, before.sizes);
        EXPECT_EQ(after.fonts, before.fonts);
    } else {
        // A PDF gives sizes to a quarter of a point.
        EXPECT_TRUE(std::any_of(after.sizes.begin(), after.sizes.end(), [&](double size) { return std::abs(size - textSize - step) < 0.2; }))
            << "printed at " << textSize + step;
        QFont face(c.chosen == Chosen::Family ? family : QFontInfo(PWFont(textStyle.stringProperty(PWTextAttributes::PostScriptFontName), 12.0).toQFont()).family());
        face.setWeight(QFont::Weight(textFace.weight));
        face.setItalic(textFace.italic);
        const QString name = fontpanel::faceName(face);
        EXPECT_TRUE(std::any_of(after.fonts.begin(), after.fonts.end(), [&](const QString &font) { return font.endsWith(name); }))
            << name.toStdString() << " among " << after.fonts.join(u' ').toStdString();
    }

    // Edit > Undo takes the typing back, run by run, and Redo puts it again, as it was saved.
    int runs = 0;
    for (; runs < 12 && menuItem("undo")->isEnabled(); ++runs)
        ASSERT_TRUE(choose("undo"));
    EXPECT_GE(runs, 1);
    EXPECT_EQ(text->GetText()->getString(), unchanged);
    EXPECT_EQ(savedStyles(bytes(), unchanged), styles);
    for (int i = 0; i < runs; ++i)
        ASSERT_TRUE(choose("redo"));
    EXPECT_EQ(shelltest::savedDifference(bytes(), typedBytes), QString()) << "redone";

    // Saved and read back from the file, then copied and pasted after itself, its last two letters
    // typed again, the text keeps its style throughout.
    savePath = path(u"typed.pwdc"_s);
    ASSERT_TRUE(choose("saveDocumentAs"));
    text = openedText(savePath, expected);
    ASSERT_TRUE(text);
    EXPECT_EQ(savedStyles(bytes(), expected), typedStyles) << "read back";
    QTest::mouseDClick(canvas->viewport(), Qt::LeftButton, {}, pointOf(text));
    ASSERT_TRUE(canvas->isEditingText());
    QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_V, Qt::ControlModifier);
    typeTypingKeys(canvas, u"\b\bXy"_s);
    click(nullptr);
    EXPECT_EQ(savedStyles(bytes(), expected + expected.chopped(2) + u"Xy"_s), typedStyles) << "pasted";
}

// Every kind of typing: where the letters go (a text made with the text tool, a sample's), at
// which size, where the caret goes first, the key (Return, Shift+Return, Tab, a paste of HTML or
// of lines), the style chosen for the letters typed next and what comes between.
const std::vector<StyledTyping> kStyledTypings = {
    StyledTyping {"TextToolReturnTwiceAtTheEnd", nullptr, 0, u"\u2198\r\rCd", u"Ab\n\nCd", u"Cd", u"Ab"},
    StyledTyping {"TextToolReturnTwiceInTheMiddle", nullptr, 0, u"\u2198\rEf\u2196\u21e5\r\rCd", u"Ab\n\nCd\nEf", u"Cd", u"Ab"},
    StyledTyping {"TextToolReturnTwiceWithinAWord", nullptr, 0, u"\u2198\u2190\r\rCd", u"A\n\nCdb", u"Cdb", u"Ab"},
    StyledTyping {"TextToolReturnTwiceAtTheStart", nullptr, 0, u"\u2196\r\rCd", u"\n\nCdAb", u"CdAb", u"Ab"},
    StyledTyping {"TextToolReturnOnAnEmptyFirstLine", nullptr, 0, u"\u2196\r\u2191\rCd", u"\nCd\nAb", u"Cd", u"Ab"},
    StyledTyping {"TextToolShiftReturnTwice", nullptr, 0, u"\u2198\n\nCd", u"Ab\u2028\u2028Cd", u"Cd", u"Ab"},
    StyledTyping {"TextToolAt24Points", nullptr, 24, u"\u2198\r\rCd", u"Ab\n\nCd", u"Cd", u"Ab"},
    StyledTyping {"TextToolAt8Points", nullptr, 8, u"\u2198\r\rCd\r\rEf", u"Ab\n\nCd\n\nEf", u"Ef", u"Ab"},
    StyledTyping {"TextToolTab", nullptr, 24, u"\u2198\tCd\u2196\t", u"\tAb\tCd", u"Cd", u"Ab"},
    StyledTyping {"SampleReturnTwiceAtTheEnd", u"Postcard1/Business/Reminder.pwdc", 0, u"\u2198\r\rCd",
                  u"Your next\nappointment\nis coming up.\n\nCd", u"Cd", u"Your"},
    StyledTyping {"SampleReturnTwiceInTheMiddle", u"Postcard1/Business/Reminder.pwdc", 0, u"\u2196\u21e5\r\rCd",
                  u"Your next\n\nCd\nappointment\nis coming up.", u"Cd", u"Your"},
    StyledTyping {"SampleReturnTwiceAtTheStart", u"Postcard1/Business/Reminder.pwdc", 0, u"\u2196\r\rCd",
                  u"\n\nCdYour next\nappointment\nis coming up.", u"CdYour", u"Your"},
    StyledTyping {"SampleReturnOnAnEmptyFirstLine", u"Postcard1/Business/Reminder.pwdc", 0, u"\u2196\r\u2191\rCd",
                  u"\nCd\nYour next\nappointment\nis coming up.", u"Cd", u"Your"},
    StyledTyping {"SampleShiftReturnTwice", u"Postcard1/Business/Reminder.pwdc", 0, u"\u2198\n\nCd",
                  u"Your next\nappointment\nis coming up.\u2028\u2028Cd", u"Cd", u"Your"},
    StyledTyping {"SampleAt24Points", u"Postcard1/Business/Reminder.pwdc", 24, u"\u2198\r\rCd",
                  u"Your next\nappointment\nis coming up.\n\nCd", u"Cd", u"Your"},
    StyledTyping {"SampleTab", u"Postcard1/Business/Reminder.pwdc", 0, u"\u2196\u21e5\tCd",
                  u"Your next\tCd\nappointment\nis coming up.", u"Cd", u"Your"},
    // Pasted as a web page's copy gives it (HTML without a style), as plain lines, with an empty
    // paragraph among them: the text's style, and the letters typed after it too.
    StyledTyping {"SamplePasteOfAPagesWords", u"Postcard1/Business/Reminder.pwdc", 0, u"\u2198\r\u2398Ef",
                  u"Your next\nappointment\nis coming up.\nCdEf", u"CdEf", u"Your",
                  u"<meta charset=\"utf-8\"><span>Cd</span>", u"Cd"},
    StyledTyping {"SamplePasteOfAPagesParagraphs", u"Postcard1/Business/Reminder.pwdc", 0, u"\u2198\r\u2398Gh",
                  u"Your next\nappointment\nis coming up.\nCd\n\nEfGh", u"EfGh", u"Your",
                  u"<html><body><!--StartFragment--><p>Cd</p><p></p><p>Ef</p><!--EndFragment--></body></html>",
                  u"Cd\n\nEf"},
    StyledTyping {"SamplePasteOfLines", u"Postcard1/Business/Reminder.pwdc", 0, u"\u2196\u21e5\u2398Gh",
                  u"Your nextCd\n\nEfGh\nappointment\nis coming up.", u"EfGh", u"Your", nullptr, u"Cd\n\nEf"},
    StyledTyping {"TextToolAt24PointsPasteOfAPagesParagraphs", nullptr, 24, u"\u2198\u2398Gh", u"AbCd\n\nEfGh",
                  u"EfGh", u"Ab", u"<p>Cd</p><p><br></p><p>Ef</p>", u"Cd\n\nEf"},
    StyledTyping {"TextToolAt8PointsPasteOfLines", nullptr, 8, u"\u2196\u2398", u"Cd\nEfAb", u"EfAb", u"Ab",
                  nullptr, u"Cd\nEf"},
    // A style chosen for the letters typed next, then a save, a step of the inspector or a menu
    // closed with Escape before them: they take it, or the inspector's size given later.
    StyledTyping {"TextToolBiggerThroughASave", nullptr, 0, u"\u2198 ", u"Ab Cd", u"Cd", u"Ab", nullptr, nullptr,
                  Chosen::Bigger, Between::Save},
    StyledTyping {"TextToolColourThroughASave", nullptr, 0, u"\u2198 ", u"Ab Cd", u"Cd", u"Ab", nullptr, nullptr,
                  Chosen::Colour, Between::Save},
    StyledTyping {"TextToolFamilyThroughASave", nullptr, 0, u"\u2198 ", u"Ab Cd", u"Cd", u"Ab", nullptr, nullptr,
                  Chosen::Family, Between::Save},
    StyledTyping {"TextToolSmallerThroughAMenuClosedWithEscape", nullptr, 12, u"\u2198 ", u"Ab Cd", u"Cd", u"Ab", nullptr,
                  nullptr, Chosen::Smaller, Between::MenuEscape},
    StyledTyping {"TextToolAt24PointsFamilyThroughAMenuClosedWithEscape", nullptr, 24, u"\u2198 ", u"Ab Cd", u"Cd",
                  u"Ab", nullptr, nullptr, Chosen::Family, Between::MenuEscape},
    StyledTyping {"TextToolColourThroughAnInspectorAlignment", nullptr, 0, u"\u2198 ", u"Ab Cd", u"Cd", u"Ab", nullptr,
                  nullptr, Chosen::Colour, Between::InspectorAlignment},
    StyledTyping {"TextToolBiggerThenAnInspectorSize", nullptr, 0, u"\u2198 ", u"Ab Cd", u"Cd", u"Ab", nullptr, nullptr,
                  Chosen::Bigger, Between::InspectorSize},
    StyledTyping {"TextToolColourThenAnInspectorSize", nullptr, 0, u"\u2198 ", u"Ab Cd", u"Cd", u"Ab", nullptr, nullptr,
                  Chosen::Colour, Between::InspectorSize},
    StyledTyping {"SampleBiggerThroughASave", u"Postcard1/Business/Reminder.pwdc", 0, u"\u2198 ",
                  u"Your next\nappointment\nis coming up. Cd", u"Cd", u"Your", nullptr, nullptr, Chosen::Bigger,
                  Between::Save},
    StyledTyping {"SampleColourThroughAMenuClosedWithEscape", u"Postcard1/Business/Reminder.pwdc", 0, u"\u2198 ",
                  u"Your next\nappointment\nis coming up. Cd", u"Cd", u"Your", nullptr, nullptr, Chosen::Colour,
                  Between::MenuEscape},
    StyledTyping {"SampleFamilyThenAnInspectorSize", u"Postcard1/Business/Reminder.pwdc", 0, u"\u2198 ",
                  u"Your next\nappointment\nis coming up. Cd", u"Cd", u"Your", nullptr, nullptr, Chosen::Family,
                  Between::InspectorSize},
    StyledTyping {"SampleSmallerThroughAnInspectorAlignment", u"Postcard1/Business/Reminder.pwdc", 0, u"\u2198 ",
                  u"Your next\nappointment\nis coming up. Cd", u"Cd", u"Your", nullptr, nullptr, Chosen::Smaller,
                  Between::InspectorAlignment},
};

// The kinds a row stands for, each kept by the fixed draw.
std::vector<std::string> kindsOfTyping(const StyledTyping &row)
{
    const QString keys = QString::fromUtf16(row.keys);
    static const QString moves = u"\u2190\u2191\u2196\u2198\u21e5"_s;
    qsizetype first = 0;
    while (first < keys.size() && moves.contains(keys.at(first)))
        ++first;
    const QChar key = first < keys.size() ? keys.at(first) : QChar();
    const std::string keyKind = keys.contains(QChar(0x2398)) ? (row.html ? "paste of a page" : "paste of lines")
                                : key == u'\r'               ? "return"
                                : key == u'\n'               ? "shift return"
                                : key == u'\t'               ? "tab"
                                                             : "letters";
    return {row.sample ? "sample" : "text tool", "size " + std::to_string(row.size),
            "caret " + keys.left(first).toStdString(), "key " + keyKind,
            "to an empty line " + std::to_string(keys.contains(u"\r\u2191"_s)),
            "chosen " + std::to_string(int(row.chosen)), "between " + std::to_string(int(row.between))};
}

bool typingDrawn(const StyledTyping &row)
{
    const auto nameOf = [](const StyledTyping &typing) { return std::string(typing.name); };
    const std::vector<StyledTyping> drawn = pwtest::drawRowsOfKinds(kStyledTypings, kindsOfTyping, nameOf, 1);
    return std::any_of(drawn.begin(), drawn.end(), [&](const StyledTyping &taken) { return nameOf(taken) == row.name; });
}

INSTANTIATE_TEST_SUITE_P(Keys, StyleWhileTypingTest, ::testing::ValuesIn(kStyledTypings),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
