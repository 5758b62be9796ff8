/*
 * Checks that the keyed archiver and unarchiver round-trip colours, fonts, attributed texts and
 * plain variant values, and that texts whose runs differ only in formatting the archive does not
 * store are written as identical bytes. The KeyedGraphTest cases hand each archive to a Python
 * plistlib script as a file. The script checks the NSKeyedArchiver header, the "$null" entry at
 * index 0, that every UID is in range and each class description's chain, then resolves the root
 * into nested Python values. Those values are compared with a Python literal, and the cases skip
 * when no python3 with plistlib is found.
 */
#include "platform/PWKeyedArchiver.h"

#include "PWTextSamples.h"
#include "PythonRunner.h"
#include "TestSupport.h"
#include "platform/PWKeyedUnarchiver.h"

#include <QDateTime>
#include <QFont>
#include <QTextCharFormat>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using KeyedColorRoundTripTest = testing::TestWithParam<PWColor>;

// Each parameter is archived alone, read back and compared as a whole, so colour space and every
// component must survive; the unarchiver's error text is printed only when reading fails.
TEST_P(KeyedColorRoundTripTest, ComesBackInItsSpaceWithItsComponents)
{
    QString error;
    const std::optional<PWColor> read =
        PWKeyedUnarchiver::unarchiveColor(PWKeyedArchiver::archivedData(GetParam()), &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(*read, GetParam());
}

// Covers calibrated and device RGB, white and CMYK, a named catalog colour, and components outside
// 0–1 that must not be clamped.
INSTANTIATE_TEST_SUITE_P(
    Spaces, KeyedColorRoundTripTest,
    testing::Values(PWColor::calibratedRGB(0.1f, 0.2f, 0.3f), PWColor::deviceRGB(1.0f, 0.0f, 0.5f, 0.25f),
                    PWColor::calibratedWhite(0.33333334f), PWColor::deviceWhite(0.0f, 0.0f),
                    PWColor::deviceCMYK(0.1f, 0.9f, 0.0f, 0.05f, 0.75f),
                    PWColor::named(QStringLiteral("System"), QStringLiteral("textColor"), 0.0f, 0.0f, 0.0f),
                    // Out-of-gamut components are kept, not clamped.
                    PWColor::calibratedRGB(1.25f, -0.5f, 3.0e-7f)));

// The flags value is passed through unchanged and must come back equal; the test only needs it to
// be something other than zero.
TEST(PWKeyedArchiverTest, FontComesBackWithNameSizeAndFlags)
{
    const PWFont font(QStringLiteral("TimesNewRomanPS-BoldItalicMT"), 9.25, 1044);
    EXPECT_EQ(PWKeyedUnarchiver::unarchiveFont(PWKeyedArchiver::archivedData(font)), font);
}

TEST(PWKeyedArchiverTest, TextsComeBackWithEveryAttribute)
{
    using Kind = PWKeyedArchiver::StringClass;
    // Runs a styled sample through two string classes, plus an empty text and a text with no
    // styling, so the run table is tested with many runs, one run and none.
    for (const auto &[text, kind] : {std::pair {pwtest::styledSample(true), Kind::AttributedString},
                                     std::pair {pwtest::styledSample(true), Kind::TextStorage},
                                     std::pair {PWAttributedString(), Kind::AttributedString},
                                     std::pair {PWAttributedString(QStringLiteral("plain")), Kind::AttributedString}}) {
        const std::optional<PWAttributedString> read =
            PWKeyedUnarchiver::unarchiveAttributedString(PWKeyedArchiver::archivedData(text, kind));
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, text);
    }
}

