// The xboard driver as an interface sees it: the real program over pipes, its replies checked byte
// for byte where the protocol fixes them, and every engine move checked for legality on a board of
// the test's own. Each program must end with status 0 and without a sanitizer report.
#ifndef _WIN32 // POSIX processes: left out of Windows test builds

#include <gtest/gtest.h>

#include <fstream>

#include "core/board.h"
#include "core/tables.h"
#include "frontend/xboard_process.h"
#include "search/player.h"

using xboardtest::EngineProcess;

namespace {

// The engine in a fresh directory (no book, no tablebases) with a small hash table.
struct Engine {
    std::string dir = xboardtest::makeTempDir();
    EngineProcess process;
    explicit Engine(std::vector<std::string> args = {"--ttsize=16"}) : process(args, dir) {}
};

// Quits (or closes the input) and checks the program ended cleanly.
void expectCleanExit(EngineProcess& e, bool sendQuit = true) {
    if (sendQuit) e.send("quit\n");
    ASSERT_TRUE(e.waitExit()) << "the program did not end";
    EXPECT_EQ(e.exitCode, 0) << e.err;
    EXPECT_EQ(e.exitSignal, 0);
    EXPECT_EQ(e.err.find("Sanitizer"), std::string::npos) << e.err;
}

// Turns the interface text of a move into the move on b; NO_MOVE when it is no legal move there.
Move parseMove(Board& b, const std::string& text) {
    if (text.size() < 4) return NO_MOVE;
    const uchar from = uchar((text[0] - 'a') + 8 * (text[1] - '1'));
    const uchar to = uchar((text[2] - 'a') + 8 * (text[3] - '1'));
    if (from > 63 || to > 63) return NO_MOVE;
    Move m = b.squaresToMove(from, to);
    if (text.size() >= 5)
        m = b.squaresToMove(from, to, getColorPiece(b.sideToMove, NAME_TO_PIECE[int(text[4])] & 7));
    return moveIsLegal(b, m) ? m : NO_MOVE;
}

// Tracks the game on a board of its own and checks every engine move against it.
struct Game {
    EngineProcess& e;
    Board b;
    size_t seen = 0; // output before this offset has been looked at

    Game(EngineProcess& engine, const char* fen = START_FEN) : e(engine) { b.setFen(fen); }

    void interfaceMove(const std::string& text) {
        const Move m = parseMove(b, text);
        ASSERT_NE(m, NO_MOVE) << "the test's own move " << text << " is illegal in " << b.getFen();
        b.move(m);
        e.send(text + "\n");
    }

    // Up to `turns` turns of a move of the test's and the engine's answer, until the game ends.
    void playTurns(int turns) {
        for (int i = 0; i < turns && !::testing::Test::HasFailure(); i++) {
            const std::string move = anyLegalMoveBut("");
            if (move.empty()) return;
            interfaceMove(move);
            int result;
            if (b.checkGameEnd(&result)) return;
            engineMove();
            if (b.checkGameEnd(&result)) return;
        }
    }

    // Waits for the engine's next "move" line, checks it is legal and plays it; returns its text.
    std::string engineMove() {
        const size_t at = e.waitForText("\nmove ", seen);
        if (at == std::string::npos) {
            ADD_FAILURE() << "no move from the engine; output:\n" << e.out.substr(seen);
            return "";
        }
        const size_t end = e.waitForText("\n", at + 6);
        if (end == std::string::npos) {
            ADD_FAILURE() << "unfinished move line";
            return "";
        }
        const std::string text = e.out.substr(at + 6, end - at - 6);
        seen = end;
        const Move m = parseMove(b, text);
        if (m == NO_MOVE) {
            ADD_FAILURE() << "illegal engine move " << text << " in " << b.getFen();
            return "";
        }
        b.move(m);
        return text;
    }

