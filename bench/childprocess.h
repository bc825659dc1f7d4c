#pragma once

#include <string>
#include <vector>

struct ChildRun {
    double seconds = 0;  // from spawning to the first byte on its output, or to reaping when
                         // it writes none
    long peakKib = 0;    // the child's peak resident memory
    int exitStatus = -1; // -1 when it did not exit normally
};

// Variables ("NAME=value") a child gets in place of the current environment's of those names.
using Environment = std::vector<std::string>;

// Runs a program with the current environment, its output discarded, and waits for it. The
// peak memory is only the child's own when this process is small (see measurechild.cpp).
ChildRun runChild(const std::vector<std::string> &argv);

// Runs a program to its end, its standard output going to `outputFile` (nowhere when empty);
// the time is from spawning to reaping.
ChildRun runChildToEnd(const std::vector<std::string> &argv, const std::string &outputFile = {},
                       const Environment &changed = {});

// Runs a program through the bench_measure_child helper beside this program.
ChildRun runMeasuredChild(const std::string &helper, const std::vector<std::string> &argv,
                          const Environment &changed = {});
