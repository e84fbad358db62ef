// Tablebases through the Gaviota probing library, with the 3-piece tables of Debian's gaviotatb
// package: board conversion, both probes and their scores, and the choice of a root move.
#include <gtest/gtest.h>

#include "support/legal_moves.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/movetext.h"
#include "knowledge/tablebase.h"

namespace {

// Checks the Tablebase wrapper against 3-piece Gaviota tables installed on the system. The first
// tests need no tables: they convert a board into a TablebaseQuery and compare its fields. The
// others share one Tablebase, started once for the suite, and are skipped if the tables are
// absent. They probe positions with known outcomes, first for the score alone and then through
// selectMove, which ranks moves by such scores. Scores from probe are from White's side, those
// from selectMove from the mover's side.
constexpr const char* TABLES = "/usr/share/gaviotatb/gtb4";
// 4 MiB (4,194,304 bytes). The retargeting test expects this size to survive a change of path.
constexpr std::size_t CACHE_BYTES = 4u << 20;

// Uses EXPECT because the fatal ASSERT macros work only in functions that return void. A bad FEN
// is reported, but the caller goes on with the board.
Board boardFrom(const char* fen) {
    Board board;
    EXPECT_TRUE(board.setFen(fen)) << fen;
    return board;
}

TEST(TablebaseQueryTest, PieceListsFollowTheSquaresInAscendingOrder) {
    // Squares count from a1 = 0 to h8 = 63, so 64 can end a square list, while 0 ends a piece
    // list. In the last case the black king on a7 (48) comes before the queen on a8 (56) and the
    // rook on b8 (57), which gives pieces 6, 5, 4, 0.
    struct Case {
        const char* fen;
        std::vector<unsigned> whiteSquares, blackSquares;
        std::vector<unsigned> whitePieces, blackPieces; // 1 P, 2 N, 3 B, 4 R, 5 Q, 6 K
        unsigned sideToMove;
    } cases[] = {
        {"8/8/8/4k3/8/8/8/KQ6 b - - 0 1", {0, 1, 64}, {36, 64}, {6, 5, 0}, {6, 0}, 1},
        {"8/8/8/8/8/8/8/KNBRk3 b - - 0 1", {0, 1, 2, 3, 64}, {4, 64}, {6, 2, 3, 4, 0}, {6, 0}, 1},
        {"8/8/8/8/3pP3/8/8/K6k b - e3 0 1", {0, 28, 64}, {7, 27, 64}, {6, 1, 0}, {6, 1, 0}, 1},
        {"qr6/k7/8/8/8/8/8/7K w - - 0 1", {7, 64}, {48, 56, 57, 64}, {6, 0}, {6, 5, 4, 0}, 0},
    };
    for (const Case& c : cases) {
        Board board = boardFrom(c.fen);
        TablebaseQuery q;
        ASSERT_TRUE(buildTablebaseQuery(board, q)) << c.fen;
        EXPECT_EQ(q.sideToMove, c.sideToMove) << c.fen;
        // The expected vectors include the end marker, so a list with extra pieces fails too,
        // though nothing behind the marker is compared.
        EXPECT_EQ(std::vector<unsigned>(q.whiteSquares, q.whiteSquares + c.whiteSquares.size()),
                  c.whiteSquares)
            << c.fen;
        EXPECT_EQ(std::vector<unsigned>(q.blackSquares, q.blackSquares + c.blackSquares.size()),
                  c.blackSquares)
            << c.fen;
        EXPECT_EQ(std::vector<unsigned>(q.whitePieces, q.whitePieces + c.whitePieces.size()), c.whitePieces)
            << c.fen;
        EXPECT_EQ(std::vector<unsigned>(q.blackPieces, q.blackPieces + c.blackPieces.size()), c.blackPieces)
            << c.fen;
    }
}

TEST(TablebaseQueryTest, CastlingAndEnPassantArePassedOn) {
    struct Case {
        const char* fen;
        // An en passant square of 64 means none; e3 is 4 + 8 * 2 = 20 and e6 is 4 + 8 * 5 = 44.
        // White's K right and Black's q right both give castling 1 here.
        unsigned castling, epSquare;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", 1, 64},  {"r3k3/8/8/8/8/8/8/4K3 w q - 0 1", 1, 64},
        {"r3k3/8/8/8/8/8/8/4K2R w - - 0 1", 0, 64}, {"8/8/8/8/3pP3/8/8/K6k b - e3 0 1", 0, 20},
        {"k7/8/8/3Pp3/8/8/8/7K w - e6 0 1", 0, 44}, {"8/8/8/8/3pP3/8/8/K6k b - - 0 1", 0, 64},
    };
    for (const Case& c : cases) {
        Board board = boardFrom(c.fen);
        TablebaseQuery q;
        ASSERT_TRUE(buildTablebaseQuery(board, q)) << c.fen;
        EXPECT_EQ(q.castling, c.castling) << c.fen;
        EXPECT_EQ(q.epSquare, c.epSquare) << c.fen;
    }
}

// Starting the library is done once per suite, not per test. The tests therefore share its state,
// and one that changes the path must set it back for those that may run later.
class TablebaseTest : public ::testing::Test {
  protected:
    static Tablebase* tb;