// Runs that differ only in what no file holds (a layout's letter spacing, a mark an edit gave its
// letters) are one run in the file: a text saves the same bytes however its letters came by such
// formats, and reads back as the runs it shows.
TEST(PWKeyedArchiverTest, RunsThatWriteAlikeAreOneRun)
{
    QTextCharFormat red;
    red.setForeground(QColor(Qt::red));
    QTextCharFormat spaced = red;
    spaced.setFontLetterSpacingType(QFont::PercentageSpacing);
    spaced.setFontLetterSpacing(100.0);
    QTextCharFormat marked = red;
    // A property that no archive holds: "gh" in `mixed` writes exactly as plain red does.
    marked.setProperty(QTextFormat::UserProperty + 60, true);
    QTextCharFormat blue;
    blue.setForeground(QColor(Qt::blue));
    struct Case
    {
        const char *name;
        PWAttributedString split;
        PWAttributedString asShown;
    };
    // `twoAlike` has two runs, red and red-with-spacing, that should be written as the single red
    // run of "Abcd".
    PWAttributedString twoAlike(QStringLiteral("Ab"), red);
    twoAlike.append(QStringLiteral("cd"), spaced);
    PWAttributedString mixed = twoAlike;
    mixed.append(QStringLiteral("ef"), blue);
    mixed.append(QStringLiteral("gh"), marked);
    // Expected reading of `mixed`: its four runs become three, because "gh" still differs from
    // "Abcd" in position and the blue "ef" lies between them, so they cannot merge.
    PWAttributedString mixedShown(QStringLiteral("Abcd"), red);
    mixedShown.append(QStringLiteral("ef"), blue);
    mixedShown.append(QStringLiteral("gh"), red);
    const Case cases[] = {{"two runs alike", twoAlike, PWAttributedString(QStringLiteral("Abcd"), red)},
                          {"alike beside another", mixed, mixedShown}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Precondition: the split text must have more runs than the shown one, otherwise equal
        // bytes would prove nothing about merging.
        ASSERT_GT(c.split.runs().size(), c.asShown.runs().size());
        const QByteArray written = PWKeyedArchiver::archivedData(c.split, PWKeyedArchiver::StringClass::TextStorage);
        // Byte equality with the already-merged text shows that merging happens before writing,
        // not only when reading.
        EXPECT_EQ(written, PWKeyedArchiver::archivedData(c.asShown, PWKeyedArchiver::StringClass::TextStorage));
        const std::optional<PWAttributedString> read = PWKeyedUnarchiver::unarchiveAttributedString(written);
        ASSERT_TRUE(read);
        // Only run count and characters are compared, because the read-back formats need not equal
        // the split text's formats.
        EXPECT_EQ(read->runs().size(), c.asShown.runs().size());
        EXPECT_EQ(read->string(), c.split.string());
    }
}

// Runs whose formats differ only in what no archive holds (a font's stretch and style hint, which
// one way into a text sets and another leaves unset) share one dictionary: the same bytes.
TEST(PWKeyedArchiverTest, RunsDifferingInNothingArchivedShareADictionary)
{
    const QTextCharFormat plain = pwtest::fontFormat(QStringLiteral("Helvetica"), 12.0);
    QTextCharFormat stretched = plain;
    stretched.setFontStretch(100);
    stretched.setFontStyleHint(QFont::AnyStyle);
    QTextCharFormat red = plain;
    red.setForeground(QBrush(QColor(255, 0, 0)));
    PWAttributedString same;
    PWAttributedString mixed;
    // Both texts get the same three runs; only the last run's format differs, and it differs only
    // in stretch and style hint, which the archive does not hold.
    for (const auto &[text, last] : {std::pair {&same, plain}, std::pair {&mixed, stretched}}) {
        text->append(QStringLiteral("ab"), plain);
        text->append(QStringLiteral("c"), red);
        text->append(QStringLiteral("de"), last);
    }
    // Guards that the two texts really differ in memory, so the byte comparison below tests the
    // dictionary sharing.
    ASSERT_FALSE(mixed == same);
    EXPECT_EQ(PWKeyedArchiver::archivedData(mixed, PWKeyedArchiver::StringClass::TextStorage),
              PWKeyedArchiver::archivedData(same, PWKeyedArchiver::StringClass::TextStorage));
}

