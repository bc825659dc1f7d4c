// Runs one program and prints its wall time in seconds, its peak resident memory in KiB and
// its exit status. A small process of its own, so the child's peak is the child's alone: on
// Linux a process started from a large one counts that one's resident memory in its peak.
#include "childprocess.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s program [argument...]\n", argv[0]);
        return 2;
    }
    const ChildRun run = runChild(std::vector<std::string>(argv + 1, argv + argc));
    std::printf("%.9f %ld %d\n", run.seconds, run.peakKib, run.exitStatus);
    return 0;
}
