// Transposition table: sizes, bounds, mate scores tied to the game ply, the replacement rule and the
// move rebuilt from the board.
#include <gtest/gtest.h>

#include "search/search_test_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// The failed-resize test asks for more memory than exists: let the allocator answer null.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace {

constexpr const char* KQK_PLY6 = "4k3/8/8/8/8/8/8/4K2Q w - - 0 4"; // game ply 6
constexpr const char* KQK_PLY8 = "4k3/8/8/8/8/8/8/4K2Q w - - 0 5"; // same position, game ply 8

class TranspositionTable : public ::testing::Test {
  protected:
    void TearDown() override { ASSERT_TRUE(engine().searcher.resizeHashTable(1ul << 20, true)); }
};

TEST_F(TranspositionTable, ResizeRoundsDownToPowersOfTwoAndNeverLeavesTheTableEmpty) {
    struct Case {
        unsigned long bytes;
        std::uint64_t entries;
    };
    const std::uint64_t entrySize = sizeof(HashEntry);
    const Case cases[] = {
        // In entries, so that the cases hold for 16-byte entries and for Windows' 24-byte ones.
        {entrySize << 23, 1ul << 23},                       // 128 MiB at 16 bytes
        {(entrySize << 22) + (entrySize << 21), 1ul << 22}, // 1.5 x 2^22 rounded down
        {entrySize << 16, 1ul << 16},
        {entrySize * 3, 2},
        {entrySize, 1},
        {entrySize - 1, 1}, // below one entry: one entry, never a table without entries
        {0, 1},
    };
    Searcher& s = engine().searcher;
    for (const Case& c : cases) {
        ASSERT_TRUE(s.resizeHashTable(c.bytes, true)) << c.bytes;
        EXPECT_EQ(s.table.entryCount, c.entries) << c.bytes;
        EXPECT_EQ(s.table.mask, c.entries - 1) << c.bytes;
    }
    // The one-entry table still stores and probes.
    engine().set(KQK_PLY6);
    s.storeHashData(3, -100, 100, 42, engine().move("h1h7"));
    int score = 0;
    EXPECT_TRUE(s.getHashData(-100, 100, 3, &score, nullptr));
    EXPECT_EQ(score, 42);
}

TEST_F(TranspositionTable, ResizeKeepsEntriesThatFitAndFailureKeepsTheOldTable) {
    Searcher& s = engine().searcher;
    engine().set(KQK_PLY6);
    ASSERT_TRUE(s.resizeHashTable(1ul << 20, true));
    s.storeHashData(5, -50, 50, 17, engine().move("h1h8"));
    const std::uint64_t oldIndex = engine().board.key & s.table.mask;
    const std::uint64_t oldCount = s.table.entryCount;
    ASSERT_TRUE(s.resizeHashTable(4ul << 20, true)); // grows: the entry stays at its position
    const std::uint64_t grownCount = s.table.entryCount;
    ASSERT_EQ(grownCount, 4 * oldCount);
    EXPECT_EQ(s.table.entries[oldIndex].key(), engine().board.key);
    EXPECT_EQ(s.table.entries[oldIndex].score(), 17);
    for (std::uint64_t k = oldCount; k < s.table.entryCount; k++)
        ASSERT_EQ(s.table.entries[k].key(), 0u) << "new entries start cleared";
    int score = 0;
    s.storeHashData(5, -50, 50, 17, engine().move("h1h8"));

    HashEntry* before = s.table.entries;
#ifndef _WIN32
    // Cannot be had. (On Windows the largest byte count, 4 GiB - 1, is a 3 GiB table that may be.)
    EXPECT_FALSE(s.resizeHashTable(~0ul, true));
#endif
    EXPECT_EQ(s.table.entries, before);
    EXPECT_EQ(s.table.entryCount, grownCount);
    EXPECT_TRUE(s.getHashData(-50, 50, 5, &score, nullptr));
    s.storeHashData(6, -50, 50, 18, engine().move("h1h8"));
    EXPECT_TRUE(s.getHashData(-50, 50, 6, &score, nullptr));
    EXPECT_EQ(score, 18);
}

