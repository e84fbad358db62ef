// What the search learns about moves and positions from one node to the next, with its updates:
// the success counters of moves (by squares), the counter moves (by the squares of the move they
// answer), the gravity histories of quiet moves (by squares, and by piece and destination after the
// last two moves on the path) and the correction history of the static evaluation (by side and pawn
// key). The tables are zeroed blocks made once; nothing is allocated while a search runs.
#pragma once

#include <cstdint>

#include "core/types.h"

constexpr int HISTORY_SIZE = 65536;                   // tables by squares, indexed by from + 256 x to
constexpr int PIECE_TO_SIZE = 16 * 64;                // continuation rows, indexed by piece x 64 + to
constexpr int QUIET_HISTORY_MAX = 16384;              // the bound of the gravity histories
constexpr int CORRECTION_SIZE = 16384;                // correction history entries per side, by pawn key
constexpr int CORRECTION_GRAIN = 256;                 // correction history units per centipawn
constexpr int CORRECTION_MAX = 64 * CORRECTION_GRAIN; // its bound: 64 centipawns

class SearchHistories {
  public:
    // Success counters: a cutoff adds to the move that made it (success) and to the moves tried
    // before it (tried); their ratio orders the design's quiet moves and drives its reductions.
    std::uint64_t* success;
    std::uint64_t* tried;
    Move* counterMoves;
    // The gravity histories: by squares (HISTORY_SIZE entries), and the continuation rows
    // (PIECE_TO_SIZE rows of PIECE_TO_SIZE), a row by the piece and destination of a move on the path.
    std::int16_t* quiet;
    std::int16_t* continuation;
    // By side to move and pawn key, how far searches found the static evaluation off (CORRECTION_GRAIN
    // units a centipawn).
    std::int16_t* correction;

    // Out of memory ends the program, as a failed new does.
    SearchHistories();
    ~SearchHistories();
    SearchHistories(const SearchHistories&) = delete;
    SearchHistories& operator=(const SearchHistories&) = delete;

    // Everything back to 0.
    void clear();

    // The success counters halved, so that old results weigh less.
    void ageCounters();
    // A cutoff by m at this depth (sixteenths of a ply), after the count moves before it.
    void countCutoff(Move m, const Move* before, int count, int depth);

    Move counterMove(Move previous) const { return counterMoves[previous & 0xFFFF]; }
    void setCounterMove(Move previous, Move m) { counterMoves[previous & 0xFFFF] = m; }

    static int pieceToIndex(Move m) { return movePieceCode(m) * 64 + (moveTo(m) & 63); }
    // The continuation row that follows move m (a real move).
    std::int16_t* rowAfter(Move m) const { return continuation + pieceToIndex(m) * PIECE_TO_SIZE; }
    // The ordering score of a quiet move at a node with these continuation rows (null: none).
    int quietScore(Move m, std::int16_t* const rows[2]) const {
        int score = quiet[m & 0xFFFF];
        const int index = pieceToIndex(m);
        if (rows[0]) score += rows[0][index];
        if (rows[1]) score += rows[1][index];
        return score;
    }
    // A cutoff by the quiet move list[cut] at this depth (plies): it gains, and the quiet moves
    // before it lose.
    void updateQuiet(const Move* list, int cut, int plies, std::int16_t* const rows[2]);

    // The static evaluation raw of the side to move moved by percent of the correction of its pawn
    // structure, within the bound of a loaded weight set's evaluations.
    int correctedEval(int raw, int side, std::uint64_t pawnKey, int percent) const;
    // A search at this depth (plies) found the position worth score where its evaluation was raw.
    void updateCorrection(int side, std::uint64_t pawnKey, int raw, int score, int plies);

  private:
    void release();
};
