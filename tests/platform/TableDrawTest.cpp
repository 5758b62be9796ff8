// The fixed draw of a table's rows that the suite runs by default: every kind the table holds keeps
// its rows, the draw is the same whatever the order or company of the rows, and PW_TEST_FULL=1
// takes the table whole. Tables are made here from a seeded generator, of many shapes.
#include "TableDraw.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct DrawRow
{
    std::string kind;
    std::string name;
    bool operator==(const DrawRow &other) const { return kind == other.kind && name == other.name; }
};

const auto kindOfRow = [](const DrawRow &row) { return row.kind; };
const auto nameOfRow = [](const DrawRow &row) { return row.name; };

// A table of up to 12 kinds of up to 20 rows each, its rows in a shuffled order.
std::vector<DrawRow> madeDrawTable(std::mt19937 &random)
{
    std::vector<DrawRow> rows;
    const int kinds = 1 + int(random() % 12);
    for (int k = 0; k < kinds; ++k) {
        const int count = 1 + int(random() % 20);
        for (int i = 0; i < count; ++i)
            rows.push_back({"kind" + std::to_string(k), "row " + std::to_string(k) + "." + std::to_string(random() % 100000)});
    }
    // Names are unique within a table.
    std::sort(rows.begin(), rows.end(), [](const DrawRow &a, const DrawRow &b) { return a.name < b.name; });
    rows.erase(std::unique(rows.begin(), rows.end(), [](const DrawRow &a, const DrawRow &b) { return a.name == b.name; }),
               rows.end());
    std::shuffle(rows.begin(), rows.end(), random);
    return rows;
}

std::map<std::string, int> drawnKindCounts(const std::vector<DrawRow> &rows)
{
    std::map<std::string, int> counts;
    for (const DrawRow &row : rows)
        ++counts[row.kind];
    return counts;
}

std::set<std::string> drawnNames(const std::vector<DrawRow> &rows)
{
    std::set<std::string> names;
    for (const DrawRow &row : rows)
        names.insert(row.name);
    return names;
}

// Sets or clears PW_TEST_FULL while it lives.
class ScopedFull
{
public:
    explicit ScopedFull(std::optional<const char *> value)
        : m_had(qEnvironmentVariableIsSet("PW_TEST_FULL"))
        , m_previous(qgetenv("PW_TEST_FULL"))
    {
        if (value)
            qputenv("PW_TEST_FULL", *value);
        else
            qunsetenv("PW_TEST_FULL");
    }
    ~ScopedFull()
    {
        if (m_had)
            qputenv("PW_TEST_FULL", m_previous);
        else
            qunsetenv("PW_TEST_FULL");
    }

private:
    bool m_had;
    QByteArray m_previous;
};

