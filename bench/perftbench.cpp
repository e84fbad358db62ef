// Perft speed: leaf nodes, seconds and leaf nodes per second on two standard positions, or on one
// given position. Usage: perftbench [depth "fen"]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/board.h"
#include "core/perft.h"
#include "core/tables.h"

int main(int argc, char** argv) {
    init();
    struct Case {
        const char* fen;
        int depth;
    } cases[] = {
        {START_FEN, 6},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5},
    };
    int count = 2;
    if (argc == 3) {
        // A given position takes over the first case, and a count of 1 keeps the second from
        // running. Text that is no number reads as depth 0, which the range check in the loop
        // turns away.
        cases[0] = {argv[2], std::atoi(argv[1])};
        count = 1;
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: perftbench [depth \"fen\"]\n");
        return 2;
    }
    // Static, because the per-ply history arrays make a Board large for the stack.
    static Board board;
    std::uint64_t total = 0;
    double totalSeconds = 0;
    for (int i = 0; i < count; ++i) {
        const Case& c = cases[i];
        if (!board.setFen(c.fen) || c.depth < 1 || c.depth > MAX_PERFT_DEPTH) {
            std::fprintf(stderr, "bad case: depth %d, %s\n", c.depth, c.fen);
            return 2;
        }
        // The clock starts after setFen, so reading the position is not timed.
        auto start = std::chrono::steady_clock::now();
        std::uint64_t leaves = perft(&board, c.depth, false);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("perft %d %s\n  leaves %llu  seconds %.3f  leaves/s %.0f\n", c.depth, c.fen,
                    (unsigned long long)leaves, seconds, leaves / seconds);
        total += leaves;
        totalSeconds += seconds;
    }
    // The overall rate is total leaves over total seconds, so a longer case weighs more than in a
    // mean of the two rates.
    std::printf("total leaves %llu  seconds %.3f  leaves/s %.0f\n", (unsigned long long)total, totalSeconds,
                total / totalSeconds);
    return 0;
}
