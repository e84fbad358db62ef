// Evaluation speed: evaluations per second over a fixed set of middlegame and endgame positions,
// with the pawn hash table warm. Prints a checksum of the scores too, so that a pure speed-up can
// be told from a change of the evaluation.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "core/board.h"
#include "core/tables.h"
#include "eval/evaluator.h"

namespace {

const char* const POSITIONS[] = {
    START_FEN,
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
    "r3k2r/pp1n1ppp/2p1pn2/q7/1bPP4/2N1PN2/PP1B1PPP/R2QKB1R w KQkq - 0 9",
    "r4rk1/ppp2ppp/2n5/3q4/3P4/2N5/PP3PPP/R2Q1RK1 w - - 0 12",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8",
    "2rq1rk1/pb2bppp/1pn1pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/2RQ1RK1 w - - 0 11",
    "r2q1rk1/1b1nbppp/pp1ppn2/8/2PNP3/1PN1B3/P3BPPP/R2Q1RK1 w - - 0 11",
    "3r1rk1/p4ppp/1pq1pn2/2p5/2P5/1P2PQ2/P4PPP/2RR2K1 w - - 0 20",
    "2r3k1/5ppp/p3p3/1p1nP3/3P4/P3B3/1P3PPP/2R3K1 w - - 0 28",
    "8/5pk1/6p1/3R4/5P2/6P1/r4K2/8 w - - 0 40",
    "8/8/4k3/3p4/3P4/4K3/8/8 w - - 0 50",
    "8/5k2/8/3P4/8/8/5K2/8 w - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 30",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "4r1k1/1p3pp1/p1n4p/3p4/3P4/2N1B2P/PP3PP1/6K1 w - - 0 25",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 0 13",
    "8/8/1k6/8/8/2N5/4B3/4K3 w - - 0 60",
    "8/3k4/8/2q5/8/8/2Q1K3/8 w - - 0 70",
    "5rk1/pp4pp/4p3/2R3Q1/3n4/6qr/P1P2PPP/5RK1 w - - 2 24",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 6 5",
};

std::int64_t nowMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

int main(int argc, char** argv) {
    init();
    int rounds = argc > 1 ? std::atoi(argv[1]) : 200000;
    if (rounds < 1) rounds = 1;
    auto board = std::make_unique<Board>();
    Evaluator evaluator(*board);
    constexpr int COUNT = int(sizeof(POSITIONS) / sizeof(POSITIONS[0]));
    // Copies of each position, so that the timed loop does no FEN parsing.
    auto boards = std::make_unique<Board[]>(COUNT);
    std::uint64_t keys[COUNT];
    long long checksum = 0;
    for (int i = 0; i < COUNT; ++i) {
        if (!boards[i].setFen(POSITIONS[i])) {
            std::printf("cannot set up %s\n", POSITIONS[i]);
            return 1;
        }
        evaluator.board = &boards[i];
        evaluator.initMaterial();
        keys[i] = evaluator.pawnKey;
        checksum += evaluator.evaluate(); // warms the pawn hash table
    }
    volatile long long sink = 0;
    std::int64_t start = nowMicroseconds();
    std::clock_t cpuStart = std::clock();
    for (int r = 0; r < rounds; ++r) {
        for (int i = 0; i < COUNT; ++i) {
            evaluator.board = &boards[i];
            evaluator.pawnKey = keys[i];
            sink = sink + evaluator.evaluate();
        }
    }
    double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::int64_t elapsed = nowMicroseconds() - start;
    if (elapsed < 1) elapsed = 1;
    if (cpuSeconds <= 0) cpuSeconds = 1e-6;
    double evaluations = double(rounds) * COUNT;
    // Processor time is the figure for one core; wall time also counts other programs' turns.
    std::printf("positions %d, evaluations %.0f, checksum %lld\n", COUNT, evaluations, checksum);
    std::printf("processor time %.3f s: %.0f evaluations per second\n", cpuSeconds, evaluations / cpuSeconds);
    std::printf("wall time %.3f s: %.0f evaluations per second\n", elapsed / 1e6,
                evaluations * 1e6 / double(elapsed));
    return 0;
}
