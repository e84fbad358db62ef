/*
 * Checks the move generator, the attack lookups, the constant tables, the move notations and the
 * end-of-game test, against literal lists or against slow walks over the board. A FEN string fills
 * a Board, generateMoves writes moves to an array that may still leave the mover's king attacked,
 * and squaresToMove rebuilds a move word from its squares. Squares run from 0 for a1 to 63 for h8,
 * and colour 0 is White. The random tests use fixed seeds, so a failure repeats on the next run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/board.h"
#include "core/movetext.h"
#include "core/tables.h"

namespace {

const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Keeps the generator's order, so callers can compare whole sequences and not just sets. A bad FEN
// is reported with EXPECT_TRUE because ASSERT_TRUE may only be used in functions that return void.
std::vector<std::string> generated(const char* fen) {
    Board b{};
    EXPECT_TRUE(b.setFen(fen)) << fen;
    // generateMoves gets no array size, so the caller must provide enough room; no legal chess
    // position has more than 218 moves.
    Move list[256];
    int n = b.generateMoves(list);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back(debugMoveToString(list[i]));
    return out;
}

TEST(MoveGeneration, OrderOfTheStartPosition) {
    // Knight moves come before pawn moves, and every single pawn step before the first double
    // step, so a2-a4 follows h2-h3.
    std::vector<std::string> expected = {"Nb1-a3", "Nb1-c3", "Ng1-f3", "Ng1-h3", "Pa2-a3", "Pb2-b3", "Pc2-c3",
                                         "Pd2-d3", "Pe2-e3", "Pf2-f3", "Pg2-g3", "Ph2-h3", "Pa2-a4", "Pb2-b4",
                                         "Pc2-c4", "Pd2-d4", "Pe2-e4", "Pf2-f4", "Pg2-g4", "Ph2-h4"};
    EXPECT_EQ(generated(START), expected);
}

// Within each group of one piece's moves the targets ascend by square number. The single pawn
// moves are sorted by target too: e6 (44), then the four promotions on a8 (56), then the four on
// b8 (57). The queen's straight moves end at d7 before her diagonal ones start again at f1.
TEST(MoveGeneration, OrderOfPiecesAndSpecialMoves) {
    // King, knights, straight sliders (queen included), diagonal sliders (queen again), pawns
    // with promotions interleaved by square, double steps, en passant, castling.
    std::vector<std::string> expected = {
        "Ke1-d1",    "Ke1-f1",    "Ke1-d2",  "Ke1-e2",     "Ke1-f2",      "Nb1-d2",     "Nb1-a3",
        "Nb1-c3",    "Rh1-f1",    "Rh1-g1",  "Rh1-h2",     "Rh1-h3",      "Rh1-h4",     "Rh1-h5",
        "Rh1-h6",    "Rh1(xp)h7", "Qd3-d1",  "Qd3-d2",     "Qd3-a3",      "Qd3-b3",     "Qd3-c3",
        "Qd3-e3",    "Qd3-f3",    "Qd3-g3",  "Qd3-h3",     "Qd3-d4",      "Qd3-d5",     "Qd3-d6",
        "Qd3(xp)d7", "Qd3-f1",    "Qd3-c2",  "Qd3-e2",     "Qd3-c4",      "Qd3-e4",     "Qd3-b5",
        "Qd3(xp)f5", "Qd3-a6",    "Pe5-e6",  "Pb7(xr)a8Q", "Pb7(xr)a8R",  "Pb7(xr)a8B", "Pb7(xr)a8N",
        "Pb7-b8Q",   "Pb7-b8R",   "Pb7-b8B", "Pb7-b8N",    "Pe5(xp)f6ep", "Ke1-g10-0"};
    EXPECT_EQ(generated("r3k3/1P1p3p/8/4Pp2/8/3Q4/8/1N2K2R w Kq f6 0 1"), expected);
}

// The generator itself tests the king's own square and the square it crosses, here e1 and f1. The
// target square g1 is left to the test after this one.
TEST(MoveGeneration, CastlingNeedsSafeStartAndTransitSquares) {
    struct Case {
        const char* fen;
        bool castles;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", true},
        {"4kr2/8/8/8/8/8/8/4K2R w K - 0 1", false},  // f1 attacked by the rook
        {"4k3/8/8/8/8/8/2n5/4K2R w K - 0 1", false}, // in check from the knight
        {"4k3/8/8/8/2b5/8/8/4K2R w K - 0 1", false}, // f1 attacked
        {"4k3/8/8/8/8/8/8/r3K2R w K - 0 1", false},  // in check along the first rank
    };
    for (const Case& c : cases) {
        std::vector<std::string> moves = generated(c.fen);
        // The text is the target g1 followed directly by the castling mark 0-0, not a square named
        // g10.
        bool found = std::find(moves.begin(), moves.end(), "Ke1-g10-0") != moves.end();
        EXPECT_EQ(found, c.castles) << c.fen;
    }
}

// Whoever uses the generated list must play a move and then test the mover's king, because
// castling onto an attacked square is in the list.
TEST(MoveGeneration, CastlingIntoAttackIsGeneratedAndFailsTheLegalityTest) {
    Board b{};
    ASSERT_TRUE(b.setFen("4k3/8/8/8/8/8/7b/4K2R w K - 0 1")); // the h2 bishop attacks g1 only
    Move list[256];
    int n = b.generateMoves(list);
    // The word has to be built before the move is played, since squaresToMove reads the pieces
    // from the current board.
    Move castle = b.squaresToMove(4, 6);
    // Castling is generated last, so it is the final entry of the list.
    ASSERT_EQ(list[n - 1], castle);
    b.move(castle);
    EXPECT_TRUE(b.isInCheck(0));
}

TEST(MoveGeneration, NoEnPassantWithoutANeighbour) {
    for (const std::string& m : generated("rnbqkbnr/pppp1ppp/8/8/4p3/8/PPPPPPPP/RNBQKBNR w KQkq - 0 2"))
        EXPECT_EQ(m.find("ep"), std::string::npos) << m;
}

// Two squares and a promotion piece must be enough to recover the full word, with moving piece,
// captured piece and the castling or en passant flag. The positions cover castling, en passant and
// promotion for this reason.
TEST(MoveGeneration, SquaresToMoveEqualsGeneratedWords) {
    const char* fens[] = {START, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "r3k2r/p1ppqpb1/bn2pnp1/3PN3/Pp2P3/2N2Q1p/1PPBBPPP/R3K2R b KQkq a3 0 1",
                          "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1"};
    for (const char* fen : fens) {
        Board b{};
        ASSERT_TRUE(b.setFen(fen));
        Move list[256];
        int n = b.generateMoves(list);
        for (int i = 0; i < n; ++i) {
            Move m = list[i];
            // The promotion piece is passed because four different moves share the same two
            // squares when a pawn promotes.
            EXPECT_EQ(b.squaresToMove(uchar(moveFrom(m)), uchar(moveTo(m)), uchar(movePromotion(m))), m)
                << debugMoveToString(m);
        }
    }
    Board b{};
    ASSERT_TRUE(b.setFen(START));
    // The lowest byte is the from square and the next the target: 0x0C is 12 (e2) and 0x1C is 28
    // (e4). The third byte holds the moving piece, 1 for a White pawn.
    EXPECT_EQ(b.squaresToMove(12, 28), 0x00011C0Cu);
    ASSERT_TRUE(b.setFen("4k3/8/8/8/8/8/8/4K2R w K - 0 1"));
    // The third byte is 2, the White king, and 0x10 in the top byte marks king-side castling.
    EXPECT_EQ(b.squaresToMove(4, 6), 0x10020604u);
    ASSERT_TRUE(b.setFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1"));
    // In the third byte, 0x91, the low digit is the moving White pawn (1) and the high digit the
    // captured Black pawn (9). The top byte 0x40 marks en passant; the captured pawn is recorded
    // although the target square d6 is empty.
    EXPECT_EQ(b.squaresToMove(36, 43), 0x40912B24u);
}

TEST(Attacks, SlidingLookupsMatchARayWalk) {
    std::mt19937_64 rng(7);
    for (int trial = 0; trial < 2000; ++trial) {
        // Combining two random words with AND leaves about a quarter of the squares occupied, so
        // rays of many lengths occur. The lookups take the empty squares, hence the complement
        // below.
        Bitboard occupied = rng() & rng();
        Bitboard empty = ~occupied;
        int s = int(rng() % 64);
        auto walk = [&](const std::vector<std::pair<int, int>>& dirs) {
            Bitboard a = 0;
            for (auto [dr, df] : dirs) {
                for (int r = rankOf(s) + dr, f = fileOf(s) + df; r >= 0 && r < 8 && f >= 0 && f < 8;
                     r += dr, f += df) {
                    // The square is added before the blocker test, so the first occupied square on
                    // a ray counts as attacked, whatever its colour.
                    a |= 1ull << (8 * r + f);
                    if (occupied & (1ull << (8 * r + f))) break;
                }
            }
            return a;
        };
        ASSERT_EQ(rookAttacks(s, empty), walk({{1, 0}, {-1, 0}, {0, 1}, {0, -1}})) << s;
        ASSERT_EQ(bishopAttacks(s, empty), walk({{1, 1}, {-1, -1}, {1, -1}, {-1, 1}})) << s;
    }
    // Square 27 is d4: the expected set is the whole a1-h8 diagonal without d4 itself.
    EXPECT_EQ(slashAttacks(27, ~0ull), 0x8040201000040201ull);
    EXPECT_EQ(rookAttacks(0, ~0ull), 0x01010101010101FEull);
}

// Rooks and bishops are looked up in one step through a multiplier per square: every occupancy of
// the square's lines must give what the single-line lookups give, whatever stands on the square
// itself and on the edge squares (left out of the index).
TEST(Attacks, RookAndBishopLookupsAgreeWithTheLineTablesOnEveryOccupancy) {
    // The lambdas capture nothing, which lets them convert to these plain function pointers.
    struct Piece {
        const char* name;
        Bitboard (*lookup)(int, Bitboard);
        Bitboard (*lines)(int, Bitboard);
        Bitboard (*inner)(int); // the squares whose occupancy matters
        int maxBits;
    };
    const Piece pieces[] = {
        {"rook", rookAttacks, [](int s, Bitboard e) { return fileAttacks(s, e) | rankAttacks(s, e); },
         [](int s) -> Bitboard {
             // Each line drops only its own two end squares, because a blocker there cannot
             // shorten the ray. A rook on a1 keeps a2-a7 and b1-g1, six squares each, which gives
             // the maximum of 12.
             const Bitboard file = 0x0001010101010100ull << fileOf(s), rank = 0x7Eull << (8 * rankOf(s));
             return (file | rank) & ~(1ull << s);
         },
         12},
        {"bishop", bishopAttacks, [](int s, Bitboard e) { return slashAttacks(s, e) | sloshAttacks(s, e); },
         [](int s) -> Bitboard {
             // A diagonal meets the board's edge only at its ends, so all edge squares can go. A
             // bishop on d4 attacks 13 squares and keeps 9.
             return (slashAttacks(s, ~0ull) | sloshAttacks(s, ~0ull)) & 0x007E7E7E7E7E7E00ull;
         },
         9},
    };
    std::mt19937_64 rng(3);
    for (const Piece& piece : pieces)
        for (int s = 0; s < 64; ++s) {
            const Bitboard mask = piece.inner(s);
            ASSERT_LE(popCount(mask), piece.maxBits) << piece.name << " " << s;
            Bitboard subset = 0;
            // The loop tests after the body because the empty subset is both the first value and
            // the sign that all have been visited.
            do {
                // Random bits outside the mask must not change the result; they fall on the
                // piece's own square, the line ends and squares off its lines.
                const Bitboard occupied = subset | (rng() & ~mask);
                ASSERT_EQ(piece.lookup(s, ~occupied), piece.lines(s, ~occupied))
                    << piece.name << " on " << s << " occupied " << std::hex << occupied;
                // Subtracting the mask steps to the next subset of its bits. With mask 101 in
                // binary the values run 000, 001, 100, 101 and then 000 again, so a 12-bit mask
                // takes 4096 passes.
                subset = (subset - mask) & mask;
            } while (subset);
        }
}

// isAttacked looks sliders up only when one stands on a line through the square: on random boards
// it must agree with every piece's own attacks, found by walking the board.
TEST(Attacks, IsAttackedMatchesEveryPieceWalkedOnRandomBoards) {
    for (int s = 0; s < 64; ++s) {
        ASSERT_EQ(MOVEGEN_LINES_STRAIGHT[s], rookAttacks(s, ~0ull)) << s;
        ASSERT_EQ(MOVEGEN_LINES_DIAGONAL[s], bishopAttacks(s, ~0ull)) << s;
    }
    const uchar codes[12] = {WHITE_PAWN, WHITE_KING, WHITE_KNIGHT, WHITE_BISHOP, WHITE_ROOK, WHITE_QUEEN,
                             BLACK_PAWN, BLACK_KING, BLACK_KNIGHT, BLACK_BISHOP, BLACK_ROOK, BLACK_QUEEN};
    std::mt19937_64 rng(11);
    Board b{};
    for (int trial = 0; trial < 300; ++trial) {
        ASSERT_TRUE(b.setFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1"));
        const int pieces = 2 + int(rng() % 20);
        // A draw may hit an occupied square or add further kings. The expected answer is read from
        // the mailbox afterwards, so it follows what actually stands on the board.
        for (int i = 0; i < pieces; ++i)
            b.insertPiece(codes[rng() % 12], uchar(rng() % 64));
        // The target is compared before the blocker test, so an occupied target is still reached,
        // while a piece in between stops the ray.
        auto reaches = [&](int from, int to, int dr, int df) {
            for (int r = rankOf(from) + dr, f = fileOf(from) + df; r >= 0 && r < 8 && f >= 0 && f < 8;
                 r += dr, f += df) {
                if (8 * r + f == to) return true;
                if (b.mailbox[8 * r + f]) return false;
            }
            return false;
        };
        // Asks whether the piece on one square attacks another, whichever colour stands on the
        // target. Pawns count by their capture squares only, never by their forward steps.
        auto attacks = [&](int from, int to) {
            const int piece = b.mailbox[from], type = pieceType(piece);
            const Bitboard target = 1ull << to;
            if (type == PAWN) return (MOVEGEN_PAWN_CAPTURES[pieceColor(piece)][from] & target) != 0;
            if (type == KNIGHT) return (MOVEGEN_MASK_KNIGHT[from] & target) != 0;
            if (type == KING) return (MOVEGEN_MASK_KING[from] & target) != 0;
            bool hit = false;
            if (type == ROOK || type == QUEEN)
                hit |= reaches(from, to, 1, 0) || reaches(from, to, -1, 0) || reaches(from, to, 0, 1) ||
                       reaches(from, to, 0, -1);
            if (type == BISHOP || type == QUEEN)
                hit |= reaches(from, to, 1, 1) || reaches(from, to, -1, -1) || reaches(from, to, 1, -1) ||
                       reaches(from, to, -1, 1);
            return hit;
        };
        for (int colour = 0; colour < 2; ++colour)
            for (int square = 0; square < 64; ++square) {
                bool expected = false;
                for (int from = 0; from < 64; ++from)
                    if (b.mailbox[from] && pieceColor(b.mailbox[from]) == colour && attacks(from, square))
                        expected = true;
                ASSERT_EQ(b.isAttacked(colour, uchar(square)), expected)
                    << b.getFen() << " colour " << colour << " square " << square;
            }
    }
}

TEST(Tables, LinesAndPawns) {
    // The squares between a1 and h8 are b2 to g7, both ends left out. Neighbours such as a1 and b2
    // have none between them, and a1 and b3 share no line, so both give an empty set.
    EXPECT_EQ(MOVEGEN_SQUARES_BETWEEN[0][63], 0x0040201008040200ull);
    EXPECT_EQ(MOVEGEN_SQUARES_BETWEEN[0][9], 0u);
    EXPECT_EQ(MOVEGEN_SQUARES_BETWEEN[0][17], 0u);
    // Going from a1 through b2 leads to c3. The entry is 0 when the line leaves the board, as
    // beyond h8, or when the two squares share no line.
    EXPECT_EQ(NEXT_SQUARE_IN_DIRECTION[0][9], 18);
    EXPECT_EQ(NEXT_SQUARE_IN_DIRECTION[0][63], 0);
    EXPECT_EQ(NEXT_SQUARE_IN_DIRECTION[0][17], 0);
    // Pawns on the a- and h-files have a single capture square; a capture must not wrap round to
    // the opposite edge.
    EXPECT_EQ(MOVEGEN_PAWN_CAPTURES[0][8], 1ull << 17);
    EXPECT_EQ(MOVEGEN_PAWN_CAPTURES[0][15], 1ull << 22);
    EXPECT_EQ(MOVEGEN_PAWN_CAPTURES[1][48], 1ull << 41);
    EXPECT_EQ(NAME_TO_PIECE['K'], 2);
    EXPECT_EQ(NAME_TO_PIECE['q'], 15);
    EXPECT_EQ(NAME_TO_PIECE['x'], 0);
    EXPECT_EQ(NAME_TO_PIECE[0], 12);
    // A Black piece code is its type plus 8, so type 7 becomes 15. Type 9 is out of range and
    // gives 0.
    EXPECT_EQ(getColorPiece(true, 7), 15);
    EXPECT_EQ(getColorPiece(false, 9), 0);
    EXPECT_EQ(squareToName(63), "h8");
}

// The forms differ in the promotion letter: lower case in the plain text, upper case for xboard
// even for Black, and in the piece's own colour in the debug text.
TEST(MoveText, ThreeForms) {
    struct Case {
        Move m;
        const char* plain;
        const char* xboard;
        const char* debug;
    } cases[] = {
        {makeMoveWord(54, 62, WHITE_PAWN, 0, WHITE_KNIGHT), "g7g8n", "g7g8N", "Pg7-g8N"},
        {makeMoveWord(9, 1, BLACK_PAWN, 0, BLACK_KNIGHT), "b2b1n", "b2b1N", "pb2-b1n"},
        {makeMoveWord(60, 58, BLACK_KING) | MOVE_CASTLE_QUEEN_SIDE, "e8c8", "e8c8", "ke8-c80-0-0"},
        {makeMoveWord(36, 43, WHITE_PAWN, BLACK_PAWN) | MOVE_EN_PASSANT, "e5d6", "e5d6", "Pe5(xp)d6ep"},
        {makeMoveWord(49, 56, WHITE_PAWN, BLACK_ROOK, WHITE_QUEEN), "b7a8q", "b7a8Q", "Pb7(xr)a8Q"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(moveToString(c.m), c.plain);
        EXPECT_EQ(moveToXboardStr(c.m), c.xboard);
        EXPECT_EQ(debugMoveToString(c.m), c.debug);
    }
    // These marker words are not playable moves, so the plain form is empty; only the debug form
    // names them.
    for (Move special : {NO_MOVE, NULL_MOVE, HASH_TABLE_MARKER})
        EXPECT_EQ(moveToString(special), "");
    EXPECT_EQ(debugMoveToString(NULL_MOVE), "null");
    EXPECT_EQ(debugMoveToString(HASH_TABLE_MARKER), "<HT>");
    EXPECT_EQ(debugMoveToString(NO_MOVE), "none");
}

TEST(GameEnd, MateStalemateFiftyMovesRepetition) {
    struct Case {
        const char* fen;
        bool over;
        int result;
    } cases[] = {
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", true, -1},
        {"r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4", true, 1},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", true, 0},
        {"4k3/8/8/8/8/8/8/4K2R w K - 100 80", true, 0},
        {"4k3/8/8/8/8/8/8/4K2R w K - 99 80", false, 99},
    };
    for (const Case& c : cases) {
        Board b{};
        ASSERT_TRUE(b.setFen(c.fen));
        // The odd start value shows whether the result was written: the case with 99 half moves
        // expects it untouched. Finished games give 1 for a White win, -1 for a Black win and 0
        // for a draw.
        int result = 99;
        EXPECT_EQ(b.checkGameEnd(&result), c.over) << c.fen;
        EXPECT_EQ(result, c.result) << c.fen;
        // The result pointer may be null, and asking twice must neither change the answer nor the
        // position.
        EXPECT_EQ(b.checkGameEnd(nullptr), c.over) << c.fen;
        EXPECT_EQ(b.getFen(), c.fen);
    }

    Board b{};
    ASSERT_TRUE(b.setFen(START));
    // Four plies bring the knights home, so the start position occurs at the outset, after ply 4
    // and after ply 8.
    const int knightDance[][2] = {{6, 21}, {62, 45}, {21, 6}, {45, 62}, {6, 21}, {62, 45}, {21, 6}, {45, 62}};
    int result = 99;
    for (int i = 0; i < 8; ++i) {
        b.move(b.squaresToMove(uchar(knightDance[i][0]), uchar(knightDance[i][1])));
        bool over = b.checkGameEnd(&result);
        EXPECT_EQ(over, i == 7) << "after ply " << i + 1; // the third occurrence ends the game
    }
    EXPECT_EQ(result, 0);

    // A new position set up from text forgets the keys of the game before it.
    ASSERT_TRUE(b.setFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 20 11"));
    // This position has already occurred three times on this board, so only a cleared history
    // gives false here. The clock of 20 is well short of the 100 half moves that draw.
    EXPECT_FALSE(b.checkGameEnd(&result));
}

} // namespace