    // Some legal move of the side to move other than `avoid`, in interface text. With keepGoing, a
    // move after which neither it nor any reply ends the game (mate, stalemate, repetition) comes
    // first: a test that plays such moves against a timed search, whose replies vary from run to
    // run, must not stumble into a lost game.
    std::string anyLegalMoveBut(const std::string& avoid, bool keepGoing = false) {
        Move moves[256];
        const int n = b.generateMoves(moves);
        std::string fallback;
        for (int i = 0; i < n; i++) {
            if (!moveIsLegal(b, moves[i])) continue;
            std::string text =
                squareToName(uchar(moveFrom(moves[i]))) + squareToName(uchar(moveTo(moves[i])));
            if (movePromotion(moves[i])) text += 'q';
            if (text == avoid || parseMove(b, text) != moves[i]) continue;
            if (!keepGoing || !gameCanEndAfter(moves[i])) return text;
            if (fallback.empty()) fallback = text;
        }
        return fallback;
    }

    // Whether the game is over after m or after some legal reply to it.
    bool gameCanEndAfter(Move m) {
        b.move(m);
        bool ends = b.checkGameEnd(nullptr);
        Move replies[256];
        const int n = ends ? 0 : b.generateMoves(replies);
        for (int i = 0; i < n && !ends; i++) {
            if (!moveIsLegal(b, replies[i])) continue;
            b.move(replies[i]);
            ends = b.checkGameEnd(nullptr);
            b.undoMove(replies[i]);
        }
        b.undoMove(m);
        return ends;
    }
};

bool isNumber(const std::string& text) {
    size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); i++)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// Move text of a principal variation (empty for the table marker), or the ponder move in parentheses.
bool isMoveWord(const std::string& word) {
    std::string w = word;
    if (w.size() >= 2 && w.front() == '(' && w.back() == ')') w = w.substr(1, w.size() - 2);
    for (char c : w)
        if (!((c >= 'a' && c <= 'h') || (c >= '1' && c <= '8') || c == 'q' || c == 'r' || c == 'n'))
            return false;
    return true;
}

std::vector<std::string> splitSpaces(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    for (size_t at; (at = text.find(' ', start)) != std::string::npos; start = at + 1)
        words.push_back(text.substr(start, at - start));
    words.push_back(text.substr(start));
    return words;
}

// "depth score centiseconds nodes[ selective-depth tablebase-hits<tab>][ (ponder)][ move]*"
bool isThinkingLine(const std::string& line, bool extra) {
    const size_t tab = line.find('\t');
    if ((tab != std::string::npos) != extra) return false;
    const size_t numbers = extra ? 6 : 4;
    std::vector<std::string> words = splitSpaces(extra ? line.substr(0, tab) : line);
    if (extra) {
        if (words.size() != numbers) return false;
        const std::vector<std::string> tail = splitSpaces(line.substr(tab + 1));
        if (!tail.front().empty()) return false;
        words.insert(words.end(), tail.begin() + 1, tail.end());
    }
    if (words.size() < numbers) return false;
    for (size_t i = 0; i < words.size(); i++)
        if (i < numbers ? !isNumber(words[i]) : !isMoveWord(words[i])) return false;
    return true;
}

std::vector<std::string> thinkingLines(const std::string& text, bool extra = false) {
    std::vector<std::string> found;
    for (const std::string& line : xboardtest::splitLines(text))
        if (isThinkingLine(line, extra)) found.push_back(line);
    return found;
}

} // namespace

TEST(XboardStartup, BannerThenFeatureLineWithTheDefaultOptions) {
    Engine engine(std::vector<std::string>{});
    EngineProcess& e = engine.process;
    const std::string feature =
        "feature setboard=1 time=0 sigint=0 sigterm=0 analyze=1 myname=\"Morvakin 0.02\" variants=\"normal\" "
        "colors=0 sigint=0 sigterm=0 draw=0 ping=1 option=\"Transposition table size in MiB -spin 128 0 "
        "32768\" "
        "option=\"Pawn table size in MiB -spin 6 0 1024\" option=\"Gaviota tablebase cache size in MiB -spin "
        "32 0 "
        "1024\" option=\"Gaviota tablebase path -path Gaviota/\" option=\"Opening book file -file book.bin\" "
        "option=\"Output selective depth and tablebase hits -check 0\" done=1 \n";
    ASSERT_NE(e.waitForText("done=1 \n"), std::string::npos) << e.out;
    EXPECT_EQ(e.out.rfind("Morvakin 0.02\nInitializing...\n", 0), 0u) << e.out;
    EXPECT_NE(e.out.find("\n" + feature), std::string::npos) << e.out;
    e.send("ping 42\n");
    EXPECT_NE(e.waitForText("\n\npong 42\n"), std::string::npos) << e.out;
    expectCleanExit(e);
}

