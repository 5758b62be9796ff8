// The Fonts palette typed into as a user types: a size or a family typed into its fields changes
// the design once, when the typing is done, and only for what the user picked; Return keeps the
// palette open and the Format menu's keys act from it; a selection of several objects shows what
// its texts share. And Format > Font > Bold and Italic, by key and from the menu, on a text of
// several runs selected whole, on letters typed in and on the letters typed next. Judged by the
// runs the saved design holds and by the steps Undo takes back.
#include "app/shell/CAFontManager.h"
#include "app/shell/CAMainMenu.h"
#include "kernel/drawing/CFTBoxField.h"
#include "kernel/render/CDDText.h"
#include "kernel/text/CFTAText.h"
#include "platform/PWKeyedUnarchiver.h"
#include "platform/PWPlist.h"
#include "platform/PWTextAttributes.h"

#include "../inspector/PanesWindowFixture.h"
#include "FontPanelSupport.h"

#include <QLineEdit>
#include <QMenu>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace {

using namespace Qt::StringLiterals;

const QString kWords = u"Plain Bold Italic Large"_s;

class CAFontPaletteTypingTest : public paneswindow::Test
{
protected:
    using Runs = std::vector<std::pair<QString, PWFont>>;

    void SetUp() override
    {
        paneswindow::Test::SetUp();
        ASSERT_TRUE(start());
        ASSERT_TRUE(perform("orderFrontFontPanel"));
        family = fontpanel::familyOfFourFaces();
        ASSERT_FALSE(family.isEmpty());
    }
    void TearDown() override
    {
        CAFontManager::sharedFontManager().closeFontPanel();
        paneswindow::Test::TearDown();
    }
    static CAFontPanel *palette() { return CAFontManager::sharedFontManager().fontPanel(); }
    static PWFont fontOf(const QString &family, int weight, bool italic, double size)
    {
        QFont face(family);
        face.setWeight(QFont::Weight(weight));
        face.setItalic(italic);
        face.setPointSizeF(size);
        return PWFont::fromQFont(face);
    }
    // A text put on the page, its words of the fonts given, none of it selected.
    CFTComponent *placed(double y, const std::vector<std::pair<QString, PWFont>> &words)
    {
        PWAttributedString letters;
        for (const auto &[word, font] : words) {
            QTextCharFormat format;
            font.applyTo(&format);
            letters.append(word, format);
        }
        auto *text = new CFTAText(20.0, y, 160.0, 30.0, nullptr);
        text->GetText()->setAttributedString(letters);
        canvas->document()->ftDocument()->AddObject(text, 0, false);
        paint();
        forgetHistory();
        return text;
    }
    // Four words: plain, bold, italic and of 15 points.
    CFTComponent *fourWords(const QString &of, double y = 20.0)
    {
        return placed(y, {{u"Plain "_s, fontOf(of, QFont::Normal, false, 12.0)},
                          {u"Bold "_s, fontOf(of, QFont::Bold, false, 12.0)},
                          {u"Italic "_s, fontOf(of, QFont::Normal, true, 12.0)},
                          {u"Large"_s, fontOf(of, QFont::Normal, false, 15.0)}});
    }
    // The runs the save holds of the text of those letters.
    static Runs savedRuns(const QByteArray &saved, const QString &letters)
    {
        Runs runs;
        std::function<void(const PWPlist &)> walk = [&](const PWPlist &value) {
            for (const PWPlist &item : value.toArray())
                walk(item);
            const PWPlist stored = value.value(u"Text Storage 2"_s);
            const auto text = stored.isData() ? PWKeyedUnarchiver::unarchiveAttributedString(stored.toData()) : std::nullopt;
            if (text && text->string() == letters)
                for (const PWAttributedString::Run &run : text->runs())
                    runs.emplace_back(letters.mid(run.start, run.length),
                                      PWFont(run.charFormat.stringProperty(PWTextAttributes::PostScriptFontName),
                                             run.charFormat.fontPointSize()));
            for (const PWPlist::Dictionary::Entry &entry : value.toDictionary())
                walk(entry.second);
        };
        walk(PWPlist::parse(saved).value_or(PWPlist()));
        return runs;
    }
    // A point on the first letter of a text: a text not selected is picked where its letters are.
    QPoint onLetters(const CFTComponent *text) const
    {
        return canvas->geometry().widgetPoint(QPointF(text->GetOriginX() + 4.0, text->GetOriginY() + 6.0)).toPoint();
    }
    static PWFont::Style styleOf(const PWFont &font) { return PWFont::parsePostScriptName(font.postScriptName()); }
    // Each letter's font: neighbouring runs made alike are one run in a save.
    static std::vector<PWFont> letterFonts(const Runs &runs)
    {
        std::vector<PWFont> letters;
        for (const auto &[text, font] : runs)
            letters.insert(letters.end(), std::size_t(text.size()), font);
        return letters;
    }
    static void activate(QWidget *window)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // Undone in one step: the design as it was, and (for the first step) nothing left to undo.
    ::testing::AssertionResult oneStep(const QByteArray &unchanged, bool first = true)
    {
        if (!choose("undo"))
            return ::testing::AssertionFailure() << "nothing to undo";
        if (const QString difference = shelltest::savedDifference(bytes(), unchanged); !difference.isEmpty())
            return ::testing::AssertionFailure() << "undone, the design differs at " << difference.toStdString();
        if (first && menuItem("undo")->isEnabled())
            return ::testing::AssertionFailure() << "more than one step";
        return ::testing::AssertionSuccess();
    }

