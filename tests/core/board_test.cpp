#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "core/board.h"
#include "core/tables.h"

namespace {

const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Every field that a move and its take-back must leave as they were.
void expectSamePosition(const Board& a, const Board& b, const std::string& what) {
    EXPECT_EQ(0, std::memcmp(a.bitboards, b.bitboards, sizeof a.bitboards)) << what;
    EXPECT_EQ(0, std::memcmp(a.mailbox, b.mailbox, sizeof a.mailbox)) << what;
    EXPECT_EQ(a.sideToMove, b.sideToMove) << what;
    EXPECT_EQ(a.castlingRights[0], b.castlingRights[0]) << what;
    EXPECT_EQ(a.castlingRights[1], b.castlingRights[1]) << what;
    EXPECT_EQ(a.epSquare, b.epSquare) << what;
    EXPECT_EQ(a.halfmoveClock, b.halfmoveClock) << what;
    EXPECT_EQ(a.ply, b.ply) << what;
    EXPECT_EQ(a.key, b.key) << what;
}

// The bitboards, aggregates and mailbox agree, and the key equals the key from scratch.
void expectConsistent(const Board& b, const std::string& what) {
    Bitboard white = 0, black = 0;
    for (int code : {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15}) {
        Bitboard expected = 0;
        for (int s = 0; s < 64; ++s)
            if (b.mailbox[s] == code) expected |= 1ull << s;
        EXPECT_EQ(b.bitboards[code], expected) << what << " code " << code;
        (code & 8 ? black : white) |= expected;
    }
    EXPECT_EQ(b.bitboards[WHITE_PIECES], white) << what;
    EXPECT_EQ(b.bitboards[BLACK_PIECES], black) << what;
    EXPECT_EQ(b.bitboards[OCCUPIED_SQUARES], white | black) << what;
    EXPECT_EQ(b.bitboards[EMPTY_SQUARES], ~(white | black)) << what;
    EXPECT_EQ(b.key, b.computeKey()) << what;
}

TEST(Fen, StartPosition) {
    Board b{};
    ASSERT_TRUE(b.setFen(START));
    EXPECT_EQ(b.sideToMove, 0);
    EXPECT_EQ(b.castlingRights[0], 3);
    EXPECT_EQ(b.castlingRights[1], 3);
    EXPECT_EQ(b.epSquare, 0);
    EXPECT_EQ(b.halfmoveClock, 0);
    EXPECT_EQ(b.ply, 0);
    EXPECT_EQ(b.bitboards[OCCUPIED_SQUARES], 0xFFFF00000000FFFFull);
    EXPECT_EQ(b.getFen(), START);
    expectConsistent(b, "start");
}

TEST(Fen, FieldsReadAndWrittenBack) {
    struct Case {
        const char* fen;
        int ep, ply, white, black;
        const char* back; // nullptr: the same text
    } cases[] = {
        {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2", 44, 2, 3, 3, nullptr},
        {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", 0, 3, 3, 3, nullptr},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 3 40", 0, 78, 1, 2, nullptr},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", 0, 0, 0, 0, nullptr},
        {"r3k2r/8/8/8/8/8/8/R3K2R B - - 0 1", 0, 1, 0, 0, "r3k2r/8/8/8/8/8/8/R3K2R b - - 0 1"},
        // Repairs: rights without their rook, an en passant square no double step made,
        // missing counters.
        {"4k2r/8/8/8/8/8/8/4K3 w KQkq - 0 1", 0, 0, 0, 1, "4k2r/8/8/8/8/8/8/4K3 w k - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 w - e6 0 1", 0, 0, 0, 0, "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 b", 0, 1, 0, 0, "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
    };
    for (const Case& c : cases) {
        Board b{};
        ASSERT_TRUE(b.setFen(c.fen)) << c.fen;
        EXPECT_EQ(b.epSquare, c.ep) << c.fen;
        EXPECT_EQ(b.ply, c.ply) << c.fen;
        EXPECT_EQ(b.castlingRights[0], c.white) << c.fen;
        EXPECT_EQ(b.castlingRights[1], c.black) << c.fen;
        EXPECT_EQ(b.getFen(), c.back ? c.back : c.fen);
        expectConsistent(b, c.fen);
    }
}

TEST(Fen, MalformedTextIsRejectedAndTheBoardKept) {
    const char* bad[] = {
        "",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP",                            // no side
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1",       // short rank
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",      // 9 is no digit of a rank
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPPP/RNBQKBNR w KQkq - 0 1",     // long rank
        "rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",      // unknown letter
        "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1",        // no black king
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKKBNR w - - 0 1",         // two white kings
        "4k3/8/8/8/8/8/8/4K2r b - - 0 1",                                // side not to move in check
        "4k3/8/8/8/8/8/8/4K3 w - - 0 1001",                              // beyond the game history
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR\xC3\xA9 w - - 0 1", // not ASCII
        // Material that no promotions explain; the first has 258 pseudo-legal moves, more than any
        // move list holds.
        "qqqqqqq1/q6q/k4q1q/q6q/q6q/qq5q/nPq4q/Knqqqqqq b - - 0 1",
        "4k3/8/8/8/8/8/PPPPPPPP/3QKQ2 w - - 0 1",    // 8 pawns and a second queen
        "4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1",     // nine pawns
        "4k3/8/8/8/8/8/1PPPPPPP/RRRNKNNB w - - 0 1", // 7 pawns, a third rook and knight
    };
    Board b{};
    ASSERT_TRUE(b.setFen(START));
    b.move(b.squaresToMove(12, 28));
    const Board before = b;
    for (const char* fen : bad) {
        EXPECT_FALSE(b.setFen(fen)) << fen;
        expectSamePosition(b, before, fen);
    }
    EXPECT_FALSE(b.setFen(nullptr));
}

// Every pawn promoted: nine queens, two rooks, two bishops and two knights, or one pawn left and
// eight queens. The pseudo-legal moves stay within a move list.
TEST(Fen, MaterialThatPromotionsExplainIsAccepted) {
    for (const char* fen :
         {"QQQQQQQQ/Q7/8/3k4/8/8/8/RRBBNNK1 b - - 0 1", "8/7k/8/QQQQ4/QQQQ4/8/P7/K7 w - - 0 1",
          "2BNk3/R5Q1/1Q5Q/5Q2/2Q5/R5Q1/1Q1Q2Q1/2NBK3 w - - 0 1"}) {
        Board b{};
        EXPECT_TRUE(b.setFen(fen)) << fen;
        Move list[1024];
        EXPECT_LE(b.generateMoves(list), 256) << fen;
    }
}

TEST(Fen, KeyFromTextEqualsKeyFromMoves) {
    Board played{}, typed{};
    ASSERT_TRUE(played.setFen(START));
    for (auto [from, to] : {std::pair{12, 28}, {52, 36}, {6, 21}})
        played.move(played.squaresToMove(from, to));
    ASSERT_TRUE(typed.setFen("rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2"));
    EXPECT_EQ(played.key, typed.key);
    EXPECT_EQ(played.getFen(), typed.getFen());
}

TEST(Board, InsertPieceReplacesTheOccupant) {
    Board b{};
    ASSERT_TRUE(b.setFen(START));
    b.insertPiece(WHITE_QUEEN, 52); // on e7, where a black pawn stood
    EXPECT_EQ(b.mailbox[52], WHITE_QUEEN);
    EXPECT_FALSE(b.bitboards[BLACK_PAWN] & (1ull << 52));
    EXPECT_FALSE(b.bitboards[BLACK_PIECES] & (1ull << 52));
    EXPECT_TRUE(b.bitboards[WHITE_PIECES] & (1ull << 52));
    expectConsistent(b, "insert");
}

// Every generated move, made and taken back, leaves every field as it was; the key it gives is the one
// keyAfter foretold (castlings, en passant, promotions, lost rights among them).
TEST(MakeMove, TakeBackRestoresEverything) {
    const char* fens[] = {
        START,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/Pp2P3/2N2Q1p/1PPBBPPP/R3K2R b KQkq a3 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    };
    for (const char* fen : fens) {
        Board b{};
        ASSERT_TRUE(b.setFen(fen));
        const Board before = b;
        Move list[256];
        int n = b.generateMoves(list);
        for (int i = 0; i < n; ++i) {
            const std::uint64_t foretold = b.keyAfter(list[i]);
            b.move(list[i]);
            EXPECT_EQ(b.key, foretold) << fen << " move " << list[i];
            expectConsistent(b, std::string(fen) + " after " + std::to_string(list[i]));
            b.undoMove(list[i]);
            expectSamePosition(b, before, std::string(fen) + " move " + std::to_string(list[i]));
        }
    }
}

TEST(MakeMove, RightsCountersAndEnPassant) {
    Board b{};
    ASSERT_TRUE(b.setFen(START));
    b.move(b.squaresToMove(12, 28)); // e4: en passant square set although nobody can take
    EXPECT_EQ(b.epSquare, 20);
    EXPECT_EQ(b.key, b.computeKey());
    b.move(b.squaresToMove(62, 45)); // Nf6
    EXPECT_EQ(b.epSquare, 0);
    EXPECT_EQ(b.halfmoveClock, 1);

    ASSERT_TRUE(b.setFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 5 1"));
    b.move(b.squaresToMove(7, 63)); // Rxh8: White loses king side (rook moved), Black too
    EXPECT_EQ(b.castlingRights[0], 2);
    EXPECT_EQ(b.castlingRights[1], 2);
    EXPECT_EQ(b.halfmoveClock, 0);
    ASSERT_TRUE(b.setFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 5 1"));
    b.move(b.squaresToMove(4, 6)); // O-O clears both of White's rights
    EXPECT_EQ(b.castlingRights[0], 0);
    EXPECT_EQ(b.mailbox[5], WHITE_ROOK);
    EXPECT_EQ(b.mailbox[6], WHITE_KING);
    EXPECT_EQ(b.halfmoveClock, 6);
    EXPECT_EQ(b.key, b.computeKey());
}

TEST(MakeMove, NullMove) {
    Board b{};
    ASSERT_TRUE(b.setFen(START));
    b.move(b.squaresToMove(12, 28));
    const Board before = b;
    b.makeNullMove();
    EXPECT_EQ(b.key,
              before.key ^ ZOBRIST_MOVE[0] ^ ZOBRIST_MOVE[1] ^ ZOBRIST_EPSQUARE[20] ^ ZOBRIST_EPSQUARE[0]);
    EXPECT_EQ(b.key, b.computeKey());
    EXPECT_EQ(b.halfmoveClock, 0);
    b.undoNullMove();
    expectSamePosition(b, before, "null move");
}

// Along random games, the incremental key equals the key from scratch after every move.
TEST(MakeMove, IncrementalKeyAlongRandomGames) {
    std::mt19937 rng(12345);
    for (int game = 0; game < 40; ++game) {
        Board b{};
        ASSERT_TRUE(b.setFen(START));
        for (int plies = 0; plies < 200; ++plies) {
            Move list[256], legal[256];
            int n = b.generateMoves(list), count = 0;
            for (int i = 0; i < n; ++i) {
                b.move(list[i]);
                if (!b.isInCheck(!b.sideToMove)) legal[count++] = list[i];
                b.undoMove(list[i]);
            }
            if (count == 0) break;
            b.move(legal[rng() % count]);
            ASSERT_EQ(b.key, b.computeKey()) << "game " << game << " ply " << plies;
            expectConsistent(b, "random game");
        }
    }
}

} // namespace
