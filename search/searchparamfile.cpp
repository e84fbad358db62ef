/*
 * Turns search parameters into text and back, driven by SEARCH_PARAM_LIST, whose entries hold each
 * value's name, range and byte offset. Reading goes through namedValues, which tells the weight
 * file reader the names to accept, then fill, which moves what was found into a ParameterFile;
 * applyTo copies just the given values into a set. List index and slot in SearchParams are
 * separate numberings, and slotOf leads from the first to the second.
 */
#include "search/searchparamfile.h"

#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "eval/weightfile.h"

namespace {

// Treats SearchParams as a row of ints: with 4-byte ints, offset 12 is slot 3. A listed parameter
// therefore has to be an int.
int slotOf(const SearchParamInfo& info) { return int(info.offset / sizeof(int)); }

int valueOf(const SearchParams& set, const SearchParamInfo& info) {
    return *reinterpret_cast<const int*>(reinterpret_cast<const char*>(&set) + info.offset);
}

// The list as the weight file reader takes it, the retired names after it.
std::vector<NamedValue> namedValues() {
    std::vector<NamedValue> named;
    for (int i = 0; i < SEARCH_PARAM_LIST_SIZE; ++i)
        named.push_back({SEARCH_PARAM_LIST[i].name, SEARCH_PARAM_LIST[i].min, SEARCH_PARAM_LIST[i].max});
    // The retired names must stay last: fill matches results to SEARCH_PARAM_LIST by position and
    // stops at its end, which is how their values get dropped.
    for (int i = 0; i < RETIRED_SEARCH_PARAM_LIST_SIZE; ++i)
        named.push_back({RETIRED_SEARCH_PARAM_LIST[i].name, RETIRED_SEARCH_PARAM_LIST[i].min,
                         RETIRED_SEARCH_PARAM_LIST[i].max});
    return named;
}

// What a reader found, as a parameter file: the set when it gave one, and the search parameters.
void fill(ParameterFile& file, const EvalWeights& weights, const WeightFileValues& found) {
    file.weightsGiven = found.weightsGiven;
    file.weights = found.weightsGiven ? weights : BUILTIN_WEIGHTS;
    // Starts from a fresh object so that no given flag survives from an earlier use of file.
    file.search = SearchParamChanges();
    for (int i = 0; i < SEARCH_PARAM_LIST_SIZE; ++i) {
        if (!found.lines[std::size_t(i)]) continue;
        file.search.given[slotOf(SEARCH_PARAM_LIST[i])] = true;
        searchParamValue(file.search.values, SEARCH_PARAM_LIST[i]) = found.values[std::size_t(i)];
    }
}

// A tenth of |value| in decimal, at least 0.5: "3.2", "80", "0.5".
std::string spsaStep(int value) {
    // Widened before the negation, since the lowest int has no positive counterpart in int.
    const long long size = value < 0 ? -(long long)value : value;
    if (size < 5) return "0.5";
    std::string text = std::to_string(size / 10);
    // The remainder is the one decimal digit: 32 gives "3.2", while 80 gives "8" with no point.
    if (size % 10) text += "." + std::to_string(size % 10);
    return text;
}

} // namespace

void SearchParamChanges::applyTo(SearchParams& set) const {
    for (int i = 0; i < SEARCH_PARAM_LIST_SIZE; ++i) {
        const SearchParamInfo& info = SEARCH_PARAM_LIST[i];
        if (given[slotOf(info)]) searchParamValue(set, info) = valueOf(values, info);
    }
}

void printSearchParams(std::ostream& out, const SearchParams& set) {
    // A stream of its own keeps the numbers free of any width or base set on out.
    std::ostringstream text;
    text << "# Search parameters: one a line, \"NAME value\". A file may give any of them (the others keep\n"
            "# their values) and, when it gives some, may leave out the evaluation weights altogether.\n";
    for (int i = 0; i < SEARCH_PARAM_LIST_SIZE; ++i) {
        const SearchParamInfo& info = SEARCH_PARAM_LIST[i];
        text << info.name << ' ' << valueOf(set, info) << "  # " << info.min << " to " << info.max << '\n';
    }
    out << text.str();
}

void printSearchParamsSpsa(std::ostream& out, const SearchParams& set) {
    std::ostringstream text;
    for (int i = 0; i < SEARCH_PARAM_LIST_SIZE; ++i) {
        const SearchParamInfo& info = SEARCH_PARAM_LIST[i];
        const int value = valueOf(set, info);
        text << info.name << ", int, " << value << ", " << info.min << ", " << info.max << ", "
             << spsaStep(value) << ", 0.002\n";
    }
    out << text.str();
}

bool readParameterFile(std::istream& in, const std::string& fileName, ParameterFile& file,
                       std::string& error) {
    static EvalWeights weights; // a few kilobytes: kept off the stack
    // The static set still holds what the previous call read, so it is reset before each read.
    weights = BUILTIN_WEIGHTS;
    WeightFileValues found;
    if (!readWeightFile(in, fileName, namedValues(), weights, found, error)) return false;
    fill(file, weights, found);
    return true;
}

bool loadParameterFile(const std::string& path, ParameterFile& file, std::string& error) {
    static EvalWeights weights;
    weights = BUILTIN_WEIGHTS;
    WeightFileValues found;
    if (!loadWeightFile(path, namedValues(), weights, found, error)) return false;
    // Reached only after a successful load, which leaves the caller's file untouched on failure.
    fill(file, weights, found);
    return true;
}
