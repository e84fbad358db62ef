// The pawn hash table: sizing, hits and misses, collisions, and a table without entries.
#include <gtest/gtest.h>

#include <cstdlib>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <memory>
#include <random>

#include "core/board.h"
#include "eval/evaluator.h"
#include "eval/pawnhash.h"
#include "evaltestutil.h"
#include "support/address_limit.h"

namespace {

constexpr unsigned MIB = 1u << 20;

TEST(PawnHashTable, StartsWithSixtyFiveThousandEmptyEntries) {
    auto board = std::make_unique<Board>();
    Evaluator evaluator(*board);
    EXPECT_EQ(evaluator.pawnTableSize, 65536u);
    EXPECT_EQ(evaluator.pawnTableMask, 65535u);
    EXPECT_EQ(evaluator.pawnTableMegabytes(), 6u);
    for (std::uint32_t i = 0; i < evaluator.pawnTableSize; ++i)
        ASSERT_EQ(evaluator.pawnTable[i].whitePawns, PAWN_ENTRY_EMPTY);
}

TEST(PawnHashTable, ResizeRoundsDownToAPowerOfTwo) {
    struct Case {
        unsigned bytes;
        std::uint32_t entries;
        unsigned reportedMegabytes;
    };
    const Case cases[] = {
        {6 * MIB, 65536, 6}, {1 * MIB, 8192, 1}, {88, 1, 1}, {175, 1, 1},
        {176, 2, 1},         {87, 0, 0},         {0, 0, 0},  {100 * MIB, 1048576, 88},
    };
    auto board = std::make_unique<Board>();
    Evaluator evaluator(*board);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        ASSERT_TRUE(evaluator.resizePawnHashTable(c.bytes, false));
        EXPECT_EQ(evaluator.pawnTableSize, c.entries);
        EXPECT_EQ(evaluator.pawnTableMask, std::uint64_t(c.entries) - 1);
        EXPECT_EQ(evaluator.pawnTableMegabytes(), c.reportedMegabytes);
        for (std::uint32_t i = 0; i < evaluator.pawnTableSize; ++i)
            ASSERT_EQ(evaluator.pawnTable[i].whitePawns, PAWN_ENTRY_EMPTY);
    }
}

// Evaluations agree whatever the table size, on the first (missing) and the second (hitting)
// call, along random games; with one entry nearly every new structure collides and overwrites.
TEST(PawnHashTable, SameEvaluationForEveryTableSizeHitOrMiss) {
    const unsigned budgets[] = {0, 87, 88, 176, 1 * MIB};
    auto board = std::make_unique<Board>();
    auto reference = std::make_unique<Evaluator>(*board);
    ASSERT_TRUE(reference->resizePawnHashTable(0));
    std::vector<std::unique_ptr<Evaluator>> evaluators;
    for (unsigned bytes : budgets) {
        evaluators.push_back(std::make_unique<Evaluator>(*board));
        ASSERT_TRUE(evaluators.back()->resizePawnHashTable(bytes));
    }
    std::mt19937 rng(7);
    for (int game = 0; game < 12; ++game) {
        const std::string& start = samplePositions()[game % samplePositions().size()];
        ASSERT_TRUE(board->setFen(start.c_str()));
        reference->initMaterial();
        for (auto& e : evaluators)
            e->initMaterial();
        for (int ply = 0; ply < 120; ++ply) {
            int expected = reference->evaluate();
            for (auto& e : evaluators) {
                ASSERT_EQ(e->evaluate(), expected) << board->getFen() << " table " << e->pawnTableSize;
                ASSERT_EQ(e->evaluate(), expected) << board->getFen() << " table " << e->pawnTableSize;
                for (int c = 0; c < 2; ++c) {
                    ASSERT_EQ(e->pawnAttacks[c], reference->pawnAttacks[c]);
                    ASSERT_EQ(e->pawnHoles[c], reference->pawnHoles[c]);
                    ASSERT_EQ(e->blockedPawns[c], reference->blockedPawns[c]);
                    ASSERT_EQ(e->passedPawns[c], reference->passedPawns[c]);
                }
            }
            Move m = randomLegalMove(*board, rng);
            if (m == NO_MOVE) break;
            board->move(m);
            reference->moveMade(m);
            for (auto& e : evaluators)
                e->moveMade(m);
        }
    }
}

