// The evaluator's persistent state: material tallies and the pawn key, from scratch and move by move.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "core/board.h"
#include "core/tables.h"
#include "eval/evaluator.h"
#include "evaltestutil.h"

namespace {

// Checks the evaluator's incrementally kept material tallies and pawn key in three ways: against
// literal numbers, against hand-built key changes for special moves, and against a second
// evaluator recomputing from the same board. Values are copied out before a move, then compared
// after it and again after it is taken back. The board goes first in both directions: board->move
// before moveMade, board->undoMove before the evaluator's undoMove.
struct Persistent {
    int materialBalance, pawnMaterial[2], pieceMaterial[2];
    std::uint64_t pawnKey;
    // Compares member by member, the arrays element by element, so one differing tally or key bit
    // makes two states unequal.
    bool operator==(const Persistent&) const = default;
};

// Copies by value, so a snapshot keeps the old numbers while the evaluator moves on. Index 0 is
// White and 1 is Black.
Persistent snapshot(const Evaluator& e) {
    return {e.materialBalance,
            {e.pawnMaterial[0], e.pawnMaterial[1]},
            {e.pieceMaterial[0], e.pieceMaterial[1]},
            e.pawnKey};
}

class MaterialTest : public ::testing::Test {
  protected:
    // Declared before the evaluator, which is constructed from *board: members are initialised in
    // this order and destroyed in reverse.
    std::unique_ptr<Board> board = std::make_unique<Board>();
    std::unique_ptr<Evaluator> evaluator = std::make_unique<Evaluator>(*board);

