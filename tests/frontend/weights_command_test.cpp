// Weight sets and search profiles through the real program: `morvakin weights` prints the built-in
// set and search parameters, the printed text loaded back gives the bench signature, another set its
// own stable count, a profile and a file's search parameters go in that order, and a bad file or
// profile stops the program before any protocol output in every mode; in UCI, WeightsFile refuses a
// bad file in an info string.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eval/weightfile.h"
#include "eval/weights.h"
#include "frontend/console_process.h"
#include "search/profiles.h"
#include "search/searchparamfile.h"

#if MORVAKIN_PROCESS_TESTS

using namespace consoletest;

namespace {

constexpr unsigned long long BENCH_SIGNATURE = 3743044;
constexpr const char* STARTUP_LINES = "Morvakin 0.02\nInitializing...\n";

std::string weightsText(const EvalWeights& set) {
    std::ostringstream out;
    printWeights(out, set);
    return out.str();
}

std::string builtInText() { return weightsText(BUILTIN_WEIGHTS); }

// The search parameters as `morvakin weights` prints them after the weights, a blank line between.
std::string searchText(const SearchParams& set = BUILTIN_SEARCH_PARAMS) {
    std::ostringstream out;
    printSearchParams(out, set);
    return "\n" + out.str();
}

// Writes text to a fresh file and returns its path.
std::string writeFile(const std::string& name, const std::string& text) {
    const std::string path = makeTempDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The built-in text with one weight's line replaced.
std::string withLine(const std::string& weight, const std::string& replacement) {
    std::string text;
    for (const std::string& line : lines(builtInText()))
        text += (line.rfind(weight + " ", 0) == 0 ? replacement : line) + "\n";
    return text;
}

// The node count of a bench run's last line; 0 when the run failed.
unsigned long long benchNodes(const std::vector<std::string>& args) {
    RunResult run = runProgram(args, "");
    EXPECT_FALSE(run.hung);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> out = lines(run.out);
    unsigned long long nodes = 0, nps = 0;
    if (out.empty() || std::sscanf(out.back().c_str(), "%llu nodes %llu nps", &nodes, &nps) != 2) return 0;
    return nodes;
}

} // namespace

TEST(WeightsCommand, PrintsTheBuiltInSetAndALoadedOne) {
    RunResult run = runProgram({"weights"}, "");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, builtInText() + searchText());
    EXPECT_EQ(run.err, "");

    // A loaded file prints back as read: values changed, comments the program's own.
    const std::string path = writeFile("w.txt", withLine("BISHOP_PAIR", "BISHOP_PAIR 16 70 # mine"));
    RunResult loaded = runProgram({"--weights=" + path, "weights"}, "");
    EXPECT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_EQ(loaded.out,
              withLine("BISHOP_PAIR", "BISHOP_PAIR 16 70  # middlegame endgame; -500 to 500") + searchText());

    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"weights", "now"}, {"weights", "--spsa", "now"}}) {
        RunResult extra = runProgram(args, "");
        EXPECT_EQ(extra.exitCode, 2);
        EXPECT_EQ(extra.out, "");
        EXPECT_EQ(extra.err, "usage: morvakin [--weights=FILE] [--profile=NAME] weights [--spsa]\n");
    }
}

// The profile's search parameters and weights, then a file's on top; --spsa prints the parameters in
// force as OpenBench's SPSA input.
TEST(WeightsCommand, ProfileThenFileInThePrintedParameters) {
    static ParameterFile strong;
    std::string error;
    ASSERT_TRUE(readSearchProfile(*findSearchProfile("strong"), strong, error)) << error;
    SearchParams expected = BUILTIN_SEARCH_PARAMS;
    strong.search.applyTo(expected);
    const std::string strongWeights = weightsText(strong.weights); // the built-in set when it has none
    RunResult run = runProgram({"--profile=strong", "weights"}, "");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, strongWeights + searchText(expected));

    // A file of search parameters goes on top of the profile's and keeps its weights; a file with
    // weights replaces them too; in either order.
    const std::string file = writeFile("search.txt", "LMR_BASE 700\nCHECK_EXTENSION 8\n");
    SearchParams withFile = expected;
    withFile.lmrBase = 700;
    withFile.checkExtension = 8;
    EvalWeights other = BUILTIN_WEIGHTS;
    other.bishopPair = {30, 80};
    const std::string otherFile = writeFile("other.txt", withLine("BISHOP_PAIR", "BISHOP_PAIR 30 80"));
    const struct {
        std::string path, out;
    } files[] = {
        {file, strongWeights + searchText(withFile)},
        {otherFile, weightsText(other) + searchText(expected)},
    };
    for (const auto& f : files) {
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{"--profile=strong", "--weights=" + f.path, "weights"},
                                                   {"weights", "--weights=" + f.path, "--profile=strong"}}) {
            SCOPED_TRACE(::testing::PrintToString(args));
            run = runProgram(args, "");
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.out, f.out);
        }
    }

    run = runProgram({"--weights=" + file, "weights", "--spsa"}, "");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> spsa = lines(run.out);
    EXPECT_EQ(int(spsa.size()), SEARCH_PARAM_LIST_SIZE);
    EXPECT_NE(std::find(spsa.begin(), spsa.end(), "LMR_BASE, int, 700, 0, 100000, 70, 0.002"), spsa.end())
        << run.out;
}

