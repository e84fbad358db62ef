// Search profiles: every profile compiled in reads, the strong one is the repository's file as it is
// now, the parameters in force are the built-in set, then the profile's, then the weights file's,
// and the weights in force the file's, else the profile's, else the built-in set, whatever order
// they were chosen in.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "eval/compiledweights.h"
#include "eval/nnueactive.h"
#include "eval/weightfile.h"
#include "search/profiles.h"

namespace {

bool sameParams(const SearchParams& a, const SearchParams& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

ParameterFile fileOf(const std::string& text) {
    ParameterFile file;
    std::string error;
    std::istringstream in(text);
    EXPECT_TRUE(readParameterFile(in, "file", file, error)) << error;
    return file;
}

// The built-in weights as a file, with one more line.
std::string builtInWeightsAnd(const std::string& line) {
    std::ostringstream out;
    printWeights(out, BUILTIN_WEIGHTS);
    return out.str() + line;
}

bool sameWeights(const EvalWeights& a, const EvalWeights& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Tests that choose put the default profile back and forget the file's parameters.
class SearchProfileTest : public ::testing::Test {
  protected:
    void TearDown() override {
        std::string error;
        EXPECT_TRUE(useSearchProfile(*findSearchProfile(DEFAULT_SEARCH_PROFILE), error)) << error;
        useFileParameters(nullptr);
        EXPECT_TRUE(sameParams(searchParams, BUILTIN_SEARCH_PARAMS));
        EXPECT_TRUE(sameWeights(activeWeights, BUILTIN_WEIGHTS));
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
        ParameterFile contents;
        contents.search.given[0] = true;
        std::string error;
        EXPECT_TRUE(readSearchProfile(SEARCH_PROFILES[i], contents, error)) << error;
        ParameterFile forNet;
        EXPECT_TRUE(readNetParameters(SEARCH_PROFILES[i], forNet, error)) << error;
    }
    EXPECT_EQ(findSearchProfile("Strong"), nullptr);
    EXPECT_EQ(findSearchProfile(""), nullptr);

    // The build compiles search/strong.profile in as it is.
    std::ifstream file(MORVAKIN_SOURCE_DIR "/search/strong.profile", std::ios::binary);
    ASSERT_TRUE(file) << "search/strong.profile";
    std::ostringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), findSearchProfile("strong")->text);
    std::ifstream netFile(MORVAKIN_SOURCE_DIR "/search/strongnet.profile", std::ios::binary);
    ASSERT_TRUE(netFile) << "search/strongnet.profile";
    std::ostringstream netText;
    netText << netFile.rdbuf();
    EXPECT_EQ(netText.str(), findSearchProfile("strong")->netText);
}

// The strong profile's weights are compiled in, read from its text while the program is built: the
// set the reader reads from the same text at run time is that set to the last derived table, so
// that choosing the profile runs the compiled evaluation; a file that changes one value runs the
// loaded one, and the file's set printed and read back again the compiled one.
TEST_F(SearchProfileTest, TheStrongProfilesWeightsAreCompiledIn) {
    ParameterFile contents;
    std::string error;
    ASSERT_TRUE(readSearchProfile(*findSearchProfile("strong"), contents, error)) << error;
    ASSERT_TRUE(contents.weightsGiven);
    EXPECT_TRUE(sameWeights(contents.weights, STRONG_WEIGHTS));

    ASSERT_TRUE(useSearchProfile(*findSearchProfile("strong"), error)) << error;
    EXPECT_EQ(activeWeightSet, WeightSet::STRONG);
    EvalWeights changed = STRONG_WEIGHTS;
    changed.tempo.eg += 1;
    std::ostringstream text;
    printWeights(text, changed);
    const ParameterFile file = fileOf(text.str());
    useFileParameters(&file);
    EXPECT_EQ(activeWeightSet, WeightSet::LOADED);
    std::ostringstream same;
    printWeights(same, STRONG_WEIGHTS);
    const ParameterFile sameFile = fileOf(same.str());
    ASSERT_TRUE(useSearchProfile(*findSearchProfile("design"), error)) << error;
    useFileParameters(&sameFile);
    EXPECT_EQ(activeWeightSet, WeightSet::STRONG);
    useFileParameters(nullptr);
    EXPECT_EQ(activeWeightSet, WeightSet::BUILTIN);
}

TEST_F(SearchProfileTest, TheFileGoesOnTopOfTheProfileInEitherOrder) {
    const SearchProfile test = {"test", "LMR_BASE 700\nCHECK_EXTENSION 8\n"};
    const ParameterFile file = fileOf("CHECK_EXTENSION 12\nASPIRATION_WIDTH 30\n");
    std::string error;

    ASSERT_TRUE(useSearchProfile(test, error)) << error;
    EXPECT_EQ(activeSearchProfile(), "test");
    SearchParams expected = BUILTIN_SEARCH_PARAMS;
    expected.lmrBase = 700;
    expected.checkExtension = 8;
    EXPECT_TRUE(sameParams(searchParams, expected));

    useFileParameters(&file);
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
    useFileParameters(nullptr);
    expected.checkExtension = 8;
    expected.aspirationWidth = BUILTIN_SEARCH_PARAMS.aspirationWidth;
    EXPECT_TRUE(sameParams(searchParams, expected));
}

// A profile with weights of its own makes them the evaluation's; a file with weights goes in their
// place and one of search parameters alone leaves them; the design profile brings back the built-in
// set, in whatever order they were chosen.
TEST_F(SearchProfileTest, TheProfilesWeightsUnlessTheFileGivesSome) {
    const std::string profileText = builtInWeightsAnd("LMR_BASE 600\n");
    const std::size_t at = profileText.find("BISHOP_PAIR ");
    ASSERT_NE(at, std::string::npos);
    const std::string changed = profileText.substr(0, at) + "BISHOP_PAIR 30 80\n" +
                                profileText.substr(profileText.find('\n', at) + 1);
    const SearchProfile withWeights = {"weighted", changed.c_str()};
    const ParameterFile searchOnly = fileOf("CHECK_EXTENSION 12\n");
    const ParameterFile fileWeights = fileOf(builtInWeightsAnd(""));
    std::string error;

    ASSERT_TRUE(useSearchProfile(withWeights, error)) << error;
    EXPECT_EQ(activeWeights.bishopPair.mg, 30);
    EXPECT_EQ(activeWeights.bishopPair.eg, 80);
    EXPECT_NE(activeWeightSet, WeightSet::BUILTIN);
    EXPECT_EQ(searchParams.lmrBase, 600);

    useFileParameters(&searchOnly);
    EXPECT_EQ(activeWeights.bishopPair.mg, 30) << "search parameters alone keep the profile's weights";
    EXPECT_EQ(searchParams.checkExtension, 12);

    useFileParameters(&fileWeights);
    EXPECT_EQ(activeWeightSet, WeightSet::BUILTIN) << "the file's weights replace the profile's";
    EXPECT_EQ(searchParams.lmrBase, 600);
    ASSERT_TRUE(useSearchProfile(withWeights, error)) << error;
    EXPECT_EQ(activeWeightSet, WeightSet::BUILTIN) << "also when the profile is chosen after the file";

    useFileParameters(nullptr);
    EXPECT_EQ(activeWeights.bishopPair.mg, 30);
    ASSERT_TRUE(useSearchProfile(*findSearchProfile("design"), error)) << error;
    EXPECT_EQ(activeWeightSet, WeightSet::BUILTIN);
}

// A profile that cannot be read is refused and changes nothing.
TEST_F(SearchProfileTest, ABadProfileChangesNothing) {
    const SearchProfile good = {"good", "LMR_BASE 700\n"};
    std::string error;
    ASSERT_TRUE(useSearchProfile(good, error)) << error;

    const std::string partWeights = "BISHOP_PAIR 30 80\nLMR_BASE 600\n";
    const struct {
        SearchProfile profile;
        const char* error;
    } cases[] = {
        {{"typo", "LMR_BASE 600\nLMR_BAS 600\n"}, "profile typo:2: unknown weight 'LMR_BAS'"},
        {{"empty", ""}, "profile empty:1: end of file without weight PIECE_VALUES_MG"},
        {{"some weights", partWeights.c_str()}, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(useSearchProfile(c.profile, error)) << c.profile.name;
        if (c.error) {
            EXPECT_EQ(error, c.error);
        }
        EXPECT_EQ(activeSearchProfile(), "good");
        EXPECT_EQ(searchParams.lmrBase, 700);
        EXPECT_EQ(activeWeightSet, WeightSet::BUILTIN);
    }
}

// A profile's values for the net are in force while the net evaluates, that is in a profile of the
// strong search with the switch on and no strength limit: between the profile's own values and the
// weights file's, in whatever order the switch, the profile and the file were chosen.
TEST_F(SearchProfileTest, TheNetsValuesFollowTheSwitchInTheStrongSearchOnly) {
    struct NetSwitch {
        ~NetSwitch() {
            switchNnue(false);
            setStrengthLimited(false);
        }
        void set(bool on) {
            switchNnue(on);
            refreshSearchParameters();
        }
    } net;
    const SearchProfile strong = {"s", "STRONG_SEARCH 1\nRFP_MARGIN_PER_PLY 100\n",
                                  "# the net's\nRFP_MARGIN_PER_PLY 80\nLMR_BASE 700\n"};
    const SearchProfile design = {"d", "RFP_MARGIN_PER_PLY 100\n", "RFP_MARGIN_PER_PLY 80\n"};
    const ParameterFile file = fileOf("LMR_BASE 650\n");
    std::string error;

    net.set(false);
    ASSERT_TRUE(useSearchProfile(strong, error)) << error;
    EXPECT_EQ(searchParams.rfpMarginPerPly, 100);
    net.set(true);
    EXPECT_EQ(searchParams.rfpMarginPerPly, 80);
    EXPECT_EQ(searchParams.lmrBase, 700);
    useFileParameters(&file);
    EXPECT_EQ(searchParams.rfpMarginPerPly, 80);
    EXPECT_EQ(searchParams.lmrBase, 650) << "the file goes on top";
    net.set(false);
    EXPECT_EQ(searchParams.rfpMarginPerPly, 100);
    EXPECT_EQ(searchParams.lmrBase, 650);
    useFileParameters(nullptr);
    EXPECT_EQ(searchParams.lmrBase, BUILTIN_SEARCH_PARAMS.lmrBase);

    // The switch turned before the profile is chosen.
    net.set(true);
    ASSERT_TRUE(useSearchProfile(*findSearchProfile("design"), error)) << error;
    ASSERT_TRUE(useSearchProfile(strong, error)) << error;
    EXPECT_EQ(searchParams.rfpMarginPerPly, 80);

    // The strength limit plays the hand-made evaluation, and so the profile's own values.
    setStrengthLimited(true);
    EXPECT_EQ(searchParams.rfpMarginPerPly, 100);
    setStrengthLimited(false);
    EXPECT_EQ(searchParams.rfpMarginPerPly, 80);

    // The design's search never plays the net, so its values for the net never come in.
    ASSERT_TRUE(useSearchProfile(design, error)) << error;
    EXPECT_EQ(searchParams.rfpMarginPerPly, 100);

    // Values for the net that cannot be read, or that bring evaluation weights, refuse the profile.
    const std::string weights = builtInWeightsAnd("");
    const SearchProfile bad[] = {
        {"typo", "STRONG_SEARCH 1\n", "RFP_MARGIN 80\n"},
        {"weights", "STRONG_SEARCH 1\n", weights.c_str()},
    };
    for (const SearchProfile& profile : bad) {
        EXPECT_FALSE(useSearchProfile(profile, error)) << profile.name;
        EXPECT_NE(error.find("for the net"), std::string::npos) << error;
        EXPECT_EQ(activeSearchProfile(), "d");
        EXPECT_EQ(searchParams.rfpMarginPerPly, 100);
    }
}
