// The weights as UCI options, in process: the option list of the normal build is the old one with
// WeightsFile and Profile at its end, the tuning build's adds one spin option per weight value and
// per search parameter, and setting a value or a file changes the active set (or, refused, nothing).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eval/nnueactive.h"
#include "eval/weightfile.h"
#include "eval/weightlist.h"
#include "eval/weights.h"
#include "frontend/uci.h"
#include "frontend/weightoptions.h"
#include "frontend/weightscommand.h"
#include "search/profiles.h"
#include "search/searchparamfile.h"

namespace {

// Tests the option list and the setters behind it by calling them directly and reading the
// process-wide state they change: activeWeights, activeWeightsBuiltIn, searchParams and
// weightsFilePath. A test typically sets a value through setWeightOption or a file through
// setWeightsFile, then checks both the returned error text and that state. Refused input has to
// leave the state as it was, so the tests first set a value that differs from the built-in one and
// look for it afterwards. Because the state outlives a test, each one ends by going back to the
// built-in values.
class WeightOptionsTest : public ::testing::Test {
  protected:
    // The empty path drops the loaded file and also values set one by one, so the next test starts
    // from the built-in weights and search parameters even when this one stopped at a failed
    // ASSERT.
    void TearDown() override {
        std::string error;
        setWeightsFile("", error);
    }
};

} // namespace

TEST_F(WeightOptionsTest, NormalListEndsWithWeightsFileAndTheTuningListAddsEveryValue) {
    const std::vector<std::string> normal = uciOptionLines(false);
    const std::vector<std::string> names = {"Hash",           "Clear Hash",
                                            "Ponder",         "OwnBook",
                                            "BookFile",       "GaviotaTbPath",
                                            "GaviotaTbCache", "PawnHash",
                                            "Move Overhead",  "Output selective depth and tablebase hits",
                                            "Threads",        "MultiPV",
                                            "UCI_Chess960",   "UCI_LimitStrength",
                                            "UCI_Elo",        "WeightsFile",
                                            "Profile",        "EvalFile",
                                            "Use NNUE"};
    // Must be an ASSERT: the loop below indexes normal by the positions in names, and the later
    // checks count back from its end.
    ASSERT_EQ(normal.size(), names.size());
    // rfind with start position 0 can match only at the front, so this is a prefix test. The "
    // type " after the name makes the whole name count, not just its beginning.
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(normal[i].rfind("option name " + names[i] + " type ", 0), 0u) << normal[i];
    // The last four lines are compared in full. With 19 names, size() - 4 is index 15,
    // WeightsFile.
    EXPECT_EQ(normal[normal.size() - 4], "option name WeightsFile type string default <empty>");
    EXPECT_EQ(normal[normal.size() - 3],
              "option name Profile type combo default design var design var strong");
    EXPECT_EQ(normal[normal.size() - 2], "option name EvalFile type string default " + embeddedNnueName());
    EXPECT_EQ(normal.back(), "option name Use NNUE type check default false");

    const std::vector<std::string> tuning = uciOptionLines(true);
    // std::equal gets no end for the second range, so a tuning list shorter than the normal one
    // would be read past its end.
    ASSERT_GE(tuning.size(), normal.size());
    EXPECT_TRUE(std::equal(normal.begin(), normal.end(), tuning.begin()));
    // One position runs through both loops, which fixes the order: the normal options, the weights
    // in WEIGHT_LIST order, then the search parameters. Ending exactly at tuning.size() shows that
    // nothing else follows.
    std::size_t at = normal.size();
    for (int i = 0; i < WEIGHT_LIST_SIZE; ++i) {
        const WeightInfo& info = WEIGHT_LIST[i];
        // A weight has one option per value, not per weight: BISHOP_PAIR, for example, is listed
        // by its single values such as BISHOP_PAIR_EG.
        for (int v = 0; v < weightValueCount(info.shape); ++v, ++at) {
            ASSERT_LT(at, tuning.size());
            EXPECT_EQ(tuning[at], "option name " + weightValueName(info, v) + " type spin default " +
                                      std::to_string(weightValues(BUILTIN_WEIGHTS, info)[v]) + " min " +
                                      std::to_string(info.min) + " max " + std::to_string(info.max));
        }
    }
    SearchParams builtin = BUILTIN_SEARCH_PARAMS;
    for (int i = 0; i < SEARCH_PARAM_LIST_SIZE; ++i, ++at) {
        const SearchParamInfo& info = SEARCH_PARAM_LIST[i];
        ASSERT_LT(at, tuning.size());
        EXPECT_EQ(tuning[at], std::string("option name ") + info.name + " type spin default " +
                                  std::to_string(searchParamValue(builtin, info)) + " min " +
                                  std::to_string(info.min) + " max " + std::to_string(info.max));
    }
    EXPECT_EQ(at, tuning.size());
    EXPECT_EQ(uciOptionLines(TUNING_BUILD).size(), TUNING_BUILD ? tuning.size() : normal.size());
}

