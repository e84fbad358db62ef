// Search profiles: every profile compiled in reads and gives search parameters only, the strong one
// is the repository's file as it is now, and the parameters in force are the built-in set, then the
// profile's, then the weights file's, whatever order they were chosen in.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "eval/weightfile.h"
#include "search/profiles.h"

namespace {

bool sameParams(const SearchParams& a, const SearchParams& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

SearchParamChanges changesOf(const std::string& text) {
    ParameterFile file;
    std::string error;
    std::istringstream in(text);
    EXPECT_TRUE(readParameterFile(in, "file", file, error)) << error;
    return file.search;
}

// Tests that choose put the default profile back and forget the file's parameters.
class SearchProfileTest : public ::testing::Test {
  protected:
    void TearDown() override {
        std::string error;
        EXPECT_TRUE(useSearchProfile(*findSearchProfile(DEFAULT_SEARCH_PROFILE), error)) << error;
        useFileSearchParams(SearchParamChanges());
        EXPECT_TRUE(sameParams(searchParams, BUILTIN_SEARCH_PARAMS));
    }
};

} // namespace

TEST(SearchProfiles, EveryProfileReadsAndTheStrongOneIsTheRepositorysFile) {
    ASSERT_GE(SEARCH_PROFILE_COUNT, 2);
    EXPECT_STREQ(SEARCH_PROFILES[0].name, DEFAULT_SEARCH_PROFILE);
    EXPECT_EQ(searchProfileNames(" or "), "design or strong");
    for (int i = 0; i < SEARCH_PROFILE_COUNT; ++i) {
        SCOPED_TRACE(SEARCH_PROFILES[i].name);
        EXPECT_EQ(findSearchProfile(SEARCH_PROFILES[i].name), &SEARCH_PROFILES[i]);
        SearchParamChanges changes;
        changes.given[0] = true;
        std::string error;
        EXPECT_TRUE(readSearchProfile(SEARCH_PROFILES[i], changes, error)) << error;
    }
    EXPECT_EQ(findSearchProfile("Strong"), nullptr);
    EXPECT_EQ(findSearchProfile(""), nullptr);

    // The build compiles search/strong.profile in as it is.
    std::ifstream file(MORVAKIN_SOURCE_DIR "/search/strong.profile", std::ios::binary);
    ASSERT_TRUE(file) << "search/strong.profile";
    std::ostringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), findSearchProfile("strong")->text);
}

TEST_F(SearchProfileTest, TheFileGoesOnTopOfTheProfileInEitherOrder) {
    const SearchProfile test = {"test", "LMR_BASE 700\nCHECK_EXTENSION 8\n"};
    const SearchParamChanges file = changesOf("CHECK_EXTENSION 12\nASPIRATION_WIDTH 30\n");
    std::string error;

    ASSERT_TRUE(useSearchProfile(test, error)) << error;
    EXPECT_EQ(activeSearchProfile(), "test");
    SearchParams expected = BUILTIN_SEARCH_PARAMS;
    expected.lmrBase = 700;
    expected.checkExtension = 8;
    EXPECT_TRUE(sameParams(searchParams, expected));

    useFileSearchParams(file);
    expected.checkExtension = 12;
    expected.aspirationWidth = 30;
    EXPECT_TRUE(sameParams(searchParams, expected));

    // Another profile under the same file: the file's values stay on top.
    ASSERT_TRUE(useSearchProfile(*findSearchProfile("design"), error)) << error;
    expected.lmrBase = BUILTIN_SEARCH_PARAMS.lmrBase;
    EXPECT_TRUE(sameParams(searchParams, expected));
    ASSERT_TRUE(useSearchProfile(test, error)) << error;
    expected.lmrBase = 700;
    EXPECT_TRUE(sameParams(searchParams, expected));

    // No file: the profile's values come back.
    useFileSearchParams(SearchParamChanges());
    expected.checkExtension = 8;
    expected.aspirationWidth = BUILTIN_SEARCH_PARAMS.aspirationWidth;
    EXPECT_TRUE(sameParams(searchParams, expected));
}

// A profile that cannot be read, or that brings evaluation weights, is refused and changes nothing.
TEST_F(SearchProfileTest, ABadProfileChangesNothing) {
    const SearchProfile good = {"good", "LMR_BASE 700\n"};
    std::string error;
    ASSERT_TRUE(useSearchProfile(good, error)) << error;

    std::ostringstream weights;
    printWeights(weights, BUILTIN_WEIGHTS);
    const std::string withWeights = weights.str() + "LMR_BASE 600\n";
    const struct {
        SearchProfile profile;
        const char* error;
    } cases[] = {
        {{"typo", "LMR_BASE 600\nLMR_BAS 600\n"}, "profile typo:2: unknown weight 'LMR_BAS'"},
        {{"empty", ""}, "profile empty:1: end of file without weight PIECE_VALUES_MG"},
        {{"weights", withWeights.c_str()},
         "profile weights: gives evaluation weights; a profile gives search parameters only"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(useSearchProfile(c.profile, error)) << c.profile.name;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(activeSearchProfile(), "good");
        EXPECT_EQ(searchParams.lmrBase, 700);
    }
}
