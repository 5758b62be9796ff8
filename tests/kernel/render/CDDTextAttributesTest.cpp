#include "kernel/render/CDDText.h"

#include "kernel/render/CDDFieldEditor.h"

#include "platform/PWParagraphStyle.h"
#include "kernel/render/CDDTextRuns.h"

#include "TextTestSupport.h"
#include "kernel/base/CDDColor.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cstring>
#include <functional>
#include <random>

#include <gtest/gtest.h>

using texttest::appendRun;
using texttest::sans;

namespace {

QTextCharFormat formatAt(const QTextDocument *document, int position)
{
    QTextCursor cursor(const_cast<QTextDocument *>(document));
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// A text of two runs: "ab" at 12 points with kerning 1.0, "cd" at 18 points without kerning.
void makeTwoRuns(CDDText &text)
{
    QTextCharFormat first = sans(12);
    first.setProperty(PWTextAttributes::Kerning, 1.0);
    appendRun(text.getContents(), QStringLiteral("ab"), first);
    appendRun(text.getContents(), QStringLiteral("cd"), texttest::style(QStringLiteral("DejaVuSerif"), 18));
}

float floatProperty(const QTextCharFormat &format, int property) { return float(format.doubleProperty(property)); }

// The property at each position of the contents, in single precision.
QList<float> propertyAt(const CDDText &text, int property, const QList<int> &positions)
{
    QList<float> values;
    for (const int position : positions)
        values.append(floatProperty(formatAt(text.getContents(), position), property));
    return values;
}

TEST(CDDTextAttributesTest, BaselineStepsInSinglePrecisionOnEveryRunAndTheDefaultText)
{
    CDDText text;
    makeTwoRuns(text);
    text.raiseBaseline();
    text.raiseBaseline();
    EXPECT_EQ(propertyAt(text, PWTextAttributes::BaselineOffset, {0, 2}), QList<float>({0.2f, 0.2f}));
    EXPECT_EQ(floatProperty(formatAt(text.getDefValue(), 0), PWTextAttributes::BaselineOffset), 0.2f);
    // The stored value is itself a single-precision number.
    const double stored = formatAt(text.getContents(), 0).doubleProperty(PWTextAttributes::BaselineOffset);
    EXPECT_EQ(stored, double(float(stored)));
    text.lowerBaseline();
    EXPECT_NEAR(formatAt(text.getContents(), 3).doubleProperty(PWTextAttributes::BaselineOffset), 0.1, 1e-6);
}

TEST(CDDTextAttributesTest, KerningStepsFromEachRunsOwnValue)
{
    CDDText text;
    makeTwoRuns(text);
    text.tightenKerning();
    EXPECT_EQ(propertyAt(text, PWTextAttributes::Kerning, {0, 2}), QList<float>({0.9f, -0.1f}));
    text.loosenKerning();
    // Back by the same step, up to single-precision rounding.
    EXPECT_NEAR(floatProperty(formatAt(text.getContents(), 2), PWTextAttributes::Kerning), 0.0f, 1e-6);
}

// A kerning of so many points widens a text by so many points for every character, whatever
// the characters' own widths.
TEST(CDDTextAttributesTest, KerningAddsItsPointsAfterEveryCharacter)
{
    const struct
    {
        const char *text;
        float kerning;
    } cases[] = {{"iiii", 1.0f}, {"WWWW", 1.0f}, {"iiii", 2.5f}, {"WWWW", -0.5f}, {"MMMMMMMM", 0.3f}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.text);
        CDDText plain, kerned;
        const QTextCharFormat style = sans(12);
        for (CDDText *text : {&plain, &kerned}) {
            text->SetFontAttr(style, false);
            text->setString(QString::fromLatin1(row.text), &style);
        }
        kerned.setKerning(row.kerning);
        const double characters = double(std::strlen(row.text));
        // Qt spaces letters in steps of about a hundredth of a point.
        EXPECT_NEAR(kerned.getContSizeX() - plain.getContSizeX(), row.kerning * characters, 0.01 * characters);
    }
}

TEST(CDDTextAttributesTest, FontSizeCommandsTakeTheFirstRunsFontKeepEachFamilyAndStopAtThreePoints)
{
    CDDText text;
    makeTwoRuns(text);
    text.IncreaseFontSize();
    bool mixed = false;
    const std::optional<PWFont> font = text.GetFont(&mixed);
    ASSERT_TRUE(font);
    EXPECT_FALSE(mixed);
    EXPECT_EQ(*font, PWFont(QStringLiteral("DejaVuSans"), 13));
    CDDText resized;
    makeTwoRuns(resized);
    resized.SetFontSize(20);
    EXPECT_EQ(QList<double>({formatAt(resized.getContents(), 0).fontPointSize(), formatAt(resized.getContents(), 3).fontPointSize(),
                             formatAt(resized.getDefValue(), 0).fontPointSize()}), QList<double>({20, 20, 20}));
    EXPECT_NE(formatAt(resized.getContents(), 0).fontFamilies(), formatAt(resized.getContents(), 3).fontFamilies());
    const std::pair<std::function<void(CDDText &)>, double> cases[] = {
        {[](CDDText &t) { t.DecreaseFontSize(); t.DecreaseFontSize(); }, 3.0}, {[](CDDText &t) { t.SetFontSize(-4); }, 3.0},
        {[](CDDText &t) { t.ChangeFontSize(-10); }, 3.0}, {[](CDDText &t) { t.updateFontSizeWithKoeff(0.1); }, 3.0},
        {[](CDDText &t) { t.updateFontSizeWithKoeff(3.0); }, 10.0}};
    int row = 0;
    for (const auto &[command, expected] : cases) {
        CDDText text;
        const QTextCharFormat style = sans(3.5);
        text.SetFontAttr(style, false);
        text.setString(QStringLiteral("x"), &style);
        command(text);
        EXPECT_EQ(text.GetFont()->pointSize(), expected) << "row " << row;
        EXPECT_EQ(formatAt(text.getDefValue(), 0).fontPointSize(), expected) << "row " << row++;
    }
}

TEST(CDDTextAttributesTest, SetFontAttrLeavesOneStyleUnlessItKeepsTheColour)
{
    CDDText text;
    makeTwoRuns(text);
    const QTextCharFormat style = sans(9, Qt::blue);
    text.SetFontAttr(style, false);
    bool mixed = false;
    EXPECT_TRUE(text.IsEqualFontAttr(*text.GetFontAttr(&mixed)));
    EXPECT_FALSE(mixed);
    EXPECT_EQ(formatAt(text.getDefValue(), 0).foreground().color(), QColor(Qt::blue));
    CDDText redText;
    appendRun(redText.getContents(), QStringLiteral("red"), sans(10, Qt::red));
    redText.SetFontAttr(sans(14, Qt::green), true);
    EXPECT_EQ(formatAt(redText.getContents(), 0).foreground().color(), QColor(Qt::red));
    EXPECT_DOUBLE_EQ(formatAt(redText.getContents(), 0).fontPointSize(), 14);
    EXPECT_EQ(formatAt(redText.getDefValue(), 0).foreground().color(), QColor(Qt::green));
}

TEST(CDDTextAttributesTest, EqualFontsAndColoursOfTextAndBackground)
{
    CDDText text;
    makeTwoRuns(text);
    EXPECT_FALSE(text.IsEqualFont(PWFont(QStringLiteral("DejaVuSans"), 12)));
    text.SetFont(PWFont(QStringLiteral("DejaVuSans"), 12));
    EXPECT_TRUE(text.IsEqualFont(PWFont(QStringLiteral("DejaVuSans"), 12)));
    CDDText blank;
    CDDColor color(0.5f, 0.5f, 0.5f, 1.0f), back(0.1f, 0.2f, 0.3f, 1.0f);
    blank.getTextColor(color);
    EXPECT_EQ(color, CDDColor(0, 0, 0, 1)) << "no colour set reads as opaque black";
    blank.setTextColor(CDDColor(1, 0, 0, 1));
    blank.getTextColor(color);
    EXPECT_EQ(color, CDDColor(1, 0, 0, 1)) << "the default text took it";
    blank.getBackColor(back);
    EXPECT_EQ(back, CDDColor(0.1f, 0.2f, 0.3f, 1.0f)) << "an empty text leaves the value";
    blank.setString(QStringLiteral("x"), nullptr);
    const CDDColor yellow(1, 1, 0, 1);
    blank.setBackColor(&yellow);
    blank.getBackColor(back);
    EXPECT_EQ(back, yellow);
}

TEST(CDDTextAttributesTest, AlignmentMapsTheKernelValueAndParagraphSpacingSurvivesTheSameAlignment)
{
    // Justified centres; right wins over centre; vertical bits are ignored.
    const std::pair<textAlignment, Qt::Alignment> cases[] = {{taLeft, Qt::AlignLeft}, {taCenter, Qt::AlignHCenter},
        {taJustified, Qt::AlignHCenter}, {textAlignment(taRight | taCenter), Qt::AlignRight}, {textAlignment(16), Qt::AlignLeft}};
    for (const auto &[alignment, expected] : cases) {
        CDDText text;
        text.setString(QStringLiteral("one\ntwo"), nullptr);
        EXPECT_TRUE(text.SetAlignment(alignment));
        for (QTextBlock block = text.getContents()->begin(); block.isValid(); block = block.next())
            EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, expected) << alignment;
        EXPECT_EQ(text.getDefValue()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, expected) << alignment;
    }
    CDDText text;
    text.setString(QStringLiteral("one"), nullptr);
    text.SetAlignment(taCenter);
    text.SetSpacingAfterParagraph(6);
    text.SetAlignment(taCenter);
    EXPECT_FLOAT_EQ(text.GetSpacingAfterParagraph(), 6.0f);
    text.SetAlignment(taRight);
    EXPECT_FLOAT_EQ(text.GetSpacingAfterParagraph(), 0.0f) << "a new alignment starts a plain paragraph style";
    CDDText spaced;
    spaced.setString(QStringLiteral("a\nb\nc"), nullptr);
    spaced.SetAlignment(taRight);
    spaced.SetSpacingLine(2.5f);
    spaced.SetSpacingBeforeParagraph(4.0f);
    spaced.SetSpacingAfterParagraph(7.0f);
    EXPECT_EQ(QList<float>({spaced.GetSpacingLine(), spaced.GetSpacingBeforeParagraph(), spaced.GetSpacingAfterParagraph()}),
              QList<float>({2.5f, 4.0f, 7.0f}));
    int blocks = 0;
    for (QTextBlock block = spaced.getContents()->begin(); block.isValid(); block = block.next(), ++blocks) {
        EXPECT_DOUBLE_EQ(block.blockFormat().doubleProperty(PWTextAttributes::LineSpacing), 2.5);
        EXPECT_DOUBLE_EQ(PWParagraphStyle::fromBlockFormat(block.blockFormat()).paragraphSpacingBefore, 4.0);
        EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }
    EXPECT_EQ(blocks, 3);
    CDDText empty;
    empty.SetSpacingLine(3.0f);
    EXPECT_FLOAT_EQ(empty.GetSpacingLine(), 0.0f);
}

