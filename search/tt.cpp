// Transposition table: probe, store, resize, and the rebuilding of a stored move from the board.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/board.h"
#include "core/castling.h"
#include "core/zeroed.h"
#include "search/searcher.h"

namespace {
// Mate scores are kept relative to the stored node and turned back into game-ply scores on probe.
int scoreToTable(int score, int ply) {
    if (score < -MATE_THRESHOLD) return score - ply;
    if (score > MATE_THRESHOLD) return score + ply;
    return score;
}
int scoreFromTable(int score, int ply) {
    if (score < -MATE_THRESHOLD) score += ply;
    if (score > MATE_THRESHOLD) score -= ply;
    return score;
}
} // namespace

Move Searcher::rebuildHashMove(std::uint16_t squares) const {
    int from = squares & 0xFF;
    int to = squares >> 8;
    if (from > 63 || to > 63) return NO_MOVE;
    int piece = board->mailbox[from];
    int captured = board->mailbox[to];
    int promotion = 0;
    Move special = 0;
    if (pieceType(piece) == PAWN) {
        if (((to - from) & 1) != 0 && captured == 0) {
            captured = piece ^ 8;
            special |= MOVE_EN_PASSANT;
        }
        if (to < 8 || to >= 56) promotion = board->sideToMove == WHITE ? WHITE_QUEEN : BLACK_QUEEN;
    }
    // Castling is kept as the king taking its own rook (see storeHashData).
    if (pieceType(piece) == KING && captured == (piece ^ KING ^ ROOK)) {
        const int wing = to > from ? 1 : 2;
        special = Move(wing) << 28;
        to = CASTLING_KING_TO[3 * pieceColor(piece) + wing];
        captured = 0;
    }
    return makeMoveWord(from, to, piece, captured, promotion) | special;
}

bool Searcher::getHashData(int alpha, int beta, int depth, int* score, Move* move) const {
    if (hashEntryCount == 0) return false;
    const HashEntry::Snapshot entry = hashTable[board->key & hashMask].load();
    if (entry.key != board->key) return false;
    if (move) *move = rebuildHashMove(entry.move());
    int s = scoreFromTable(entry.score(), board->ply);
    if (entry.depth() < depth) return false;
    switch (entry.bound()) {
    case BOUND_EXACT:
        break;
    case BOUND_LOWER:
        if (s < beta) return false;
        break;
    case BOUND_UPPER:
        if (s > alpha) return false;
        break;
    default:
        return false;
    }
    if (score) *score = s;
    return true;
}

bool Searcher::getHashBound(int* score, int* bound, int* depth) const {
    if (hashEntryCount == 0) return false;
    const HashEntry::Snapshot entry = hashTable[board->key & hashMask].load();
    if (entry.key != board->key) return false;
    *score = scoreFromTable(entry.score(), board->ply);
    *bound = entry.bound();
    if (depth) *depth = entry.depth();
    return true;
}

void Searcher::storeHashData(int depth, int alpha, int beta, int score, Move move) {
    if (hashEntryCount == 0) return;
    hashTableUsed = true;
    HashEntry& entry = hashTable[board->key & hashMask];
    const HashEntry::Snapshot old = entry.load();
    if (old.age() == hashGeneration && depth < old.depth()) return;
    int bound;
    if (score < beta) {
        bound = score == alpha ? BOUND_UPPER : BOUND_EXACT;
    } else {
        score = beta;
        bound = BOUND_LOWER;
    }
    score = std::clamp(scoreToTable(score, board->ply), -32767, 32767);
    // A castling move is stored as the king taking its own rook: in Chess960 the king's two squares
    // alone may also be an ordinary king move (f1g1), or no move at all (g1g1).
    std::uint16_t squares = std::uint16_t(move & 0xFFFF);
    if (const int castle = isRealMove(move) ? moveCastle(move) : 0)
        squares = std::uint16_t(moveFrom(move) |
                                board->castlingRook[3 * pieceColor(movePieceCode(move)) + castle] << 8);
    entry.store(board->key, score, squares,
                HashEntry::packFlags(std::min(depth, 0x3FF), bound, hashGeneration));
}

bool Searcher::resizeHashTable(unsigned long bytes, bool) {
    std::uint64_t n = bytes / sizeof(HashEntry);
    // A budget below one entry still gets one entry: a table without entries cannot be indexed.
    std::uint64_t count = 1;
    while (count * 2 <= n)
        count *= 2;
    HashEntry* table = allocateZeroed<HashEntry>(count);
    if (!table) return false;
    // Only entries a search may have written are worth copying: the pages of an unused table are
    // zero and were never made resident.
    const std::uint64_t kept = hashTableUsed ? std::min(count, hashEntryCount) : 0;
    if (kept) std::memcpy(static_cast<void*>(table), hashTable, kept * sizeof(HashEntry));
    if (ownsHashTable) releaseZeroed(hashTable);
    hashTable = table;
    ownsHashTable = true;
    hashTableUsed = kept != 0;
    hashEntryCount = count;
    hashMask = count - 1;
    return true;
}

void Searcher::clearHashTable() {
    if (!hashTableUsed || hashEntryCount == 0) return;
    hashTableUsed = false;
    if (ownsHashTable) {
        if (HashEntry* fresh = allocateZeroed<HashEntry>(hashEntryCount)) {
            releaseZeroed(hashTable);
            hashTable = fresh;
            return;
        }
    }
    std::memset(static_cast<void*>(hashTable), 0, hashEntryCount * sizeof(HashEntry));
}

void Searcher::clearLearning() {
    clearHashTable();
    hashGeneration = 0;
    std::memset(static_cast<void*>(killers), 0, sizeof(Move) * PLY_ROWS * 2);
    std::memset(historySuccess, 0, sizeof(std::uint64_t) * HISTORY_SIZE);
    std::memset(historyTried, 0, sizeof(std::uint64_t) * HISTORY_SIZE);
    std::memset(counterMoves, 0, sizeof(Move) * HISTORY_SIZE);
    std::memset(quietHistory, 0, sizeof(std::int16_t) * HISTORY_SIZE);
    std::memset(contHistory, 0, sizeof(std::int16_t) * PIECE_TO_SIZE * PIECE_TO_SIZE);
    std::memset(correctionHistory, 0, sizeof(std::int16_t) * 2 * CORRECTION_SIZE);
}

int Searcher::hashFullPermille() const {
    const std::uint64_t sample = std::min<std::uint64_t>(hashEntryCount, 1000);
    if (sample == 0) return 0;
    std::uint64_t used = 0;
    for (std::uint64_t i = 0; i < sample; i++) {
        const HashEntry::Snapshot entry = hashTable[i].load();
        if (entry.key != 0 && entry.age() == hashGeneration) used++;
    }
    return int(used * 1000 / sample);
}
