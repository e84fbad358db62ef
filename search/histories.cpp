// The histories' updates. The gravity histories move each score by a change scaled down as the score
// nears its bound, so that old results fade as new ones arrive; the correction history is a running
// average that leans on deeper searches more.
#include "search/histories.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/zeroed.h"
#include "eval/evaluator.h"

namespace {
// The change a cutoff at this depth brings: it grows with the square of the depth, up to a ceiling.
int historyBonus(int plies) { return std::min(16 * plies * plies + 128 * std::max(plies - 1, 0), 1536); }

// The subtracted part grows with the entry's size, so a change of 1536 lifts 8192 by only 768, to
// 8960, and leaves 16384 where it is. A change against the entry's sign is strengthened instead:
// -1536 takes 16384 down to 13312.
void applyGravity(std::int16_t& entry, int change) {
    const int value = entry + change - entry * std::abs(change) / QUIET_HISTORY_MAX;
    entry = std::int16_t(std::clamp(value, -QUIET_HISTORY_MAX, QUIET_HISTORY_MAX));
}

constexpr int WEIGHT_SCALE = 256;
constexpr int MAX_WEIGHT = 16; // of WEIGHT_SCALE: the most one search moves the average
} // namespace

SearchHistories::SearchHistories()
    : success(allocateZeroed<std::uint64_t>(HISTORY_SIZE)),
      tried(allocateZeroed<std::uint64_t>(HISTORY_SIZE)), counterMoves(allocateZeroed<Move>(HISTORY_SIZE)),
      quiet(allocateZeroed<std::int16_t>(HISTORY_SIZE)),
      continuation(allocateZeroed<std::int16_t>(PIECE_TO_SIZE * PIECE_TO_SIZE)),
      correction(allocateZeroed<std::int16_t>(2 * CORRECTION_SIZE)) {
    // The destructor does not run when a constructor throws, so the blocks that were obtained are
    // given back here; releaseZeroed therefore has to accept null.
    if (!success || !tried || !counterMoves || !quiet || !continuation || !correction) {
        release();
        throw std::bad_alloc();
    }
}

SearchHistories::~SearchHistories() { release(); }

void SearchHistories::release() {
    releaseZeroed(success);
    releaseZeroed(tried);
    releaseZeroed(counterMoves);
    releaseZeroed(quiet);
    releaseZeroed(continuation);
    releaseZeroed(correction);
}

// The sizes must stay equal to those allocated in the constructor.
void SearchHistories::clear() {
    std::memset(success, 0, sizeof(std::uint64_t) * HISTORY_SIZE);
    std::memset(tried, 0, sizeof(std::uint64_t) * HISTORY_SIZE);
    std::memset(counterMoves, 0, sizeof(Move) * HISTORY_SIZE);
    std::memset(quiet, 0, sizeof(std::int16_t) * HISTORY_SIZE);
    std::memset(continuation, 0, sizeof(std::int16_t) * PIECE_TO_SIZE * PIECE_TO_SIZE);
    std::memset(correction, 0, sizeof(std::int16_t) * 2 * CORRECTION_SIZE);
}

void SearchHistories::ageCounters() {
    for (int to = 0; to < 64; to++)
        for (int from = 0; from < 64; from++) {
            // Only indices made of two real squares are visited, 4096 of the 65536. Halving both
            // counters roughly keeps their ratio, and a count of 1 drops to 0.
            success[from + 256 * to] >>= 1;
            tried[from + 256 * to] >>= 1;
        }
}

void SearchHistories::countCutoff(Move m, const Move* before, int count, int depth) {
    // Sixteenths squared over 256 are plies squared: depth 64, four plies, adds 16. A depth below
    // 16 adds nothing.
    const std::uint64_t bonus = std::uint64_t((depth * depth) >> 8);
    success[m & 0xFFFF] += bonus;
    for (int k = 0; k < count; k++)
        tried[before[k] & 0xFFFF] += bonus;
}

void SearchHistories::updateQuiet(const Move* list, int cut, int plies, std::int16_t* const rows[2]) {
    const int bonus = historyBonus(plies);
    auto update = [&](Move m, int change) {
        applyGravity(quiet[m & 0xFFFF], change);
        const int index = pieceToIndex(m);
        if (rows[0]) applyGravity(rows[0][index], change);
        if (rows[1]) applyGravity(rows[1][index], change);
    };
    // The cutoff move is not tested here, so the caller must pass a quiet one. At 3 plies it gains
    // 400 in each table, and each earlier quiet move loses 400.
    update(list[cut], bonus);
    for (int k = 0; k < cut; k++)
        if (moveCaptured(list[k]) == 0 && movePromotion(list[k]) == 0) update(list[k], -bonus);
}

int SearchHistories::correctedEval(int raw, int side, std::uint64_t pawnKey, int percent) const {
    // The mask needs CORRECTION_SIZE to be a power of two; pawn keys with equal low bits share an
    // entry.
    const int entry = correction[side * CORRECTION_SIZE + (pawnKey & (CORRECTION_SIZE - 1))];
    // Multiplying first keeps the fraction: an entry of 2560 at 50 percent adds 5 centipawns.
    const int moved = raw + entry * percent / (100 * CORRECTION_GRAIN);
    return std::clamp(moved, -MAX_LOADED_EVALUATION, MAX_LOADED_EVALUATION);
}

void SearchHistories::updateCorrection(int side, std::uint64_t pawnKey, int raw, int score, int plies) {
    std::int16_t& entry = correction[side * CORRECTION_SIZE + (pawnKey & (CORRECTION_SIZE - 1))];
    const int target = std::clamp((score - raw) * CORRECTION_GRAIN, -CORRECTION_MAX, CORRECTION_MAX);
    const int weight = std::min(plies + 1, MAX_WEIGHT);
    // The weights sum to WEIGHT_SCALE, so the average of two values within CORRECTION_MAX stays
    // within it and fits 16 bits. From 0, a score 30 above raw at 3 plies gives target 7680,
    // weight 4 and a new entry of 120.
    entry = std::int16_t((entry * (WEIGHT_SCALE - weight) + target * weight) / WEIGHT_SCALE);
}