    // Called explicitly by each test, and repeatedly in some. initMaterial must follow setFen, or
    // the tallies would still describe the previous position.
    void setUp(const char* fen) {
        ASSERT_TRUE(board->setFen(fen)) << fen;
        evaluator->initMaterial();
    }
};

TEST_F(MaterialTest, InitialPositionTallies) {
    setUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(evaluator->pawnMaterial[0], 800);
    EXPECT_EQ(evaluator->pawnMaterial[1], 800);
    // Two knights and two bishops at 300, two rooks at 500 and a queen at 1000 make 3200; the king
    // adds nothing.
    EXPECT_EQ(evaluator->pieceMaterial[0], 3200);
    EXPECT_EQ(evaluator->pieceMaterial[1], 3200);
    EXPECT_EQ(evaluator->materialBalance, 0);
    std::uint64_t key = 0;
    // Squares count from a1 = 0 along the ranks, so 8 + file is the second rank and 48 + file the
    // seventh.
    for (int file = 0; file < 8; ++file)
        key ^= ZOBRIST_SQUARE_PIECE[8 + file][WHITE_PAWN] ^ ZOBRIST_SQUARE_PIECE[48 + file][BLACK_PAWN];
    EXPECT_EQ(evaluator->pawnKey, key);

    // Reuses the evaluator that just held a full board, so initMaterial has to start from zero
    // rather than add to old values.
    setUp("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(snapshot(*evaluator), (Persistent{0, {0, 0}, {0, 0}, 0}));
}

// Each special move changes exactly the tallies and pawn keys it should.
TEST_F(MaterialTest, SpecialMovesUpdateTalliesAndPawnKey) {
    struct Case {
        const char* name;
        const char* fen;
        // Squares are rank * 8 + file, both from 0: b7 is 6 * 8 + 1 = 49. Promotion is 0 when no
        // pawn promotes.
        int from, to, promotion;
        int dPawn[2], dPiece[2];
        // XOR of the keys before and after: a moving pawn contributes both its squares, a captured
        // or promoting one only the square it leaves.
        std::uint64_t keyChange;
    };
    const Case cases[] = {
        // b7xa8=Q capturing a rook: the b7 pawn key leaves, nothing enters.
        {"capture promotion",
         "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1",
         49,
         56,
         WHITE_QUEEN,
         {-100, 0},
         {1000, -500},
         ZOBRIST_SQUARE_PIECE[49][WHITE_PAWN]},
        // e5xd6 en passant: Black's d5 pawn leaves, White's pawn goes from e5 to d6.
        {"en passant",
         "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2",
         36,
         43,
         0,
         {0, -100},
         {0, 0},
         ZOBRIST_SQUARE_PIECE[35][BLACK_PAWN] ^ ZOBRIST_SQUARE_PIECE[36][WHITE_PAWN] ^
             ZOBRIST_SQUARE_PIECE[43][WHITE_PAWN]},
        // Black en passant c4xd3.
        {"black en passant",
         "4k3/8/8/8/2pP4/8/8/4K3 b - d3 0 1",
         26,
         19,
         0,
         {-100, 0},
         {0, 0},
         ZOBRIST_SQUARE_PIECE[27][WHITE_PAWN] ^ ZOBRIST_SQUARE_PIECE[26][BLACK_PAWN] ^
             ZOBRIST_SQUARE_PIECE[19][BLACK_PAWN]},
        {"castling", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", 4, 6, 0, {0, 0}, {0, 0}, 0},
        {"black queen-side castling",
         "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1",
         60,
         58,
         0,
         {0, 0},
         {0, 0},
         0},
        {"under-promotion",
         "4k3/8/8/8/8/8/6p1/4K3 b - - 0 1",
         14,
         6,
         BLACK_KNIGHT,
         {0, -100},
         {0, 300},
         ZOBRIST_SQUARE_PIECE[14][BLACK_PAWN]},
        {"pawn takes queen",
         "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1",
         28,
         35,
         0,
         {0, 0},
         {0, -1000},
         ZOBRIST_SQUARE_PIECE[28][WHITE_PAWN] ^ ZOBRIST_SQUARE_PIECE[35][WHITE_PAWN]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUp(c.fen);
        Persistent before = snapshot(*evaluator);
        Move m = board->squaresToMove(uchar(c.from), uchar(c.to), uchar(c.promotion));
        ASSERT_TRUE(isRealMove(m));
        board->move(m);
        evaluator->moveMade(m);
        for (int colour = 0; colour < 2; ++colour) {
            EXPECT_EQ(evaluator->pawnMaterial[colour] - before.pawnMaterial[colour], c.dPawn[colour]);
            EXPECT_EQ(evaluator->pieceMaterial[colour] - before.pieceMaterial[colour], c.dPiece[colour]);
        }
        // Pawns that stayed put cancel out in the XOR, leaving just the move's own terms.
        EXPECT_EQ(evaluator->pawnKey ^ before.pawnKey, c.keyChange);
        EXPECT_EQ(evaluator->materialBalance, evaluator->pawnMaterial[0] + evaluator->pieceMaterial[0] -
                                                  evaluator->pawnMaterial[1] - evaluator->pieceMaterial[1]);
        board->undoMove(m);
        evaluator->undoMove(m);
        EXPECT_EQ(snapshot(*evaluator), before);
    }
}

// Along random games every move keeps the state equal to a recomputation from the board, and
// taking all moves back restores every field bit for bit at every depth.
TEST_F(MaterialTest, RandomGamesKeepStateExactAndUndoRestoresIt) {
    std::mt19937 rng(20240611);
    // Watches the same board but holds its own tallies, so recomputing here never overwrites the
    // incremental state under test.
    auto scratch = std::make_unique<Evaluator>(*board);
    for (int game = 0; game < 20; ++game) {
        setUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        std::vector<Move> played;
        std::vector<Persistent> before;
        for (int ply = 0; ply < 200; ++ply) {
            Move m = randomLegalMove(*board, rng);
            if (m == NO_MOVE) break;
            // Pushed only once a move is known to exist, which keeps both vectors equally long:
            // before[i] is the state played[i] started from.
            before.push_back(snapshot(*evaluator));
            board->move(m);
            evaluator->moveMade(m);
            played.push_back(m);
            scratch->initMaterial();
            ASSERT_EQ(snapshot(*evaluator), snapshot(*scratch)) << board->getFen();
        }
        // Moves come back last first, ending at the initial position; a game cut short by NO_MOVE
        // unwinds the same way.
        while (!played.empty()) {
            board->undoMove(played.back());
            evaluator->undoMove(played.back());
            ASSERT_EQ(snapshot(*evaluator), before.back());
            played.pop_back();
            before.pop_back();
        }
    }
}

} // namespace
