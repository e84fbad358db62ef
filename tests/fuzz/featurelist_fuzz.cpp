// The game-record reader of the feature-list mode: coordinate moves, castling words and result
// tokens, with a quiescence search and the feature line after every move.
#include <string>

#include "frontend/globals.h"
#include "fuzz_support.h"
#include "training/evalmodes.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::runOnInput(std::string(reinterpret_cast<const char*>(data), size),
                     [] { evaluatorListMoves(searcher); });
    return 0;
}