TEST(PawnHashTable, SameStructureByDifferentMoveOrdersHitsOneEntry) {
    auto board = std::make_unique<Board>();
    Evaluator evaluator(*board);
    auto play = [&](std::initializer_list<std::pair<int, int>> moves) {
        ASSERT_TRUE(board->setFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
        evaluator.initMaterial();
        for (auto [from, to] : moves) {
            Move m = board->squaresToMove(uchar(from), uchar(to));
            board->move(m);
            evaluator.moveMade(m);
        }
    };
    play({{12, 28}, {52, 36}, {11, 19}}); // e4 e5 d3
    std::uint64_t firstKey = evaluator.pawnKey;
    int first = evaluator.evaluate();
    const PawnHashEntry& entry = evaluator.pawnTable[firstKey & evaluator.pawnTableMask];
    EXPECT_EQ(entry.whitePawns, board->bitboards[WHITE_PAWN]);
    EXPECT_EQ(entry.blackPawns, board->bitboards[BLACK_PAWN]);
    play({{11, 19}, {52, 36}, {12, 28}}); // d3 e5 e4
    EXPECT_EQ(evaluator.pawnKey, firstKey);
    EXPECT_EQ(evaluator.evaluate(), first);
}

// A table starts as zeroed entries, and a zeroed entry is the one a position without pawns would
// have: such positions are never looked up nor kept, and evaluate as without a table.
TEST(PawnHashTable, PositionsWithoutPawnsNeverUseTheTable) {
    const char* fens[] = {
        "4k3/8/8/3n4/8/2N5/8/4K3 w - - 0 1", // knights on squares no pawn guards
        "r3k3/8/8/8/3B4/8/8/4K2R w K - 0 1",
        "4k3/8/8/8/8/8/8/4K3 b - - 0 1",
        "r1bq1rk1/4bn2/2n5/8/2B5/2N2N2/4Q3/R3K2R w KQ - 0 20",
    };
    auto board = std::make_unique<Board>();
    Evaluator evaluator(*board, 1 * MIB);
    auto reference = std::make_unique<Board>();
    Evaluator uncached(*reference, 0);
    for (const char* fen : fens) {
        ASSERT_TRUE(board->setFen(fen)) << fen;
        ASSERT_TRUE(reference->setFen(fen)) << fen;
        evaluator.initMaterial();
        uncached.initMaterial();
        ASSERT_EQ(evaluator.pawnKey, 0u) << fen;
        const int expected = uncached.evaluate();
        EXPECT_EQ(evaluator.evaluate(), expected) << fen;
        EXPECT_EQ(evaluator.evaluate(), expected) << fen;
    }
    const PawnHashEntry& first = evaluator.pawnTable[0]; // where a pawn key of 0 points
    EXPECT_EQ(first.whitePawns, PAWN_ENTRY_EMPTY);
    EXPECT_EQ(first.blackPawns, PAWN_ENTRY_EMPTY);
    EXPECT_EQ(first.scoreMg, 0);
    EXPECT_EQ(first.pawnHoles[0], 0u);
}

// A budget below one entry leaves a table without entries: evaluation computes the pawn terms
// every time and never touches the (empty) array.
TEST(PawnHashTable, TableWithoutEntriesIsNeverTouched) {
    auto board = std::make_unique<Board>();
    Evaluator evaluator(*board);
    ASSERT_TRUE(evaluator.resizePawnHashTable(0));
    EXPECT_EQ(evaluator.pawnTableSize, 0u);
    EXPECT_EQ(evaluator.pawnTableMask, ~std::uint64_t(0));
    ASSERT_TRUE(board->setFen("r3k2r/pp1n1ppp/2p1pn2/q7/1bPP4/2N1PN2/PP1B1PPP/R2QKB1R w KQkq - 0 9"));
    evaluator.initMaterial();
    EXPECT_EQ(evaluator.evaluate(), 548);
    EXPECT_EQ(evaluator.evaluate(), 548);
}

// When the memory cannot be had the resize fails and the old table stays in place, untouched.
// Run in a child process with a small address-space limit (not under the sanitizers, whose
// allocators reserve large address ranges of their own).
#ifndef _WIN32 // POSIX processes and address-space limits
TEST(PawnHashTable, FailedResizeKeepsTheOldTable) {
    if (const char* why = addressLimitUnavailable()) GTEST_SKIP() << why;
    auto board = std::make_unique<Board>();
    Evaluator evaluator(*board);
    ASSERT_TRUE(board->setFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
    evaluator.initMaterial();
    ASSERT_EQ(evaluator.evaluate(), 33); // fills one entry
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{512u * MIB, 512u * MIB};
        setrlimit(RLIMIT_AS, &limit);
        PawnHashEntry* oldTable = evaluator.pawnTable;
        std::uint32_t oldSize = evaluator.pawnTableSize;
        bool resized = evaluator.resizePawnHashTable(4095u * MIB);
        bool kept = evaluator.pawnTable == oldTable && evaluator.pawnTableSize == oldSize &&
                    evaluator.pawnTableMask == oldSize - 1 &&
                    evaluator.pawnTable[evaluator.pawnKey & evaluator.pawnTableMask].whitePawns ==
                        board->bitboards[WHITE_PAWN];
        _exit(!resized && kept && evaluator.evaluate() == 33 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

} // namespace
