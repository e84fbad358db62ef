// The game controller: decides how long to think, runs the search on a thread of its own, plays the
// move it finds, keeps the engine's clock and ponders on the opponent's time.
//
// Threads: the front end calls the public functions from its own thread; the thinking thread holds
// `mutex` for its whole run, so board, evaluator and playedMoves change only under it. Every field the
// front end may write while a thread runs is atomic.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "core/board.h"
#include "core/types.h"
#include "search/searchrun.h"

class Evaluator;
class NnueEvaluator;
class Tablebase;
class OpeningBook;
class Searcher;
class StrengthLimit;

// Thinking states (Player::state).
constexpr int STATE_IDLE = 0;      // no thinking thread is running
constexpr int STATE_PONDERING = 1; // searching on the opponent's time; ponderMove is on the board
constexpr int STATE_ANALYZING = 2; // searching without ever playing (also a thinking search told to stop)
constexpr int STATE_THINKING = 3;  // searching for the engine's move, which it will play

using SendMoveFunction = void (*)(Move move);
using SendGameOverFunction = void (*)();
// The answer of a search started by startSearch: the move found (NO_MOVE when there is none) and
// the expected reply (NO_MOVE when none is known).
using ReportMoveFunction = void (*)(Move best, Move reply);

// What a search started by Player::startSearch may be asked besides its clock.
class SearchRequest {
  public:
    int depth = 0;               // iteration limit; 0: none
    std::uint64_t nodes = 0;     // main and quiescence nodes, checked at every clock poll; 0: none
    int mateMoves = 0;           // stop once a mate in at most this many moves is found; 0: never
    std::vector<Move> rootMoves; // the root moves to choose from; empty: all of them
    bool useBook = true;         // the opening book may answer (never when rootMoves is given)
    // The answer waits until releaseSearch or stopSearch: a ponder or an infinite search. The clock
    // does not run before releaseSearch.
    bool hold = false;
    // Microseconds from the start (or the release) after which no iteration starts; 0: none.
    std::int64_t softTime = 0;
};

// True when m is one of the legal moves of the side to move (the board is left as it was).
bool moveIsLegal(Board& board, Move m);

// Microseconds of the monotonic clock since an arbitrary start.
std::int64_t monotonicMicroseconds();

// The largest move overhead in milliseconds (the command line's and UCI's).
constexpr std::int64_t MAX_MOVE_OVERHEAD_MS = 10000;

class Player {
  public:
    Board* board;
    Evaluator* evaluator;
    Tablebase* tablebase;
    OpeningBook* openingBook;
    Searcher* searcher;

    std::atomic<int> engineColour{0};
    std::atomic<int> state{STATE_IDLE};
    std::atomic<bool> ponder{false};
    std::atomic<std::uint32_t> movesPerSession{0}; // 0: the whole game is one session
    std::atomic<std::uint32_t> movesPlayed{0};     // engine moves since the time control was set
    std::atomic<std::int64_t> baseTime{1};         // microseconds added per session
    std::atomic<std::int64_t> increment{1};        // microseconds added per move
    std::atomic<std::int64_t> timePerMove{1};
    std::atomic<bool> fixedTimePerMove{false};
    std::atomic<std::int64_t> clocks[2] = {0, 0}; // remaining microseconds by colour
    // Microseconds kept back from every move's time and charged to the engine's own clock per move:
    // the interface counts the time a move spends in pipes and waiting for a processor, which the
    // engine cannot see. 0 (the default) keeps the allotment as it is.
    std::atomic<std::int64_t> moveOverhead{0};
    std::atomic<Move> ponderMove{0};
    std::atomic<int> maxDepth{0};            // iteration limit; 0 means 1000
    std::atomic<bool> moveNowPending{false}; // "move now" that came before the search was prepared
    std::vector<Move> playedMoves;           // every move made on board through the player (under mutex)
    std::thread thinkerThread;
    ThinkingCallback showThinkingCallback;
    std::atomic<std::int64_t> turnStart{0};     // monotonicMicroseconds() of the last startMyTurn
    std::atomic<std::int64_t> turnSoftLimit{0}; // the soft limit startMyTurn computed
    std::mutex mutex;
    SendMoveFunction sendMoveCallback;
    SendGameOverFunction sendGameOverCallback;
    ReportMoveFunction reportMoveCallback = nullptr;
    // The strength limit (may be null): when it is on, every search but an analysis plays at its rating.
    StrengthLimit* strength = nullptr;
    // The net's evaluator of the thinking thread (may be null), kept in step with the board's moves
    // and positions like the evaluator.
    NnueEvaluator* nnue = nullptr;

