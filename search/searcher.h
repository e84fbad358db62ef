// The searcher: transposition table, exchange evaluation, the two node functions (the design's and
// the strong profile's) with their quiescence searches, time control, statistics and the root's
// iterative deepening.
//
// Every table the search touches is allocated when the searcher is built (or resized on request);
// nothing is allocated while a search runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>

#include "core/board.h"
#include "core/types.h"
#include "search/evaluation.h"
#include "search/hashentry.h"
#include "search/histories.h"
#include "search/moveorder.h"
#include "search/scores.h"
#include "search/searchrun.h"
#include "search/searchstack.h"
#include "search/tt.h"

class Evaluator;
class Tablebase;
class OpeningBook;
class SearchThreads;
class RootLines;

constexpr int ILLEGAL_ROOT_SCORE = -300000; // marks a root move that leaves the mover's king attacked

constexpr int MAX_SEARCH_PLY = 1000;              // rows and columns of the principal-variation table
constexpr unsigned EVAL_CACHE_ENTRIES = 1u << 16; // static evaluations kept by position key (1 MiB)
// The transposition table an engine gets when no size is asked for: 2^23 entries (128 MiB).
constexpr unsigned long DEFAULT_HASH_BYTES = (1ul << 23) * sizeof(HashEntry);

// A static evaluation (White's point of view) of the position with this key; key 0: empty.
struct EvalCacheEntry {
    std::uint64_t key;
    int score;
};

constexpr int PIECE_VALUES_SEE[8] = {0, 100, 99900, 300, 0, 300, 500, 900};
constexpr int PIECE_VALUES[8] = {0, 100, 99900, 300, 0, 300, 500, 1000};

// The longest time limit the clock keeps, in microseconds (about 12 days): a longer one is as good as
// none, and the clock's arithmetic in nanoseconds stays far from overflowing.
constexpr std::int64_t MAX_TIME_LIMIT = std::int64_t(1) << 40;

class Searcher {
  public:
    Board* board;
    Evaluation evaluation; // the searcher's one way to its evaluator (search/evaluation.h)
    // Set for searches whose play was measured with the hand-made evaluation (the strength limit's
    // levels): the net stays out of them even where it is switched on.
    bool handcraftedOnly = false;
    Tablebase* tablebase;     // may be null: no tablebase probes
    OpeningBook* openingBook; // may be null: no book moves

    // Transposition table (a helper of a parallel search uses its owner's entries and owns none).
    TranspositionTable table;

    // The evaluation depends on the position alone, and a search meets the same positions again
    // (each iteration, transpositions): their scores are kept here by key. prepareSearch empties the
    // cache when another weight set has been made active since it was filled.
    EvalCacheEntry* evalCache;
    unsigned evalCacheWeights = 0; // activeWeightsGeneration of the scores in evalCache

    // The design's per-ply rows, indexed by the board's game ply; the strong search keeps its own
    // in the search stack.
    Move (*moveLists)[MAX_MOVES];
    int (*seeValues)[MAX_MOVES];
    Move (*killers)[2];
    SearchStack stack;
    // The move made at each game ply of the path (NULL_MOVE for a null move).
    Move* pathMoves;
    // The success counters, counter moves, gravity and correction histories.
    SearchHistories histories;
    // The strong search's logarithmic reductions by plies and legal moves (sixteenths of a ply), and
    // the parameters they were made for.
    int (*lmrReductions)[64];
    int lmrReductionsFor[2] = {-1, -1};

    int rootPly = 0;
    int iidLevel = 0;                // above 0 while an internal iterative deepening search runs
    Move (*pvTable)[MAX_SEARCH_PLY]; // rows and columns by search ply (game ply - rootPly)
    // A node writes the rows of its search ply and the next one, after raising maxPly to its game ply
    // (a running search only ever lowers rootPly): the rows below maxPly - rootPly + 2 hold all it
    // wrote. Rows written under an earlier root, until the next prepareSearch clears them:
    int pvRowsWritten = 0;

    // The root list lives in moveLists[rootPly]; its scores and length here.
    int rootScores[MAX_MOVES];
    int rootMoveCount = 0;