    QString family;
};

TEST_F(CAFontPaletteTypingTest, WhatIsTypedIntoTheFieldsIsTakenOnceWhenTheTypingIsDone)
{
    CFTComponent *text = fourWords(family);
    click(text);
    const QString other = fontpanel::familyOfFourFaces({family});
    ASSERT_FALSE(other.isEmpty());
    const QString none = u"Qqzx Nonesuch"_s;
    ASSERT_TRUE(QFontDatabase::families().filter(none, Qt::CaseInsensitive).isEmpty());
    const struct
    {
        bool sizeField;
        QString typed;
        Qt::Key ending;
    } rows[] = {{true, u"10"_s, Qt::Key_Return}, {true, u"10.5"_s, Qt::Key_Return}, {true, u"7"_s, Qt::Key_Tab},
                {true, u"999"_s, Qt::Key_Return},  {true, u"abc"_s, Qt::Key_Return},  {true, u"0"_s, Qt::Key_Tab},
                {true, u"<b>9</b>"_s, Qt::Key_Return},
                {false, other, Qt::Key_Return},    {false, other, Qt::Key_Tab},       {false, other.left(4), Qt::Key_Return},
                {false, other.left(4), Qt::Key_Tab}, {false, none, Qt::Key_Return}};
    const Runs before = savedRuns(bytes(), kWords);
    ASSERT_EQ(before.size(), 4u);
    for (const auto &row : rows) {
        SCOPED_TRACE((row.typed + (row.ending == Qt::Key_Tab ? u" Tab"_s : u" Return"_s)).toStdString());
        const QByteArray unchanged = bytes();
        QLineEdit *field = row.sizeField ? palette()->sizeField() : palette()->familyField();
        ASSERT_NO_FATAL_FAILURE(activate(palette()));
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        for (qsizetype i = 0; i < row.typed.size(); ++i) {
            QTest::keyClicks(field, row.typed.mid(i, 1));
            ASSERT_EQ(field->text(), row.typed.left(i + 1)) << "the field is never rewritten while typed in";
        }
        EXPECT_EQ(shelltest::savedDifference(bytes(), unchanged), QString()) << "nothing taken while typing";
        EXPECT_FALSE(canvas->document()->undoManager()->canUndo());
        QTest::keyClick(field, row.ending);
        EXPECT_TRUE(palette()->isVisible());

        // What the user picked: a number of points, a family named whole, or with its first
        // letters and Return the first family of the palette's list that begins so.
        bool ok = false;
        const double size = QLocale::c().toDouble(row.typed, &ok);
        QString picked;
        if (!row.sizeField && row.ending == Qt::Key_Return) {
            const QRegularExpression begins(u"^"_s + QRegularExpression::escape(row.typed),
                                            QRegularExpression::CaseInsensitiveOption);
            picked = fontpanel::rowsIn(fontpanel::list(fontpanel::List::Families)).filter(begins).value(0);
        } else if (!row.sizeField && QFontDatabase::families().contains(row.typed)) {
            picked = row.typed;
        }
        const bool taken = row.sizeField ? ok && size > 0.0 : !picked.isEmpty();
        const Runs now = savedRuns(bytes(), kWords);
        ASSERT_EQ(now.size(), before.size());
        for (std::size_t i = 0; i < now.size(); ++i) {
            const PWFont::Style was = styleOf(before[i].second);
            const PWFont::Style is = styleOf(now[i].second);
            EXPECT_EQ(is.family, taken && !row.sizeField ? picked : was.family) << i;
            EXPECT_EQ(is.weight, was.weight) << i;
            EXPECT_EQ(is.italic, was.italic) << i;
            EXPECT_EQ(now[i].second.pointSize(), taken && row.sizeField ? size : before[i].second.pointSize()) << i;
        }
        if (taken) {
            EXPECT_TRUE(oneStep(unchanged));
        } else {
            EXPECT_EQ(shelltest::savedDifference(bytes(), unchanged), QString());
            EXPECT_FALSE(menuItem("undo")->isEnabled());
            // Return on what is no size or no family says so and keeps it to correct; Escape gives
            // back what the field showed.
            if (row.ending == Qt::Key_Return) {
                EXPECT_FALSE(palette()->notice().isEmpty());
                QTest::keyClick(field, Qt::Key_Escape);
                EXPECT_TRUE(palette()->isVisible());
            }
            EXPECT_NE(field->text(), row.typed);
        }
    }
}

