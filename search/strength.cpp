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
// and the rest on a straight line between them. The ratings come from 21 matches in xboard at
// 10 s + 0.1 s against HoiChess (1798) and Phalanx (2644) on CCRL Blitz, 20 to 40 games each
// (doc/calibration-levels.txt, scripts/fit_calibration.py). At this speed the two anchors disagree:
// a level measures some 270 Elo more against Phalanx than against HoiChess. So each end follows the
// fit of its nearest anchor: up to 1950 HoiChess's, 1829 + 171.9 (ln nodes - 11), with the three
// lowest rows kept where their matches put them; from 2250 Phalanx's, 2096 + 164.1 (ln nodes - 11).
// Between them the settings share the anchors' gap. The first row lies below the levels played,
// with the lines and push of the next.
struct LevelRow {
    int elo;
    double nodes;
    int lines;
    int spread;
};
constexpr LevelRow LEVELS[] = {
    {1280, 4398, 4, 170},
    {1310, 5000, 4, 170},
    {1655, 21909, 3, 105},
    {1950, 121118, 3, 60},
    {2250, 153328, 3, 30},
    {2672, 2000000, 1, 0},
};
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
    level.lines = int(std::lround(a.lines + (b.lines - a.lines) * t));
    level.spread = int(std::lround(a.spread + (b.spread - a.spread) * t));
    return level;
}

std::uint64_t StrengthLimit::random(std::uint64_t key, int ply) const {
    return splitMix64(seed ^ splitMix64(key ^ (std::uint64_t(ply) << 48)));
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
