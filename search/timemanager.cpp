#include "search/timemanager.h"

#include <algorithm>

#include "search/searchparams.h"

namespace {

constexpr std::int64_t CLOCK_LIMIT_MAX = std::int64_t(1) << 62; // larger clocks are nonsense
constexpr std::int64_t EXTRA_TIME_CLOCK_MAX = std::int64_t(1) << 30;
constexpr std::int64_t MICROSECONDS_PER_MILLISECOND = 1000;
// What a move leaves on the clock besides the move overhead: the last poll comes a little after the
// deadline, and the move still has to be written and read. 10 ms and a twentieth of the clock.
constexpr std::int64_t RESERVE_MICROSECONDS = 10000;
constexpr std::int64_t RESERVE_CLOCK_DIVISOR = 20;

} // namespace

Allotment TimeManager::allot(int colour) const {
    Allotment a;
    const std::int64_t inc = increment.load();
    const std::int64_t overhead = moveOverhead.load();
    if (fixedTimePerMove.load()) {
        a.limit = std::max<std::int64_t>(timePerMove.load() * 9 / 10 - overhead, 1);
        return a;
    }
    const std::int64_t t = clocks[colour & 1].load();
    if (t < 0 || t > CLOCK_LIMIT_MAX) {
        a.limit = 1;
        return a;
    }
    const SearchParams& sp = searchParams;
    const std::int64_t horizon = sp.timeMovesToGo;
    std::int64_t movesToGo = horizon;
    const std::uint32_t session = movesPerSession.load();
    if (session != 0) {
        const std::int64_t remaining = session - movesPlayed.load() % session;
        movesToGo = remaining + 1 < horizon ? remaining + 1 : horizon;
    }
    const std::int64_t raw =
        std::max<std::int64_t>(t - inc, 0) / movesToGo + inc * sp.timeIncrementPermille / 1000;
    a.limit = raw <= 0 ? 1 : raw;
    a.extra = t > EXTRA_TIME_CLOCK_MAX ? 0 : std::max<std::int64_t>(0, std::min(2 * raw, (t >> 1) - raw));
    if (sp.timeSoftPermille > 0) {
        // No iteration starts past the soft share of the allotment; the search is cut off at the
        // hard share of it, within the allotment and its extra time.
        const std::int64_t room = a.limit + a.extra;
        a.soft = std::max<std::int64_t>(raw * sp.timeSoftPermille / 1000 - overhead, 1);
        if (sp.timeHardPermille > 0)
            a.limit = std::max<std::int64_t>(std::min(raw * sp.timeHardPermille / 1000, room), 1);
        a.extra = room - a.limit;
    }
    if (overhead > 0) a.limit = std::max<std::int64_t>(a.limit - overhead, 1);

    // The increment is credited only after the move: a move that takes more than the clock holds
    // loses on time however large the increment is.
    const std::int64_t held =
        std::max<std::int64_t>(t - overhead - RESERVE_MICROSECONDS - t / RESERVE_CLOCK_DIVISOR, 1);
    a.limit = std::min(a.limit, held);
    a.extra = std::min(a.extra, held - a.limit);
    if (a.soft > 0) a.soft = std::min(a.soft, held);
    return a;
}

void TimeManager::setLevel(std::uint32_t mps, std::int64_t base, std::int64_t inc) {
    movesPerSession = mps;
    baseTime = base;
    increment = inc;
    fixedTimePerMove = false;
    restartClocks();
}

void TimeManager::setFixedTime(std::int64_t microseconds) {
    timePerMove = microseconds;
    fixedTimePerMove = true;
}

void TimeManager::restartClocks() {
    movesPlayed = 0;
    clocks[0] = baseTime.load();
    clocks[1] = baseTime.load();
}

void TimeManager::chargeMove(int colour, std::int64_t elapsed) {
    clocks[colour & 1] += increment.load() - elapsed - moveOverhead.load();
    const std::uint32_t played = ++movesPlayed;
    const std::uint32_t session = movesPerSession.load();
    if (session != 0 && played % session == 0) clocks[colour & 1] += baseTime.load();
}

Allotment TimeManager::readUciGo(int side, const UciGoTime& go) {
    Allotment a;
    if (go.hasClock) {
        clocks[side & 1] = go.clock * MICROSECONDS_PER_MILLISECOND;
        clocks[(side & 1) ^ 1] = go.opponentClock * MICROSECONDS_PER_MILLISECOND;
        increment = go.increment * MICROSECONDS_PER_MILLISECOND;
        movesPerSession = std::uint32_t(std::max<std::int64_t>(go.movesToGo, 0));
        movesPlayed = 0;
        fixedTimePerMove = false;
        a = allot(side);
    }
    if (go.hasMoveTime) {
        const std::int64_t fixed =
            std::max<std::int64_t>(go.moveTime * MICROSECONDS_PER_MILLISECOND - moveOverhead.load(), 1);
        if (a.limit == 0 || fixed < a.limit) a = {fixed, 0, 0};
    }
    if (go.infinite) a = {};
    return a;
}
