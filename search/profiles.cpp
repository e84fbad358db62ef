#include "search/profiles.h"

#include <cstring>
#include <sstream>

// The texts of search/*.profile, made into constants by the build (cmake/Profiles.cmake).
#include "profiletexts.h"

#include "eval/nnueactive.h"

const SearchProfile SEARCH_PROFILES[] = {
    {"design", nullptr},
    {"strong", STRONG_PROFILE_TEXT, STRONGNET_PROFILE_TEXT},
};
const int SEARCH_PROFILE_COUNT = int(sizeof(SEARCH_PROFILES) / sizeof(SEARCH_PROFILES[0]));

namespace {

std::string chosenName = DEFAULT_SEARCH_PROFILE;
// The chosen profile's contents and the weights file's (a few kilobytes each: kept off the stack).
ParameterFile profileContents;
ParameterFile netContents; // the profile's values for the net: search parameters alone
ParameterFile fileContents;
bool strengthLimited = false;

void updateParameters() {
    SearchParams set = BUILTIN_SEARCH_PARAMS;
    profileContents.search.applyTo(set);
    // The same condition as the net's own (nnueEvaluates, and no strength limit): the strong search
    // with the switch on.
    if (set.strongSearch != 0 && nnueSwitchedOn() && !strengthLimited) netContents.search.applyTo(set);
    fileContents.search.applyTo(set);
    searchParams = set;
    const EvalWeights& weights = fileContents.weightsGiven      ? fileContents.weights
                                 : profileContents.weightsGiven ? profileContents.weights
                                                                : BUILTIN_WEIGHTS;
    // The same set again is no change: the evaluators' caches stay (and untouched tables unused).
    if (std::memcmp(&weights, &activeWeights, sizeof weights) != 0) useWeights(weights);
}

} // namespace

const SearchProfile* findSearchProfile(const std::string& name) {
    for (const SearchProfile& profile : SEARCH_PROFILES)
        if (name == profile.name) return &profile;
    return nullptr;
}

std::string searchProfileNames(const char* separator) {
    std::string names;
    for (const SearchProfile& profile : SEARCH_PROFILES)
        names += (names.empty() ? "" : separator) + std::string(profile.name);
    return names;
}

bool readSearchProfile(const SearchProfile& profile, ParameterFile& contents, std::string& error) {
    if (!profile.text) {
        contents = ParameterFile();
        return true;
    }
    std::istringstream in(profile.text);
    return readParameterFile(in, std::string("profile ") + profile.name, contents, error);
}

const std::string& activeSearchProfile() { return chosenName; }

bool readNetParameters(const SearchProfile& profile, ParameterFile& contents, std::string& error) {
    contents = ParameterFile();
    if (!profile.netText) return true;
    // A file of comments alone changes nothing (the reader would take it for weights left out).
    std::istringstream lines(profile.netText);
    std::string line;
    bool values = false;
    while (!values && std::getline(lines, line)) {
        const std::size_t first = line.find_first_not_of(" \t\r");
        values = first != std::string::npos && line[first] != '#';
    }
    if (!values) return true;
    std::istringstream in(profile.netText);
    if (!readParameterFile(in, std::string("profile ") + profile.name + " for the net", contents, error))
        return false;
    if (contents.weightsGiven) {
        error = std::string("profile ") + profile.name +
                " for the net gives evaluation weights: search values only";
        return false;
    }
    return true;
}

bool useSearchProfile(const SearchProfile& profile, std::string& error) {
    static ParameterFile read, readForNet;
    if (!readSearchProfile(profile, read, error) || !readNetParameters(profile, readForNet, error))
        return false;
    chosenName = profile.name;
    profileContents = read;
    netContents = readForNet;
    updateParameters();
    return true;
}

void refreshSearchParameters() { updateParameters(); }

void setStrengthLimited(bool limited) {
    strengthLimited = limited;
    updateParameters();
}

void useFileParameters(const ParameterFile* file) {
    fileContents = file ? *file : ParameterFile();
    updateParameters();
}