    Player(Board& board, Evaluator& evaluator, Tablebase& tablebase, OpeningBook& openingBook,
           Searcher& searcher, ThinkingCallback showThinking = nullptr, SendMoveFunction sendMove = nullptr,
           SendGameOverFunction sendGameOver = nullptr);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Think on the position for the side to move and play the move. When pondering, the expected
    // reply is taken as played: the ponder search becomes the real one (or, if it has just ended by
    // itself, the reply is made again and a new search starts).
    void startMyTurn();
    // The time limit and the extra time startMyTurn would use now, in microseconds, and the soft
    // limit (0: none) when the parameter set asks for one.
    void computeTimeLimits(std::int64_t& limit, std::int64_t& extra, std::int64_t* soft = nullptr) const;
    // The opponent played `move`. If the engine is pondering on it, claims the hit: the running
    // search becomes the engine's own (state THINKING, deadline set) and can no longer end as a
    // ponder search; true. Otherwise nothing changes and false: a ponder search may be ending and
    // taking its move back, so the caller stops the thread, makes the move and calls startMyTurn.
    bool ponderHit(Move move);
    // Stop any thinking and analyse the position without end (never plays).
    void startAnalyzing();
    // Stop any thinking without playing and wait for the thread to end.
    void forceStopThinking(bool = true);
    // Move now: an own-move search plays the best move found so far (at least its first iteration
    // is finished), also when the request comes before the thread has started searching.
    void moveNow();
    // The opponent's move (or, in force mode, any move) on board and evaluator, under the mutex.
    // False (nothing done) when the board's history is full.
    bool makeMove(Move m);
    // Takes the last played move back under the mutex; false when there is none. The thread must
    // be stopped first.
    bool undoMove();
    // Empties playedMoves and sets the board to `fen` with fresh material; the thread must be
    // stopped first. False (nothing changed) when the text is rejected. chess960: as Board::setFen.
    bool setPosition(const char* fen, bool chess960 = false);

    void thinkerThreadFunction(long limit, long extra);

    // A search that answers instead of playing (UCI): the board as it stands is searched under
    // `request`, with `limit` microseconds (0: no time limit) and `extra` microseconds beyond it in
    // need; when it ends, reportMoveCallback gets its move, exactly once, and the board is left as
    // it was. Any earlier thread is stopped first.
    void startSearch(const SearchRequest& request, std::int64_t limit, std::int64_t extra);
    // A held search may answer once it ends, and its clock starts: the deadline is the one given
    // to startSearch, counted from the start of the search (at once if that has passed).
    void releaseSearch();
    // Ends a search of startSearch as soon as possible; it still answers with the best move so far.
    void stopSearch();

  private:
    SearchRequest searchRequest;  // of the search of startSearch that runs or ran last
    std::int64_t searchStart = 0; // monotonicMicroseconds() at its start
    std::int64_t heldLimit = 0;   // its time limit, applied by releaseSearch
    std::atomic<bool> holdAnswer{false};
    std::mutex holdMutex;
    std::condition_variable holdReleased;

    void searchThreadFunction();
    void releaseHold();
    // The search of the prepared position, under the strength limit when it is on (see runSearch in
    // player.cpp), under the mutex; NO_MOVE when there is no legal move.
    Move runSearch();
    // A thinking search was told to move now or to stop (the wait of a limited strength ends).
    static bool thinkingInterrupted(void* player);
    void playMove(Move m); // board, evaluator and playedMoves; caller holds the mutex
    void takeBack();       // inverse of playMove; caller holds the mutex
};
