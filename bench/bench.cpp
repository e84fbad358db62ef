// Search benchmark: the fixed position list of `morvakin bench` searched to a fixed depth. The total
// node count (main and quiescence nodes) is the search's signature, recorded in bench/signature.txt:
// a change that only makes the engine faster leaves it unchanged (with one thread: with more, the
// count varies from run to run). Usage: bench [depth [threads]]
#include <cstdio>

#include "core/tables.h"
#include "frontend/bench.h"
#include "search/threads.h"

int main(int argc, char** argv) {
    init();
    int depth = BENCH_DEFAULT_DEPTH;
    int threads = 1;
    if (argc > 3 || (argc >= 2 && !parseBenchDepth(argv[1], depth)) ||
        (argc == 3 && !parseBenchThreads(argv[2], threads))) {
        std::fprintf(stderr, "usage: bench [depth 1-%d [threads 1-%d]]\n", BENCH_MAX_DEPTH,
                     MAX_SEARCH_THREADS);
        return 2;
    }

    BenchResult r = runBench(depth, threads, stdout);
    if (!r.ok) return 1;
    if (threads == 1)
        std::printf("depth %d, %d positions\n", depth, r.positions);
    else
        std::printf("depth %d, %d positions, %d threads\n", depth, r.positions, threads);
    std::printf("Total nodes: %llu\n", r.nodes);
    std::printf("Time (s): %.3f wall, %.3f CPU\n", r.wallSeconds, r.cpuSeconds);
    std::printf("Nodes/second: %.0f (CPU time), %.0f (wall clock)\n",
                r.cpuSeconds > 0 ? r.nodes / r.cpuSeconds : 0.0,
                r.wallSeconds > 0 ? r.nodes / r.wallSeconds : 0.0);
    // The recorded signature belongs to the default depth.
    if (depth == BENCH_DEFAULT_DEPTH && threads == 1 && r.nodes != MORVAKIN_BENCH_SIGNATURE) {
        std::printf("signature changed: recorded %llu in bench/signature.txt\n",
                    (unsigned long long)MORVAKIN_BENCH_SIGNATURE);
        return 3;
    }
    return 0;
}
