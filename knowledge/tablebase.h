// Gaviota endgame tablebases, reached through the Gaviota probing library. This wrapper turns the
// board into the library's piece lists and the library's answer into an engine score; it is the
// only place that talks to the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/board.h"

constexpr const char* DEFAULT_TABLEBASE_PATH = "Gaviota/";

// Positions with more pieces than this (kings included) are never probed.
constexpr int TABLEBASE_MAX_PIECES = 5;

// Score given by Tablebase::selectMove to a legal move whose resulting position the tables do not
// know: just below a draw, so known wins and draws come first and it is still preferred to a loss.
constexpr int TABLEBASE_UNKNOWN_MOVE_SCORE = -1;

// The position as the probing library wants it. Square lists end with 64, piece lists with 0.
struct TablebaseQuery {
    unsigned sideToMove; // 0 White, 1 Black
    unsigned epSquare;   // 64 when there is none
    unsigned castling;   // 1 when any castling right is left, else 0
    unsigned whiteSquares[TABLEBASE_MAX_PIECES + 1];
    unsigned blackSquares[TABLEBASE_MAX_PIECES + 1];
    unsigned char whitePieces[TABLEBASE_MAX_PIECES + 1]; // 1 P, 2 N, 3 B, 4 R, 5 Q, 6 K
    unsigned char blackPieces[TABLEBASE_MAX_PIECES + 1];
};

// Fills query from the board; false (query untouched) with more than TABLEBASE_MAX_PIECES pieces.
bool buildTablebaseQuery(const Board& board, TablebaseQuery& query);

class Tablebase {
  public:
    const char** paths;                // the library's path list
    std::vector<std::string> pathList; // directories given to the last init
    std::size_t cacheSize;             // cache bytes given to the last init
    bool initialized;                  // the library was started by init and not shut down since
    std::uint64_t libraryProbes;       // probes handed to the library so far

    Tablebase();

    // (Re)starts the library on these directories with a cache of cacheBytes.
    void init(std::size_t cacheBytes, const std::vector<std::string>& paths);
    // Shuts the library down (cache, tables, path list) so that init may start it again.
    void shutdown();
    // Replaces the directories by one, keeping the cache size.
    void setPath(const std::string& path);
    // Gives the library's cache a new size.
    void setCacheSize(std::size_t cacheBytes);

    // The tablebase score of the position from White's point of view (mate scores tied to the
    // board's ply; the win/draw/loss probe counts the distance as 0). False when the tables do
    // not know the position: too many pieces, castling rights, missing files, no library.
    bool probe(Board& board, int& score, bool wdlOnly);

    // Statistics of the library: reset before a probe, then ask whether it read from the disk.
    void resetStatistics();
    bool lastProbesReadDisk() const;

    // The best of the listed moves by exact tablebase result: the fastest mate when winning, the
    // slowest when losing, the first of equal moves. Returns its score from the mover's point of
    // view and writes it to best (if given); -300000 and NO_MOVE when no listed move is legal.
    int selectMove(Board& board, const Move* moves, int count, Move* best);
};
