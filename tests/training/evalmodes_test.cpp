// The tuning modes through the real program: the quiescence score of FEN lines (-e), and the
// feature lines (-l) and trace lines (--mode-evaluatortrace) of game records.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/board.h"
#include "eval/evaluator.h"
#include "eval/trace.h"
#include "frontend/console_process.h"
#include "search/searcher.h"

#if MORVAKIN_PROCESS_TESTS

using namespace consoletest;
using namespace std::string_literals;

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The output after the two start-up lines.
std::vector<std::string> modeOutput(const std::string& mode, const std::string& input) {
    RunResult run = runProgram({mode}, input, makeTempDir());
    EXPECT_FALSE(run.hung);
    EXPECT_EQ(run.signal, 0) << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> out = lines(run.out);
    EXPECT_GE(out.size(), 2u);
    if (out.size() < 2) return {};
    EXPECT_EQ(out[0], "Morvakin 0.02");
    EXPECT_EQ(out[1], "Initializing...");
    return std::vector<std::string>(out.begin() + 2, out.end());
}

// An engine of the test's own, to compute what the program should write.
struct Engine {
    std::unique_ptr<Board> board = std::make_unique<Board>();
    std::unique_ptr<Evaluator> evaluator = std::make_unique<Evaluator>(*board);
    std::unique_ptr<Searcher> searcher =
        std::make_unique<Searcher>(board.get(), evaluator.get(), nullptr, nullptr);

    Engine() { setFen(START); }
    bool setFen(const std::string& fen) {
        if (!board->setFen(fen.c_str())) return false;
        evaluator->initMaterial();
        return true;
    }
    int whiteQuiescence() {
        searcher->rootPly = board->ply;
        int q = searcher->quiescenceSearch(-300000, 300000, nullptr, false);
        return board->sideToMove == BLACK ? -q : q;
    }
    void play(uchar from, uchar to) {
        Move m = board->squaresToMove(from, to);
        board->move(m);
        evaluator->moveMade(m);
        evaluator->initMaterial();
    }
    std::string traceLine() {
        std::ostringstream out;
        writeTrace(out, evaluator->trace());
        std::string line = out.str();
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return line;
    }
    std::string featureLine() {
        std::ostringstream out;
        evaluator->list(out);
        std::string line = out.str();
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return line;
    }
};

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> result;
    for (std::string w; in >> w;)
        result.push_back(w);
    return result;
}

TEST(TuningEvaluatorTest, ScoresFromWhitesPointOfViewOneLinePerPosition) {
    // White to move; Black to move a queen up (after leading spaces); a capture-rich position.
    const std::string blackUp = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR b KQkq - 0 1";
    const std::string tactics = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 5 4";
    const std::string input = std::string(START) + "\n   " + blackUp + "\n" + tactics + "\r\n";
    std::vector<std::string> out = modeOutput("-e", input);

    Engine engine;
    std::vector<std::string> expected;
    for (const std::string& fen : {std::string(START), blackUp, tactics}) {
        ASSERT_TRUE(engine.setFen(fen));
        expected.push_back(std::to_string(engine.whiteQuiescence()));
    }
    EXPECT_EQ(out, expected);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_LT(std::stoi(out[1]), -800) << "Black's extra queen counts against White";
}

