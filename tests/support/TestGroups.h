#pragma once

#include <QString>

// CTest runs the cases of one GoogleTest suite together, in one process of its program, since a
// start of a sanitized test program costs more than most cases do; a suite of many cases runs in
// parts. A suite is run case by case instead, each case a CTest entry and process of its own, when
// its source marks it so, or a case is: one that takes a minute or so on a loaded machine (with
// others it would come near an entry's deadline), or one that needs a process of its own.
namespace pwtest {

// Marks a suite, named as its fixture (the name before the dot), or one case of it, to run case by
// case; a parameterised suite is named without its instantiation's prefix, and its case without
// the parameter's suffix.
bool markCasesApart(const char *suite, const char *testCase = nullptr);

// Writes this program's CTest entries to the file, one a line: the entry's name (its suite, a
// part of it, or one case), the GoogleTest filter it runs, how many cases it runs, and its cost
// for CTest's first order. False, said on standard error, when a mark names no case of this
// program or the file cannot be written.
bool writeTestGroups(const QString &path);

} // namespace pwtest

// At file scope of the suite's test file: every case of the suite runs apart, or the one named.
#define PW_TEST_CASES_APART(Suite) \
    [[maybe_unused]] static const bool pwCasesApart##Suite = ::pwtest::markCasesApart(#Suite)
#define PW_TEST_CASE_APART(Suite, Case) \
    [[maybe_unused]] static const bool pwCaseApart##Suite##_##Case = ::pwtest::markCasesApart(#Suite, #Case)