// A table starts as zeroed pages that nothing is copied from and nothing
// cleared in until it is used; from then on its entries are kept by every
// resize and emptied by a clear, whoever wrote them: the searcher itself, or a
// helper sharing its table in a search the searcher prepared.
TEST(TranspositionTableUse, EntriesSurviveResizesAndAClearEmptiesThemWhoeverWroteThem) {
    Board board;
    Evaluator evaluator(board);
    Searcher owner(&board, &evaluator, nullptr, nullptr);
    Searcher helper(&board, &evaluator, nullptr, nullptr, false);
    ASSERT_TRUE(board.setFen(KQK_PLY6));
    auto shareTable = [&] {
        helper.table.entries = owner.table.entries;
        helper.table.entryCount = owner.table.entryCount;
        helper.table.mask = owner.table.mask;
    };
    auto probe = [&](int& score) { return owner.getHashData(-100, 100, 3, &score, nullptr); };
    const Move m = board.squaresToMove(7, 55); // h1h7
    struct Case {
        const char* what;
        bool prepared; // the owner prepares a search first
        bool byHelper; // the entry is stored by the helper
    };
    const Case cases[] = {
        {"stored by the owner without a search", false, false},
        {"stored by the owner in a search", true, false},
        {"stored by a helper in the owner's search", true, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(owner.resizeHashTable(1ul << 16, true)) << c.what;
        if (c.prepared) owner.prepare({});
        shareTable();
        (c.byHelper ? helper : owner).storeHashData(3, -100, 100, 42, m);
        // A larger table keeps every entry at its index; whether a probe finds it there depends on
        // the key's next bit, and on the entry size of the target, so the slot itself is checked.
        const std::uint64_t slot = board.key & owner.table.mask;
        ASSERT_EQ(owner.table.entries[slot].load().key, board.key) << c.what;
        int score = 0;
        for (unsigned long bytes : {1ul << 17, 1ul << 18, 1ul << 18}) {
            ASSERT_TRUE(owner.resizeHashTable(bytes, true)) << c.what;
            EXPECT_EQ(owner.table.entries[slot].load().key, board.key)
                << c.what << ": kept by a resize to " << bytes;
            EXPECT_EQ(owner.table.entries[slot].load().score(), 42) << c.what;
        }
        const std::uint64_t entries = owner.table.entryCount;
        owner.clearHashTable();
        EXPECT_FALSE(probe(score)) << c.what << ": cleared";
        EXPECT_EQ(owner.table.entryCount, entries) << c.what;
        for (std::uint64_t k = 0; k < owner.table.entryCount; k++)
            ASSERT_EQ(owner.table.entries[k].load().data, 0u) << c.what << ": entry " << k;
        // The cleared table fills and clears again.
        owner.storeHashData(3, -100, 100, 43, m);
        EXPECT_TRUE(probe(score)) << c.what;
        owner.clearHashTable();
        EXPECT_FALSE(probe(score)) << c.what;
    }
}

TEST_F(TranspositionTable, BoundsDecideWhichWindowsAProbeAnswers) {
    Searcher& s = engine().searcher;
    struct Probe {
        int alpha, beta;
        bool hit;
        int score;
    };
    struct Case {
        const char* what;
        int alpha, beta, best; // stored node
        int bound;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"fail high stores beta as a lower bound",
         0,
         50,
         80,
         BOUND_LOWER,
         {{0, 50, true, 50}, {0, 40, true, 50}, {0, 51, false, 0}, {60, 70, false, 0}}},
        {"best equal to alpha is an upper bound",
         10,
         50,
         10,
         BOUND_UPPER,
         {{10, 50, true, 10}, {20, 60, true, 10}, {9, 50, false, 0}}},
        {"best inside the window is exact",
         10,
         50,
         30,
         BOUND_EXACT,
         {{10, 50, true, 30}, {-500, -400, true, 30}, {400, 500, true, 30}}},
    };
    for (const Case& c : cases) {
        engine().set(KQK_PLY6);
        s.storeHashData(4, c.alpha, c.beta, c.best, engine().move("h1h5"));
        const HashEntry& e = s.table.entries[engine().board.key & s.table.mask];
        EXPECT_EQ(e.bound(), c.bound) << c.what;
        EXPECT_EQ(e.depth(), 4) << c.what;
        for (const Probe& p : c.probes) {
            int score = 0;
            EXPECT_EQ(s.getHashData(p.alpha, p.beta, 4, &score, nullptr), p.hit)
                << c.what << " probe " << p.alpha << ":" << p.beta;
            if (p.hit) {
                EXPECT_EQ(score, p.score) << c.what;
            }
        }
        // Too shallow for the request: no hit, but the move still comes out.
        Move m = NO_MOVE;
        EXPECT_FALSE(s.getHashData(c.alpha, c.beta, 5, nullptr, &m)) << c.what;
        EXPECT_EQ(m, engine().move("h1h5")) << c.what;
    }
}

