// The net through the real program: UCI's eval prints the net's and the hand-made evaluation, EvalFile
// loads a net or refuses a file with an info string and keeps the net in force, its default name
// always means the compiled-in net (never a file of that name), export_net writes the net in force,
// Use NNUE shows its value; on the command line --evalfile and --use-nnue do the same, a refused file
// reported on standard error, and --version names the net.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "eval/evaluator.h"
#include "eval/nnueactive.h"
#include "eval/nnueevaluator.h"
#include "eval/weights.h"
#include "frontend/console_process.h"
#include "frontend/globals.h"
#include "frontend/netoptions.h"
#include "search/nnuechoice.h"
#include "search/player.h"
#include "search/profiles.h"

namespace {

// Another net: the placeholder's weights under another name and output bias.
std::vector<unsigned char> otherNetBytes() {
    NnueNet net = nnueNetInForce();
    net.name = "other";
    net.outputBias = 300 * 255 * 64 / 400;
    return nnueFileBytes(net);
}

std::string writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

} // namespace

#if MORVAKIN_PROCESS_TESTS

using namespace consoletest;

namespace {

std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string otherDescription() {
    NnueNet net = nnueNetInForce();
    net.name = "other";
    return net.description();
}

// The three lines of eval for a net description and the two scores.
std::string evalLines(const std::string& net, int nnue, int handMade) {
    return "Net: " + net + "\nNNUE evaluation: " + std::to_string(nnue) +
           " (White's point of view, centipawns)\nHand-made evaluation: " + std::to_string(handMade) +
           " (White's point of view, centipawns)\n";
}

// The scores eval must print for a position, computed here with the net's bytes.
void expectedScores(const std::vector<unsigned char>& netBytes, const char* fen, int& nnue, int& handMade) {
    static Board b;
    ASSERT_TRUE(b.setFen(fen));
    NnueNet net;
    std::string error;
    ASSERT_TRUE(readNnueNet(netBytes.data(), netBytes.size(), net, error)) << error;
    NnueEvaluator e(b, net);
    e.reset();
    nnue = e.evaluate();
    Evaluator hand(b, 0);
    hand.initMaterial();
    handMade = hand.evaluate();
}

const char* const AFTER_E4_FEN = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

} // namespace