TEST(CDDTextAttributesTest, CharacterSpacingReadsTheFirstCharacterAndParagraphRangesMeetARange)
{
    CDDText text;
    appendRun(text.getContents(), QStringLiteral("a"), sans(10));
    QTextCharFormat kerned = sans(10);
    kerned.setProperty(PWTextAttributes::Kerning, 2.0);
    appendRun(text.getContents(), QStringLiteral("b"), kerned);
    EXPECT_FLOAT_EQ(text.GetSpacingCharacter(), 0.0f);
    text.SetSpacingCharacter(1.5f);
    EXPECT_FLOAT_EQ(text.GetSpacingCharacter(), 1.5f);
    EXPECT_FLOAT_EQ(floatProperty(formatAt(text.getContents(), 1), PWTextAttributes::Kerning), 1.5f);
    CDDText threeParagraphs;
    threeParagraphs.setString(QStringLiteral("ab\ncd\nef"), nullptr);
    using Ranges = std::vector<std::pair<int, int>>;
    EXPECT_EQ(threeParagraphs.paragraphsRangeForRange(0, 8), (Ranges {{0, 3}, {3, 3}, {6, 2}}));
    EXPECT_EQ(threeParagraphs.paragraphsRangeForRange(4, 0), (Ranges {{3, 3}}));
    EXPECT_EQ(CDDText().paragraphsRangeForRange(0, 0), (Ranges {{0, 0}}));
}