TEST(XboardStartup, ShowextraAndSizesFromTheCommandLineAppearInTheFeatureLine) {
    Engine engine({"--showextra", "--ttsize=16", "--gavpath=tables", "--obpath=other.bin"});
    EngineProcess& e = engine.process;
    ASSERT_NE(e.waitForText("done=1 \n"), std::string::npos) << e.out;
    for (const char* piece : {"-spin 16 0 32768", "-path tables\"", "-file other.bin\"", "-check 1\""})
        EXPECT_NE(e.out.find(piece), std::string::npos) << piece << "\n" << e.out;
    expectCleanExit(e);
}

// Ending the program with a thread in every state: idle, analysing, thinking on its move, pondering.
TEST(XboardStartup, QuitAndEndOfInputStopTheThreadAndExitWithZero) {
    struct Case {
        const char* name;
        const char* input;
        const char* waitFor; // output that shows the state was reached
    };
    const Case cases[] = {
        {"idle", "new\n", "pong"},
        {"analysing", "post\nanalyze\n", "\n1 "},
        {"thinking", "new\npost\nst 1000\ne2e4\n", "\n1 "},
        {"pondering (when the line has an expected reply)", "new\nhard\npost\nst 1\ne2e4\n", "\nmove "},
    };
    for (const Case& c : cases) {
        for (bool quit : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (quit ? " quit" : " end of input"));
            Engine engine;
            EngineProcess& e = engine.process;
            e.send(std::string(c.input) + "ping 1\n");
            ASSERT_NE(e.waitForText(c.waitFor), std::string::npos) << e.out;
            expectCleanExit(e, quit);
        }
    }
}

// Garbage never stops the loop: after each line the next ping is still answered, and a game
// afterwards is played normally.
TEST(XboardInput, MalformedCommandsAreConsumedAndReadingGoesOn) {
    Engine engine;
    EngineProcess& e = engine.process;
    const std::string longLine = "setboard " + std::string(5000, 'x');
    const std::string longUnknown = "frobnicate " + std::string(5000, 'y') + " quit";
    const std::string lines[] = {
        "level x y z",
        "level 40 abc 1.5",
        "level -5 5 -3",
        "st banana",
        "st -7",
        "sd foo",
        "sd -4",
        "time lots",
        "otime 99999999999999999999999999",
        "ping notanumber",
        "undo",
        "remove",
        "force",
        "undo",
        longLine,
        longUnknown,
        "setboard",
        "setboard 8/8/8 w - - 0 1",
        "option",
        "option =",
        "option Transposition table size in MiB=",
        "option Opening book file=",
        "variant normal",
        "z9z9",
        "i2i4",
        "e9e4",
        "e2e9q",
        "a1a1",
        "e3e4",
        "e2e5",
        "e7e5",
        "e2e4\xff",
        "\x01\x02\x03",
        "O-O",
        "O-O-O",
        "result 1-0 {nothing}",
        "accepted setboard",
        "protover 2",
        "xboard",
    };
    e.send("new\nforce\n");
    for (const std::string& line : lines) {
        SCOPED_TRACE(line.substr(0, 60));
        e.send(line + "\n");
        ASSERT_TRUE(e.sync()) << e.out;
    }
    EXPECT_EQ(e.out.find("\nmove "), std::string::npos) << "force mode answered a move";
    EXPECT_EQ(e.out.find("Game ended"), std::string::npos);

    // The board is still the start position: a game from it is played legally.
    e.send("new\nsd 3\n");
    Game game(e);
    game.seen = e.out.size();
    game.interfaceMove("e2e4");
    game.engineMove();
    game.interfaceMove(game.anyLegalMoveBut(""));
    game.engineMove();
    expectCleanExit(e);
}

// A short game at fixed depth: every engine reply is legal on the test's board, so the engine's
// record and the interface's record stay in step across captures, castling and promotions.
TEST(XboardGame, EveryReplyIsLegalAndBothRecordsStayInStep) {
    Engine engine;
    EngineProcess& e = engine.process;
    e.send("new\nsd 3\n");
    Game game(e);
    game.playTurns(12);
    expectCleanExit(e);
}

