// The full static evaluation: material, attack lists, pawn structure, undefended pieces, passed
// pawns, king safety, knights, mobility, bishops, rooks, square control, threats (safe checks among
// them), the kings' distances from the passed pawns, each White minus Black, and the side to move's
// tempo.
#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "core/tables.h"
#include "eval/evaluator.h"
#include "eval/pawns.h"
#include "eval/trace.h"
#include "eval/weightreads.h"
#include "eval/weights.h"

namespace {

// The attack lists are filled in this order, so when more pieces exist than the lists hold, the
// later types are the ones left out.
constexpr uchar LISTED_TYPES[4] = {KNIGHT, BISHOP, ROOK, QUEEN};

// The type is a template argument, so the branch is settled at compile time. The empty set need
// not be the board's own: the x-ray test passes one in which only pawns block.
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
    // A knight would fall through to the queen's lines here, so callers must keep KNIGHT out, as
    // add does with its if constexpr.
    if constexpr (TYPE == BISHOP)
        return MOVEGEN_LINES_DIAGONAL[square];
    else if constexpr (TYPE == ROOK)
        return MOVEGEN_LINES_STRAIGHT[square];
    else
        return MOVEGEN_LINES_DIAGONAL[square] | MOVEGEN_LINES_STRAIGHT[square];
}

// The attacks of the minor pieces and of the rooks, kept by the pass below only where the threat
// terms may score: the built-in set's pass keeps nothing more than before.
struct NoThreatSets {};
struct ThreatSets {
    Bitboard byKnights = 0, byBishops = 0, byRooks = 0, byQueens = 0;
};

// One pass over a colour's knights, bishops, rooks and queens that sums what the attack lists give
// the evaluation: mobility, control of the enemy's pawn holes, and the pressure on the zone of the
// enemy king. Every term is a sum or a union over the pieces, so the order of the pass is free.
template <class P> struct PiecePass : std::conditional_t<P::MAY_SCORE_THREATS, ThreatSets, NoThreatSets> {
    // Inputs.
    Bitboard empty, pawnsOnlyEmpty;
    Bitboard notOwn;  // squares without a piece of the colour
    Bitboard safe;    // squares no enemy pawn attacks
    Bitboard holes;   // the enemy's pawn holes
    Bitboard zone;    // the enemy king's zone
    // It then grows by the holes each piece attacks, so a later piece can tell which holes were
    // already covered.
    Bitboard covered; // starts as the colour's pawn attacks
    // Results.
    Bitboard attacks = 0; // union of the attack sets
    Bitboard twice = 0;   // holes covered twice
    int count = 0;
    typename P::Score mobility{};
    int kingAttackers = 0, kingXrayAttackers = 0;
    typename P::Score kingHitBonus{};

    template <int TYPE> void add(Bitboard set) {
        for (; set; set &= set - 1) {
            const int square = lowestSquare(set);
            const Bitboard a = attacksOf<TYPE>(square, empty);
            attacks |= a;
            ++count;
            if constexpr (P::MAY_SCORE_THREATS) {
                if constexpr (TYPE == KNIGHT)
                    this->byKnights |= a;
                else if constexpr (TYPE == BISHOP)
                    this->byBishops |= a;
                else if constexpr (TYPE == ROOK)
                    this->byRooks |= a;
                else
                    this->byQueens |= a;
            }
            const Bitboard m = a & notOwn;
            const EvalWeights& ws = P::weights();
            mobility += P::byType(ws.normalMobilityByType, ws.pieceNormalMobilityBonus, TYPE) *
                            SQUARE_ROOTS[popCount(m)] +
                        P::byType(ws.safeMobilityByType, ws.pieceSafeMobilityBonus, TYPE) *
                            SQUARE_ROOTS[popCount(m & safe)];
            const Bitboard h = holes & a;
            twice |= covered & h;
            covered |= h;
            // The x-ray set (only pawns block) contains the attack set: a direct hit is an x-ray
            // hit as well, and only a miss needs the x-ray set itself.
            if (const Bitboard hit = zone & a) {
                ++kingAttackers;
                ++kingXrayAttackers;
                kingHitBonus +=
                    popCount(hit) * P::byType(ws.kingAttackByType, ws.kingSafetyPieceAttackingBonus, TYPE);
            } else if constexpr (TYPE != KNIGHT) {
                // The x-ray set lies on the piece's lines: a zone off them needs no lookup.
                if ((zone & linesOf<TYPE>(square)) && (zone & attacksOf<TYPE>(square, pawnsOnlyEmpty)))
                    ++kingXrayAttackers;
            }
        }
    }
};