    static void SetUpTestSuite() {
        // The queen table stands for the whole package. Returning here leaves tb null, which SetUp
        // takes as the sign to skip.
        if (!std::filesystem::exists(std::string(TABLES) + "/kqk.gtb.cp4")) return;
        tb = new Tablebase();
        tb->init(CACHE_BYTES, {TABLES});
    }
    static void TearDownTestSuite() {
        // The library is shut down before its object is deleted. With no tables tb is still null,
        // and deleting null does nothing.
        if (tb) tb->shutdown();
        delete tb;
        tb = nullptr;
    }
    void SetUp() override {
        if (!tb)
            GTEST_SKIP() << "Gaviota 3-piece tables not found in " << TABLES << " (Debian package gaviotatb)";
    }
};
Tablebase* TablebaseTest::tb = nullptr;

enum Outcome { WHITE_WINS, DRAW, BLACK_WINS };

// The outcome names the winning colour, not the side to move, so it can be compared directly with
// scores from White's side.
struct Known {
    const char* fen;
    Outcome outcome;
    int exactPlies; // plies to mate when known by hand, else -1
};

// Won, drawn and lost positions of every 3-piece ending, both sides to move, at various game plies.
const Known KNOWN[] = {
    {"6k1/8/6K1/8/8/8/8/Q7 w - - 0 1", WHITE_WINS, 1}, // Qa8 mates
    {"Q6k/8/6K1/8/8/8/8/8 b - - 0 1", WHITE_WINS, 0},  // mated
    {"8/8/8/4k3/8/8/8/KQ6 w - - 0 1", WHITE_WINS, -1},   {"8/8/8/4k3/8/8/8/KQ6 b - - 0 12", WHITE_WINS, -1},
    {"kq6/8/8/8/4K3/8/8/8 w - - 0 30", BLACK_WINS, -1},  {"7k/8/8/8/8/8/1q6/K7 w - - 0 1", DRAW, -1}, // Kxb2
    {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", DRAW, -1}, // stalemate
    {"8/8/8/4k3/8/8/8/KR6 w - - 0 7", WHITE_WINS, -1},   {"kr6/8/8/8/4K3/8/8/8 b - - 0 1", BLACK_WINS, -1},
    {"8/8/8/8/8/8/1r6/K6k w - - 0 1", DRAW, -1},         // Kxb2
    {"4k3/8/4K3/4P3/8/8/8/8 b - - 0 1", WHITE_WINS, -1}, // king ahead of the pawn on the sixth
    {"4k3/8/4P3/4K3/8/8/8/8 w - - 0 1", DRAW, -1},       {"8/8/8/8/4p3/4k3/8/4K3 w - - 0 40", BLACK_WINS, -1},
    {"8/8/8/4k3/8/8/8/KB6 w - - 0 10", DRAW, -1},        {"kb6/8/8/8/4K3/8/8/8 b - - 0 1", DRAW, -1},
    {"8/8/8/4k3/8/8/8/KN6 b - - 0 1", DRAW, -1},         {"kn6/8/8/8/4K3/8/8/8 w - - 0 5", DRAW, -1},
};

TEST_F(TablebaseTest, BothProbesScoreByTheMateConvention) {
    for (const Known& k : KNOWN) {
        Board board = boardFrom(k.fen);
        // The start value cannot be a real score, so a probe that returns true without writing its
        // result is noticed.
        int wdl = 123456, dtm = 123456;
        ASSERT_TRUE(tb->probe(board, wdl, true)) << k.fen;
        ASSERT_TRUE(tb->probe(board, dtm, false)) << k.fen;
        // Win scores shrink by the ply of the game, so the expected values must use the board's
        // own ply.
        int ply = board.ply;
        // True when the winning colour is also the one to move; it has no meaning for draws, which
        // do not use it.
        bool winnerToMove = (k.outcome == WHITE_WINS) == (board.sideToMove == WHITE);
        switch (k.outcome) {
        case DRAW:
            EXPECT_EQ(wdl, 0) << k.fen;
            EXPECT_EQ(dtm, 0) << k.fen;
            break;
        case WHITE_WINS:
        case BLACK_WINS: {
            int sign = k.outcome == WHITE_WINS ? 1 : -1;
            EXPECT_EQ(wdl, sign * (30000 - ply)) << k.fen;
            // Works for both colours because sign turns the score to the winner's side. With mate
            // in one ply at ply 0, White's score is 29999 and 30000 - 0 - 29999 = 1; for Black
            // -29999 gives the same 1.
            int plies = 30000 - ply - sign * dtm; // recovered from the distance-to-mate score
            if (k.exactPlies >= 0) {
                EXPECT_EQ(plies, k.exactPlies) << k.fen;
            }
            EXPECT_GE(plies, 0) << k.fen;
            EXPECT_LT(plies, 100) << k.fen;
            EXPECT_EQ(plies % 2, winnerToMove ? 1 : 0) << k.fen << ": the winner mates on its own move";
            break;
        }
        }
    }
}

// The best move keeps the exact result: its score, from the mover's side, equals the position's.
TEST_F(TablebaseTest, SelectMovePlaysTheFastestWinAndTheSlowestLoss) {
    for (const Known& k : KNOWN) {
        Board board = boardFrom(k.fen);
        std::vector<Move> moves = legalMoves(board);
        // The mate and stalemate entries have no move to choose, so they are left out here.
        if (moves.empty()) continue;
        int score = 0;
        ASSERT_TRUE(tb->probe(board, score, false));
        // probe scores for White and selectMove for the mover, so the sign changes when Black is
        // to move.
        int moverScore = board.sideToMove == WHITE ? score : -score;
        Move best = NO_MOVE;
        EXPECT_EQ(tb->selectMove(board, moves.data(), int(moves.size()), &best), moverScore) << k.fen;
        EXPECT_NE(std::find(moves.begin(), moves.end(), best), moves.end()) << k.fen;
        // The position is compared as FEN with a freshly loaded board, so moves tried during the
        // selection must have been taken back.
        EXPECT_EQ(board.getFen(), boardFrom(k.fen).getFen()) << "board not restored";
    }
}

TEST_F(TablebaseTest, SelectMoveTakesTheFirstOfEqualMoves) {
    Board board = boardFrom("7k/1Q6/6K1/8/8/8/8/8 w - - 0 1"); // Qb8, Qg7 and Qh7 all mate
    Move moves[512];
    int count = board.generateMoves(moves);
    std::vector<Move> mates;
    for (int i = 0; i < count; i++) {
        board.move(moves[i]);
        int s = 0;
        // The generator also delivers moves that leave the own king in check, so these are sorted
        // out after the move. The ply is then 1, and a position that is already mate scores 30000
        // - 1.
        if (!board.isInCheck(WHITE) && tb->probe(board, s, false) && s == 30000 - 1)
            mates.push_back(moves[i]);
        board.undoMove(moves[i]);
    }
    // With fewer than two mates there would be no tie to break and the test would prove nothing.
    ASSERT_GE(mates.size(), 2u);
    Move best = NO_MOVE;
    EXPECT_EQ(tb->selectMove(board, moves, count, &best), 29999);
    EXPECT_EQ(best, mates.front());
    // In the reversed list the mate that was found last comes first, so a choice by order must now
    // change to it.
    std::reverse(moves, moves + count);
    EXPECT_EQ(tb->selectMove(board, moves, count, &best), 29999);
    EXPECT_EQ(best, mates.back());
}

// Moves whose position the tables lack rank just below a draw: known wins and draws come first,
// and a legal move is still chosen when no move can be probed.
TEST_F(TablebaseTest, SelectMoveRanksUnknownPositionsBelowADraw) {
    struct Case {
        const char* fen;
        const char* best;
        int score;
    } cases[] = {
        {"k7/8/8/3r4/8/8/8/K2Q4 w - - 0 1", "d1d5", 30000 - 15},                  // Qxd5 reaches a known win
        {"k7/8/8/8/8/2p5/8/1N5K w - - 0 1", "b1c3", 0},                           // Nxc3 reaches a known draw
        {"k7/p7/8/8/8/8/P7/K7 w - - 0 1", nullptr, TABLEBASE_UNKNOWN_MOVE_SCORE}, // nothing known
    };
    for (const Case& c : cases) {
        Board board = boardFrom(c.fen);
        std::vector<Move> moves = legalMoves(board);
        Move best = NO_MOVE;
        int score = tb->selectMove(board, moves.data(), int(moves.size()), &best);
        if (c.best) {
            EXPECT_EQ(moveToString(best), c.best) << c.fen;
            // For a case with a named move, score only selects the kind of check. The value 30000
            // - 15 is not compared; a win just has to exceed 28000, which leaves room for the
            // distance to mate.
            if (c.score != 0) {
                EXPECT_GT(score, 28000) << c.fen;
            } else {
                EXPECT_EQ(score, 0) << c.fen;
            }
        } else {
            // No result can be looked up, so all moves tie and the first one in the list must win.
            EXPECT_EQ(best, moves.front()) << c.fen;
            EXPECT_EQ(score, c.score) << c.fen;
        }
    }
}

TEST_F(TablebaseTest, SelectMoveReportsNoMoveWhenNothingIsLegal) {
    Board board = boardFrom("Q6k/8/6K1/8/8/8/8/8 b - - 0 1"); // mated: every king step is illegal
    Move moves[512];
    int count = board.generateMoves(moves);
    // The generator does offer king steps here, so the test depends on selectMove rejecting them
    // itself.
    ASSERT_GT(count, 0);
    // Starts with something other than NO_MOVE, so the check below fails if best is left
    // unwritten.
    Move best = 1;
    EXPECT_EQ(tb->selectMove(board, moves, count, &best), -300000);
    EXPECT_EQ(best, NO_MOVE);
    best = 1;
    EXPECT_EQ(tb->selectMove(board, moves, 0, &best), -300000);
    EXPECT_EQ(best, NO_MOVE);
}

TEST_F(TablebaseTest, PositionsTheTablesCannotAnswerAreNotProbed) {
    struct Case {
        const char* fen;
        // Whether the probe gets as far as the library. Boards with too many pieces must be turned
        // away before that, while a castling right or a missing table is found out by the library
        // itself.
        bool reachesLibrary;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false},
        {"6q1/8/8/8/8/8/8/KNBRk3 b - - 0 1", false}, // six pieces
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", true},    // castling right: the library declines
        {"r3k3/8/8/8/8/8/8/4K3 w q - 0 1", true},
        {"k7/p7/8/8/8/8/P7/K7 w - - 0 1", true}, // no 4-piece tables here
    };
    for (const Case& c : cases) {
        Board board = boardFrom(c.fen);
        for (bool wdlOnly : {true, false}) {
            std::uint64_t before = tb->libraryProbes;
            int score = 4242;
            EXPECT_FALSE(tb->probe(board, score, wdlOnly)) << c.fen;
            // A failed probe must leave the caller's score alone, in both modes.
            EXPECT_EQ(score, 4242) << c.fen;
            // Compares the growth of the counter, since the shared object has already counted
            // probes from other tests.
            EXPECT_EQ(tb->libraryProbes - before, c.reachesLibrary ? 1u : 0u) << c.fen;
        }
    }
    // The same rook ending without the castling right is known.
    Board board = boardFrom("4k3/8/8/8/8/8/8/4K2R w - - 0 1");
    int score = 0;
    EXPECT_TRUE(tb->probe(board, score, true));
    EXPECT_EQ(score, 30000);
}

TEST_F(TablebaseTest, RetargetingAndStatistics) {
    Board board = boardFrom("8/8/8/4k3/8/8/8/KR6 w - - 0 1");
    int score = 0;
    // The directory does not exist, so the probe must fail, and the old tables must no longer
    // answer.
    tb->setPath(::testing::TempDir() + "morvakin-no-tables");
    EXPECT_FALSE(tb->probe(board, score, true));
    EXPECT_EQ(tb->pathList, std::vector<std::string>{::testing::TempDir() + "morvakin-no-tables"});

    tb->setPath(TABLES);
    EXPECT_EQ(tb->cacheSize, CACHE_BYTES);
    // Cleared first, so that the disk read reported below comes from this probe and not from
    // earlier ones.
    tb->resetStatistics();
    EXPECT_TRUE(tb->probe(board, score, true));
    EXPECT_EQ(score, 30000);
    EXPECT_TRUE(tb->lastProbesReadDisk()) << "a fresh library must read the table";

    // Changing the cache must keep the table path, which the next probe confirms.
    tb->setCacheSize(2u << 20);
    EXPECT_EQ(tb->cacheSize, 2u << 20);
    EXPECT_TRUE(tb->probe(board, score, false));
    EXPECT_GT(score, 28000);

    // An object that was never initialised must answer false, even while another one has the
    // library running.
    Tablebase unused;
    EXPECT_FALSE(unused.probe(board, score, true)) << "no library started";
}

} // namespace
