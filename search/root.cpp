// The root of a search: preparation, the clock, the root list, the tablebase shortcut and the
// iterative deepening with aspiration windows that both the thinking thread and the console run.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <ostream>

#include "core/board.h"
#include "core/movetext.h"
#include "eval/evaluator.h"
#include "eval/weights.h"
#include "knowledge/tablebase.h"
#include "search/multipv.h"
#include "search/nnuechoice.h"
#include "search/pvtable.h"
#include "search/searcher.h"
#include "search/searchparams.h"
#include "search/threads.h"

// A node at height h writes its move into row h + 1, so the deepest height plus 2 is the number of
// rows touched: root ply 40 and deepest ply 45 give 7 rows, 0 to 6. The maximum is kept until
// prepareSearch clears the rows, so this must run before rootPly or maxPly changes.
void Searcher::notePvRows() { pvRowsWritten = std::max(pvRowsWritten, maxPly - rootPly + 2); }

// Moves the root to the board's current ply and drops any stop left from before, without clearing
// the principal-variation table; the rows used under the old root are noted first, for the next
// prepareSearch.
void Searcher::setRoot() {
    notePvRows();
    rootPly = board->ply;
    aborted = false;
    timeUp = false;
    timeLimitActive = false;
}

void Searcher::prepareSearch() {
    // Every search starts on an empty principal-variation table; only the rows written since the
    // last one are cleared.
    notePvRows();
    // At least two rows are cleared, because the root itself works with rows 0 and 1. The upper
    // bound covers the full count set when a search found its root stale.
    const int rows = std::clamp(pvRowsWritten, 2, MAX_SEARCH_PLY);
    std::memset(static_cast<void*>(pvTable), 0, sizeof(Move) * MAX_SEARCH_PLY * std::size_t(rows));
    pvRowsWritten = 0;
    aborted.store(false);
    timeUp.store(false);
    resetStatistics();
    maxPly = board->ply;
    // The generation runs from 0 to 15 and then starts again at 0.
    table.generation = (table.generation + 1) % 16;
    table.used = true;
    rootPly = board->ply;
    // The net where it is switched on and the profile plays it (never the design's search); the
    // choice holds for the whole search.
    evaluation.kind = evaluation.nnue && !handcraftedOnly && nnueEvaluates() ? EvaluationKind::NNUE
                                                                             : EvaluationKind::HANDCRAFTED;
    evaluation.reset();
    const SearchParams& sp = searchParams;
    // The strong search's logarithmic reductions (a divisor of 0 leaves the logarithmic term out).
    if (sp.strongSearch != 0 &&
        (lmrReductionsFor[0] != sp.lmrLogBase || lmrReductionsFor[1] != sp.lmrLogDivisor)) {
        // The two parameters the table was built from are remembered, so it is rebuilt only when
        // one of them changes.
        lmrReductionsFor[0] = sp.lmrLogBase;
        lmrReductionsFor[1] = sp.lmrLogDivisor;
        for (int d = 1; d < 64; d++)
            for (int m = 1; m < 64; m++) {
                const double logTerm = sp.lmrLogDivisor > 0 ? std::log(double(d)) * std::log(double(m)) *
                                                                  100.0 / sp.lmrLogDivisor
                                                            : 0.0;
                // In sixteenths of a ply. With base 50 and divisor 200, depth 8 and move 8 give
                // 0.5 + 4.32 / 2 = 2.66 plies, stored as 42. Row and column 0 are left out because
                // the logarithm of 0 is not finite.
                lmrReductions[d][m] = int(16 * (sp.lmrLogBase / 100.0 + logTerm));
            }
    }
    // Cached evaluations hold only for the weights that produced them, so a new weights generation
    // empties the cache.
    if (evalCacheWeights != activeWeightsGeneration) {
        evalCacheWeights = activeWeightsGeneration;
        std::fill(evalCache, evalCache + EVAL_CACHE_ENTRIES, EvalCacheEntry{});
    }
}