TEST_F(CAFontPaletteTypingTest, BoldAndItalicGoRunByRunAndASecondPressTakesThemOff)
{
    // Every family standing for another (its rows name no bold face), and a family of its own without
    // a bold face, as the font database has them.
    const QStringList families = fontpanel::rowsIn(fontpanel::list(fontpanel::List::Families));
    const auto boldListed = [](const QString &name) {
        const QStringList styles = QFontDatabase::styles(name);
        return std::any_of(styles.begin(), styles.end(), [&](const QString &s) { return QFontDatabase::weight(name, s) >= QFont::DemiBold; });
    };
    QStringList generics;
    QString plainOnly;
    for (const QString &name : families) {
        const bool standsFor = QFontInfo(QFont(name)).family() != name && !name.contains(u'[');
        if (standsFor && !boldListed(name))
            generics << name;
        if (plainOnly.isEmpty() && !standsFor && !boldListed(name) && !name.contains(u'['))
            plainOnly = name;
    }
    ASSERT_FALSE(generics.isEmpty());

    // Pressed by key on the canvas, then chosen in the menu: on, then off, each one step.
    for (const QString &of : QStringList {family} + generics) {
        SCOPED_TRACE(of.toStdString());
        CFTComponent *text = fourWords(of);
        click(text);
        const Runs before = savedRuns(bytes(), kWords);
        for (const bool byKey : {true, false}) {
            const QByteArray unchanged = bytes();
            if (byKey)
                QTest::keyClick(canvas, Qt::Key_I, Qt::ControlModifier);
            else
                ASSERT_TRUE(choose("addFontTrait", 1));
            paint();
            const QByteArray slanted = bytes();
            const Runs now = savedRuns(slanted, kWords);
            ASSERT_EQ(now.size(), before.size());
            for (std::size_t i = 0; i < now.size(); ++i) {
                EXPECT_TRUE(styleOf(now[i].second).italic) << i;
                EXPECT_EQ(styleOf(now[i].second).weight, styleOf(before[i].second).weight) << i << " keeps its weight";
                EXPECT_EQ(now[i].second.pointSize(), before[i].second.pointSize()) << i;
            }
            QTest::keyClick(canvas, Qt::Key_B, Qt::ControlModifier);
            paint();
            for (const auto &[letters, font] : savedRuns(bytes(), kWords)) {
                // Drawn with a bold and slanted face the font system has for the family.
                const QFontInfo drawn(font.toQFont());
                EXPECT_TRUE(drawn.bold() && drawn.italic()) << letters.toStdString() << " drawn " << drawn.styleName().toStdString();
                EXPECT_TRUE(QFontDatabase::styles(drawn.family()).contains(drawn.styleName())) << letters.toStdString();
            }
            EXPECT_TRUE(oneStep(slanted, false));
            // Every run slanted: the second press takes the slant off again, each keeping its weight.
            QTest::keyClick(canvas, Qt::Key_I, Qt::ControlModifier);
            paint();
            for (std::size_t i = 0; i < before.size(); ++i)
                EXPECT_FALSE(styleOf(savedRuns(bytes(), kWords)[i].second).italic) << i;
            ASSERT_TRUE(choose("undo"));
            EXPECT_TRUE(oneStep(unchanged));
        }
        // The palette lists the bold face the family is drawn with, and a click on it takes it.
        const QStringList rows = fontpanel::rowsIn(fontpanel::list(fontpanel::List::Styles));
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const QString &row) {
            return fontpanel::choose(fontpanel::List::Styles, row) && QFontInfo(fontpanel::panel()->currentFont()).bold();
        })) << rows.join(u", "_s).toStdString();
        for (const auto &[letters, font] : savedRuns(bytes(), kWords))
            EXPECT_TRUE(QFontInfo(font.toQFont()).bold()) << letters.toStdString();
        choose("delete");
        forgetHistory();
    }

    // Typed in: the letters selected, then the letters typed next.
    CFTComponent *typed = placed(110.0, {{u"one two"_s, fontOf(family, QFont::Normal, false, 12.0)}});
    QTest::mouseDClick(canvas->viewport(), Qt::LeftButton, {}, pointOf(typed));
    ASSERT_TRUE(canvas->isEditingText());
    QTest::keyClick(canvas, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(canvas, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_I, Qt::ControlModifier);
    QTest::keyClicks(canvas, u"X"_s);
    click(nullptr);
    const Runs runs = savedRuns(bytes(), u"one twoX"_s);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].first, u"one"_s);
    EXPECT_EQ(styleOf(runs[0].second).weight, QFont::Bold);
    EXPECT_FALSE(styleOf(runs[1].second).italic);
    EXPECT_EQ(styleOf(runs[1].second).weight, QFont::Normal);
    EXPECT_EQ(runs[2].first, u"X"_s);
    EXPECT_TRUE(styleOf(runs[2].second).italic);

    // A family without a bold face keeps its letters, and records no step.
    ASSERT_FALSE(plainOnly.isEmpty());
    {
        CFTComponent *plain = placed(60.0, {{u"Regular only"_s, fontOf(plainOnly, QFont::Normal, false, 12.0)}});
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, onLetters(plain));
        ASSERT_EQ(canvas->ftView()->getSelComponents(), std::vector<CFTComponent *> {plain});
        const QByteArray unchanged = bytes();
        QTest::keyClick(canvas, Qt::Key_B, Qt::ControlModifier);
        EXPECT_EQ(shelltest::savedDifference(bytes(), unchanged), QString()) << plainOnly.toStdString();
        EXPECT_FALSE(menuItem("undo")->isEnabled());
    }
}

