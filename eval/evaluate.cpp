// The full static evaluation: material, attack lists, pawn structure, undefended pieces, passed
// pawns, king safety, knights, mobility, bishops, rooks and square control, each White minus Black.
#include <algorithm>

#include "core/tables.h"
#include "eval/evaluator.h"
#include "eval/knighttables.h"
#include "eval/pawns.h"
#include "eval/weights.h"

namespace {

constexpr uchar LISTED_TYPES[4] = {KNIGHT, BISHOP, ROOK, QUEEN};

// The weights the evaluation reads: the built-in set is a constant the compiler folds into the code
// (weights of 0 drop their terms), any other set is read from activeWeights.
template <bool BUILTIN> inline const EvalWeights& weightsFor() {
    if constexpr (BUILTIN)
        return BUILTIN_WEIGHTS;
    else
        return activeWeights;
}

template <int TYPE> inline Bitboard attacksOf(int square, Bitboard empty) {
    if constexpr (TYPE == KNIGHT)
        return MOVEGEN_MASK_KNIGHT[square];
    else if constexpr (TYPE == BISHOP)
        return bishopAttacks(square, empty);
    else if constexpr (TYPE == ROOK)
        return rookAttacks(square, empty);
    else
        return bishopAttacks(square, empty) | rookAttacks(square, empty);
}

// Every square a bishop, rook or queen on the square would attack on an empty board.
template <int TYPE> inline Bitboard linesOf(int square) {
    if constexpr (TYPE == BISHOP)
        return MOVEGEN_LINES_DIAGONAL[square];
    else if constexpr (TYPE == ROOK)
        return MOVEGEN_LINES_STRAIGHT[square];
    else
        return MOVEGEN_LINES_DIAGONAL[square] | MOVEGEN_LINES_STRAIGHT[square];
}

// One pass over a colour's knights, bishops, rooks and queens that sums what the attack lists give
// the evaluation: mobility, control of the enemy's pawn holes, and the pressure on the zone of the
// enemy king. Every term is a sum or a union over the pieces, so the order of the pass is free.
template <bool BUILTIN> struct PiecePass {
    // Inputs.
    Bitboard empty, pawnsOnlyEmpty;
    Bitboard notOwn;  // squares without a piece of the colour
    Bitboard safe;    // squares no enemy pawn attacks
    Bitboard holes;   // the enemy's pawn holes
    Bitboard zone;    // the enemy king's zone
    Bitboard covered; // starts as the colour's pawn attacks
    // Results.
    Bitboard attacks = 0; // union of the attack sets
    Bitboard twice = 0;   // holes covered twice
    int count = 0, mobility = 0;
    int kingAttackers = 0, kingXrayAttackers = 0, kingHitBonus = 0;

    template <int TYPE> void add(Bitboard set) {
        for (; set; set &= set - 1) {
            const int square = lowestSquare(set);
            const Bitboard a = attacksOf<TYPE>(square, empty);
            attacks |= a;
            ++count;
            const Bitboard m = a & notOwn;
            const EvalWeights& ws = weightsFor<BUILTIN>();
            mobility += ws.normalMobilityByType[TYPE] * SQUARE_ROOTS[popCount(m)] +
                        ws.safeMobilityByType[TYPE] * SQUARE_ROOTS[popCount(m & safe)];
            const Bitboard h = holes & a;
            twice |= covered & h;
            covered |= h;
            // The x-ray set (only pawns block) contains the attack set: a direct hit is an x-ray
            // hit as well, and only a miss needs the x-ray set itself.
            if (const Bitboard hit = zone & a) {
                ++kingAttackers;
                ++kingXrayAttackers;
                kingHitBonus += popCount(hit) * weightsFor<BUILTIN>().kingAttackByType[TYPE];
            } else if constexpr (TYPE != KNIGHT) {
                // The x-ray set lies on the piece's lines: a zone off them needs no lookup.
                if ((zone & linesOf<TYPE>(square)) && (zone & attacksOf<TYPE>(square, pawnsOnlyEmpty)))
                    ++kingXrayAttackers;
            }
        }
    }
};

inline Bitboard pieceAttackSet(int type, int square, Bitboard empty) {
    switch (type) {
    case KNIGHT:
        return MOVEGEN_MASK_KNIGHT[square];
    case BISHOP:
        return bishopAttacks(square, empty);
    case ROOK:
        return rookAttacks(square, empty);
    default:
        return bishopAttacks(square, empty) | rookAttacks(square, empty);
    }
}

} // namespace

