// The search's parameter set: parameter texts are read whole or not at all, and the strong profile
// names every parameter once with a value in its range.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "search/searchparams.h"
#include "search/strong_profile.h"

namespace {

struct BadText {
    const char* what;
    const char* text;
    const char* error; // the start of the reason
};

TEST(SearchParams, ATextIsTakenWholeOrNotAtAll) {
    const BadText bad[] = {
        {"unknown name", "RFP_MAX_DEPTH 100\nNO_SUCH_PARAM 3\n", "line 2: unknown parameter NO_SUCH_PARAM"},
        {"below the range", "LMR_OFFSET 0\n", "line 1: LMR_OFFSET needs a whole number from 1"},
        {"above the range", "CHECK_EXTENSION 17\n", "line 1: CHECK_EXTENSION needs"},
        {"not a number", "RFP_MAX_DEPTH 1x\n", "line 1: RFP_MAX_DEPTH needs"},
        {"too large for an int", "LMR_BASE 99999999999999999999\n", "line 1: LMR_BASE needs"},
        {"no value", "\n# comment\nRFP_MAX_DEPTH\n", "line 3: expected NAME value"},
        {"a third word", "RFP_MAX_DEPTH 100 200\n", "line 1: expected NAME value"},
    };
    for (const BadText& c : bad) {
        std::string error;
        EXPECT_FALSE(loadSearchParams(c.text, error)) << c.what;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
        EXPECT_EQ(searchParams.rfpMaxDepth, BUILTIN_SEARCH_PARAMS.rfpMaxDepth) << c.what;
    }

    std::string error;
    ASSERT_TRUE(
        loadSearchParams("# a comment line\n\n  RFP_MAX_DEPTH   96  # trailing comment\r\nLMP_BASE 3", error))
        << error;
    EXPECT_EQ(searchParams.rfpMaxDepth, 96);
    EXPECT_EQ(searchParams.lmpBase, 3);
    EXPECT_EQ(searchParams.nullMoveReduction, BUILTIN_SEARCH_PARAMS.nullMoveReduction); // untouched
    searchParams = BUILTIN_SEARCH_PARAMS;
}

TEST(SearchParams, TheStrongProfileNamesEveryParameterOnce) {
    std::istringstream lines(strongProfileText());
    std::multiset<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        if (words >> name && name[0] != '#') names.insert(name);
    }
    for (int k = 0; k < SEARCH_PARAM_LIST_SIZE; k++)
        EXPECT_EQ(names.count(SEARCH_PARAM_LIST[k].name), 1u) << SEARCH_PARAM_LIST[k].name;
    EXPECT_EQ(names.size(), std::size_t(SEARCH_PARAM_LIST_SIZE));

    StrongProfile profile; // loads it, within every range
}

} // namespace