TEST_F(CAFontPaletteTypingTest, ReturnKeepsThePaletteOpenAndTheFormatKeysActFromIt)
{
    CFTComponent *text = fourWords(family);
    click(text);
    const Runs before = savedRuns(bytes(), kWords);
    ASSERT_NO_FATAL_FAILURE(activate(palette()));
    QListView *families = fontpanel::list(fontpanel::List::Families);
    families->setFocus();
    QTest::keyClick(families, Qt::Key_Return);
    EXPECT_TRUE(palette()->isVisible());
    EXPECT_FALSE(menuItem("undo")->isEnabled());
    // Bigger and Bold typed while the size field has the keyboard.
    QTest::mouseClick(palette()->sizeField(), Qt::LeftButton);
    ASSERT_TRUE(palette()->sizeField()->hasFocus());
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Equal, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_B, Qt::ControlModifier);
    paint();
    const std::vector<PWFont> was = letterFonts(before);
    const std::vector<PWFont> now = letterFonts(savedRuns(bytes(), kWords));
    ASSERT_EQ(now.size(), was.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
        EXPECT_EQ(now[i].pointSize(), was[i].pointSize() + 1.0) << i;
        EXPECT_EQ(styleOf(now[i]).weight, QFont::Bold) << i;
        EXPECT_EQ(styleOf(now[i]).italic, styleOf(was[i]).italic) << i;
    }
    EXPECT_TRUE(palette()->isVisible());

    // Typed in place with no letter selected, a size typed into the palette is the next letters'.
    CFTComponent *typed = placed(110.0, {{u"ab"_s, fontOf(family, QFont::Normal, false, 12.0)}});
    QTest::mouseDClick(canvas->viewport(), Qt::LeftButton, {}, onLetters(typed));
    ASSERT_TRUE(canvas->isEditingText());
    QTest::keyClick(canvas, Qt::Key_End, Qt::ControlModifier);
    ASSERT_NO_FATAL_FAILURE(activate(palette()));
    QTest::mouseClick(palette()->sizeField(), Qt::LeftButton);
    palette()->sizeField()->selectAll();
    QTest::keyClicks(palette()->sizeField(), u"20"_s);
    QTest::keyClick(palette()->sizeField(), Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(activate(window(0)));
    ASSERT_TRUE(canvas->isEditingText());
    QTest::keyClicks(canvas, u"X"_s);
    click(nullptr);
    const Runs runs = savedRuns(bytes(), u"abX"_s);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].second.pointSize(), 12.0);
    EXPECT_EQ(runs[1].first, u"X"_s);
    EXPECT_EQ(runs[1].second.pointSize(), 20.0);
}

