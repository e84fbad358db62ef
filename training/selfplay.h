// One game of the engine against itself at a fixed node count per move, for training data: a
// varied opening (random book lines, then random legal plies), then a search per move, until the
// game ends or is adjudicated. A game depends only on the settings and its number.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/gameend.h"
#include "core/types.h"

class Evaluator;
class NnueEvaluator;
class Searcher;
class OpeningBook;
class Tablebase;

class SelfPlaySettings {
  public:
    std::uint64_t seed = 1;
    std::uint64_t nodes = 5000; // main and quiescence nodes per move (the first iteration always ends)
    // With softNodes (0: none), no iteration starts once a move's search has used that many nodes,
    // and nodes is the hard limit above it: the iterations end whole more often.
    std::uint64_t softNodes = 0;
    int bookPlies = 0;       // plies from the book, while it knows the position
    int randomPlies = 8;     // random legal plies after the book's ...
    int randomPliesMax = -1; // ... or a number from randomPlies to this one (below randomPlies: exactly)
    int maxPlies = 600;      // a game this long is a draw
    int winScore = 1000;     // centipawns; held by both sides' searches for winPlies plies wins
    int winPlies = 8;
    int drawScore = 10; // centipawns; held for drawPlies plies from drawStartPly on draws
    int drawPlies = 12;
    int drawStartPly = 80;
    unsigned hashMiB = 4;  // transposition table of each player
    bool chess960 = false; // each game from one of the 960 start positions, drawn from the seed
};

// "checkmate", "adjudicated: score" and so on.
const char* gameEndText(GameEnd end);
// "1-0", "1/2-1/2" or "0-1" for a result of 1, 0 or -1 (White's point of view).
const char* resultToken(int result);

class SelfPlayGame {
  public:
    std::uint64_t number = 0;
    std::string startFen = START_FEN; // a Chess960 start position in Chess960 games
    bool chess960 = false;
    std::vector<Move> moves; // from the start position, the opening's plies first
    std::vector<int> scores; // per ply, White's point of view; 0 for the opening's plies
    int openingPlies = 0;
    int result = 0; // 1 White won, 0 draw, -1 Black won
    GameEnd end = END_LENGTH;
};

// Plays games on a board, evaluator and searcher of its own; the book file is opened anew for
// each self-player. Tablebase probes (for adjudication only) are made under the given mutex, as
// the probing library's state is shared.
class SelfPlayer {
  public:
    SelfPlaySettings settings;
    std::unique_ptr<Board> board;
    std::unique_ptr<Evaluator> evaluator;
    std::unique_ptr<NnueEvaluator> nnue; // the net's accumulators, where the profile plays the net
    std::unique_ptr<Searcher> searcher;
    std::unique_ptr<OpeningBook> book;
    Tablebase* tablebase; // may be null
    std::mutex* tablebaseLock;

    SelfPlayer(const SelfPlaySettings& settings, const std::string& bookPath, Tablebase* tablebase,
               std::mutex* tablebaseLock);
    ~SelfPlayer();
    SelfPlayer(const SelfPlayer&) = delete;
    SelfPlayer& operator=(const SelfPlayer&) = delete;

    // False when the transposition table could not be had.
    bool ready() const;
    // Game number `number` of the run with these settings.
    SelfPlayGame play(std::uint64_t number);

  private:
    std::uint64_t random = 0; // state of the game's generator
    std::uint64_t nextRandom();
    void playOpening(SelfPlayGame& game);
    Move search(int& whiteScore);
    bool gameOver(SelfPlayGame& game);
    bool tablebaseResult(int& result);
    void makeMove(SelfPlayGame& game, Move m, int whiteScore);
};
