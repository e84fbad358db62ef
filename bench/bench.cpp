// Search benchmark: the fixed position list of `morvakin bench` searched to a fixed depth. The total
// node count (main and quiescence nodes) is the search's signature, recorded in bench/signature.txt:
// a change that only makes the engine faster leaves it unchanged. Usage: bench [depth]
#include <cstdio>

#include "core/tables.h"
#include "frontend/bench.h"

int main(int argc, char** argv) {
    init();
    int depth = BENCH_DEFAULT_DEPTH;
    if (argc > 2 || (argc == 2 && !parseBenchDepth(argv[1], depth))) {
        std::fprintf(stderr, "usage: bench [depth 1-%d]\n", BENCH_MAX_DEPTH);
        return 2;
    }

    BenchResult r = runBench(depth, stdout);
    if (!r.ok) return 1;
    std::printf("depth %d, %d positions\n", depth, r.positions);
    std::printf("Total nodes: %llu\n", r.nodes);
    std::printf("Time (s): %.3f wall, %.3f CPU\n", r.wallSeconds, r.cpuSeconds);
    std::printf("Nodes/second: %.0f (CPU time), %.0f (wall clock)\n",
                r.cpuSeconds > 0 ? r.nodes / r.cpuSeconds : 0.0,
                r.wallSeconds > 0 ? r.nodes / r.wallSeconds : 0.0);
    // The recorded signature belongs to the default depth.
    if (depth == BENCH_DEFAULT_DEPTH && r.nodes != MORVAKIN_BENCH_SIGNATURE) {
        std::printf("signature changed: recorded %llu in bench/signature.txt\n",
                    (unsigned long long)MORVAKIN_BENCH_SIGNATURE);
        return 3;
    }
    return 0;
}