// The printed built-in set is today's engine: the signature. Another set has a count of its own,
// the same run after run, with --weights before or after "bench".
TEST(WeightsCommand, BenchCountsOfTheBuiltInAndAnotherSet) {
    const std::string builtIn = writeFile("builtin.txt", builtInText());
    EXPECT_EQ(benchNodes({"--weights=" + builtIn, "bench"}), BENCH_SIGNATURE);
    // All that `morvakin weights` prints: the search and the evaluation at their built-in values are
    // today's, also on top of another profile (which may bring weights of its own).
    const std::string printed = writeFile("printed.txt", runProgram({"weights"}, "").out);
    EXPECT_EQ(benchNodes({"--weights=" + printed, "bench"}), BENCH_SIGNATURE);
    EXPECT_EQ(benchNodes({"bench", "--profile=strong", "--weights=" + printed}), BENCH_SIGNATURE);
    const std::string search = writeFile("search.txt", searchText());
    EXPECT_EQ(benchNodes({"--weights=" + search, "bench"}), BENCH_SIGNATURE);
    EXPECT_NE(benchNodes({"--profile=strong", "bench", "4"}), 0u);

    const std::string other = writeFile("other.txt", withLine("BISHOP_PAIR", "BISHOP_PAIR 30 80"));
    const unsigned long long first = benchNodes({"bench", "--weights=" + other});
    EXPECT_NE(first, BENCH_SIGNATURE);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(benchNodes({"--weights=" + other, "bench"}), first);
}

// A refused file: exit status 1, the reason with file and line on standard error, and on standard
// output nothing past the start-up lines, whatever mode was asked for. An unknown profile is a usage
// error the same way, with status 2.
TEST(WeightsCommand, BadFilesAndUnknownProfilesStopTheProgramInEveryMode) {
    const std::string bad = writeFile("bad.txt", withLine("KING_ADVANCED", "KING_ADVANCED seven"));
    int line = 0;
    for (const std::string& text : lines(builtInText())) {
        ++line;
        if (text.rfind("KING_ADVANCED ", 0) == 0) break;
    }
    const std::string reason =
        bad + ":" + std::to_string(line) + ": KING_ADVANCED: 'seven' is no whole number";
    const std::string missing = "/no/such/folder/weights.txt";
    auto unknown = [](const std::string& name) {
        return "--profile needs design or strong, not '" + name + "'\n";
    };
    const struct {
        std::vector<std::string> args;
        const char* out;
        std::string err;
        int status = 1;
    } cases[] = {
        {{"--weights=" + bad}, STARTUP_LINES, reason},
        {{"-u", "--weights", bad}, STARTUP_LINES, reason},
        {{"--mode-standard", "--weights=" + bad}, STARTUP_LINES, reason},
        {{"-e", "--weights=" + bad}, STARTUP_LINES, reason},
        {{"bench", "--weights=" + bad}, "", reason},
        {{"--weights=" + bad, "weights"}, "", reason},
        {{"--weights=" + missing, "-u"}, STARTUP_LINES, missing + ": cannot be opened"},
        {{"--profile=fast"}, STARTUP_LINES, unknown("fast"), 2},
        {{"-u", "--profile", "fast"}, STARTUP_LINES, unknown("fast"), 2},
        {{"--mode-standard", "--profile=fast"}, STARTUP_LINES, unknown("fast"), 2},
        {{"--profile=Strong"}, STARTUP_LINES, unknown("Strong"), 2}, // names keep their letter case
        {{"bench", "--profile=fast"}, "", unknown("fast"), 2},
        {{"--profile=", "weights"}, "", unknown(""), 2},
        {{"datagen", "--profile=fast", "--games=1"}, "", unknown("fast"), 2},
        {{"--profile=fast", "--weights=" + bad}, STARTUP_LINES, unknown("fast"), 2}, // the profile first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        RunResult run = runProgram(c.args, "uci\nxboard\nprotover 2\nquit\n");
        EXPECT_FALSE(run.hung);
        EXPECT_EQ(run.exitCode, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err.rfind("morvakin: " + c.err, 0), 0u) << run.err;
    }
}

// UCI's WeightsFile: a refused file is named in an info string and the option keeps its value; a
// good one is taken (and shown as the default), and the engine searches with it.
TEST(WeightsCommand, UciWeightsFileOption) {
    const std::string bad = writeFile("bad.txt", builtInText() + "NOT_A_WEIGHT 1\n");
    const std::string good = writeFile("good.txt", withLine("BISHOP_PAIR", "BISHOP_PAIR 30 80"));
    const int badLine = int(lines(builtInText()).size()) + 1;
    RunResult run = runProgram({"-u"}, "uci\nsetoption name WeightsFile value " + bad +
                                           "\nuci\nsetoption name WeightsFile value " + good +
                                           "\nuci\nposition startpos\ngo depth 3\nisready\nquit\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\ninfo string WeightsFile refused, the weights stay as they were: " + bad + ":" +
                           std::to_string(badLine) + ": unknown weight 'NOT_A_WEIGHT'\n"),
              std::string::npos)
        << run.out;
    const std::string option = "\noption name WeightsFile type string default ";
    EXPECT_EQ(countOf(run.out, option + "<empty>\n"), 2) << run.out;
    EXPECT_EQ(countOf(run.out, option + good + "\n"), 1) << run.out;
    EXPECT_NE(run.out.find("\nbestmove "), std::string::npos) << run.out;
}

#endif // MORVAKIN_PROCESS_TESTS