TEST_F(WeightOptionsTest, SettingOneValueRebuildsTheSet) {
    std::string error;
    // The name is given in lower case although the list shows BISHOP_PAIR_EG, so letter case must
    // not matter here.
    ASSERT_TRUE(setWeightOption("bishop_pair_eg", 70, error)) << error;
    EXPECT_EQ(activeWeights.bishopPair.eg, 70);
    // byPhase holds values derived from the pairs, and entry 0 equals the endgame half. Finding 70
    // here shows that the derived table was rebuilt along with the plain value.
    EXPECT_EQ(activeWeights.byPhase[0].bishopPair, 70);
    EXPECT_FALSE(activeWeightsBuiltIn);
    const std::vector<std::string> lines = uciOptionLines(true);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "option name BISHOP_PAIR_EG type spin default 70 min -500 max 500"),
              lines.end())
        << "the list shows the active value";

    // The numbers lie one past a limit (501 over 500, -1 under 0), and the last two names belong
    // to no single value. The error text must be exact, since it is what the user reads.
    const struct {
        const char* name;
        std::int64_t value;
        const char* error;
    } refused[] = {
        {"BISHOP_PAIR_EG", 501, "BISHOP_PAIR_EG needs a number from -500 to 500, not 501"},
        {"PIECE_VALUES_MG_QUEEN", -1, "PIECE_VALUES_MG_QUEEN needs a number from 0 to 3000, not -1"},
        {"PIECE_VALUES_MG_KING", 1, "no weight PIECE_VALUES_MG_KING"},
        {"BISHOP_PAIR", 1, "no weight BISHOP_PAIR"}, // a pair is set one value at a time
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(setWeightOption(c.name, c.value, error)) << c.name;
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(activeWeights.bishopPair.eg, 70);
    // Index 4 is the queen, whose refused -1 must leave the built-in 1364 in place.
    EXPECT_EQ(activeWeights.pieceValuesMg[4], 1364);

    // 60 is the built-in value, so the flag must depend on the values now in the set, not on
    // whether an option was ever used.
    ASSERT_TRUE(setWeightOption("BISHOP_PAIR_EG", 60, error)) << error;
    EXPECT_TRUE(activeWeightsBuiltIn) << "back to the built-in values: the compiled path again";
}

