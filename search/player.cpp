#include "search/player.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "eval/evaluator.h"
#include "eval/nnueevaluator.h"
#include "search/searcher.h"
#include "search/searchparams.h"
#include "search/strength.h"

namespace {

constexpr std::int64_t CLOCK_LIMIT_MAX = std::int64_t(1) << 62; // larger clocks are nonsense
constexpr std::int64_t EXTRA_TIME_CLOCK_MAX = std::int64_t(1) << 30;
constexpr auto STOP_POLL = std::chrono::microseconds(100);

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
               Searcher& searcher, ThinkingCallback showThinking, SendMoveFunction sendMove,
               SendGameOverFunction sendGameOver)
    : board(&board), evaluator(&evaluator), tablebase(&tablebase), openingBook(&openingBook),
      searcher(&searcher), showThinkingCallback(showThinking), sendMoveCallback(sendMove),
      sendGameOverCallback(sendGameOver) {}

Player::~Player() { forceStopThinking(); }

void Player::computeTimeLimits(std::int64_t& limit, std::int64_t& extra, std::int64_t* soft) const {
    if (soft) *soft = 0;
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
    const std::int64_t horizon = searchParams.timeMovesToGo;
    std::int64_t movesToGo = horizon;
    const std::uint32_t session = movesPerSession.load();
    if (session != 0) {
        const std::int64_t remaining = session - movesPlayed.load() % session;
        movesToGo = remaining + 1 < horizon ? remaining + 1 : horizon;
    }
    const std::int64_t raw =
        std::max<std::int64_t>(t - inc, 0) / movesToGo + inc * searchParams.timeIncrementPermille / 1000;
    limit = raw <= 0 ? 1 : raw;
    extra = t > EXTRA_TIME_CLOCK_MAX ? 0 : std::max<std::int64_t>(0, std::min(2 * raw, (t >> 1) - raw));
    const SearchParams& sp = searchParams;
    if (sp.timeSoftPermille > 0 && soft) {
        // No iteration starts past the soft share of the allotment; the search is cut off at the
        // hard share of it, within the allotment and its extra time.
        const std::int64_t room = limit + extra;
        *soft = std::max<std::int64_t>(raw * sp.timeSoftPermille / 1000 - overhead, 1);
        if (sp.timeHardPermille > 0)
            limit = std::max<std::int64_t>(std::min(raw * sp.timeHardPermille / 1000, room), 1);
        extra = room - limit;
    }
    if (overhead > 0) limit = std::max<std::int64_t>(limit - overhead, 1);
}

bool Player::ponderHit(Move move) {
    if (move != ponderMove.load() || state.load() != STATE_PONDERING) return false;
    // The compare-and-swap excludes the thread's own end of the ponder search, which swaps
    // PONDERING for ANALYZING before it takes the expected move back.
    int s = STATE_PONDERING;
    if (!state.compare_exchange_strong(s, STATE_THINKING)) return false;
    turnStart = monotonicMicroseconds();
    std::int64_t limit, extra, soft;
    computeTimeLimits(limit, extra, &soft);
    searcher->setTimelimit(asLong(limit)); // read by the thread at its next poll
    searcher->setSoftLimit(soft);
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
    std::int64_t limit, extra, soft;
    computeTimeLimits(limit, extra, &soft);
    turnSoftLimit = soft;
    if (thinkerThread.joinable()) thinkerThread.join();
    moveNowPending = false;
    state = STATE_THINKING;
    thinkerThread = std::thread(&Player::thinkerThreadFunction, this, asLong(limit), asLong(extra));
}

void Player::startAnalyzing() {
    forceStopThinking();
    moveNowPending = false; // a "move now" for the search before was used up by it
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
    if (nnue) nnue->moveMade(m);
    playedMoves.push_back(m);
}

void Player::takeBack() {
    const Move m = playedMoves.back();
    playedMoves.pop_back();
    if (nnue) nnue->undoMove(m);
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
    if (nnue) nnue->reset();
    playedMoves.clear();
    return true;
}

