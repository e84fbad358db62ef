// The net's speed: evaluations per second over search-like trees (every move of a few positions to
// depth 3, each leaf evaluated), kept move by move and refreshed from the board, on every path the
// processor runs. The scores' checksum must be the same on every line.
//   nnuebench [NET-FILE]   (default the compiled-in net)
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "core/board.h"
#include "core/tables.h"
#include "eval/nnueactive.h"
#include "eval/nnueevaluator.h"
#include "eval/nnuekernels.h"

namespace {

const char* const POSITIONS[] = {
    START_FEN,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 1 8",
    "2r3k1/5ppp/p3p3/1p1nP3/3P4/P3B3/1P3PPP/2R3K1 w - - 0 28",
};

long long tree(Board& b, NnueEvaluator& e, int depth, long long& leaves) {
    if (depth == 0) {
        leaves++;
        return e.evaluate();
    }
    Move moves[256];
    const int count = b.generateMoves(moves);
    long long sum = 0;
    for (int i = 0; i < count; ++i) {
        b.move(moves[i]);
        if (!b.isInCheck(b.sideToMove ^ 1)) {
            e.moveMade(moves[i]);
            sum += tree(b, e, depth - 1, leaves);
            e.undoMove(moves[i]);
        }
        b.undoMove(moves[i]);
    }
    return sum;
}

} // namespace

int main(int argc, char** argv) {
    init();
    NnueNet net = nnueNetInForce();
    std::string error;
    if (argc > 1 && !loadNnueFile(argv[1], net, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("net %s\n", net.description().c_str());
    auto board = std::make_unique<Board>();
    NnueEvaluator e(*board, net);
    for (int refresh = 0; refresh < 2; ++refresh) {
        for (int simd = 0; simd < NNUE_SIMD_COUNT; ++simd) {
            if (!nnueSimdSupported(NnueSimd(simd))) continue;
            nnueSimdInForce = NnueSimd(simd);
            e.alwaysRefresh = refresh != 0;
            long long leaves = 0, checksum = 0;
            const std::clock_t start = std::clock();
            for (const char* fen : POSITIONS) {
                board->setFen(fen);
                e.reset();
                checksum += tree(*board, e, 3, leaves);
            }
            const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
            std::printf("%-11s %-5s %9lld evaluations %10.0f per second  checksum %lld\n",
                        refresh ? "refreshed" : "move by move", nnueSimdName(NnueSimd(simd)), leaves,
                        seconds > 0 ? double(leaves) / seconds : 0.0, checksum);
        }
    }
    return 0;
}
