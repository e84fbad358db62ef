// The weights-file reader over arbitrary text. A refused file leaves the set as it was and names a
// line; a set that is read is written out and reads back the same, and the evaluation (which must
// not read as a mate) and a quiescence search run with it on positions that reach every group of
// terms (material, pawn structure and passers, pieces, king safety, pawn endings, whole armies
// against a bare king).
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "eval/evaluator.h"
#include "eval/weightfile.h"
#include "eval/weights.h"
#include "fuzz_support.h"
#include "search/searcher.h"

namespace {

const char* const POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "2r3k1/1P3ppp/8/3p4/2nP4/1N3B2/5PPP/3R2K1 b - - 0 30",
    "8/5k2/3p4/1p1Pp2p/pP2Pp1P/P4P2/8/6K1 w - - 0 50",
    "6k1/8/8/3PP3/8/8/2pp4/6K1 w - - 0 60",
    "r1bq1rk1/ppp2ppp/2n2n2/3pp3/1bPP4/2N1PN2/PP1BBPPP/R2QK2R w KQ - 0 8",
    "k7/8/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",
    "4k3/pppppppp/8/8/8/8/8/4K3 b - - 0 1",
};

void fail(const char* what) {
    std::fprintf(stderr, "weightfile fuzz: %s\n", what);
    std::abort();
}

std::string printed(const EvalWeights& set) {
    std::ostringstream out;
    printWeights(out, set);
    return out.str();
}

// Kept off the stack: a few kilobytes each.
EvalWeights loaded, again;
std::string builtinText;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startEngine();
    builtinText = printed(BUILTIN_WEIGHTS);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    loaded = BUILTIN_WEIGHTS;
    std::string error;
    if (!readWeights(in, "fuzz", loaded, error)) {
        if (error.rfind("fuzz:", 0) != 0) fail("a refusal does not name the file");
        if (printed(loaded) != builtinText) fail("a refused file changed the set");
        return 0;
    }

    const std::string text = printed(loaded);
    std::istringstream back(text);
    again = BUILTIN_WEIGHTS;
    if (!readWeights(back, "printed", again, error)) fail(("the printed set is refused: " + error).c_str());
    if (printed(again) != text) fail("the printed set reads back different");

    useWeights(loaded);
    evaluator.syncWeights();
    for (const char* fen : POSITIONS) {
        board.setFen(fen);
        evaluator.initMaterial();
        if (std::abs(evaluator.evaluate()) >= MATE_THRESHOLD) fail("an evaluation reads as a mate");
        fuzz::quiescenceOfBoard();
    }
    useWeights(BUILTIN_WEIGHTS);
    evaluator.syncWeights();
    return 0;
}