// A limit of 0 means no time limit. The soft limit is switched off here, so a caller that wants
// one must set it afterwards.
void Searcher::startClock(std::int64_t limitMicroseconds, std::int64_t extraMicroseconds) {
    startTime = now();
    softLength.store(0);
    const std::int64_t limit = std::clamp(limitMicroseconds, -MAX_TIME_LIMIT, MAX_TIME_LIMIT);
    const std::int64_t extra = std::clamp(extraMicroseconds, -MAX_TIME_LIMIT, MAX_TIME_LIMIT);
    if (limit != 0)
        setTimelimit(long(std::clamp<std::int64_t>(limit, LONG_MIN, LONG_MAX)));
    else
        timeLimitActive.store(false);
    // Limits are in microseconds and the clock in nanoseconds: a limit of 2,000,000 with 1,000,000
    // extra puts this deadline 3,000,000,000 after the start. It comes into force only when
    // searchRootLine grants the extra time.
    hardDeadline = startTime + (limit + extra) * 1000;
}

int Searcher::generateRootMoves() {
    // No move can be made once the game histories are full.
    rootMoveCount = board->canMakeMove() ? board->generateMoves(moveLists[board->ply]) : 0;
    // Marks the list as having no result yet, so old scores are not taken for those of the new
    // moves.
    rootScores[0] = ILLEGAL_ROOT_SCORE;
    return rootMoveCount;
}

// Without a tablebase, or with the game histories full, the answer is NO_MOVE with
// ILLEGAL_ROOT_SCORE; otherwise the tablebase chooses among the count moves given.
int Searcher::selectTablebaseMove(Move* moves, int count, Move* best) {
    if (!tablebase || !board->canMakeMove()) {
        if (best) *best = NO_MOVE;
        return ILLEGAL_ROOT_SCORE;
    }
    return tablebase->selectMove(*board, moves, count, best);
}

// The first probe only decides whether the tablebase knows the position; the score handed out is
// that of the move selected afterwards. The root moves must already be generated, since the
// selection reads that list. On false nothing has been changed and the normal search can follow.
bool Searcher::probeRootTablebase(int* score, ThinkingCallback report) {
    int probeScore;
    if (!tablebase || !tablebase->probe(*board, probeScore, true)) return false;
    Move* list = moveLists[board->ply];
    Move best = NO_MOVE;
    const int s = selectTablebaseMove(list, rootMoveCount, &best);
    pvTable[0][0] = best;
    pvTable[0][1] = NO_MOVE;
    tbHits++;
    // Leave the choice at the front of the root list too, as the iterative deepening does.
    for (int k = 0; k < rootMoveCount; k++)
        if (list[k] == best) std::swap(list[k], list[0]);
    // A position without a selectable move keeps the illegal mark here, even though the caller
    // still receives the selection's score.
    rootScores[0] = best != NO_MOVE ? s : ILLEGAL_ROOT_SCORE;
    if (score) *score = s;
    if (report)
        report({1, s, BOUND_EXACT, 0, nodes, pvTable[0], (unsigned long long)((now() - startTime) / 1000),
                maxPly - rootPly, tbHits});
    return true;
}

// Relies on the leader being kept at the front of the root list, which the tablebase shortcut and
// the reordering in searchRootLine both see to.
Move Searcher::rootBestMove() const { return rootHasMove() ? moveLists[rootPly][0] : NO_MOVE; }

// Row 1 holds the root move followed by its continuation. For the first line it becomes row 0;
// further lines go to their own storage, so row 0 keeps the variation of the move to be played.
void Searcher::reportRoot(int depth, int line, int bound, ThinkingCallback report) {
    const bool several = rootLines && rootLines->several();
    Move* pv = pvTable[0];
    if (line == 0) {
        copyPvRow(pvTable, 0, 1, 0);
        if (several) rootLines->storePv(0, pv);
    } else {
        rootLines->storePv(line, pvTable[1]);
        pv = rootLines->pvs[line];
    }
    if (report)
        report({depth, rootScores[line], bound, several ? line + 1 : 0, reportedNodes(), pv,
                (unsigned long long)((now() - startTime) / 1000), maxPly - rootPly, tbHits});
    // A stopScore of 0 switches this off. Otherwise the search ends as soon as the leading move's
    // score reaches it, even when a later line is being reported.
    if (stopScore != 0 && rootScores[0] >= stopScore) aborted.store(true);
}

std::uint64_t Searcher::reportedNodes() const { return helpers ? nodes + helpers->runningNodes() : nodes; }

