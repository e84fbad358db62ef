// The static evaluation and the pawn-ending evaluation: reference values, draws, symmetry, the
// pawn-structure sets, knight tables, oversized attack lists and the kept shelter terms.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>

#include "core/board.h"
#include "core/tables.h"
#include "eval/evaluator.h"
#include "eval/pawns.h"
#include "eval/weights.h"
#include "evaltestutil.h"

namespace {

class EvaluateTest : public ::testing::Test {
  protected:
    std::unique_ptr<Board> board = std::make_unique<Board>();
    std::unique_ptr<Evaluator> evaluator = std::make_unique<Evaluator>(*board);

    int evaluate(const std::string& fen) {
        EXPECT_TRUE(board->setFen(fen.c_str())) << fen;
        evaluator->initMaterial();
        return evaluator->evaluate();
    }
};

TEST_F(EvaluateTest, ReferenceValues) {
    struct Case {
        const char* fen;
        int score;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 33},
        {"r3k2r/pp1n1ppp/2p1pn2/q7/1bPP4/2N1PN2/PP1B1PPP/R2QKB1R w KQkq - 0 9", 548},
        {"r4rk1/ppp2ppp/2n5/3q4/3P4/2N5/PP3PPP/R2Q1RK1 w - - 0 12", -27},
        // Pawn endings, the bare kings included.
        {"8/5k2/8/3P4/8/8/5K2/8 w - - 0 1", 400},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", -13},
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", 13},
        // Kings in a corner and in the centre: -147 against -3 for centralisation.
        {"7k/8/8/8/3K4/8/8/8 w - - 0 1", 144 - 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evaluate(c.fen), c.score) << c.fen;
}

TEST_F(EvaluateTest, DrawsWithoutPawns) {
    struct Case {
        const char* fen;
        bool draw;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", true},   // knight
        {"4k3/8/8/8/8/8/8/2B1K3 b - - 0 1", true},  // bishop
        {"4kb2/8/8/8/8/8/8/4K3 w - - 0 1", true},   // a black bishop
        {"4kn2/8/8/8/8/8/8/4KB2 w - - 0 1", true},  // bishop against knight
        {"4kb2/8/8/8/8/8/8/2B1K3 w - - 0 1", true}, // bishop against bishop
        {"3nk3/8/8/8/8/8/8/4KN2 w - - 0 1", true},  // knight against knight
        {"4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", false}, // two knights are evaluated normally
        {"4k3/8/8/8/8/8/8/3BKN2 w - - 0 1", false}, // bishop and knight
        {"4k3/8/8/8/8/8/8/4KR2 w - - 0 1", false},  // rook
        {"3rk3/8/8/8/8/8/8/4KN2 w - - 0 1", false}, // rook against knight
        {"4k3/8/8/8/8/8/P7/4KN2 w - - 0 1", false}, // a pawn: no draw rule
    };
    for (const Case& c : cases) {
        int score = evaluate(c.fen);
        if (c.draw)
            EXPECT_EQ(score, 0) << c.fen;
        else
            EXPECT_NE(score, 0) << c.fen;
    }
    EXPECT_GT(evaluate("4k3/8/8/8/8/8/8/3NKN2 w - - 0 1"), 400);
}

// Only pawn endings look at the side to move; elsewhere flipping it changes nothing.
TEST_F(EvaluateTest, SideToMoveMattersOnlyInPawnEndings) {
    auto flipped = std::make_unique<Board>();
    auto flippedEvaluator = std::make_unique<Evaluator>(*flipped);
    std::mt19937 rng(99);
    int checked = 0;
    for (const std::string& start : samplePositions()) {
        ASSERT_TRUE(board->setFen(start.c_str()));
        for (int ply = 0; ply < 60; ++ply) {
            Move m = randomLegalMove(*board, rng);
            if (m == NO_MOVE) break;
            board->move(m);
            std::string fen = board->getFen();
            std::string other = fen;
            other[other.find(' ') + 1] = board->sideToMove ? 'w' : 'b';
            other = other.substr(0, other.find(' ', other.find(' ') + 3) + 1) + "- 0 1";
            if (!flipped->setFen(other.c_str())) continue; // the side now not to move is in check
            Bitboard kingsAndPawns = board->bitboards[WHITE_PAWN] | board->bitboards[BLACK_PAWN] |
                                     board->bitboards[WHITE_KING] | board->bitboards[BLACK_KING];
            int here = evaluate(fen);
            flippedEvaluator->initMaterial();
            int there = flippedEvaluator->evaluate();
            ASSERT_TRUE(board->setFen(fen.c_str()));
            if ((board->bitboards[OCCUPIED_SQUARES] & ~kingsAndPawns) == 0)
                EXPECT_EQ(there - here, board->sideToMove ? -26 : 26) << fen;
            else
                EXPECT_EQ(here, there) << fen;
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
}

// Colour mirroring negates the pawn ending except its S4 space part, which pairs both fronts
// with the lower front of the neighbouring file; with no pawns on neighbouring files S4 mirrors too.
TEST_F(EvaluateTest, PawnEndingMirrorsWhenSpaceTermIsSymmetric) {
    const char* fens[] = {
        "8/5k2/8/3P4/8/8/5K2/8 w - - 0 1",
        "8/8/4k3/4p3/4P3/4K3/8/8 b - - 0 1",
        "8/1P6/8/8/8/2k5/8/4K3 w - - 0 60",
        "7k/8/8/8/8/8/8/K7 w - - 0 1",
    };
    for (const char* fen : fens)
        EXPECT_EQ(evaluate(mirrorFen(fen)), -evaluate(fen)) << fen;
}

// The pawn-ending weights, term by term, for a lone White pawn on a7 that the Black king does not
// blockade, against the bare kings of the same position.
TEST_F(EvaluateTest, PawnEndingTermsOfALonePasser) {
    int withPawn = evaluate("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    int without = evaluate("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    int material = 433;
    int passer = -31 + 1003; // relative rank 6, not defended, stop square a8 empty
    // Space: file a has lo = 6 and hi = 1, every other file 7 and 7: S1 = 5, S2 = 0 (edge file),
    // S3 = 6 x 7 - 1 x 7 = 35, S4 = 0 (file b has lo = hi).
    int space = -22 * 5 + 3 * 35;
    int isolated = -55;
    int undefended = 42;
    int holes = 12 * (63 - 64); // the pawn can still attack b8
    int attackOnHole = -44;     // b8 is a Black hole
    EXPECT_EQ(withPawn - without, material + passer + space + isolated + undefended + holes + attackOnHole);
}

TEST(PawnSets, WeakAndPassedPawns) {
    auto sq = [](const char* name) { return Bitboard(1) << ((name[0] - 'a') + 8 * (name[1] - '1')); };
    // a2, a3, a4: two doubled (a2, a3), three isolated.
    {
        Bitboard wp = sq("a2") | sq("a3") | sq("a4");
        PawnSets s = computePawnSets(wp, 0);
        WeakPawns w = countWeakPawns(WHITE, wp, 0, s);
        EXPECT_EQ(w.doubled, 2);
        EXPECT_EQ(w.isolated, 3);
        EXPECT_EQ(s.passed[0], wp); // nothing can stop them
    }
    // e5 against d7: not passed (d7 can still attack e6); against d5: passed.
    EXPECT_EQ(computePawnSets(sq("e5"), sq("d7")).passed[0], 0u);
    EXPECT_EQ(computePawnSets(sq("e5"), sq("d5")).passed[0], sq("e5"));
    EXPECT_EQ(computePawnSets(sq("e5"), sq("e6")).passed[0], 0u);
    EXPECT_EQ(computePawnSets(sq("e5"), sq("e6")).blocked[0], sq("e5"));
    EXPECT_EQ(computePawnSets(sq("e5"), sq("e6")).blocked[1], sq("e6"));
    // Black mirrors White: d4 against e2 is not passed, against e4 it is.
    EXPECT_EQ(computePawnSets(sq("e2"), sq("d4")).passed[1], 0u);
    EXPECT_EQ(computePawnSets(sq("e4"), sq("d4")).passed[1], sq("d4"));
    // Backward: White d3 with e3 ahead-ish: d3 can never be defended once Black's c5 or e5 hits d4.
    {
        Bitboard wp = sq("d3") | sq("e4"), bp = sq("c5");
        PawnSets s = computePawnSets(wp, bp);
        WeakPawns w = countWeakPawns(WHITE, wp, bp, s);
        EXPECT_EQ(w.backward, 1);     // d3: d4 is attacked by c5 and no own pawn can defend it
        EXPECT_EQ(w.backwardOpen, 1); // nothing stands in front of d3 on the d-file
        EXPECT_EQ(w.isolated, 0);
    }
    // Initial position: nothing weak, nothing passed, 16 holes each, all space sums cancel.
    {
        Bitboard wp = 0xFF00, bp = 0x00FF000000000000ULL;
        PawnSets s = computePawnSets(wp, bp);
        WeakPawns w = countWeakPawns(WHITE, wp, bp, s);
        EXPECT_EQ(w.doubled + w.backward + w.backwardOpen + w.isolated, 0);
        EXPECT_EQ(s.passed[0] | s.passed[1], 0u);
        EXPECT_EQ(popCount(s.holes[0]), 16);
        EXPECT_EQ(popCount(s.holes[1]), 16);
        SpaceSums space = computeSpaceSums(wp | bp);
        EXPECT_EQ(space.s1() | space.s2() | space.s3() | space.s4(), 0);
    }
}

TEST(SpaceSums, FrontsPerFile) {
    // One White pawn on e4 (rank index 3): lo(e) = 3, hi(e) = 4; every other file 7 and 7.
    SpaceSums s = computeSpaceSums(Bitboard(1) << 28);
    EXPECT_EQ(s.lo, 7 * 7 + 3);
    EXPECT_EQ(s.hi, 7 * 7 + 4);
    EXPECT_EQ(s.s1(), -1);
    EXPECT_EQ(s.s2(), -3);                                // c(e) = 3
    EXPECT_EQ(s.s3(), (3 * 7 + 7 * 3) - (4 * 7 + 7 * 4)); // pairs d-e and e-f
    // S4: file e with d(e) = 3 against lo(d) = 7, and file f (lo - hi = 0) contributes nothing.
    EXPECT_EQ(s.s4(), (3 - 4) * 7 * 3);
}

TEST(KnightTables, DistanceFromTheEnemyThirdRankAndTheCentreFiles) {
    struct Case {
        int colour, square, mg, eg;
    };
    const Case cases[] = {
        {WHITE, 42, 0, 0},     {WHITE, 45, 0, 0},    {WHITE, 0, -42, -98},  {WHITE, 28, -12, -28},
        {BLACK, 18, 0, 0},     {BLACK, 21, 0, 0},    {BLACK, 56, -42, -98}, {BLACK, 36, -12, -28},
        {WHITE, 63, -24, -56}, {BLACK, 7, -24, -56}, {WHITE, 8, -36, -84},  {BLACK, 48, -36, -84},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(activeWeights.knightPlacementMg[c.colour][c.square], c.mg) << c.colour << " " << c.square;
        EXPECT_EQ(activeWeights.knightPlacementEg[c.colour][c.square], c.eg) << c.colour << " " << c.square;
    }
}

// Material is tapered per weight: one extra knight is worth 431 at phase 62, 403 at phase 0 and
// 417 at phase 31.
// The shelter and storm terms are kept per colour and king file with the pawns they were computed
// for. An evaluator that has followed whole games must score every position as one that starts
// from an empty shelter cache; fixed pairs first where only the pawns near a king change.
TEST_F(EvaluateTest, KeptShelterTermsNeverServeOtherPawns) {
    auto cold = std::make_unique<Evaluator>(*board);
    ASSERT_TRUE(cold->resizePawnHashTable(0));
    auto coldEvaluate = [&] {
        for (auto& row : cold->shelterCache)
            for (auto& entry : row)
                entry.filled = false;
        cold->initMaterial();
        return cold->evaluate();
    };
    const char* pairs[][2] = {
        // White's king on g1: the f-pawn advanced; Black's storm pawn on h4 instead of h7.
        {"r1bq1rk1/ppp2ppp/2n2n2/3pp3/8/5NP1/PPPPPPBP/RNBQ1RK1 w - - 0 1",
         "r1bq1rk1/ppp2ppp/2n2n2/3pp3/5P2/5NP1/PPPPP1BP/RNBQ1RK1 w - - 0 1"},
        {"r1bq1rk1/ppp2ppp/2n2n2/3pp3/8/5NP1/PPPPPPBP/RNBQ1RK1 w - - 0 1",
         "r1bq1rk1/ppp2pp1/2n2n2/3pp3/7p/5NP1/PPPPPPBP/RNBQ1RK1 w - - 0 1"},
        // Black's king on b8, a pawn of its shelter gone.
        {"1k1r3r/ppp2ppp/8/8/8/8/PPP2PPP/1K1R3R b - - 0 1",
         "1k1r3r/p1p2ppp/8/8/8/8/PPP2PPP/1K1R3R b - - 0 1"},
    };
    for (auto& pair : pairs)
        for (const char* fen : pair) {
            ASSERT_TRUE(board->setFen(fen)) << fen;
            evaluator->initMaterial();
            const int warm = evaluator->evaluate();
            ASSERT_EQ(warm, coldEvaluate()) << fen;
        }

    std::mt19937 rng(31);
    for (int game = 0; game < 8; ++game) {
        const std::string& start = samplePositions()[game % samplePositions().size()];
        ASSERT_TRUE(board->setFen(start.c_str()));
        evaluator->initMaterial();
        for (int ply = 0; ply < 100; ++ply) {
            const int warm = evaluator->evaluate();
            ASSERT_EQ(warm, coldEvaluate()) << board->getFen();
            Move m = randomLegalMove(*board, rng);
            if (m == NO_MOVE) break;
            board->move(m);
            evaluator->moveMade(m);
        }
    }
}

TEST_F(EvaluateTest, TaperTruncatesTowardZero) {
    evaluator->gamePhase = 62;
    EXPECT_EQ(evaluator->taper(431, 403), 431);
    evaluator->gamePhase = 0;
    EXPECT_EQ(evaluator->taper(431, 403), 403);
    evaluator->gamePhase = 31;
    EXPECT_EQ(evaluator->taper(431, 403), 417);
    evaluator->gamePhase = 1;
    EXPECT_EQ(evaluator->taper(-61, 0), 0); // -61/62 truncates to 0, not -1
    EXPECT_EQ(evaluator->taper(0, -1), 0);  // -61/62 again
    evaluate("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(evaluator->gamePhase, 62);
    evaluate("qqqqkqqq/8/8/8/8/8/8/QQQQKQQQ w - - 0 1"); // 14 queens: phase capped at 62
    EXPECT_EQ(evaluator->gamePhase, 62);
}

// More knights, bishops, rooks and queens than the attack lists hold: no overflow, extras are
// left out of the lists, and the feature line still has all its fields. No promotions give such
// armies, so the board refuses them as FEN: the pieces are put next to the kings one by one.
TEST_F(EvaluateTest, OversizedArmiesDoNotOverflowAttackLists) {
    const struct {
        const char* kings;
        const char* placement;
    } armies[] = {
        {"k7/8/8/8/8/8/8/7K w - - 0 1", "k7/8/8/8/8/NNNNNNNN/BBBBBBBB/RRRRRRRK w - - 0 1"},
        {"7k/8/8/8/8/8/8/K7 b - - 0 1", "rrrrrrrk/bbbbbbbb/nnnnnnnn/8/8/8/8/K7 b - - 0 1"},
    };
    for (const auto& army : armies) {
        const char* fen = army.placement;
        EXPECT_FALSE(board->setFen(fen)) << fen;
        ASSERT_TRUE(board->setFen(army.kings)) << army.kings;
        int square = 56;
        for (const char* p = fen; *p != ' '; ++p) {
            if (*p == '/')
                square -= 16;
            else if (*p >= '1' && *p <= '8')
                square += *p - '0';
            else {
                if (*p != 'k' && *p != 'K') board->insertPiece(NAME_TO_PIECE[int(*p)], uchar(square));
                ++square;
            }
        }
        evaluator->initMaterial();
        evaluator->evaluate();
        EXPECT_LE(evaluator->attackerCount[0], MAX_ATTACKERS);
        EXPECT_LE(evaluator->attackerCount[1], MAX_ATTACKERS);
        EXPECT_EQ(std::max(evaluator->attackerCount[0], evaluator->attackerCount[1]), MAX_ATTACKERS) << fen;
        testing::internal::CaptureStdout();
        evaluator->list();
        std::string line = testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::count(line.begin(), line.end(), ' '), 137) << fen;
    }
}

} // namespace

namespace {

// Random placements, pawns on the first and last ranks included: every position the board accepts
// evaluates and lists without fault (the sanitizer builds check the memory accesses), and the pawn
// table gives the same result on a hit as on a miss. Under the built-in set, and under one that gives
// the threats and the passers' kings values (terms the built-in set leaves out).
TEST(EvaluateArbitraryPositions, AcceptedPlacementsEvaluateSafely) {
    const char letters[] = "PNBRQpnbrq";
    std::mt19937 rng(1234);
    auto board = std::make_unique<Board>();
    auto evaluator = std::make_unique<Evaluator>(*board);
    auto uncached = std::make_unique<Evaluator>(*board);
    ASSERT_TRUE(uncached->resizePawnHashTable(0));
    // The single pass over the pieces and the attack lists must give the same terms.
    auto listed = std::make_unique<Evaluator>(*board);
    listed->alwaysBuildLists = true;
    EvalWeights threats = BUILTIN_WEIGHTS;
    threats.threatByPawn = {31, 17};
    threats.hanging = {-23, 41};
    threats.threatByRook = {13, 7};
    threats.threatByRookOnMinor = {5, 11};
    for (int i = 0; i < 5; ++i) {
        threats.threatByMinorMg[i] = 3 + 7 * i;
        threats.threatByMinorEg[i] = 19 - 5 * i;
    }
    threats.passerEnemyKingDistance = 9;
    threats.passerOwnKingDistance = -6;
    struct Restore {
        ~Restore() { useWeights(BUILTIN_WEIGHTS); }
    } restore;
    int accepted = 0;
    for (int trial = 0; trial < 6000; ++trial) {
        if (trial == 0 || trial == 3000) {
            useWeights(trial == 0 ? BUILTIN_WEIGHTS : threats);
            for (Evaluator* e : {evaluator.get(), uncached.get(), listed.get()})
                e->syncWeights();
        }
        char squares[64];
        std::fill(std::begin(squares), std::end(squares), '.');
        int pieces = std::uniform_int_distribution<int>(0, 40)(rng);
        for (int i = 0; i < pieces; ++i)
            squares[std::uniform_int_distribution<int>(0, 63)(rng)] =
                letters[std::uniform_int_distribution<int>(0, 9)(rng)];
        squares[std::uniform_int_distribution<int>(0, 63)(rng)] = 'K';
        int blackKing;
        do
            blackKing = std::uniform_int_distribution<int>(0, 63)(rng);
        while (squares[blackKing] == 'K');
        squares[blackKing] = 'k';
        std::string fen;
        for (int rank = 7; rank >= 0; --rank) {
            int empty = 0;
            for (int file = 0; file < 8; ++file) {
                char c = squares[8 * rank + file];
                if (c == '.') {
                    ++empty;
                    continue;
                }
                if (empty) fen += char('0' + empty);
                empty = 0;
                fen += c;
            }
            if (empty) fen += char('0' + empty);
            if (rank) fen += '/';
        }
        fen += trial & 1 ? " b - - 0 1" : " w - - 0 1";
        if (!board->setFen(fen.c_str())) continue;
        ++accepted;
        evaluator->initMaterial();
        uncached->initMaterial();
        listed->initMaterial();
        int first = evaluator->evaluate();
        ASSERT_EQ(evaluator->evaluate(), first) << fen;
        ASSERT_EQ(uncached->evaluate(), first) << fen;
        ASSERT_EQ(listed->evaluate(), first) << fen;
        ASSERT_GE(evaluator->gamePhase, 0);
        ASSERT_LE(evaluator->gamePhase, 62);
        std::ostringstream out;
        evaluator->list(out);
        std::string line = out.str();
        ASSERT_EQ(std::count(line.begin(), line.end(), ' '), 137) << fen;
    }
    EXPECT_GT(accepted, 1000);
}

} // namespace
