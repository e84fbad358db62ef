// FEN text, then what the engine does with any position the board accepts: the written FEN reads
// back the same, every legal move is made and taken back with a consistent key, a short perft, the
// evaluation and the quiescence search.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/perft.h"
#include "eval/evaluator.h"
#include "fuzz_support.h"
#include "search/searcher.h"

namespace {

void fail(const char* what, const std::string& fen) {
    std::fprintf(stderr, "fen fuzz: %s: %s\n", what, fen.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!board.setFen(text.c_str())) return 0;

    const std::string fen = board.getFen();
    if (board.key != board.computeKey()) fail("key differs from the recomputed one", fen);
    static Board reread;
    if (!reread.setFen(fen.c_str()) || reread.getFen() != fen) fail("written FEN does not read back", fen);

    if (board.canMakeMove()) {
        Move list[MAX_MOVES];
        const int count = board.generateMoves(list);
        const bool mover = board.sideToMove;
        for (int i = 0; i < count; ++i) {
            board.move(list[i]);
            if (!board.isInCheck(mover) && board.key != board.computeKey()) fail("key after a move", fen);
            board.undoMove(list[i]);
            if (board.getFen() != fen) fail("take-back does not restore the position", fen);
        }
        perft(&board, 2, false);
    }

    evaluator.initMaterial();
    evaluator.evaluate();
    openingbook.getPolyglotKey();
    fuzz::quiescenceOfBoard();
    return 0;
}
