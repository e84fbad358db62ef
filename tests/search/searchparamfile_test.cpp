// Search parameters as text: the list covers the whole set, the printed parameters read back on
// their own or after the weights, any subset may be given, bad lines are refused with file, line and
// reason, and the SPSA lines say what OpenBench reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "eval/weightfile.h"
#include "eval/weightlist.h"
#include "search/searchparamfile.h"

namespace {

std::string printedParams(const SearchParams& set) {
    std::ostringstream out;
    printSearchParams(out, set);
    return out.str();
}

std::string printedWeights() {
    std::ostringstream out;
    printWeights(out, BUILTIN_WEIGHTS);
    return out.str();
}

std::string upperCase(std::string text) {
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool sameParams(const SearchParams& a, const SearchParams& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A set that differs from the built-in one in every parameter and lies within every range.
SearchParams otherParams() {
    SearchParams set = BUILTIN_SEARCH_PARAMS;
    for (int i = 0; i < SEARCH_PARAM_LIST_SIZE; ++i) {
        int& value = searchParamValue(set, SEARCH_PARAM_LIST[i]);
        value = value < SEARCH_PARAM_LIST[i].max ? value + 1 : value - 1;
    }
    return set;
}

bool read(const std::string& text, ParameterFile& file, std::string& error) {
    std::istringstream in(text);
    return readParameterFile(in, "dir/p.txt", file, error);
}

} // namespace

// Every value of the set is named exactly once, with a range that holds the built-in value, and no
// name is also a weight value's: the tuning build offers both as UCI options (compared without
// letter case), and a file names both. A field added to the set without a list entry fails here.
TEST(SearchParamList, NamesEveryParameterOnce) {
    std::set<std::string> weightNames;
    for (int i = 0; i < WEIGHT_LIST_SIZE; ++i)
        for (int v = 0; v < weightValueCount(WEIGHT_LIST[i].shape); ++v)
            weightNames.insert(upperCase(weightValueName(WEIGHT_LIST[i], v)));
    std::vector<int> named(SearchParamChanges::SLOTS, 0);
    std::set<std::string> names;
    SearchParams builtin = BUILTIN_SEARCH_PARAMS;
    for (int i = 0; i < SEARCH_PARAM_LIST_SIZE; ++i) {
        const SearchParamInfo& info = SEARCH_PARAM_LIST[i];
        EXPECT_TRUE(names.insert(upperCase(info.name)).second) << info.name;
        EXPECT_EQ(weightNames.count(upperCase(info.name)), 0u) << info.name;
        EXPECT_EQ(findWeight(info.name), nullptr) << info.name;
        ASSERT_EQ(info.offset % sizeof(int), 0u) << info.name;
        ASSERT_LT(info.offset / sizeof(int), named.size()) << info.name;
        ++named[info.offset / sizeof(int)];
        EXPECT_LT(info.min, info.max) << info.name;
        const int value = searchParamValue(builtin, info);
        EXPECT_GE(value, info.min) << info.name;
        EXPECT_LE(value, info.max) << info.name;
    }
    for (std::size_t i = 0; i < named.size(); ++i)
        EXPECT_EQ(named[i], 1) << "parameter " << i << " of SearchParams";
}

// The parameters read back as printed: on their own (the weights then stay out of it), after the
// printed weights, and any subset of them, which changes those it names and no other.
TEST(SearchParamFile, PrintedParametersReadBackAloneOrWithTheWeights) {
    const SearchParams other = otherParams();
    ParameterFile file;
    std::string error;
    ASSERT_TRUE(read(printedParams(other), file, error)) << error;
    EXPECT_FALSE(file.weightsGiven);
    SearchParams set = BUILTIN_SEARCH_PARAMS;
    file.search.applyTo(set);
    EXPECT_TRUE(sameParams(set, other));

    ASSERT_TRUE(read(printedWeights() + "\n" + printedParams(other), file, error)) << error;
    EXPECT_TRUE(file.weightsGiven);
    EXPECT_EQ(std::memcmp(&file.weights, &BUILTIN_WEIGHTS, sizeof file.weights), 0);
    set = BUILTIN_SEARCH_PARAMS;
    file.search.applyTo(set);
    EXPECT_TRUE(sameParams(set, other));

    // The weights alone, as files were before: no search parameter changes.
    ASSERT_TRUE(read(printedWeights(), file, error)) << error;
    EXPECT_TRUE(file.weightsGiven);
    set = other;
    file.search.applyTo(set);
    EXPECT_TRUE(sameParams(set, other));

    // Two of them, in any order, with blanks, a sign and a comment: only those two change.
    ASSERT_TRUE(read("\tLMR_BASE  +700 # mine\n\nCHECK_EXTENSION 0\r\n", file, error)) << error;
    EXPECT_FALSE(file.weightsGiven);
    set = other;
    file.search.applyTo(set);
    SearchParams expected = other;
    expected.lmrBase = 700;
    expected.checkExtension = 0;
    EXPECT_TRUE(sameParams(set, expected));
}

// Files written while the strong search still had its switches and the techniques it left out load:
// those names are read in their old ranges and change nothing; bad lines with them are still refused.
TEST(SearchParamFile, RetiredNamesLoadAndChangeNothing) {
    ParameterFile file;
    std::string error;
    std::string retired;
    for (int i = 0; i < RETIRED_SEARCH_PARAM_LIST_SIZE; ++i) {
        const SearchParamInfo& info = RETIRED_SEARCH_PARAM_LIST[i];
        retired += std::string(info.name) + ' ' + std::to_string(info.max) + '\n';
        for (int k = 0; k < SEARCH_PARAM_LIST_SIZE; ++k)
            EXPECT_STRNE(info.name, SEARCH_PARAM_LIST[k].name);
    }
    ASSERT_TRUE(read(retired + "LMR_BASE 700\n", file, error)) << error;
    SearchParams set = BUILTIN_SEARCH_PARAMS;
    file.search.applyTo(set);
    SearchParams expected = BUILTIN_SEARCH_PARAMS;
    expected.lmrBase = 700;
    EXPECT_TRUE(sameParams(set, expected));

    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"COUNTER_MOVES 2\n", "dir/p.txt:1: COUNTER_MOVES: 2 is out of the range 0 to 1"},
        {"QS_TABLE_STORE 0\nQS_TABLE_STORE 0\n", "dir/p.txt:2: QS_TABLE_STORE given again (first on line 1)"},
    };
    for (const auto& c : bad) {
        EXPECT_FALSE(read(c.text, file, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

// Each kind of bad line is refused with "FILE:LINE: reason", and the file is left as it was.
TEST(SearchParamFile, BadLinesAreRefusedWithFileLineAndReason) {
    const std::string weights = printedWeights();
    const int afterWeights = int(std::count(weights.begin(), weights.end(), '\n'));
    const struct {
        std::string text;
        std::string error; // without the file's name
    } cases[] = {
        {"LMR_BASE 700\nLMR_BASES 700\n", "2: unknown weight 'LMR_BASES'"},
        {"lmr_base 700\n", "1: unknown weight 'lmr_base'"},
        {"LMR_BASE 700\n# comment\nLMR_BASE 700\n", "3: LMR_BASE given again (first on line 1)"},
        {"CHECK_EXTENSION 17\n", "1: CHECK_EXTENSION: 17 is out of the range 0 to 16"},
        {"LMR_OFFSET 0\n", "1: LMR_OFFSET: 0 is out of the range 1 to 100000"},
        {"LMR_BASE 99999999999999999999\n",
         "1: LMR_BASE: 99999999999999999999 is out of the range 0 to 100000"},
        {"LMR_BASE eight\n", "1: LMR_BASE: 'eight' is no whole number"},
        {"LMR_BASE 7.5\n", "1: LMR_BASE: '7.5' is no whole number"},
        {"LMR_BASE 7 8\n", "1: LMR_BASE needs 1 value, not 2"},
        {"LMR_BASE\n", "1: LMR_BASE needs 1 value, not 0"},
        // The weights are all or none, also beside search parameters.
        {"LMR_BASE 700\nBISHOP_PAIR 6 60\n", "3: end of file without weight PIECE_VALUES_MG"},
        {"", "1: end of file without weight PIECE_VALUES_MG"},
        {"# only a comment\n", "2: end of file without weight PIECE_VALUES_MG"},
        {weights + "LMR_BASE 700\nLMR_BASE 700\n", std::to_string(afterWeights + 2) +
                                                       ": LMR_BASE given again (first on line " +
                                                       std::to_string(afterWeights + 1) + ")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size() < 100 ? c.text : "the weights, then " + c.text.substr(weights.size()));
        ParameterFile file;
        file.search.given[0] = true;
        std::string error;
        EXPECT_FALSE(read(c.text, file, error));
        EXPECT_EQ(error, "dir/p.txt:" + c.error);
        EXPECT_TRUE(file.search.given[0]) << "a refused file changes nothing";
    }
}

// One line per parameter, "NAME, int, value, min, max, c_end, r_end", the step a tenth of the
// value's size and at least 0.5.
TEST(SearchParamFile, SpsaLinesForOpenBench) {
    SearchParams set = BUILTIN_SEARCH_PARAMS;
    set.nullMoveMinDepth = 32;
    set.lmrBase = 800;
    set.lmrMinLegalMoves = 4;
    set.checkExtension = 0;
    set.futilityMarginPerPly = 155;
    std::ostringstream out;
    printSearchParamsSpsa(out, set);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(int(lines.size()), SEARCH_PARAM_LIST_SIZE);
    for (int i = 0; i < SEARCH_PARAM_LIST_SIZE; ++i)
        EXPECT_EQ(lines[std::size_t(i)].rfind(std::string(SEARCH_PARAM_LIST[i].name) + ", int, ", 0), 0u);
    for (const char* line :
         {"NULL_MOVE_MIN_DEPTH, int, 32, 0, 1000, 3.2, 0.002", "LMR_BASE, int, 800, 0, 100000, 80, 0.002",
          "LMR_MIN_LEGAL_MOVES, int, 4, 0, 256, 0.5, 0.002", "CHECK_EXTENSION, int, 0, 0, 16, 0.5, 0.002",
          "FUTILITY_MARGIN_PER_PLY, int, 155, 0, 5000, 15.5, 0.002"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}
