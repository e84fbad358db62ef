// No allocation while the search runs: every global operator new of this test program is counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "eval/nnueactive.h"
#include "eval/nnueevaluator.h"
#include "search/search_test_fixture.h"
#include "support/legal_moves.h"

// The replacements below pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// The operators below replace the global ones for the whole program, so they see allocations from
// every thread, hence the atomics. They count only while this flag is up, and the test raises it
// just around the calls it measures, which keeps setup and the test framework out of the count.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
} // namespace

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may answer a request for 0 bytes with null, which would read as out of memory here,
    // so such a request takes one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the single-object form, which does the counting, so an array counts once.
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(NoAllocation, SearchesAllocateNothing) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    };
    for (const char* fen : fens) {
        SearchEngine& e = engine();
        e.set(fen);
        Searcher& s = e.searcher;
        counting = true;
        allocations = 0;
        SearchLimits limits;
        limits.depth = 7;
        s.prepare(limits);
        s.run({});
        s.search(-30000, 30000, 80, nullptr, false);
        s.quiescenceSearch(-30000, 30000, nullptr, false);
        counting = false;
        // Read after counting has stopped, so that nothing the check allocates is counted.
        EXPECT_EQ(allocations.load(), 0) << fen;
        // A search that did no work would also allocate nothing; a root move shows that it ran.
        EXPECT_TRUE(s.rootHasMove());
    }
    // The net's evaluator, made before, allocates nothing move by move: moves, null moves, take-backs,
    // evaluations and a reset.
    static Board b;
    ASSERT_TRUE(b.setFen(fens[0]));
    NnueEvaluator nnue(b, nnueNetInForce());
    // The vector allocates, so the moves are listed before counting starts.
    const std::vector<Move> moves = legalMoves(b);
    counting = true;
    allocations = 0;
    nnue.reset();
    for (Move m : moves) {
        b.move(m);
        nnue.moveMade(m);
        nnue.evaluate();
        b.makeNullMove();
        nnue.nullMoveMade();
        nnue.evaluate();
        // Undone in reverse order, the null move before the move it followed.
        nnue.nullMoveUndone();
        b.undoNullMove();
        nnue.undoMove(m);
        b.undoMove(m);
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0) << "the net's evaluator";
    // The counter itself works.
    counting = true;
    allocations = 0;
    ::operator delete(::operator new(16));
    counting = false;
    // Calling operator new directly matters: the compiler may leave out a new expression, but this
    // call counts exactly 1.
    EXPECT_EQ(allocations.load(), 1);
}

} // namespace