    // Time control. Clock values are nanoseconds of the monotonic clock. The deadline, its switch
    // and the polling mask may be changed from another thread (a ponder hit) while a search runs.
    std::atomic<std::uint64_t> nodeMask{0x3FFF};
    std::int64_t startTime = 0;
    std::atomic<std::int64_t> deadline{0};
    std::int64_t hardDeadline = 0;
    std::atomic<bool> timeLimitActive{false};
    // The soft limit: no iteration starts once softLength nanoseconds (scaled by the best move's
    // stability and share of nodes) have passed since softStart; 0: none.
    std::atomic<std::int64_t> softStart{0};
    std::atomic<std::int64_t> softLength{0};
    std::uint64_t bestMoveNodes = 0; // nodes of the last iteration spent on its best move
    std::atomic<bool> timeUp{false};
    std::atomic<bool> aborted{false};
    // Limits a front end may add for one search (0: none): the search unwinds at the first clock
    // poll once nodes + quiescenceNodes reach nodeLimit, and after a root report whose score reaches
    // stopScore.
    std::uint64_t nodeLimit = 0;
    std::uint64_t softNodeLimit = 0; // no iteration starts once nodes + quiescenceNodes reach it
    int stopScore = 0;
    // The largest polling mask setTimelimit may choose: a small node budget is checked often enough
    // also after a ponder hit sets a new deadline from another thread.
    std::atomic<std::uint64_t> nodeMaskCap{0xFFFF};

    // Statistics.
    std::uint64_t nodes = 0;
    std::uint64_t quiescenceNodes = 0;
    std::uint64_t hashMovesFound = 0;
    std::uint64_t hashCutoffs = 0;
    std::uint64_t firstMovesNotHash = 0;
    std::uint64_t firstMoveCutoffs = 0;
    std::uint64_t killersFound = 0;
    std::uint64_t killerCutoffs = 0;
    std::uint64_t lmrTried = 0;
    std::uint64_t lmrFailed = 0;
    std::uint64_t cutoffsAtMove[MAX_MOVES];
    std::uint64_t quiescenceCutoffsAtMove[MAX_MOVES];
    int maxPly = 0;
    std::uint64_t tbHits = 0;
    // Main plus quiescence nodes, stored at every clock poll for other threads to read.
    std::atomic<std::uint64_t> publishedNodes{0};

    // Parallel search: the helper threads this searcher starts with every iterative deepening (null:
    // none), the nodes they searched in the last one, and, in a helper, how many plies deeper than the
    // iteration number it searches.
    SearchThreads* helpers = nullptr;
    std::uint64_t helperNodes = 0;
    int extraDepth = 0;

    // Reporting: with reportIterations, every iteration that ends without an abort is reported once
    // more. Several best lines: with rootLines (may be null) wanting more than one, every iteration
    // finds that many, each reported with its line number.
    bool reportIterations = false;
    RootLines* rootLines = nullptr;

    // The limits of the search prepared last.
    SearchLimits limits;

    // The pointer form accepts null for the tablebase and the book (no probes, no book moves);
    // without ownTable the searcher starts with no transposition table: a helper is given its
    // owner's, and the engine's own gets one sized by resizeHashTable once the size is known.
    Searcher(Board& board, Evaluator& evaluator, Tablebase& tb, OpeningBook& book);
    Searcher(Board* board, Evaluator* evaluator, Tablebase* tb, OpeningBook* book, bool ownTable = true);
    ~Searcher();
    Searcher(const Searcher&) = delete;
    Searcher& operator=(const Searcher&) = delete;

