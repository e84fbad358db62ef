// What a search at the root is given and what it gives back: its limits, the lines it reports while
// it runs, and its answer. Every search of the engine starts the same way:
//   searcher.prepare(limits); // on the thread that must see the clock running, before anything
//                             // that may stop or shorten the search from outside
//   SearchResult r = searcher.run(report);
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>

#include "core/types.h"
#include "search/hashentry.h" // the bounds of a reported score

// Iterations asked for when a caller sets no other depth: far more than any search reaches.
constexpr int UNLIMITED_DEPTH = 1000;

struct SearchLimits {
    int depth = UNLIMITED_DEPTH; // iterations 1..depth; below 1 none runs and nothing is chosen
    // Microseconds for the search (0: no time limit, and then every iteration runs to its end), and
    // the extra microseconds it may take when its best move fails low late.
    std::int64_t time = 0;
    std::int64_t extraTime = 0;
    // Main and quiescence nodes, checked at every clock poll (0: none). A node limit polls the clock
    // every 64 nodes at least, so that a search without a time limit stops at the same node every
    // time.
    std::uint64_t nodes = 0;
    // A soft node limit (0: none): no iteration starts once the main and quiescence nodes reach it,
    // while nodes stays the hard limit that may cut an iteration short.
    std::uint64_t softNodes = 0;
    int stopScore = 0; // the search stops after a root report whose score reaches this (0: never)
    // The root moves to choose from (empty: all of them). The moves are read when the search runs.
    std::span<const Move> rootMoves;
    bool useBook = false;      // a book move, if the searcher has a book that knows the position
    bool rootTablebase = true; // a tablebase answer at the root, if the searcher has the tables

    bool timed() const { return time != 0; }
};

// One line of the search's thinking: a new best move at the root, or an iteration's end.
struct ThinkingLine {
    int depth;
    int score; // side to move at the root
    // BOUND_EXACT, or BOUND_LOWER / BOUND_UPPER when the aspiration search of the move failed high /
    // low and was cut short before the score was resolved.
    int bound;
    int line;                            // 1, 2, ... with several lines wanted; 0 for the single best line
    unsigned long long nodes;            // main nodes, the helper threads' included
    const Move* pv;                      // zero-terminated
    unsigned long long timeMicroseconds; // since the search started
    int selectiveDepth;
    unsigned long long tablebaseHits;
};

using ThinkingCallback = void (*)(const ThinkingLine& line);

struct SearchReport {
    ThinkingCallback thinking = nullptr; // every new best line (may be null)
    std::ostream* trace = nullptr;       // the console's trace of every root move (may be null)
};

enum class MoveSource { SEARCH, BOOK, TABLEBASE };

struct SearchResult {
    Move move = NO_MOVE; // NO_MOVE: no legal move, or no iteration ran
    int score = 0;       // side to move; 0 for a book move and when there is no move
    MoveSource source = MoveSource::SEARCH;
};