// The run-time counterpart of attacksOf, for the loop over LISTED_TYPES. Whatever is not a knight,
// bishop or rook gets queen attacks, so a pawn or king code must not be passed.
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

// The squares the kings of a set attack.
inline Bitboard kingAttackSet(Bitboard kings) {
    Bitboard a = 0;
    for (; kings; kings &= kings - 1)
        a |= MOVEGEN_MASK_KING[lowestSquare(kings)];
    return a;
}

inline int squareDistance(int a, int b) {
    return std::max(std::abs((a & 7) - (b & 7)), std::abs((a >> 3) - (b >> 3)));
}

// The sum over a colour's passed pawns of the distance of the kings of a set from the pawn's stop
// square, times the pawn's relative rank less 1.
inline int passerKingDistance(int colour, Bitboard passers, Bitboard kings) {
    int sum = 0;
    for (; passers; passers &= passers - 1) {
        const int square = lowestSquare(passers);
        const int stop = colour == WHITE ? square + 8 : square - 8;
        const int factor = std::max(relativeRank(colour, square) - 1, 0);
        for (Bitboard k = kings; k; k &= k - 1)
            sum += factor * squareDistance(lowestSquare(k), stop);
    }
    return sum;
}

} // namespace

// Records attacks piece by piece for evaluateAs when its single pass does not apply. It needs only
// the board, and it sets the lists, their count and the two unions for both colours.
void Evaluator::buildAttackLists() {
    const Bitboard* bb = board->bitboards;
    Bitboard empty = bb[EMPTY_SQUARES];
    // With only pawns as blockers, a slider sees through knights, bishops, rooks, queens and kings
    // of both colours, which gives the x-ray sets.
    Bitboard pawnsOnlyEmpty = ~(bb[WHITE_PAWN] | bb[BLACK_PAWN]);
    for (int colour = 0; colour < 2; ++colour) {
        int count = 0;
        Bitboard attacks = 0, xray = 0;
        for (int type : LISTED_TYPES) {
            for (Bitboard set = bb[8 * colour + type]; set; set &= set - 1) {
                int square = lowestSquare(set);
                Bitboard a = pieceAttackSet(type, square, empty);
                // Nothing blocks a knight's jump, so its x-ray set is its attack set and it can
                // share the loop with the sliders.
                Bitboard x = type == KNIGHT ? a : pieceAttackSet(type, square, pawnsOnlyEmpty);
                attacks |= a;
                xray |= x;
                // More pieces than the lists hold cannot arise in play; such extras still count in
                // the unions but are left out of the lists.
                if (count < MAX_ATTACKERS) {
                    // The four arrays run in parallel: index j describes the same piece in each of
                    // them.
                    attackList[colour][count] = a;
                    xrayAttackList[colour][count] = x;
                    attackerType[colour][count] = uchar(type);
                    attackerSquare[colour][count] = uchar(square);
                    ++count;
                }
            }
        }
        // Readers must stop at this count, since entries beyond it are left over from earlier
        // positions.
        attackerCount[colour] = count;
        pieceAttacks[colour] = attacks;
        xrayAttacks[colour] = xray;
    }
}

// Sets the four pawn sets from the board without scoring them and without going through the pawn
// table.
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

