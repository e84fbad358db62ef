// The game-record reader of the feature-list mode: coordinate moves, castling words and result
// tokens, with a quiescence search and the feature line after every move.
#include <string>

#include "frontend/tuning.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::runOnInput(std::string(reinterpret_cast<const char*>(data), size), evaluatorListMoves);
    return 0;
}
