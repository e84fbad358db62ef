// The weight sets compiled into the evaluation: the built-in set (eval/weights.h) and the strong
// search profile's. The evaluation folds the values of either into its code, so that a search with
// either set runs as fast as the other; any other set is read from memory.
//
// The strong profile's values live in its text alone (search/strong.profile, which the build makes
// into the constant STRONG_PROFILE_TEXT): the set is read from that text while the program is
// compiled, by the rules of the weights file reader, which reads the same text at run time.
#pragma once

#include <array>
#include <bit>
#include <cstddef>

#include "eval/weightlist.h"
#include "eval/weights.h"
#include "profiletexts.h"

namespace compiledweights {

constexpr bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

struct Word {
    const char* begin = nullptr;
    const char* end = nullptr;
};

constexpr bool isName(Word word, const char* name) {
    const char* c = word.begin;
    for (; c != word.end && *name; ++c, ++name)
        if (*c != *name) return false;
    return c == word.end && !*name;
}

// Not constexpr: reached while compiling, it stops the build at the line of the text it is called for.
// The reader at run time refuses such a line too, so that no program is ever built with one.
int malformedWeightLine();

// A whole number: an optional sign and decimal digits.
constexpr int numberOf(Word word) {
    const char* c = word.begin;
    const bool negative = *c == '-';
    if (*c == '-' || *c == '+') ++c;
    if (c == word.end) return malformedWeightLine();
    int value = 0;
    for (; c != word.end; ++c) {
        if (*c < '0' || *c > '9' || value > 100000) return malformedWeightLine();
        value = 10 * value + (*c - '0');
    }
    return negative ? -value : value;
}

// The set a parameter file's text gives: the built-in set with the weights of the text, and the
// tables derived from them. Lines of other names (the search's parameters) are passed over.
constexpr EvalWeights weightsFromText(const char* text) {
    constexpr std::size_t INTS = sizeof(EvalWeights) / sizeof(int);
    static_assert(INTS * sizeof(int) == sizeof(EvalWeights), "a set is integers alone");
    constexpr int MOST_WORDS = 6; // a name and at most five values
    std::array<int, INTS> values = std::bit_cast<std::array<int, INTS>>(BUILTIN_WEIGHTS);
    const char* c = text;
    while (*c) {
        Word words[MOST_WORDS + 1] = {};
        int count = 0;
        bool comment = false;
        for (; *c && *c != '\n'; ++c) {
            comment = comment || *c == '#';
            if (comment || isBlank(*c)) continue;
            const char* begin = c;
            while (c[1] && c[1] != '\n' && c[1] != '#' && !isBlank(c[1]))
                ++c;
            if (count <= MOST_WORDS) words[count] = {begin, c + 1};
            ++count;
        }
        if (*c) ++c;
        if (count == 0) continue;
        for (const WeightInfo& info : WEIGHT_LIST) {
            if (!isName(words[0], info.name)) continue;
            const int n = weightValueCount(info.shape);
            if (count != n + 1) malformedWeightLine();
            for (int v = 0; v < n; ++v)
                values[info.offset / sizeof(int) + std::size_t(v)] = numberOf(words[v + 1]);
            break;
        }
    }
    EvalWeights set = std::bit_cast<EvalWeights>(values);
    deriveTables(set);
    return set;
}

} // namespace compiledweights

inline constexpr EvalWeights STRONG_WEIGHTS = compiledweights::weightsFromText(STRONG_PROFILE_TEXT);

// A compiled-in set by its name (not LOADED).
template <WeightSet SET> constexpr const EvalWeights& compiledWeights() {
    static_assert(SET != WeightSet::LOADED, "a loaded set is not compiled in");
    if constexpr (SET == WeightSet::STRONG)
        return STRONG_WEIGHTS;
    else
        return BUILTIN_WEIGHTS;
}