TEST(NnueOptions, UciEvalEvalFileExportNetAndUseNnue) {
    const std::string dir = makeTempDir();
    const std::vector<unsigned char> placeholder(DEFAULT_NNUE_DATA, DEFAULT_NNUE_DATA + DEFAULT_NNUE_SIZE);
    const std::string other = writeBytes(dir + "/other.nnue", otherNetBytes());
    const std::string bad = writeBytes(dir + "/bad.nnue", {'n', 'o', 't', ' ', 'a', ' ', 'n', 'e', 't'});
    // A file named as the compiled-in net, where the program runs: never read in its place.
    writeBytes(dir + "/" + embeddedNnueName(), {'x'});
    const std::string exported = dir + "/exported net.nnue";
    const std::vector<std::string> commands = {
        "uci",
        "position startpos moves e2e4",
        "eval",
        "setoption name EvalFile value " + bad,
        "eval",
        "setoption name EvalFile value " + other,
        "uci",
        "eval",
        "export_net " + exported,
        "export_net",
        "setoption name EvalFile value " + embeddedNnueName(),
        "eval",
        "setoption name Use NNUE value true",
        "uci",
        "quit",
    };
    std::string input;
    for (const std::string& command : commands)
        input += command + "\n";
    RunResult run = runProgram({"-u"}, input, dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    int nnue = 0, handMade = 0, otherNnue = 0, otherHandMade = 0;
    expectedScores(placeholder, AFTER_E4_FEN, nnue, handMade);
    expectedScores(otherNetBytes(), AFTER_E4_FEN, otherNnue, otherHandMade);
    ASSERT_NE(nnue, otherNnue) << "the two nets must differ for the test to tell them apart";
    const std::string mine = evalLines(nnueNetInForce().description(), nnue, handMade);
    // Before the bad file, after it (the net stays), and after the compiled-in net's name.
    EXPECT_EQ(countOf(run.out, "\n" + mine), 3) << run.out;
    EXPECT_EQ(countOf(run.out, "\n" + evalLines(otherDescription(), otherNnue, handMade)), 1) << run.out;
    EXPECT_NE(run.out.find("\ninfo string EvalFile refused, the net stays " + embeddedNnueName() + ": " +
                           bad + ": no net file of this engine (no MVKN header)\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(countOf(run.out, "info string"), 2) << "the bad file and the bare export_net only: " << run.out;
    EXPECT_NE(run.out.find("\ninfo string export_net needs a file name\n"), std::string::npos) << run.out;
    const std::string option = "\noption name EvalFile type string default ";
    EXPECT_EQ(countOf(run.out, option + embeddedNnueName() + "\n"), 2) << run.out;
    EXPECT_EQ(countOf(run.out, option + other + "\n"), 1) << run.out;
    EXPECT_EQ(countOf(run.out, "\noption name Use NNUE type check default false\n"), 2) << run.out;
    EXPECT_EQ(countOf(run.out, "\noption name Use NNUE type check default true\n"), 1) << run.out;
    EXPECT_EQ(readBytes(exported), otherNetBytes()) << "export_net writes the net in force";
}

TEST(NnueOptions, CommandLineNetAndSwitch) {
    const std::string dir = makeTempDir();
    const std::string other = writeBytes(dir + "/other.nnue", otherNetBytes());
    std::vector<unsigned char> truncated = otherNetBytes();
    truncated.resize(truncated.size() / 2);
    const std::string broken = writeBytes(dir + "/broken.nnue", truncated);

    RunResult run = runProgram({"--evalfile=" + broken, "-u"}, "uci\neval\nquit\n", dir);
    EXPECT_EQ(run.exitCode, 0) << "a refused net is no reason to stop";
    EXPECT_EQ(run.err.rfind("morvakin: " + broken + ": truncated: ", 0), 0u) << run.err;
    EXPECT_NE(run.out.find("\nNet: " + nnueNetInForce().description() + "\n"), std::string::npos) << run.out;

    run = runProgram({"--evalfile=" + other, "--use-nnue=true", "-u"}, "uci\neval\nquit\n", dir);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("\nNet: " + otherDescription() + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\noption name EvalFile type string default " + other + "\n"), std::string::npos);
    EXPECT_NE(run.out.find("\noption name Use NNUE type check default true\n"), std::string::npos);

    run = runProgram({"--use-nnue=yes", "-u"}, "uci\nquit\n", dir);
    EXPECT_EQ(run.err, "morvakin: --use-nnue needs true or false, not 'yes'\n");
    EXPECT_NE(run.out.find("\noption name Use NNUE type check default false\n"), std::string::npos);

    run = runProgram({"--version", "--evalfile=" + other}, "", dir);
    EXPECT_EQ(run.out, "Morvakin 0.02\nNet: " + otherDescription() + "\n");
}

#endif // MORVAKIN_PROCESS_TESTS

// In the engine itself: a net made the one in force, and a turn of the switch, empty the evaluation
// caches (a new weights generation) and the thinking thread's evaluator follows the new net; a
// refused file changes nothing; the switch asks for the net in the strong profile only.
TEST(NnueOptions, ANewNetOrSwitchEmptiesTheCachesAndOnlyTheStrongProfilePlaysIt) {
    const std::string path = (std::filesystem::temp_directory_path() / "morvakin-other-net.nnue").string();
    writeBytes(path, otherNetBytes());
    player.nnue = &nnueEvaluator;
    ASSERT_TRUE(board.setFen(START_FEN));
    nnueEvaluator.reset();
    const int before = nnueEvaluator.evaluate();

    std::string error;
    unsigned generation = activeWeightsGeneration;
    EXPECT_FALSE(setEvalFile(path + ".missing", error));
    EXPECT_EQ(activeWeightsGeneration, generation);
    EXPECT_EQ(nnueNetInForce().name, embeddedNnueName());
    ASSERT_TRUE(setEvalFile(path, error)) << error;
    EXPECT_NE(activeWeightsGeneration, generation);
    EXPECT_EQ(nnueNetInForce().name, "other");
    NnueEvaluator fresh(board, nnueNetInForce());
    fresh.reset();
    EXPECT_EQ(nnueEvaluator.evaluate(), fresh.evaluate());
    EXPECT_NE(nnueEvaluator.evaluate(), before);
    generation = activeWeightsGeneration;
    ASSERT_TRUE(setEvalFile(embeddedNnueName(), error));
    EXPECT_NE(activeWeightsGeneration, generation);
    EXPECT_EQ(nnueEvaluator.evaluate(), before);
    std::filesystem::remove(path);

    generation = activeWeightsGeneration;
    setUseNnue(true);
    EXPECT_NE(activeWeightsGeneration, generation);
    EXPECT_FALSE(nnueEvaluates()) << "the design profile plays its own evaluation";
    ASSERT_TRUE(useSearchProfile(*findSearchProfile("strong"), error)) << error;
    EXPECT_TRUE(nnueEvaluates());
    setUseNnue(false);
    EXPECT_FALSE(nnueEvaluates());
    ASSERT_TRUE(useSearchProfile(*findSearchProfile(DEFAULT_SEARCH_PROFILE), error)) << error;
}
