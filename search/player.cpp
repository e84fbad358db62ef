#include "search/player.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "eval/evaluator.h"
#include "knowledge/book.h"
#include "search/multipv.h"
#include "search/searcher.h"
#include "search/strength.h"

namespace {

constexpr int BOOK_PLY_LIMIT = 23;        // the book is asked during the first twelve moves of each side
constexpr int DEFAULT_DEPTH_LIMIT = 1000; // iteration limit when maxDepth is 0
constexpr std::int64_t CLOCK_LIMIT_MAX = std::int64_t(1) << 62; // larger clocks are nonsense
constexpr std::int64_t EXTRA_TIME_CLOCK_MAX = std::int64_t(1) << 30;
constexpr auto STOP_POLL = std::chrono::microseconds(100);
constexpr std::uint64_t NODE_LIMIT_POLL_MASK = 0x3F; // clock polls every 64 nodes under a node limit

// Microseconds as the thread's and the searcher's `long` parameters take them: at most about 12
// days (so that the searcher's polling arithmetic cannot overflow), and at most what a 32-bit long
// holds on the i386 and Windows targets (about 35 minutes, far beyond any one move).
constexpr std::int64_t LIMIT_MAX = std::int64_t(1) << 40;
long asLong(std::int64_t microseconds) {
    return long(std::min<std::int64_t>(std::min(microseconds, LIMIT_MAX), std::numeric_limits<long>::max()));
}

} // namespace

bool Player::thinkingInterrupted(void* player) {
    const Player& p = *static_cast<Player*>(player);
    return p.moveNowPending.load() || p.state.load() != STATE_THINKING;
}

bool moveIsLegal(Board& board, Move m) {
    if (!isRealMove(m)) return false;
    Move moves[256];
    const int count = board.generateMoves(moves);
    for (int i = 0; i < count; i++) {
        if (moves[i] != m) continue;
        const int mover = board.sideToMove;
        board.move(m);
        const bool legal = !board.isInCheck(mover);
        board.undoMove(m);
        return legal;
    }
    return false;
}

std::int64_t monotonicMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Player::Player(Board& board, Evaluator& evaluator, Tablebase& tablebase, OpeningBook& openingBook,
               Searcher& searcher, ShowThinkingFunction showThinking, SendMoveFunction sendMove,
               SendGameOverFunction sendGameOver)
    : board(&board), evaluator(&evaluator), tablebase(&tablebase), openingBook(&openingBook),
      searcher(&searcher), showThinkingCallback(showThinking), sendMoveCallback(sendMove),
      sendGameOverCallback(sendGameOver) {}

Player::~Player() { forceStopThinking(); }

void Player::computeTimeLimits(std::int64_t& limit, std::int64_t& extra) const {
    const std::int64_t inc = increment.load();
    const std::int64_t overhead = moveOverhead.load();
    if (fixedTimePerMove.load()) {
        limit = timePerMove.load() * 9 / 10 - overhead;
        if (limit <= 0) limit = 1;
        extra = 0;
        return;
    }
    const std::int64_t t = clocks[engineColour.load() & 1].load();
    if (t < 0 || t > CLOCK_LIMIT_MAX) {
        limit = 1;
        extra = 0;
        return;
    }
    std::int64_t movesToGo = 41;
    const std::uint32_t session = movesPerSession.load();
    if (session != 0) {
        const std::int64_t remaining = session - movesPlayed.load() % session;
        movesToGo = remaining <= 39 ? remaining + 1 : 41;
    }
    const std::int64_t raw = std::max<std::int64_t>(t - inc, 0) / movesToGo + inc * 9 / 10;
    limit = raw <= 0 ? 1 : raw;
    extra = t > EXTRA_TIME_CLOCK_MAX ? 0 : std::max<std::int64_t>(0, std::min(2 * raw, (t >> 1) - raw));
    if (overhead > 0) limit = std::max<std::int64_t>(limit - overhead, 1);
}

bool Player::ponderHit(Move move) {
    if (move != ponderMove.load() || state.load() != STATE_PONDERING) return false;
    // The compare-and-swap excludes the thread's own end of the ponder search, which swaps
    // PONDERING for ANALYZING before it takes the expected move back.
    int s = STATE_PONDERING;
    if (!state.compare_exchange_strong(s, STATE_THINKING)) return false;
    turnStart = monotonicMicroseconds();
    std::int64_t limit, extra;
    computeTimeLimits(limit, extra);
    searcher->setTimelimit(asLong(limit)); // read by the thread at its next poll
    return true;
}

void Player::startMyTurn() {
    if (state.load() == STATE_PONDERING) {
        const Move expected = ponderMove.load();
        if (ponderHit(expected)) return;
        // The ponder search ended by itself and takes the expected move back: play it again.
        forceStopThinking();
        makeMove(expected);
    } else if (state.load() != STATE_IDLE) {
        forceStopThinking(); // never join a thread that is still searching
    }
    turnStart = monotonicMicroseconds();
    std::int64_t limit, extra;
    computeTimeLimits(limit, extra);
    if (thinkerThread.joinable()) thinkerThread.join();
    moveNowPending = false;
    state = STATE_THINKING;
    thinkerThread = std::thread(&Player::thinkerThreadFunction, this, asLong(limit), asLong(extra));
}

