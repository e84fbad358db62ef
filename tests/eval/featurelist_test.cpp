// The feature line: its format, known values, and the colour-mirror correspondence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "core/board.h"
#include "eval/evaluator.h"
#include "evaltestutil.h"

namespace {

class FeatureListTest : public ::testing::Test {
  protected:
    std::unique_ptr<Board> board = std::make_unique<Board>();
    std::unique_ptr<Evaluator> evaluator = std::make_unique<Evaluator>(*board);

    std::string lineFor(const std::string& fen) {
        EXPECT_TRUE(board->setFen(fen.c_str())) << fen;
        evaluator->initMaterial();
        std::ostringstream out;
        evaluator->list(out);
        return out.str();
    }

    // Fields numbered from 1, as in the feature table.
    std::vector<int> fieldsFor(const std::string& fen) {
        std::string line = lineFor(fen);
        std::vector<int> fields{0};
        std::istringstream in(line);
        int v;
        while (in >> v)
            fields.push_back(v);
        return fields;
    }
};

TEST_F(FeatureListTest, ExactlyOneHundredThirtySevenIntegersEachFollowedByOneSpace) {
    for (const std::string& fen : samplePositions()) {
        std::string line = lineFor(fen);
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\n') << fen;
        EXPECT_EQ(line.find('\n'), line.size() - 1) << fen;
        ASSERT_GE(line.size(), 2u);
        EXPECT_EQ(line[line.size() - 2], ' ') << fen;
        EXPECT_EQ(line.find("  "), std::string::npos) << fen;
        EXPECT_NE(line[0], ' ') << fen;
        EXPECT_EQ(std::count(line.begin(), line.end(), ' '), 137) << fen;
        for (char c : line)
            ASSERT_TRUE(c == ' ' || c == '\n' || c == '-' || (c >= '0' && c <= '9')) << line;
    }
    // list() writes the same line to standard output and leaves the pawn table alone.
    PawnHashEntry before = evaluator->pawnTable[evaluator->pawnKey & evaluator->pawnTableMask];
    int phase = evaluator->gamePhase;
    testing::internal::CaptureStdout();
    evaluator->list();
    std::string printed = testing::internal::GetCapturedStdout();
    std::ostringstream direct;
    evaluator->list(direct);
    EXPECT_EQ(printed, direct.str());
    PawnHashEntry after = evaluator->pawnTable[evaluator->pawnKey & evaluator->pawnTableMask];
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(evaluator->gamePhase, phase);
}

TEST_F(FeatureListTest, InitialPositionValues) {
    std::vector<int> f = fieldsFor("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    ASSERT_EQ(f.size(), 138u);
    const std::vector<int> counts = {8, 2, 2, 2, 1, 8, 2, 2, 2, 1};
    EXPECT_EQ(std::vector<int>(f.begin() + 1, f.begin() + 11), counts);
    for (int i : {11, 12, 13, 14, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,
                  35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48})
        EXPECT_EQ(f[i], 0) << "field " << i;
    EXPECT_EQ(f[49], 1);
    EXPECT_EQ(f[50], 1);
    EXPECT_EQ(f[129], 1);
    EXPECT_EQ(f[132], 16);
    EXPECT_EQ(f[133], 16);
    EXPECT_EQ(f[134], 4);
    EXPECT_EQ(f[135], 12);
    EXPECT_EQ(f[136], 4);
    EXPECT_EQ(f[137], 12);
    // Shelter: five files' worth of pawns on the second rank (6 - 1 each on three files).
    EXPECT_EQ(f[51], 15);
    EXPECT_EQ(f[64], 15);
    // Undefended pieces by type (defence by the king does not count): the f-pawn, the f1 bishop,
    // both rooks and the queen.
    const std::vector<int> undefended = {1, 0, 1, 2, 1, 1, 0, 1, 2, 1};
    EXPECT_EQ(std::vector<int>(f.begin() + 15, f.begin() + 25), undefended);
}

TEST_F(FeatureListTest, KingsAndPawnsOnly) {
    std::vector<int> f = fieldsFor("8/5k2/8/3P4/8/8/5K2/8 b - - 0 1");
    ASSERT_EQ(f.size(), 138u);
    EXPECT_EQ(f[1], 1);
    for (int i = 2; i <= 10; ++i)
        EXPECT_EQ(f[i], 0) << "field " << i;
    for (int i = 85; i <= 126; ++i) {
        if (i == 123) continue; // White's pawn attacks count as covered squares
        EXPECT_EQ(f[i], 0) << "field " << i;
    }
    EXPECT_EQ(f[123], 2);  // c6 and e6
    EXPECT_EQ(f[25], 1);   // the d5 pawn is passed
    EXPECT_EQ(f[31], 1);   // on relative rank 4 (fields 29-33 are ranks 2-6)
    EXPECT_EQ(f[129], -1); // Black to move
}

// Mirroring exchanges the White and Black groups and fields 77-79 with 81-83; field 129 changes
// sign; fields 80 and 84 have no counterpart.
TEST_F(FeatureListTest, ColourMirrorExchangesGroups) {
    // Pairs of (field, mirrored field), numbered from 1, exchanged both ways.
    std::vector<std::pair<int, int>> pairs;
    auto exchange = [&](int first, int second, int length) {
        for (int i = 0; i < length; ++i)
            pairs.push_back({first + i, second + i});
    };
    exchange(1, 6, 5);
    exchange(11, 13, 2);
    exchange(15, 20, 5);
    exchange(25, 35, 10);
    exchange(45, 46, 1);
    exchange(47, 48, 1);
    exchange(49, 50, 1);
    exchange(51, 64, 13);
    exchange(77, 81, 3);
    exchange(85, 88, 3);
    exchange(91, 99, 8);
    exchange(107, 109, 2);
    exchange(111, 114, 3);
    exchange(117, 120, 3);
    exchange(123, 125, 2);
    exchange(127, 128, 1);
    exchange(130, 131, 1);
    exchange(132, 133, 1);
    exchange(134, 136, 2);
    std::vector<std::string> fens = samplePositions();
    std::mt19937 rng(5);
    for (const std::string& start : samplePositions()) {
        ASSERT_TRUE(board->setFen(start.c_str()));
        for (int ply = 0; ply < 30; ++ply) {
            Move m = randomLegalMove(*board, rng);
            if (m == NO_MOVE) break;
            board->move(m);
        }
        fens.push_back(board->getFen());
    }
    for (const std::string& fen : fens) {
        std::vector<int> f = fieldsFor(fen);
        std::vector<int> g = fieldsFor(mirrorFen(fen));
        ASSERT_EQ(f.size(), 138u);
        ASSERT_EQ(g.size(), 138u);
        std::vector<bool> seen(138, false);
        for (auto [a, b] : pairs) {
            EXPECT_EQ(f[a], g[b]) << fen << " field " << a;
            EXPECT_EQ(f[b], g[a]) << fen << " field " << b;
            seen[a] = seen[b] = true;
        }
        EXPECT_EQ(f[129], -g[129]);
        // Every field but 80, 84 and 129 is covered by the exchange.
        for (int i = 1; i <= 137; ++i) {
            if (i == 80 || i == 84 || i == 129) continue;
            EXPECT_TRUE(seen[i]) << "field " << i;
        }
    }
}

} // namespace