// Runs of two families, each regular, bold, italic or both, of sizes and colours drawn at random:
// a conversion of the family alone gives each run the family and keeps its weight, slant, size and
// colour; one of the size alone keeps each run's face; the default text is converted as a run.
TEST(CDDTextAttributesTest, ConvertFontConvertsEachRunOnItsOwn)
{
    const QString names[] = {QStringLiteral("DejaVuSans"), QStringLiteral("DejaVuSans-Bold"), QStringLiteral("DejaVuSans-Oblique"),
                             QStringLiteral("DejaVuSerif-BoldItalic"), QStringLiteral("DejaVuSerif-Italic")};
    const QColor colours[] = {QColor(), QColor(200, 30, 40), QColor(20, 40, 170)};
    std::mt19937 random(11u);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        CDDText text;
        std::vector<QTextCharFormat> runs;
        for (int run = 0, count = 1 + int(random() % 5u); run < count; ++run) {
            runs.push_back(texttest::style(names[random() % 5u], 4.0 + double(random() % 60u) / 2.0, colours[random() % 3u]));
            appendRun(text.getContents(), QString(QChar(u'a' + run)), runs.back());
        }
        text.setDefText(PWAttributedString(QStringLiteral("x"), runs.front()));
        const bool bySize = round % 2;
        text.ConvertFont([bySize](const PWFont &font) {
            if (bySize)
                return PWFont(font.postScriptName(), 20.0, font.flags());
            QFont face = font.toQFont();
            face.setFamily(QStringLiteral("Liberation Serif"));
            return PWFont(PWFont::postScriptNameFor(face), font.pointSize(), font.flags());
        });
        for (std::size_t run = 0; run <= runs.size(); ++run) {
            const bool defaultText = run == runs.size();
            const QTextCharFormat was = runs[defaultText ? 0 : run];
            const QTextCharFormat now = formatAt(defaultText ? text.getDefValue() : text.getContents(), defaultText ? 0 : int(run));
            const PWFont::Style before = PWFont::parsePostScriptName(was.stringProperty(PWTextAttributes::PostScriptFontName));
            const PWFont::Style after = PWFont::parsePostScriptName(now.stringProperty(PWTextAttributes::PostScriptFontName));
            EXPECT_EQ(after.family, bySize ? before.family : QStringLiteral("Liberation Serif")) << run;
            EXPECT_EQ(after.weight, before.weight) << run;
            EXPECT_EQ(after.italic, before.italic) << run;
            EXPECT_EQ(now.fontPointSize(), bySize ? 20.0 : was.fontPointSize()) << run;
            EXPECT_EQ(now.foreground().color(), was.foreground().color()) << run;
        }
    }
}

