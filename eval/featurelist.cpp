// The evaluation's raw features as one line of 137 integers, for fitting the weights outside the
// program. Each integer is followed by one space; the line ends with a line break.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

#include "core/tables.h"
#include "eval/evaluator.h"
#include "eval/pawns.h"
#include "eval/weights.h"

namespace {

constexpr int FEATURE_COUNT = 137;

struct FeatureLine {
    int values[FEATURE_COUNT];
    int size = 0;
    // Values beyond the 137th are dropped silently, so the array is never overrun, but a feature
    // inserted in the middle pushes the last ones off the line. Adding one means raising
    // FEATURE_COUNT and renumbering the section comments in list().
    void add(int v) {
        if (size < FEATURE_COUNT) values[size++] = v;
    }
};

} // namespace

void Evaluator::list() { list(std::cout); }

void Evaluator::list(std::ostream& out) {
    const Bitboard* bb = board->bitboards;
    Bitboard wp = bb[WHITE_PAWN], bp = bb[BLACK_PAWN];
    Bitboard pawns = wp | bp;
    const Bitboard pawnSet[2] = {wp, bp};
    const Bitboard own[2] = {bb[WHITE_PIECES], bb[BLACK_PIECES]};
    constexpr int TYPES[5] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN};

    // evaluate() often leaves the attack lists untouched, so they may belong to an earlier
    // position. Both calls must come before the first read of the scratch members below.
    buildAttackLists();
    fillPawnSets();
    PawnSets sets = computePawnSets(wp, bp);
    WeakPawns weak[2] = {countWeakPawns(WHITE, wp, bp, sets), countWeakPawns(BLACK, wp, bp, sets)};

    FeatureLine line;

    // 1-10: material counts.
    for (int c = 0; c < 2; ++c)
        for (int type : TYPES)
            line.add(popCount(bb[8 * c + type]));
    // 11-14: backward and backward-open pawns.
    for (int c = 0; c < 2; ++c) {
        line.add(weak[c].backward);
        line.add(weak[c].backwardOpen);
    }
    // 15-24: undefended pieces by type.
    for (int c = 0; c < 2; ++c) {
        // pieceAttacks leaves out the king, so a piece defended by its king alone counts as
        // undefended.
        Bitboard undefended = ~(pawnAttacks[c] | pieceAttacks[c]);
        for (int type : TYPES)
            line.add(popCount(bb[8 * c + type] & undefended));
    }
    // 25-44: passed pawns.
    for (int c = 0; c < 2; ++c) {
        int e = c ^ 1;
        Bitboard passers = passedPawns[c];
        Bitboard stops = pawnStops(c, passers);
        line.add(popCount(passers));
        line.add(popCount(passers & pawnAttacks[c]));
        line.add(popCount(stops & own[e]));
        line.add(popCount(stops & pieceAttacks[e]));
        int byRank[8] = {};
        for (Bitboard set = passers; set; set &= set - 1)
            ++byRank[relativeRank(c, lowestSquare(set))];
        // Relative ranks count from 0. A passer still on relative rank 1 is part of the total
        // above but gets no rank value of its own.
        for (int rank = 2; rank <= 6; ++rank)
            line.add(byRank[rank]);
        // The fill starts from the passers alone, so pieces standing between rook and pawn don't
        // matter, and a rook behind two passers on one file counts once.
        Bitboard behind = c == WHITE ? southFill(passers) : northFill(passers);
        line.add(popCount(bb[8 * c + ROOK] & behind));
    }
    // 45-48: doubled and isolated pawns.
    line.add(weak[0].doubled);
    line.add(weak[1].doubled);
    line.add(weak[0].isolated);
    line.add(weak[1].isolated);
    // 49, 50: bishop pairs.
    for (int c = 0; c < 2; ++c) {
        Bitboard bishops = bb[8 * c + BISHOP];
        // Two bishops on the same square colour are no pair and give 0.
        line.add((bishops & LIGHT_SQUARES) && (bishops & DARK_SQUARES) ? 1 : 0);
    }
    // 51-76: king safety of each king.
    for (int c = 0; c < 2; ++c) {
        int e = c ^ 1;
        int features[13] = {};
        // Every king of the colour adds to the same 13 sums; without a king they stay 0, so the
        // line keeps its length.
        for (Bitboard kingSet = bb[8 * c + KING]; kingSet; kingSet &= kingSet - 1) {
            int k = lowestSquare(kingSet);
            int f = k & 7;
            Bitboard zone = MOVEGEN_MASK_KING[k];
            // The clamping always yields three files: a king on the a-file (f = 0) gets files 0 to
            // 2, one on the h-file (f = 7) gets 5 to 7, and one on the e-file gets 3 to 5.
            int firstFile = f - 1 < 5 ? f - 1 : 5;
            if (firstFile < 0) firstFile = 0;
            int lastFile = f + 1 > 2 ? f + 1 : 2;
            if (lastFile > 7) lastFile = 7;
            for (int file = firstFile; file <= lastFile; ++file) {
                Bitboard fileMask = FILE_A_SQUARES << file;
                Bitboard ownOnFile = pawnSet[c] & fileMask, enemyOnFile = pawnSet[e] & fileMask;
                if (!ownOnFile) {
                    ++features[1];
                } else {
                    // Picks the pawn nearest the king's own back rank: the lowest square for
                    // White, the highest for Black. The count of leading zeros is undefined for an
                    // empty set, which the branch above rules out. A pawn on its starting rank
                    // adds 6 - 1 = 5, one on relative rank 6 adds 0.
                    int sq = c == WHITE ? lowestSquare(ownOnFile) : 63 - __builtin_clzll(ownOnFile);
                    features[0] += 6 - relativeRank(c, sq);
                }
                if (!enemyOnFile) {
                    ++features[3];
                } else {
                    // Ranks are still seen from the king's side, so this is the most advanced
                    // enemy pawn: a black pawn on h3 adds 4 against a white king, one on h7 adds
                    // 0.
                    int sq = c == WHITE ? lowestSquare(enemyOnFile) : 63 - __builtin_clzll(enemyOnFile);
                    features[2] += 6 - relativeRank(c, sq);
                }
            }
            // Works on the union of attacks, so a zone square counts once however many pieces hit
            // it; the per-type sums in slots 8 to 11 count it once per attacker.
            features[4] += popCount(zone & (pawnAttacks[e] | pieceAttacks[e]));
            int attackers = 0, xrayAttackers = 0;
            for (int j = 0; j < attackerCount[e]; ++j) {
                Bitboard hit = zone & attackList[e][j];
                if (hit) ++attackers;
                if (zone & xrayAttackList[e][j]) ++xrayAttackers;
                int slot = attackerType[e][j] == KNIGHT   ? 0
                           : attackerType[e][j] == BISHOP ? 1
                           : attackerType[e][j] == ROOK   ? 2
                                                          : 3;
                features[8 + slot] += popCount(hit);
            }
            features[5] += attackers;
            // Squared per king before summing: three attackers on one king give 9.
            features[6] += attackers * attackers;
            features[7] += xrayAttackers;
            // Own-side rank plus the file distance to the nearer of the b- and g-files: a white
            // king on g1 gives 0, one on e1 gives 0 + min(3, 2) = 2.
            features[12] += relativeRank(c, k) + std::min(std::abs(f - 1), std::abs(f - 6));
        }
        for (int v : features)
            line.add(v);
    }
    // 77-84: space sums.
    SpaceSums space = computeSpaceSums(pawns);
    // These sums are already White minus Black, hence one group of eight instead of one per
    // colour.
    for (int v : {space.lo, space.loLo, space.loC, space.loLoD, space.hi, space.hiHi, space.hiC, space.hiLoD})
        line.add(v);
    // 85-90: knight placement and outposts.
    for (int c = 0; c < 2; ++c) {
        Bitboard knights = bb[8 * c + KNIGHT];
        int distance = 0;
        for (Bitboard set = knights; set; set &= set - 1) {
            int sq = lowestSquare(set);
            distance += knightSquareDistance(c, sq);
        }
        // Any knight on a square that enemy pawns can never attack counts, with no limit on its
        // rank.
        Bitboard outposts = knights & pawnHoles[c ^ 1];
        line.add(distance);
        line.add(popCount(outposts));
        line.add(popCount(outposts & pawnAttacks[c]));
    }
    // 91-106: mobility sums per type: normal, then safe.
    for (int c = 0; c < 2; ++c) {
        int normal[8] = {}, safe[8] = {};
        for (int j = 0; j < attackerCount[c]; ++j) {
            Bitboard m = attackList[c][j] & ~own[c];
            // The root is looked up for each piece before summing, so the sum depends on how the
            // squares are shared among the pieces, not just on their total.
            normal[attackerType[c][j]] += SQUARE_ROOTS[popCount(m)];
            safe[attackerType[c][j]] += SQUARE_ROOTS[popCount(m & ~pawnAttacks[c ^ 1])];
        }
        for (int type : {int(KNIGHT), int(BISHOP), int(ROOK), int(QUEEN)}) {
            line.add(normal[type]);
            line.add(safe[type]);
        }
    }
    // 107-116: pawns on the square colours of the bishops.
    Bitboard bishopColours[2];
    for (int c = 0; c < 2; ++c) {
        Bitboard bishops = bb[8 * c + BISHOP];
        // Covers all squares of each colour on which the side has a bishop: nothing without
        // bishops, the whole board with one on each colour. The counts below are therefore 0 for a
        // side without bishops.
        bishopColours[c] =
            ((bishops & LIGHT_SQUARES) ? LIGHT_SQUARES : 0) | ((bishops & DARK_SQUARES) ? DARK_SQUARES : 0);
    }
    for (int c = 0; c < 2; ++c) {
        line.add(popCount(blockedPawns[c] & bishopColours[c]));
        line.add(popCount(pawnsStoppedBy(c, pawnSet[c], pawnAttacks[c ^ 1]) & bishopColours[c]));
    }
    // Still indexed by the bishops' side c, but now counting the enemy's pawns.
    for (int c = 0; c < 2; ++c) {
        int e = c ^ 1;
        line.add(popCount(blockedPawns[e] & bishopColours[c]));
        line.add(popCount(pawnsStoppedBy(e, pawnSet[e], pawnAttacks[c]) & bishopColours[c]));
        line.add(popCount(pawnSet[e] & bishopColours[c]));
    }
    // 117-122: rooks.
    for (int c = 0; c < 2; ++c) {
        Bitboard rooks = bb[8 * c + ROOK];
        Bitboard seventh = c == WHITE ? 0x00FF000000000000ULL : 0xFF00ULL;
        // Filling from the own pawns towards the home rank marks the squares behind them. A rook
        // in front of its own pawn therefore counts, as a white rook on a5 with a pawn on a2 does.
        Bitboard noOwnAhead = c == WHITE ? ~southFill(wp) : ~northFill(bp);
        line.add(popCount(rooks & seventh));
        line.add(popCount(rooks & noOwnAhead));
        line.add(popCount(rooks & ~fileFill(pawns)));
    }
    // 123-126: control of the enemy's pawn holes.
    for (int c = 0; c < 2; ++c) {
        Bitboard holes = pawnHoles[c ^ 1];
        Bitboard covered = pawnAttacks[c], twice = 0;
        for (int j = 0; j < attackerCount[c]; ++j) {
            Bitboard a = holes & attackList[c][j];
            // Must run before covered takes in this piece's squares, or each attacked hole would
            // count as hit twice. As covered starts with the pawn attacks, a pawn and one piece
            // together are enough.
            twice |= covered & a;
            covered |= a;
        }
        line.add(popCount(covered));
        line.add(popCount(twice));
    }
    // 127, 128: pawns in the king zones.
    for (int c = 0; c < 2; ++c) {
        int n = 0;
        for (Bitboard kingSet = bb[8 * c + KING]; kingSet; kingSet &= kingSet - 1)
            n += popCount(pawns & MOVEGEN_MASK_KING[lowestSquare(kingSet)]);
        line.add(n);
    }
    // 129: side to move.
    line.add(board->sideToMove == WHITE ? 1 : -1);
    // 130, 131: knights times blocked pawns.
    int blocked = popCount(blockedPawns[0] | blockedPawns[1]);
    // Blocked pawns of both colours count for either side's knights: pawns locked on e4 and e5
    // make 2, which two knights turn into 4.
    line.add(blocked * popCount(bb[WHITE_KNIGHT]));
    line.add(blocked * popCount(bb[BLACK_KNIGHT]));
    // 132, 133: pawn holes.
    line.add(popCount(pawnHoles[0]));
    line.add(popCount(pawnHoles[1]));
    // 134-137: king distances from the centre.
    for (int c = 0; c < 2; ++c) {
        int manhattan = 0, squared = 0;
        for (Bitboard kingSet = bb[8 * c + KING]; kingSet; kingSet &= kingSet - 1) {
            int k = lowestSquare(kingSet);
            // Doubled coordinates keep the centre, which lies between squares, in whole numbers.
            // For e1, df = 1 and dr = -7: manhattan is 8 / 2 = 4 exactly, while squared is 50 / 4,
            // cut to 12.
            int df = 2 * (k & 7) - 7, dr = 2 * (k >> 3) - 7;
            manhattan += (std::abs(df) + std::abs(dr)) / 2;
            squared += (df * df + dr * dr) / 4;
        }
        line.add(manhattan);
        line.add(squared);
    }

    std::string text;
    for (int i = 0; i < line.size; ++i) {
        // Converting here rather than through the stream keeps the digits independent of number
        // formatting set on out.
        text += std::to_string(line.values[i]);
        text += ' ';
    }
    text += '\n';
    out << text;
}
