// How long a move may take: the time control and the clocks as the interface gave them, and the
// allotment of one move from them. The xboard and the UCI front end read their clocks into it, and
// the player asks it for every move's time and charges it the time a move took.
//
// Threads: the front end writes the fields while a search may run (a ponder hit reads them on the
// front end's thread, a move is charged on the thinking thread); every field is atomic.
#pragma once

#include <atomic>
#include <cstdint>

// The largest move overhead in milliseconds (the command line's and UCI's).
constexpr std::int64_t MAX_MOVE_OVERHEAD_MS = 10000;

// The time of one move, in microseconds.
struct Allotment {
    std::int64_t limit = 0; // the search's time limit; 0: none
    std::int64_t extra = 0; // more beyond the limit when the best move fails low late
    std::int64_t soft = 0;  // no iteration starts past it; 0: none
};

// What a UCI "go" says of the time, in milliseconds as the interface sends it.
struct UciGoTime {
    bool hasClock = false; // the mover's clock (wtime or btime) was given
    std::int64_t clock = 0, opponentClock = 0, increment = 0;
    std::int64_t movesToGo = 0; // 0: none given, the clock is for the rest of the game
    bool hasMoveTime = false;
    std::int64_t moveTime = 0;
    bool infinite = false;
};

class TimeManager {
  public:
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

    // The time of the next move of `colour` under the control and its clock. The clock's increment
    // arrives only after the move: neither the limit nor the limit and its extra time together
    // reach past what the clock holds less the move overhead and a small reserve.
    Allotment allot(int colour) const;

    // xboard: "level MPS BASE INC" (microseconds), which also sets both clocks to the base, and
    // "st" (microseconds per move, until the next level).
    void setLevel(std::uint32_t mps, std::int64_t base, std::int64_t inc);
    void setFixedTime(std::int64_t microseconds);
    // A new game: no move played yet, both clocks at the base time.
    void restartClocks();
    // A move of `colour` that took `elapsed` microseconds went out: its clock is charged that and the
    // move overhead, gets the increment, and gets the base time when the move ends a session.
    void chargeMove(int colour, std::int64_t elapsed);

    // UCI: the clocks of a "go" for the mover `side`, read in as the control of this one move, and
    // its time: from the clock, or the fixed move time less the overhead, whichever is shorter; no
    // limit when neither is given or the search is infinite.
    Allotment readUciGo(int side, const UciGoTime& go);
};
