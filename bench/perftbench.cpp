// Perft speed: leaf nodes, seconds and leaf nodes per second on two standard positions.
#include <chrono>
#include <cstdio>

#include "core/perft.h"
#include "core/tables.h"

int main() {
    init();
    struct Case {
        const char* fen;
        int depth;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5},
    };
    static Board board;
    std::uint64_t total = 0;
    double totalSeconds = 0;
    for (const Case& c : cases) {
        board.setFen(c.fen);
        auto start = std::chrono::steady_clock::now();
        std::uint64_t leaves = perft(&board, c.depth, false);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("perft %d %s\n  leaves %llu  seconds %.3f  leaves/s %.0f\n", c.depth, c.fen,
                    (unsigned long long)leaves, seconds, leaves / seconds);
        total += leaves;
        totalSeconds += seconds;
    }
    std::printf("total leaves %llu  seconds %.3f  leaves/s %.0f\n", (unsigned long long)total, totalSeconds,
                total / totalSeconds);
    return 0;
}
