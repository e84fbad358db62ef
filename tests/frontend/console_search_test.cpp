// The console's search commands through the real program: think with its trace, the book and
// tablebase shortcuts, positions without a move, analyze, see and qsearch.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/board.h"
#include "eval/evaluator.h"
#include "frontend/console_session.h"

#if MORVAKIN_PROCESS_TESTS

using namespace consoletest;

namespace {

// A middlegame position that no book holds and no tablebase knows.
constexpr const char* ITALIAN = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";

// A run that never started also fails here: its exit code stays -1 while hung and signal keep
// their harmless defaults. A run killed at the time-out normally fails all three checks, with
// SIGKILL as its signal.
void expectClean(const Session& s) {
    EXPECT_FALSE(s.run.hung);
    EXPECT_EQ(s.run.signal, 0) << s.run.err;
    EXPECT_EQ(s.run.exitCode, 0) << s.run.err;
}

// Gives -1 when the line names no depth. No iteration has that number, so the comparison with the
// expected depth then fails instead of throwing. The 7 skipped characters are the length of "
// depth ", and std::stoi stops at the first character after the digits.
int depthOf(const std::string& line) {
    size_t at = line.find(" depth ");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + 7));
}

TEST(ConsoleThink, TracesEveryIterationAndLeavesTheBoardAlone) {
    Session s = console(ITALIAN, "think 5 0\n");
    expectClean(s);
    // One report follows the FEN and one follows the command, so replies[0] holds just what think
    // printed. The indexing below relies on this count, hence the ASSERT.
    ASSERT_EQ(s.reports.size(), 2u);
    const auto& trace = s.replies[0];
    ASSERT_FALSE(trace.empty());

    // Iterations 1 to 5, each: one line per root move, then the statistics line.
    int depth = 1, movesThisDepth = 0;
    std::set<std::string> rootMoves;
    // Stops one short of the end because the last line is the result, which is checked after the
    // loop.
    for (size_t i = 0; i + 1 < trace.size(); ++i) {
        const std::string& line = trace[i];
        if (startsWith(line, "# Nodes: ")) {
            EXPECT_GT(movesThisDepth, 0) << "depth " << depth;
            ++depth;
            movesThisDepth = 0;
            continue;
        }
        ASSERT_TRUE(startsWith(line, "# Thinking move ")) << line;
        EXPECT_EQ(depthOf(line), depth) << line;
        EXPECT_NE(line.find(" Time elapsed (us): "), std::string::npos) << line;
        // The aspiration text is demanded from the second iteration on, and not of root moves that
        // the trace marks as illegal.
        if (depth >= 2 && line.find(" illegal") == std::string::npos) {
            EXPECT_NE(line.find(" Aspiration search "), std::string::npos) << line;
        }
        ++movesThisDepth;
    }
    // The counter starts at 1 and each statistics line raises it, so five iterations leave it at
    // 6. A missing or an extra iteration shows up here.
    EXPECT_EQ(depth, 6) << "five statistics lines, one per iteration";
    EXPECT_TRUE(startsWith(trace.back(), "Evaluation: ")) << trace.back();
    EXPECT_NE(trace.back().find(", move: "), std::string::npos);
    EXPECT_EQ(trace.back().find(", move: none"), std::string::npos);

    // The board is unchanged, and "nodes" was set back to 0 after the result line.
    EXPECT_EQ(reportFen(s.reports[1]), ITALIAN);
}

TEST(ConsoleThink, BookPositionGivesOnlyTheResult) {
    std::string dir = makeTempDir();
    // The book must be in place before the program starts, and dir must be handed to console,
    // which otherwise runs the program in a new empty directory without a book.
    writeStartBook(dir + "/book.bin");
    Session s = console(START, "think 3 100\n", {}, dir);
    expectClean(s);
    ASSERT_GE(s.replies.size(), 1u);
    EXPECT_EQ(s.replies[0], std::vector<std::string>{"Evaluation: 0, move: Pe2-e4, nodes 0"});
}