// The published FNV-1a 64-bit values: a rank that is the same on every machine and in every run.
TEST(TableDrawTest, RanksAreTheFnv1aHashesOfTheNames)
{
    EXPECT_EQ(pwtest::drawRank(std::string_view("")), 0xcbf29ce484222325ull);
    EXPECT_EQ(pwtest::drawRank(std::string_view("a")), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(pwtest::drawRank(std::string_view("foobar")), 0x85944171f73967e8ull);
    EXPECT_EQ(pwtest::drawRank(QStringLiteral("foobar")), 0x85944171f73967e8ull);
}

TEST(TableDrawTest, EveryKindKeepsItsShareInTheTablesOrderWhateverTheRowsAroundIt)
{
    const ScopedFull drawn(std::nullopt);
    std::mt19937 random(145);
    for (int table = 0; table < 300; ++table) {
        const std::vector<DrawRow> rows = madeDrawTable(random);
        const int perKind = 1 + int(random() % 4);
        SCOPED_TRACE(testing::Message() << "table " << table << " of " << rows.size() << " rows, " << perKind << " a kind");
        const std::vector<DrawRow> draw = pwtest::drawRows(rows, kindOfRow, nameOfRow, perKind);
        // Each kind: its rows, as many as the share, never more.
        const std::map<std::string, int> held = drawnKindCounts(rows);
        const std::map<std::string, int> kept = drawnKindCounts(draw);
        ASSERT_EQ(kept.size(), held.size());
        for (const auto &[kind, count] : held)
            EXPECT_EQ(kept.at(kind), std::min(count, perKind)) << kind;
        // The rows drawn in the table's order.
        auto at = rows.begin();
        for (const DrawRow &row : draw) {
            at = std::find(at, rows.end(), row);
            ASSERT_NE(at, rows.end()) << row.name << " out of the table's order";
        }
        // The same rows however the table is ordered, and whatever other kinds it holds.
        std::vector<DrawRow> shuffled = rows;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        EXPECT_EQ(drawnNames(pwtest::drawRows(shuffled, kindOfRow, nameOfRow, perKind)), drawnNames(draw));
        const std::string alone = rows.front().kind;
        std::vector<DrawRow> ofOneKind;
        std::copy_if(rows.begin(), rows.end(), std::back_inserter(ofOneKind), [&](const DrawRow &r) { return r.kind == alone; });
        std::vector<DrawRow> drawnOfOneKind;
        std::copy_if(draw.begin(), draw.end(), std::back_inserter(drawnOfOneKind), [&](const DrawRow &r) { return r.kind == alone; });
        EXPECT_EQ(pwtest::drawRows(ofOneKind, nameOfRow, perKind), drawnOfOneKind);
        // A row skips exactly when it is outside the draw.
        for (const DrawRow &row : rows)
            EXPECT_EQ(pwtest::isDrawn(rows, row, kindOfRow, nameOfRow, perKind), drawnNames(draw).count(row.name) == 1);
    }
}

TEST(TableDrawTest, RowsOfSeveralKindsKeepEveryKindOfEverySort)
{
    const ScopedFull drawn(std::nullopt);
    std::mt19937 random(1450);
    for (int table = 0; table < 200; ++table) {
        // A row's kind, and a second sort of kind across the first (as a sample's paper across its design).
        const std::vector<DrawRow> rows = madeDrawTable(random);
        const int across = 1 + int(random() % 7);
        const auto kindsOf = [across](const DrawRow &row) {
            return std::vector<std::string> {row.kind, "across" + std::to_string(pwtest::drawRank(row.name + "/") % unsigned(across))};
        };
        const std::vector<DrawRow> draw = pwtest::drawRowsOfKinds(rows, kindsOf, nameOfRow, 1);
        std::map<std::string, int> held;
        std::map<std::string, int> kept;
        for (const DrawRow &row : rows)
            for (const std::string &kind : kindsOf(row))
                ++held[kind];
        for (const DrawRow &row : draw)
            for (const std::string &kind : kindsOf(row))
                ++kept[kind];
        for (const auto &[kind, count] : held)
            EXPECT_GE(kept[kind], 1) << "table " << table << ": " << kind;
        // No more than one row of each kind of each sort is needed.
        EXPECT_LE(draw.size(), drawnKindCounts(rows).size() + std::size_t(across));
    }
}

TEST(TableDrawTest, AFullRunTakesEveryRowAndEveryCount)
{
    std::mt19937 random(14500);
    const std::vector<DrawRow> rows = madeDrawTable(random);
    for (const char *full : {"1", "2"}) {
        const ScopedFull whole(full);
        EXPECT_TRUE(pwtest::fullTables());
        EXPECT_EQ(pwtest::drawRows(rows, kindOfRow, nameOfRow, 1), rows);
        EXPECT_EQ(pwtest::drawRows(rows, nameOfRow, 0), rows);
        EXPECT_EQ(pwtest::drawnCount(100000, 2000), 100000);
    }
    for (std::optional<const char *> drawnRun : {std::optional<const char *>(), std::optional<const char *>("0"),
                                                 std::optional<const char *>("")}) {
        const ScopedFull drawn(drawnRun);
        EXPECT_FALSE(pwtest::fullTables());
        EXPECT_EQ(pwtest::drawRows(rows, nameOfRow, 0), std::vector<DrawRow>());
        EXPECT_EQ(pwtest::drawnCount(100000, 2000), 2000);
        EXPECT_EQ(pwtest::drawnCount(30, 2000), 30);
    }
}

} // namespace
