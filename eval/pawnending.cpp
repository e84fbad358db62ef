// Positions with nothing but kings and pawns, the bare kings included. Plain integer weights, no
// tapering, no pawn hash table; the only term of the evaluation that looks at the side to move.
#include "core/tables.h"
#include "eval/evaluator.h"
#include "eval/pawns.h"
#include "eval/trace.h"
#include "eval/weightreads.h"
#include "eval/weights.h"

template <class P> typename P::Score Evaluator::evaluatePawnEndingAs() {
    using S = typename P::Score;
    const Bitboard* bb = board->bitboards;
    Bitboard wp = bb[WHITE_PAWN], bp = bb[BLACK_PAWN];
    Bitboard pawns = wp | bp;

    // 1. Pawn sets and phase (no pieces, so 0 in a real pawn ending).
    PawnSets sets = computePawnSets(wp, bp);
    for (int c = 0; c < 2; ++c) {
        pawnAttacks[c] = sets.attacks[c];
        pawnHoles[c] = sets.holes[c];
        blockedPawns[c] = sets.blocked[c];
        passedPawns[c] = sets.passed[c];
    }
    gamePhase = computePhase();
    const EvalWeights& ws = P::weights();

    // 2. Material.
    S score = P::value(ws.pawnegPawn) * (popCount(wp) - popCount(bp));

    // 3. Passed pawns.
    const Bitboard own[2] = {bb[WHITE_PIECES], bb[BLACK_PIECES]};
    S side[2] = {};
    for (int c = 0; c < 2; ++c) {
        Bitboard passers = sets.passed[c];
        side[c] += P::value(ws.pawnegPassedDefended) * popCount(passers & sets.attacks[c]) +
                   P::value(ws.pawnegPassed) * popCount(passers) +
                   sumByRelativeRank<P>(c, passers, ws.passedPawnRankBonusPawneg) +
                   P::value(ws.pawnegPassedStopOccupied) * popCount(pawnStops(c, passers) & own[c ^ 1]);

        // 5. Weak pawns.
        WeakPawns w = countWeakPawns(c, wp, bp, sets);
        side[c] += P::value(ws.pawnegDoubled) * w.doubled + P::value(ws.pawnegBackward) * w.backward +
                   P::value(ws.pawnegIsolated) * w.isolated +
                   P::value(ws.pawnegBackwardOpen) * w.backwardOpen;

        // 6-8. Pawns without pawn defence, holes, pawn attacks on enemy holes.
        Bitboard ownPawns = c == WHITE ? wp : bp;
        side[c] += P::value(ws.pawnegUndefendedPawn) * popCount(ownPawns & ~sets.attacks[c]) +
                   P::value(ws.pawnegHole) * popCount(sets.holes[c]) +
                   P::value(ws.pawnegAttackOnHole) * popCount(sets.attacks[c] & sets.holes[c ^ 1]);

        // 9. Kings: centralisation and pawns in the zone.
        for (Bitboard kingSet = bb[8 * c + KING]; kingSet; kingSet &= kingSet - 1) {
            int k = lowestSquare(kingSet);
            int f = k & 7, r = k >> 3;
            int squares = (2 * f - 7) * (2 * f - 7) + (2 * r - 7) * (2 * r - 7);
            side[c] += P::value(ws.pawnegKingCentre) * squares / 4 +
                       P::value(ws.pawnegKingZonePawn) * popCount(pawns & MOVEGEN_MASK_KING[k]);
        }
    }
    score += side[0] - side[1];

    // 4. Space (the sums are already White minus Black).
    SpaceSums space = computeSpaceSums(pawns);
    score += P::value(ws.pawnegSpace[0]) * space.s1() + P::value(ws.pawnegSpace[1]) * space.s2() +
             P::value(ws.pawnegSpace[2]) * space.s3() + P::value(ws.pawnegSpace[3]) * space.s4();

    // 10. Side to move.
    score += board->sideToMove == WHITE ? P::value(ws.pawnegSideToMove) : -P::value(ws.pawnegSideToMove);
    return score;
}

template int Evaluator::evaluatePawnEndingAs<PlainWeights<WeightSet::BUILTIN>>();
template int Evaluator::evaluatePawnEndingAs<PlainWeights<WeightSet::STRONG>>();
template int Evaluator::evaluatePawnEndingAs<PlainWeights<WeightSet::LOADED>>();
template TracedScore Evaluator::evaluatePawnEndingAs<TracedWeights>();
