/*
 * Lists the evaluation weights and search parameters as spin options, sets one of them by name,
 * and switches between a parameter file and the defaults. Listing and setting walk the same two
 * tables, so they agree on names, limits and order. The state is shared and global: activeWeights,
 * searchParams and weightsFilePath. Each change of evaluation weights ends in
 * evaluator.syncWeights(), while a search parameter is written in place without it.
 */
#include "frontend/weightoptions.h"

#include "eval/evaluator.h"
#include "eval/weightlist.h"
#include "frontend/globals.h"
#include "frontend/weightscommand.h"
#include "search/profiles.h"
#include "search/searchparamfile.h"

namespace {

// Sets kept off the stack: a few kilobytes each.
ParameterFile loaded;
EvalWeights changed;

// Folds only the ASCII letters a to z, so the result does not depend on the locale; "Abc" equals
// "aBC", but a differing space or digit still counts.
bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

std::string outOfRange(const std::string& name, int min, int max, std::int64_t value) {
    return name + " needs a number from " + std::to_string(min) + " to " + std::to_string(max) + ", not " +
           std::to_string(value);
}

void activate(const EvalWeights& set) {
    useWeights(set);
    evaluator.syncWeights();
}

} // namespace

bool setWeightsFile(const std::string& path, std::string& error) {
    if (path.empty()) {
        useFileParameters(nullptr);
    } else {
        // A failed load returns before the sync and before weightsFilePath changes, so the path
        // still names the last file that was accepted.
        if (!loadParameterFile(path, loaded, error)) return false;
        // A file of search parameters alone leaves the profile's weights (or the built-in set).
        useFileParameters(&loaded);
    }
    evaluator.syncWeights();
    weightsFilePath = path;
    return true;
}

std::vector<std::string> weightOptionLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < WEIGHT_LIST_SIZE; ++i) {
        const WeightInfo& info = WEIGHT_LIST[i];
        // The default shown is the value in use now, so the lines change after a file or an option
        // has been set.
        const int* values = weightValues(activeWeights, info);
        for (int v = 0; v < weightValueCount(info.shape); ++v)
            lines.push_back("option name " + weightValueName(info, v) + " type spin default " +
                            std::to_string(values[v]) + " min " + std::to_string(info.min) + " max " +
                            std::to_string(info.max));
    }
    for (int i = 0; i < SEARCH_PARAM_LIST_SIZE; ++i) {
        const SearchParamInfo& info = SEARCH_PARAM_LIST[i];
        lines.push_back(std::string("option name ") + info.name + " type spin default " +
                        std::to_string(searchParamValue(searchParams, info)) + " min " +
                        std::to_string(info.min) + " max " + std::to_string(info.max));
    }
    return lines;
}

bool setWeightOption(const std::string& name, std::int64_t value, std::string& error) {
    for (int i = 0; i < WEIGHT_LIST_SIZE; ++i) {
        const WeightInfo& info = WEIGHT_LIST[i];
        for (int v = 0; v < weightValueCount(info.shape); ++v) {
            const std::string valueName = weightValueName(info, v);
            if (!sameName(valueName, name)) continue;
            // Checked while still 64 bits wide: 4294967297 is refused here, whereas narrowing it
            // to int first could turn it into 1.
            if (value < info.min || value > info.max) {
                error = outOfRange(valueName, info.min, info.max, value);
                return false;
            }
            // Starts from the whole active set, so weights set by earlier calls are kept and only
            // one value differs.
            changed = activeWeights;
            weightValues(changed, info)[v] = int(value);
            activate(changed);
            return true;
        }
    }
    // Reached only when no weight matched, so a weight would win over a search parameter of the
    // same name.
    for (int i = 0; i < SEARCH_PARAM_LIST_SIZE; ++i) {
        const SearchParamInfo& info = SEARCH_PARAM_LIST[i];
        if (!sameName(info.name, name)) continue;
        if (value < info.min || value > info.max) {
            error = outOfRange(info.name, info.min, info.max, value);
            return false;
        }
        searchParamValue(searchParams, info) = int(value);
        return true;
    }
    error = "no weight " + name;
    return false;
}
