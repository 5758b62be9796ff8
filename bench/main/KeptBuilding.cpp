// The main of the test tree's benchmark program, which holds every benchmark only so that they keep
// building under the sanitizers: their benchmarks would share one registry here, so it runs none.
// `make bench` builds each as a program of its own, optimized, and runs them.
#include <cstdio>

int main(int, char **argv)
{
    std::fprintf(stderr, "%s holds the benchmarks %s only to keep them building; make bench builds and runs them\n",
                 argv[0], PW_BENCH_NAMES);
    return 2;
}
