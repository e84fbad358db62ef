// Start-up through the real program: the two first lines, the chosen front end, the table sizes and
// paths as the xboard driver then reports them, and the messages on standard error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "eval/nnueactive.h"
#include "frontend/console_process.h"
#include "frontend/options.h"

#if MORVAKIN_PROCESS_TESTS

using namespace consoletest;

namespace {

// The value the xboard feature line gives an engine option: option="NAME -type VALUE ...".
std::string optionValue(const std::string& out, const std::string& name) {
    size_t at = out.find("option=\"" + name + " -");
    if (at == std::string::npos) return "<missing>";
    size_t type = out.find(' ', at + 9 + name.size());
    size_t end = out.find_first_of(" \"", type + 1);
    return out.substr(type + 1, end - type - 1);
}

RunResult start(const std::vector<std::string>& args, const std::string& input = "") {
    RunResult run = runProgram(args, input, makeTempDir());
    EXPECT_FALSE(run.hung);
    EXPECT_EQ(run.signal, 0) << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(startsWith(run.out, "Morvakin 0.02\nInitializing...\n")) << run.out.substr(0, 100);
    return run;
}

constexpr const char* CONSOLE_GREETING = "Hello world! Give us a FEN\n";

TEST(Startup, TheLastModeOptionChoosesTheFrontEnd) {
    const struct {
        std::vector<std::string> args;
        const char* frontEnd;
    } cases[] = {
        {{}, "xboard"},
        {{"--mode-standard", "-x"}, "xboard"},
        {{"-e", "-d"}, "console"},
        {{"--mode-standard"}, "console"},
        {{"-d", "--mode-evaluatorlist"}, "list"},
        {{"-l", "-e"}, "test"},
        {{"-p", "-d"}, "console"},
        {{"-t", "64", "-d"}, "console"},
    };
    for (const auto& c : cases) {
        // Input every front end understands: a FEN line (a game move "e2e4" would be "Invalid FEN"
        // to the test mode), then a move.
        RunResult run = start(c.args, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\ne2e4\n");
        std::string what = c.frontEnd;
        std::string rest = run.out.substr(std::string("Morvakin 0.02\nInitializing...\n").size());
        std::string label = ::testing::PrintToString(c.args);
        if (what == "xboard") {
            EXPECT_TRUE(startsWith(rest, "feature ")) << label;
        } else if (what == "console") {
            EXPECT_TRUE(startsWith(rest, CONSOLE_GREETING)) << label;
        } else if (what == "test") {
            EXPECT_EQ(lines(rest), (std::vector<std::string>{"0", "Invalid FEN"})) << label;
        } else {
            // The FEN line is no move: its first word spoils the game, e2e4 included.
            EXPECT_EQ(rest, "") << label;
        }
    }
}

TEST(Startup, MessagesOnStandardError) {
    RunResult p = start({"-p", "-d"});
    EXPECT_EQ(p.err, "Getting evaluator params from user is currently not supported.\n");
    EXPECT_NE(p.out.find(CONSOLE_GREETING), std::string::npos) << "the chosen mode still runs";

    RunResult none = start({"-d"});
    EXPECT_EQ(none.err, "");

    // t has no short form: the parser complains, 64 is ignored, the table keeps its size.
    RunResult t = start({"-t", "64"});
    EXPECT_FALSE(t.err.empty());
    EXPECT_EQ(optionValue(t.out, "Transposition table size in MiB"), "128");

    RunResult unknown = start({"--nonsense", "--ttsize"});
    EXPECT_NE(unknown.err.find("nonsense"), std::string::npos) << unknown.err;
    EXPECT_NE(unknown.err.find("ttsize"), std::string::npos) << unknown.err;
}

TEST(Startup, SizesAndPathsReachTheTables) {
    const struct {
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> options;
    } cases[] = {
        {{},
         {{"Transposition table size in MiB", "128"},
          {"Pawn table size in MiB", "6"},
          {"Gaviota tablebase cache size in MiB", "32"},
          {"Gaviota tablebase path", "Gaviota/"},
          {"Opening book file", "book.bin"},
          {"Output selective depth and tablebase hits", "0"}}},
        {{"--ttsize=1", "--ptsize", "1", "--gavsize=5", "--gavpath=/tmp/a", "--obpath=/tmp/y.bin",
          "--showextra"},
         {{"Transposition table size in MiB", "1"},
          {"Pawn table size in MiB", "1"},
          {"Gaviota tablebase cache size in MiB", "5"},
          {"Gaviota tablebase path", "/tmp/a"},
          {"Opening book file", "/tmp/y.bin"},
          {"Output selective depth and tablebase hits", "1"}}},
        // Sizes that are no numbers: the hash tables keep their size, the cache asks for 0 bytes.
        {{"--ttsize=abc", "--ptsize=0", "--gavsize=x"},
         {{"Transposition table size in MiB", "128"},
          {"Pawn table size in MiB", "6"},
          {"Gaviota tablebase cache size in MiB", "0"}}},
        {{"--ttsize=-64", "--ptsize=-1"},
         {{"Transposition table size in MiB", "128"}, {"Pawn table size in MiB", "6"}}},
    };
    for (const auto& c : cases) {
        RunResult run = start(c.args);
        for (const auto& [name, value] : c.options)
            EXPECT_EQ(optionValue(run.out, name), value) << ::testing::PrintToString(c.args) << " " << name;
    }
}

TEST(Startup, HelpAndVersionPrintOnlyTheirAnswer) {
    std::ostringstream usage;
    printUsage(usage);
    const std::string version = "Morvakin 0.02\nNet: " + nnueNetInForce().description() + "\n";
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"--version"}, version},
        {{"--help"}, usage.str()},
        {{"-d", "--ttsize=1", "--help"}, usage.str()},
        {{"--nonsense", "--version", "--help"}, version},
    };
    for (const auto& c : cases) {
        // Input that would make any front end answer: nothing of it may show.
        RunResult run = runProgram(c.args, "xboard\nprotover 2\nquit\n", makeTempDir());
        const std::string label = ::testing::PrintToString(c.args);
        EXPECT_FALSE(run.hung) << label;
        EXPECT_EQ(run.exitCode, 0) << label;
        EXPECT_EQ(run.err, "") << label << ": nothing is reported, not even the unknown option";
        EXPECT_EQ(run.out, c.out) << label;
    }
    // An option's argument and the words after "--" are no request: the engine starts as before.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--obpath", "--help"}, std::vector<std::string>{"--", "--version"}}) {
        RunResult run = start(args, "quit\n");
        EXPECT_NE(run.out.find("feature "), std::string::npos) << ::testing::PrintToString(args);
    }
}

