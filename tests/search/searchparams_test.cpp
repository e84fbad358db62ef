// The strong profile names every parameter once with a value in its range.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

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
    for (int k = 0; k < SEARCH_PARAM_LIST_SIZE; k++)
        EXPECT_EQ(names.count(SEARCH_PARAM_LIST[k].name), 1u) << SEARCH_PARAM_LIST[k].name;
    EXPECT_EQ(names.size(), std::size_t(SEARCH_PARAM_LIST_SIZE));

    StrongProfile profile; // loads it, within every range
}

} // namespace