// The helpers run only around iterate and are stopped before this returns, so their node count is
// final when it is stored. They are not started when iterate would return at once for lack of
// moves or depth.
void Searcher::iterativeDeepening(const SearchReport& report) {
    const int maxDepth = limits.depth;
    const bool parallel = helpers && helpers->threads() > 1 && rootMoveCount > 0 && maxDepth >= 1;
    if (parallel) helpers->start(*this, maxDepth);
    iterate(report);
    if (parallel) helperNodes = helpers->stop();
}

// Deepens one ply at a time over the root list. list and scores are parallel arrays and must be
// permuted together; the best move stays in front, so stopping after a completed iteration leaves
// a usable choice.
void Searcher::iterate(const SearchReport& report) {
    const int maxDepth = limits.depth;
    const bool timed = limits.timed();
    std::ostream* const trace = report.trace;
    const int p = board->ply;
    Move* list = moveLists[p];
    int* scores = rootScores;
    int n = rootMoveCount;
    scores[0] = ILLEGAL_ROOT_SCORE;
    if (n <= 0 || maxDepth < 1) return;
    std::fill(scores, scores + n, 0);
    const bool several = rootLines && rootLines->several();
    if (several) rootLines->count = 0;

    int prev = staticScore();
    // In check the static evaluation is not recorded as a usable value; NO_EVAL stands in its
    // place.
    stack.at(p).staticEval = board->isInCheck(board->sideToMove) ? NO_EVAL : prev;
    int lastDepth = maxDepth;
    Move lastBest = NO_MOVE;
    int stableIterations = 0;
    for (int d = 1; d <= lastDepth; d++) {
        const std::uint64_t iterationStart = nodes;
        bestMoveNodes = 0;
        // The first iteration runs without a clock, so that even a tiny limit leaves scored moves
        // to choose from. The limit applies from depth 2.
        if (timed) timeLimitActive.store(d != 1);
        // The window ends at a mate d plies from the root, for either side. At ply 40 and depth 5
        // it runs from -29955 to 29955.
        const int cap = MATE_SCORE - p - d;
        int alpha = p - MATE_SCORE + d;

        // One pass per line; a pass cut short ends the iteration.
        const int lines = several ? std::min(rootLines->wanted, n) : 1;
        int finished = 0;
        for (int line = 0; line < lines; line++) {
            // Each line's window is centred on that line's score from the iteration before.
            // Starting at index line leaves out the moves already chosen for better lines.
            alpha = searchRootLine(line, d, n, line == 0 ? prev : rootLines->scores[line], lastDepth, report);
            if (aborted.load()) break;
            if (line > 0 && scores[line] == ILLEGAL_ROOT_SCORE) break; // no legal move was left for it
            finished++;
        }
        // The lines in order once every pass is done. An iteration cut short keeps the order of its
        // passes: the first line, already reported, stays the choice.
        if (several && finished > 0 && !aborted.load()) {
            rootLines->sort(list, scores, finished);
            // The first line's variation, where a ponder move comes from, is the searcher's own.
            int k = 0;
            for (; rootLines->pvs[0][k] != NO_MOVE; k++)
                pvTable[0][k] = rootLines->pvs[0][k];
            clearPvRow(pvTable, 0, k);
        }

        if (trace) {
            outputSearchStats(*trace);
            if (d != 1 && aborted.load()) *trace << " # Search interrupted.\n";
        }
        if (reportIterations && report.thinking && !aborted.load() && scores[0] > ILLEGAL_ROOT_SCORE) {
            const unsigned long long time = (unsigned long long)((now() - startTime) / 1000);
            if (several) {
                for (int k = 0; k < finished; k++)
                    report.thinking({d, scores[k], BOUND_EXACT, k + 1, reportedNodes(), rootLines->pvs[k],
                                     time, maxPly - rootPly, tbHits});
            } else {
                report.thinking({d, scores[0], BOUND_EXACT, 0, reportedNodes(), pvTable[0], time,
                                 maxPly - rootPly, tbHits});
            }
        }
        // At cap the mate cannot be improved by going deeper. With several lines alpha comes from
        // the last pass, so one mating line alone does not end the deepening.
        if ((d != 1 && aborted.load()) || alpha >= cap) break;
        // Counts the iterations in a row that confirmed the same move: best moves A, A, A, B give
        // 0, 1, 2, 0. softLimitReached spends less time the higher the count.
        if (list[0] == lastBest) {
            stableIterations++;
        } else {
            lastBest = list[0];
            stableIterations = 0;
        }
        if (softLimitReached(stableIterations, nodes - iterationStart)) break;
        // Tested only between iterations, so the count can pass the limit by most of an iteration.
        if (softNodeLimit != 0 && nodes + quiescenceNodes >= softNodeLimit) break;

        // Drop the illegal moves, keeping the order of the others.
        int kept = 0;
        // Scores are compacted along with their moves, so the two arrays stay aligned and later
        // iterations skip what was found illegal.
        for (int k = 0; k < n; k++) {
            if (scores[k] == ILLEGAL_ROOT_SCORE) continue;
            list[kept] = list[k];
            scores[kept] = scores[k];
            kept++;
        }
        n = kept;
        rootMoveCount = n;
        if (n == 0) scores[0] = ILLEGAL_ROOT_SCORE;
        // A single legal move needs no comparison, so the first iteration is enough. With none,
        // the mark just set tells the caller that there is nothing to play.
        if (n < 2) break;
        prev = scores[0];
    }
    rootMoveCount = n;
}

