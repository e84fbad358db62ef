// One board, evaluator and searcher shared by the search tests (the searcher's tables are large),
// reset to a known state by every test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/board.h"
#include "core/tables.h"
#include "eval/evaluator.h"
#include "search/searcher.h"

struct SearchEngine {
    Board board;
    Evaluator evaluator{board};
    Searcher searcher{&board, &evaluator, nullptr, nullptr};

    // Sets a position and brings every table of the searcher back to its start-up state.
    void set(const char* fen) {
        ASSERT_TRUE(board.setFen(fen)) << fen;
        evaluator.initMaterial();
        reset();
    }

    void reset() {
        searcher.tablebase = nullptr;
        searcher.clearHashTable();
        std::memset(searcher.histories.success, 0, sizeof(std::uint64_t) * HISTORY_SIZE);
        std::memset(searcher.histories.tried, 0, sizeof(std::uint64_t) * HISTORY_SIZE);
        std::memset(static_cast<void*>(searcher.killers), 0, sizeof(Move) * 2 * PLY_ROWS);
        searcher.stack.clearKillers();
        std::memset(searcher.histories.quiet, 0, sizeof(std::int16_t) * HISTORY_SIZE);
        std::memset(searcher.histories.continuation, 0, sizeof(std::int16_t) * PIECE_TO_SIZE * PIECE_TO_SIZE);
        std::memset(searcher.histories.correction, 0, sizeof(std::int16_t) * 2 * CORRECTION_SIZE);
        searcher.iidLevel = 0;
        searcher.table.generation = 0;
        searcher.nodeMask = 0x3FFF;
        searcher.timeLimitActive = false;
        searcher.prepare({});
        searcher.table.generation = 0;
    }

    // The root search as the thinking thread runs it, without a time limit.
    Move think(int depth, ThinkingCallback report = nullptr) {
        SearchLimits limits;
        limits.depth = depth;
        return run(limits, {report, nullptr}).move;
    }

    SearchResult run(const SearchLimits& limits, const SearchReport& report) {
        searcher.prepare(limits);
        return searcher.run(report);
    }

    Move move(const char* text) { // "e2e4", "e7e8n"
        int from = text[0] - 'a' + 8 * (text[1] - '1');
        int to = text[2] - 'a' + 8 * (text[3] - '1');
        if (text[4])
            return board.squaresToMove(
                uchar(from), uchar(to),
                getColorPiece(board.sideToMove, pieceType(NAME_TO_PIECE[int(text[4])])));
        return board.squaresToMove(uchar(from), uchar(to));
    }

    void play(const char* text) {
        Move m = move(text);
        board.move(m);
        evaluator.moveMade(m);
    }
};

inline SearchEngine& engine() {
    static SearchEngine* e = [] {
        SearchEngine* created = new SearchEngine; // lives until the program ends
        created->searcher.resizeHashTable(1ul << 20, true);
        return created;
    }();
    return *e;
}