void Evaluator::buildAttackLists() {
    const Bitboard* bb = board->bitboards;
    Bitboard empty = bb[EMPTY_SQUARES];
    Bitboard pawnsOnlyEmpty = ~(bb[WHITE_PAWN] | bb[BLACK_PAWN]);
    for (int colour = 0; colour < 2; ++colour) {
        int count = 0;
        Bitboard attacks = 0, xray = 0;
        for (int type : LISTED_TYPES) {
            for (Bitboard set = bb[8 * colour + type]; set; set &= set - 1) {
                int square = lowestSquare(set);
                Bitboard a = pieceAttackSet(type, square, empty);
                Bitboard x = type == KNIGHT ? a : pieceAttackSet(type, square, pawnsOnlyEmpty);
                attacks |= a;
                xray |= x;
                // More pieces than the lists hold cannot arise in play; such extras still count in
                // the unions but are left out of the lists.
                if (count < MAX_ATTACKERS) {
                    attackList[colour][count] = a;
                    xrayAttackList[colour][count] = x;
                    attackerType[colour][count] = uchar(type);
                    attackerSquare[colour][count] = uchar(square);
                    ++count;
                }
            }
        }
        attackerCount[colour] = count;
        pieceAttacks[colour] = attacks;
        xrayAttacks[colour] = xray;
    }
}

void Evaluator::fillPawnSets() {
    PawnSets s = computePawnSets(board->bitboards[WHITE_PAWN], board->bitboards[BLACK_PAWN]);
    for (int c = 0; c < 2; ++c) {
        pawnAttacks[c] = s.attacks[c];
        pawnHoles[c] = s.holes[c];
        blockedPawns[c] = s.blocked[c];
        passedPawns[c] = s.passed[c];
    }
}

namespace {

int weakPawnScore(const EvalWeights& ws, const WeakPawns& w, bool endgame) {
    auto pick = [endgame](Weight x) { return endgame ? x.eg : x.mg; };
    return pick(ws.doubledPawn) * w.doubled + pick(ws.backwardPawn) * w.backward +
           pick(ws.isolatedPawn) * w.isolated + pick(ws.backwardOpenPawn) * w.backwardOpen;
}

int passedPawnScore(const EvalWeights& ws, int colour, Bitboard passed, Bitboard ownPawnAttacks,
                    bool endgame) {
    int n = popCount(passed);
    int defended = popCount(passed & ownPawnAttacks);
    if (endgame)
        return ws.passedPawn.eg * n + ws.passedPawnDefended.eg * defended +
               sumByRelativeRank(colour, passed, ws.passedPawnRankBonusEg);
    return ws.passedPawn.mg * n + ws.passedPawnDefended.mg * defended +
           sumByRelativeRank(colour, passed, ws.passedPawnRankBonusMg);
}

} // namespace