// Several search threads, from the command line or from xboard's "cores" (also while analysing,
// and back to one): replies stay legal, pondering included, and quit still ends the program.
TEST(XboardGame, SeveralSearchThreadsPlayLegallyAndQuitCleanly) {
    for (const char* setup : {"command line", "cores"}) {
        SCOPED_TRACE(setup);
        Engine engine(std::string(setup) == "cores" ? std::vector<std::string>{"--ttsize=16"}
                                                    : std::vector<std::string>{"--ttsize=16", "--threads=3"});
        EngineProcess& e = engine.process;
        if (std::string(setup) == "cores") e.send("analyze\ncores 4\nexit\ncores 2\n");
        e.send("new\nhard\nst 1\n");
        Game game(e);
        game.playTurns(4);
        e.send("cores 1\n");
        expectCleanExit(e);
    }
}

// force records moves without thinking; go makes the engine play the side to move.
TEST(XboardGame, ForceRecordsAndGoPlaysTheSideToMove) {
    Engine engine;
    EngineProcess& e = engine.process;
    e.send("new\nforce\nsd 2\npost\n");
    Game game(e);
    for (const char* m : {"e2e4", "e7e5", "g1f3"})
        game.interfaceMove(m);
    ASSERT_TRUE(e.sync());
    EXPECT_EQ(e.out.find("move "), std::string::npos);
    EXPECT_TRUE(thinkingLines(e.out).empty()) << "thought in force mode";
    e.send("go\n");
    game.engineMove(); // Black's reply
    game.interfaceMove(game.anyLegalMoveBut(""));
    game.engineMove(); // the engine keeps Black after go
    expectCleanExit(e);
}

// "?" makes the engine play at once instead of after its long fixed time.
TEST(XboardGame, MoveNowCutsALongSearchShort) {
    Engine engine;
    EngineProcess& e = engine.process;
    e.send("new\npost\nst 100000\n");
    Game game(e);
    game.interfaceMove("d2d4");
    ASSERT_NE(e.waitForText("\n1 "), std::string::npos);
    e.send("?\n");
    game.engineMove();
    expectCleanExit(e);
}

// The increment arrives only after the move: with less on the clock than the increment, the move
// comes before the clock runs out (the allotment would be 27 s were the increment counted).
TEST(XboardGame, AMoveNearTheFlagKeepsToTheClockNotTheIncrement) {
    Engine engine({"--ttsize=16", "--move-overhead=200"});
    EngineProcess& e = engine.process;
    e.send("new\nlevel 0 0 30\ntime 100\notime 100\n");
    Game game(e);
    game.interfaceMove("e2e4");
    EXPECT_NE(e.waitForText("\nmove ", 0, 8), std::string::npos) << "no move within 8 s of a 1 s clock";
    expectCleanExit(e);
}

// A setboard the engine cannot play (here the side that has just moved is in check) is refused with
// the protocol's error; until the next setboard or new, go plays nothing of the old position and a
// move is answered "Illegal move" (the move waits for a running own-move search, so the answer to it
// comes after any move a stale go would play).
TEST(XboardGame, AnIllegalSetboardIsRefusedAndNoMoveOfTheOldPositionFollows) {
    Engine engine;
    EngineProcess& e = engine.process;
    e.send("new\nsd 1\nforce\nsetboard 4k3/8/8/8/8/8/8/K3R3 w - - 0 1\ngo\ne2e4\nanalyze\nexit\n");
    ASSERT_NE(e.waitForText("Illegal move: e2e4\n"), std::string::npos) << e.out;
    ASSERT_TRUE(e.sync());
    EXPECT_NE(e.out.find("\ntellusererror Illegal position\n"), std::string::npos) << e.out;
    EXPECT_EQ(e.out.find("\nmove "), std::string::npos) << "a move of the old position: " << e.out;

    // A position it can play is taken up again, and so is a new game.
    const char* legal = "4k3/8/8/8/8/8/8/K3R3 b - - 0 1";
    Game game(e, legal);
    game.seen = e.out.size();
    e.send(std::string("setboard ") + legal + "\ngo\n");
    game.engineMove();
    e.send("setboard 8/8/8 w - - 0 1\nnew\n");
    Game fresh(e);
    fresh.seen = e.out.size();
    fresh.interfaceMove("e2e4");
    fresh.engineMove();
    expectCleanExit(e);
}

