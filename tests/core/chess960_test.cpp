// Chess960: castling from any start (perft against published and stockfish-checked counts), the
// castling field of FEN text in X-FEN and Shredder-FEN form, and castling written as the king
// taking its own rook.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/castling.h"
#include "core/perft.h"

namespace {

struct PerftCase {
    const char* what;
    const char* fen;
    std::vector<std::uint64_t> counts; // depths 1, 2, ...
};

// The first five positions of the published Chess960 perft suite, and castling-rich starts whose
// counts Debian's stockfish 15.1 gives as well (go perft with UCI_Chess960 on, move by move).
const PerftCase CHESS960_PERFT[] = {
    {"suite 1",
     "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
     {21, 528, 12189, 326672}},
    {"suite 2", "2nnrbkr/p1qppppp/8/1ppb4/6PP/3PP3/PPP2P2/BQNNRBKR w HEhe - 1 9", {21, 807, 18002, 667366}},
    {"suite 3", "b1q1rrkb/pppppppp/3nn3/8/P7/1PPP4/4PPPP/BQNNRKRB w GE - 1 9", {20, 479, 10471, 273318}},
    {"suite 4", "qbbnnrkr/2pp2pp/p7/1p2pp2/8/P3PP2/1PPP1KPP/QBBNNR1R w hf - 0 9", {22, 593, 13440, 382958}},
    {"suite 5",
     "1nbbnrkr/p1p1ppp1/3p4/1p3P1p/3Pq2P/8/PPP1P1P1/QNBBNRKR w HFhf - 0 9",
     {28, 1120, 31058, 1171749}},
    {"rooks on b and g, X-FEN",
     "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w KQkq - 0 1",
     {0, 0, 0, 366277, 8672978}},
    {"kings on b next to the a rooks",
     "rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w HAha - 0 1",
     {0, 0, 0, 317199, 7339295}},
    {"kings on g next to the h rooks", "r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR w HAha - 0 1", {0, 0, 0, 318326}},
    {"king on g: castling moves only the rook",
     "1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1",
     {0, 0, 0, 237166, 5499831}},
    {"king on f, rooks on e and g", "4rkr1/8/8/8/8/8/8/4RKR1 w GEge - 0 1", {0, 0, 0, 135310, 2922640}},
    {"king on d, rooks on c and e", "2rkr3/8/8/8/8/8/8/2RKR3 w ECec - 0 1", {0, 0, 0, 135047, 2912477}},
    {"the castling rook shields the king from a1",
     "1r1k4/8/8/8/8/8/8/qRK5 w B - 0 1",
     {0, 0, 0, 35722, 452469}},
    {"the king lands on its rook's square", "5kr1/8/8/8/8/8/8/5KR1 w Gg - 0 1", {0, 0, 0, 19312}},
    {"inner rook by its file", "4k3/8/8/8/8/8/8/4K1RR w G - 0 1", {0, 0, 0, 12409}},
    {"outer rook blocked by the inner one", "4k3/8/8/8/8/8/8/4K1RR w K - 0 1", {0, 0, 0, 12022}},
    {"black to move, king on b between rooks", "rkr5/8/8/8/8/8/8/RKR5 b CAca - 0 1", {0, 0, 0, 138584}},
    {"standard position read as Chess960", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {0, 0, 0, 0, 7594526}},
};

TEST(Chess960, PerftCounts) {
    Board board{};
    for (const PerftCase& c : CHESS960_PERFT) {
        ASSERT_TRUE(board.setFen(c.fen, true)) << c.what;
        const std::string before = board.getFen();
        const std::uint64_t key = board.key;
        for (size_t d = 0; d < c.counts.size(); ++d) {
            if (c.counts[d] != 0) {
                EXPECT_EQ(perft(&board, int(d + 1), false), c.counts[d]) << c.what << " depth " << d + 1;
            }
        }
        EXPECT_EQ(board.getFen(), before) << c.what;
        EXPECT_EQ(board.key, key) << c.what;
    }
}

// The legal moves of b.
std::vector<Move> legalMoves(Board& b) {
    Move list[256];
    std::vector<Move> legal;
    const int n = b.generateMoves(list);
    for (int i = 0; i < n; ++i) {
        b.move(list[i]);
        if (!b.isInCheck(!b.sideToMove)) legal.push_back(list[i]);
        b.undoMove(list[i]);
    }
    return legal;
}

// Along random games from castling-rich starts: the incremental key is the key from scratch (and,
// for a castling, the key foretold by keyAfter), the written FEN reads back to the same key, and
// every castling move taken back restores the board.
TEST(Chess960, KeysAndTakeBackAlongRandomGames) {
    std::mt19937 rng(960);
    int castlings = 0;
    for (const PerftCase& c : CHESS960_PERFT) {
        for (int game = 0; game < 8; ++game) {
            Board b{};
            ASSERT_TRUE(b.setFen(c.fen, true));
            for (int ply = 0; ply < 60; ++ply) {
                const std::vector<Move> legal = legalMoves(b);
                if (legal.empty()) break;
                for (Move m : legal) {
                    if (!moveCastle(m)) continue;
                    const Board before = b;
                    const std::uint64_t foretold = b.keyAfter(m);
                    b.move(m);
                    ++castlings;
                    ASSERT_EQ(b.key, b.computeKey()) << c.what << " " << moveToUciString(b, m, true);
                    ASSERT_EQ(b.key, foretold) << c.what << " " << moveToUciString(b, m, true);
                    b.undoMove(m);
                    ASSERT_EQ(0, std::memcmp(b.mailbox, before.mailbox, sizeof b.mailbox)) << c.what;
                    ASSERT_EQ(0, std::memcmp(b.bitboards, before.bitboards, sizeof b.bitboards)) << c.what;
                    ASSERT_EQ(b.key, before.key);
                }
                b.move(legal[rng() % legal.size()]);
                ASSERT_EQ(b.key, b.computeKey()) << c.what << " ply " << ply;
                Board reread{};
                ASSERT_TRUE(reread.setFen(b.getFen().c_str(), true)) << b.getFen();
                ASSERT_EQ(reread.key, b.key) << b.getFen();
                ASSERT_EQ(reread.getFen(), b.getFen());
            }
        }
    }
    EXPECT_GT(castlings, 100);
}

TEST(Chess960, CastlingFieldForms) {
    struct Case {
        const char* fen;
        int white, black;    // rights
        int rooks[4];        // rook squares of White's king and queen side, Black's; -1: no right
        const char* field;   // as written back
        const char* problem; // part of the description; nullptr: none
    } cases[] = {
        {"1r2k1r1/8/8/8/8/8/8/1R2K1R1 w KQkq - 0 1", 3, 3, {6, 1, 62, 57}, "KQkq", nullptr},
        {"1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1", 3, 3, {6, 1, 62, 57}, "KQkq", nullptr},
        {"rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1", 3, 3, {7, 0, 63, 56}, "KQkq", nullptr},
        // Two rooks on one side: K is the outer one; the inner one goes by its file.
        {"4k3/8/8/8/8/8/8/4K1RR w K - 0 1", 1, 0, {7, -1, -1, -1}, "K", nullptr},
        {"4k3/8/8/8/8/8/8/4K1RR w G - 0 1", 1, 0, {6, -1, -1, -1}, "G", nullptr},
        {"rr2k3/8/8/8/8/8/8/4K3 w b - 0 1", 0, 2, {-1, -1, -1, 57}, "b", nullptr},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0, {-1, -1, -1, -1}, "-", nullptr},
        // Dropped: letters that name no rook, a second rook for one side, a king off its first rank,
        // letters that are no file.
        {"4k3/8/8/8/8/8/8/RK6 w K - 0 1", 0, 0, {-1, -1, -1, -1}, "-", "'K' names no white rook"},
        {"4k3/8/8/8/8/8/8/RK5R w QC - 0 1", 2, 0, {-1, 0, -1, -1}, "Q", "'C' names no white rook"},
        {"4k3/8/8/8/8/8/8/4K1RR w KG - 0 1", 1, 0, {7, -1, -1, -1}, "K", "'G' names a second rook"},
        {"r7/4k3/8/8/8/8/8/4K3 w q - 0 1",
         0,
         0,
         {-1, -1, -1, -1},
         "-",
         "black king is not on its first rank"},
        {"4k3/8/8/8/8/8/8/4K2R w KZi - 0 1", 1, 0, {7, -1, -1, -1}, "K", "'Z' names no file of the board"},
    };
    for (const Case& c : cases) {
        Board b{};
        std::string problems;
        ASSERT_TRUE(b.setFen(c.fen, true, &problems)) << c.fen;
        EXPECT_EQ(b.castlingRights[WHITE], c.white) << c.fen;
        EXPECT_EQ(b.castlingRights[BLACK], c.black) << c.fen;
        const int slots[4] = {1, 2, 4, 5};
        for (int i = 0; i < 4; ++i) {
            if (c.rooks[i] >= 0) {
                EXPECT_EQ(b.castlingRook[slots[i]], c.rooks[i]) << c.fen << " slot " << slots[i];
            }
        }
        const std::string fen = b.getFen();
        EXPECT_EQ(fen.substr(fen.find(' ') + 3, fen.find(' ', fen.find(' ') + 3) - fen.find(' ') - 3),
                  c.field)
            << c.fen;
        if (c.problem)
            EXPECT_NE(problems.find(c.problem), std::string::npos) << c.fen << ": " << problems;
        else
            EXPECT_EQ(problems, "") << c.fen;
    }
}

