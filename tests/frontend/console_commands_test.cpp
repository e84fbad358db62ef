// The development console through the real program: the report, perft, move entry and undo, and
// the answers to malformed input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/movetext.h"
#include "eval/evaluator.h"
#include "frontend/console_session.h"

#if MORVAKIN_PROCESS_TESTS

using namespace consoletest;
using namespace std::string_literals;

namespace {

// A run can end badly in three ways, each with its own check: no end within the time allowed,
// death by a signal, or an error code. The checks are non-fatal, so a test goes on to compare what
// was printed.
void expectClean(const Session& s) {
    EXPECT_FALSE(s.run.hung) << "the console did not end with its input";
    EXPECT_EQ(s.run.signal, 0) << s.run.err;
    EXPECT_EQ(s.run.exitCode, 0) << s.run.err;
}

TEST(ConsoleReport, StartPositionGivesTheWholeReport) {
    Session s = console(START, "");
    expectClean(s);
    ASSERT_TRUE(startsWith(s.run.out, "Morvakin 0.02\nInitializing...\n"));
    const std::vector<std::string> opening = {"Hello world! Give us a FEN", "FEN set.", START,
                                              "Now give us some moves in the xboard format. EOF stops."};
    EXPECT_EQ(s.opening, opening);

    // The evaluation and the Zobrist key are worked out here from the same position, so new
    // weights or new key tables do not break the test. The Polyglot key is written out because the
    // book format fixes it.
    auto b = boardFrom(START);
    Evaluator evaluator(*b);
    evaluator.initMaterial();
    // The report is compared line by line and in order. Board rows without an annotation still end
    // in two blanks, and the moves stand in the generator's order: knights, single pawn steps,
    // double steps. Another generation order fails here.
    const std::vector<std::string> report = {
        "--------",
        "rnbqkbnr  ",
        "pppppppp  KQkq",
        "........  ",
        "........  Fifty: 0",
        "........  Ply: 0",
        "........  ",
        "PPPPPPPP  To move: WHITE",
        "RNBQKBNR  ",
        "--------",
        START,
        "Zobrist key: " + std::to_string(b->key),
        "Polyglot key: 463b96181691fc9c",
        "Opening book moves: A few random choices: none none none none",
        "Evaluation: " + std::to_string(evaluator.evaluate()),
        "No tablebase hit.",
        "We found 20 pseudo-legal moves: Nb1-a3 Nb1-c3 Ng1-f3 Ng1-h3 Pa2-a3 Pb2-b3 Pc2-c3 Pd2-d3 Pe2-e3 "
        "Pf2-f3 Pg2-g3 Ph2-h3 Pa2-a4 Pb2-b4 Pc2-c4 Pd2-d4 Pe2-e4 Pf2-f4 Pg2-g4 Ph2-h4",
    };
    // With no commands there is only the report printed before the first one. The count must stop
    // the test if wrong, since reports[0] is read next.
    ASSERT_EQ(s.reports.size(), 1u);
    EXPECT_EQ(s.reports[0], report);
}

TEST(ConsoleReport, AnnotationsFollowThePosition) {
    // Black to move, partial rights, clocks: every annotation has something to show.
    const std::string fen = "r3k2r/8/8/8/8/8/8/4K2R b Kq - 7 30";
    Session s = console(fen, "");
    expectClean(s);
    ASSERT_EQ(s.reports.size(), 1u);
    const auto& r = s.reports[0];
    EXPECT_EQ(r[1], "r...k..r  ");
    // Each castling right keeps its own place and a missing one shows as a dash, so the FEN's "Kq"
    // becomes "K--q".
    EXPECT_EQ(r[2], "........  K--q");
    EXPECT_EQ(r[4], "........  Fifty: 7");
    // The ply follows from the move number and the side to move: (30 - 1) * 2 + 1 for Black = 59.
    EXPECT_EQ(r[5], "........  Ply: 59");
    EXPECT_EQ(r[7], "........  To move: BLACK");
    EXPECT_EQ(r[8], "....K..R  ");
    EXPECT_EQ(reportFen(r), fen);
}

TEST(ConsoleReport, BookMovesAndRandomChoicesComeFromTheBook) {
    std::string dir = makeTempDir();
    // The expected line has a single book move, so all four random choices must be that move and
    // chance cannot change the result.
    writeStartBook(dir + "/book.bin");
    const std::string expected =
        "Opening book moves: Pe2-e4 1 A few random choices: Pe2-e4 Pe2-e4 Pe2-e4 Pe2-e4";

    // No option is given here: the program runs in the directory that holds book.bin and must find
    // it by its default name.
    Session byDefault = console(START, "", {}, dir);
    expectClean(byDefault);
    ASSERT_EQ(byDefault.reports.size(), 1u);
    EXPECT_EQ(reportLine(byDefault.reports[0], "Opening book moves:"), expected);

    // The same file given with --obpath from another directory.
    Session byOption = console(START, "", {"--obpath=" + dir + "/book.bin"});
    ASSERT_EQ(byOption.reports.size(), 1u);
    EXPECT_EQ(reportLine(byOption.reports[0], "Opening book moves:"), expected);

    // A missing book file offers nothing.
    Session missing = console(START, "", {"--obpath=" + dir + "/none.bin"}, dir);
    // This run starts in the directory with the good book, so falling back to the default file
    // would show Pe2-e4 instead of none.
    ASSERT_EQ(missing.reports.size(), 1u);
    EXPECT_EQ(reportLine(missing.reports[0], "Opening book moves:"),
              "Opening book moves: A few random choices: none none none none");
}

TEST(ConsolePerft, CountsAndRejectedDepths) {
    // 100 and -1 are numbers outside the range, while x and the twenty-digit value cannot be read
    // as a number, hence the two different answers. Depth 0 counts the position itself and gives
    // 1.
    Session s = console(START, "perft 4\nperft5 1\ndperft 0\nperft 100\nperft -1\ndperft 100\ndperft -2\n"
                               "perft x\nperft 99999999999999999999\nperft 2\n");
    expectClean(s);
    // Ten commands give eleven replies: the empty last one belongs to the end of the input.
    const std::vector<std::vector<std::string>> expected = {
        {"Perft result: 197281"},
        {"Perft result: 20"}, // commands are matched by prefix
        {"Perft result: 1"},
        {"Perft depth must be between 0 and 99."},
        {"Perft depth must be between 0 and 99."},
        {"Perft depth must be between 0 and 99."},
        {"Perft depth must be between 0 and 99."},
        {"Please enter a number."},
        {"Please enter a number."},
        {"Perft result: 400"}, // the input goes on after every rejected argument
        {},
    };
    EXPECT_EQ(s.replies, expected);
}

TEST(ConsolePerft, DetailedPerftListsEveryLegalMove) {
    // Black in check: only the legal replies are listed, each with the FEN after it.
    const std::string fen = "4k3/8/8/8/8/8/4R3/4K3 b - - 0 1";
    Session s = console(fen, "dperft 2\n");
    expectClean(s);
    ASSERT_GE(s.replies.size(), 1u);

    auto b = boardFrom(fen);
    Move list[256];
    // The generated moves may leave the own king in check, so legality is tested after each one is
    // made. Of the king's five moves here, Ke7 stays on the rook's file and drops out, which
    // leaves four.
    int n = b->generateMoves(list);
    std::vector<std::string> expected;
    std::uint64_t total = 0;
    for (int i = 0; i < n; ++i) {
        b->move(list[i]);
        if (!b->isInCheck(BLACK)) {
            Move replies[256];
            int r = b->generateMoves(replies);
            int legal = 0;
            for (int k = 0; k < r; ++k) {
                b->move(replies[k]);
                legal += !b->isInCheck(WHITE);
                // Each reply is taken back before the next is tried, so the FEN read after the
                // loop is again the position right after Black's move.
                b->undoMove(replies[k]);
            }
            // Lines are added in generator order, and the console must list its moves in that same
            // order.
            expected.push_back(std::to_string(legal) + " " + b->getFen());
            total += legal;
        }
        // This stands outside the check test because an illegal move was made on the board too.
        // Left there, it would make the next move start from the wrong position.
        b->undoMove(list[i]);
    }
    ASSERT_EQ(expected.size(), 4u); // kd7, kd8, kf7, kf8
    // The five counters and the result share one line, with no blank between the last 0 and
    // "Perft".
    expected.push_back("0 0 0 0 0Perft result: " + std::to_string(total));
    EXPECT_EQ(s.replies[0], expected);
}

TEST(ConsoleMoves, EnterAndUndo) {
    auto afterE4 = boardFrom(START);
    // Squares count from a1 = 0 along the ranks: e2 is 8 * 1 + 4 = 12 and e4 is 8 * 3 + 4 = 28.
    afterE4->move(afterE4->squaresToMove(12, 28));
    auto start = boardFrom(START);
    const std::string startKey = "Zobrist key: " + std::to_string(start->key);

    // undo before any move, e2e4, undo, and a second undo with nothing remembered.
    Session s = console(START, "undo\ne2e4\nundo\nundo\n");
    expectClean(s);
    // Four commands give five reports: reports[0] comes before any input, and reports[i + 1] shows
    // the position after command i, whose answer is replies[i].
    ASSERT_EQ(s.reports.size(), 5u);
    EXPECT_EQ(s.replies[0], std::vector<std::string>{"Nothing to undo."});
    EXPECT_EQ(s.replies[1], std::vector<std::string>{"White moves Pe2-e4"});
    EXPECT_EQ(reportFen(s.reports[2]), afterE4->getFen());
    EXPECT_EQ(reportLine(s.reports[2], "Zobrist key: "), "Zobrist key: " + std::to_string(afterE4->key));
    EXPECT_EQ(reportLine(s.reports[2], "Polyglot key: "), "Polyglot key: 823c9b50fd114196");
    // An undo that succeeds prints no message; only the report after it shows the change.
    EXPECT_TRUE(s.replies[2].empty());
    EXPECT_EQ(reportFen(s.reports[3]), START);
    EXPECT_EQ(reportLine(s.reports[3], "Zobrist key: "), startKey);
    EXPECT_EQ(s.replies[3], std::vector<std::string>{"Nothing to undo."});
    EXPECT_EQ(reportFen(s.reports[4]), START);

    // Only the last move is remembered: after two moves, undo takes back the second only.
    Session two = console(START, "e2e4\ne7e5\nundo\nundo\n");
    ASSERT_EQ(two.reports.size(), 5u);
    EXPECT_EQ(two.replies[1], std::vector<std::string>{"Black moves pe7-e5"});
    EXPECT_EQ(reportFen(two.reports[3]), afterE4->getFen());
    EXPECT_EQ(two.replies[3], std::vector<std::string>{"Nothing to undo."});
    // The refused second undo must leave the position after e2e4, not go back to the start.
    EXPECT_EQ(reportFen(two.reports[4]), afterE4->getFen());
}

TEST(ConsoleMoves, ZobristRecomputationAgreesWithTheIncrementalKey) {
    Session s = console(START, "e2e4\ng8f6\ne4e5\nd7d5\ne5d6\ne1e2\nzobrist\n");
    expectClean(s);
    ASSERT_EQ(s.reports.size(), 8u);
    EXPECT_EQ(s.replies[4], std::vector<std::string>{"White moves Pe5(xp)d6ep"});
    // Report 6 has the key as kept up move by move, report 7 the key after the zobrist command.
    // The moves before include double steps and an en passant capture, which also takes a pawn off
    // a square other than the target.
    EXPECT_EQ(reportLine(s.reports[6], "Zobrist key: "), reportLine(s.reports[7], "Zobrist key: "));
    // A board set up from the FEN gives a third key that owes nothing to the moves played.
    auto b = boardFrom(reportFen(s.reports[7]));
    EXPECT_EQ(reportLine(s.reports[7], "Zobrist key: "), "Zobrist key: " + std::to_string(b->key));
}

TEST(ConsoleMoves, PromotionsCastlingAndEnteredWords) {
    // Each word gets one reply; "undo" (no reply) takes an accepted move back for the next word.
    using Steps = std::vector<std::pair<std::string, std::string>>;
    // An accepted move passes the turn, so "undo" must come before another move of the same side;
    // a refused word needs none. Words that do not name two squares get "Please enter a proper
    // move.", while two squares without a legal move between them get "Illegal move.", as for
    // e2d3, where the bishop is pinned to its king by the rook on e7.
    const struct {
        std::string fen;
        // The second text is the whole reply, and an empty one means no reply line. Castling is
        // entered as the king's two-square move, and its mark follows the target square directly:
        // "Ke1-c1" and "0-0-0" print as "Ke1-c10-0-0".
        Steps steps;
    } sessions[] = {
        {"8/4P2k/8/8/8/8/4p2K/8 w - - 0 1",
         {{"e7e8q", "White moves Pe7-e8Q"},
          {"undo", ""},
          {"e7e8n", "White moves Pe7-e8N"},
          {"undo", ""},
          {"e7e8Q", "White moves Pe7-e8Q"},
          {"undo", ""},
          {"e7e8", "Illegal move."},  // a promotion needs its piece
          {"e7e8k", "Illegal move."}, // no king from a pawn
          {"e7e8p", "Illegal move."},
          {"e7e8q", "White moves Pe7-e8Q"},
          {"e2e1q", "Black moves pe2-e1q"},
          {"undo", ""},
          {"e2e1Q", "Black moves pe2-e1q"}, // the letter's case never changes the colour
          {"undo", ""},
          {"e2e1r", "Black moves pe2-e1r"}}},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
         {{"O-O", "Please enter a proper move."},
          {"O-O-O", "Please enter a proper move."},
          {"e1c1", "White moves Ke1-c10-0-0"},
          {"undo", ""},
          {"e1g1", "White moves Ke1-g10-0"},
          {"e8c8", "Black moves ke8-c80-0-0"}}},
        {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", {{"e2d3", "Illegal move."}, {"e1d1", "White moves Ke1-d1"}}},
        {START,
         {{"ab", "Please enter a proper move."},
          {"e2e", "Please enter a proper move."},
          {"i2i4", "Please enter a proper move."},
          {"e9e4", "Please enter a proper move."},
          {"a0a1", "Please enter a proper move."},
          {"E2E4", "Please enter a proper move."},
          {"\xff\xfe\xfd\xfc\xfb", "Please enter a proper move."},
          {std::string(100000, 'x'), "Please enter a proper move."},
          {"e2e5", "Illegal move."},            // not a move of the pawn
          {"e7e5", "Illegal move."},            // the other side's pawn
          {"e3e4", "Illegal move."},            // an empty square
          {"e1e2", "Illegal move."},            // onto an own piece
          {"e2e4\xff", "White moves Pe2-e4"}}}, // a fifth letter only matters for promotions
    };
    for (const auto& session : sessions) {
        std::string input;
        for (const auto& step : session.steps)
            input += step.first + "\n";
        Session s = console(session.fen, input + "perft 1\n");
        expectClean(s);
        // The two extra replies are the answer to the closing perft and the empty one at the end
        // of the input.
        ASSERT_EQ(s.replies.size(), session.steps.size() + 2) << session.fen;
        for (size_t i = 0; i < session.steps.size(); ++i) {
            std::vector<std::string> expected;
            // No reply is an empty list, not a list holding one empty line.
            if (!session.steps[i].second.empty()) expected.push_back(session.steps[i].second);
            // The label is cut to 20 letters because one of the words is 100000 letters long.
            EXPECT_EQ(s.replies[i], expected) << session.fen << " / " << session.steps[i].first.substr(0, 20);
        }
        // The console goes on reading: the perft after the words gets its answer.
        EXPECT_TRUE(startsWith(s.replies[session.steps.size()].at(0), "Perft result: ")) << session.fen;
    }
}

TEST(ConsoleMoves, WordsThatAreNoMoveLeaveThePositionAlone) {
    Session s = console(START, "O-O-O e9e9 e2e5 e7e5 x\n");
    expectClean(s);
    // Blanks separate commands just as line breaks do: five words on one line give five reports
    // after the first.
    ASSERT_EQ(s.reports.size(), 6u);
    for (const auto& r : s.reports)
        EXPECT_EQ(reportFen(r), START);
}

TEST(ConsoleMoves, TheGameRecordNeverOverflows) {
    // Game ply 1997: three more plies fill the record; a fourth move is refused.
    const std::string fen = "4k3/8/8/8/8/8/8/4K3 b - - 0 999";
    // From ply 1997, perft 4 would reach 2001 and is refused, while perft 3 ends exactly at 2000.
    // The three king moves then reach 2000, so d1e1, otherwise a legal move, is refused only
    // because the record is full.
    Session s = console(fen, "perft 4\nperft 3\ne8d8\ne1d1\nd8e8\nd1e1\nthink 3 0\nanalyze 32\nqsearch\n");
    expectClean(s);
    ASSERT_EQ(s.replies.size(), 10u);
    EXPECT_EQ(s.replies[0], std::vector<std::string>{"Perft depth goes past the end of the game record."});
    EXPECT_TRUE(startsWith(s.replies[1].at(0), "Perft result: "));
    EXPECT_EQ(s.replies[4], std::vector<std::string>{"Black moves kd8-e8"}) << "ply 1999 to 2000";
    EXPECT_EQ(s.replies[5], std::vector<std::string>{"Illegal move."});
    EXPECT_EQ(reportLine(s.reports[6], "........  Ply: "), "........  Ply: 2000");
    ASSERT_FALSE(s.replies[6].empty());
    // With no room for a single ply, the search must return at once without a move. For analyze
    // and qsearch, the test asks only that each gets its reply and the program ends normally.
    EXPECT_EQ(s.replies[6].back(), "Evaluation: 0, move: none, nodes 0");
}

TEST(ConsoleInput, MalformedInputNeverStopsTheConsole) {
    const struct {
        const char* name;
        // This must be a std::string, since the noise case holds a zero byte at which a plain
        // character pointer would end.
        std::string input;
    } cases[] = {
        {"nothing at all", ""},
        {"no line break after the FEN", START},
        {"a FEN of garbage", "garbage\nperft 1\n"},
        {"binary noise", "\x01\x02\xff\n\xfe\x00zz\x80 perft\n\t\tthink 1 x dperft -5 analyze"s},
        {"an argument missing at the end", std::string(START) + "\nthink 3"},
        {"CRLF line ends", std::string(START) + "\r\ne2e4\r\nperft 1\r\n"},
    };
    for (const auto& c : cases) {
        // The input goes in whole, without console(), because here the FEN line itself is part of
        // what varies.
        RunResult run = runProgram({"-d"}, c.input, makeTempDir());
        EXPECT_FALSE(run.hung) << c.name;
        EXPECT_EQ(run.signal, 0) << c.name;
        EXPECT_EQ(run.exitCode, 0) << c.name;
        Session s = parseSession(run);
        ASSERT_GE(s.opening.size(), 3u) << c.name;
        // A FEN the board rejects leaves the start position.
        if (std::string(c.name) == "a FEN of garbage" || std::string(c.name) == "nothing at all") {
            // The names are compared as std::string because == on two character pointers would
            // compare addresses.
            EXPECT_EQ(s.opening[2], START) << c.name;
        }
        if (std::string(c.name) == "CRLF line ends") {
            ASSERT_GE(s.replies.size(), 2u);
            EXPECT_EQ(s.replies[0], std::vector<std::string>{"White moves Pe2-e4"});
            // The carriage return must not stick to the FEN, the move or the number. The 20 are
            // Black's replies to e2e4, so the move was really made.
            EXPECT_EQ(s.replies[1], std::vector<std::string>{"Perft result: 20"});
        }
    }
}

} // namespace

#endif // MORVAKIN_PROCESS_TESTS
