// The Polyglot book reader over arbitrary file bytes: the entries of the start position and of a
// position with castling and en passant, the entries under the key the file starts with (so that
// any move field is translated), their move text as the console writes it, and a weighted choice.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/movetext.h"
#include "fuzz_support.h"

namespace {

std::string bookPath;

void lookUp(const char* fen, std::uint64_t fileKey) {
    board.setFen(fen);
    Move moves[MAX_BOOK_ENTRIES];
    unsigned short weights[MAX_BOOK_ENTRIES];
    for (std::uint64_t key : {openingbook.getPolyglotKey(), fileKey}) {
        const int count = openingbook.findPolyglotEntries(key, moves, weights);
        for (int i = 0; i < count; ++i)
            debugMoveToString(moves[i]);
    }
    const Move chosen = openingbook.selectRandomMove();
    if (chosen != NO_MOVE) moveToXboardStr(chosen);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startEngine();
    bookPath = "/tmp/morvakin-fuzz-book-" + std::to_string(getpid()) + ".bin";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(bookPath.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    std::uint64_t fileKey = 0;
    for (std::size_t i = 0; i < 8 && i < size; ++i)
        fileKey = (fileKey << 8) | data[i];

    openingbook.open(bookPath);
    openingbook.random.seed(1); // the same choices for the same bytes
    lookUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", fileKey);
    lookUp("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", fileKey);
    lookUp("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", fileKey);
    openingbook.open("");
    std::remove(bookPath.c_str());
    return 0;
}
