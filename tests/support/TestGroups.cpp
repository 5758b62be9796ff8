#include "TestGroups.h"

#include <QFile>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>

namespace pwtest {

namespace {

// The most cases one entry runs: a suite of more runs in parts of about equal size.
constexpr qsizetype kMostCasesPerEntry = 32;
// CTest's order before it has timed the entries (each then has its time): a case marked to run
// apart first, as it takes long, but after the fuzz replays (1000); then the larger entries.
constexpr int kCostOfACaseApart = 100;

// "Suite" or "Suite.Case", as marked.
QSet<QString> &marks()
{
    static QSet<QString> marked;
    return marked;
}

// The mark a case answers to, or none: its suite's, or its own.
QString markOf(const QString &suite, const QString &testCase)
{
    const QString caseName = testCase.section(u'/', 0, 0);
    for (const QString &part : suite.split(u'/')) {
        if (marks().contains(part))
            return part;
        if (marks().contains(part + u'.' + caseName))
            return part + u'.' + caseName;
    }
    return QString();
}

QString entry(const QString &name, const QString &filter, qsizetype cases, qsizetype cost)
{
    return QStringList {name, filter, QString::number(cases), QString::number(cost)}.join(u'\t');
}

} // namespace

bool markCasesApart(const char *suite, const char *testCase)
{
    marks().insert(QString::fromLatin1(suite) + (testCase ? u'.' + QString::fromLatin1(testCase) : QString()));
    return true;
}

bool writeTestGroups(const QString &path)
{
    const ::testing::UnitTest &tests = *::testing::UnitTest::GetInstance();
    QStringList lines;
    QSet<QString> used;
    for (int s = 0; s < tests.total_test_suite_count(); ++s) {
        const ::testing::TestSuite &suite = *tests.GetTestSuite(s);
        const QString name = QString::fromUtf8(suite.name());
        QStringList together;
        for (int c = 0; c < suite.total_test_count(); ++c) {
            const QString testCase = QString::fromUtf8(suite.GetTestInfo(c)->name());
            // GoogleTest runs no disabled case unless told to, so it counts in no entry.
            if (name.startsWith(QLatin1String("DISABLED_")) || testCase.startsWith(QLatin1String("DISABLED_")))
                continue;
            const QString full = name + u'.' + testCase;
            const QString mark = markOf(name, testCase);
            if (mark.isEmpty()) {
                together << full;
                continue;
            }
            used.insert(mark);
            lines << entry(full, full, 1, kCostOfACaseApart);
        }
        if (together.isEmpty())
            continue;
        if (together.size() == suite.total_test_count() && together.size() <= kMostCasesPerEntry) {
            lines << entry(name, name + QStringLiteral(".*"), together.size(), together.size());
            continue;
        }
        // In parts in the order the cases run, their sizes differing by one at most.
        const qsizetype parts = (together.size() + kMostCasesPerEntry - 1) / kMostCasesPerEntry;
        qsizetype first = 0;
        for (qsizetype part = 0; part < parts; ++part) {
            const qsizetype size = together.size() / parts + (part < together.size() % parts ? 1 : 0);
            const QString partName = parts == 1 ? name : name + QStringLiteral("-%1of%2").arg(part + 1).arg(parts);
            lines << entry(partName, together.mid(first, size).join(u':'), size, size);
            first += size;
        }
    }
    bool fine = true;
    for (const QString &mark : marks())
        if (!used.contains(mark)) {
            std::fprintf(stderr, "%s is marked to run apart, but this program has no such suite or case.\n",
                         qPrintable(mark));
            fine = false;
        }
    QFile file(path);
    const QByteArray bytes = (lines.join(u'\n') + u'\n').toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "The test entries could not be written to %s.\n", qPrintable(path));
        return false;
    }
    return fine;
}

} // namespace pwtest
