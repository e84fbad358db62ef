/*
 * Scores a board with a neural net whose first-layer sums are kept on a stack indexed by game ply.
 * Making a move only records the piece changes in the new ply's entry; asking for a score goes
 * through materialise, which applies the recorded changes to an earlier entry's sums or recomputes
 * them from the board. Sums count only while their entry's stamp equals epoch, so a new net
 * invalidates the whole stack at once. The recording calls read the board's new ply and key, so
 * they must follow the board's own move.
 */
#include "eval/nnueevaluator.h"

#include <algorithm>
#include <new>

#include "core/castling.h"
#include "eval/evaluator.h"
#include "eval/nnuekernels.h"

namespace {

constexpr int STACK_PLIES = MAX_GAME_PLIES + 1; // the board's ply runs from 0 to MAX_GAME_PLIES

// The net's piece types (0 pawn ... 5 king) by the engine's type codes.
constexpr int NET_TYPE[8] = {0, 0, 5, 1, 0, 2, 3, 4};

// Black's view flips the ranks: a black pawn on square 52 seen by Black is 52 ^ 56 = 12, the same
// input as a white pawn on 12 seen by White. A black rook on 60 seen by White is 384 + 192 + 60 =
// 636.
int feature(int perspective, int piece, int square) {
    const int colour = pieceColor(piece);
    return 384 * (colour != perspective) + 64 * NET_TYPE[pieceType(piece)] +
           (perspective == WHITE ? square : square ^ 56);
}

} // namespace

NnueEvaluator::NnueEvaluator(Board& b, const NnueNet& n) : board(&b), net(&n) {
    entries = new Entry[STACK_PLIES];
    netGeneration = net->generation;
    fitNet();
}

NnueEvaluator::~NnueEvaluator() {
    delete[] entries;
    delete[] rows;
}

bool NnueEvaluator::fitNet() {
    if (net->generation != netGeneration) {
        netGeneration = net->generation;
        ++epoch; // every sum was of the old net
    }
    // A narrower net reuses the rows of a wider one; only a wider net needs new memory.
    if (net->hidden <= capacity) return rows != nullptr;
    delete[] rows;
    // Stays 0 when the allocation fails, so that the next call tries again.
    capacity = 0;
    rows = new (std::nothrow) std::int16_t[std::size_t(STACK_PLIES) * 2 * std::size_t(net->hidden)];
    if (rows) capacity = net->hidden;
    return rows != nullptr;
}

void NnueEvaluator::reset() {
    if (!fitNet() || net->hidden == 0) return;
    refresh(board->ply);
}

NnueEvaluator::Entry& NnueEvaluator::record(std::uint64_t parentKey) {
    Entry& e = entries[board->ply];
    e.key = board->key;
    e.parentKey = parentKey;
    // Epoch starts at 1, so 0 marks the sums as still to be worked out.
    e.stamp = 0;
    e.addCount = e.subCount = 0;
    return e;
}

void NnueEvaluator::moveMade(Move m) {
    Entry& e = record(board->keyHistory[board->ply - 1]);
    auto add = [&e](int piece, int square) {
        e.addPiece[e.addCount] = uchar(piece);
        e.addSquare[e.addCount++] = uchar(square);
    };
    auto sub = [&e](int piece, int square) {
        e.subPiece[e.subCount] = uchar(piece);
        e.subSquare[e.subCount++] = uchar(square);
    };
    const int from = moveFrom(m), to = moveTo(m), piece = movePieceCode(m), colour = piece >> 3;
    if (const int castle = moveCastle(m)) {
        // In Chess960 the king or the rook may end where it started: it then changes nothing.
        const int slot = 3 * colour + castle;
        const int king = getColorPiece(colour, KING), rook = getColorPiece(colour, ROOK);
        const int rookFrom = board->castlingRook[slot], rookTo = CASTLING_ROOK_TO[slot];
        if (from != to) {
            sub(king, from);
            add(king, to);
        }
        if (rookFrom != rookTo) {
            sub(rook, rookFrom);
            add(rook, rookTo);
        }
        return;
    }
    sub(piece, from);
    // A pawn taken en passant stands one rank from the destination: 44 gives 36, and 20 gives 28.
    if (const int captured = moveCaptured(m))
        sub(captured, moveIsEnPassant(m) ? (to > 31 ? to - 8 : to + 8) : to);
    const int promotion = movePromotion(m);
    add(promotion ? promotion : piece, to);
}

