/*
 * Checks the list of CTest entries the program writes for itself against the cases GoogleTest
 * would run unasked. casesBySuite gathers those cases by suite, and listedEntries has
 * pwtest::writeTestGroups write the list, then reads it back line by line, turning each line's
 * filter into full case names. The first test checks that the entries together run each case
 * exactly once, in entries of one suite holding 1 to 32 cases. The second checks that the marked
 * suite and the marked case run alone while the marked case's suite-mates share one entry.
 */
#include "TestGroups.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// One line of the written list: its name, the full case names its filter stands for, and the count
// the line itself states.
struct ListedEntry
{
    QString name;
    QStringList cases; // the full names of the cases its filter runs
    // The line's third field as a number; the first test compares it with the size of cases, so a
    // count that disagrees with the filter is caught.
    qsizetype counted = 0;
};

// Every case of this program that GoogleTest runs unasked, as "Suite.Case", by suite.
QHash<QString, QStringList> casesBySuite()
{
    QHash<QString, QStringList> cases;
    const ::testing::UnitTest &tests = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < tests.total_test_suite_count(); ++s) {
        const ::testing::TestSuite &suite = *tests.GetTestSuite(s);
        const QString name = QString::fromUtf8(suite.name());
        for (int c = 0; c < suite.total_test_count(); ++c) {
            const QString testCase = QString::fromUtf8(suite.GetTestInfo(c)->name());
            // A case is left out when its suite or its own name starts with DISABLED_, as a plain
            // run leaves it out, so the gathered set holds only what CTest should run.
            if (!name.startsWith(u"DISABLED_") && !testCase.startsWith(u"DISABLED_"))
                cases[name] << name + u'.' + testCase;
        }
    }
    return cases;
}

// The program's own list, read as CTest is given it; a filter "Suite.*" stands for the suite's cases.
QList<ListedEntry> listedEntries(const QHash<QString, QStringList> &cases)
{
    const QString path = QDir(pwtest::homePath()).filePath(QStringLiteral("entries.list"));
    // A failed write is reported but does not stop the test; an empty or partial file then shows
    // up in the checks that follow.
    EXPECT_TRUE(pwtest::writeTestGroups(path));
    const QByteArray text = pwtest::readFile(path);
    // The list is removed once read, so nothing is left behind in the home path.
    QFile::remove(path);
    QList<ListedEntry> entries;
    for (const QString &line : QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u'\t');
        // Each line must have exactly four tab-separated fields; a malformed line is reported and
        // skipped, and its fourth field is never read here.
        EXPECT_EQ(fields.size(), 4) << qPrintable(line);
        if (fields.size() != 4)
            continue;
        ListedEntry entry {fields[0], {}, fields[2].toLongLong()};
        // "Suite.*" expands to the gathered cases of that suite, so an unknown suite gives an
        // empty list, which the size check then flags; any other filter is split on colons, e.g.
        // "A.x:A.y" gives two cases.
        if (fields[1].endsWith(u".*"))
            entry.cases = cases.value(fields[1].chopped(2));
        else
            entry.cases = fields[1].split(u':');
        entries << entry;
    }
    return entries;
}

TEST(TestEntriesListTest, EveryCaseRunsInExactlyOneEntryOfAtMostThirtyTwo)
{
    const QHash<QString, QStringList> cases = casesBySuite();
    QSet<QString> every;
    for (const QStringList &suite : cases)
        every.unite(QSet<QString>(suite.begin(), suite.end()));
    // A floor of 100 keeps the test from passing on an almost empty gathering.
    ASSERT_GT(every.size(), 100);

    QSet<QString> run;
    QSet<QString> names;
    for (const ListedEntry &entry : listedEntries(cases)) {
        EXPECT_FALSE(names.contains(entry.name)) << qPrintable(entry.name);
        names.insert(entry.name);
        EXPECT_EQ(entry.counted, entry.cases.size()) << qPrintable(entry.name);
        EXPECT_GE(entry.cases.size(), 1) << qPrintable(entry.name);
        EXPECT_LE(entry.cases.size(), 32) << qPrintable(entry.name);
        // The suite is taken from the first case, the text before its first dot; every other case
        // of the entry must share it.
        const QString suite = entry.cases.value(0).section(u'.', 0, 0);
        for (const QString &one : entry.cases) {
            EXPECT_TRUE(every.contains(one)) << qPrintable(one) << " is no case of this program";
            EXPECT_FALSE(run.contains(one)) << qPrintable(one) << " runs in two entries";
            EXPECT_EQ(one.section(u'.', 0, 0), suite) << qPrintable(entry.name) << " mixes suites";
            run.insert(one);
        }
    }
    // Equality also proves no enabled case was left out of every entry.
    EXPECT_EQ(run, every);
}

TEST(TestEntriesListTest, MarkedCasesRunAloneAndTheRestOfTheirSuiteTogether)
{
    const QHash<QString, QStringList> cases = casesBySuite();
    const QList<ListedEntry> entries = listedEntries(cases);
    // The program's marks, both kinds: a whole suite, and one case of a suite of several.
    const QString wholeSuite = QStringLiteral("CADesignGrowthShellTest");
    const QString oneCase =
        QStringLiteral("AssistantRunTest.ReturnPressedBeforeTheDesignsAreCopiedActsOnTheFilledList");
    ASSERT_GE(cases.value(wholeSuite).size(), 2);
    ASSERT_TRUE(cases.value(QStringLiteral("AssistantRunTest")).contains(oneCase));

    // Maps each case to the size of the entry that runs it; a case listed twice keeps the size of
    // its last entry.
    QHash<QString, qsizetype> entriesOf;
    for (const ListedEntry &entry : entries) {
        for (const QString &one : entry.cases)
            entriesOf[one] = entry.cases.size();
        if (entry.cases.contains(oneCase)) {
            EXPECT_EQ(entry.name, oneCase);
        }
    }
    for (const QString &one : cases.value(wholeSuite)) {
        EXPECT_EQ(entriesOf.value(one), 1) << qPrintable(one);
    }
    EXPECT_EQ(entriesOf.value(oneCase), 1);
    // The suite's other cases still share one process.
    const QStringList others = cases.value(QStringLiteral("AssistantRunTest"));
    ASSERT_GE(others.size(), 3);
    for (const QString &one : others) {
        if (one != oneCase) {
            // For example, if the suite has five cases, the four besides the marked one must share
            // a single entry of four.
            EXPECT_EQ(entriesOf.value(one), others.size() - 1) << qPrintable(one);
        }
    }
}

} // namespace
