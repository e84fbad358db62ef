// The helper threads of a parallel search. Every helper searches the same root as the thinking
// thread, each with a board, an evaluator and a searcher of its own, over the thinking thread's
// transposition table; only the thinking thread decides, reports and plays, the helpers only fill
// the shared table. Helpers are made when the thread count is set and parked between searches:
// the owner's iterative deepening starts them and stops them again on every way it ends.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class Searcher;

constexpr int MAX_SEARCH_THREADS = 256;

class SearchThreads {
  public:
    struct Helper;

    SearchThreads();
    ~SearchThreads();
    SearchThreads(const SearchThreads&) = delete;
    SearchThreads& operator=(const SearchThreads&) = delete;

    // Search threads in all, the owner's included (clamped to 1..MAX_SEARCH_THREADS). Never while a
    // search runs. False when memory or threads for all of them cannot be had: the count stays what
    // it was (threads() tells how many; fewer only if even those cannot be had again).
    bool setThreads(int count);
    int threads() const { return int(helpers.size()) + 1; }

    // Called by the owner's thread just before it searches its root and just after: start copies
    // the owner's position and table; stop ends every helper and waits until all are parked, then
    // gives their nodes (main and quiescence).
    void start(const Searcher& owner, int maxDepth);
    std::uint64_t stop();
    // Nodes the running helpers have counted so far (read while they search); 0 between searches.
    std::uint64_t runningNodes() const;
    // True when no helper is searching.
    bool idle();
    // Refits every helper's net evaluator to the net in force (never while a search runs).
    void resetNnue();

  private:
    std::vector<std::unique_ptr<Helper>> helpers;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable parked;
    std::uint64_t generation = 0; // one more for every start
    int running = 0;              // helpers between their start and their parking
    bool stopping = false;
    bool quitting = false;
    // Started and not yet stopped: written by the owner's thread, read by runningNodes anywhere.
    std::atomic<bool> active{false};
    int depthLimit = 0;

    void run(Helper& helper, std::uint64_t seen);
    void joinAll();
    // Ends the helpers there are and makes count - 1 new ones; false, with those made so far, when
    // memory or a thread cannot be had.
    bool makeHelpers(int count);
};