TEST_F(CAFontPaletteTypingTest, ASelectionOfSeveralObjectsShowsWhatItsTextsShare)
{
    auto *shape = new CFTBoxField(20.0, 58.0, 40.0, 20.0, nullptr);
    shape->SetFilled(true);
    canvas->document()->ftDocument()->AddObject(shape, 0, false);
    const QString other = fontpanel::familyOfFourFaces({family});
    ASSERT_FALSE(other.isEmpty());
    using fontpanel::List;
    // The second text against a first one of the family, plain, at 12 points; then a row clicked:
    // a size, a face of that weight (upright), or the family (0: the first's, 1: the other).
    const struct
    {
        bool otherFamily;
        int weight;
        double size;
        List list;
        int clicked;
    } cases[] = {{false, QFont::Bold, 12.0, List::Sizes, 10},          {false, QFont::Bold, 14.0, List::Sizes, 12},
                 {false, QFont::Bold, 14.0, List::Sizes, 14},          {false, QFont::Bold, 14.0, List::Sizes, 20},
                 {false, QFont::Bold, 12.0, List::Styles, QFont::Normal}, {false, QFont::Bold, 12.0, List::Styles, QFont::Bold},
                 {false, QFont::Normal, 12.0, List::Styles, QFont::Bold}, {true, QFont::Normal, 12.0, List::Families, 0},
                 {true, QFont::Bold, 12.0, List::Families, 1},         {false, QFont::Normal, 12.0, List::Families, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.list)) + " row " + std::to_string(c.clicked) + " against "
                     + std::to_string(c.weight) + (c.otherFamily ? " of the other family at " : " at ") + std::to_string(c.size));
        const PWFont firstFont = fontOf(family, QFont::Normal, false, 12.0);
        const PWFont secondFont = fontOf(c.otherFamily ? other : family, c.weight, false, c.size);
        CFTComponent *one = placed(20.0, {{u"First"_s, firstFont}});
        CFTComponent *two = placed(90.0, {{u"Second"_s, secondFont}});
        // The shape first: it has no text to show.
        click(shape);
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, Qt::ShiftModifier, onLetters(one));
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, Qt::ShiftModifier, onLetters(two));
        paint();
        ASSERT_EQ(canvas->ftView()->getSelComponents().size(), 3u);
        // Each part the texts share shows; where they differ, none.
        const bool sizeShared = firstFont.pointSize() == secondFont.pointSize();
        const bool faceShared = styleOf(firstFont).weight == styleOf(secondFont).weight;
        const bool familyShared = styleOf(firstFont).family == styleOf(secondFont).family;
        EXPECT_EQ(palette()->sizeField()->text(), sizeShared ? QLocale::c().toString(firstFont.pointSize()) : QString());
        EXPECT_EQ(fontpanel::list(List::Sizes)->selectionModel()->selectedIndexes().size(), sizeShared ? 1 : 0);
        EXPECT_EQ(fontpanel::list(List::Styles)->selectionModel()->selectedIndexes().size(), faceShared ? 1 : 0);
        EXPECT_EQ(palette()->familyField()->text(), familyShared ? family : QString());
        EXPECT_EQ(palette()->currentFont().family(), family);

        const QByteArray unchanged = bytes();
        const QString familyRow = c.clicked == 0 ? family : other;
        if (c.list == List::Sizes)
            ASSERT_TRUE(fontpanel::choose(List::Sizes, QString::number(c.clicked)));
        else if (c.list == List::Styles)
            ASSERT_TRUE(fontpanel::chooseFace(c.clicked, false));
        else
            ASSERT_TRUE(fontpanel::choose(List::Families, familyRow));
        const bool changes = (c.list == List::Sizes && !(sizeShared && c.clicked == firstFont.pointSize()))
                             || (c.list == List::Styles && !(faceShared && c.clicked == styleOf(firstFont).weight))
                             || (c.list == List::Families && !(familyShared && familyRow == family));
        ASSERT_TRUE(changes) << "each row clicked changes a text";
        const QByteArray chosen = bytes();
        for (const auto &[letters, was] : {std::pair(u"First"_s, firstFont), std::pair(u"Second"_s, secondFont)}) {
            const Runs runs = savedRuns(chosen, letters);
            ASSERT_EQ(runs.size(), 1u);
            const PWFont &is = runs.front().second;
            EXPECT_EQ(is.pointSize(), c.list == List::Sizes ? double(c.clicked) : was.pointSize()) << letters.toStdString();
            EXPECT_EQ(styleOf(is).weight, c.list == List::Styles ? c.clicked : styleOf(was).weight) << letters.toStdString();
            EXPECT_FALSE(styleOf(is).italic) << letters.toStdString();
            EXPECT_EQ(styleOf(is).family, c.list == List::Families ? familyRow : styleOf(was).family) << letters.toStdString();
        }
        EXPECT_TRUE(oneStep(unchanged));
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, onLetters(one));
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, Qt::ShiftModifier, onLetters(two));
        ASSERT_TRUE(choose("delete"));
        forgetHistory();
    }
}

