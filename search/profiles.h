// Search profiles: named parameter files compiled into the program, so that one word picks them
// wherever the program was installed. "design" is the built-in set; "strong" is the parameter file
// search/strong.profile (search parameters, and evaluation weights fitted to its own games), which
// the build turns into a string constant and the packages also install beside the tuned weights.
//
// The parameters in force (searchParams) are the built-in set, then the chosen profile's values,
// then, while the net evaluates, the profile's values for the net (search/strongnet.profile for the
// strong profile), then those of the weights file (--weights, UCI's WeightsFile), whatever order
// they were chosen in.
// The evaluation weights in force are the weights file's when it gives a set, otherwise the
// profile's when it has one, otherwise the built-in set.
#pragma once

#include <string>

#include "search/searchparamfile.h"

struct SearchProfile {
    const char* name;
    const char* text; // the parameter file; nullptr: the built-in set
    // Search parameters that replace the profile's own while the net evaluates (Use NNUE on in a
    // profile of the strong search): the net's own values for what leans on the evaluation, such as
    // the pruning margins. nullptr: none.
    const char* netText = nullptr;
};

extern const SearchProfile SEARCH_PROFILES[];
extern const int SEARCH_PROFILE_COUNT;
constexpr const char* DEFAULT_SEARCH_PROFILE = "design";

// The profile of a name (exact letter case), or nullptr.
const SearchProfile* findSearchProfile(const std::string& name);

// The profiles' names, joined by separator: "design or strong".
std::string searchProfileNames(const char* separator);

// The values a profile gives: its search parameters, and its evaluation weights when it has a set of
// its own (contents.weightsGiven). False with error set when its text is refused.
bool readSearchProfile(const SearchProfile& profile, ParameterFile& contents, std::string& error);

// The search parameters a profile gives for the net (profile.netText); false with error set when the
// text is refused or gives evaluation weights.
bool readNetParameters(const SearchProfile& profile, ParameterFile& contents, std::string& error);

// The profile in force; "design" until one is chosen.
const std::string& activeSearchProfile();

// Chooses a profile and sets searchParams and the active evaluation weights anew. False, changing
// nothing, with error set when the profile cannot be read.
bool useSearchProfile(const SearchProfile& profile, std::string& error);

// The weights file's contents (nullptr: no file); sets searchParams and the active evaluation
// weights anew.
void useFileParameters(const ParameterFile* file);

// Sets searchParams anew after the net's switch (UCI's Use NNUE, --use-nnue) turned: the profile's
// values for the net come and go with it. Call it while no search runs.
void refreshSearchParameters();

// The strength limit plays the hand-made evaluation whatever the switch, so its searches keep the
// profile's own values: the front ends say whether it is on (and searchParams is set anew).
void setStrengthLimited(bool limited);
