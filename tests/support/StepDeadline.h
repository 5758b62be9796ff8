#pragma once

// A step of a test that must return: while it lives, a watcher waits for it to end, and a step
// still running at the bound names itself and its test on standard error and ends the run as a
// failure (a step that spins would hold the window's thread, and every later
// assertion with it, for good). A step that returns ends the watch at once; the bound only ends a
// run that hangs, and is long enough for a loaded two-core machine.

#include "TestSupport.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

namespace pwtest {

class StepDeadline
{
public:
    explicit StepDeadline(std::string step, int boundMs = kEventWaitMs)
        : m_step(std::move(step))
    {
        m_watcher = std::thread([this, boundMs] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_cv.wait_for(lock, std::chrono::milliseconds(boundMs), [this] { return m_returned; }))
                return;
            const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
            std::fprintf(stderr, "%s.%s: the step \"%s\" did not return within %d s.\n",
                         test ? test->test_suite_name() : "(no test)", test ? test->name() : "", m_step.c_str(),
                         boundMs / 1000);
            std::fflush(stderr);
            // At once: the window's thread still runs the step, and would meet everything an exit
            // takes down. The run's folder goes at the next start of a suite, as after a signal.
            ::_exit(1);
        });
    }
    ~StepDeadline()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_returned = true;
        }
        m_cv.notify_all();
        m_watcher.join();
    }
    StepDeadline(const StepDeadline &) = delete;
    StepDeadline &operator=(const StepDeadline &) = delete;

    // The step watched, done under the watch.
    template <typename Body>
    static void run(const std::string &step, Body body, int boundMs = kEventWaitMs)
    {
        const StepDeadline deadline(step, boundMs);
        body();
    }

private:
    std::string m_step;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_returned = false;
    std::thread m_watcher;
};

} // namespace pwtest