TEST(ConsoleThink, NoIterationOrNoMoveGivesNoMove) {
    const std::string mated = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";
    const std::string stalemate = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
    // Works out the expected score in the test process, so the cases hold no fixed evaluation that
    // would need changing with the evaluator. The sign is turned when Black is to move; both uses
    // below have White to move and take the value as it is.
    auto staticScore = [](const std::string& fen) {
        auto b = boardFrom(fen);
        Evaluator e(*b);
        e.initMaterial();
        int v = e.evaluate();
        return b->sideToMove == WHITE ? v : -v;
    };
    // The first two positions have no legal move: White is checkmated in one, Black is stalemated
    // in the other. The last two have moves, but depths 0 and -4 allow no iteration, so the static
    // score is reported without a move.
    const struct {
        std::string fen;
        std::string command;
        std::string result;
    } cases[] = {
        {mated, "think 3 0", "Evaluation: -30000, move: none, nodes 0"},
        {stalemate, "think 3 0", "Evaluation: 0, move: none, nodes 0"},
        {ITALIAN, "think 0 0",
         "Evaluation: " + std::to_string(staticScore(ITALIAN)) + ", move: none, nodes 0"},
        {ITALIAN, "think -4 0",
         "Evaluation: " + std::to_string(staticScore(ITALIAN)) + ", move: none, nodes 0"},
    };
    for (const auto& c : cases) {
        Session s = console(c.fen, c.command + "\n");
        expectClean(s);
        ASSERT_GE(s.replies.size(), 1u);
        ASSERT_FALSE(s.replies[0].empty()) << c.command;
        // Only the last line is compared, so trace lines printed before the result do not matter.
        EXPECT_EQ(s.replies[0].back(), c.result) << c.fen << " " << c.command;
    }
}

TEST(ConsoleThink, TablebasePositionIsAnsweredFromTheTables) {
    const std::string tables = "/usr/share/gaviotatb/gtb4";
    if (!std::ifstream(tables + "/kqk.gtb.cp4")) GTEST_SKIP() << "no 3-piece Gaviota tables in " << tables;
    const std::string fen = "8/8/8/3k4/8/8/1Q6/K7 w - - 0 1";
    Session s = console(fen, "think 3 0\n", {"--gavpath=" + tables});
    expectClean(s);
    ASSERT_EQ(s.reports.size(), 2u);
    // reportLine returns an empty string when the line is missing, and that fails the prefix
    // check.
    EXPECT_TRUE(startsWith(reportLine(s.reports[0], "Tablebase WDL: "), "Tablebase WDL: ")) << s.run.out;
    ASSERT_EQ(s.replies[0].size(), 2u);
    const std::string& traced = s.replies[0][0];
    ASSERT_TRUE(startsWith(traced, "# Tablebase move: Qb2-")) << traced;
    // "# Tablebase move: M evaluation S" and "Evaluation: S, move: M, nodes 0" agree.
    std::string move = traced.substr(18, traced.find(' ', 18) - 18);
    // The evaluation is whatever follows the 12 characters of " evaluation ". It is kept as text
    // so that the result line can be compared character for character; the 18 used for the move is
    // likewise the length of "# Tablebase move: ".
    std::string score = traced.substr(traced.find(" evaluation ") + 12);
    EXPECT_GT(std::stoi(score), 28000) << "a won ending scores as a mate";
    EXPECT_EQ(s.replies[0][1], "Evaluation: " + score + ", move: " + move + ", nodes 0");

    // Without the tables the same position has no tablebase line.
    Session without = console(fen, "");
    // An empty command list leaves only the report for the FEN. The run gets a fresh empty
    // directory, so no table directory is found there by chance.
    ASSERT_EQ(without.reports.size(), 1u);
    EXPECT_EQ(reportLine(without.reports[0], "No tablebase hit."), "No tablebase hit.");
}