template <bool BUILTIN> int Evaluator::evaluatePawnStructure() {
    Bitboard wp = board->bitboards[WHITE_PAWN];
    Bitboard bp = board->bitboards[BLACK_PAWN];
    // Without pawns there is little to compute, and the table keeps no such entry (a zeroed entry
    // is an empty one).
    PawnHashEntry* entry = pawnTableSize && (wp | bp) ? &pawnTable[pawnKey & pawnTableMask] : nullptr;
    int mg, eg;
    if (entry && entry->whitePawns == wp && entry->blackPawns == bp) {
        for (int c = 0; c < 2; ++c) {
            pawnAttacks[c] = entry->pawnAttacks[c];
            pawnHoles[c] = entry->pawnHoles[c];
            blockedPawns[c] = entry->blockedPawns[c];
            passedPawns[c] = entry->passedPawns[c];
        }
        mg = entry->scoreMg;
        eg = entry->scoreEg;
    } else {
        PawnSets s = computePawnSets(wp, bp);
        for (int c = 0; c < 2; ++c) {
            pawnAttacks[c] = s.attacks[c];
            pawnHoles[c] = s.holes[c];
            blockedPawns[c] = s.blocked[c];
            passedPawns[c] = s.passed[c];
        }
        WeakPawns weakWhite = countWeakPawns(WHITE, wp, bp, s);
        WeakPawns weakBlack = countWeakPawns(BLACK, wp, bp, s);
        SpaceSums space = computeSpaceSums(wp | bp);
        const EvalWeights& ws = weightsFor<BUILTIN>();
        int spaceMg = ws.spaceS1.mg * space.s1() + ws.spaceS2.mg * space.s2() + ws.spaceS3.mg * space.s3() +
                      ws.spaceS4.mg * space.s4();
        int spaceEg = ws.spaceS1.eg * space.s1() + ws.spaceS2.eg * space.s2() + ws.spaceS3.eg * space.s3() +
                      ws.spaceS4.eg * space.s4();
        const int holes = popCount(s.holes[0]) - popCount(s.holes[1]);
        int fullMg = weakPawnScore(ws, weakWhite, false) - weakPawnScore(ws, weakBlack, false) +
                     passedPawnScore(ws, WHITE, s.passed[0], s.attacks[0], false) -
                     passedPawnScore(ws, BLACK, s.passed[1], s.attacks[1], false) + spaceMg +
                     ws.pawnHole.mg * holes;
        int fullEg = weakPawnScore(ws, weakWhite, true) - weakPawnScore(ws, weakBlack, true) +
                     passedPawnScore(ws, WHITE, s.passed[0], s.attacks[0], true) -
                     passedPawnScore(ws, BLACK, s.passed[1], s.attacks[1], true) + spaceEg +
                     ws.pawnHole.eg * holes;
        // The table keeps 16-bit scores; use the stored values so hits and misses agree.
        std::int16_t storedMg = std::int16_t(fullMg), storedEg = std::int16_t(fullEg);
        if (entry) {
            entry->whitePawns = wp;
            entry->blackPawns = bp;
            for (int c = 0; c < 2; ++c) {
                entry->pawnAttacks[c] = s.attacks[c];
                entry->pawnHoles[c] = s.holes[c];
                entry->blockedPawns[c] = s.blocked[c];
                entry->passedPawns[c] = s.passed[c];
            }
            entry->scoreMg = storedMg;
            entry->scoreEg = storedEg;
        }
        mg = storedMg;
        eg = storedEg;
    }
    return (gamePhase * mg + (GAMEPHASE_MAX - gamePhase) * eg) / GAMEPHASE_MAX;
}

template <bool BUILTIN> int Evaluator::kingShelter(int c, int f, Bitboard wp, Bitboard bp) {
    ShelterEntry& entry = shelterCache[c][f];
    if (entry.filled && entry.whitePawns == wp && entry.blackPawns == bp) return entry.value;
    const int e = c ^ 1;
    const Bitboard allPawnPieces[2] = {wp, bp};
    int firstFile = f - 1 < 5 ? f - 1 : 5;
    if (firstFile < 0) firstFile = 0;
    int lastFile = f + 1 > 2 ? f + 1 : 2;
    if (lastFile > 7) lastFile = 7;
    int filesNoOwn = 0, ownShelter = 0, enemyStorm = 0, filesNoEnemy = 0;
    for (int file = firstFile; file <= lastFile; ++file) {
        Bitboard fileMask = FILE_A_SQUARES << file;
        Bitboard ownOnFile = allPawnPieces[c] & fileMask;
        Bitboard enemyOnFile = allPawnPieces[e] & fileMask;
        // Nearest to the king's first rank: lowest square for White, highest for Black.
        if (!ownOnFile) {
            ++filesNoOwn;
        } else {
            int sq = c == WHITE ? lowestSquare(ownOnFile) : 63 - __builtin_clzll(ownOnFile);
            ownShelter += 6 - relativeRank(c, sq);
        }
        if (!enemyOnFile) {
            ++filesNoEnemy;
        } else {
            int sq = c == WHITE ? lowestSquare(enemyOnFile) : 63 - __builtin_clzll(enemyOnFile);
            enemyStorm += 6 - relativeRank(c, sq);
        }
    }
    const EvalWeights& ws = weightsFor<BUILTIN>();
    const int value = ws.kingFileNoOwnPawn * filesNoOwn + ws.kingOwnShelter * ownShelter +
                      ws.kingEnemyStorm * enemyStorm + ws.kingFileNoEnemyPawn * filesNoEnemy;
    entry = {wp, bp, value, true};
    return value;
}

