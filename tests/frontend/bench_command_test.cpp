// `morvakin bench [depth]` through the real program: the last line frameworks read, and the
// refusal of depths it cannot search. The signature at the default depth is checked by the
// bench_signature test against bench/signature.txt.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "frontend/console_process.h"

#if MORVAKIN_PROCESS_TESTS

using namespace consoletest;

namespace {

TEST(BenchCommand, EndsWithNodesAndSpeedAndNothingElse) {
    // Depth 3 keeps the run short; the count must be the sum of the per-position lines.
    RunResult run = runProgram({"bench", "3"}, "");
    ASSERT_FALSE(run.hung);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> out = lines(run.out);
    ASSERT_EQ(out.size(), 25u) << run.out;
    unsigned long long sum = 0;
    const std::regex position(R"(position +\d+: nodes +(\d+)  score +-?\d+)");
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(out[i], m, position)) << out[i];
        sum += std::stoull(m[1]);
    }
    std::smatch last;
    ASSERT_TRUE(std::regex_match(out.back(), last, std::regex(R"((\d+) nodes (\d+) nps)"))) << out.back();
    EXPECT_EQ(std::stoull(last[1]), sum);
    EXPECT_GT(std::stoull(last[2]), 0u);
    EXPECT_EQ(run.out.find("Morvakin 0.02"), std::string::npos) << "no start-up banner in bench output";
}

TEST(BenchCommand, RefusesBadDepths) {
    const std::vector<std::string> cases[] = {
        {"bench", "0"}, {"bench", "65"}, {"bench", "-3"}, {"bench", "8x"}, {"bench", ""}, {"bench", "8", "9"},
    };
    for (const auto& args : cases) {
        RunResult run = runProgram(args, "");
        const std::string label = ::testing::PrintToString(args);
        ASSERT_FALSE(run.hung) << label;
        EXPECT_EQ(run.exitCode, 2) << label;
        EXPECT_EQ(run.out, "") << label;
        EXPECT_NE(run.err.find("usage: morvakin bench"), std::string::npos) << label << run.err;
    }
}

} // namespace

#endif
