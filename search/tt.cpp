// Transposition table: probe, store, resize, and the rebuilding of a stored move from the board.
#include "search/tt.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/board.h"
#include "core/castling.h"
#include "core/zeroed.h"
#include "search/scores.h"

namespace {
// Mate scores and tablebase wins are kept relative to the stored node and turned back into game-ply
// scores on probe. Each band stays within itself: a score at game ply p lies at most p from its top,
// and a node is never above the ply its score belongs to.
bool isTablebaseWin(int score) { return score > TB_WIN_THRESHOLD && score <= TB_WIN_SCORE; }
int scoreToTable(int score, int ply) {
    if (score < -MATE_THRESHOLD || isTablebaseWin(-score)) return score - ply;
    if (score > MATE_THRESHOLD || isTablebaseWin(score)) return score + ply;
    return score;
}
int scoreFromTable(int score, int ply) {
    if (score < -MATE_THRESHOLD || isTablebaseWin(-score)) return score + ply;
    if (score > MATE_THRESHOLD || isTablebaseWin(score)) return score - ply;
    return score;
}
} // namespace

TranspositionTable::~TranspositionTable() {
    if (owned) releaseZeroed(entries);
}

Move TranspositionTable::rebuildMove(const Board& b, std::uint16_t squares) {
    int from = squares & 0xFF;
    int to = squares >> 8;
    if (from > 63 || to > 63) return NO_MOVE;
    int piece = b.mailbox[from];
    int captured = b.mailbox[to];
    int promotion = 0;
    Move special = 0;
    if (pieceType(piece) == PAWN) {
        if (((to - from) & 1) != 0 && captured == 0) {
            captured = piece ^ 8;
            special |= MOVE_EN_PASSANT;
        }
        if (to < 8 || to >= 56) promotion = b.sideToMove == WHITE ? WHITE_QUEEN : BLACK_QUEEN;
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

bool TranspositionTable::probe(const Board& b, int alpha, int beta, int depth, int* score, Move* move) const {
    if (entryCount == 0) return false;
    const HashEntry::Snapshot entry = entries[b.key & mask].load();
    if (entry.key != b.key) return false;
    if (move) *move = rebuildMove(b, entry.move());
    int s = scoreFromTable(entry.score(), b.ply);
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

bool TranspositionTable::bound(const Board& b, int* score, int* bound, int* depth) const {
    if (entryCount == 0) return false;
    const HashEntry::Snapshot entry = entries[b.key & mask].load();
    if (entry.key != b.key) return false;
    *score = scoreFromTable(entry.score(), b.ply);
    *bound = entry.bound();
    if (depth) *depth = entry.depth();
    return true;
}

void TranspositionTable::store(const Board& b, int depth, int alpha, int beta, int score, Move move) {
    if (entryCount == 0) return;
    used = true;
    HashEntry& entry = entries[b.key & mask];
    const HashEntry::Snapshot old = entry.load();
    if (old.age() == generation && depth < old.depth()) return;
    int bound;
    if (score < beta) {
        bound = score == alpha ? BOUND_UPPER : BOUND_EXACT;
    } else {
        score = beta;
        bound = BOUND_LOWER;
    }
    score = std::clamp(scoreToTable(score, b.ply), -32767, 32767);
    // A castling move is stored as the king taking its own rook: in Chess960 the king's two squares
    // alone may also be an ordinary king move (f1g1), or no move at all (g1g1).
    std::uint16_t squares = std::uint16_t(move & 0xFFFF);
    if (const int castle = isRealMove(move) ? moveCastle(move) : 0)
        squares =
            std::uint16_t(moveFrom(move) | b.castlingRook[3 * pieceColor(movePieceCode(move)) + castle] << 8);
    entry.store(b.key, score, squares, HashEntry::packFlags(std::min(depth, 0x3FF), bound, generation));
}

bool TranspositionTable::resize(unsigned long bytes) {
    std::uint64_t n = bytes / sizeof(HashEntry);
    // A budget below one entry still gets one entry: a table without entries cannot be indexed.
    std::uint64_t count = 1;
    while (count * 2 <= n)
        count *= 2;
    HashEntry* table = allocateZeroed<HashEntry>(count);
    if (!table) return false;
    adviseLargePages(table, count * sizeof(HashEntry));
    // Only entries a search may have written are worth copying: the pages of an unused table are
    // zero and were never made resident.
    const std::uint64_t kept = used ? std::min(count, entryCount) : 0;
    if (kept) std::memcpy(static_cast<void*>(table), entries, kept * sizeof(HashEntry));
    if (owned) releaseZeroed(entries);
    entries = table;
    owned = true;
    used = kept != 0;
    entryCount = count;
    mask = count - 1;
    return true;
}

void TranspositionTable::clear() {
    if (!used || entryCount == 0) return;
    used = false;
    if (owned) {
        if (HashEntry* fresh = allocateZeroed<HashEntry>(entryCount)) {
            adviseLargePages(fresh, entryCount * sizeof(HashEntry));
            releaseZeroed(entries);
            entries = fresh;
            return;
        }
    }
    std::memset(static_cast<void*>(entries), 0, entryCount * sizeof(HashEntry));
}

int TranspositionTable::fullPermille() const {
    const std::uint64_t sample = std::min<std::uint64_t>(entryCount, 1000);
    if (sample == 0) return 0;
    std::uint64_t written = 0;
    for (std::uint64_t i = 0; i < sample; i++) {
        const HashEntry::Snapshot entry = entries[i].load();
        if (entry.key != 0 && entry.age() == generation) written++;
    }
    return int(written * 1000 / sample);
}
