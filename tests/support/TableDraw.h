#pragma once

// The tables of many cases run a fixed draw of their rows by default, so that the whole suite fits
// a small machine, and whole when PW_TEST_FULL=1 (`make test-full`). A draw keeps every kind a
// table holds (each code page, each language, each sample kind) and fewer rows of each, and is the
// same in every run and on every machine: rows are ranked by a hash of their names, never by a
// clock or a random device, so a failure found once is found again.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pwtest {

// True when this run is to take every table whole.
inline bool fullTables()
{
    return qEnvironmentVariableIntValue("PW_TEST_FULL") != 0;
}

// A count that a table uses whole in a full run and cut to `drawn` otherwise (lines of a text,
// changes of a seed, repetitions of a step).
inline int drawnCount(int whole, int drawn)
{
    return fullTables() ? whole : std::min(whole, drawn);
}

// FNV-1a over the name's bytes: the same on every platform and in every run.
inline std::uint64_t drawRank(std::string_view name)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        hash ^= std::uint8_t(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

inline std::uint64_t drawRank(const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    return drawRank(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

namespace tabledraw {

// The rows of each kind ranked by their names' hashes; the first `perKind` of each are taken.
template <typename Row, typename Kind>
std::vector<Row> takeFirstOfEachKind(const std::vector<Row> &rows,
                                     std::map<Kind, std::vector<std::pair<std::uint64_t, std::size_t>>> byKind, int perKind)
{
    std::vector<bool> taken(rows.size(), false);
    for (auto &[kind, ranked] : byKind) {
        std::sort(ranked.begin(), ranked.end());
        for (std::size_t k = 0; k < ranked.size() && int(k) < perKind; ++k)
            taken[ranked[k].second] = true;
    }
    std::vector<Row> drawn;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (taken[i])
            drawn.push_back(rows[i]);
    }
    return drawn;
}

} // namespace tabledraw

// The rows of `rows` that this run takes: every row in a full run; otherwise, of each kind
// kindOf(row) names, the `perKind` rows whose names rank first, in the table's own order.
template <typename Row, typename KindOf, typename NameOf>
std::vector<Row> drawRows(const std::vector<Row> &rows, KindOf kindOf, NameOf nameOf, int perKind)
{
    if (fullTables())
        return rows;
    using Kind = std::decay_t<decltype(kindOf(rows.front()))>;
    std::map<Kind, std::vector<std::pair<std::uint64_t, std::size_t>>> byKind;
    for (std::size_t i = 0; i < rows.size(); ++i)
        byKind[kindOf(rows[i])].push_back({drawRank(nameOf(rows[i])), i});
    return tabledraw::takeFirstOfEachKind(rows, std::move(byKind), perKind);
}

// The same for a table whose rows each belong to several kinds at once (a sample's paper and its
// design): a row is taken when it ranks among the first `perKind` of any of its kinds, so every
// kind of every sort keeps rows.
template <typename Row, typename KindsOf, typename NameOf>
std::vector<Row> drawRowsOfKinds(const std::vector<Row> &rows, KindsOf kindsOf, NameOf nameOf, int perKind)
{
    if (fullTables())
        return rows;
    std::map<std::string, std::vector<std::pair<std::uint64_t, std::size_t>>> byKind;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (const std::string &kind : kindsOf(rows[i]))
            byKind[kind].push_back({drawRank(nameOf(rows[i])), i});
    }
    return tabledraw::takeFirstOfEachKind(rows, std::move(byKind), perKind);
}

// The kinds of a sample design by its path, ".../<paper>/<category>/<name>.pwdc": its paper, and
// its design within the paper's family (the paper's name without its number), whose designs are
// composed by one recipe each, scaled to each paper. A path of another shape (an older form's file)
// is a kind of its own.
inline std::vector<std::string> sampleDesignKinds(const QString &path)
{
    const QStringList parts = path.split(u'/');
    if (parts.size() < 3)
        return {"file " + path.toStdString()};
    const QString paper = parts.at(parts.size() - 3);
    QString family = paper;
    while (!family.isEmpty() && family.back().isDigit())
        family.chop(1);
    return {"paper " + paper.toStdString(),
            "design " + family.toStdString() + '/' + parts.mid(parts.size() - 2).join(u'/').toStdString()};
}

// The same for a table whose rows are all of one kind.
template <typename Row, typename NameOf>
std::vector<Row> drawRows(const std::vector<Row> &rows, NameOf nameOf, int count)
{
    return drawRows(rows, [](const Row &) { return 0; }, nameOf, count);
}

// Whether `row` of the table `rows` is in this run's draw. A parameterised suite lists every row
// (its CTest entries are listed once, at build time, the same for `make test` and `make test-full`)
// and a row outside the draw skips at its start.
template <typename Row, typename KindOf, typename NameOf>
bool isDrawn(const std::vector<Row> &rows, const Row &row, KindOf kindOf, NameOf nameOf, int perKind)
{
    if (fullTables())
        return true;
    const auto name = nameOf(row);
    for (const Row &drawn : drawRows(rows, kindOf, nameOf, perKind)) {
        if (nameOf(drawn) == name)
            return true;
    }
    return false;
}

} // namespace pwtest

// At the start of a case of a table: the case skips when its row is outside this run's draw.
#define PW_SKIP_UNLESS_DRAWN(drawn) \
    do { \
        if (!(drawn)) \
            GTEST_SKIP() << "outside the fixed draw of this table; PW_TEST_FULL=1 runs it"; \
    } while (false)
