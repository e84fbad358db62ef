/*
 * Keeps a score together with the formula that produced it, so that a position can be scored under
 * other weights without evaluating it again. TracedScore::weight starts a formula from one int of
 * activeWeights; sums merge terms, products scale them, and a division moves them into a group
 * that remembers the divisor. traceValue computes the formula for a set, and writeTrace prints it
 * with names from the weight list. A term knows its weight only by its place among the ints of
 * EvalWeights, so valueNames, weight and sum must count places alike.
 */
#include "eval/trace.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <ostream>
#include <string>

#include "eval/weightlist.h"
#include "eval/weightreads.h"

namespace {

// Adds a term, merging it with a term of the same value.
void addTerm(std::vector<TraceTerm>& terms, TraceTerm t) {
    for (TraceTerm& existing : terms)
        if (existing.index == t.index) {
            existing.coefficient += t.coefficient;
            return;
        }
    terms.push_back(t);
}

// The name of every value of the weight list, by its place among the ints of EvalWeights.
const std::vector<std::string>& valueNames() {
    // Built on the first call and kept. Ints outside the weight list keep an empty name, which
    // tells namedTerms to leave them out. The rank tables are listed from their third int on, so
    // [0] is the 3rd rank there.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list(sizeof(EvalWeights) / sizeof(int));
        for (int i = 0; i < WEIGHT_LIST_SIZE; ++i) {
            const WeightInfo& info = WEIGHT_LIST[i];
            const int count = weightValueCount(info.shape);
            for (int k = 0; k < count; ++k)
                list[info.offset / sizeof(int) + k] =
                    count == 1 ? std::string(info.name)
                               : std::string(info.name) + '[' + std::to_string(k) + ']';
        }
        return list;
    }();
    return names;
}

// The named terms of a sum, by value, without coefficients of 0.
std::vector<TraceTerm> namedTerms(const std::vector<TraceTerm>& terms) {
    const std::vector<std::string>& names = valueNames();
    std::vector<TraceTerm> kept;
    for (const TraceTerm& t : terms)
        if (t.coefficient != 0 && !names[std::size_t(t.index)].empty()) kept.push_back(t);
    // Sorted by place, equal sums become equal lists, which lets sameTerms compare them element by
    // element.
    std::sort(kept.begin(), kept.end(), [](TraceTerm a, TraceTerm b) { return a.index < b.index; });
    return kept;
}

bool sameTerms(const std::vector<TraceTerm>& a, const std::vector<TraceTerm>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](TraceTerm x, TraceTerm y) {
        return x.index == y.index && x.coefficient == y.coefficient;
    });
}

long long sum(const std::vector<TraceTerm>& terms, const EvalWeights& weights) {
    const int* values = reinterpret_cast<const int*>(&weights);
    long long total = 0;
    for (const TraceTerm& t : terms)
        total += static_cast<long long>(t.coefficient) * values[t.index];
    return total;
}

} // namespace

// v must refer to the int inside activeWeights itself: the place comes from its address, so a copy
// of the value would give a meaningless one.
TracedScore TracedScore::weight(const int& v) {
    TracedScore s;
    s.value = v;
    const std::ptrdiff_t index = &v - reinterpret_cast<const int*>(&activeWeights);
    assert(index >= 0 && std::size_t(index) < sizeof(EvalWeights) / sizeof(int));
    s.terms.push_back({int(index), 1});
    return s;
}

TracedScore& TracedScore::operator+=(const TracedScore& other) {
    value += other.value;
    for (const TraceTerm& t : other.terms)
        addTerm(terms, t);
    // Groups are only appended here; writeTrace merges the equal ones.
    groups.insert(groups.end(), other.groups.begin(), other.groups.end());
    return *this;
}

TracedScore& TracedScore::operator-=(const TracedScore& other) { return *this += -other; }

TracedScore& TracedScore::operator*=(int factor) {
    value *= factor;
    for (TraceTerm& t : terms)
        t.coefficient *= factor;
    // The factor stays outside the division: 2 x trunc(7 / 4) is 2, while trunc(14 / 4) would be
    // 3.
    for (TraceGroup& g : groups)
        g.multiplier *= factor;
    return *this;
}

TracedScore TracedScore::operator-() const {
    TracedScore s = *this;
    s *= -1;
    return s;
}

TracedScore operator+(TracedScore a, const TracedScore& b) { return a += b; }
TracedScore operator-(TracedScore a, const TracedScore& b) { return a -= b; }
TracedScore operator*(TracedScore a, int factor) { return a *= factor; }
TracedScore operator*(int factor, TracedScore a) { return a *= factor; }

TracedScore operator/(const TracedScore& a, int divisor) {
    // A group holds plain terms only, so a quotient cannot be divided again.
    assert(a.groups.empty());
    TracedScore s;
    s.value = a.value / divisor;
    s.groups.push_back({1, divisor, a.terms});
    return s;
}

// The term must point at a listed weight, which has a name to print, so the table of 8 is left
// unread.
TracedScore TracedWeights::byType(const int (&)[8], const int (&listed)[4], int type) {
    return value(listed[listedIndex(type)]);
}

// Only the number is narrowed, not the terms; the two agree as long as the score fits in 16 bits.
TracedScore TracedWeights::narrow16(TracedScore score) {
    score.value = std::int16_t(score.value);
    return score;
}

int traceValue(const TracedScore& score, const EvalWeights& weights) {
    long long total = sum(score.terms, weights);
    // Each group is truncated toward zero on its own before its multiplier applies, as operator/
    // and operator*= did with the value.
    for (const TraceGroup& g : score.groups)
        total += g.multiplier * (sum(g.terms, weights) / g.divisor);
    return int(total);
}

void writeTrace(std::ostream& out, const TracedScore& score) {
    std::vector<TraceGroup> groups;
    std::vector<TraceTerm> flat = score.terms;
    for (const TraceGroup& g : score.groups) {
        // Dividing by 1 truncates nothing, so these terms can join the plain sum.
        if (g.divisor == 1) {
            for (const TraceTerm& t : g.terms)
                addTerm(flat, {t.index, t.coefficient * g.multiplier});
            continue;
        }
        std::vector<TraceTerm> terms = namedTerms(g.terms);
        // Equal terms over an equal divisor truncate alike, so adding the multipliers is exact.
        // The same group with 1 for one side and -1 for the other ends at 0 and is skipped below.
        auto same = std::find_if(groups.begin(), groups.end(), [&](const TraceGroup& h) {
            return h.divisor == g.divisor && sameTerms(h.terms, terms);
        });
        if (same != groups.end())
            same->multiplier += g.multiplier;
        else
            groups.push_back({g.multiplier, g.divisor, std::move(terms)});
    }
    groups.insert(groups.begin(), {1, 1, namedTerms(flat)});

    const std::vector<std::string>& names = valueNames();
    std::string line;
    for (const TraceGroup& g : groups) {
        if (g.multiplier == 0 || g.terms.empty()) continue;
        if (!line.empty()) line += ' ';
        line += '*' + std::to_string(g.multiplier) + '/' + std::to_string(g.divisor);
        for (const TraceTerm& t : g.terms)
            line += ' ' + names[std::size_t(t.index)] + '=' + std::to_string(t.coefficient);
    }
    line += '\n';
    out << line;
}
