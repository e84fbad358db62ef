// The one list of the evaluation's named weights: the file reader and writer, the tuning build's UCI
// options and outside fitters all go through it. A name, once given, stays: files name weights by it.
#pragma once

#include <cstddef>
#include <string>

#include "eval/weights.h"

// What the values of a weight stand for; each shape has its own number of values.
enum WeightShape : unsigned char {
    WEIGHT_ONE,          // a single value
    WEIGHT_PAIR,         // middlegame, endgame
    WEIGHT_BY_PIECE,     // pawn, knight, bishop, rook, queen
    WEIGHT_BY_LISTED,    // knight, bishop, rook, queen
    WEIGHT_BY_RANK,      // relative ranks 2 to 6 (a pawn's third to seventh rank)
    WEIGHT_BY_SPACE_SUM, // the space sums S1, S2, S3, S4
};

struct WeightInfo {
    const char* name;
    std::size_t offset; // of the first value in EvalWeights; the values follow one another
    WeightShape shape;
    int min, max; // the sane range of every value, both ends included
    // Added to the list after files had been written without it: a file may leave it out, and it
    // then takes its built-in value.
    bool optional = false;
};

// The list is a constant, so that a set can also be read from text while the program is compiled
// (eval/compiledweights.h). Its ranges are named within their own namespace.
namespace weightlist {

// The offset of a value of a table member: the member's own offset plus the index.
constexpr std::size_t at(std::size_t memberOffset, int index) { return memberOffset + sizeof(int) * index; }

constexpr int MATERIAL_MAX = 3000;
constexpr int TERM_MAX = 500;     // most terms: a few hundred centipawns at most per count
constexpr int SPACE_MAX = 50;     // the space sums run into the hundreds
constexpr int MOBILITY_MAX = 100; // per unit of a square root of at most 6
constexpr int PAWNEG_RANK_MAX = 2000;

inline constexpr WeightInfo WEIGHT_LIST[] = {
    // Material and undefended pieces.
    {"PIECE_VALUES_MG", offsetof(EvalWeights, pieceValuesMg), WEIGHT_BY_PIECE, 0, MATERIAL_MAX},
    {"PIECE_VALUES_EG", offsetof(EvalWeights, pieceValuesEg), WEIGHT_BY_PIECE, 0, MATERIAL_MAX},
    {"PIECE_UNPROTECTED_BONUS_MG", offsetof(EvalWeights, pieceUnprotectedMg), WEIGHT_BY_PIECE, -TERM_MAX,
     TERM_MAX},
    {"PIECE_UNPROTECTED_BONUS_EG", offsetof(EvalWeights, pieceUnprotectedEg), WEIGHT_BY_PIECE, -TERM_MAX,
     TERM_MAX},
    // Pawn structure.
    {"DOUBLED_PAWN", offsetof(EvalWeights, doubledPawn), WEIGHT_PAIR, -TERM_MAX, TERM_MAX},
    {"BACKWARD_PAWN", offsetof(EvalWeights, backwardPawn), WEIGHT_PAIR, -TERM_MAX, TERM_MAX},
    {"ISOLATED_PAWN", offsetof(EvalWeights, isolatedPawn), WEIGHT_PAIR, -TERM_MAX, TERM_MAX},
    {"BACKWARD_OPEN_PAWN", offsetof(EvalWeights, backwardOpenPawn), WEIGHT_PAIR, -TERM_MAX, TERM_MAX},
    {"PASSED_PAWN", offsetof(EvalWeights, passedPawn), WEIGHT_PAIR, -TERM_MAX, TERM_MAX},
    {"PASSED_PAWN_DEFENDED", offsetof(EvalWeights, passedPawnDefended), WEIGHT_PAIR, -TERM_MAX, TERM_MAX},
    {"SPACE_S1", offsetof(EvalWeights, spaceS1), WEIGHT_PAIR, -SPACE_MAX, SPACE_MAX},
    {"SPACE_S2", offsetof(EvalWeights, spaceS2), WEIGHT_PAIR, -SPACE_MAX, SPACE_MAX},
    {"SPACE_S3", offsetof(EvalWeights, spaceS3), WEIGHT_PAIR, -SPACE_MAX, SPACE_MAX},
    {"SPACE_S4", offsetof(EvalWeights, spaceS4), WEIGHT_PAIR, -SPACE_MAX, SPACE_MAX},
    {"PAWN_HOLE", offsetof(EvalWeights, pawnHole), WEIGHT_PAIR, -TERM_MAX, TERM_MAX},
    {"PASSED_PAWN_RANK_BONUS_MG", at(offsetof(EvalWeights, passedPawnRankBonusMg), 2), WEIGHT_BY_RANK,
     -TERM_MAX, TERM_MAX},
    {"PASSED_PAWN_RANK_BONUS_EG", at(offsetof(EvalWeights, passedPawnRankBonusEg), 2), WEIGHT_BY_RANK,
     -TERM_MAX, TERM_MAX},
    // Pieces.
    {"KING_SAFETY_PIECE_ATTACKING_BONUS", offsetof(EvalWeights, kingSafetyPieceAttackingBonus),
     WEIGHT_BY_LISTED, -TERM_MAX, TERM_MAX},
    {"PIECE_NORMAL_MOBILITY_BONUS", offsetof(EvalWeights, pieceNormalMobilityBonus), WEIGHT_BY_LISTED,
     -MOBILITY_MAX, MOBILITY_MAX},
    {"PIECE_SAFE_MOBILITY_BONUS", offsetof(EvalWeights, pieceSafeMobilityBonus), WEIGHT_BY_LISTED,
     -MOBILITY_MAX, MOBILITY_MAX},
    {"KNIGHT_DISTANCE", offsetof(EvalWeights, knightDistance), WEIGHT_PAIR, -MOBILITY_MAX, MOBILITY_MAX},
    // Dynamic passed-pawn terms.
    {"PASSER_STOP_ATTACKED", offsetof(EvalWeights, passerStopAttacked), WEIGHT_PAIR, -TERM_MAX, TERM_MAX},
    {"PASSER_STOP_OCCUPIED", offsetof(EvalWeights, passerStopOccupied), WEIGHT_PAIR, -TERM_MAX, TERM_MAX},
    {"ROOK_BEHIND_PASSER", offsetof(EvalWeights, rookBehindPasser), WEIGHT_PAIR, -TERM_MAX, TERM_MAX},
    // King safety.
    {"KING_FILE_NO_OWN_PAWN", offsetof(EvalWeights, kingFileNoOwnPawn), WEIGHT_ONE, -TERM_MAX, TERM_MAX},
    {"KING_OWN_SHELTER", offsetof(EvalWeights, kingOwnShelter), WEIGHT_ONE, -TERM_MAX, TERM_MAX},
    {"KING_ENEMY_STORM", offsetof(EvalWeights, kingEnemyStorm), WEIGHT_ONE, -TERM_MAX, TERM_MAX},
    {"KING_FILE_NO_ENEMY_PAWN", offsetof(EvalWeights, kingFileNoEnemyPawn), WEIGHT_ONE, -TERM_MAX, TERM_MAX},
    {"KING_ZONE_ATTACKED_SQUARE", offsetof(EvalWeights, kingZoneAttackedSquare), WEIGHT_ONE, -TERM_MAX,
     TERM_MAX},
    {"KING_ATTACKERS", offsetof(EvalWeights, kingAttackers), WEIGHT_ONE, -TERM_MAX, TERM_MAX},
    {"KING_ATTACKERS_SQUARED", offsetof(EvalWeights, kingAttackersSquared), WEIGHT_ONE, -MOBILITY_MAX,
     MOBILITY_MAX},
    {"KING_XRAY_ATTACKERS", offsetof(EvalWeights, kingXrayAttackers), WEIGHT_ONE, -TERM_MAX, TERM_MAX},
    {"KING_ADVANCED", offsetof(EvalWeights, kingAdvanced), WEIGHT_ONE, -MOBILITY_MAX, MOBILITY_MAX},
    {"KING_ZONE_PAWN_EG", offsetof(EvalWeights, kingZonePawnEg), WEIGHT_ONE, -TERM_MAX, TERM_MAX},
    {"KING_CENTRE_EG", offsetof(EvalWeights, kingCentreEg), WEIGHT_ONE, -20, 20},
    // Knights, bishops, rooks, control.
    {"KNIGHT_OUTPOST", offsetof(EvalWeights, knightOutpost), WEIGHT_PAIR, -TERM_MAX, TERM_MAX},
    {"KNIGHT_OUTPOST_DEFENDED", offsetof(EvalWeights, knightOutpostDefended), WEIGHT_PAIR, -TERM_MAX,
     TERM_MAX},
    {"KNIGHT_PER_BLOCKED_PAWN", offsetof(EvalWeights, knightPerBlockedPawn), WEIGHT_PAIR, -MOBILITY_MAX,
     MOBILITY_MAX},
    {"BISHOP_PAIR", offsetof(EvalWeights, bishopPair), WEIGHT_PAIR, -TERM_MAX, TERM_MAX},
    {"BISHOP_OWN_BLOCKED_PAWN", offsetof(EvalWeights, bishopOwnBlockedPawn), WEIGHT_PAIR, -TERM_MAX,
     TERM_MAX},
    {"BISHOP_OWN_STOPPED_PAWN", offsetof(EvalWeights, bishopOwnStoppedPawn), WEIGHT_PAIR, -TERM_MAX,
     TERM_MAX},
    {"BISHOP_ENEMY_BLOCKED_PAWN", offsetof(EvalWeights, bishopEnemyBlockedPawn), WEIGHT_PAIR, -TERM_MAX,
     TERM_MAX},
    {"BISHOP_ENEMY_PAWN", offsetof(EvalWeights, bishopEnemyPawn), WEIGHT_PAIR, -TERM_MAX, TERM_MAX},
    {"ROOK_SEVENTH_RANK", offsetof(EvalWeights, rookSeventhRank), WEIGHT_PAIR, -TERM_MAX, TERM_MAX},
    {"ROOK_NO_OWN_PAWN_AHEAD", offsetof(EvalWeights, rookNoOwnPawnAhead), WEIGHT_PAIR, -TERM_MAX, TERM_MAX},
    {"ROOK_OPEN_FILE", offsetof(EvalWeights, rookOpenFile), WEIGHT_PAIR, -TERM_MAX, TERM_MAX},
    {"SQUARE_CONTROLLED", offsetof(EvalWeights, squareControlled), WEIGHT_PAIR, -MOBILITY_MAX, MOBILITY_MAX},
    {"SQUARE_CONTROLLED_TWICE", offsetof(EvalWeights, squareControlledTwice), WEIGHT_PAIR, -MOBILITY_MAX,
     MOBILITY_MAX},
    // Pawn endings.
    {"PAWNEG_PAWN", offsetof(EvalWeights, pawnegPawn), WEIGHT_ONE, 0, MATERIAL_MAX},
    {"PAWNEG_PASSED", offsetof(EvalWeights, pawnegPassed), WEIGHT_ONE, -TERM_MAX, TERM_MAX},
    {"PAWNEG_PASSED_DEFENDED", offsetof(EvalWeights, pawnegPassedDefended), WEIGHT_ONE, -TERM_MAX, TERM_MAX},
    {"PAWNEG_PASSED_STOP_OCCUPIED", offsetof(EvalWeights, pawnegPassedStopOccupied), WEIGHT_ONE, -TERM_MAX,
     TERM_MAX},
    {"PAWNEG_SPACE", offsetof(EvalWeights, pawnegSpace), WEIGHT_BY_SPACE_SUM, -SPACE_MAX, SPACE_MAX},
    {"PAWNEG_DOUBLED", offsetof(EvalWeights, pawnegDoubled), WEIGHT_ONE, -TERM_MAX, TERM_MAX},
    {"PAWNEG_BACKWARD", offsetof(EvalWeights, pawnegBackward), WEIGHT_ONE, -TERM_MAX, TERM_MAX},
    {"PAWNEG_ISOLATED", offsetof(EvalWeights, pawnegIsolated), WEIGHT_ONE, -TERM_MAX, TERM_MAX},
    {"PAWNEG_BACKWARD_OPEN", offsetof(EvalWeights, pawnegBackwardOpen), WEIGHT_ONE, -TERM_MAX, TERM_MAX},
    {"PAWNEG_UNDEFENDED_PAWN", offsetof(EvalWeights, pawnegUndefendedPawn), WEIGHT_ONE, -TERM_MAX, TERM_MAX},
    {"PAWNEG_HOLE", offsetof(EvalWeights, pawnegHole), WEIGHT_ONE, -TERM_MAX, TERM_MAX},
    {"PAWNEG_ATTACK_ON_HOLE", offsetof(EvalWeights, pawnegAttackOnHole), WEIGHT_ONE, -TERM_MAX, TERM_MAX},
    {"PAWNEG_KING_ZONE_PAWN", offsetof(EvalWeights, pawnegKingZonePawn), WEIGHT_ONE, -TERM_MAX, TERM_MAX},
    {"PAWNEG_SIDE_TO_MOVE", offsetof(EvalWeights, pawnegSideToMove), WEIGHT_ONE, -TERM_MAX, TERM_MAX},
    {"PASSED_PAWN_RANK_BONUS_PAWNEG", at(offsetof(EvalWeights, passedPawnRankBonusPawneg), 2), WEIGHT_BY_RANK,
     -PAWNEG_RANK_MAX, PAWNEG_RANK_MAX},
    {"PAWNEG_KING_CENTRE", offsetof(EvalWeights, pawnegKingCentre), WEIGHT_ONE, -40, 40},
    // Threats and the kings' distances from the passed pawns: added later, optional in files.
    {"THREAT_BY_PAWN", offsetof(EvalWeights, threatByPawn), WEIGHT_PAIR, -TERM_MAX, TERM_MAX, true},
    {"THREAT_BY_MINOR_MG", offsetof(EvalWeights, threatByMinorMg), WEIGHT_BY_PIECE, -TERM_MAX, TERM_MAX,
     true},
    {"THREAT_BY_MINOR_EG", offsetof(EvalWeights, threatByMinorEg), WEIGHT_BY_PIECE, -TERM_MAX, TERM_MAX,
     true},
    {"THREAT_BY_ROOK", offsetof(EvalWeights, threatByRook), WEIGHT_PAIR, -TERM_MAX, TERM_MAX, true},
    {"THREAT_BY_ROOK_ON_MINOR", offsetof(EvalWeights, threatByRookOnMinor), WEIGHT_PAIR, -TERM_MAX, TERM_MAX,
     true},
    {"HANGING", offsetof(EvalWeights, hanging), WEIGHT_PAIR, -TERM_MAX, TERM_MAX, true},
    {"PASSER_ENEMY_KING_DISTANCE", offsetof(EvalWeights, passerEnemyKingDistance), WEIGHT_ONE, -MOBILITY_MAX,
     MOBILITY_MAX, true},
    {"PASSER_OWN_KING_DISTANCE", offsetof(EvalWeights, passerOwnKingDistance), WEIGHT_ONE, -MOBILITY_MAX,
     MOBILITY_MAX, true},
    {"SAFE_CHECK", offsetof(EvalWeights, safeCheck), WEIGHT_BY_LISTED, -TERM_MAX, TERM_MAX, true},
    {"TEMPO", offsetof(EvalWeights, tempo), WEIGHT_PAIR, -TERM_MAX, TERM_MAX, true},
};

} // namespace weightlist

using weightlist::WEIGHT_LIST;
constexpr int WEIGHT_LIST_SIZE = int(sizeof(WEIGHT_LIST) / sizeof(WEIGHT_LIST[0]));

// The number of values of a shape.
constexpr int weightValueCount(WeightShape shape) {
    switch (shape) {
    case WEIGHT_ONE:
        return 1;
    case WEIGHT_PAIR:
        return 2;
    case WEIGHT_BY_PIECE:
    case WEIGHT_BY_RANK:
        return 5;
    default:
        return 4;
    }
}
// The values of a weight in a set.
int* weightValues(EvalWeights& set, const WeightInfo& info);
const int* weightValues(const EvalWeights& set, const WeightInfo& info);
// The name of one value on its own: the weight's name with the value's suffix ("_MG", "_EG",
// "_PAWN" ... "_QUEEN", "_RANK3" ... "_RANK7", "_S1" ... "_S4"); the name alone for a single value.
std::string weightValueName(const WeightInfo& info, int index);
// What the values of a shape stand for, in words ("middlegame endgame" ...).
const char* weightShapeText(WeightShape shape);
// The weight of a name, or nullptr.
const WeightInfo* findWeight(const std::string& name);