TEST(TuningEvaluatorTest, BlankOverlongAndBrokenLines) {
    const std::string good = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
    Engine engine;
    ASSERT_TRUE(engine.setFen(good));
    const std::string score = std::to_string(engine.whiteQuiescence());
    const struct {
        const char* name;
        std::string input;
        std::vector<std::string> expected;
    } cases[] = {
        {"nothing", "", {}},
        {"blank lines hold no position", "\n  \n\t\n" + good + "\n\n", {score}},
        {"no line break at the end", good, {score}},
        {"garbage", "garbage\n" + good + "\n", {"Invalid FEN", score}},
        {"a line of 5000 characters", std::string(5000, 'k') + "\n" + good + "\n", {"Invalid FEN", score}},
        // One line is one position however long it is: no part of it is read as a line of its own.
        {"a FEN line longer than 999 characters",
         good + std::string(3000, ' ') + "\n" + good + "\n",
         {score, score}},
        {"binary noise", "\x01\xff\x80/8/8\0 w\n"s + good + "\n", {"Invalid FEN", score}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modeOutput("-e", c.input), c.expected) << c.name;
}

std::string repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

bool isFeatureLine(const std::string& line) {
    std::vector<std::string> fields = words(line);
    if (fields.size() != 137 || line.back() != ' ') return false;
    for (const auto& f : fields)
        if (f.find_first_not_of("-0123456789") != std::string::npos) return false;
    return true;
}

TEST(TuningFeatureList, OneLinePerMoveAndResultsStartNewGames) {
    std::vector<std::string> out = modeOutput("-l", "e2e4 e7e5 1-0 e2e4\n");
    ASSERT_EQ(out.size(), 3u);
    for (const auto& line : out)
        EXPECT_TRUE(line == "Not quiet" || isFeatureLine(line)) << line;
    EXPECT_EQ(out[2], out[0]) << "the third move is White's first move of a new game";

    // The line of the quiet position after 1.e4 is the evaluator's own, Black to move (-1 in field 129).
    Engine engine;
    engine.play(12, 28);
    ASSERT_EQ(engine.whiteQuiescence(), engine.evaluator->evaluate());
    EXPECT_EQ(out[0], engine.featureLine().substr(0, out[0].size()));
    EXPECT_EQ(words(out[0]).at(128), "-1");
}

TEST(TuningFeatureList, GamesWithCapturesCastlingPromotionsAndBadWords) {
    // 1.e4 d5 2.exd5: the pawn can be taken back at once, so that position is not quiet.
    const std::string promotion = "e2e4 d7d5 e4d5 c7c6 d5c6 g8f6 c6b7 b8d7 b7a8";
    const struct {
        const char* name;
        std::string input;
        size_t lines;   // one per usable move
        int notQuietAt; // a line that must be "Not quiet", or -1
    } cases[] = {
        {"capture with a recapture", "e2e4 d7d5 e4d5 1-0", 3, 2},
        {"castling words of both sides", "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 O-O f8c5 d2d3 O-O *", 10, -1},
        {"queen-side castling", "d2d4 d7d5 b1c3 b8c6 c1f4 c8f5 d1d2 d8d7 O-O-O O-O-O 0-1", 10, -1},
        // After the promotion the queen moves along a diagonal (a8b7): only a queen can.
        {"promotion to a queen, lower case", promotion + "q e7e6 a8b7 1-0", 11, -1},
        {"promotion to a queen, upper case", promotion + "Q e7e6 a8b7 1-0", 11, -1},
        {"a rook cannot go on like a queen", promotion + "r e7e6 a8b7 1-0", 10, -1},
        // A word that is no move spoils the rest of its game, up to the next result.
        {"bad words", "e2e4 zz e7e5 1-0 e2e4 e9e7 e7e5 * O-O-O e2e4 1/2-1/2 \xff\xfe\x80\x81 d2d4 0-1 d2d4",
         3, -1},
        {"illegal moves", "e2e5 e7e5 * e2e4 e2e4 * e1e2 1-0 a2a4 a7a5 a1a3 b7b6 a3h3 * ", 6, -1},
        {"nothing but results", "1-0 0-1 * 1/2-1/2", 0, -1},
        // 2200 plies: the game record holds 2000, later moves are refused, nothing overflows.
        {"a game longer than the record", repeated("g1f3 g8f6 f3g1 f6g8 ", 550), 2000, -1},
    };
    for (const auto& c : cases) {
        std::vector<std::string> out = modeOutput("-l", c.input);
        ASSERT_EQ(out.size(), c.lines) << c.name;
        for (const auto& line : out)
            EXPECT_TRUE(line == "Not quiet" || isFeatureLine(line)) << c.name;
        if (c.notQuietAt >= 0) {
            EXPECT_EQ(out.at(c.notQuietAt), "Not quiet") << c.name;
        }
    }
}

TEST(TuningFeatureList, PromotionLettersOfEitherCaseGiveTheSameGame) {
    const std::string game = "e2e4 d7d5 e4d5 c7c6 d5c6 g8f6 c6b7 b8d7 b7a8";
    EXPECT_EQ(modeOutput("-l", game + "q e7e6 a8b7"), modeOutput("-l", game + "Q e7e6 a8b7"));
}

// The trace mode reads game records as the feature-list mode does: a line for the same moves,
// "Not quiet" for the same positions, and for every quiet one the evaluator's own trace line.
TEST(TuningTrace, TheListModesPositionsTracedByTheEvaluator) {
    const std::string games = "e2e4 d7d5 e4d5 d8d5 b1c3 d5a5 d2d4 c7c6 g1f3 1-0 "
                              "e2e4 zz e7e5 1-0 d2d4 g8f6 c2c4 e7e6 *";
    const std::vector<std::string> listed = modeOutput("-l", games);
    const std::vector<std::string> traced = modeOutput("--mode-evaluatortrace", games);
    ASSERT_EQ(traced.size(), listed.size());
    ASSERT_EQ(traced.size(), 14u);

    const std::vector<std::pair<uchar, uchar>> firstGame = {{12, 28}, {51, 35}, {28, 35}, {59, 35}, {1, 18},
                                                            {35, 32}, {11, 27}, {50, 42}, {6, 21}};
    Engine engine;
    int quiet = 0;
    for (std::size_t i = 0; i < traced.size(); ++i) {
        EXPECT_EQ(traced[i] == "Not quiet", listed[i] == "Not quiet") << i;
        if (i < firstGame.size()) {
            engine.play(firstGame[i].first, firstGame[i].second);
            if (listed[i] != "Not quiet") {
                EXPECT_EQ(traced[i], engine.traceLine()) << i;
                ++quiet;
            }
        }
    }
    EXPECT_GE(quiet, 5);
    EXPECT_EQ(traced[0].substr(0, 5), "*1/1 ");
}

} // namespace

#endif // MORVAKIN_PROCESS_TESTS
