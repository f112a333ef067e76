// Starts a program with the clock read just before exec in SWAP_COUNTER_EXEC_NS, so that the swap
// counter preloaded into it can tell how long the program took to present its first frame.
// Usage: timed_exec PROGRAM [ARGUMENT...]
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char value[32];
    std::snprintf(value, sizeof value, "%lld", static_cast<long long>(now.tv_sec) * 1000000000 + now.tv_nsec);
    setenv("SWAP_COUNTER_EXEC_NS", value, 1);
    execv(argv[1], argv + 1);
    std::perror(argv[1]);
    return 127;
}
