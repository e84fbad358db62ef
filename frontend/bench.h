// The search benchmark: a fixed list of positions searched to a fixed depth from a fresh table.
// The total node count (main and quiescence nodes) is the search's signature: a change that only
// makes the engine faster leaves it unchanged. Run by `morvakin bench [depth [threads]]` and by
// build/bench.
#pragma once

#include <cstdio>

constexpr int BENCH_DEFAULT_DEPTH = 8;
constexpr int BENCH_MAX_DEPTH = 64;

struct BenchResult {
    bool ok = false; // false when a position could not be set up or the table not allocated
    int positions = 0;
    unsigned long long nodes = 0;
    double wallSeconds = 0;
    double cpuSeconds = 0; // processor time of the searching thread
};

// Searches every position to depth with this many search threads in all; writes one line per
// position to perPosition (may be null). With more than one thread the nodes of the helpers are
// counted too, and the count varies from run to run: the signature is the count of one thread.
BenchResult runBench(int depth, int threads, std::FILE* perPosition);

// Reads an optional depth argument (1-64) / thread count (1 to the largest); false for anything else.
bool parseBenchDepth(const char* text, int& depth);
bool parseBenchThreads(const char* text, int& threads);

// `morvakin bench [depth [threads]]`: the positions' lines, then "N nodes M nps" as the last line.
// args are the words after "bench". Returns the exit status: 0, 2 for a bad argument, 1 when the
// run failed. Speed is nodes per second of processor time with one thread, of wall-clock time with
// more.
int benchCommand(int argc, char** argv);