TEST(ConsoleSearch, AnalyzeSeeAndQsearch) {
    // White's e4 pawn can take an undefended pawn on d5.
    const std::string fen = "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1";
    Session s = console(fen, "qsearch\nqsearch\nsee\nanalyze 32\n");
    expectClean(s);
    // Five reports, one for the FEN and one after each of the four commands, give five replies: 0
    // and 1 belong to qsearch, 2 to see, 3 to analyze, and 4 follows the last report.
    ASSERT_EQ(s.replies.size(), 5u);

    ASSERT_EQ(s.replies[3].size(), 1u);
    EXPECT_TRUE(startsWith(s.replies[3][0], "Evaluation: ")) << s.replies[3][0];
    EXPECT_NE(s.replies[3][0].find(", move: Pe4(xp)d5, nodes "), std::string::npos) << s.replies[3][0];

    // One exchange value per pseudo-legal move of the report, in its order.
    ASSERT_EQ(s.replies[2].size(), 1u);
    // Report 2 is the one printed just before see ran, so its move list is the one see worked
    // through.
    std::string movesLine = reportLine(s.reports[2], "We found ");
    std::vector<std::string> reported;
    std::istringstream words(movesLine.substr(movesLine.find(':') + 1));
    for (std::string w; words >> w;)
        reported.push_back(w);
    std::istringstream seeWords(s.replies[2][0]);
    std::vector<std::string> seen;
    for (std::string w; seeWords >> w;)
        seen.push_back(w);
    // The reply alternates move and value: move i is word 2 * i and its value the word after it,
    // so move 3 is found at words 6 and 7.
    ASSERT_EQ(seen.size(), 2 * reported.size());
    for (size_t i = 0; i < reported.size(); ++i) {
        EXPECT_EQ(seen[2 * i], reported[i]);
        if (reported[i] == "Pe4(xp)d5") {
            EXPECT_EQ(seen[2 * i + 1], "100");
        }
        if (reported[i] == "Ke1-d1") {
            EXPECT_EQ(seen[2 * i + 1], "0");
        }
    }

    // qsearch: static evaluation, quiescence score, quiescence nodes (never reset, so they grow).
    auto fields = [](const std::string& line) {
        std::istringstream in(line);
        long long a = 0, b = 0, c = 0;
        in >> a >> b >> c;
        // A reply with fewer than three numbers fails here, rather than passing on as zeros.
        EXPECT_FALSE(in.fail()) << line;
        return std::vector<long long>{a, b, c};
    };
    ASSERT_EQ(s.replies[0].size(), 1u);
    ASSERT_EQ(s.replies[1].size(), 1u);
    auto first = fields(s.replies[0][0]), second = fields(s.replies[1][0]);
    // The first number of qsearch must be the same static evaluation that the report before it
    // shows.
    EXPECT_EQ("Evaluation: " + std::to_string(first[0]), reportLine(s.reports[0], "Evaluation: "));
    EXPECT_GT(first[1], first[0]) << "taking the pawn is better than standing pat";
    EXPECT_EQ(first[0], second[0]);
    EXPECT_EQ(first[1], second[1]);
    EXPECT_GT(second[2], first[2]);
}

TEST(ConsoleSearch, AnalyzeAfterAnInterruptedThinkStillSearches) {
    // A think cut off by its time limit leaves the searcher stopped; analyze must search anyway.
    Session s = console(ITALIAN, "think 60 1\nanalyze 48\n");
    expectClean(s);
    // Reply 0 is the output of think, reply 1 that of analyze.
    ASSERT_EQ(s.replies.size(), 3u);
    ASSERT_EQ(s.replies[1].size(), 1u);
    const std::string& line = s.replies[1][0];
    EXPECT_EQ(line.find(", move: none"), std::string::npos) << line;
    EXPECT_EQ(line.find(", nodes 0"), std::string::npos) << line;
}

TEST(ConsoleSearch, ArgumentsThatAreNoNumbers) {
    Session s = console(ITALIAN, "think 2 abc\nanalyze x\nthink\n");
    expectClean(s);
    ASSERT_GE(s.replies.size(), 2u);
    // The whole reply is the message: a valid depth does not start a search when the time is no
    // number. For the bare "think" nothing is pinned except that the session still ends normally.
    EXPECT_EQ(s.replies[0], std::vector<std::string>{"Please enter a number."});
    EXPECT_EQ(s.replies[1], std::vector<std::string>{"Please enter a number."});
}

} // namespace

#endif // MORVAKIN_PROCESS_TESTS
