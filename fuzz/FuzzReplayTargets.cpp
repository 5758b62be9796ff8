// The entry points of the replay program, which holds every fuzz target: each target's own are
// renamed in its compile (pw_fuzz_initialize_<name>, pw_fuzz_test_<name>), and the name the
// program was started under, pw_<name>_replay (a link to it), picks the target they run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define PW_FUZZ_TARGET(name)                                                                        \
    extern "C" int pw_fuzz_initialize_##name(int *argc, char ***argv);                             \
    extern "C" int pw_fuzz_test_##name(const uint8_t *data, size_t size);
#include "FuzzReplayTargets.inc"
#undef PW_FUZZ_TARGET

namespace {

struct ReplayTarget
{
    const char *program;
    int (*initialize)(int *argc, char ***argv);
    int (*test)(const uint8_t *data, size_t size);
};

#define PW_FUZZ_TARGET(name) {"pw_" #name "_replay", pw_fuzz_initialize_##name, pw_fuzz_test_##name},
constexpr ReplayTarget kReplayTargets[] = {
#include "FuzzReplayTargets.inc"
};
#undef PW_FUZZ_TARGET

const ReplayTarget *chosenTarget = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    const char *started = *argc > 0 ? (*argv)[0] : "";
    const char *slash = std::strrchr(started, '/');
    const char *program = slash ? slash + 1 : started;
    for (const ReplayTarget &target : kReplayTargets) {
        if (std::strcmp(program, target.program) == 0)
            chosenTarget = &target;
    }
    if (!chosenTarget) {
        std::fprintf(stderr, "%s: no fuzz target of that name; start the program as one of:\n", program);
        for (const ReplayTarget &target : kReplayTargets)
            std::fprintf(stderr, "  %s\n", target.program);
        std::exit(2);
    }
    std::fprintf(stderr, "replaying %s\n", chosenTarget->program);
    return chosenTarget->initialize(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return chosenTarget->test(data, size);
}