// The tables are zeroed pages that become resident only when a search writes to
// them, and each is made once, in the size asked for: an engine that has not
// searched holds a few megabytes whatever its table sizes and thread count
// (each of them made every table resident before).
TEST(Startup, TablesNotYetSearchedHoldNoMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' own memory hides the engine's";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "the sanitizers' own memory hides the engine's";
#endif
#endif
    if (std::getenv("MORVAKIN_LAUNCHER") && *std::getenv("MORVAKIN_LAUNCHER"))
        GTEST_SKIP() << "the launcher's memory would be measured";
    constexpr long MOST_KILOBYTES = 30 * 1024;
    const struct {
        std::vector<std::string> args;
        std::string input;
    } cases[] = {
        {{}, "xboard\nprotover 2\nquit\n"}, // 128 MiB transposition table, 6 MiB
                                            // pawn table
        {{"--ttsize=1", "--ptsize=1", "--gavsize=1"}, "xboard\nprotover 2\nquit\n"},
        {{"--ttsize=512", "--ptsize=64"}, "xboard\nprotover 2\nquit\n"},
        // The new game clears a table no search has used: nothing to write.
        {{"-u"},
         "uci\nsetoption name Hash value 512\nsetoption name PawnHash value "
         "64\nucinewgame\n"
         "setoption name Clear Hash\nisready\nquit\n"},
        // Helpers with all their rows, parked.
        {{"--threads=64"}, "xboard\nprotover 2\nquit\n"},
        {{"-u"},
         "uci\nsetoption name Threads value 32\nsetoption name Threads value "
         "64\nisready\nquit\n"},
    };
    for (const auto& c : cases) {
        RunResult run = start(c.args, c.input);
        const std::string label = ::testing::PrintToString(c.args) + " " + c.input;
        EXPECT_TRUE(run.out.find("done=1") != std::string::npos ||
                    run.out.find("readyok") != std::string::npos)
            << label;
        EXPECT_EQ(run.err, "") << label;
        EXPECT_GT(run.peakKilobytes, 0) << label;
        EXPECT_LT(run.peakKilobytes, MOST_KILOBYTES) << label;
    }
}

} // namespace

#endif // MORVAKIN_PROCESS_TESTS
