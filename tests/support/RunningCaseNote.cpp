#include "RunningCaseNote.h"

#include <dlfcn.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace {

// What is said at death, made when the case starts: a signal handler may only write it.
char g_note[1024];
volatile std::sig_atomic_t g_noteLength = 0;

void sayNote()
{
    if (g_noteLength > 0 && ::write(STDERR_FILENO, g_note, static_cast<size_t>(g_noteLength)) < 0)
        return; // nothing else can be said
}

void sayNoteAndDie(int signal)
{
    sayNote();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

void RunningCaseNote::install()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunningCaseNote);
    // Each sanitizer's runtime library keeps a callback of its own, and a report of the undefined
    // behaviour one ends the process without the other's: the note is given to the first runtime
    // found (linked in, with clang) and to each shared one loaded (with GCC).
    using SetDeathCallback = void (*)(void (*)());
    const auto giveNote = [](void *library) {
        if (const auto set = reinterpret_cast<SetDeathCallback>(::dlsym(library, "__sanitizer_set_death_callback")))
            set(&sayNote);
    };
    giveNote(RTLD_DEFAULT);
    for (const char *runtime : {"libasan.so.8", "libubsan.so.1"}) {
        if (void *library = ::dlopen(runtime, RTLD_NOW | RTLD_NOLOAD)) {
            giveNote(library);
            ::dlclose(library);
        }
    }
    // The sanitizers handle faults themselves and call the note; an abort (a failed assertion of
    // the code under test, qFatal) is left to the system by them.
    for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
        struct sigaction current = {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction note = {};
        note.sa_handler = &sayNoteAndDie;
        sigemptyset(&note.sa_mask);
        ::sigaction(signal, &note, nullptr);
    }
}

void RunningCaseNote::OnTestStart(const ::testing::TestInfo &test)
{
    const int length =
        std::snprintf(g_note, sizeof g_note, "\nThe process died inside %s.%s.\n", test.test_suite_name(), test.name());
    g_noteLength = length < 0 ? 0 : length < static_cast<int>(sizeof g_note) ? length : sizeof g_note - 1;
}

void RunningCaseNote::OnTestEnd(const ::testing::TestInfo &)
{
    g_noteLength = 0;
}
