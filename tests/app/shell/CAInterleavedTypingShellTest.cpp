// What a user does while a text is typed, interleaved at random, and the style the letters typed
// next take through it all.
#include "FontPanelSupport.h"
#include "MenuKeysTypingFixture.h"
#include "TableDraw.h"

#include "kernel/render/CDDTextRuns.h"

#include <QColorDialog>
#include <QTextBlock>
#include <QTextDocument>

#include <random>

namespace {

using menukeystyping::CAMenuKeysWhileTypingTest;
using menukeystyping::TypingSpot;

// Random interleavings of what a user does while a text is typed: words typed, Return, Backspace,
// the inspector's alignment and a size typed into it for the whole text, Format > Font > Bigger by
// its key over the last letters or for what is typed next, a colour or a family chosen for what is
// typed next, saves, menus closed with Escape, and Undo and Redo by key and by menu. Judged after
// every act against a model of the design's history: each run of typing and each step of the
// design is one state, Undo gives back the state before the newest and Redo the one after, a
// letter typed lands in the text; and against a model of the style the letters typed next take:
// the latest choice of each of its attributes (the inspector's size for the whole text among
// them), through saves, steps of the inspector and menus, the text's at the caret after a step of
// the history or a move of the caret. At the end the design's history takes everything back to
// the first save's bytes and does it again.
struct Interleaving
{
    TypingSpot where;
    unsigned seed;
};

void PrintTo(const Interleaving &row, std::ostream *out)
{
    *out << int(row.where) << '/' << row.seed;
}

class InterleavedTypingTest : public CAMenuKeysWhileTypingTest, public ::testing::WithParamInterface<Interleaving>
{
public:
    // A letter's size, family and colour, or those the letters typed next take.
    struct Style
    {
        double size = 0.0;
        QString family;
        QRgb colour = 0;
        bool operator==(const Style &) const = default;
    };
    // The text as the edit holds it (the letters typed, under capitals too), its alignment and the
    // style of each letter.
    struct Seen
    {
        QString letters;
        int alignment = 0;
        std::vector<Style> styles;
        // The frame the text (or its panel) fills, in hundredths of a point.
        QRect frame;
        bool operator==(const Seen &) const = default;
    };
    // Letters typed one by one as the keyboard gives them, those beyond ASCII too.
    void typeWord(const QString &word)
    {
        for (const QChar c : word) {
            if (c.unicode() < 0x80)
                QTest::keyClick(canvas, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, canvas, Qt::Key(c.toUpper().unicode()), QString(c), {});
        }
    }
    Seen seen() const
    {
        Seen now;
        const QTextDocument *text = canvas->fieldEditor()->document();
        now.letters = text->toPlainText();
        now.alignment = alignment();
        // A text shown in capitals is laid out anew whenever its edit is taken up again (its letters
        // shown in capitals by a style of the edit), a little wider than while it was typed on: its
        // frame is left out.
        const CFTComponent *shown = owner ? owner : typed;
        if (place != TypingSpot::Capitals)
            now.frame = QRect(qRound(shown->GetOriginX() * 100), qRound(shown->GetOriginY() * 100),
                          qRound(shown->GetSizeX() * 100), qRound(shown->GetSizeY() * 100));
        for (QTextBlock block = text->begin(); block.isValid(); block = block.next())
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
                now.styles.insert(now.styles.end(), std::size_t(it.fragment().length()), styleOf(it.fragment().charFormat()));
        return now;
    }
    Style styleOf(const QTextCharFormat &format) const
    {
        const QFont font = textruns::fontOf(format, canvas->fieldEditor()->document());
        const QBrush ink = format.foreground();
        return {font.pointSizeF(), font.family(), ink.style() == Qt::NoBrush ? qRgb(0, 0, 0) : ink.color().rgb()};
    }
    // The style the letters typed next take, and the one a caret set at the position takes.
    Style nextStyle() const { return styleOf(canvas->fieldEditor()->textCursor().charFormat()); }
    Style styleAt(int position) const
    {
        QTextCursor caret(canvas->fieldEditor()->document());
        caret.setPosition(position);
        return styleOf(caret.charFormat());
    }
    // A size typed into the inspector's size field for the text, or for the panel typed in.
    bool sizeFromInspector(int size)
    {
        auto *field = place == TypingSpot::PanelStreet ? control<QLineEdit>(CAPropertiesController::AddressTab, "_textSizeTextField")
                                                       : control<QLineEdit>(CAPropertiesController::TextTab, "m_textSizeTextField");
        if (!field || !field->isEnabled() || !field->isVisible())
            return false;
        type(field, QString::number(size));
        reactivate();
        return true;
    }
    void TearDown() override
    {
        CAFontManager::sharedFontManager().closeFontPanel();
        CAMenuKeysWhileTypingTest::TearDown();
    }
};

void PrintTo(const InterleavedTypingTest::Seen &seen, std::ostream *out)
{
    *out << '"' << seen.letters.toStdString() << "\" aligned " << seen.alignment << " in " << seen.frame.x() << ','
         << seen.frame.y() << ' ' << seen.frame.width() << 'x' << seen.frame.height() << " styled";
    for (const InterleavedTypingTest::Style &style : seen.styles)
        *out << ' ' << style.size << ' ' << style.family.toStdString() << ' ' << QColor(style.colour).name().toStdString();
}

void PrintTo(const InterleavedTypingTest::Style &style, std::ostream *out)
{
    *out << style.size << ' ' << style.family.toStdString() << ' ' << QColor(style.colour).name().toStdString();
}

// Three interleavings of each place typed in.
const std::vector<Interleaving> kInterleavings = {
    Interleaving {TypingSpot::TextTool, 1u}, Interleaving {TypingSpot::TextTool, 2u},
    Interleaving {TypingSpot::Capitals, 3u}, Interleaving {TypingSpot::Capitals, 4u},
    Interleaving {TypingSpot::PanelStreet, 5u}, Interleaving {TypingSpot::PanelStreet, 6u},
    Interleaving {TypingSpot::SampleText, 7u}, Interleaving {TypingSpot::SampleText, 8u},
    Interleaving {TypingSpot::TextTool, 9u}, Interleaving {TypingSpot::Capitals, 10u},
    Interleaving {TypingSpot::PanelStreet, 11u}, Interleaving {TypingSpot::SampleText, 12u},
};

TEST_P(InterleavedTypingTest, EveryActTakesItsTurnInOneHistory)
{
    const Interleaving &row = GetParam();
    // One interleaving of each place typed in, the others in a full run.
    PW_SKIP_UNLESS_DRAWN(pwtest::isDrawn(
        kInterleavings, row, [](const Interleaving &run) { return int(run.where); },
        [](const Interleaving &run) { return std::to_string(int(run.where)) + '/' + std::to_string(run.seed); }, 1));
    ASSERT_TRUE(start());
    ASSERT_TRUE(makeText(row.where, u"48 Harbour Lane"_s));
    forgetHistory();
    const QByteArray first = saved();
    ASSERT_TRUE(openAgain());
    std::mt19937 random(row.seed);
    const auto pick = [&random](int below) { return int(random() % unsigned(below)); };
    const QString alphabet = u"aBxYé ü-"_s;
    std::vector<Seen> done {seen()};
    const double editorScale = canvas->fieldEditor()->scale();
    std::vector<Seen> undone;
    // Letters typed right after letters typed are one run, as the editor groups them.
    bool typingRunOpen = false;
    // The style the letters typed next are to take.
    Style next = styleAt(canvas->fieldEditor()->document()->characterCount() - 1);
    const QColor colours[] = {QColor(200, 30, 40), QColor(30, 140, 60), QColor(20, 40, 170)};
    const int sizes[] = {10, 14, 18, 22};
    for (int act = 0; act < 32; ++act) {
        ASSERT_TRUE(canvas->isEditingText()) << "typing goes on";
        const Seen before = seen();
        const int what = pick(16);
        std::string name;
        bool newState = false;
        bool keepsRun = false;
        // A caret moved takes the style of the text where it lands: only one not at the end moves.
        if (const QTextCursor caret = canvas->fieldEditor()->textCursor(); caret.hasSelection() || !caret.atEnd()) {
            QTest::keyClick(canvas, Qt::Key_End, Qt::ControlModifier);
            next = styleAt(canvas->fieldEditor()->document()->characterCount() - 1);
        }
        if (what <= 2) {
            QString word;
            for (int n = 1 + pick(3); n > 0; --n)
                word += alphabet.at(pick(int(alphabet.size())));
            name = "typed " + word.toStdString();
            typeWord(word);
            EXPECT_EQ(seen().letters, before.letters + word) << "every letter lands in the text";
            const std::vector<Style> styles = seen().styles;
            for (auto letter = styles.end() - std::min<std::ptrdiff_t>(word.size(), std::ssize(styles)); letter != styles.end(); ++letter) {
                EXPECT_EQ(*letter, next) << "a letter typed takes the style chosen for it";
            }
            newState = !typingRunOpen;
            keepsRun = true;
        } else if (what == 3 && place != TypingSpot::PanelStreet) {
            name = "Return";
            QTest::keyClick(canvas, Qt::Key_Return);
            EXPECT_EQ(seen().letters, before.letters + QChar(u'\n'));
            newState = true;
        } else if (what == 4) {
            const int which = pick(3);
            name = "inspector alignment " + std::to_string(which);
            ASSERT_TRUE(alignFromInspector(which));
            EXPECT_EQ(seen().alignment, which);
            newState = true;
        } else if (what == 5 && before.letters.size() > 1) {
            // Over two letters, never a paragraph's end.
            const bool selected = pick(2) && !before.letters.right(2).contains(u'\n');
            name = selected ? "Bigger over the last letters" : "Bigger for what is typed next";
            if (selected) {
                QTest::keyClick(canvas, Qt::Key_Left, Qt::ShiftModifier);
                QTest::keyClick(canvas, Qt::Key_Left, Qt::ShiftModifier);
            }
            QTest::keyClick(canvas, Qt::Key_Equal, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(seen().letters, before.letters);
            newState = selected;
            if (selected) {
                QTest::keyClick(canvas, Qt::Key_End, Qt::ControlModifier);
                EXPECT_GT(seen().styles.back().size, before.styles.back().size) << "the letters grew at the key's first press";
                next = styleAt(canvas->fieldEditor()->document()->characterCount() - 1);
            } else {
                next.size += 1.0;
            }
        } else if (what == 6) {
            name = "saved";
            QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
            EXPECT_TRUE(canvas->isEditingText()) << "typing goes on after the save";
            keepsRun = false;
        } else if (what == 7) {
            name = "menu closed with Escape";
            ASSERT_TRUE(openAndEscape(pick(2)));
            keepsRun = typingRunOpen;
        } else if ((what == 8 || what == 9 || what == 10) && done.size() > 1) {
            const bool byMenu = pick(2);
            name = byMenu ? "Edit > Undo" : "Ctrl+Z";
            if (byMenu)
                ASSERT_EQ(chooseInEdit("undo", pick(2)), std::optional<bool>(true));
            else
                QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
            undone.push_back(done.back());
            done.pop_back();
        } else if ((what == 11 || what == 12) && !undone.empty()) {
            const bool byMenu = pick(2);
            name = byMenu ? "Edit > Redo" : "Ctrl+Shift+Z";
            if (byMenu)
                ASSERT_EQ(chooseInEdit("redo", pick(2)), std::optional<bool>(true));
            else
                QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            done.push_back(undone.back());
            undone.pop_back();
        } else if (what == 13) {
            int size = sizes[pick(4)];
            while (size == next.size)
                size = sizes[pick(4)];
            name = "inspector size " + std::to_string(size);
            ASSERT_TRUE(sizeFromInspector(size));
            for (const Style &letter : seen().styles) {
                EXPECT_EQ(letter.size, size) << "the whole text takes the size";
            }
            next.size = size;
            newState = true;
        } else if (what == 14) {
            QColor colour = colours[pick(3)];
            while (colour.rgb() == next.colour)
                colour = colours[pick(3)];
            name = "colour " + colour.name().toStdString() + " for what is typed next";
            controller->panels().colorPanel()->setCurrentColor(colour);
            reactivate();
            next.colour = colour.rgb();
            // A field of a panel with the caret in it takes the colour whole.
            newState = place == TypingSpot::PanelStreet;
            for (const Style &letter : newState ? seen().styles : std::vector<Style>()) {
                EXPECT_EQ(letter.colour, colour.rgb()) << "the whole field takes the colour";
            }
        } else if (what == 15) {
            ASSERT_TRUE(perform("orderFrontFontPanel"));
            const QString family = fontpanel::familyOfFourFaces({next.family, fontpanel::panel()->currentFont().family()});
            name = "family " + family.toStdString() + " for what is typed next";
            ASSERT_TRUE(fontpanel::choose(fontpanel::List::Families, family));
            reactivate();
            next.family = family;
        } else {
            continue;
        }
        // After a step of the history the letters typed next take the text's style at the caret.
        if (what >= 8 && what <= 12)
            next = styleAt(canvas->fieldEditor()->textCursor().position());
        SCOPED_TRACE("act " + std::to_string(act) + ": " + name);
        paint();
        ASSERT_TRUE(canvas->isEditingText()) << "typing goes on";
        if (newState) {
            done.push_back(seen());
            undone.clear();
        } else if (keepsRun && !done.empty() && typingRunOpen) {
            done.back() = seen();
        }
        typingRunOpen = keepsRun;
        EXPECT_EQ(seen(), done.back()) << "the state the history holds";
        if (!canvas->fieldEditor()->textCursor().hasSelection()) {
            EXPECT_EQ(nextStyle(), next) << "the style the letters typed next take";
        }
        EXPECT_EQ(canvas->fieldEditor()->scale(), editorScale) << "the editor shows the text at the canvas's scale";
        EXPECT_EQ(menuItem("undo")->isEnabled(), done.size() > 1) << "Undo is there exactly when a step is";
        EXPECT_EQ(menuItem("redo")->isEnabled(), !undone.empty()) << "Redo is there exactly when a step is";
    }
    click(nullptr);
    const QByteArray last = saved();
    int steps = 0;
    for (; steps < 200 && menuItem("undo")->isEnabled(); ++steps)
        ASSERT_TRUE(choose("undo"));
    EXPECT_EQ(shelltest::savedDifference(saved(), first), QString()) << "all undone";
    for (int i = 0; i < steps; ++i)
        ASSERT_TRUE(choose("redo"));
    EXPECT_EQ(shelltest::savedDifference(saved(), last), QString()) << "all redone";
}

INSTANTIATE_TEST_SUITE_P(Random, InterleavedTypingTest, ::testing::ValuesIn(kInterleavings));

} // namespace
