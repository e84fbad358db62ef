// The evaluation's weights as data: one set of named values (eval/weightlist.h names them), the
// built-in set, and the set the evaluation reads (activeWeights). A pair is {middlegame, endgame}.
// Tables by piece run pawn, knight, bishop, rook, queen, or knight, bishop, rook, queen where pawns
// have no entry; tables by rank are indexed by the relative rank (0-7), of which ranks 2 to 6 are
// weights and the others stay 0.
//
// Next to the values a set keeps the tables derived from them (deriveTables): the weights tapered
// for every phase, the tables by piece type code and the knights' placement by square. They are
// rebuilt once per set, never while evaluating. The weights added to the set later follow them.
#pragma once

#include "eval/evaluator.h"

struct Weight {
    int mg;
    int eg;
};

// Every weight the evaluation tapers as a whole, already tapered for each phase 0-62: one load
// instead of two multiplications and a division per term. Tables indexed by piece type (code & 7).
struct TaperedWeights {
    int material[8];
    int unprotected[8];
    int passerStopAttacked, passerStopOccupied, rookBehindPasser;
    int knightOutpost, knightOutpostDefended, knightPerBlockedPawn;
    int bishopPair, bishopOwnBlockedPawn, bishopOwnStoppedPawn, bishopEnemyBlockedPawn, bishopEnemyPawn;
    int rookSeventhRank, rookNoOwnPawnAhead, rookOpenFile;
    int squareControlled, squareControlledTwice;
};

struct EvalWeights {
    // Material and undefended pieces: pawn, knight, bishop, rook, queen.
    int pieceValuesMg[5] = {100, 431, 466, 538, 1364};
    int pieceValuesEg[5] = {129, 403, 396, 713, 1317};
    int pieceUnprotectedMg[5] = {-1, -7, 1, -5, 6};
    int pieceUnprotectedEg[5] = {4, 0, -9, -11, -23};

    // Pawn structure (cached in the pawn hash table).
    Weight doubledPawn = {-40, -26};
    Weight backwardPawn = {-3, 0};
    Weight isolatedPawn = {14, -33};
    Weight backwardOpenPawn = {-17, -9};
    Weight passedPawn = {-19, 32};
    Weight passedPawnDefended = {54, -22};
    Weight spaceS1 = {3, 4};
    Weight spaceS2 = {2, 0};
    Weight spaceS3 = {1, -1};
    Weight spaceS4 = {-1, 0};
    Weight pawnHole = {0, 3};
    int passedPawnRankBonusMg[8] = {0, 0, -54, -40, -3, 54, 126, 0};
    int passedPawnRankBonusEg[8] = {0, 0, 18, 56, 92, 144, 217, 0};

    // Pieces: knight, bishop, rook, queen. Mobility counts the square root of the squares a piece
    // reaches (all of them, and those no enemy pawn attacks), untapered.
    int kingSafetyPieceAttackingBonus[4] = {-32, -44, -31, -51};
    int pieceNormalMobilityBonus[4] = {-4, 4, 0, 0};
    int pieceSafeMobilityBonus[4] = {10, 6, 8, 4};
    // Per unit of a knight's distance from the enemy's third rank and the four centre files.
    Weight knightDistance = {-6, -14};

    // Dynamic passed-pawn terms.
    Weight passerStopAttacked = {7, -24};
    Weight passerStopOccupied = {-1, -81};
    Weight rookBehindPasser = {13, 29};

    // King safety: the middlegame part, then the endgame part (pawns in the zone, and the squared
    // distances (2f - 7)^2 + (2r - 7)^2 from the centre). The two parts are tapered as a whole.
    int kingFileNoOwnPawn = 4;
    int kingOwnShelter = 8;
    int kingEnemyStorm = 3;
    int kingFileNoEnemyPawn = -4;
    int kingZoneAttackedSquare = 15;
    int kingAttackers = 62;
    int kingAttackersSquared = -18;
    int kingXrayAttackers = -13;
    int kingAdvanced = -7;
    int kingZonePawnEg = 5;
    int kingCentreEg = -1;