void Player::startAnalyzing() {
    forceStopThinking();
    state = STATE_ANALYZING;
    thinkerThread = std::thread(&Player::thinkerThreadFunction, this, 0L, 0L);
}

void Player::moveNow() {
    if (state.load() != STATE_THINKING) return;
    moveNowPending = true;
    searcher->aborted = true;
}

void Player::forceStopThinking(bool) {
    releaseHold(); // a held search must not wait for an answer nobody will give
    int s = STATE_THINKING;
    state.compare_exchange_strong(s, STATE_ANALYZING); // a stopped own-move search does not play
    while (state.load() != STATE_IDLE) {
        searcher->aborted = true;
        std::this_thread::sleep_for(STOP_POLL);
    }
    if (thinkerThread.joinable()) thinkerThread.join();
}

void Player::playMove(Move m) {
    board->move(m);
    evaluator->moveMade(m);
    playedMoves.push_back(m);
}

void Player::takeBack() {
    const Move m = playedMoves.back();
    playedMoves.pop_back();
    board->undoMove(m);
    evaluator->undoMove(m);
}

bool Player::makeMove(Move m) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!board->canMakeMove()) return false;
    playMove(m);
    return true;
}

bool Player::undoMove() {
    std::lock_guard<std::mutex> lock(mutex);
    if (playedMoves.empty()) return false;
    takeBack();
    return true;
}

bool Player::setPosition(const char* fen, bool chess960) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!board->setFen(fen, chess960)) return false;
    evaluator->initMaterial();
    playedMoves.clear();
    return true;
}

Move Player::chooseMove(int depthLimit, bool timed, bool useBook, const std::vector<Move>* rootMoves) {
    Searcher& s = *searcher;

    // 2. Opening book.
    if (useBook && s.openingBook && board->ply <= BOOK_PLY_LIMIT) {
        const Move m = s.openingBook->selectRandomMove();
        if (m != NO_MOVE) {
            s.pvTable[0][0] = m;
            s.pvTable[0][1] = NO_MOVE;
            return m;
        }
    }

    // 4. The root moves, kept to the ones asked for; 5. tablebase at the root, else iterative
    // deepening.
    s.generateRootMoves();
    if (rootMoves && !rootMoves->empty()) {
        Move* list = s.moveLists[board->ply];
        int kept = 0;
        for (int k = 0; k < s.rootMoveCount; k++)
            if (std::find(rootMoves->begin(), rootMoves->end(), list[k]) != rootMoves->end())
                list[kept++] = list[k];
        s.rootMoveCount = kept;
    }
    // Under the strength limit, a search that plays (not an analysis) keeps to its node budget and
    // chooses among several lines.
    StrengthSearch limited(state.load() == STATE_ANALYZING ? nullptr : strength, s);
    // The tablebases choose one move at the root; several lines come from the search (which probes
    // them below the root).
    int score = 0;
    if (!(s.rootLines && s.rootLines->several()) && s.probeRootTablebase(&score, showThinkingCallback))
        return s.pvTable[0][0]; // reported at depth 1
    s.iterativeDeepening(depthLimit, timed, showThinkingCallback, nullptr);
    if (limited.active()) return limited.finish(timed, thinkingInterrupted, this);
    return s.rootHasMove() ? s.rootBestMove() : NO_MOVE;
}

