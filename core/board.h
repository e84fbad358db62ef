// The position: bitboards and mailbox, side, rights, en passant, counters, key and per-ply history.
#pragma once

#include <string>

#include "core/types.h"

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

    // Sets the position from FEN text. Returns false (and leaves the board as it was) when the
    // text describes no usable position.
    bool setFen(const char* fen);
    std::string getFen() const;
    void insertPiece(uchar piece, uchar square);
    void movePiece(uchar from, uchar to);

    void move(Move m);
    void undoMove(Move m);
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