// Scores one colour's weak pawns for a single phase. The result is not signed by colour; the
// caller subtracts Black's from White's.
template <class P> typename P::Score weakPawnScore(const EvalWeights& ws, const WeakPawns& w, bool endgame) {
    auto pick = [endgame](const Weight& x) { return P::value(endgame ? x.eg : x.mg); };
    return pick(ws.doubledPawn) * w.doubled + pick(ws.backwardPawn) * w.backward +
           pick(ws.isolatedPawn) * w.isolated + pick(ws.backwardOpenPawn) * w.backwardOpen;
}

// A defended passer earns both the plain and the defended weight, plus its rank bonus. Three
// passers with one defended give three times passedPawn, once passedPawnDefended and the rank
// bonuses of all three.
template <class P>
typename P::Score passedPawnScore(const EvalWeights& ws, int colour, Bitboard passed, Bitboard ownPawnAttacks,
                                  bool endgame) {
    int n = popCount(passed);
    int defended = popCount(passed & ownPawnAttacks);
    if (endgame)
        return P::value(ws.passedPawn.eg) * n + P::value(ws.passedPawnDefended.eg) * defended +
               sumByRelativeRank<P>(colour, passed, ws.passedPawnRankBonusEg);
    return P::value(ws.passedPawn.mg) * n + P::value(ws.passedPawnDefended.mg) * defended +
           sumByRelativeRank<P>(colour, passed, ws.passedPawnRankBonusMg);
}

} // namespace

// Returns the pawn score as White minus Black and, on a hit as on a miss, fills the four pawn sets
// that the later terms read. gamePhase must be set beforehand, because the final blend uses it.
template <class P> typename P::Score Evaluator::evaluatePawnStructure() {
    using S = typename P::Score;
    Bitboard wp = board->bitboards[WHITE_PAWN];
    Bitboard bp = board->bitboards[BLACK_PAWN];
    // Without pawns there is little to compute, and the table keeps no such entry (a zeroed entry
    // is an empty one).
    PawnHashEntry* entry =
        P::CACHED && pawnTableSize && (wp | bp) ? &pawnTable[pawnKey & pawnTableMask] : nullptr;
    S mg, eg;
    // Different pawn structures can share a slot, so both pawn bitboards are compared in full
    // before the entry is believed.
    if (entry && entry->whitePawns == wp && entry->blackPawns == bp) {
        for (int c = 0; c < 2; ++c) {
            pawnAttacks[c] = entry->pawnAttacks[c];
            pawnHoles[c] = entry->pawnHoles[c];
            blockedPawns[c] = entry->blockedPawns[c];
            passedPawns[c] = entry->passedPawns[c];
        }
        // The two phase scores are kept apart and blended only after the lookup, so one entry
        // serves the same pawns at whatever phase they occur.
        mg = S(entry->scoreMg);
        eg = S(entry->scoreEg);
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
        // The space sums come from the pawns of both colours together, so they enter the
        // difference once, with no Black part to subtract.
        SpaceSums space = computeSpaceSums(wp | bp);
        const EvalWeights& ws = P::weights();
        S spaceMg = P::value(ws.spaceS1.mg) * space.s1() + P::value(ws.spaceS2.mg) * space.s2() +
                    P::value(ws.spaceS3.mg) * space.s3() + P::value(ws.spaceS4.mg) * space.s4();
        S spaceEg = P::value(ws.spaceS1.eg) * space.s1() + P::value(ws.spaceS2.eg) * space.s2() +
                    P::value(ws.spaceS3.eg) * space.s3() + P::value(ws.spaceS4.eg) * space.s4();
        // A difference in number: three holes for White against five for Black gives -2 times the
        // pawnHole weight.
        const int holes = popCount(s.holes[0]) - popCount(s.holes[1]);
        S fullMg = weakPawnScore<P>(ws, weakWhite, false) - weakPawnScore<P>(ws, weakBlack, false) +
                   passedPawnScore<P>(ws, WHITE, s.passed[0], s.attacks[0], false) -
                   passedPawnScore<P>(ws, BLACK, s.passed[1], s.attacks[1], false) + spaceMg +
                   P::value(ws.pawnHole.mg) * holes;
        S fullEg = weakPawnScore<P>(ws, weakWhite, true) - weakPawnScore<P>(ws, weakBlack, true) +
                   passedPawnScore<P>(ws, WHITE, s.passed[0], s.attacks[0], true) -
                   passedPawnScore<P>(ws, BLACK, s.passed[1], s.attacks[1], true) + spaceEg +
                   P::value(ws.pawnHole.eg) * holes;
        // The table keeps 16-bit scores; use the stored values so hits and misses agree.
        S storedMg = P::narrow16(fullMg), storedEg = P::narrow16(fullEg);
        // A miss replaces whatever the slot held. Without an entry the score is still computed,
        // just not kept.
        if (entry) {
            entry->whitePawns = wp;
            entry->blackPawns = bp;
            for (int c = 0; c < 2; ++c) {
                entry->pawnAttacks[c] = s.attacks[c];
                entry->pawnHoles[c] = s.holes[c];
                entry->blockedPawns[c] = s.blocked[c];
                entry->passedPawns[c] = s.passed[c];
            }
            entry->scoreMg = std::int16_t(P::number(storedMg));
            entry->scoreEg = std::int16_t(P::number(storedEg));
        }
        mg = storedMg;
        eg = storedEg;
    }
    // At GAMEPHASE_MAX only the middlegame score remains, at 0 only the endgame score.
    return (gamePhase * mg + (GAMEPHASE_MAX - gamePhase) * eg) / GAMEPHASE_MAX;
}