// undo and remove take moves back on both records; with too few moves they are ignored.
TEST(XboardGame, UndoAndRemoveTakeBackOnBothRecords) {
    {
        SCOPED_TRACE("undo then go: Black to move after e2e4");
        Engine engine;
        EngineProcess& e = engine.process;
        e.send("new\nforce\nsd 2\n");
        Game game(e);
        game.interfaceMove("e2e4");
        e.send("e7e5\nundo\ngo\n");
        game.engineMove();
        expectCleanExit(e);
    }
    {
        SCOPED_TRACE("remove after the engine's reply: White to move at the start, nothing thought");
        Engine engine;
        EngineProcess& e = engine.process;
        e.send("new\nsd 2\n");
        Game game(e);
        game.interfaceMove("e2e4");
        game.engineMove();
        e.send("remove\n");
        ASSERT_TRUE(e.sync());
        const size_t before = e.out.size();
        ASSERT_TRUE(e.sync());
        EXPECT_EQ(e.out.find("move", before), std::string::npos);
        game.b.setFen(START_FEN);
        game.seen = e.out.size();
        e.send("go\n");
        game.engineMove();
        expectCleanExit(e);
    }
    {
        SCOPED_TRACE(
            "undo and remove with no moves recorded are ignored; the mate still shows the right FEN");
        Engine engine;
        EngineProcess& e = engine.process;
        e.send("new\nundo\nremove\nundo\nforce\nf2f3\ne7e5\ng2g4\nd8g5\nundo\nd8h4\n");
        EXPECT_NE(e.waitForText(
                      "\n0-1 {Game ended rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3}\n"),
                  std::string::npos)
            << e.out;
        expectCleanExit(e);
    }
}

// The result line after an interface move that ends the game, in playing and in force mode; the
// engine sends no move afterwards.
TEST(XboardGame, GameEndByAnInterfaceMoveWritesTheResultWithTheFen) {
    struct Case {
        const char* fen;
        const char* move;
        const char* result;
    };
    const Case cases[] = {
        {"7k/P5pp/8/8/8/8/8/K7 w - - 0 1", "a7a8q", "1-0 {Game ended Q6k/6pp/8/8/8/8/8/K7 b - - 0 1}"},
        {"7k/P5pp/8/8/8/8/8/K7 w - - 0 1", "a7a8R", "1-0 {Game ended R6k/6pp/8/8/8/8/8/K7 b - - 0 1}"},
        {"k7/8/8/8/8/8/p5PP/7K b - - 0 1", "a2a1Q", "0-1 {Game ended k7/8/8/8/8/8/6PP/q6K w - - 0 2}"},
        {"4rkr1/4p1p1/8/8/8/8/8/4K2R w K - 0 1", "O-O",
         "1-0 {Game ended 4rkr1/4p1p1/8/8/8/8/8/5RK1 b - - 1 1}"},
        {"4rkr1/4p1p1/8/8/8/8/8/4K2R w K - 0 1", "e1g1",
         "1-0 {Game ended 4rkr1/4p1p1/8/8/8/8/8/5RK1 b - - 1 1}"},
        {"k7/8/1K6/8/8/8/8/2Q5 w - - 0 1", "c1c7", "1/2-1/2 {Game ended k7/2Q5/1K6/8/8/8/8/8 b - - 1 1}"},
    };
    for (const Case& c : cases) {
        for (const char* mode : {"", "force\n"}) {
            SCOPED_TRACE(std::string(c.move) + " " + mode);
            Engine engine;
            EngineProcess& e = engine.process;
            e.send(std::string("new\nsd 2\n") + mode + "setboard " + c.fen + "\n" + c.move + "\n");
            EXPECT_NE(e.waitForText("\n" + std::string(c.result) + "\n"), std::string::npos) << e.out;
            // Force mode follows: a further move is only recorded, never answered.
            e.send("undo\ne2e3\n");
            ASSERT_TRUE(e.sync());
            EXPECT_EQ(e.out.find("move "), std::string::npos) << e.out;
            expectCleanExit(e);
        }
    }
}