// The editor a text is typed in, standing in for the window's: the style of the letters typed next.
class TypingStandIn : public QObject, public CDDFieldEditor
{
public:
    bool hasSelectedText() const override { return selected; }
    void selectAllText() override {}
    bool hasMarkedText() const override { return false; }
    QTextCharFormat typingFormat() const override { return typing; }
    void setTypingFormat(const QTextCharFormat &format) override
    {
        if (!selected)
            typing = format;
    }
    QTextCharFormat typing;
    bool selected = false;
};

// A change of the whole text while it is typed in reaches the style chosen for the letters typed
// next (18 points, red, of another family than the text's): the change's own attribute is the
// latest choice; what it leaves stays as chosen. Not while letters are selected, nor once the edit
// ended.
TEST(CDDTextAttributesTest, AChangeOfTheWholeTextWhileTypedInReachesTheStyleOfTheLettersTypedNext)
{
    const QColor red(200, 30, 40);
    const QColor blue(20, 40, 170);
    const struct
    {
        const char *name;
        std::function<void(CDDText &)> change;
        // The size, family and colour the letters typed next then take.
        double size;
        const char *family;
        QColor colour;
    } rows[] = {
        {"size", [](CDDText &t) { t.SetFontSize(30); }, 30.0, "DejaVu Serif", red},
        {"bigger", [](CDDText &t) { t.ChangeFontSize(2); }, 20.0, "DejaVu Serif", red},
        {"colour", [blue](CDDText &t) { t.setTextColor(CDDColor(float(blue.redF()), float(blue.greenF()), float(blue.blueF()), 1.0f)); },
         18.0, "DejaVu Serif", blue},
        {"font", [](CDDText &t) { t.SetFont(PWFont(QStringLiteral("LiberationSans"), 10)); }, 10.0, "Liberation Sans", red},
        {"family", [](CDDText &t) {
             t.ConvertFont([](const PWFont &font) { return PWFont(QStringLiteral("LiberationSans"), font.pointSize()); });
         }, 18.0, "Liberation Sans", red},
        {"baseline", [](CDDText &t) { t.raiseBaseline(); }, 18.0, "DejaVu Serif", red},
    };
    for (const auto &row : rows) {
        for (const bool selected : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (selected ? " over a selection" : ""));
            CDDText text;
            appendRun(text.getContents(), QStringLiteral("ab"), sans(12));
            text.startEditing(0, 0, 100, 20, 0);
            TypingStandIn editor;
            text.setFieldEditor(&editor, &editor);
            const QTextCharFormat chosen = texttest::style(QStringLiteral("DejaVuSerif"), 18, red);
            editor.typing = chosen;
            editor.selected = selected;
            row.change(text);
            const QTextCharFormat &next = editor.typing;
            if (selected) {
                EXPECT_EQ(next, chosen);
                continue;
            }
            EXPECT_EQ(next.fontPointSize(), row.size);
            EXPECT_EQ(PWFont::parsePostScriptName(next.stringProperty(PWTextAttributes::PostScriptFontName)).family,
                      QString::fromLatin1(row.family));
            EXPECT_EQ(next.foreground().color(), row.colour);
        }
    }
    CDDText left;
    appendRun(left.getContents(), QStringLiteral("ab"), sans(12));
    TypingStandIn editor;
    left.setFieldEditor(&editor, &editor);
    editor.typing = sans(18, red);
    left.SetFontSize(30);
    EXPECT_EQ(editor.typing.fontPointSize(), 18.0) << "a text not typed in";
}

} // namespace
