#include "search/strength.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/board.h"
#include "search/searcher.h"

namespace {

// The calibration table: a rating, the nodes a move may search, the lines it chooses from and the
// random push's reach in centipawns. Ratings between two rows take the nodes on a logarithmic scale
// and the rest on a straight line between them. A line more or less is a large step, since the
// extra lines take their nodes from the best one, so a fraction of a line is played as the share of
// the moves that choose from one line more: the level moves smoothly from one row to the next. The
// ratings are those of the CCRL Blitz list at its own control, 2 min + 1 s, measured there by
// matches in xboard against HoiChess and Phalanx, two engines on that list (doc/calibration.md,
// doc/calibration-levels-120s.txt, scripts/fit_calibration.py). Every row but the last is a level
// played there, at the rating its match measured; the first lies below the range. The exceptions
// are the rows at 2200 and 2400, which sit at their settings: each is a level whose matches against
// the anchors put it near there (2200 against both, where the levels it replaced measured low). The
// last row lies past full strength at that control, so that the settings above the range play much
// as the unlimited engine does.
struct LevelRow {
    int elo;
    double nodes;
    double lines;
    int spread;
};
// clang-format off
constexpr LevelRow LEVELS[] = {
    {1039, 24550, 4, 117},
    {1500, 45445, 3, 88},
    {1671, 136275, 3, 45},
    {1881, 382027, 2, 19},
    {2013, 529391, 1.732, 15},
    {2200, 1200000, 1, 9},
    {2400, 2122381, 1, 4},
    {2600, 8000000, 1, 0},
};
// clang-format on
static_assert(LEVELS[0].elo <= STRENGTH_ELO_MIN && LEVELS[std::size(LEVELS) - 1].elo >= STRENGTH_ELO_MAX);

// Scores beyond this (mates, tablebase wins) count as this much when lines are compared.
constexpr int SCORE_CAP = 2000;
// The clock polls of a limited search come every this many nodes plus one, so that a budget is kept
// closely and a search without a clock repeats exactly.
constexpr std::uint64_t BUDGET_POLL_MASK = 0x3F;
constexpr auto WAIT_POLL = std::chrono::milliseconds(1);

} // namespace

StrengthLevel strengthLevel(int elo) {
    elo = std::clamp(elo, STRENGTH_ELO_MIN, STRENGTH_ELO_MAX);
    std::size_t upper = 1;
    while (upper + 1 < std::size(LEVELS) && LEVELS[upper].elo < elo)
        upper++;
    const LevelRow& a = LEVELS[upper - 1];
    const LevelRow& b = LEVELS[upper];
    const double t = double(elo - a.elo) / double(b.elo - a.elo);
    StrengthLevel level;
    level.nodes = std::uint64_t(std::llround(a.nodes * std::pow(b.nodes / a.nodes, t)));
    const double lines = a.lines + (b.lines - a.lines) * t;
    level.lines = int(std::floor(lines + 1e-9));
    level.extraLinePermille = int(std::lround((lines - level.lines) * 1000));
    if (level.extraLinePermille >= 1000) {
        level.lines++;
        level.extraLinePermille = 0;
    }
    level.spread = int(std::lround(a.spread + (b.spread - a.spread) * t));
    return level;
}

std::uint64_t StrengthLimit::random(std::uint64_t key, int ply) const {
    return splitMix64(seed ^ splitMix64(key ^ (std::uint64_t(ply) << 48)));
}

int StrengthLimit::linesFor(const StrengthLevel& level, std::uint64_t key, int ply) const {
    constexpr std::uint64_t EXTRA_LINE_SALT = 0x9E3779B97F4A7C15ULL;
    const bool extra = level.extraLinePermille > 0 && splitMix64(random(key, ply) ^ EXTRA_LINE_SALT) % 1000 <
                                                          std::uint64_t(level.extraLinePermille);
    return level.lines + (extra ? 1 : 0);
}

int StrengthLimit::choose(const StrengthLevel& level, std::uint64_t key, int ply) const {
    const int count = std::min(level.lines, lines.count);
    if (count <= 0) return -1;
    const std::uint64_t base = random(key, ply);
    int chosen = 0;
    long long bestValue = 0;
    for (int k = 0; k < count; k++) {
        const int score = std::clamp(lines.scores[k], -SCORE_CAP, SCORE_CAP);
        const long long push =
            level.spread > 0 ? (long long)(splitMix64(base + std::uint64_t(k)) % std::uint64_t(level.spread))
                             : 0;
        const long long value = score + push;
        if (k == 0 || value > bestValue) {
            chosen = k;
            bestValue = value;
        }
    }
    return chosen;
}

StrengthSearch::StrengthSearch(StrengthLimit* limit, Searcher& searcher) : searcher(searcher) {
    if (!limit || !limit->enabled) return;
    this->limit = limit;
    level = strengthLevel(limit->elo);
    level.lines = limit->linesFor(level, searcher.board->key, searcher.board->ply);
    level.extraLinePermille = 0;
    savedLines = searcher.rootLines;
    savedNodeLimit = searcher.nodeLimit;
    savedMaskCap = searcher.nodeMaskCap.load();
    limit->lines.wanted = std::max(level.lines, savedLines ? savedLines->wanted : 1);
    limit->lines.count = 0;
    searcher.rootLines = &limit->lines;
    searcher.nodeLimit = savedNodeLimit == 0 ? level.nodes : std::min(savedNodeLimit, level.nodes);
    searcher.nodeMaskCap = BUDGET_POLL_MASK;
    searcher.nodeMask = BUDGET_POLL_MASK;
}

StrengthSearch::~StrengthSearch() {
    if (!limit) return;
    searcher.rootLines = savedLines;
    searcher.nodeLimit = savedNodeLimit;
    searcher.nodeMaskCap = savedMaskCap;
}

Move StrengthSearch::finish(bool timed, bool (*interrupted)(void*), void* context) {
    Searcher& s = searcher;
    if (!s.rootHasMove()) return NO_MOVE;
    Move move = s.rootBestMove();
    const Board& board = *s.board;
    const int k = limit ? limit->choose(level, board.key, board.ply) : -1;
    if (k >= 0) {
        const RootLines& lines = limit->lines;
        move = lines.moves[k];
        // The line's variation, when it is still the one of that move (a pass of an iteration cut
        // short may have written over it); otherwise the move alone.
        int n = 0;
        if (lines.pvs[k][0] == move)
            for (; lines.pvs[k][n] != NO_MOVE; n++)
                s.pvTable[0][n] = lines.pvs[k][n];
        else
            s.pvTable[0][n++] = move;
        s.pvTable[0][n] = NO_MOVE;
    }
    if (limit && timed) {
        const std::int64_t start = s.startTime;
        const std::int64_t target = start + (s.deadline.load() - start) / 100 * limit->thinkPercent;
        while (Searcher::now() < target && !interrupted(context))
            std::this_thread::sleep_for(WAIT_POLL);
    }
    return move;
}