// Without chess960 the field is read as always: rights need the king on e1/e8 and rooks in the
// corners; file letters are no rights.
TEST(Chess960, StandardReadingUnchanged) {
    Board b{};
    ASSERT_TRUE(b.setFen("rk5r/8/8/8/8/8/8/RK5R w KQkq - 0 1"));
    EXPECT_EQ(b.castlingRights[WHITE] | b.castlingRights[BLACK], 0);
    ASSERT_TRUE(b.setFen("r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1"));
    EXPECT_EQ(b.castlingRights[WHITE] | b.castlingRights[BLACK], 0);
    ASSERT_TRUE(b.setFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"));
    Board chess960{};
    ASSERT_TRUE(chess960.setFen("r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1", true));
    EXPECT_EQ(b.key, chess960.key);
    EXPECT_EQ(b.getFen(), chess960.getFen());
}

TEST(Chess960, RejectedTextSaysWhy) {
    const struct {
        const char* fen;
        const char* why;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKKBNR w - - 0 1", "one king"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w - - 0 1", "eight ranks"},
        {"4k3/8/8/8/8/8/8/4K2r b - - 0 1", "in check"},
        {"4k3/8/8/8/8/8/8/4K3", "no side"},
    };
    for (const auto& c : cases) {
        Board b{};
        std::string problems;
        EXPECT_FALSE(b.setFen(c.fen, true, &problems)) << c.fen;
        EXPECT_NE(problems.find(c.why), std::string::npos) << c.fen << ": " << problems;
    }
}

