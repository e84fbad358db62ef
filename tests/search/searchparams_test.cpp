// The strong profile names every search parameter once with a value in its range; its other lines
// are evaluation weights.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "eval/weightlist.h"
#include "search/searchparams.h"
#include "search/strong_profile.h"

namespace {

TEST(SearchParams, TheStrongProfileNamesEveryParameterOnce) {
    std::istringstream lines(strongProfileText());
    std::multiset<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        if (words >> name && name[0] != '#') names.insert(name);
    }
    for (int k = 0; k < SEARCH_PARAM_LIST_SIZE; k++) {
        EXPECT_EQ(names.count(SEARCH_PARAM_LIST[k].name), 1u) << SEARCH_PARAM_LIST[k].name;
        names.erase(SEARCH_PARAM_LIST[k].name);
    }
    for (int k = 0; k < WEIGHT_LIST_SIZE; k++)
        names.erase(WEIGHT_LIST[k].name); // all or none of them: the loader below checks
    EXPECT_TRUE(names.empty()) << *names.begin();

    StrongProfile profile; // loads it, within every range
}

} // namespace