TEST_F(WeightOptionsTest, WeightsFileTakesGoodFilesOnly) {
    const std::string folder = std::filesystem::temp_directory_path().string();
    const std::string good = folder + "/morvakin-weights-good.txt";
    const std::string bad = folder + "/morvakin-weights-bad.txt";
    std::ostringstream text;
    printWeights(text, BUILTIN_WEIGHTS);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before setWeightsFile opens it.
    std::ofstream(good, std::ios::binary) << text.str() << "# a comment at the end\n";
    std::ofstream(bad, std::ios::binary) << "PIECE_VALUES_MG 1 2 3\n";

    std::string error;
    // -9 differs from the built-in -7, so a refused file that wrongly reset the set would show up
    // below.
    ASSERT_TRUE(setWeightOption("KING_ADVANCED", -9, error));
    EXPECT_FALSE(setWeightsFile(bad, error));
    EXPECT_EQ(error, bad + ":1: PIECE_VALUES_MG needs 5 values, not 3");
    EXPECT_EQ(activeWeights.kingAdvanced, -9) << "a refused file keeps the weights";
    EXPECT_EQ(weightsFilePath, "");

    ASSERT_TRUE(setWeightsFile(good, error)) << error;
    // The good file holds the built-in text, so loading it replaces the -9 set by option.
    EXPECT_EQ(activeWeights.kingAdvanced, -7);
    EXPECT_TRUE(activeWeightsBuiltIn);
    EXPECT_EQ(weightsFilePath, good);

    // Set on top of the loaded file, so the empty path has both an option value and a file to
    // undo.
    ASSERT_TRUE(setWeightOption("KING_ADVANCED", -9, error));
    ASSERT_TRUE(setWeightsFile("", error));
    EXPECT_EQ(activeWeights.kingAdvanced, -7);
    EXPECT_EQ(weightsFilePath, "");
    std::filesystem::remove(good);
    std::filesystem::remove(bad);
}

// A search parameter set by its option name, and a file of search parameters only: the weights stay
// the built-in ones and the file's values go on top of the profile's, until an empty path.
TEST_F(WeightOptionsTest, SearchParametersAsOptionsAndInAFile) {
    std::string error;
    // Search parameters go through the same setter as the weights, again with letter case ignored.
    ASSERT_TRUE(setWeightOption("lmr_base", 700, error)) << error;
    EXPECT_EQ(searchParams.lmrBase, 700);
    const std::vector<std::string> lines = uciOptionLines(true);
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "option name LMR_BASE type spin default 700 min 0 max 100000"),
        lines.end())
        << "the list shows the value in force";
    // 17 is one past the upper limit of 16, and the parameter must keep its built-in value.
    EXPECT_FALSE(setWeightOption("CHECK_EXTENSION", 17, error));
    EXPECT_EQ(error, "CHECK_EXTENSION needs a number from 0 to 16, not 17");
    EXPECT_EQ(searchParams.checkExtension, BUILTIN_SEARCH_PARAMS.checkExtension);

    const std::string path = std::filesystem::temp_directory_path().string() + "/morvakin-search-only.txt";
    std::ofstream(path, std::ios::binary) << "CHECK_EXTENSION 8\n";
    // Gives the file something to undo: it names no weight, yet loading it must bring
    // KING_ADVANCED back from -9 to -7.
    ASSERT_TRUE(setWeightOption("KING_ADVANCED", -9, error));
    ASSERT_TRUE(setWeightsFile(path, error)) << error;
    EXPECT_EQ(activeWeights.kingAdvanced, -7) << "a file without weights gives the built-in set";
    EXPECT_TRUE(activeWeightsBuiltIn);
    // Only checkExtension may differ from the built-in set. Comparing the whole struct also
    // catches the 700 set for lmrBase above, which must be gone after the load.
    SearchParams expected = BUILTIN_SEARCH_PARAMS;
    expected.checkExtension = 8;
    EXPECT_EQ(std::memcmp(&searchParams, &expected, sizeof expected), 0)
        << "the file replaces the option's value";

    // Without a file the 8 it brought goes too, leaving every search parameter at its built-in
    // value.
    ASSERT_TRUE(setWeightsFile("", error)) << error;
    EXPECT_EQ(std::memcmp(&searchParams, &BUILTIN_SEARCH_PARAMS, sizeof expected), 0);
    std::filesystem::remove(path);
}