// Scores the pawns, own and enemy, around the king of colour c standing on file f. The king
// matters only through its file, so the cache has one slot per colour and file, and a king moving
// along its file can reuse the value.
template <class P> typename P::Score Evaluator::kingShelter(int c, int f, Bitboard wp, Bitboard bp) {
    using S = typename P::Score;
    ShelterEntry& entry = shelterCache[c][f];
    // The filled flag is needed because a position without pawns has two zero bitboards and would
    // otherwise match a slot that was never written.
    if (P::CACHED && entry.filled && entry.whitePawns == wp && entry.blackPawns == bp) return S(entry.value);
    const int e = c ^ 1;
    const Bitboard allPawnPieces[2] = {wp, bp};
    // The two limits together give three files even at the edge: a king on file 0 looks at files 0
    // to 2, one on file 7 at files 5 to 7, and one on file 4 at files 3 to 5.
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
            // Both bit scans are undefined for an empty set, so this has to stay in the branch
            // where the file holds a pawn.
            int sq = c == WHITE ? lowestSquare(ownOnFile) : 63 - __builtin_clzll(ownOnFile);
            ownShelter += 6 - relativeRank(c, sq);
        }
        if (!enemyOnFile) {
            ++filesNoEnemy;
        } else {
            // For the enemy this picks the pawn that has advanced furthest: against a White king,
            // Black pawns on h4 (31) and h7 (55) give h4. The lower its rank as seen from the
            // king's side, the larger the storm term.
            int sq = c == WHITE ? lowestSquare(enemyOnFile) : 63 - __builtin_clzll(enemyOnFile);
            enemyStorm += 6 - relativeRank(c, sq);
        }
    }
    const EvalWeights& ws = P::weights();
    const S value = P::value(ws.kingFileNoOwnPawn) * filesNoOwn + P::value(ws.kingOwnShelter) * ownShelter +
                    P::value(ws.kingEnemyStorm) * enemyStorm +
                    P::value(ws.kingFileNoEnemyPawn) * filesNoEnemy;
    // Evaluation with a policy that does not cache neither reads nor writes the slots, so its
    // values cannot leak into cached ones.
    if constexpr (P::CACHED) entry = {wp, bp, value, true};
    return value;
}

namespace {

// Kept out of line, so that the built-in set's path stays as it is. The strong profile's set is held
// to the bound of a loaded one, as it was while it was loaded.
[[gnu::noinline]] int evaluateOther(Evaluator& evaluator) {
    const int score = activeWeightSet == WeightSet::STRONG ? evaluator.evaluateWith<WeightSet::STRONG>()
                                                           : evaluator.evaluateWith<WeightSet::LOADED>();
    return std::clamp(score, -MAX_LOADED_EVALUATION, MAX_LOADED_EVALUATION);
}

} // namespace

