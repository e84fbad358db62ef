// The evaluation's weights. A pair is {middlegame, endgame}; piece-type tables are indexed by the
// type (code & 7: 1 pawn, 3 knight, 5 bishop, 6 rook, 7 queen).
#pragma once

struct Weight {
    int mg;
    int eg;
};

// Pawn structure (cached in the pawn hash table).
constexpr Weight DOUBLED_PAWN = {-40, -26};
constexpr Weight BACKWARD_PAWN = {-3, 0};
constexpr Weight ISOLATED_PAWN = {14, -33};
constexpr Weight BACKWARD_OPEN_PAWN = {-17, -9};
constexpr Weight PASSED_PAWN = {-19, 32};
constexpr Weight PASSED_PAWN_DEFENDED = {54, -22};
constexpr Weight SPACE_S1 = {3, 4};
constexpr Weight SPACE_S2 = {2, 0};
constexpr Weight SPACE_S3 = {1, -1};
constexpr Weight SPACE_S4 = {-1, 0};
constexpr Weight PAWN_HOLE = {0, 3};
constexpr int PASSED_PAWN_RANK_BONUS_MG[8] = {0, 0, -54, -40, -3, 54, 126, 0};
constexpr int PASSED_PAWN_RANK_BONUS_EG[8] = {0, 0, 18, 56, 92, 144, 217, 0};

// Pieces.
constexpr int PIECE_UNPROTECTED_BONUS_MG[8] = {0, -1, 0, -7, 0, 1, -5, 6};
constexpr int PIECE_UNPROTECTED_BONUS_EG[8] = {0, 4, 0, 0, 0, -9, -11, -23};
constexpr int KING_SAFETY_PIECE_ATTACKING_BONUS[8] = {0, 0, 0, -32, 0, -44, -31, -51};
constexpr int PIECE_NORMAL_MOBILITY_BONUS[8] = {0, 0, 0, -4, 0, 4, 0, 0};
constexpr int PIECE_SAFE_MOBILITY_BONUS[8] = {0, 0, 0, 10, 0, 6, 8, 4};
constexpr int SQUARE_ROOTS[32] = {0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4,
                                  4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 6};

// Dynamic passed-pawn terms.
constexpr Weight PASSER_STOP_ATTACKED = {7, -24};
constexpr Weight PASSER_STOP_OCCUPIED = {-1, -81};
constexpr Weight ROOK_BEHIND_PASSER = {13, 29};

// King safety (middlegame part; the endgame part weighs pawns in the zone by 5 and the squared
// distances from the centre by -1).
constexpr int KING_FILE_NO_OWN_PAWN = 4;
constexpr int KING_OWN_SHELTER = 8;
constexpr int KING_ENEMY_STORM = 3;
constexpr int KING_FILE_NO_ENEMY_PAWN = -4;
constexpr int KING_ZONE_ATTACKED_SQUARE = 15;
constexpr int KING_ATTACKERS = 62;
constexpr int KING_ATTACKERS_SQUARED = -18;
constexpr int KING_XRAY_ATTACKERS = -13;
constexpr int KING_ADVANCED = -7;
constexpr int KING_ZONE_PAWN_EG = 5;

// Knights, bishops, rooks, control.
constexpr Weight KNIGHT_OUTPOST = {20, -20};
constexpr Weight KNIGHT_OUTPOST_DEFENDED = {5, 20};
constexpr Weight KNIGHT_PER_BLOCKED_PAWN = {-22, 23};
constexpr Weight BISHOP_PAIR = {6, 60};
constexpr Weight BISHOP_OWN_BLOCKED_PAWN = {-47, 8};
constexpr Weight BISHOP_OWN_STOPPED_PAWN = {-10, 0};
constexpr Weight BISHOP_ENEMY_BLOCKED_PAWN = {-44, 38};
constexpr Weight BISHOP_ENEMY_PAWN = {-3, 3};
constexpr Weight ROOK_SEVENTH_RANK = {34, 8};
constexpr Weight ROOK_NO_OWN_PAWN_AHEAD = {16, 31};
constexpr Weight ROOK_OPEN_FILE = {19, -7};
constexpr Weight SQUARE_CONTROLLED = {3, 3};
constexpr Weight SQUARE_CONTROLLED_TWICE = {6, 9};

// Pawn endings: plain integers, no tapering.
constexpr int PAWNEG_PAWN = 433;
constexpr int PAWNEG_PASSED = -31;
constexpr int PAWNEG_PASSED_DEFENDED = 137;
constexpr int PAWNEG_PASSED_STOP_OCCUPIED = -104;
constexpr int PAWNEG_SPACE[4] = {-22, 10, 3, -2};
constexpr int PAWNEG_DOUBLED = -212;
constexpr int PAWNEG_BACKWARD = -22;
constexpr int PAWNEG_ISOLATED = -55;
constexpr int PAWNEG_BACKWARD_OPEN = -6;
constexpr int PAWNEG_UNDEFENDED_PAWN = 42;
constexpr int PAWNEG_HOLE = 12;
constexpr int PAWNEG_ATTACK_ON_HOLE = -44;
constexpr int PAWNEG_KING_ZONE_PAWN = -18;
constexpr int PAWNEG_SIDE_TO_MOVE = -13;
constexpr int PASSED_PAWN_RANK_BONUS_PAWNEG[8] = {0, 0, -98, 74, 162, 664, 1003, 0};
