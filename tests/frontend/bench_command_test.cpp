// `morvakin bench [depth [threads]]` through the real program: the last line frameworks read, and
// the refusal of depths and thread counts it cannot use. The signature at the default depth is checked by the
// bench_signature test against bench/signature.txt.
#include <gtest/gtest.h>

#include <cstdio>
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
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        int index = 0, score = 0, end = 0;
        unsigned long long nodes = 0;
        ASSERT_EQ(
            std::sscanf(out[i].c_str(), "position %d: nodes %llu score %d%n", &index, &nodes, &score, &end),
            3)
            << out[i];
        EXPECT_EQ(index, int(i + 1));
        EXPECT_EQ(size_t(end), out[i].size()) << out[i];
        sum += nodes;
    }
    unsigned long long nodes = 0, nps = 0;
    int end = 0;
    ASSERT_EQ(std::sscanf(out.back().c_str(), "%llu nodes %llu nps%n", &nodes, &nps, &end), 2) << out.back();
    EXPECT_EQ(size_t(end), out.back().size()) << out.back();
    EXPECT_EQ(nodes, sum);
    EXPECT_GT(nps, 0u);
    EXPECT_EQ(run.out.find("Morvakin 0.02"), std::string::npos) << "no start-up banner in bench output";
}

// With helper threads the same lines come out, the count summing the helpers' nodes too.
TEST(BenchCommand, SeveralThreadsGiveTheSameLines) {
    RunResult run = runProgram({"bench", "4", "2"}, "");
    ASSERT_FALSE(run.hung);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> out = lines(run.out);
    ASSERT_EQ(out.size(), 25u) << run.out;
    unsigned long long nodes = 0, nps = 0;
    ASSERT_EQ(std::sscanf(out.back().c_str(), "%llu nodes %llu nps", &nodes, &nps), 2) << out.back();
    EXPECT_GT(nodes, 0u);
}

TEST(BenchCommand, RefusesBadDepthsAndThreadCounts) {
    const std::vector<std::string> cases[] = {
        {"bench", "0"},        {"bench", "65"},      {"bench", "-3"},
        {"bench", "8x"},       {"bench", ""},        {"bench", "8", "0"},
        {"bench", "8", "257"}, {"bench", "8", "2x"}, {"bench", "8", "2", "1"},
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