    // The transposition table at the board's position (search/tt.h).
    bool getHashData(int alpha, int beta, int depth, int* score, Move* move) const {
        return table.probe(*board, alpha, beta, depth, score, move);
    }
    bool getHashBound(int* score, int* bound, int* depth = nullptr) const {
        return table.bound(*board, score, bound, depth);
    }
    void storeHashData(int depth, int alpha, int beta, int score, Move move) {
        table.store(*board, depth, alpha, beta, score, move);
    }
    // The flag has no effect.
    bool resizeHashTable(unsigned long bytes, bool) { return table.resize(bytes); }
    // UCI's Clear Hash and a new game; tools and tests.
    void clearHashTable() { table.clear(); }
    // Starts loading the entry of the position with this key into the cache while the move that led
    // there is checked and made known to the evaluator, so that the probe that follows finds it there.
    void prefetchHashEntry(std::uint64_t key) const { table.prefetch(key); }
    // Starts loading the table entry and the kept evaluation of the position after m, long before
    // the search makes m: makeMove's prefetch comes too late for a node that probes at once.
    void prefetchAfter(Move m) const {
        const std::uint64_t key = board->keyAfter(m);
        table.prefetch(key);
        __builtin_prefetch(evalCache + (key & (EVAL_CACHE_ENTRIES - 1)));
    }
    // The one way the searcher makes and takes back a move: the board, the evaluation (which starts
    // loading the hand-made evaluation's pawn entry), the path of moves (pathMoves) and the prefetch
    // of the new position's table entry. The move need not be legal: the caller looks at its own
    // king after makeMove and takes an illegal move back.
    void makeMove(Move m) {
        pathMoves[board->ply] = m;
        board->move(m);
        prefetchHashEntry(board->key);
        evaluation.moveMade(m);
    }
    void undoMove(Move m) {
        evaluation.undoMove(m);
        board->undoMove(m);
    }
    void makeNullMove() {
        pathMoves[board->ply] = NULL_MOVE;
        board->makeNullMove();
        prefetchHashEntry(board->key);
        evaluation.nullMoveMade();
    }
    void undoNullMove() {
        evaluation.nullMoveUndone();
        board->undoNullMove();
    }
    // Forgets everything learnt from earlier searches (table, generation, history, killers), so that
    // a search from here on depends only on its position and limits.
    void clearLearning();
    // Permille of the table's first 1000 entries written by the current search generation.
    int hashFullPermille() const { return table.fullPermille(); }
    Move rebuildHashMove(std::uint16_t squares) const {
        return TranspositionTable::rebuildMove(*board, squares);
    }

    // Static exchange evaluation (see.cpp).
    void getSeeVals(int* values, Move* moves, int count) const;

    // A search of the board's position by the node function the parameters choose (strongSearch):
    // the design's (search.cpp, quiescence.cpp) or the strong one (strongsearch.cpp,
    // strongquiescence.cpp), which reads no cutNode.
    int search(int alpha, int beta, int depth, Move* bestMove, bool cutNode);
    int quiescenceSearch(int alpha, int beta, Move* bestMove, bool cutNode);
    int designSearch(int alpha, int beta, int depth, Move* bestMove, bool cutNode);
    int designQuiescence(int alpha, int beta, Move* bestMove, bool cutNode);
    int strongSearch(int alpha, int beta, int depth, Move* bestMove);
    int strongQuiescence(int alpha, int beta, Move* bestMove);
    int generateCaptures(Move* moves) const;

    // The continuation rows of a node: the ones after the last and the second last move on the path,
    // null where that is no real move or lies before the root.
    void continuationRows(std::int16_t* rows[2]) const {
        const int p = board->ply;
        for (int back = 1; back <= 2; back++) {
            const Move m = p - back >= rootPly ? pathMoves[p - back] : NO_MOVE;
            rows[back - 1] = isRealMove(m) ? histories.rowAfter(m) : nullptr;
        }
    }
    // The side to move's static evaluation moved by the parameter set's share of the correction of
    // its pawn structure, and the correction learning from a search at this depth (plies) that found
    // the position worth score where its evaluation was raw.
    int correctedEval(int raw) const;
    void updateCorrection(int raw, int score, int plies);

