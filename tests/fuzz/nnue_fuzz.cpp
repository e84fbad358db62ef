// The net reader over arbitrary bytes, and the net's arithmetic over arbitrary weights. Input that
// starts with the net's magic is read as a file: a refusal gives a reason and leaves the net alone;
// a net that is read writes back to the same bytes. Any other input becomes the weights of a small
// net (its first byte picks the activation and qa): the accumulators kept move by move along a few
// games equal a refresh, on every path the processor runs, and the evaluation stays within its bound
// (the sanitizers watch every sum).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/board.h"
#include "eval/evaluator.h"
#include "eval/nnueevaluator.h"
#include "eval/nnuekernels.h"
#include "eval/nnuenet.h"
#include "fuzz_support.h"

namespace {

const char* const POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
};

void fail(const char* what) {
    std::fprintf(stderr, "nnue fuzz: %s\n", what);
    std::abort();
}

Board b;
NnueNet net;

// Every path from the same board: the same sums and score.
void checkPaths(NnueEvaluator& e) {
    int score = 0;
    std::vector<std::int16_t> sums;
    for (int simd = 0; simd < NNUE_SIMD_COUNT; ++simd) {
        if (!nnueSimdSupported(NnueSimd(simd))) continue;
        nnueSimdInForce = NnueSimd(simd);
        const std::int16_t* acc = e.accumulator(WHITE);
        const int s = e.evaluate();
        if (std::abs(s) > MAX_LOADED_EVALUATION) fail("a score beyond the largest evaluation");
        if (simd == 0) {
            score = s;
            sums.assign(acc, acc + net.hidden);
        } else if (s != score || std::memcmp(sums.data(), acc, sums.size() * 2) != 0) {
            fail("the paths disagree");
        }
    }
}

void playGames() {
    NnueEvaluator inc(b, net), ref(b, net);
    ref.alwaysRefresh = true;
    Move moves[256];
    for (const char* fen : POSITIONS) {
        b.setFen(fen);
        inc.reset();
        for (int ply = 0; ply < 12; ++ply) {
            checkPaths(ref);
            nnueSimdInForce = NNUE_PLAIN;
            if (inc.evaluate() != ref.evaluate() ||
                std::memcmp(inc.accumulator(BLACK), ref.accumulator(BLACK), std::size_t(net.hidden) * 2) != 0)
                fail("the kept accumulators differ from a refresh");
            const int count = b.generateMoves(moves);
            int legal = -1;
            for (int i = 0; i < count && legal < 0; ++i) {
                const Move m = moves[(i + ply * 7) % count];
                b.move(m);
                if (!b.isInCheck(b.sideToMove ^ 1)) legal = int(m);
                b.undoMove(m);
            }
            if (legal < 0) break;
            b.move(Move(legal));
            inc.moveMade(Move(legal));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const NnueSimd saved = nnueSimdInForce;
    if (size >= 4 && std::memcmp(data, "MVKN", 4) == 0) {
        net = NnueNet();
        net.name = "untouched";
        std::string error;
        if (!readNnueNet(data, size, net, error)) {
            if (error.empty()) fail("a refusal without a reason");
            if (net.name != "untouched") fail("a refused file changed the net");
            return 0;
        }
        const std::vector<unsigned char> back = nnueFileBytes(net);
        if (back.size() != size || std::memcmp(back.data(), data, size) != 0)
            fail("a net writes back different");
    } else {
        if (size == 0) return 0;
        net = NnueNet();
        net.name = "fuzz";
        net.hidden = 16;
        net.activation = data[0] & 1 ? NNUE_SCRELU : NNUE_CRELU;
        net.qa = 1 + (data[0] >> 1) % NNUE_MAX_QA;
        net.qb = 64;
        net.scale = 400;
        std::size_t at = 1;
        auto next = [&] {
            const std::uint8_t lo = at < size ? data[at] : 0, hi = at + 1 < size ? data[at + 1] : 0;
            at = at + 2 < size ? at + 2 : 1;
            return std::int16_t(std::uint16_t(lo | hi << 8));
        };
        net.featureWeights.resize(std::size_t(NNUE_INPUTS) * 16);
        for (auto& w : net.featureWeights)
            w = next();
        net.featureBias.resize(16);
        for (auto& w : net.featureBias)
            w = next();
        net.outputWeights.resize(32);
        for (auto& w : net.outputWeights)
            w = next();
        net.outputBias = std::int32_t(std::uint32_t(std::uint16_t(next())) << 16 | std::uint16_t(next()));
        net.setOutputWeightsRange();
    }
    playGames();
    nnueSimdInForce = saved;
    return 0;
}
