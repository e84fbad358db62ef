#include "eval/evaluator.h"

#include <iostream>
#include <new>

#include "core/tables.h"

Evaluator::Evaluator(Board& b) : board(&b) {
    pawnTable = new PawnHashEntry[65536];
    pawnTableSize = 65536;
    pawnTableMask = 65535;
    for (std::uint32_t i = 0; i < pawnTableSize; ++i) pawnTable[i].whitePawns = PAWN_ENTRY_EMPTY;
    initMaterial();
}

Evaluator::~Evaluator() { delete[] pawnTable; }

void Evaluator::initMaterial() {
    materialBalance = 0;
    pawnMaterial[0] = pawnMaterial[1] = 0;
    pieceMaterial[0] = pieceMaterial[1] = 0;
    pawnKey = 0;
}

void Evaluator::moveMade(Move) {}
void Evaluator::undoMove(Move) {}
int Evaluator::evaluate() { return 0; }
int Evaluator::evaluatePawnEnding() { return 0; }
bool Evaluator::resizePawnHashTable(unsigned int, bool) { return true; }
unsigned int Evaluator::pawnTableMegabytes() const {
    return unsigned((std::uint64_t(pawnTableSize) * PAWN_ENTRY_BYTES + 1048575) >> 20);
}
void Evaluator::list() { list(std::cout); }
void Evaluator::list(std::ostream&) {}
int Evaluator::computePhase() const { return 0; }
void Evaluator::buildAttackLists() {}
int Evaluator::evaluatePawnStructure() { return 0; }
void Evaluator::computePawnSets() {}
void Evaluator::addPiece(int, int) {}
void Evaluator::removePiece(int, int) {}