TEST(PWKeyedArchiverTest, PlainValuesComeBack)
{
    // One value of each plain kind, including non-ASCII text, bytes with a zero, a leap-day UTC
    // time with milliseconds, and a list that nests a map.
    const QVariantMap value {
        {QStringLiteral("text"), QStringLiteral("Grüße")},
        {QStringLiteral("number"), QVariant::fromValue<qlonglong>(-7)},
        {QStringLiteral("real"), 2.5},
        {QStringLiteral("flag"), true},
        {QStringLiteral("bytes"), QByteArray("\0\1", 2)},
        {QStringLiteral("when"), QDateTime(QDate(2024, 2, 29), QTime(12, 30, 15, 250), QTimeZone::utc())},
        {QStringLiteral("list"), QVariantList {QStringLiteral("a"), QVariantMap {{QStringLiteral("b"), false}}}},
    };
    EXPECT_EQ(PWKeyedUnarchiver::unarchiveObject(PWKeyedArchiver::archivedObject(value)), QVariant(value));
    // An invalid QVariant must round-trip to an invalid QVariant, not to an empty map or a null
    // object.
    EXPECT_EQ(PWKeyedUnarchiver::unarchiveObject(PWKeyedArchiver::archivedObject(QVariant())), QVariant());
}

// --- What we write is the standard object graph, as another reader sees it -----------------------

// Checks the layout every keyed archive shares, resolves the root into plain Python values
// (objects as {"class": name, fields...}) and compares them with the expected value, given as a
// Python expression.
const char *const kGraphChecker = R"(
import plistlib, sys
archive = plistlib.load(open(sys.argv[1], 'rb'))
assert archive['$archiver'] == 'NSKeyedArchiver', archive['$archiver']
assert archive['$version'] == 100000
objects = archive['$objects']
assert objects[0] == '$null'
def check(value):
    if isinstance(value, plistlib.UID):
        assert 0 <= value.data < len(objects), value
    elif isinstance(value, list):
        for v in value: check(v)
    elif isinstance(value, dict):
        for v in value.values(): check(v)
for entry in objects:
    check(entry)
    if isinstance(entry, dict) and '$class' in entry:
        described = objects[entry['$class'].data]
        assert described['$classname'] == described['$classes'][0], described
        assert described['$classes'][-1] == 'NSObject', described
def resolve(value, depth=0):
    assert depth < 50
    if isinstance(value, plistlib.UID):
        if value.data == 0:
            return None
        value = objects[value.data]
        if isinstance(value, dict) and '$class' in value:
            result = {'class': objects[value['$class'].data]['$classname']}
            for key, field in value.items():
                if key != '$class':
                    result[key] = resolve(field, depth + 1)
            return result
        return value
    if isinstance(value, list):
        return [resolve(v, depth + 1) for v in value]
    return value
root = resolve(archive['$top']['root'])
expected = eval(sys.argv[2])
if root != expected:
    print('read    ', root)
    print('expected', expected)
    sys.exit(1)
)";

// Each test gets its own temporary folder, and the archive file is rewritten for every expectation
// inside a test.
class KeyedGraphTest : public testing::Test
{
protected:
    // Looks up an interpreter that can import plistlib; an empty result skips the test instead of
    // failing it.
    void SetUp() override
    {
        m_python = pwtest::pythonWith(QStringLiteral("plistlib"));
        if (m_python.isEmpty())
            GTEST_SKIP() << "python3 with plistlib is not available";
    }
    // The checker gets the archive path and the expected Python expression as arguments; its
    // printed comparison of read and expected values is shown when it exits non-zero.
    void expectGraph(const QByteArray &archive, const QString &expected)
    {
        const QString path = m_folder.filePath(QStringLiteral("archive.plist"));
        ASSERT_TRUE(pwtest::writeFile(path, archive));
        QByteArray output;
        EXPECT_TRUE(pwtest::run(m_python, {QStringLiteral("-c"), QString::fromLatin1(kGraphChecker), path, expected},
                                &output))
            << output.toStdString();
    }
    QString m_python;
    QTemporaryDir m_folder;
};

