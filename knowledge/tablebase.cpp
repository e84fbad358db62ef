/*
 * Turns a board of at most five pieces into the probing library's form, asks it for the result and
 * converts the answer to an engine score. A probe can succeed only after init; setCacheSize and
 * shutdown touch the library only while initialized is set. selectMove plays each listed move,
 * probes the position it leads to and takes the move back before trying the next.
 */
#include "knowledge/tablebase.h"

#include <cstdio>
#include <cstdlib>

#include <gtb-probe.h>

#include "core/tables.h"

namespace {

constexpr unsigned TB_NO_SQUARE = 64;
constexpr int TB_COMPRESSION_SCHEME = 4;
constexpr int TB_WDL_CACHE_FRACTION = 128;
constexpr int TB_VERBOSITY = 1;
// Far below the mate scores, which lie near -30000 at worst, so even a losing legal move replaces
// it.
constexpr int NO_BEST_SCORE = -300000;

// The library's square numbers are the engine's (a1 = 0 ... h8 = 63).
constexpr unsigned tbSquare(int square) { return static_cast<unsigned>(square); }

// The library's piece kind by the engine's piece type: 1 P, 2 N, 3 B, 4 R, 5 Q, 6 K, 0 none.
constexpr unsigned char TB_PIECES[8] = {0, 1, 6, 2, 0, 3, 4, 5};

} // namespace

bool buildTablebaseQuery(const Board& board, TablebaseQuery& query) {
    Bitboard occupied = board.bitboards[OCCUPIED_SQUARES];
    if (popCount(occupied) > TABLEBASE_MAX_PIECES) return false;
    query.sideToMove = board.sideToMove;
    query.epSquare = board.epSquare != 0 ? tbSquare(board.epSquare) : TB_NO_SQUARE;
    query.castling = (board.castlingRights[WHITE] | board.castlingRights[BLACK]) != 0 ? 1 : 0;
    int white = 0, black = 0;
    // Each step clears the lowest set bit, so pieces are listed from the lowest square up. Five
    // pieces of one colour would still leave the sixth element free for the end marker.
    for (Bitboard b = occupied; b; b &= b - 1) {
        int square = lowestSquare(b);
        uchar piece = board.mailbox[square];
        if (pieceColor(piece) == WHITE) {
            query.whiteSquares[white] = tbSquare(square);
            query.whitePieces[white++] = TB_PIECES[pieceType(piece)];
        } else {
            query.blackSquares[black] = tbSquare(square);
            query.blackPieces[black++] = TB_PIECES[pieceType(piece)];
        }
    }
    query.whiteSquares[white] = TB_NO_SQUARE;
    query.whitePieces[white] = 0;
    query.blackSquares[black] = TB_NO_SQUARE;
    query.blackPieces[black] = 0;
    return true;
}

Tablebase::Tablebase() : paths(nullptr), cacheSize(0), initialized(false), libraryProbes(0) {}

void Tablebase::init(std::size_t cacheBytes, const std::vector<std::string>& directories) {
    // Releases the earlier cache, tables and path list first, since paths is about to be
    // overwritten.
    if (initialized) shutdown();
    cacheSize = cacheBytes;
    pathList = directories;
    paths = tbpaths_init();
    for (const std::string& directory : pathList)
        paths = tbpaths_add(paths, directory.c_str());
    tb_init(TB_VERBOSITY, TB_COMPRESSION_SCHEME, paths);
    tbcache_init(cacheSize, TB_WDL_CACHE_FRACTION);
    initialized = true;
}

void Tablebase::shutdown() {
    if (!initialized) return;
    tbcache_done();
    tb_done();
    paths = tbpaths_done(paths);
    initialized = false;
}

void Tablebase::setPath(const std::string& path) { init(cacheSize, {path}); }

void Tablebase::setCacheSize(std::size_t cacheBytes) {
    // Before init only the number is kept; a later setPath hands it on to init.
    cacheSize = cacheBytes;
    if (!initialized) return;
    tbcache_done();
    tbcache_init(cacheSize, TB_WDL_CACHE_FRACTION);
}

bool Tablebase::probe(Board& board, int& score, bool wdlOnly) {
    TablebaseQuery q;
    if (!buildTablebaseQuery(board, q)) return false;
    if (!initialized) return false;
    unsigned info = tb_UNKNOWN;
    unsigned plies = 0;
    libraryProbes++;
    int known = wdlOnly ? tb_probe_WDL_hard(q.sideToMove, q.epSquare, q.castling, q.whiteSquares,
                                            q.blackSquares, q.whitePieces, q.blackPieces, &info)
                        : tb_probe_hard(q.sideToMove, q.epSquare, q.castling, q.whiteSquares, q.blackSquares,
                                        q.whitePieces, q.blackPieces, &info, &plies);
    if (!known) return false;
    int distance = static_cast<int>(plies);
    // With a mate 5 plies away at board ply 3, a White win gives 30000 - 5 - 3 = 29992 and a Black
    // win -29992, so a nearer mate lies further from zero.
    switch (info) {
    case tb_DRAW:
        score = 0;
        break;
    case tb_WMATE:
        score = 30000 - distance - board.ply;
        break;
    case tb_BMATE:
        score = distance + board.ply - 30000;
        break;
    default:
        // Reached when the library reports success but info is none of the three results; the
        // whole process ends.
        std::printf("\n Error! We should never get here! No TB move found, %s\n", board.getFen().c_str());
        std::fflush(stdout);
        std::exit(1);
    }
    return true;
}

void Tablebase::resetStatistics() {
    if (initialized) tbstats_reset();
}

bool Tablebase::lastProbesReadDisk() const {
    if (!initialized) return false;
    TB_STATS stats{};
    tbstats_get(&stats);
    return stats.bytes_read[0] != 0 || stats.bytes_read[1] != 0;
}

int Tablebase::selectMove(Board& board, const Move* moves, int count, Move* best) {
    int bestScore = NO_BEST_SCORE;
    Move bestMove = NO_MOVE;
    if (board.canMakeMove()) {
        for (int i = 0; i < count; i++) {
            // Read before the move is made, because the check test and the sign of the score both
            // need the side that moved.
            bool mover = board.sideToMove;
            board.move(moves[i]);
            if (!board.isInCheck(mover)) {
                int score = 0;
                if (probe(board, score, false)) {
                    if (mover == BLACK) score = -score; // White's view turned to the mover's
                } else {
                    // Already in the mover's view, so it is not negated for Black.
                    score = TABLEBASE_UNKNOWN_MOVE_SCORE;
                }
                if (score > bestScore) {
                    bestScore = score;
                    bestMove = moves[i];
                }
            }
            // Runs for moves that left the king in check too, so the next move starts from the
            // same position.
            board.undoMove(moves[i]);
        }
    }
    if (best) *best = bestMove;
    return bestScore;
}