// Thinking lines: their form with and without the two extra fields, post and nopost, and the
// mate-score conversion relative to the interface's position.
TEST(XboardThinking, LinesFollowPostAndShowextraAndConvertMateScores) {
    {
        SCOPED_TRACE("mate in one for White is reported as 32766 and played");
        Engine engine;
        EngineProcess& e = engine.process;
        e.send("new\nforce\nsetboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\npost\nsd 4\ngo\n");
        Game game(e, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
        EXPECT_EQ(game.engineMove(), "a1a8");
        bool mateLine = false;
        for (const std::string& line : thinkingLines(e.out))
            mateLine |= line.rfind("2 32766 ", 0) == 0;
        EXPECT_TRUE(mateLine) << e.out;
        expectCleanExit(e);
    }
    {
        SCOPED_TRACE("nopost silences, post and showextra add the two fields and a tab");
        Engine engine;
        EngineProcess& e = engine.process;
        e.send("new\nforce\nsd 3\nnopost\ngo\n");
        Game game(e);
        game.engineMove();
        EXPECT_TRUE(thinkingLines(e.out).empty()) << e.out;
        game.seen = e.out.size();
        e.send("option Output selective depth and tablebase hits=1\npost\n");
        game.interfaceMove(game.anyLegalMoveBut(""));
        game.engineMove();
        EXPECT_FALSE(thinkingLines(e.out, true).empty()) << e.out;
        expectCleanExit(e);
    }
}

// Analysis: thinking lines without a move; a move in analyze mode restarts it on the new position,
// undo too; exit stops it.
TEST(XboardThinking, AnalyzeReportsWithoutMovingAndFollowsMovesAndUndo) {
    Engine engine;
    EngineProcess& e = engine.process;
    e.send("new\npost\nanalyze\n");
    ASSERT_NE(e.waitForText("\n3 "), std::string::npos) << e.out;
    for (const char* step : {"e2e4\n", "undo\n", "setboard 8/8/8/4k3/8/8/3QK3/8 w - - 0 1\n"}) {
        SCOPED_TRACE(step);
        const size_t from = e.out.size();
        e.send(step);
        ASSERT_TRUE(e.sync());
        EXPECT_NE(e.waitForText("\n3 ", from), std::string::npos) << "analysis did not go on";
    }
    e.send("exit\n");
    ASSERT_TRUE(e.sync());
    const size_t afterExit = e.out.size();
    ASSERT_TRUE(e.sync());
    EXPECT_TRUE(thinkingLines(e.out.substr(afterExit)).empty());
    EXPECT_EQ(e.out.find("move "), std::string::npos);
    expectCleanExit(e);
}

// Pondering: the engine thinks on its expected reply (shown in parentheses); the expected reply (a
// hit) and another move (a miss) are both answered with legal moves; easy stops pondering.
TEST(XboardPonder, HitAndMissAreAnsweredLegallyAndEasyStops) {
    Engine engine;
    EngineProcess& e = engine.process;
    e.send("new\nhard\npost\nst 1\n");
    Game game(e);
    game.interfaceMove("e2e4");
    bool hit = false, miss = false;
    for (int turn = 0; turn < 10 && !HasFailure(); turn++) {
        game.engineMove();
        // The ponder lines name the expected reply as " (e7e5)" after the numbers.
        const size_t open = e.waitForText(" (", game.seen, 15);
        if (open == std::string::npos) {
            game.interfaceMove(game.anyLegalMoveBut("", true)); // no expected reply this time
            continue;
        }
        const size_t close = e.out.find(')', open);
        ASSERT_NE(close, std::string::npos);
        const std::string expected = e.out.substr(open + 2, close - open - 2);
        if (!hit) {
            game.interfaceMove(expected);
            hit = true;
        } else {
            const std::string other = game.anyLegalMoveBut(expected, true);
            if (other.empty()) break;
            game.interfaceMove(other);
            miss = true;
        }
        if (hit && miss) break;
    }
    game.engineMove();
    EXPECT_TRUE(hit) << "the engine never pondered\n" << e.out;
    EXPECT_TRUE(miss);
    e.send("easy\n");
    ASSERT_TRUE(e.sync());
    const size_t afterEasy = e.out.size();
    ASSERT_TRUE(e.sync());
    EXPECT_TRUE(thinkingLines(e.out.substr(afterEasy)).empty()) << "still pondering after easy";
    expectCleanExit(e);
}

// Options: sizes that cannot be had keep the old table and say so; every option that touches what a
// running search reads is applied while analysing without harm.
TEST(XboardOptions, SizesThatCannotBeHadAreReportedAndOthersApply) {
    struct Case {
        const char* option;
        const char* reply;    // expected text, empty: nothing
        bool restarts = true; // the running analysis is stopped and started afresh
    };
    const Case cases[] = {
        {"Transposition table size in MiB=1048576",
         "\ntellusererror Could not allocate 1048576 MiB for transposition tables.\n"},
        {"Pawn table size in MiB=4096", "\ntellusererror Could not allocate 4096 MiB for pawn tables.\n"},
        {"Pawn table size in MiB=99999999999999999999999", "\ntellusererror Could not allocate "},
        {"Transposition table size in MiB=2", ""},
        {"Transposition table size in MiB=0", ""},
        {"Pawn table size in MiB=0", ""},
        {"Pawn table size in MiB=1", ""},
        {"Gaviota tablebase cache size in MiB=4", ""},
        {"Gaviota tablebase path=/nonexistent", ""},
        {"Opening book file=/nonexistent.bin", ""},
        {"Output selective depth and tablebase hits=0", "", false},
        {"No such option=3", "", false},
    };
    Engine engine;
    EngineProcess& e = engine.process;
    e.send("new\npost\nanalyze\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const size_t from = e.out.size();
        e.send(std::string("option ") + c.option + "\n");
        ASSERT_TRUE(e.sync());
        if (*c.reply) {
            EXPECT_NE(e.out.find(c.reply, from), std::string::npos) << e.out.substr(from);
        } else {
            EXPECT_EQ(e.out.find("tellusererror", from), std::string::npos) << e.out.substr(from);
        }
        if (c.restarts) {
            EXPECT_NE(e.waitForText("\n2 ", from), std::string::npos) << "analysis did not go on";
        }
    }
    e.send("exit\nnew\nsd 3\n");
    Game game(e);
    game.seen = e.out.size();
    game.interfaceMove("e2e4");
    game.engineMove();
    expectCleanExit(e);
}

// The book and tablebase options re-target what the search uses.
TEST(XboardOptions, BookAndTablebasePathsTakeEffect) {
    {
        SCOPED_TRACE("a book with e2e4 for the start position is played without thinking");
        Engine engine;
        EngineProcess& e = engine.process;
        const unsigned char entry[16] = {0x46, 0x3b, 0x96, 0x18, 0x16, 0x91, 0xfc, 0x9c, // start position key
                                         0x03, 0x1c, 0x00, 0x01, 0,    0,    0,    0};   // e2e4, weight 1
        std::ofstream(engine.dir + "/other.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(entry), 16);
        e.send("option Opening book file=" + engine.dir + "/other.bin\nnew\npost\nsd 3\ngo\n");
        Game game(e);
        EXPECT_EQ(game.engineMove(), "e2e4");
        EXPECT_TRUE(thinkingLines(e.out).empty()) << e.out;
        expectCleanExit(e);
    }
    {
        SCOPED_TRACE("with the three-piece tables the root is answered from them at depth 1");
        Engine engine;
        EngineProcess& e = engine.process;
        const char* fen = "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1";
        e.send(
            std::string("option Gaviota tablebase path=/usr/share/gaviotatb/gtb4\n"
                        "option Output selective depth and tablebase hits=1\nnew\nforce\npost\nsetboard ") +
            fen + "\ngo\n");
        Game game(e, fen);
        game.engineMove();
        const auto lines = thinkingLines(e.out, true);
        ASSERT_FALSE(lines.empty()) << e.out;
        EXPECT_EQ(lines.front().rfind("1 ", 0), 0u) << lines.front();
        EXPECT_NE(lines.front().find(" 1\t"), std::string::npos) << "one tablebase hit: " << lines.front();
        expectCleanExit(e);
    }
}

#endif // _WIN32