int Evaluator::evaluate() {
    if (activeWeightSet != WeightSet::BUILTIN) [[unlikely]]
        return evaluateOther(*this);
    return evaluateWith<WeightSet::BUILTIN>();
}

template <WeightSet SET> int Evaluator::evaluateWith() { return evaluateAs<PlainWeights<SET>>(); }

int Evaluator::evaluatePawnEnding() { return evaluatePawnEndingAs<PlainWeights<WeightSet::LOADED>>(); }

// Runs the same function body as play does, with another weight policy, so a term added to
// evaluateAs appears in the trace too. It also overwrites the evaluator's phase, pawn and attack
// members.
TracedScore Evaluator::trace() { return evaluateAs<TracedWeights>(); }

template <class P> typename P::Score Evaluator::evaluateAs() {
    using S = typename P::Score;
    const Bitboard* bb = board->bitboards;
    Bitboard wp = bb[WHITE_PAWN], bp = bb[BLACK_PAWN];
    Bitboard pawns = wp | bp;
    Bitboard kings = bb[WHITE_KING] | bb[BLACK_KING];
    Bitboard occupied = bb[OCCUPIED_SQUARES];

    // 1. Pawn endings (the bare kings included).
    if ((occupied & ~(pawns | kings)) == 0) return evaluatePawnEndingAs<P>();

    // 2. Draws without pawns: a lone minor piece, or one minor piece on each side.
    if (pawns == 0) {
        Bitboard pieces = occupied & ~kings;
        Bitboard whiteMinors = bb[WHITE_KNIGHT] | bb[WHITE_BISHOP];
        Bitboard blackMinors = bb[BLACK_KNIGHT] | bb[BLACK_BISHOP];
        int n = popCount(pieces);
        if (n == 1 && (pieces & (whiteMinors | blackMinors))) return S{};
        if (n == 2 && popCount(whiteMinors) == 1 && popCount(blackMinors) == 1) return S{};
    }

    // 3. Phase.
    gamePhase = computePhase();
    const int phase = gamePhase;
    const EvalWeights& ws = P::weights();
    const TaperedWeights& tw = ws.byPhase[phase];

    // 4. Material.
    S score{};
    for (int i = 0; i < 5; ++i) {
        const int type = WEIGHT_PIECE_TYPES[i];
        int diff = popCount(bb[type]) - popCount(bb[type + 8]);
        score += P::tapered(tw.material[type], ws.pieceValuesMg[i], ws.pieceValuesEg[i], phase) * diff;
    }

    // 6. Pawn structure.  5. Attack lists: with one king a side and no more pieces than the lists
    // hold (always so in play), one pass per colour sums their terms; otherwise the lists are built
    // and the terms summed from them below.
    score += evaluatePawnStructure<P>();
    const Bitboard listed[2] = {bb[WHITE_KNIGHT] | bb[WHITE_BISHOP] | bb[WHITE_ROOK] | bb[WHITE_QUEEN],
                                bb[BLACK_KNIGHT] | bb[BLACK_BISHOP] | bb[BLACK_ROOK] | bb[BLACK_QUEEN]};
    const bool singlePass = !alwaysBuildLists && popCount(bb[WHITE_KING]) == 1 &&
                            popCount(bb[BLACK_KING]) == 1 && popCount(listed[0]) <= MAX_ATTACKERS &&
                            popCount(listed[1]) <= MAX_ATTACKERS;
    PiecePass<P> pass[2];
    if (singlePass) {
        const Bitboard empty = bb[EMPTY_SQUARES], pawnsOnlyEmpty = ~pawns;
        for (int c = 0; c < 2; ++c) {
            const int e = c ^ 1;
            PiecePass<P>& pp = pass[c];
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

    // Everything a side attacks, for the threats, its king included (the king counts as attacking
    // and as defending): the attacked set of one side's threats is the defended set of the other's.
    Bitboard attackedBy[2] = {};
    if constexpr (P::MAY_SCORE_THREATS) {
        // The single pass has the king's squares already, as the zone of the king its enemy attacks.
        if (P::scoresThreats(ws))
            for (int c = 0; c < 2; ++c)
                attackedBy[c] = pawnAttacks[c] | pieceAttacks[c] |
                                (singlePass ? pass[c ^ 1].zone : kingAttackSet(bb[8 * c + KING]));
    }

    S sideScore[2] = {};
    for (int c = 0; c < 2; ++c) {
        const int e = c ^ 1;
        const int base = 8 * c;
        S s{};

        // 7. Undefended pieces (defence by the king does not count).
        Bitboard undefended = ~(pawnAttacks[c] | pieceAttacks[c]);
        for (int i = 0; i < 5; ++i) {
            const int type = WEIGHT_PIECE_TYPES[i];
            int n = popCount(bb[base + type] & undefended);
            s += n *
                 P::tapered(tw.unprotected[type], ws.pieceUnprotectedMg[i], ws.pieceUnprotectedEg[i], phase);
        }

        // 8. Passed pawns, dynamic part.
        Bitboard passers = passedPawns[c];
        if (passers) {
            Bitboard stops = pawnStops(c, passers);
            s += popCount(stops & pieceAttacks[e]) *
                 P::tapered(tw.passerStopAttacked, ws.passerStopAttacked, phase);
            s += popCount(stops & own[e]) * P::tapered(tw.passerStopOccupied, ws.passerStopOccupied, phase);
            Bitboard behind = c == WHITE ? southFill(passers) : northFill(passers);
            s += popCount(bb[base + ROOK] & behind) *
                 P::tapered(tw.rookBehindPasser, ws.rookBehindPasser, phase);
        }

        // 9. King safety, tapered as a whole.
        for (Bitboard kingSet = bb[base + KING]; kingSet; kingSet &= kingSet - 1) {
            int k = lowestSquare(kingSet);
            int f = k & 7, r = k >> 3;
            Bitboard zone = MOVEGEN_MASK_KING[k];
            S egPart = P::value(ws.kingZonePawnEg) * popCount(pawns & zone) +
                       P::value(ws.kingCentreEg) * ((2 * f - 7) * (2 * f - 7) + (2 * r - 7) * (2 * r - 7));
            S safety = kingShelter<P>(c, f, wp, bp) + P::value(ws.kingZoneAttackedSquare) *
                                                          popCount(zone & (pawnAttacks[e] | pieceAttacks[e]));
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
                        safety +=
                            popCount(hit) * P::byType(ws.kingAttackByType, ws.kingSafetyPieceAttackingBonus,
                                                      attackerType[e][j]);
                    }
                    if (zone & xrayAttackList[e][j]) ++xrayAttackers;
                }
            }
            int fd = f - 1 < 0 ? 1 - f : f - 1;
            int fd6 = f - 6 < 0 ? 6 - f : f - 6;
            S mgPart = P::value(ws.kingAttackers) * attackers +
                       P::value(ws.kingAttackersSquared) * attackers * attackers +
                       P::value(ws.kingXrayAttackers) * xrayAttackers + safety +
                       P::value(ws.kingAdvanced) * (relativeRank(c, k) + (fd < fd6 ? fd : fd6));
            s += (egPart * (GAMEPHASE_MAX - phase) + mgPart * phase) / GAMEPHASE_MAX;
        }

        // 10. Knights.
        Bitboard knights = bb[base + KNIGHT];
        if (knights) {
            Bitboard outposts = knights & pawnHoles[e];
            s += popCount(outposts) * P::tapered(tw.knightOutpost, ws.knightOutpost, phase);
            s += popCount(outposts & pawnAttacks[c]) *
                 P::tapered(tw.knightOutpostDefended, ws.knightOutpostDefended, phase);
            s += blockedCount * popCount(knights) *
                 P::tapered(tw.knightPerBlockedPawn, ws.knightPerBlockedPawn, phase);
            for (Bitboard set = knights; set; set &= set - 1) {
                int sq = lowestSquare(set);
                s += (P::knightPlacement(ws.knightPlacementMg, ws.knightDistance.mg, c, sq) * phase +
                      P::knightPlacement(ws.knightPlacementEg, ws.knightDistance.eg, c, sq) *
                          (GAMEPHASE_MAX - phase)) /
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
                s += P::byType(ws.normalMobilityByType, ws.pieceNormalMobilityBonus, t) *
                         SQUARE_ROOTS[popCount(m)] +
                     P::byType(ws.safeMobilityByType, ws.pieceSafeMobilityBonus, t) *
                         SQUARE_ROOTS[popCount(m & safe)];
            }
        }

        // 12. Bishops: the pair, and pawns on the square colours the bishops stand on.
        Bitboard bishops = bb[base + BISHOP];
        if (bishops) {
            Bitboard colours = ((bishops & LIGHT_SQUARES) ? LIGHT_SQUARES : 0) |
                               ((bishops & DARK_SQUARES) ? DARK_SQUARES : 0);
            if (colours == (LIGHT_SQUARES | DARK_SQUARES))
                s += P::tapered(tw.bishopPair, ws.bishopPair, phase);
            Bitboard ownPawns = allPawnPieces[c], enemyPawns = allPawnPieces[e];
            s += popCount(blockedPawns[c] & colours) *
                 P::tapered(tw.bishopOwnBlockedPawn, ws.bishopOwnBlockedPawn, phase);
            s += popCount(pawnsStoppedBy(c, ownPawns, pawnAttacks[e]) & colours) *
                 P::tapered(tw.bishopOwnStoppedPawn, ws.bishopOwnStoppedPawn, phase);
            s += popCount(blockedPawns[e] & colours) *
                 P::tapered(tw.bishopEnemyBlockedPawn, ws.bishopEnemyBlockedPawn, phase);
            s += (popCount(enemyPawns & colours) +
                  popCount(pawnsStoppedBy(e, enemyPawns, pawnAttacks[c]) & colours)) *
                 P::tapered(tw.bishopEnemyPawn, ws.bishopEnemyPawn, phase);
        }

        // 13. Rooks.
        Bitboard rooks = bb[base + ROOK];
        if (rooks) {
            Bitboard seventh = c == WHITE ? 0x00FF000000000000ULL : 0xFF00ULL;
            Bitboard noOwnAhead = c == WHITE ? ~southFill(wp) : ~northFill(bp);
            s += popCount(rooks & seventh) * P::tapered(tw.rookSeventhRank, ws.rookSeventhRank, phase);
            s += popCount(rooks & noOwnAhead) *
                 P::tapered(tw.rookNoOwnPawnAhead, ws.rookNoOwnPawnAhead, phase);
            s += popCount(rooks & ~fileFill(pawns)) * P::tapered(tw.rookOpenFile, ws.rookOpenFile, phase);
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
        s += P::tapered(tw.squareControlled, ws.squareControlled, phase) * popCount(covered) +
             P::tapered(tw.squareControlledTwice, ws.squareControlledTwice, phase) * popCount(twice);

        // 15. Threats on the enemy's pieces and king, tapered as a whole. The kings count as attackers
        // and as defenders of a hanging piece, and as guards against a check.
        if constexpr (P::MAY_SCORE_THREATS) {
            if (P::scoresThreats(ws)) {
                Bitboard byType[4] = {}; // knights, bishops, rooks, queens
                if (singlePass) {
                    byType[0] = pass[c].byKnights;
                    byType[1] = pass[c].byBishops;
                    byType[2] = pass[c].byRooks;
                    byType[3] = pass[c].byQueens;
                } else {
                    for (int j = 0; j < attackerCount[c]; ++j)
                        byType[listedIndex(attackerType[c][j])] |= attackList[c][j];
                }
                const Bitboard byMinors = byType[0] | byType[1], byRooks = byType[2];
                const int enemy = 8 * e;
                const Bitboard enemyMinors = bb[enemy + KNIGHT] | bb[enemy + BISHOP];
                const int byPawn = popCount(pawnAttacks[c] & listed[e]);
                const int onQueens = popCount(byRooks & bb[enemy + QUEEN]);
                const int onMinors = popCount(byRooks & enemyMinors & ~pawnAttacks[e]);
                const Bitboard attacked = attackedBy[c];
                const Bitboard defended = attackedBy[e];
                const int hanging = popCount(listed[e] & attacked & ~defended);
                S mg = P::value(ws.threatByPawn.mg) * byPawn + P::value(ws.threatByRook.mg) * onQueens +
                       P::value(ws.threatByRookOnMinor.mg) * onMinors + P::value(ws.hanging.mg) * hanging;
                S eg = P::value(ws.threatByPawn.eg) * byPawn + P::value(ws.threatByRook.eg) * onQueens +
                       P::value(ws.threatByRookOnMinor.eg) * onMinors + P::value(ws.hanging.eg) * hanging;
                for (int i = 0; i < 5; ++i) {
                    const int n = popCount(byMinors & bb[enemy + WEIGHT_PIECE_TYPES[i]]);
                    mg += P::value(ws.threatByMinorMg[i]) * n;
                    eg += P::value(ws.threatByMinorEg[i]) * n;
                }
                // Checks from squares the side may move to and the enemy does not guard.
                Bitboard knightChecks = 0, diagonalChecks = 0, straightChecks = 0;
                const Bitboard empty = bb[EMPTY_SQUARES];
                for (Bitboard kingSet = bb[enemy + KING]; kingSet; kingSet &= kingSet - 1) {
                    const int k = lowestSquare(kingSet);
                    knightChecks |= MOVEGEN_MASK_KNIGHT[k];
                    diagonalChecks |= bishopAttacks(k, empty);
                    straightChecks |= rookAttacks(k, empty);
                }
                // Products rather than tests: whether each check is there changes from one position
                // to the next in a way the processor guesses badly.
                const Bitboard safe = ~own[c] & ~defended;
                mg += P::value(ws.safeCheck[0]) * int((byType[0] & knightChecks & safe) != 0) +
                      P::value(ws.safeCheck[1]) * int((byType[1] & diagonalChecks & safe) != 0) +
                      P::value(ws.safeCheck[2]) * int((byType[2] & straightChecks & safe) != 0) +
                      P::value(ws.safeCheck[3]) *
                          int((byType[3] & (diagonalChecks | straightChecks) & safe) != 0);
                s += (mg * phase + eg * (GAMEPHASE_MAX - phase)) / GAMEPHASE_MAX;
            }
        }

        // 16. The kings' distances from the passed pawns' stop squares, endgame only.
        if constexpr (P::MAY_SCORE_PASSER_KINGS) {
            if (passers && P::scoresPasserKings(ws)) {
                const S eg =
                    P::value(ws.passerEnemyKingDistance) * passerKingDistance(c, passers, bb[8 * e + KING]) +
                    P::value(ws.passerOwnKingDistance) * passerKingDistance(c, passers, bb[base + KING]);
                s += eg * (GAMEPHASE_MAX - phase) / GAMEPHASE_MAX;
            }
        }

        sideScore[c] = s;
    }
    const S tempo =
        (P::value(ws.tempo.mg) * phase + P::value(ws.tempo.eg) * (GAMEPHASE_MAX - phase)) / GAMEPHASE_MAX;
    // A sign rather than a choice between two sums: the side to move alternates from one evaluation
    // to the next, which the processor would guess wrong.
    const int toMove = board->sideToMove == WHITE ? 1 : -1;
    return score + sideScore[0] - sideScore[1] + tempo * toMove;
}

template int Evaluator::evaluateWith<WeightSet::BUILTIN>();
template int Evaluator::evaluateWith<WeightSet::STRONG>();
template int Evaluator::evaluateWith<WeightSet::LOADED>();
template TracedScore Evaluator::evaluateAs<TracedWeights>();
