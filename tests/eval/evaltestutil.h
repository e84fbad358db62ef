// Helpers shared by the evaluation tests: positions along random games and colour mirroring.
#pragma once

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/tables.h"

// The legal moves of the side to move.
inline std::vector<Move> legalMoves(Board& board) {
    Move moves[256];
    int n = board.generateMoves(moves);
    std::vector<Move> legal;
    for (int i = 0; i < n; ++i) {
        bool mover = board.sideToMove;
        board.move(moves[i]);
        if (!board.isInCheck(mover)) legal.push_back(moves[i]);
        board.undoMove(moves[i]);
    }
    return legal;
}

// Picks a random legal move, or NO_MOVE when the game is over or the history is full.
inline Move randomLegalMove(Board& board, std::mt19937& rng) {
    if (!board.canMakeMove()) return NO_MOVE;
    std::vector<Move> legal = legalMoves(board);
    if (legal.empty()) return NO_MOVE;
    return legal[std::uniform_int_distribution<size_t>(0, legal.size() - 1)(rng)];
}

// The FEN of the colour-mirrored position: colours exchanged, board flipped, side to move changed.
inline std::string mirrorFen(const std::string& fen) {
    std::string placement = fen.substr(0, fen.find(' '));
    std::vector<std::string> ranks;
    size_t start = 0;
    for (;;) {
        size_t slash = placement.find('/', start);
        ranks.push_back(placement.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string out;
    for (size_t i = ranks.size(); i-- > 0;) {
        for (char c : ranks[i])
            out += std::isupper(uchar(c)) ? char(std::tolower(uchar(c))) : char(std::toupper(uchar(c)));
        if (i) out += '/';
    }
    std::string rest = fen.substr(fen.find(' ') + 1);
    char side = rest[0] == 'w' ? 'b' : 'w';
    rest = rest.substr(2);
    std::string castling = rest.substr(0, rest.find(' '));
    rest = rest.substr(rest.find(' ') + 1);
    std::string ep = rest.substr(0, rest.find(' '));
    std::string counters = rest.substr(rest.find(' ') + 1);
    std::string mirroredCastling;
    for (char c : std::string("KQkq")) {
        char wanted = std::isupper(uchar(c)) ? char(std::tolower(uchar(c))) : char(std::toupper(uchar(c)));
        if (castling.find(wanted) != std::string::npos) mirroredCastling += c;
    }
    if (mirroredCastling.empty()) mirroredCastling = "-";
    if (ep != "-") ep[1] = char('1' + '8' - ep[1]);
    return out + ' ' + side + ' ' + mirroredCastling + ' ' + ep + ' ' + counters;
}

// Reference positions used by several tests: openings, middlegames and endgames.
inline const std::vector<std::string>& samplePositions() {
    static const std::vector<std::string> positions = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/pp1n1ppp/2p1pn2/q7/1bPP4/2N1PN2/PP1B1PPP/R2QKB1R w KQkq - 0 9",
        "r4rk1/ppp2ppp/2n5/3q4/3P4/2N5/PP3PPP/R2Q1RK1 w - - 0 12",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "2r3k1/5ppp/p3p3/1p1nP3/3P4/P3B3/1P3PPP/2R3K1 w - - 0 28",
        "8/5pk1/6p1/3R4/5P2/6P1/r4K2/8 w - - 0 40",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "5rk1/pp4pp/4p3/2R3Q1/3n4/6qr/P1P2PPP/5RK1 w - - 2 24",
        "8/8/4k3/3p4/3P4/4K3/8/8 w - - 0 50",
        "8/1P6/8/8/8/2k5/8/4K3 w - - 0 60",
    };
    return positions;
}
