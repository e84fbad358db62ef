// Search profiles: named sets of search parameters compiled into the program, so that one word picks
// them wherever the program was installed. "design" is the built-in set; "strong" is the parameter
// file search/strong.profile (search parameters only), which the build turns into a string constant
// and the packages also install beside the tuned weights.
//
// The parameters in force (searchParams) are the built-in set, then the chosen profile's values,
// then those of the weights file (--weights, UCI's WeightsFile), whatever order they were chosen in.
#pragma once

#include <string>

#include "search/searchparamfile.h"

struct SearchProfile {
    const char* name;
    const char* text; // the parameter file; nullptr: the built-in set
};

extern const SearchProfile SEARCH_PROFILES[];
extern const int SEARCH_PROFILE_COUNT;
constexpr const char* DEFAULT_SEARCH_PROFILE = "design";

// The profile of a name (exact letter case), or nullptr.
const SearchProfile* findSearchProfile(const std::string& name);

// The profiles' names, joined by separator: "design or strong".
std::string searchProfileNames(const char* separator);

// The values a profile gives. False with error set when its text is refused or gives evaluation
// weights (a profile is about the search only).
bool readSearchProfile(const SearchProfile& profile, SearchParamChanges& changes, std::string& error);

// The profile in force; "design" until one is chosen.
const std::string& activeSearchProfile();

// Chooses a profile and sets searchParams anew. False, changing nothing, with error set when the
// profile cannot be read.
bool useSearchProfile(const SearchProfile& profile, std::string& error);

// The weights file's search parameters (none: an empty set of changes); sets searchParams anew.
void useFileSearchParams(const SearchParamChanges& changes);