// Asked between iterations: is it still worth starting another? Without a soft limit, or after the
// untimed first iteration, the answer is no stop.
bool Searcher::softLimitReached(int stableIterations, std::uint64_t iterationNodes) const {
    const std::int64_t length = softLength.load();
    if (length == 0 || !timeLimitActive.load()) return false;
    const SearchParams& sp = searchParams;
    // Permille of the soft limit: more for a best move that keeps changing or takes few of the nodes.
    std::int64_t scale = 1000 + sp.timeStabilityPermille * (2 - std::min(stableIterations, 4)) / 2;
    if (iterationNodes > 0) {
        const std::int64_t share =
            std::int64_t(std::min<std::uint64_t>(bestMoveNodes * 1000 / iterationNodes, 1000));
        // A best move that took half of the nodes leaves the scale alone. With
        // timeNodeSharePermille at 500, a share of 900 multiplies it by 600 / 1000 and a share of
        // 100 by 1400 / 1000.
        scale = scale * (1000 + sp.timeNodeSharePermille * (500 - share) / 500) / 1000;
    }
    // Both sides are multiplied by 1000 instead of dividing the length, which avoids rounding; 600
    // stops at 60 percent of the soft limit.
    return (now() - softStart.load()) * 1000 >= length * scale;
}

// Finds the best move from index line onwards and moves it to that index; entries before it belong
// to finished lines and stay put. Returns the best score reached, or the lower end of the window
// when no move raised it. Setting lastDepth to d makes this the caller's final iteration.
int Searcher::searchRootLine(int line, int d, int n, int prev, int& lastDepth, const SearchReport& report) {
    std::ostream* const trace = report.trace;
    Board& b = *board;
    const int p = b.ply;
    const int side = b.sideToMove;
    Move* list = moveLists[p];
    int* scores = rootScores;
    int alpha = p - MATE_SCORE + d;
    const int cap = MATE_SCORE - p - d;

    for (int i = line; i < n; i++) {
        const Move m = list[i];
        if (trace) *trace << "# Thinking move " << i << ' ' << debugMoveToString(m) << " depth " << d;
        // The root move heads row 1 and the search below fills in the columns after it, ready for
        // reportRoot.
        pvTable[1][0] = m;
        makeMove(m);
        if (b.isInCheck(side)) {
            scores[i] = ILLEGAL_ROOT_SCORE;
            undoMove(m);
            if (trace) *trace << " illegal\n";
            continue;
        }

        const std::uint64_t nodesBefore = nodes;
        bool newBest = false;
        int bound = BOUND_EXACT; // of the score m holds: a failure cut short leaves a bound
        if (d == 1) {
            // Every move gets an exact score in the full window.
            scores[i] = -search(alpha, cap, extraDepth * 16, nullptr, false);
        } else {
            // The window's widths: the first, after one failure, after two (unbounded).
            const int widths[3] = {searchParams.aspirationWidth, searchParams.aspirationWidth2, 1000000};
            int lowerWidth = widths[0], lowerFails = 0, upperFails = 0;
            // Repeats the move until its score fits the window. With prev 30 and a first width of
            // 25 the leader is searched in 5:55. If it scores 40, alpha and prev both become 40
            // and the next move only gets the test window 40:41. Should that return 41, the move
            // is searched again in 41:66, and further failures widen the upper side step by step.
            for (;;) {
                const int lower = std::max(prev - lowerWidth, alpha);
                int upper;
                if (prev > alpha)
                    upper = std::min(prev + widths[0], cap);
                else
                    upper =
                        std::min(alpha + (upperFails == 0 ? 1 : widths[std::min(upperFails, 3) - 1]), cap);
                if (trace) *trace << " Aspiration search " << lower << ':' << upper << std::flush;
                const int s = -search(-upper, -lower, (d - 1 + extraDepth) * 16, nullptr, false);
                if (s <= lower && i == 0 && timeLimitActive.load()) {
                    // The expected best move fails low late: finish this iteration with the
                    // extra time, and make it the last one.
                    const std::int64_t t = now();
                    const std::int64_t dl = deadline.load();
                    // True once more than half of the time to the deadline is gone: with 2,000,000
                    // microseconds in all, after the first 1,000,000.
                    if (t < dl && (t - startTime) / 1000 > (dl - t) / 1000) {
                        deadline.store(hardDeadline);
                        lastDepth = d;
                    }
                }
                // The score of the interrupted search is dropped, but an earlier fail high of this
                // move still counts: its score, newBest and the lower bound stay, so it can still
                // take the lead below.
                if (aborted.load()) {
                    if (trace) *trace << " Search interrupted.\n";
                    break;
                }
                // Only the lower side widens. With prev 30 and widths 25 and 100 it goes from 5 to
                // -70 and then down to alpha, where a low score is accepted as it is.
                if (s <= lower && lower > alpha) {
                    bound = BOUND_UPPER;
                    lowerFails++;
                    lowerWidth = widths[std::min(lowerFails, 2)];
                    continue;
                }
                // The score already proves the move better than the leader, so alpha rises before
                // the exact value is known. At cap there is nothing left to widen.
                if (s >= upper && upper < cap) {
                    if (s > alpha) {
                        alpha = s;
                        prev = s;
                        newBest = true;
                    }
                    upperFails++;
                    scores[i] = s;
                    bound = BOUND_LOWER;
                    continue;
                }
                if (s > alpha) {
                    alpha = s;
                    prev = s;
                    newBest = true;
                } else if (s == alpha) {
                    prev = alpha;
                }
                scores[i] = s;
                bound = BOUND_EXACT;
                break;
            }
        }
        undoMove(m);
        // Kept for the pass's first move and replaced by each new leader, so the soft limit sees
        // how much of the iteration the best move took.
        if (i == line || newBest) bestMoveNodes = nodes - nodesBefore;

        if (trace) {
            if (scores[i] == ILLEGAL_ROOT_SCORE) {
                *trace << " illegal\n";
            } else {
                *trace << " eval " << scores[i] << " pv " << debugMoveToString(m);
                for (int k = 1; k < MAX_SEARCH_PLY && pvTable[1][k] != NO_MOVE; k++)
                    *trace << ' ' << debugMoveToString(pvTable[1][k]);
            }
        }

        // Reordering and reporting: a new leader moves up past every lower score.
        int position = i;
        // At depth 1 every score is exact and the whole list gets sorted: 30, 10 followed by 50
        // becomes 50, 30, 10. Later only a new leader moves, because the others were merely shown
        // not to beat alpha. Equal scores keep their order.
        if (d == 1 || newBest) {
            while (position > line && scores[position - 1] < scores[position]) {
                std::swap(list[position - 1], list[position]);
                std::swap(scores[position - 1], scores[position]);
                position--;
            }
            if (position == line) reportRoot(d, line, bound, report.thinking);
        } else if (i == line && (line == 0 || !aborted.load())) {
            reportRoot(d, line, bound, report.thinking);
        }
        if (trace)
            *trace << " new position " << position << " Nodes so far " << nodes
                   << " Time elapsed (us): " << (now() - startTime) / 1000 << '\n';
        // Must come after the report, which copies its variation from this row; the next root move
        // then starts on an empty one.
        clearPvRow(pvTable, 1, 0);

        if (alpha >= cap) break; // a fastest possible mate

        // Clock between root moves.
        if (timeUp.load()) {
            aborted.store(true);
            break;
        }
        if (timeLimitActive.load()) {
            // The deadline is read afresh after each root move, because a late fail low may have
            // moved it to the hard deadline.
            const bool up = now() > deadline.load();
            timeUp.store(up);
            if (up) aborted.store(true);
        } else {
            timeUp.store(false);
        }
        if (aborted.load()) break;
    }

    return alpha;
}