TEST_F(TranspositionTable, MateScoresAreStoredRelativeToTheNode) {
    Searcher& s = engine().searcher;
    for (int sign : {1, -1}) {
        engine().set(KQK_PLY6);
        ASSERT_EQ(engine().board.ply, 6);
        s.storeHashData(2, -30000, 30000, sign * 29990, NO_MOVE);
        EXPECT_EQ(s.table.entries[engine().board.key & s.table.mask].score(), sign * 29996);
        int score = 0;
        EXPECT_TRUE(s.getHashData(-30000, 30000, 2, &score, nullptr));
        EXPECT_EQ(score, sign * 29990);

        ASSERT_TRUE(engine().board.setFen(KQK_PLY8));
        ASSERT_EQ(engine().board.ply, 8);
        EXPECT_TRUE(s.getHashData(-30000, 30000, 2, &score, nullptr));
        EXPECT_EQ(score, sign * 29988);
    }
    // So are the strong search's tablebase wins, in their band below the mates.
    for (int sign : {1, -1}) {
        engine().set(KQK_PLY6);
        s.storeHashData(2, -30000, 30000, sign * (TB_WIN_SCORE - 10), NO_MOVE);
        EXPECT_EQ(s.table.entries[engine().board.key & s.table.mask].score(), sign * (TB_WIN_SCORE - 4));
        ASSERT_TRUE(engine().board.setFen(KQK_PLY8));
        int score = 0;
        EXPECT_TRUE(s.getHashData(-30000, 30000, 2, &score, nullptr));
        EXPECT_EQ(score, sign * (TB_WIN_SCORE - 12));
    }
    // Ordinary scores are kept as they are.
    engine().set(KQK_PLY6);
    s.storeHashData(2, -30000, 30000, 27999, NO_MOVE);
    EXPECT_EQ(s.table.entries[engine().board.key & s.table.mask].score(), 27999);
}

TEST_F(TranspositionTable, DeeperEntriesSurviveWithinASearchButNotIntoTheNext) {
    Searcher& s = engine().searcher;
    ASSERT_TRUE(s.resizeHashTable(sizeof(HashEntry), true)); // one entry: every position collides
    engine().set(KQK_PLY6);
    std::uint64_t deepKey = engine().board.key;
    s.storeHashData(7, -100, 100, 11, NO_MOVE);

    engine().board.setFen("4k3/8/8/8/8/8/8/3QK3 w - - 0 4");
    ASSERT_NE(engine().board.key, deepKey);
    s.storeHashData(6, -100, 100, 22, NO_MOVE);
    EXPECT_EQ(s.table.entries[0].key(), deepKey);
    EXPECT_EQ(s.table.entries[0].score(), 11);
    s.storeHashData(7, -100, 100, 33, NO_MOVE); // equal depth replaces
    EXPECT_EQ(s.table.entries[0].score(), 33);

    s.table.generation = (s.table.generation + 1) % 16;
    engine().board.setFen(KQK_PLY6);
    s.storeHashData(1, -100, 100, 44, NO_MOVE);
    EXPECT_EQ(s.table.entries[0].key(), deepKey);
    EXPECT_EQ(s.table.entries[0].score(), 44);
    EXPECT_EQ(s.table.entries[0].age(), s.table.generation);
}

TEST_F(TranspositionTable, StoredMovesAreRebuiltFromTheBoard) {
    struct Case {
        const char* fen;
        const char* stored; // move as the search found it
        const char* read;   // move as the probe gives it back
    };
    const Case cases[] = {
        {"8/1P2k3/8/8/8/8/8/4K3 w - - 0 1", "b7b8n", "b7b8q"},  // underpromotion comes back as a queen
        {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8r", "b7a8q"}, // also when capturing
        {"4k3/8/8/8/8/8/1p6/4K3 b - - 0 1", "b2b1n", "b2b1q"},  // and for Black
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "e1g1"},     // castling flag rebuilt
        {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "e8c8", "e8c8"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e5d6", "e5d6"}, // en passant rebuilt
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 2", "e4d3", "e4d3"},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "a1a8"},
    };
    Searcher& s = engine().searcher;
    for (const Case& c : cases) {
        engine().set(c.fen);
        s.storeHashData(1, -10, 10, 0, engine().move(c.stored));
        Move m = NO_MOVE;
        s.getHashData(-10, 10, 1, nullptr, &m);
        EXPECT_EQ(m, engine().move(c.read)) << c.fen;
    }
    engine().set("4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 2");
    Move m = engine().move("e4d3");
    EXPECT_TRUE(moveIsEnPassant(m));
    EXPECT_EQ(moveCaptured(m), WHITE_PAWN);
}

} // namespace