void Player::thinkerThreadFunction(long limit, long extra) {
    std::lock_guard<std::mutex> lock(mutex);
    Searcher& s = *searcher;
    bool ponderMoveOnBoard = false; // the expected reply is on the board and not yet confirmed

    // 1. and 3. Prepare the searcher and start its clock. A ponder search is prepared before it
    // announces itself, so that a ponder hit's deadline cannot be overwritten by the preparation.
    auto prepare = [&](long timeLimit) {
        s.prepareSearch();
        s.startClock(timeLimit, extra);
    };
    prepare(limit);
    // A move-now request that came before the preparation, which cleared the abort flag: the time is
    // up at once, so the first iteration (which the clock never cuts short) is the last.
    if (moveNowPending.exchange(false)) {
        if (limit != 0)
            s.deadline.store(0);
        else
            s.aborted = true;
    }

    for (;;) {
        const int depthLimit = maxDepth.load() > 0 ? maxDepth.load() : DEFAULT_DEPTH_LIMIT;
        const Move best = chooseMove(depthLimit, limit != 0, true, nullptr);

        // 6. Play only an own-move search. A ponder search ends by swapping PONDERING for
        // ANALYZING; if that fails, a ponder hit came first and the search is the engine's own.
        bool play;
        if (ponderMoveOnBoard) {
            int st = STATE_PONDERING;
            if (state.compare_exchange_strong(st, STATE_ANALYZING)) {
                play = false;
            } else {
                ponderMoveOnBoard = false; // the hit made the expected reply a real move
                play = st == STATE_THINKING;
            }
        } else {
            play = state.load() == STATE_THINKING;
        }
        if (!play) break;
        if (best == NO_MOVE || !board->canMakeMove()) {
            if (sendGameOverCallback) sendGameOverCallback();
            break;
        }

        // 7. Play the move. The clock is charged before the move goes out, so that the interface's
        // own "time" for the next turn, which follows the move, is the one that stays.
        const int colour = engineColour.load() & 1;
        clocks[colour] +=
            increment.load() - (monotonicMicroseconds() - turnStart.load()) - moveOverhead.load();
        const std::uint32_t played = ++movesPlayed;
        const std::uint32_t session = movesPerSession.load();
        if (session != 0 && played % session == 0) clocks[colour] += baseTime.load();
        if (sendMoveCallback) sendMoveCallback(best);
        playMove(best);

        if (!ponder.load()) break;
        const Move expected = s.pvTable[0][1];
        if (!board->canMakeMove() || !moveIsLegal(*board, expected)) break;
        ponderMove = expected;
        playMove(expected);
        limit = 0; // extra keeps its value
        prepare(limit);
        int st = STATE_THINKING;
        if (!state.compare_exchange_strong(st, STATE_PONDERING)) { // told to stop meanwhile
            takeBack();
            break;
        }
        ponderMoveOnBoard = true;
        // The driver stops only a search it sees pondering: "easy" that came after the check of
        // ponder above, while the state still said THINKING, is carried out here. A ponder hit
        // that came first has made the search the engine's own, and it goes on.
        if (!ponder.load()) {
            st = STATE_PONDERING;
            if (state.compare_exchange_strong(st, STATE_ANALYZING)) break;
        }
    }

    // 8. A ponder search that ended without the expected move being played takes it back.
    if (ponderMoveOnBoard) takeBack();
    state = STATE_IDLE;
}

void Player::releaseHold() {
    {
        std::lock_guard<std::mutex> lock(holdMutex);
        holdAnswer = false;
    }
    holdReleased.notify_all();
}

void Player::startSearch(const SearchLimits& limits, std::int64_t limit, std::int64_t extra) {
    forceStopThinking();
    searchLimits = limits;
    moveNowPending = false;
    if (!searchLimits.rootMoves.empty()) searchLimits.useBook = false;
    holdAnswer = limits.hold;
    heldLimit = limit;
    searchStart = monotonicMicroseconds();

    // Prepared here rather than on the thread, so that a releaseSearch right after this call finds
    // the clock it is to start and cannot be undone by the preparation.
    Searcher& s = *searcher;
    s.prepareSearch();
    const std::int64_t runningLimit = limits.hold ? 0 : limit;
    s.startClock(runningLimit, limits.hold ? limit + extra : extra);
    s.nodeLimit = limits.nodes;
    if (limits.nodes != 0) {
        // Polls at fixed node counts make a node-limited search without a clock repeatable.
        const std::uint64_t mask =
            runningLimit == 0 ? NODE_LIMIT_POLL_MASK : std::min(s.nodeMask.load(), NODE_LIMIT_POLL_MASK);
        s.nodeMask = mask;
    }
    s.stopScore = limits.mateMoves > 0 ? MATE_SCORE - board->ply - (2 * limits.mateMoves - 1) : 0;

    state = STATE_THINKING;
    thinkerThread = std::thread(&Player::searchThreadFunction, this, asLong(runningLimit));
}

void Player::releaseSearch() {
    if (state.load() == STATE_IDLE || !holdAnswer.load()) return;
    if (heldLimit > 0) {
        const std::int64_t left = heldLimit - (monotonicMicroseconds() - searchStart);
        searcher->setTimelimit(asLong(std::max<std::int64_t>(left, 1))); // read at the next poll
    }
    releaseHold();
}

void Player::stopSearch() {
    searcher->aborted = true;
    moveNowPending = true; // also ends the wait of a limited strength
    releaseHold();
}

void Player::searchThreadFunction(long limit) {
    std::lock_guard<std::mutex> lock(mutex);
    Searcher& s = *searcher;
    int depthLimit = searchLimits.depth > 0 ? searchLimits.depth : DEFAULT_DEPTH_LIMIT;
    if (searchLimits.mateMoves > 0) depthLimit = std::min(depthLimit, 2 * searchLimits.mateMoves + 1);
    const Move best = chooseMove(depthLimit, limit != 0, searchLimits.useBook, &searchLimits.rootMoves);

    // The expected reply: the second move of the principal variation, if it is legal.
    Move reply = NO_MOVE;
    if (best != NO_MOVE && board->canMakeMove()) {
        board->move(best);
        const Move expected = s.pvTable[0][1];
        if (board->canMakeMove() && moveIsLegal(*board, expected)) reply = expected;
        board->undoMove(best);
    }

    {
        std::unique_lock<std::mutex> hold(holdMutex);
        holdReleased.wait(hold, [this] { return !holdAnswer.load(); });
    }
    s.nodeLimit = 0;
    s.stopScore = 0;
    if (reportMoveCallback) reportMoveCallback(best, reply);
    state = STATE_IDLE;
}