    // Knights, bishops, rooks, control.
    Weight knightOutpost = {20, -20};
    Weight knightOutpostDefended = {5, 20};
    Weight knightPerBlockedPawn = {-22, 23};
    Weight bishopPair = {6, 60};
    Weight bishopOwnBlockedPawn = {-47, 8};
    Weight bishopOwnStoppedPawn = {-10, 0};
    Weight bishopEnemyBlockedPawn = {-44, 38};
    Weight bishopEnemyPawn = {-3, 3};
    Weight rookSeventhRank = {34, 8};
    Weight rookNoOwnPawnAhead = {16, 31};
    Weight rookOpenFile = {19, -7};
    Weight squareControlled = {3, 3};
    Weight squareControlledTwice = {6, 9};

    // Pawn endings: plain integers, no tapering.
    int pawnegPawn = 433;
    int pawnegPassed = -31;
    int pawnegPassedDefended = 137;
    int pawnegPassedStopOccupied = -104;
    int pawnegSpace[4] = {-22, 10, 3, -2};
    int pawnegDoubled = -212;
    int pawnegBackward = -22;
    int pawnegIsolated = -55;
    int pawnegBackwardOpen = -6;
    int pawnegUndefendedPawn = 42;
    int pawnegHole = 12;
    int pawnegAttackOnHole = -44;
    int pawnegKingZonePawn = -18;
    int pawnegSideToMove = -13;
    int passedPawnRankBonusPawneg[8] = {0, 0, -98, 74, 162, 664, 1003, 0};
    // In quarters per unit of the squared distances (2f - 7)^2 + (2r - 7)^2 from the centre.
    int pawnegKingCentre = -6;

    // ---- Derived by deriveTables(), never read from a file. ----
    TaperedWeights byPhase[GAMEPHASE_MAX + 1] = {};
    // By piece type code (knight, bishop, rook, queen; 0 elsewhere).
    int kingAttackByType[8] = {};
    int normalMobilityByType[8] = {};
    int safeMobilityByType[8] = {};
    // A knight's placement by colour and square: knightDistance times knightSquareDistance.
    int knightPlacementMg[2][64] = {};
    int knightPlacementEg[2][64] = {};
    // Whether any of the threat weights, or of the kings' distances from passed pawns, is not 0:
    // the evaluation skips those terms otherwise (eval/weightreads.h).
    int threatsScored = 0;
    int passerKingsScored = 0;

    // ---- Weights added later, after the derived tables so that the earlier values and tables keep
    // their places. 0 in the built-in set, so that files written before them may leave them out. ----
    // Threats: enemy knights, bishops, rooks and queens the pawns attack; enemy pieces by type
    // (pawn ... queen) the knights and bishops attack; enemy queens, and knights and bishops no pawn
    // defends, the rooks attack; enemy pieces other than pawns attacked and defended by nothing.
    // Tapered as a whole.
    Weight threatByPawn = {0, 0};
    int threatByMinorMg[5] = {0, 0, 0, 0, 0};
    int threatByMinorEg[5] = {0, 0, 0, 0, 0};
    Weight threatByRook = {0, 0};
    Weight threatByRookOnMinor = {0, 0};
    Weight hanging = {0, 0};
    // Endgame only, per passed pawn: the distance of the enemy king and of the own king from the
    // pawn's stop square, times the pawn's relative rank less 1 (1 on its third rank, 5 on its seventh).
    int passerEnemyKingDistance = 0;
    int passerOwnKingDistance = 0;
    // Middlegame only, for the knight, bishop, rook and queen: 1 when a piece of the kind can check
    // the enemy king from a square its side does not hold and the enemy does not guard, else 0.
    int safeCheck[4] = {0, 0, 0, 0};
    // The side to move's share of the score, a pair.
    Weight tempo = {0, 0};
};

// The piece type codes of the tables by piece.
constexpr int WEIGHT_PIECE_TYPES[5] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN};
constexpr int WEIGHT_LISTED_TYPES[4] = {KNIGHT, BISHOP, ROOK, QUEEN};

// A knight's distance from the enemy's third rank and the four centre files: the files c-f count 0,
// b and g 1, a and h 2; the ranks count their distance from the colour's sixth rank.
constexpr int knightSquareDistance(int colour, int square) {
    constexpr int FILE_DISTANCE[8] = {2, 1, 0, 0, 0, 0, 1, 2};
    const int rank = square >> 3;
    const int fromSixth = (colour == 0 ? rank : 7 - rank) - 5;
    return FILE_DISTANCE[square & 7] + (fromSixth < 0 ? -fromSixth : fromSixth);
}