namespace {

// Kept out of line, so that the built-in set's path stays as it is.
[[gnu::noinline]] int evaluateLoaded(Evaluator& evaluator) {
    return std::clamp(evaluator.evaluateWith<false>(), -MAX_LOADED_EVALUATION, MAX_LOADED_EVALUATION);
}

} // namespace

int Evaluator::evaluate() {
    if (!activeWeightsBuiltIn) [[unlikely]]
        return evaluateLoaded(*this);
    return evaluateWith<true>();
}

template <bool BUILTIN> int Evaluator::evaluateWith() {
    const Bitboard* bb = board->bitboards;
    Bitboard wp = bb[WHITE_PAWN], bp = bb[BLACK_PAWN];
    Bitboard pawns = wp | bp;
    Bitboard kings = bb[WHITE_KING] | bb[BLACK_KING];
    Bitboard occupied = bb[OCCUPIED_SQUARES];

    // 1. Pawn endings (the bare kings included).
    if ((occupied & ~(pawns | kings)) == 0) return evaluatePawnEnding();

    // 2. Draws without pawns: a lone minor piece, or one minor piece on each side.
    if (pawns == 0) {
        Bitboard pieces = occupied & ~kings;
        Bitboard whiteMinors = bb[WHITE_KNIGHT] | bb[WHITE_BISHOP];
        Bitboard blackMinors = bb[BLACK_KNIGHT] | bb[BLACK_BISHOP];
        int n = popCount(pieces);
        if (n == 1 && (pieces & (whiteMinors | blackMinors))) return 0;
        if (n == 2 && popCount(whiteMinors) == 1 && popCount(blackMinors) == 1) return 0;
    }

    // 3. Phase.
    gamePhase = computePhase();
    const int phase = gamePhase;
    const EvalWeights& ws = weightsFor<BUILTIN>();
    const TaperedWeights& tw = ws.byPhase[phase];

    // 4. Material.
    int score = 0;
    for (int type : {int(PAWN), int(KNIGHT), int(BISHOP), int(ROOK), int(QUEEN)}) {
        int diff = popCount(bb[type]) - popCount(bb[type + 8]);
        score += tw.material[type] * diff;
    }

    // 6. Pawn structure.  5. Attack lists: with one king a side and no more pieces than the lists
    // hold (always so in play), one pass per colour sums their terms; otherwise the lists are built
    // and the terms summed from them below.
    score += evaluatePawnStructure<BUILTIN>();
    const Bitboard listed[2] = {bb[WHITE_KNIGHT] | bb[WHITE_BISHOP] | bb[WHITE_ROOK] | bb[WHITE_QUEEN],
                                bb[BLACK_KNIGHT] | bb[BLACK_BISHOP] | bb[BLACK_ROOK] | bb[BLACK_QUEEN]};
    const bool singlePass = !alwaysBuildLists && popCount(bb[WHITE_KING]) == 1 &&
                            popCount(bb[BLACK_KING]) == 1 && popCount(listed[0]) <= MAX_ATTACKERS &&
                            popCount(listed[1]) <= MAX_ATTACKERS;
    PiecePass<BUILTIN> pass[2];
    if (singlePass) {
        const Bitboard empty = bb[EMPTY_SQUARES], pawnsOnlyEmpty = ~pawns;
        for (int c = 0; c < 2; ++c) {
            const int e = c ^ 1;
            PiecePass<BUILTIN>& pp = pass[c];
            pp.empty = empty;
            pp.pawnsOnlyEmpty = pawnsOnlyEmpty;
            pp.notOwn = ~bb[colorPieces(c)];
            pp.safe = ~pawnAttacks[e];
            pp.holes = pawnHoles[e];
            pp.zone = MOVEGEN_MASK_KING[lowestSquare(bb[colorKing(e)])];
            pp.covered = pawnAttacks[c];
            pp.template add<KNIGHT>(bb[8 * c + KNIGHT]);
            pp.template add<BISHOP>(bb[8 * c + BISHOP]);
            pp.template add<ROOK>(bb[8 * c + ROOK]);
            pp.template add<QUEEN>(bb[8 * c + QUEEN]);
            pieceAttacks[c] = pp.attacks;
            attackerCount[c] = pp.count;
        }
    } else {
        buildAttackLists();
    }

    const Bitboard allPawnPieces[2] = {wp, bp};
    const Bitboard own[2] = {bb[WHITE_PIECES], bb[BLACK_PIECES]};
    const Bitboard blockedAll = blockedPawns[0] | blockedPawns[1];
    const int blockedCount = popCount(blockedAll);

    int sideScore[2] = {0, 0};
    for (int c = 0; c < 2; ++c) {
        const int e = c ^ 1;
        const int base = 8 * c;
        int s = 0;

        // 7. Undefended pieces (defence by the king does not count).
        Bitboard undefended = ~(pawnAttacks[c] | pieceAttacks[c]);
        for (int type : {int(PAWN), int(KNIGHT), int(BISHOP), int(ROOK), int(QUEEN)}) {
            int n = popCount(bb[base + type] & undefended);
            s += n * tw.unprotected[type];
        }

        // 8. Passed pawns, dynamic part.
        Bitboard passers = passedPawns[c];
        if (passers) {
            Bitboard stops = pawnStops(c, passers);
            s += popCount(stops & pieceAttacks[e]) * tw.passerStopAttacked;
            s += popCount(stops & own[e]) * tw.passerStopOccupied;
            Bitboard behind = c == WHITE ? southFill(passers) : northFill(passers);
            s += popCount(bb[base + ROOK] & behind) * tw.rookBehindPasser;
        }

        // 9. King safety, tapered as a whole.
        for (Bitboard kingSet = bb[base + KING]; kingSet; kingSet &= kingSet - 1) {
            int k = lowestSquare(kingSet);
            int f = k & 7, r = k >> 3;
            Bitboard zone = MOVEGEN_MASK_KING[k];
            int egPart = ws.kingZonePawnEg * popCount(pawns & zone) +
                         ws.kingCentreEg * ((2 * f - 7) * (2 * f - 7) + (2 * r - 7) * (2 * r - 7));
            int safety = kingShelter<BUILTIN>(c, f, wp, bp) +
                         ws.kingZoneAttackedSquare * popCount(zone & (pawnAttacks[e] | pieceAttacks[e]));
            int attackers = 0, xrayAttackers = 0;
            if (singlePass) {
                attackers = pass[e].kingAttackers;
                xrayAttackers = pass[e].kingXrayAttackers;
                safety += pass[e].kingHitBonus;
            } else {
                for (int j = 0; j < attackerCount[e]; ++j) {
                    Bitboard hit = zone & attackList[e][j];
                    if (hit) {
                        ++attackers;
                        safety += popCount(hit) * ws.kingAttackByType[attackerType[e][j]];
                    }
                    if (zone & xrayAttackList[e][j]) ++xrayAttackers;
                }
            }
            int fd = f - 1 < 0 ? 1 - f : f - 1;
            int fd6 = f - 6 < 0 ? 6 - f : f - 6;
            int mgPart = ws.kingAttackers * attackers + ws.kingAttackersSquared * attackers * attackers +
                         ws.kingXrayAttackers * xrayAttackers + safety +
                         ws.kingAdvanced * (relativeRank(c, k) + (fd < fd6 ? fd : fd6));
            s += (egPart * (GAMEPHASE_MAX - phase) + mgPart * phase) / GAMEPHASE_MAX;
        }

        // 10. Knights.
        Bitboard knights = bb[base + KNIGHT];
        if (knights) {
            Bitboard outposts = knights & pawnHoles[e];
            s += popCount(outposts) * tw.knightOutpost;
            s += popCount(outposts & pawnAttacks[c]) * tw.knightOutpostDefended;
            s += blockedCount * popCount(knights) * tw.knightPerBlockedPawn;
            for (Bitboard set = knights; set; set &= set - 1) {
                int sq = lowestSquare(set);
                s += (KNIGHT_POSITION_BONUS_MG[c][sq] * phase +
                      KNIGHT_POSITION_BONUS_EG[c][sq] * (GAMEPHASE_MAX - phase)) /
                     GAMEPHASE_MAX;
            }
        }

        // 11. Mobility (the middlegame and endgame tables are equal).
        if (singlePass) {
            s += pass[c].mobility;
        } else {
            Bitboard safe = ~pawnAttacks[e];
            for (int j = 0; j < attackerCount[c]; ++j) {
                Bitboard m = attackList[c][j] & ~own[c];
                int t = attackerType[c][j];
                s += ws.normalMobilityByType[t] * SQUARE_ROOTS[popCount(m)] +
                     ws.safeMobilityByType[t] * SQUARE_ROOTS[popCount(m & safe)];
            }
        }

        // 12. Bishops: the pair, and pawns on the square colours the bishops stand on.
        Bitboard bishops = bb[base + BISHOP];
        if (bishops) {
            Bitboard colours = ((bishops & LIGHT_SQUARES) ? LIGHT_SQUARES : 0) |
                               ((bishops & DARK_SQUARES) ? DARK_SQUARES : 0);
            if (colours == (LIGHT_SQUARES | DARK_SQUARES)) s += tw.bishopPair;
            Bitboard ownPawns = allPawnPieces[c], enemyPawns = allPawnPieces[e];
            s += popCount(blockedPawns[c] & colours) * tw.bishopOwnBlockedPawn;
            s += popCount(pawnsStoppedBy(c, ownPawns, pawnAttacks[e]) & colours) * tw.bishopOwnStoppedPawn;
            s += popCount(blockedPawns[e] & colours) * tw.bishopEnemyBlockedPawn;
            s += (popCount(enemyPawns & colours) +
                  popCount(pawnsStoppedBy(e, enemyPawns, pawnAttacks[c]) & colours)) *
                 tw.bishopEnemyPawn;
        }

        // 13. Rooks.
        Bitboard rooks = bb[base + ROOK];
        if (rooks) {
            Bitboard seventh = c == WHITE ? 0x00FF000000000000ULL : 0xFF00ULL;
            Bitboard noOwnAhead = c == WHITE ? ~southFill(wp) : ~northFill(bp);
            s += popCount(rooks & seventh) * tw.rookSeventhRank;
            s += popCount(rooks & noOwnAhead) * tw.rookNoOwnPawnAhead;
            s += popCount(rooks & ~fileFill(pawns)) * tw.rookOpenFile;
        }

        // 14. Control of the squares the enemy pawns can never attack.
        Bitboard covered, twice;
        if (singlePass) {
            covered = pass[c].covered;
            twice = pass[c].twice;
        } else {
            Bitboard holes = pawnHoles[e];
            covered = pawnAttacks[c];
            twice = 0;
            for (int j = 0; j < attackerCount[c]; ++j) {
                Bitboard a = holes & attackList[c][j];
                twice |= covered & a;
                covered |= a;
            }
        }
        s += tw.squareControlled * popCount(covered) + tw.squareControlledTwice * popCount(twice);

        sideScore[c] = s;
    }
    return score + sideScore[0] - sideScore[1];
}

template int Evaluator::evaluateWith<true>();
template int Evaluator::evaluateWith<false>();
