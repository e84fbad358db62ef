// Correction history: what the searches of positions with the same pawns found their static evaluation
// to be off by, kept per side to move as a running average that leans on deeper searches more, and
// added to the evaluation of the next such position.
#include <algorithm>

#include "core/board.h"
#include "eval/evaluator.h"
#include "search/searcher.h"
#include "search/searchparams.h"

namespace {
constexpr int WEIGHT_SCALE = 256;
constexpr int MAX_WEIGHT = 16; // of WEIGHT_SCALE: the most one search moves the average

std::int16_t& correctionEntry(std::int16_t* table, const Board& b, const Evaluation& e) {
    return table[b.sideToMove * CORRECTION_SIZE + (e.pawnKey() & (CORRECTION_SIZE - 1))];
}
} // namespace

int Searcher::correctedEval(int raw) const {
    const int correction = correctionEntry(correctionHistory, *board, evaluation);
    const int moved = raw + correction * searchParams.correctionHistoryPercent / (100 * CORRECTION_GRAIN);
    return std::clamp(moved, -MAX_LOADED_EVALUATION, MAX_LOADED_EVALUATION);
}

void Searcher::updateCorrection(int raw, int score, int plies) {
    std::int16_t& entry = correctionEntry(correctionHistory, *board, evaluation);
    const int target = std::clamp((score - raw) * CORRECTION_GRAIN, -CORRECTION_MAX, CORRECTION_MAX);
    const int weight = std::min(plies + 1, MAX_WEIGHT);
    entry = std::int16_t((entry * (WEIGHT_SCALE - weight) + target * weight) / WEIGHT_SCALE);
}