// Records no changes, but keeps the chain of keys unbroken; build then copies the parent's sums.
void NnueEvaluator::nullMoveMade() { record(board->keyHistory[board->ply - 1]); }

void NnueEvaluator::refresh(int ply) {
    const std::int16_t* added[64];
    for (int colour = 0; colour < 2; ++colour) {
        int count = 0;
        for (Bitboard b = board->bitboards[OCCUPIED_SQUARES]; b; b &= b - 1) {
            const int square = lowestSquare(b);
            added[count++] = net->featureWeights.data() +
                             std::size_t(feature(colour, board->mailbox[square], square)) * net->hidden;
        }
        nnueUpdate(nnueSimdInForce, net->featureBias.data(), row(ply, colour), net->hidden, added, count,
                   nullptr, 0);
    }
    Entry& e = entries[ply];
    // When the keys match, the recorded move stays, so the entry can still be rebuilt from its
    // parent later.
    if (e.key != board->key) {
        // A position no move of ours led to: it has no parent to be built on.
        e.key = board->key;
        e.parentKey = ~board->key;
        e.addCount = e.subCount = 0;
    }
    e.stamp = epoch;
}

// The sums at ply - 1 must already be current, which is why materialise builds upwards.
void NnueEvaluator::build(int ply) {
    Entry& e = entries[ply];
    const std::int16_t* adds[2];
    const std::int16_t* subs[2];
    for (int colour = 0; colour < 2; ++colour) {
        for (int k = 0; k < e.addCount; ++k)
            adds[k] = net->featureWeights.data() +
                      std::size_t(feature(colour, e.addPiece[k], e.addSquare[k])) * net->hidden;
        for (int k = 0; k < e.subCount; ++k)
            subs[k] = net->featureWeights.data() +
                      std::size_t(feature(colour, e.subPiece[k], e.subSquare[k])) * net->hidden;
        nnueUpdate(nnueSimdInForce, row(ply - 1, colour), row(ply, colour), net->hidden, adds, e.addCount,
                   subs, e.subCount);
    }
    e.stamp = epoch;
}

bool NnueEvaluator::materialise() {
    if (!fitNet() || net->hidden == 0) return false;
    const int ply = board->ply;
    Entry& top = entries[ply];
    if (alwaysRefresh || top.key != board->key) {
        refresh(ply);
        return true;
    }
    // Down to the nearest entry with its sums, as long as the changes to apply cost less than a
    // refresh (one row per piece and perspective).
    const int refreshCost = popCount(board->bitboards[OCCUPIED_SQUARES]);
    // With 32 pieces, sixteen quiet moves cost 2 each, 32 in all, and are still applied one by
    // one; a seventeenth makes 34 and forces a refresh.
    int base = ply, cost = 0;
    while (entries[base].stamp != epoch) {
        const Entry& e = entries[base];
        cost += std::max(1, e.addCount + e.subCount);
        // Testing for base 0 first keeps the key comparison from reading below the stack.
        if (base == 0 || cost > refreshCost || entries[base - 1].key != e.parentKey) {
            refresh(ply);
            return true;
        }
        --base;
    }
    for (int p = base + 1; p <= ply; ++p)
        build(p);
    return true;
}

const std::int16_t* NnueEvaluator::accumulator(int colour) {
    return materialise() ? row(board->ply, colour) : nullptr;
}

std::int64_t NnueEvaluator::rawOutput() {
    if (!materialise()) return 0;
    const int us = board->sideToMove;
    const NnueNet& n = *net;
    const bool screlu = n.activation == NNUE_SCRELU;
    std::int64_t sum = nnueOutputSum(nnueSimdInForce, row(board->ply, us), row(board->ply, us ^ 1),
                                     n.outputWeights.data(), n.hidden, n.qa, screlu, n.narrowOutputWeights);
    // Squaring leaves one factor of qa too many; dividing it out puts the sum on the scale of
    // outputBias, qa x qb.
    if (screlu) sum /= n.qa;
    return (sum + n.outputBias) * n.scale / (std::int64_t(n.qa) * n.qb);
}

int NnueEvaluator::evaluate() {
    // Clamped while still 64 bits wide, so the conversion to int cannot lose anything.
    const std::int64_t out =
        std::clamp<std::int64_t>(rawOutput(), -MAX_LOADED_EVALUATION, MAX_LOADED_EVALUATION);
    return board->sideToMove == WHITE ? int(out) : -int(out);
}
