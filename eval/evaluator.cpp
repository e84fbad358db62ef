#include "eval/evaluator.h"

#include <new>

#include "core/tables.h"
#include "core/zeroed.h"
#include "eval/pawns.h"
#include "eval/weights.h"

Evaluator::Evaluator(Board& b, unsigned int pawnTableBytes)
    : board(&b), weightsGeneration(activeWeightsGeneration) {
    initMaterial();
    pawnTable = nullptr;
    // Out of memory while the engine is being built ends the program, as a failed new does.
    if (!resizePawnHashTable(pawnTableBytes)) throw std::bad_alloc();
    gamePhase = 0;
    attackerCount[0] = attackerCount[1] = 0;
}

Evaluator::~Evaluator() { releaseZeroed(pawnTable); }

void Evaluator::addPiece(int piece, int square) {
    int colour = (piece >> 3) & 1;
    int type = piece & 7;
    if (type == PAWN) {
        pawnMaterial[colour] += MATERIAL_TALLY[PAWN];
        pawnKey ^= ZOBRIST_SQUARE_PIECE[square & 63][piece];
    } else {
        pieceMaterial[colour] += MATERIAL_TALLY[type];
    }
}

void Evaluator::removePiece(int piece, int square) {
    int colour = (piece >> 3) & 1;
    int type = piece & 7;
    if (type == PAWN) {
        pawnMaterial[colour] -= MATERIAL_TALLY[PAWN];
        pawnKey ^= ZOBRIST_SQUARE_PIECE[square & 63][piece];
    } else {
        pieceMaterial[colour] -= MATERIAL_TALLY[type];
    }
}

void Evaluator::syncWeights() {
    if (weightsGeneration == activeWeightsGeneration) return;
    weightsGeneration = activeWeightsGeneration;
    // Both pawn sets: an entry of no white pawns and some black ones would still match positions
    // without white pawns.
    for (std::uint32_t i = 0; i < pawnTableSize; ++i)
        pawnTable[i].whitePawns = pawnTable[i].blackPawns = PAWN_ENTRY_EMPTY;
    for (auto& colour : shelterCache)
        for (ShelterEntry& entry : colour)
            entry = ShelterEntry{};
}

void Evaluator::initMaterial() {
    syncWeights();
    pawnMaterial[0] = pawnMaterial[1] = 0;
    pieceMaterial[0] = pieceMaterial[1] = 0;
    pawnKey = 0;
    for (int square = 0; square < 64; ++square) {
        int piece = board->mailbox[square] & 15;
        if (piece) addPiece(piece, square);
    }
    materialBalance = pawnMaterial[0] + pieceMaterial[0] - pawnMaterial[1] - pieceMaterial[1];
}

// The square a captured piece stood on: behind the destination for an en passant capture.
static int capturedSquare(Move m) {
    int to = moveTo(m);
    if (!moveIsEnPassant(m)) return to;
    return pieceColor(movePieceCode(m)) == WHITE ? to - 8 : to + 8;
}

// A piece that moves without promoting keeps its tally; a pawn changes the pawn key by its two squares.
void Evaluator::shiftPiece(int piece, Move m) {
    if (pieceType(piece) == PAWN)
        pawnKey ^= ZOBRIST_SQUARE_PIECE[moveFrom(m)][piece] ^ ZOBRIST_SQUARE_PIECE[moveTo(m)][piece];
}

void Evaluator::updateForMove(Move m) {
    int piece = movePieceCode(m);
    if (const int promotion = movePromotion(m)) {
        removePiece(piece, moveFrom(m));
        addPiece(promotion, moveTo(m));
    } else {
        shiftPiece(piece, m);
    }
    // Castling only moves king and rook: no tally and no pawn changes.
    if (!moveCastle(m) && moveCaptured(m)) removePiece(moveCaptured(m), capturedSquare(m));
    materialBalance = pawnMaterial[0] + pieceMaterial[0] - pawnMaterial[1] - pieceMaterial[1];
}

void Evaluator::updateForTakeBack(Move m) {
    int piece = movePieceCode(m);
    if (const int promotion = movePromotion(m)) {
        removePiece(promotion, moveTo(m));
        addPiece(piece, moveFrom(m));
    } else {
        shiftPiece(piece, m);
    }
    if (!moveCastle(m) && moveCaptured(m)) addPiece(moveCaptured(m), capturedSquare(m));
    materialBalance = pawnMaterial[0] + pieceMaterial[0] - pawnMaterial[1] - pieceMaterial[1];
}

bool Evaluator::resizePawnHashTable(unsigned int bytes, bool) {
    std::uint32_t entries = bytes / PAWN_ENTRY_BYTES;
    std::uint32_t n = 0;
    if (entries >= 1) n = std::uint32_t(1) << (31 - __builtin_clz(entries));
    // Zeroed entries are empty ones: they hold no pawns, and a position without pawns is never kept.
    PawnHashEntry* table = allocateZeroed<PawnHashEntry>(n);
    if (!table) return false;
    adviseLargePages(table, std::size_t(n) * sizeof(PawnHashEntry));
    releaseZeroed(pawnTable);
    pawnTable = table;
    pawnTableSize = n;
    pawnTableMask = std::uint64_t(n) - 1; // all ones for a table without entries; never used then
    return true;
}

unsigned int Evaluator::pawnTableMegabytes() const {
    return pawnTableMiB(std::uint64_t(pawnTableSize) * PAWN_ENTRY_BYTES);
}

int Evaluator::computePhase() const {
    const Bitboard* bb = board->bitboards;
    int phase = GAMEPHASE_VALUES[KNIGHT] * popCount(bb[WHITE_KNIGHT] | bb[BLACK_KNIGHT]) +
                GAMEPHASE_VALUES[BISHOP] * popCount(bb[WHITE_BISHOP] | bb[BLACK_BISHOP]) +
                GAMEPHASE_VALUES[ROOK] * popCount(bb[WHITE_ROOK] | bb[BLACK_ROOK]) +
                GAMEPHASE_VALUES[QUEEN] * popCount(bb[WHITE_QUEEN] | bb[BLACK_QUEEN]);
    return phase > GAMEPHASE_MAX ? GAMEPHASE_MAX : phase;
}
