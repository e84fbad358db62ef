// Time control (deadline and polling interval) and the search statistics.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <string>

#include "search/searcher.h"

// Turns a time limit in microseconds into a steady-clock deadline in nanoseconds plus a node mask,
// and raises the abort flag once the deadline or the node limit is passed. The limits and flags
// are atomics accessed with relaxed ordering, while the counters behind the node limit and the
// printed statistics are plain members, zeroed together.
std::int64_t Searcher::now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Searcher::setTimelimit(long microseconds) {
    // Clamping comes first so that the conversion to nanoseconds works on a bounded value. A
    // negative limit puts the deadline in the past, so the next checkTimeout aborts.
    const std::int64_t t = std::clamp<std::int64_t>(microseconds, -MAX_TIME_LIMIT, MAX_TIME_LIMIT);
    deadline.store(now() + t * 1000, std::memory_order_relaxed);
    timeLimitActive.store(true, std::memory_order_relaxed);
    // Read the clock about every 0.9 % of the limit, counting a microsecond as a node.
    std::int64_t q = t * 900000 / 100000000;
    std::uint64_t mask;
    if (q > 90000) {
        mask = 0xFFFF;
    } else if (q <= 1) {
        mask = 0;
    } else {
        // Largest power of two not above q, less one, giving a mask of low bits: 1 s gives q =
        // 9000, then 8192, then 8191.
        mask = 1;
        while (mask * 2 <= std::uint64_t(q))
            mask *= 2;
        mask -= 1;
    }
    // The cap can only lower the mask.
    nodeMask.store(std::min(mask, nodeMaskCap.load(std::memory_order_relaxed)), std::memory_order_relaxed);
}

void Searcher::setSoftLimit(std::int64_t microseconds) {
    softStart.store(now(), std::memory_order_relaxed);
    softLength.store(microseconds > 0 ? microseconds * 1000 : 0, std::memory_order_relaxed);
}

// timeUp is recomputed on each call, so a later deadline clears it again; aborted is only ever set
// here and stays set.
void Searcher::checkTimeout() {
    if (timeLimitActive.load(std::memory_order_relaxed)) {
        bool up = now() > deadline.load(std::memory_order_relaxed);
        timeUp.store(up, std::memory_order_relaxed);
        if (up) aborted.store(true, std::memory_order_relaxed);
    } else {
        timeUp.store(false, std::memory_order_relaxed);
    }
    // The node limit applies with or without a time limit; 0 means none.
    if (nodeLimit != 0 && nodes + quiescenceNodes >= nodeLimit)
        aborted.store(true, std::memory_order_relaxed);
}

// Zeroing both node counters also restarts the count that checkTimeout holds against nodeLimit.
void Searcher::resetStatistics() {
    nodes = 0;
    quiescenceNodes = 0;
    hashMovesFound = 0;
    hashCutoffs = 0;
    firstMovesNotHash = 0;
    firstMoveCutoffs = 0;
    killersFound = 0;
    killerCutoffs = 0;
    lmrTried = 0;
    lmrFailed = 0;
    std::memset(cutoffsAtMove, 0, sizeof(cutoffsAtMove));
    std::memset(quiescenceCutoffsAtMove, 0, sizeof(quiescenceCutoffsAtMove));
    tbHits = 0;
    publishedNodes.store(0, std::memory_order_relaxed);
    helperNodes = 0;
}

void Searcher::outputSearchStats() const { outputSearchStats(std::cout); }

void Searcher::outputSearchStats(std::ostream& out) const {
    // Built as one string and written with a single insertion. Move numbers without cutoffs are
    // left out: 12 at 0 and 3 at 2 print as "0 12, 2 3, ".
    std::string line = "# Nodes: " + std::to_string(nodes) +
                       " Quiescence nodes: " + std::to_string(quiescenceNodes) + " Cutoffs at nth move: ";
    for (int n = 0; n < MAX_MOVES; n++)
        if (cutoffsAtMove[n]) line += std::to_string(n) + " " + std::to_string(cutoffsAtMove[n]) + ", ";
    line += "Quiescence at nth move: ";
    for (int n = 0; n < MAX_MOVES; n++)
        if (quiescenceCutoffsAtMove[n])
            line += std::to_string(n) + " " + std::to_string(quiescenceCutoffsAtMove[n]) + ", ";
    line += "Hash moves found: " + std::to_string(hashMovesFound) +
            " Cutoff: " + std::to_string(hashCutoffs) +
            " First moves not hash: " + std::to_string(firstMovesNotHash) +
            " Cutoff: " + std::to_string(firstMoveCutoffs) +
            " Killer moves found: " + std::to_string(killersFound) +
            " Killer moves cutoff: " + std::to_string(killerCutoffs) +
            " LMR tried: " + std::to_string(lmrTried) + " LMR failed: " + std::to_string(lmrFailed) + "\n";
    out << line << std::flush;
}
