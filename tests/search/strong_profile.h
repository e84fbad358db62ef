// The strong profile's values for a test: the file from the source tree loaded into the search's
// parameters while the object lives, the built-in set given back when it ends.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "search/searchparams.h"

inline std::string strongProfileText() {
    std::ifstream in(MORVAKIN_SOURCE_DIR "/search/strong.profile");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct StrongProfile {
    StrongProfile() {
        std::string error;
        const bool loaded = loadSearchParams(strongProfileText().c_str(), error);
        EXPECT_TRUE(loaded) << error;
    }
    ~StrongProfile() { searchParams = BUILTIN_SEARCH_PARAMS; }
    StrongProfile(const StrongProfile&) = delete;
    StrongProfile& operator=(const StrongProfile&) = delete;
};