// Every key of the Format menu's font items (Bold and Italic among them, as the menu shows them)
// pressed while the palette's size field has the keyboard does to the design what it does pressed
// on the canvas, and is one step.
TEST_F(CAFontPaletteTypingTest, TheFontMenusKeysDoFromThePaletteWhatTheyDoOnTheCanvas)
{
    QMenu *fontMenu = controller->mainMenu().menu(u"Format/Font"_s);
    ASSERT_TRUE(fontMenu);
    for (const auto &[title, keys] : {std::pair(u"Bold"_s, u"Ctrl+B"_s), std::pair(u"Italic"_s, u"Ctrl+I"_s)}) {
        const QList<QAction *> items = fontMenu->actions();
        EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const QAction *item) {
            return item->text().remove(u'&') == title && item->shortcut() == QKeySequence(keys);
        })) << title.toStdString();
    }
    CFTComponent *text = fourWords(family);
    int pressed = 0;
    for (QAction *item : fontMenu->actions()) {
        if (item->shortcut().isEmpty())
            continue;
        SCOPED_TRACE(item->text().toStdString());
        const QKeyCombination key = item->shortcut()[0];
        click(text);
        ASSERT_NO_FATAL_FAILURE(activate(window(0)));
        const QByteArray unchanged = bytes();
        QTest::keyClick(canvas, key.key(), key.keyboardModifiers());
        paint();
        const QByteArray onCanvas = bytes();
        // Of the items with keys, those that change the design (Show Fonts only brings the palette).
        if (shelltest::savedDifference(onCanvas, unchanged).isEmpty())
            continue;
        EXPECT_TRUE(oneStep(unchanged));

        ASSERT_NO_FATAL_FAILURE(activate(palette()));
        QTest::mouseClick(palette()->sizeField(), Qt::LeftButton);
        ASSERT_TRUE(palette()->sizeField()->hasFocus());
        QTest::keyClick(QGuiApplication::focusWindow(), key.key(), key.keyboardModifiers());
        paint();
        EXPECT_TRUE(palette()->isVisible());
        EXPECT_EQ(shelltest::savedDifference(bytes(), onCanvas), QString());
        EXPECT_TRUE(oneStep(unchanged));
        ++pressed;
    }
    EXPECT_GE(pressed, 4) << "Bigger, Smaller, Bold and Italic";
}

} // namespace
