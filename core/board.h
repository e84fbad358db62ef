// The position: bitboards and mailbox, side, rights, en passant, counters, key and per-ply history.
#pragma once

#include <string>

#include "core/types.h"

// The start position of standard chess.
constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

class Board {
  public:
    Bitboard bitboards[16];
    uchar sideToMove;
    uchar castlingRights[2];
    uchar epSquare;
    std::int32_t halfmoveClock;
    std::int32_t ply;
    uchar castlingHistory[MAX_GAME_PLIES][2];
    uchar epHistory[MAX_GAME_PLIES];
    std::int32_t halfmoveClockHistory[MAX_GAME_PLIES];
    std::uint64_t key;
    std::uint64_t keyHistory[MAX_GAME_PLIES];
    uchar mailbox[64];

    // Castling, the same mechanism for standard chess and Chess960. A right is one bit per colour
    // and wing (castlingRights); where its rook starts and what the castling needs is fixed when
    // the position is set up and stays so for the game. Slots are 3 x colour + wing (wing 1 king
    // side, 2 queen side, as in the move word). King and rook end on the usual squares (g/c and
    // f/d files); every square they cross or land on must be empty but for the two of them, and
    // the king may not start in check nor cross an attacked square (its destination is tested
    // after the move, like every king move's).
    uchar castlingRook[6];       // the rook's start square
    Bitboard castlingEmpty[6];   // squares that must be empty
    Bitboard castlingCrossed[6]; // squares between the king's start and destination
    // Rights that survive a move from or to a square: bits 0-1 White's, bits 2-3 Black's.
    uchar castlingRightsKept[64];

    // Sets the position from FEN text. Returns false (and leaves the board as it was) when the
    // text describes no usable position. With chess960, the castling field may also name the rooks
    // by file (Shredder-FEN: A-H for White, a-h for Black), K and Q take the outermost rook on
    // their side (X-FEN), and the king need not start on the e file. Whatever was wrong with the
    // text, or dropped from it, is described in problems when it is given.
    bool setFen(const char* fen, bool chess960 = false, std::string* problems = nullptr);

    // KQkq for rooks in the corners; otherwise the X-FEN letter: K or Q for the outermost rook on
    // its side, the rook's file for an inner one.
    std::string getFen() const;
    void insertPiece(uchar piece, uchar square);
    void movePiece(uchar from, uchar to);

    void move(Move m);
    void undoMove(Move m);
    // The key move(m) would give, without making the move: lets a search start loading what it
    // keeps by the key of the position after m before it gets there.
    std::uint64_t keyAfter(Move m) const;
    void makeNullMove();
    void undoNullMove();

    int generateMoves(Move* moves) const;
    bool isAttacked(bool colour, uchar square) const;
    bool isInCheck(bool colour) const;
    // After m was made by the side that has just moved, out of a position where its king (then on
    // kingSquare) was not in check: whether that king is attacked now. Only a king move, an en
    // passant capture or a piece leaving a line through the king can have exposed it.
    bool exposedKing(Move m, int kingSquare) const;
    Move squaresToMove(uchar from, uchar to, uchar promotion) const;
    Move squaresToMove(uchar from, uchar to) const;

    bool checkGameEnd(int* result);

    // Sets up the castling of one slot: the king on kingSquare, its rook on rookSquare (the right
    // itself is set apart).
    void setCastlingRook(int slot, int kingSquare, int rookSquare);
    // Whether the castling of a slot is free to go: the squares that must be empty are, and no
    // square the king crosses is attacked. The right and a king not in check are tested apart.
    bool castlingPathFree(int slot) const;

    std::uint64_t computeKey() const; // the key from scratch

    // What a move destroys goes into the history at index ply; taking back restores it and
    // the side to move (the key is reloaded separately).
    void saveState() {
        castlingHistory[ply][0] = castlingRights[0];
        castlingHistory[ply][1] = castlingRights[1];
        epHistory[ply] = epSquare;
        halfmoveClockHistory[ply] = halfmoveClock;
        keyHistory[ply] = key;
    }
    void restoreState() {
        --ply;
        epSquare = epHistory[ply];
        halfmoveClock = halfmoveClockHistory[ply];
        castlingRights[0] = castlingHistory[ply][0];
        castlingRights[1] = castlingHistory[ply][1];
        sideToMove ^= 1;
    }
    // True when a move may still be made without writing past the history arrays.
    bool canMakeMove() const { return ply < MAX_GAME_PLIES; }
};
