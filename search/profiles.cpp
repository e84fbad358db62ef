/*
 * Keeps two sets of changes, one from the chosen profile and one from the weights file, and
 * rebuilds searchParams from the built-in set whenever either is replaced. Since each rebuild
 * starts afresh, values of an earlier profile do not linger, and the file's values win even over a
 * profile chosen later. A profile's text passes through the parameter file reader, and its values
 * are stored only once it is accepted.
 */
#include "search/profiles.h"

#include <sstream>

// The texts of search/*.profile, made into constants by the build (cmake/Profiles.cmake).
extern const char STRONG_PROFILE_TEXT[];

const SearchProfile SEARCH_PROFILES[] = {
    {"design", nullptr},
    {"strong", STRONG_PROFILE_TEXT},
};
const int SEARCH_PROFILE_COUNT = int(sizeof(SEARCH_PROFILES) / sizeof(SEARCH_PROFILES[0]));

namespace {

std::string chosenName = DEFAULT_SEARCH_PROFILE;
SearchParamChanges profileChanges;
SearchParamChanges fileChanges;

void updateSearchParams() {
    SearchParams set = BUILTIN_SEARCH_PARAMS;
    profileChanges.applyTo(set);
    fileChanges.applyTo(set);
    searchParams = set;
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

bool readSearchProfile(const SearchProfile& profile, SearchParamChanges& changes, std::string& error) {
    if (!profile.text) {
        changes = SearchParamChanges();
        return true;
    }
    static ParameterFile file; // a few kilobytes: kept off the stack
    std::istringstream in(profile.text);
    const std::string name = std::string("profile ") + profile.name;
    if (!readParameterFile(in, name, file, error)) return false;
    if (file.weightsGiven) {
        error = name + ": gives evaluation weights; a profile gives search parameters only";
        return false;
    }
    changes = file.search;
    return true;
}

const std::string& activeSearchProfile() { return chosenName; }

bool useSearchProfile(const SearchProfile& profile, std::string& error) {
    // Read into a local, so that a refused profile leaves the name, the changes and searchParams
    // as they were.
    SearchParamChanges changes;
    if (!readSearchProfile(profile, changes, error)) return false;
    chosenName = profile.name;
    profileChanges = changes;
    updateSearchParams();
    return true;
}

void useFileSearchParams(const SearchParamChanges& changes) {
    fileChanges = changes;
    updateSearchParams();
}
