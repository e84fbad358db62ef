// Helper threads of the parallel search: made once per thread count, parked on a condition
// variable between searches, started and stopped by the owner's iterative deepening.
#include "search/threads.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <thread>

#include "core/board.h"
#include "eval/evaluator.h"
#include "eval/nnueactive.h"
#include "eval/nnueevaluator.h"
#include "search/searcher.h"

namespace {
// The helpers' own pawn tables are small: they only cache what their evaluator computes anyway.
constexpr unsigned HELPER_PAWN_TABLE_BYTES = 1u << 20;
} // namespace

struct SearchThreads::Helper {
    Board board{};
    Evaluator evaluator{board, HELPER_PAWN_TABLE_BYTES};
    NnueEvaluator nnue{board, nnueNetInForce()}; // the net's accumulators, made with the thread
    Searcher searcher{&board, &evaluator, nullptr, nullptr, false}; // no tablebases, no book, no table
    Helper() { searcher.evaluation.nnue = &nnue; }
    int index = 0;
    int tableGeneration = 0;
    std::uint64_t nodes = 0;
    std::thread thread;
};

SearchThreads::SearchThreads() = default;

SearchThreads::~SearchThreads() { joinAll(); }

void SearchThreads::joinAll() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        quitting = true;
    }
    wake.notify_all();
    for (auto& h : helpers)
        if (h->thread.joinable()) h->thread.join();
    helpers.clear();
    std::lock_guard<std::mutex> lock(mutex);
    quitting = false;
}

bool SearchThreads::setThreads(int count) {
    count = std::clamp(count, 1, MAX_SEARCH_THREADS);
    const int old = threads();
    if (count == old) return true;
    if (makeHelpers(count)) return true;
    // Memory or threads ran out. Helpers up to the very limit would leave the program nothing for
    // the thinking thread and the next allocations: the old count is made again, which fitted.
    makeHelpers(old);
    return false;
}

bool SearchThreads::makeHelpers(int count) {
    joinAll();
    for (int k = 1; k < count; k++) {
        // A helper's searcher and evaluator report memory they cannot have as the allocation does.
        std::unique_ptr<Helper> h;
        try {
            h.reset(new Helper);
        } catch (const std::bad_alloc&) {
            return false;
        }
        h->index = k;
        std::uint64_t seen;
        {
            std::lock_guard<std::mutex> lock(mutex);
            seen = generation;
        }
        Helper& helper = *h;
        try {
            h->thread = std::thread([this, &helper, seen] { run(helper, seen); });
        } catch (const std::system_error&) {
            return false;
        }
        helpers.push_back(std::move(h));
    }
    return true;
}

void SearchThreads::start(const Searcher& owner, int maxDepth) {
    if (helpers.empty()) return;
    for (auto& h : helpers) {
        h->board = *owner.board;
        h->searcher.table.share(owner.table);
        h->tableGeneration = owner.table.generation;
        h->searcher.handcraftedOnly = owner.handcraftedOnly;
        // The owner may report before a helper has woken: its count of the last search is gone.
        h->searcher.publishedNodes.store(0, std::memory_order_relaxed);
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        generation++;
        running = int(helpers.size());
        stopping = false;
        depthLimit = maxDepth;
    }
    active = true;
    wake.notify_all();
}

std::uint64_t SearchThreads::stop() {
    if (!active) return 0;
    active = false;
    std::unique_lock<std::mutex> lock(mutex);
    stopping = true;
    for (auto& h : helpers)
        h->searcher.aborted.store(true);
    parked.wait(lock, [this] { return running == 0; });
    std::uint64_t total = 0;
    for (auto& h : helpers)
        total += h->nodes;
    return total;
}

void SearchThreads::resetNnue() {
    for (auto& h : helpers)
        h->nnue.reset();
}

std::uint64_t SearchThreads::runningNodes() const {
    std::uint64_t total = 0;
    if (!active.load(std::memory_order_relaxed)) return 0; // the counts are of a search that has ended
    for (auto& h : helpers)
        total += h->searcher.publishedNodes.load(std::memory_order_relaxed);
    return total;
}

bool SearchThreads::idle() {
    std::lock_guard<std::mutex> lock(mutex);
    return running == 0;
}

void SearchThreads::run(Helper& h, std::uint64_t seen) {
    Searcher& s = h.searcher;
    for (;;) {
        int limit;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return quitting || generation != seen; });
            if (quitting) return;
            seen = generation;
            limit = depthLimit;
        }
        SearchLimits limits;
        limits.depth = limit;
        // prepare resets the evaluation to the new board, and clears the abort flag: a stop that
        // came first is carried out below.
        s.prepare(limits);
        s.table.generation = h.tableGeneration;
        // Every other helper runs a ply ahead of the owner, so that its entries are ready when the
        // owner's next iteration needs them.
        s.extraDepth = h.index % 2;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping) s.aborted.store(true);
        }
        s.run({});
        std::lock_guard<std::mutex> lock(mutex);
        h.nodes = s.nodes + s.quiescenceNodes;
        if (--running == 0) parked.notify_all();
    }
}
