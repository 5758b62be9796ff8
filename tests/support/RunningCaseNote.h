#pragma once

#include <gtest/gtest.h>

// A process runs the cases of a suite one after another, and GoogleTest's brief output names only
// the cases that failed: one that ends the process (a sanitizer's report, an abort, a fault) would
// go unnamed. This names it on standard error as the process dies.
class RunningCaseNote : public ::testing::EmptyTestEventListener
{
public:
    // Appends the note to GoogleTest's listeners, and says it at a sanitizer's end and at a fatal
    // signal that has no handler of its own.
    static void install();

private:
    void OnTestStart(const ::testing::TestInfo &test) override;
    void OnTestEnd(const ::testing::TestInfo &test) override;
};