// The search of the prepared position. Under the strength limit, a search that plays (not an
// analysis) keeps to its node budget and chooses among several lines.
Move Player::runSearch() {
    Searcher& s = *searcher;
    StrengthSearch limited(state.load() == STATE_ANALYZING ? nullptr : strength, s);
    const SearchResult result = s.run({showThinkingCallback, nullptr});
    if (limited.active() && result.source == MoveSource::SEARCH)
        return limited.finish(s.limits.timed(), thinkingInterrupted, this);
    return result.move;
}

void Player::thinkerThreadFunction(long limit, long extra) {
    std::lock_guard<std::mutex> lock(mutex);
    Searcher& s = *searcher;
    bool ponderMoveOnBoard = false; // the expected reply is on the board and not yet confirmed

    // Prepare the searcher, which starts its clock. A ponder search is prepared before it announces
    // itself, so that a ponder hit's deadline cannot be overwritten by the preparation.
    auto prepare = [&](long timeLimit) {
        SearchLimits limits;
        limits.depth = maxDepth.load() > 0 ? maxDepth.load() : UNLIMITED_DEPTH;
        limits.time = timeLimit;
        limits.extraTime = extra;
        limits.useBook = true;
        s.prepare(limits);
    };
    prepare(limit);
    if (limit != 0 && turnSoftLimit.load() > 0)
        s.setSoftLimit(
            std::max<std::int64_t>(turnSoftLimit.load() - (monotonicMicroseconds() - turnStart.load()), 1));
    // A move-now request that came before the preparation, which cleared the abort flag: the time is
    // up at once, so the first iteration (which the clock never cuts short) is the last.
    if (moveNowPending.exchange(false)) {
        if (limit != 0)
            s.deadline.store(0);
        else
            s.aborted = true;
    }

    for (;;) {
        const Move best = runSearch();

        // Play only an own-move search. A ponder search ends by swapping PONDERING for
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

        // Play the move. The clock is charged before the move goes out, so that the interface's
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

    // A ponder search that ended without the expected move being played takes it back.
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

void Player::startSearch(const SearchRequest& request, std::int64_t limit, std::int64_t extra) {
    forceStopThinking();
    searchRequest = request;
    holdAnswer = request.hold;
    moveNowPending = false;
    heldLimit = limit;
    searchStart = monotonicMicroseconds();

    // Prepared here rather than on the thread, so that a releaseSearch right after this call finds
    // the clock it is to start and cannot be undone by the preparation. A held search runs without
    // a time limit until it is released.
    SearchLimits limits;
    limits.depth = request.depth > 0 ? request.depth : UNLIMITED_DEPTH;
    if (request.mateMoves > 0) limits.depth = std::min(limits.depth, 2 * request.mateMoves + 1);
    limits.time = request.hold ? 0 : limit;
    limits.extraTime = request.hold ? limit + extra : extra;
    limits.nodes = request.nodes;
    limits.stopScore = request.mateMoves > 0 ? MATE_SCORE - board->ply - (2 * request.mateMoves - 1) : 0;
    limits.rootMoves = searchRequest.rootMoves; // the copy that lives as long as the search
    limits.useBook = request.useBook && request.rootMoves.empty();
    searcher->prepare(limits);
    if (limits.time != 0) searcher->setSoftLimit(request.softTime);

    state = STATE_THINKING;
    thinkerThread = std::thread(&Player::searchThreadFunction, this);
}

void Player::releaseSearch() {
    if (state.load() == STATE_IDLE || !holdAnswer.load()) return;
    if (heldLimit > 0) {
        const std::int64_t left = heldLimit - (monotonicMicroseconds() - searchStart);
        searcher->setTimelimit(asLong(std::max<std::int64_t>(left, 1))); // read at the next poll
        if (searchRequest.softTime > 0)
            searcher->setSoftLimit(std::max<std::int64_t>(searchRequest.softTime - (heldLimit - left), 1));
    }
    releaseHold();
}

void Player::stopSearch() {
    searcher->aborted = true;
    moveNowPending = true; // also ends the wait of a limited strength
    releaseHold();
}

void Player::searchThreadFunction() {
    std::lock_guard<std::mutex> lock(mutex);
    Searcher& s = *searcher;
    const Move best = runSearch();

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