    // Time control and statistics (timecontrol.cpp).
    static std::int64_t now(); // nanoseconds of the monotonic clock
    // A limit beyond MAX_TIME_LIMIT (or below its negative) counts as that bound.
    void setTimelimit(long microseconds);
    void setSoftLimit(std::int64_t microseconds); // from now; 0: none
    void checkTimeout();
    // Looks at the clock every nodeMask + 1 nodes; true when the search must unwind.
    bool pollClock() {
        if ((nodes & nodeMask.load(std::memory_order_relaxed)) == 0) {
            publishedNodes.store(nodes + quiescenceNodes, std::memory_order_relaxed);
            if (timeUp.load(std::memory_order_relaxed)) {
                aborted.store(true, std::memory_order_relaxed);
                return true;
            }
            checkTimeout();
        }
        return aborted.load(std::memory_order_relaxed);
    }
    void outputSearchStats() const; // to standard output
    void outputSearchStats(std::ostream& out) const;
    void resetStatistics();

    // The one way to start a search (searchrun.cpp): prepare readies the searcher for the board's
    // position under these limits (flags, statistics, hash generation, principal-variation table,
    // root, evaluation, clock), so that from its return on the search may be stopped or its deadline changed
    // from another thread; run then searches: a book move when limits allow one, else the root
    // moves, answered by the tablebases or by the iterative deepening. With helper threads, they
    // search beside it from start to end. The choice is also at the front of the root list
    // (rootBestMove) and its line in pvTable[0].
    void prepare(const SearchLimits& searchLimits);
    SearchResult run(const SearchReport& report);
    // Makes the board's position the root for searches called without prepare (the console's
    // analyze, the tuning modes), keeping track of the rows written under the old root; a stop or a
    // deadline left over from an earlier search is cleared, so that the search runs to its end.
    void setRoot();
    bool rootHasMove() const { return rootMoveCount > 0 && rootScores[0] > ILLEGAL_ROOT_SCORE; }
    Move rootBestMove() const;

    // Tablebase choice over a move list (tbroot.cpp): the best move by distance to mate and its
    // score from the mover's point of view; -300000 and no move when nothing could be probed.
    int selectTablebaseMove(Move* moves, int count, Move* best);

    // Score of the position for the side to move by the static evaluation.
    int staticScore() const;

  private:
    // The quiescence searches past their table probe and check test, for a position not in check that
    // the table had no answer for at depth 0 (the node functions come here straight from their own
    // probe).
    int designQuiescenceNotInCheck(int alpha, int beta, Move* bestMove, bool cutNode);
    int strongQuiescenceNotInCheck(int alpha, int beta, Move* bestMove);
    void allocateRows();
    void releaseRows();
    // What every node of either search does first: a stale root taken as its own, the deepest ply
    // noted. True, with its score, for a node that ends there: a draw by the fifty-move rule or by
    // repetition, or a position past the rows or the game histories, scored as it stands.
    bool scoredWithoutSearch(int* score);
    void notePvRows();
    bool probeTablebaseInSearch(int* score);
    // The steps of prepare and run (root.cpp).
    void prepareSearch();
    void startClock(std::int64_t limitMicroseconds, std::int64_t extraMicroseconds);
    int generateRootMoves();
    // The tablebase choice at the root, if the tables know the position: the move (possibly none) is
    // pvTable[0][0], also at the front of the root list, reported at depth 1.
    bool probeRootTablebase(int* score, ThinkingCallback report);
    // Iterates depth 1..limits.depth, every iteration but the first under the deadline when the
    // search is timed.
    void iterativeDeepening(const SearchReport& report);
    void reportRoot(int depth, int line, int bound, ThinkingCallback report);
    // The main nodes of a report: this thread's and everything the running helpers have counted.
    std::uint64_t reportedNodes() const;
    void iterate(const SearchReport& report);
    // True when the soft limit forbids another iteration after one whose best move has stayed the
    // same for stableIterations iterations and took bestMoveNodes of iterationNodes.
    bool softLimitReached(int stableIterations, std::uint64_t iterationNodes) const;
    // One pass of an iteration at depth d over the root moves line..n-1 (the ones above are lines
    // found before), aspiring around prev: its best move ends in place `line`. Returns the pass's
    // alpha: the best score it found, or the lowest bound of the iteration when it found none.
    int searchRootLine(int line, int d, int n, int prev, int& lastDepth, const SearchReport& report);
};