// A named colour carries its fallback, an RGB one, inside; the styled text carries a font and a
// run table; plain values become the collection classes.
TEST_F(KeyedGraphTest, ColoursTextsAndPlainValues)
{
    // A white colour is stored as decimal text with a trailing NUL: 0.1f prints as 0.1000000015 at
    // ten significant digits, and the alpha 0.25 follows it.
    expectGraph(PWKeyedArchiver::archivedData(PWColor::deviceWhite(0.1f, 0.25f)),
                QStringLiteral("{'class': 'NSColor', 'NSColorSpace': 4, 'NSWhite': b'0.1000000015 0.25\\x00'}"));
    // The named colour's own fields are the catalog and colour names, and its components are
    // nested as a full RGB colour in space 1.
    expectGraph(
        PWKeyedArchiver::archivedData(PWColor::named(QStringLiteral("System"), QStringLiteral("red"), 1, 0.5f, 0)),
        QStringLiteral("{'class': 'NSColor', 'NSColorSpace': 6, 'NSCatalogName': 'System', 'NSColorName': 'red',"
                       " 'NSColor': {'class': 'NSColor', 'NSColorSpace': 1, 'NSRGB': b'1 0.5 0\\x00'}}"));
    // Centre alignment is expected to write NSAlignment 2, and a right tab NSTabStopType 1.
    const PWParagraphStyle style {.alignment = PWTextAlignment::Center,
                                  .tabStops = {{28.0, PWParagraphStyle::TabType::Right}}};
    PWAttributedString text;
    text.append(QStringLiteral("ab"), pwtest::fontFormat(QStringLiteral("Helvetica"), 12.0), style.toBlockFormat());
    QTextCharFormat red = pwtest::fontFormat(QStringLiteral("Helvetica"), 12.0);
    red.setForeground(QBrush(QColor(255, 0, 0)));
    text.append(QStringLiteral("c"), red);
    // "de" repeats the first run's font and paragraph, so the written table reuses the first
    // dictionary rather than adding a third.
    text.append(QStringLiteral("de"), pwtest::fontFormat(QStringLiteral("Helvetica"), 12.0), style.toBlockFormat());
    // The same font object shows up in both dictionaries because the checker expands every
    // reference where it is used.
    const QString font = QStringLiteral("{'class': 'NSFont', 'NSName': 'Helvetica', 'NSSize': 12.0, 'NSfFlags': 16}");
    const QString paragraph = QStringLiteral("{'class': 'NSParagraphStyle', 'NSAlignment': 2, 'NSTabStops': "
                                             "{'class': 'NSArray', 'NS.objects': [{'class': 'NSTextTab', "
                                             "'NSLocation': 28.0, 'NSTabStopType': 1}]}}");
    // NSAttributeInfo is pairs of run length and dictionary index: 2 characters use 0, 1 character
    // uses 1, 2 characters use 0, giving 02 00 01 01 02 00.
    expectGraph(
        PWKeyedArchiver::archivedData(text, PWKeyedArchiver::StringClass::MutableAttributedString),
        QStringLiteral("{'class': 'NSMutableAttributedString', 'NSString': 'abcde', "
                       "'NSAttributes': {'class': 'NSArray', 'NS.objects': ["
                       "{'class': 'NSDictionary', 'NS.keys': ['NSFont', 'NSParagraphStyle'], 'NS.objects': [%1, %2]}, "
                       "{'class': 'NSDictionary', 'NS.keys': ['NSFont', 'NSColor'], 'NS.objects': [%1, "
                       "{'class': 'NSColor', 'NSColorSpace': 1, 'NSRGB': b'1 0 0\\x00'}]}]}, "
                       "'NSAttributeInfo': b'\\x02\\x00\\x01\\x01\\x02\\x00'}")
            .arg(font, paragraph));
    // QVariantMap keeps its keys sorted, so "list" is written before "when"; the int, double and
    // bool in the list are written as plain values, not wrapped objects.
    const QVariantMap value {{QStringLiteral("list"), QVariantList {QStringLiteral("x"), 3, 1.5, true}},
                             {QStringLiteral("when"), QDateTime(QDate(2001, 1, 2), QTime(0, 0), QTimeZone::utc())}};
    // NS.time counts seconds from 2001-01-01 00:00 UTC, so midnight on 2001-01-02 gives 86400.0.
    expectGraph(PWKeyedArchiver::archivedObject(value),
                QStringLiteral("{'class': 'NSDictionary', 'NS.keys': ['list', 'when'], 'NS.objects': ["
                               "{'class': 'NSArray', 'NS.objects': ['x', 3, 1.5, True]}, "
                               "{'class': 'NSDate', 'NS.time': 86400.0}]}"));
}

} // namespace
