// The strong profile's values for a test: the compiled-in profile put in force while the object
// lives, the built-in set given back when it ends.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "search/profiles.h"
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
        const SearchProfile* strong = findSearchProfile("strong");
        EXPECT_TRUE(strong && useSearchProfile(*strong, error)) << error;
    }
    ~StrongProfile() {
        std::string error;
        useSearchProfile(*findSearchProfile(DEFAULT_SEARCH_PROFILE), error);
    }
    StrongProfile(const StrongProfile&) = delete;
    StrongProfile& operator=(const StrongProfile&) = delete;
};