// Castling as text, both ways: the king taking its own rook, also where the king does not move or
// lands on its rook's square; a king move of two squares is only a king move.
TEST(Chess960, CastlingText) {
    const struct {
        const char* fen;
        const char* text;
        int castle; // 0: no castling move
        const char* kingSquare;
        const char* rookSquare;
    } cases[] = {
        {"rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1", "b1a1", 2, "c1", "d1"},
        {"rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1", "b1h1", 1, "g1", "f1"},
        {"r5kr/8/8/8/8/8/8/R5KR b HAha - 0 1", "g8h8", 1, "g8", "f8"},
        {"r3k3/8/8/8/8/8/8/5KR1 w G - 0 1", "f1g1", 1, "g1", "f1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1h1", 1, "g1", "f1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", 0, nullptr, nullptr},
    };
    const auto square = [](const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); };
    for (const auto& c : cases) {
        Board b{};
        ASSERT_TRUE(b.setFen(c.fen, true)) << c.fen;
        const Move m = chess960SquaresToMove(b, uchar(square(c.text)), uchar(square(c.text + 2)), 0);
        EXPECT_EQ(moveCastle(m), c.castle) << c.fen << " " << c.text;
        if (!c.castle) continue;
        const std::vector<Move> legal = legalMoves(b);
        ASSERT_NE(std::find(legal.begin(), legal.end(), m), legal.end()) << c.fen << " " << c.text;
        EXPECT_EQ(moveToUciString(b, m, true), c.text);
        const int colour = b.sideToMove;
        const int rooks = popCount(b.bitboards[getColorPiece(colour, ROOK)]);
        b.move(m);
        EXPECT_EQ(b.mailbox[square(c.kingSquare)], getColorPiece(colour, KING)) << c.text;
        EXPECT_EQ(b.mailbox[square(c.rookSquare)], getColorPiece(colour, ROOK)) << c.text;
        EXPECT_EQ(b.castlingRights[colour], 0) << c.text;
        EXPECT_EQ(popCount(b.bitboards[getColorPiece(colour, ROOK)]), rooks) << c.text;
    }
    // Outside Chess960 castling keeps its king-move text.
    Board b{};
    ASSERT_TRUE(b.setFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"));
    EXPECT_EQ(moveToUciString(b, b.squaresToMove(4, 6), false), "e1g1");
    EXPECT_EQ(moveToUciString(b, b.squaresToMove(4, 6), true), "e1h1");
}

} // namespace