// Rebuilds the derived tables of a set from its values.
constexpr void deriveTables(EvalWeights& w) {
    for (int i = 0; i < 4; ++i) {
        const int type = WEIGHT_LISTED_TYPES[i];
        w.kingAttackByType[type] = w.kingSafetyPieceAttackingBonus[i];
        w.normalMobilityByType[type] = w.pieceNormalMobilityBonus[i];
        w.safeMobilityByType[type] = w.pieceSafeMobilityBonus[i];
    }
    for (int colour = 0; colour < 2; ++colour)
        for (int square = 0; square < 64; ++square) {
            const int distance = knightSquareDistance(colour, square);
            w.knightPlacementMg[colour][square] = w.knightDistance.mg * distance;
            w.knightPlacementEg[colour][square] = w.knightDistance.eg * distance;
        }
    bool threats = w.threatByPawn.mg || w.threatByPawn.eg || w.threatByRook.mg || w.threatByRook.eg ||
                   w.threatByRookOnMinor.mg || w.threatByRookOnMinor.eg || w.hanging.mg || w.hanging.eg;
    for (int i = 0; i < 5; ++i)
        threats = threats || w.threatByMinorMg[i] || w.threatByMinorEg[i];
    for (int i = 0; i < 4; ++i)
        threats = threats || w.safeCheck[i];
    w.threatsScored = threats;
    w.passerKingsScored = w.passerEnemyKingDistance || w.passerOwnKingDistance;
    for (int phase = 0; phase <= GAMEPHASE_MAX; ++phase) {
        auto tapered = [phase](Weight x) {
            return (x.mg * phase + x.eg * (GAMEPHASE_MAX - phase)) / GAMEPHASE_MAX;
        };
        TaperedWeights& t = w.byPhase[phase];
        t = TaperedWeights{};
        for (int i = 0; i < 5; ++i) {
            const int type = WEIGHT_PIECE_TYPES[i];
            t.material[type] = tapered({w.pieceValuesMg[i], w.pieceValuesEg[i]});
            t.unprotected[type] = tapered({w.pieceUnprotectedMg[i], w.pieceUnprotectedEg[i]});
        }
        t.passerStopAttacked = tapered(w.passerStopAttacked);
        t.passerStopOccupied = tapered(w.passerStopOccupied);
        t.rookBehindPasser = tapered(w.rookBehindPasser);
        t.knightOutpost = tapered(w.knightOutpost);
        t.knightOutpostDefended = tapered(w.knightOutpostDefended);
        t.knightPerBlockedPawn = tapered(w.knightPerBlockedPawn);
        t.bishopPair = tapered(w.bishopPair);
        t.bishopOwnBlockedPawn = tapered(w.bishopOwnBlockedPawn);
        t.bishopOwnStoppedPawn = tapered(w.bishopOwnStoppedPawn);
        t.bishopEnemyBlockedPawn = tapered(w.bishopEnemyBlockedPawn);
        t.bishopEnemyPawn = tapered(w.bishopEnemyPawn);
        t.rookSeventhRank = tapered(w.rookSeventhRank);
        t.rookNoOwnPawnAhead = tapered(w.rookNoOwnPawnAhead);
        t.rookOpenFile = tapered(w.rookOpenFile);
        t.squareControlled = tapered(w.squareControlled);
        t.squareControlledTwice = tapered(w.squareControlledTwice);
    }
}

constexpr EvalWeights makeBuiltinWeights() {
    EvalWeights w;
    deriveTables(w);
    return w;
}

// The weights the program is built with.
constexpr EvalWeights BUILTIN_WEIGHTS = makeBuiltinWeights();

// The set every evaluator reads; starts as the built-in set. Change it only through useWeights,
// and only while no search runs.
extern EvalWeights activeWeights;
// Counts the sets made active: an evaluator whose caches hold scores of an older set clears them
// (Evaluator::syncWeights).
extern unsigned activeWeightsGeneration;
// The compiled-in set the active set equals, or LOADED (the evaluation takes that set's path).
extern WeightSet activeWeightSet;

// Makes a set active: copies it and rebuilds its derived tables.
void useWeights(const EvalWeights& weights);

// The evaluation's own square roots, not a weight: SQUARE_ROOTS[n] is the square root of n rounded
// to the nearest integer.
constexpr int SQUARE_ROOTS[32] = {0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4,
                                  4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 6};
