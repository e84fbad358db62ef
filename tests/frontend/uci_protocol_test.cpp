// The UCI driver as a UCI interface sees it: the real program over pipes, its answers checked line
// by line after "uciok" (nothing but UCI lines), every bestmove and principal variation checked for
// legality on a board of the test's own, and exactly one bestmove per go. Each program must end with
// status 0 and without a sanitizer report.
#ifndef _WIN32 // POSIX processes: left out of Windows test builds

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/tables.h"
#include "frontend/xboard_process.h"
#include "search/player.h"
#include "search/strength.h"

using xboardtest::EngineProcess;

namespace {

// The engine in UCI mode in a fresh directory (no book, no tablebases) with a small hash table.
struct Engine {
    std::string dir = xboardtest::makeTempDir();
    EngineProcess process;
    int readies = 0;
    explicit Engine(std::vector<std::string> args = {"-u", "--ttsize=16"}) : process(args, dir) {}

    void send(const std::string& text) { process.send(text); }
    const std::string& out() const { return process.out; }

    // "isready" answered: every command before it has been handled.
    bool sync() {
        const size_t from = process.out.size();
        send("isready\n");
        readies++;
        return process.waitForText("readyok\n", from) != std::string::npos;
    }

    size_t count(const std::string& text) const {
        size_t n = 0;
        for (size_t at = out().find(text); at != std::string::npos; at = out().find(text, at + 1))
            n++;
        return n;
    }

    // Waits until the output holds `n` bestmove lines in all.
    bool waitForBestmoves(size_t n) {
        return process.waitFor([&](const std::string&) { return count("\nbestmove ") >= n; });
    }

    // Sends a position and a go, and gives the lines of the output up to the bestmove that answers.
    std::vector<std::string> answerTo(const std::string& position, const std::string& go) {
        const size_t from = out().size();
        const size_t before = count("\nbestmove ");
        send(position + "\n" + go + "\n");
        EXPECT_TRUE(waitForBestmoves(before + 1));
        return xboardtest::splitLines(out().substr(from));
    }
};

void expectCleanExit(EngineProcess& e, bool sendQuit = true) {
    if (sendQuit) e.send("quit\n");
    ASSERT_TRUE(e.waitExit()) << "the program did not end";
    EXPECT_EQ(e.exitCode, 0) << e.err;
    EXPECT_EQ(e.exitSignal, 0);
    EXPECT_EQ(e.err.find("Sanitizer"), std::string::npos) << e.err;
}

// The move named in UCI text on b, or NO_MOVE when it is no legal move there.
Move parseMove(Board& b, const std::string& text) {
    if (text.size() < 4 || text.size() > 5) return NO_MOVE;
    for (int i : {0, 2})
        if (text[i] < 'a' || text[i] > 'h' || text[i + 1] < '1' || text[i + 1] > '8') return NO_MOVE;
    const uchar from = uchar((text[0] - 'a') + 8 * (text[1] - '1'));
    const uchar to = uchar((text[2] - 'a') + 8 * (text[3] - '1'));
    Move m = b.squaresToMove(from, to);
    if (text.size() == 5)
        m = b.squaresToMove(from, to, getColorPiece(b.sideToMove, NAME_TO_PIECE[int(text[4])] & 7));
    return moveIsLegal(b, m) ? m : NO_MOVE;
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> result;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        result.push_back(w);
    return result;
}

// The lines of the output after "uciok", or after the start-up lines when there is none.
std::vector<std::string> linesAfterUciok(const std::string& out) {
    const std::string startup = "Morvakin 0.02\nInitializing...\n";
    const size_t at = out.find("uciok\n");
    if (at != std::string::npos) return xboardtest::splitLines(out.substr(at + 6));
    EXPECT_EQ(out.rfind(startup, 0), 0u) << out;
    return xboardtest::splitLines(out.substr(std::min(out.size(), startup.size())));
}

// The forms of the search's answers, read word by word (std::regex draws warnings from libstdc++ in
// the sanitizer build).
class Words {
  public:
    explicit Words(const std::string& line) {
        std::istringstream in(line);
        for (std::string w; in >> w;)
            words.push_back(w);
    }
    bool word(const char* w) { return at < words.size() && words[at] == w ? (++at, true) : false; }
    bool number(bool sign = false, bool nonZero = false) {
        if (at >= words.size()) return false;
        std::string w = words[at];
        if (sign && !w.empty() && w[0] == '-') w.erase(0, 1);
        if (w.empty() || w.find_first_not_of("0123456789") != std::string::npos) return false;
        if (nonZero && w.find_first_not_of('0') == std::string::npos) return false;
        ++at;
        return true;
    }
    bool move() {
        if (at >= words.size()) return false;
        const std::string& w = words[at];
        const bool ok = (w.size() == 4 || (w.size() == 5 && std::strchr("qrbn", w[4]))) && w[0] >= 'a' &&
                        w[0] <= 'h' && w[1] >= '1' && w[1] <= '8' && w[2] >= 'a' && w[2] <= 'h' &&
                        w[3] >= '1' && w[3] <= '8';
        if (ok) ++at;
        return ok;
    }
    bool named(const char* w) { return word(w) && number(); } // "name N"
    bool done() const { return at == words.size(); }

  private:
    std::vector<std::string> words;
    size_t at = 0;
};

// info depth D [seldepth S] [multipv K] score cp X|mate N [lowerbound|upperbound] nodes N nps N
// time MS hashfull H [tbhits N] [pv MOVE...]
bool isInfoLine(const std::string& line) {
    Words w(line);
    if (!w.word("info") || !w.named("depth")) return false;
    if (w.word("seldepth") && !w.number()) return false;
    if (w.word("multipv") && !w.number(false, true)) return false;
    if (!w.word("score")) return false;
    if (!(w.word("cp") ? w.number(true) : w.word("mate") && w.number(true, true))) return false;
    if (!w.word("lowerbound")) w.word("upperbound");
    if (!w.named("nodes") || !w.named("nps") || !w.named("time") || !w.named("hashfull")) return false;
    if (w.word("tbhits") && !w.number()) return false;
    if (w.word("pv")) {
        if (!w.move()) return false;
        while (w.move()) {
        }
    }
    return w.done();
}

// info nodes N nps N time MS hashfull H: the totals before a bestmove.
bool isTotalsLine(const std::string& line) {
    Words w(line);
    return w.word("info") && w.named("nodes") && w.named("nps") && w.named("time") && w.named("hashfull") &&
           w.done();
}

// bestmove MOVE [ponder MOVE], or bestmove 0000.
bool isBestmoveLine(const std::string& line) {
    Words w(line);
    if (!w.word("bestmove")) return false;
    if (w.word("0000")) return w.done();
    if (!w.move()) return false;
    if (w.word("ponder") && !w.move()) return false;
    return w.done();
}

// The line checker itself: the forms it must take and near misses it must refuse.
TEST(UciLineForms, KnownFormsPassAndNearMissesDoNot) {
    const struct {
        const char* line;
        bool ok;
    } cases[] = {
        {"info depth 3 score cp 25 nodes 100 nps 5000 time 20 hashfull 1 pv e2e4 e7e5", true},
        {"info depth 9 seldepth 14 score mate -2 upperbound nodes 1 nps 1 time 1 hashfull 0 tbhits 3 pv "
         "a7a8q",
         true},
        {"info nodes 10 nps 20 time 30 hashfull 4", true},
        {"info depth 4 seldepth 7 multipv 3 score cp -8 nodes 9 nps 9 time 1 hashfull 0 pv g1f3", true},
        {"bestmove e2e4 ponder e7e5", true},
        {"bestmove 0000", true},
        {"info depth 3 score mate 0 nodes 1 nps 1 time 1 hashfull 0", false},
        {"info depth 3 score cp 25 nodes 100 nps 5000 time 20 hashfull 1 pv", false},
        {"info depth 3 multipv 0 score cp 25 nodes 100 nps 5000 time 20 hashfull 1", false},
        {"info depth 3 score cp 25 multipv 2 nodes 100 nps 5000 time 20 hashfull 1", false},
        {"info depth 3 score cp 25 nodes 100 nps 5000 time 20 hashfull 1 pv e2e9", false},
        {"info depth x score cp 25 nodes 100 nps 5000 time 20 hashfull 1", false},
        {"bestmove e2e4 ponder", false},
        {"bestmove e7e8k", false},
        {"info nodes 10 nps 20 time 30", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isInfoLine(c.line) || isTotalsLine(c.line) || isBestmoveLine(c.line), c.ok) << c.line;
}

// Every line after uciok is a UCI line of a known form.
void expectOnlyUciLines(const std::string& out) {
    for (const std::string& line : linesAfterUciok(out)) {
        const bool ok = line == "readyok" || line.rfind("info string ", 0) == 0 ||
                        line.rfind("id ", 0) == 0 || line.rfind("option name ", 0) == 0 || line == "uciok" ||
                        isInfoLine(line) || isTotalsLine(line) || isBestmoveLine(line);
        EXPECT_TRUE(ok) << "not a UCI line: [" << line << "]";
    }
}

// The search answers of the output from `from` on, checked on a board set to fen: every principal
// variation and every bestmove (with its ponder move) is legal. Returns the bestmove texts.
std::vector<std::string> checkAnswers(const std::string& out, const std::string& fen, size_t from = 0) {
    std::vector<std::string> best;
    Board b;
    EXPECT_TRUE(b.setFen(fen.c_str())) << fen;
    for (const std::string& line : xboardtest::splitLines(out.substr(from))) {
        const std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        std::vector<std::string> moves;
        if (w[0] == "bestmove" && w.size() >= 2) {
            best.push_back(w[1]);
            if (w[1] != "0000") moves.push_back(w[1]);
            if (w.size() == 4) moves.push_back(w[3]);
        } else if (w[0] == "info" && w.size() > 1 && w[1] == "depth") {
            const auto pv = std::find(w.begin(), w.end(), "pv");
            if (pv != w.end()) moves.assign(pv + 1, w.end());
        }
        std::vector<Move> made;
        for (const std::string& text : moves) {
            const Move m = parseMove(b, text);
            if (m == NO_MOVE) {
                ADD_FAILURE() << "illegal move " << text << " in " << b.getFen() << ": " << line;
                break;
            }
            b.move(m);
            made.push_back(m);
        }
        while (!made.empty()) {
            b.undoMove(made.back());
            made.pop_back();
        }
    }
    return best;
}

// Some line of text that starts with prefix, from position `from` on; empty when there is none.
std::string lineStarting(const std::string& out, const std::string& prefix, size_t from = 0) {
    for (const std::string& line : xboardtest::splitLines(out.substr(from)))
        if (line.rfind(prefix, 0) == 0) return line;
    return "";
}

} // namespace

// All three ways in: -u, --mode-uci, and the default xboard mode handed over by a first "uci". The
// identification lists every option with its type, default and bounds, and after uciok only UCI
// lines follow, through a search.
TEST(UciStartup, EveryWayInIdentifiesWithTheFullOptionTable) {
    const std::vector<std::vector<std::string>> starts = {
        {"-u"},
        {"--mode-uci"},
        {},
        {"--mode-uci", "--ttsize=16", "--showextra", "--obpath=other.bin", "--profile=strong"}};
    for (const auto& args : starts) {
        SCOPED_TRACE(args.empty() ? "no arguments" : args[0] + (args.size() > 1 ? " ..." : ""));
        Engine engine(args);
        engine.send("uci\n");
        ASSERT_NE(engine.process.waitForText("uciok\n"), std::string::npos) << engine.out();
        const bool custom = args.size() > 1;
        const std::vector<std::string> expected = {
            "id name Morvakin 0.02",
            "option name Hash type spin default " + std::string(custom ? "16" : "128") + " min 1 max 32768",
            "option name Clear Hash type button",
            "option name Ponder type check default false",
            "option name OwnBook type check default true",
            "option name BookFile type string default " + std::string(custom ? "other.bin" : "book.bin"),
            "option name GaviotaTbPath type string default Gaviota/",
            "option name GaviotaTbCache type spin default 32 min 0 max 1024",
            "option name PawnHash type spin default 6 min 0 max 1024",
            "option name Move Overhead type spin default 0 min 0 max 10000",
            "option name Output selective depth and tablebase hits type check default " +
                std::string(custom ? "true" : "false"),
            "option name Threads type spin default 1 min 1 max 256",
            "option name MultiPV type spin default 1 min 1 max 256",
            "option name UCI_Chess960 type check default false",
            "option name UCI_LimitStrength type check default false",
            "option name UCI_Elo type spin default 1800 min 1320 max 2400",
            "option name Profile type combo default " + std::string(custom ? "strong" : "design") +
                " var design var strong",
        };
        for (const std::string& line : expected)
            EXPECT_NE(engine.out().find("\n" + line + "\n"), std::string::npos) << line << "\n"
                                                                                << engine.out();
        EXPECT_NE(engine.out().find("\nid author "), std::string::npos);
        EXPECT_EQ(engine.out().rfind("Morvakin 0.02\nInitializing...\n", 0), 0u) << engine.out();

        engine.send("position startpos moves e2e4\ngo depth 3\n");
        ASSERT_TRUE(engine.waitForBestmoves(1)) << engine.out();
        ASSERT_TRUE(engine.sync());
        expectOnlyUciLines(engine.out());
        checkAnswers(engine.out(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
        expectCleanExit(engine.process);
    }
}

// "uci" after another command is no hand-over: the xboard mode goes on as before.
TEST(UciStartup, UciAfterAnotherCommandLeavesTheXboardModeAlone) {
    Engine engine(std::vector<std::string>{});
    EngineProcess& e = engine.process;
    e.send("xboard\nuci\n");
    ASSERT_TRUE(e.sync());
    EXPECT_EQ(e.out.find("uciok"), std::string::npos) << e.out;
    expectCleanExit(e);
}

// quit and end of input, with the thread idle, searching without end, pondering, and held after a
// ponder search that has ended by itself: status 0 every time.
TEST(UciStartup, QuitAndEndOfInputExitWithZeroInEveryState) {
    struct Case {
        const char* name;
        const char* input;
        const char* waitFor;
    };
    const Case cases[] = {
        {"idle", "uci\n", "uciok"},
        {"infinite", "position startpos\ngo infinite\n", "info depth 3"},
        {"pondering", "position startpos moves e2e4\ngo ponder wtime 1000 btime 1000\n", "info depth 3"},
        {"held", "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\ngo ponder\n", "mate 1"},
    };
    for (const Case& c : cases) {
        for (bool quit : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (quit ? " quit" : " end of input"));
            Engine engine;
            engine.send(c.input);
            ASSERT_NE(engine.process.waitForText(c.waitFor), std::string::npos) << engine.out();
            expectCleanExit(engine.process, quit);
        }
    }
}

// The options: good values take effect (seen in the defaults "uci" lists afterwards), bad ones and
// sizes that cannot be had are reported in an info string and change nothing.
TEST(UciOptions, ValuesApplyAndBadOnesAreReported) {
    struct Case {
        std::string command;
        std::string note;   // expected in an info string; empty: no info string at all
        std::string listed; // expected in the option list afterwards; empty: not checked
    };
    std::vector<Case> cases = {
        {"setoption name Hash value 8", "", "option name Hash type spin default 8 "},
        {"setoption name hash VALUE 4", "no option 'hash VALUE 4'", ""},
        {"setoption name HASH value 4", "", "option name Hash type spin default 4 "},
        {"setoption name Hash value 0", "Hash needs a number from 1 to 32768", "Hash type spin default 4 "},
        {"setoption name Hash value lots", "Hash needs a number", "Hash type spin default 4 "},
        {"setoption name Hash", "Hash needs a number", ""},
        {"setoption name Clear Hash", "", ""},
        {"setoption name Ponder value true", "", "option name Ponder type check default true"},
        {"setoption name OwnBook value maybe", "OwnBook needs true or false",
         "OwnBook type check default true"},
        {"setoption name OwnBook value FALSE", "", "OwnBook type check default false"},
        {"setoption name Move Overhead value 250", "", "Move Overhead type spin default 250 "},
        {"setoption name Move Overhead value -3", "Move Overhead needs a number", ""},
        {"setoption name PawnHash value 2", "", "PawnHash type spin default 2 "},
        {"setoption name GaviotaTbCache value 8", "", "GaviotaTbCache type spin default 8 "},
        {"setoption name BookFile value /nonexistent dir/book.bin",
         "BookFile '/nonexistent dir/book.bin' cannot",
         "BookFile type string default /nonexistent dir/book.bin"},
        {"setoption name GaviotaTbPath value /nonexistent;/usr/share/gaviotatb/gtb4",
         "GaviotaTbPath: no folder '/nonexistent'",
         "GaviotaTbPath type string default /nonexistent;/usr/share/gaviotatb/gtb4"},
        {"setoption name Output selective depth and tablebase hits value true", "",
         "Output selective depth and tablebase hits type check default true"},
        {"setoption name Threads value 3", "", "Threads type spin default 3 "},
        {"setoption name Threads value 0", "Threads needs a number from 1 to 256",
         "Threads type spin default 3 "},
        {"setoption name MultiPV value 5", "", "MultiPV type spin default 5 "},
        {"setoption name MultiPV value 0", "MultiPV needs a number from 1 to 256, not '0'",
         "MultiPV type spin default 5 "},
        {"setoption name multipv value 257", "MultiPV needs a number from 1 to 256, not '257'",
         "MultiPV type spin default 5 "},
        {"setoption name MultiPV value -2", "MultiPV needs a number", "MultiPV type spin default 5 "},
        {"setoption name MultiPV value 99999999999999999999", "MultiPV needs a number",
         "MultiPV type spin default 5 "},
        {"setoption name MultiPV value 256", "", "MultiPV type spin default 256 "},
        {"setoption name UCI_LimitStrength value true", "", "UCI_LimitStrength type check default true"},
        {"setoption name UCI_Elo value 1500", "", "UCI_Elo type spin default 1500 "},
        {"setoption name UCI_Elo value 1319", "UCI_Elo needs a number from 1320 to 2400, not '1319'",
         "UCI_Elo type spin default 1500 "},
        {"setoption name UCI_Elo value 2401", "UCI_Elo needs a number from 1320 to 2400, not '2401'",
         "UCI_Elo type spin default 1500 "},
        {"setoption name uci_elo value strong", "UCI_Elo needs a number", "UCI_Elo type spin default 1500 "},
        {"setoption name UCI_Elo value 2400", "", "UCI_Elo type spin default 2400 "},
        {"setoption name UCI_LimitStrength value 1", "UCI_LimitStrength needs true or false",
         "UCI_LimitStrength type check default true"},
        {"setoption name Profile value strong", "",
         "option name Profile type combo default strong var design var strong"},
        {"setoption name profile value DESIGN", "", "option name Profile type combo default design "},
        {"setoption name Profile value Strong", "", "option name Profile type combo default strong "},
        {"setoption name Profile value fast", "Profile needs design or strong, not 'fast'",
         "option name Profile type combo default strong "},
        {"setoption name Profile", "Profile needs design or strong, not ''",
         "option name Profile type combo default strong "},
        {"setoption name No Such Thing value 3", "no option 'No Such Thing'", ""},
        {"setoption", "setoption needs", ""},
        {"setoption value 3", "setoption needs", ""},
    };
    // A table larger than the machine cannot be had: the old one stays.
    const long long memory = (long long)sysconf(_SC_PHYS_PAGES) * sysconf(_SC_PAGE_SIZE);
    if (memory > 0 && memory < (32768LL << 20))
        cases.push_back({"setoption name Hash value 32768",
                         "Hash of 32768 MiB cannot be had; the table keeps its 4 MiB",
                         "option name Hash type spin default 4 "});

    Engine engine;
    engine.send("uci\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const size_t from = engine.out().size();
        engine.send(c.command + "\n");
        ASSERT_TRUE(engine.sync());
        const std::string answer = engine.out().substr(from);
        if (c.note.empty())
            EXPECT_EQ(answer.find("info string"), std::string::npos) << answer;
        else
            EXPECT_NE(answer.find("info string " + c.note), std::string::npos) << answer;
        if (!c.listed.empty()) {
            const size_t list = engine.out().size();
            engine.send("uci\n");
            ASSERT_NE(engine.process.waitForText("uciok\n", list), std::string::npos);
            EXPECT_NE(engine.out().find(c.listed, list), std::string::npos) << engine.out().substr(list);
        }
    }
    expectOnlyUciLines(engine.out());
    expectCleanExit(engine.process);
}

// The book answers while OwnBook is on and never when it is off or searchmoves is given; the
// tablebases answer at the root, with seldepth and tbhits shown when asked for.
TEST(UciOptions, BookAndTablebasesFollowTheirOptions) {
    Engine engine;
    const unsigned char entry[16] = {0x46, 0x3b, 0x96, 0x18, 0x16, 0x91, 0xfc, 0x9c, // start position key
                                     0x03, 0x1c, 0x00, 0x01, 0,    0,    0,    0};   // e2e4, weight 1
    std::ofstream(engine.dir + "/other.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(entry), 16);
    struct Case {
        std::string commands;
        std::string fen;
        std::string best;  // expected bestmove; empty: any legal one
        bool searched;     // info depth lines appear
        std::string shown; // text expected in an info depth line
    };
    const Case cases[] = {
        {"setoption name BookFile value " + engine.dir + "/other.bin\nposition startpos\ngo depth 3\n",
         START_FEN, "e2e4", false, ""},
        {"position startpos\ngo depth 3 searchmoves d2d4 c2c4\n", START_FEN, "", true, ""},
        {"setoption name OwnBook value false\nposition startpos\ngo depth 3\n", START_FEN, "", true, ""},
        {"setoption name GaviotaTbPath value /usr/share/gaviotatb/gtb4\n"
         "setoption name Output selective depth and tablebase hits value true\n"
         "position fen 8/8/8/4k3/8/8/4P3/4K3 w - - 0 1\ngo depth 5\n",
         "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", "", true, " tbhits 1 pv "},
    };
    size_t bestmoves = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands);
        const size_t from = engine.out().size();
        engine.send(c.commands);
        ASSERT_TRUE(engine.waitForBestmoves(++bestmoves)) << engine.out().substr(from);
        const std::vector<std::string> best = checkAnswers(engine.out(), c.fen, from);
        ASSERT_EQ(best.size(), 1u);
        if (!c.best.empty()) {
            EXPECT_EQ(best[0], c.best);
        }
        if (c.commands.find("searchmoves") != std::string::npos) {
            EXPECT_TRUE(best[0] == "d2d4" || best[0] == "c2c4") << best[0];
        }
        const std::string info = lineStarting(engine.out(), "info depth", from);
        EXPECT_EQ(!info.empty(), c.searched) << engine.out().substr(from);
        if (!c.shown.empty()) {
            EXPECT_NE(info.find(c.shown), std::string::npos) << info;
        }
    }
    expectOnlyUciLines(engine.out());
    expectCleanExit(engine.process);
}

// Scores: centipawns, and mates as moves to mate from the engine's side, also deep into a game
// (the mate is counted from the position given, not from the start of the game).
TEST(UciSearch, MateScoresAreMovesFromTheEngineSide) {
    struct Case {
        const char* fen;
        const char* moves; // played after the FEN
        const char* score; // the last score of the search
        const char* best;  // expected bestmove; empty: any legal one
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "", "mate 1", "a1a8"},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 60", "", "mate 1", "a1a8"},
        {"2k5/8/2K5/8/8/8/8/3R4 w - - 0 1", "", "mate 2", ""},
        {"k7/7p/1K6/8/8/8/8/6R1 b - - 0 1", "", "mate -1", ""},
        {"k7/7p/1K6/8/8/8/8/7R w - - 0 1", "h1g1", "mate -1", ""},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "", "", "0000"}, // stalemate: no move, no score
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.moves);
        Engine engine;
        const std::string moves = *c.moves ? std::string(" moves ") + c.moves : "";
        engine.send(std::string("position fen ") + c.fen + moves + "\ngo depth 6\n");
        ASSERT_TRUE(engine.waitForBestmoves(1)) << engine.out();
        Board b;
        b.setFen(c.fen);
        if (*c.moves) b.move(parseMove(b, c.moves));
        const std::vector<std::string> best = checkAnswers(engine.out(), b.getFen());
        ASSERT_EQ(best.size(), 1u);
        if (*c.best) {
            EXPECT_EQ(best[0], c.best);
        }
        std::string last;
        for (const std::string& line : xboardtest::splitLines(engine.out()))
            if (line.rfind("info depth", 0) == 0) last = line;
        if (*c.score)
            EXPECT_NE(last.find(std::string(" score ") + c.score + " "), std::string::npos) << engine.out();
        else
            EXPECT_EQ(last, "") << "a score without a legal move";
        expectOnlyUciLines(engine.out());
        expectCleanExit(engine.process);
    }
}

// A tablebase win found below the root by a win/draw/loss probe (Rxe2 leaves king and rook against
// king) has no distance to mate: the strong profile reports it in centipawns and searches on to its
// limit; the design's reads it as a mate, as specified, and stops.
TEST(UciSearch, TablebaseWinsBelowTheRootAreCentipawnsInTheStrongProfile) {
    struct Case {
        const char* profile;
        const char* score;   // of the last info depth line
        bool toTheLimit;     // the search took at least half its movetime
    };
    const Case cases[] = {{"strong", "cp", true}, {"design", "mate 1", false}};
    const char* fen = "8/8/8/3k4/8/8/4p3/K3R3 w - - 0 1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        Engine engine({"-u", "--ttsize=16", "--gavpath=/usr/share/gaviotatb/gtb4",
                       std::string("--profile=") + c.profile});
        engine.send(std::string("position fen ") + fen + "\ngo movetime 2000\n");
        ASSERT_TRUE(engine.waitForBestmoves(1)) << engine.out();
        const std::vector<std::string> best = checkAnswers(engine.out(), fen);
        ASSERT_EQ(best.size(), 1u);
        EXPECT_EQ(best[0], "e1e2");
        std::string last, final;
        for (const std::string& line : xboardtest::splitLines(engine.out())) {
            if (line.rfind("info depth", 0) == 0) last = line;
            if (line.rfind("info nodes", 0) == 0) final = line;
        }
        EXPECT_NE(last.find(std::string(" score ") + c.score + " "), std::string::npos) << last;
        const size_t at = final.find(" time ");
        ASSERT_NE(at, std::string::npos) << final;
        EXPECT_EQ(std::stol(final.substr(at + 6)) >= 1000, c.toTheLimit) << final;
        expectOnlyUciLines(engine.out());
        expectCleanExit(engine.process);
    }
}

// The go limits, each ending the search by itself with one legal bestmove, and infinite that waits
// for stop even when the search has nothing left to do.
TEST(UciSearch, EachLimitEndsTheSearchAndInfiniteWaitsForStop) {
    struct Case {
        const char* fen;
        const char* go;
        const char* best; // expected bestmove; empty: any legal one
        int maxDepth;     // no info line deeper than this; 0: not checked
    };
    const Case cases[] = {
        {START_FEN, "go depth 3", "", 3},
        {START_FEN, "go nodes 3000", "", 0},
        {START_FEN, "go movetime 200", "", 0},
        {START_FEN, "go wtime 2000 btime 2000 winc 10 binc 10", "", 0},
        {START_FEN, "go wtime 60000 btime 60000 movestogo 1 movetime 100", "", 0},
        {START_FEN, "go btime 100 wtime 100", "", 0},
        {START_FEN, "go wtime -500 btime 1000", "", 0},
        {START_FEN, "go depth 4 searchmoves h2h3", "h2h3", 4},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "go mate 1", "a1a8", 0},
        {"2k5/8/2K5/8/8/8/8/3R4 w - - 0 1", "go mate 3", "", 7},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "go wtime 1000 btime 1000", "0000", 0},
    };
    Engine engine;
    size_t bestmoves = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.go);
        const size_t from = engine.out().size();
        engine.send(std::string("position fen ") + c.fen + "\n" + c.go + "\n");
        ASSERT_TRUE(engine.waitForBestmoves(++bestmoves)) << engine.out().substr(from);
        const std::vector<std::string> best = checkAnswers(engine.out(), c.fen, from);
        ASSERT_EQ(best.size(), 1u);
        if (*c.best) {
            EXPECT_EQ(best[0], c.best);
        }
        for (const std::string& line : xboardtest::splitLines(engine.out().substr(from))) {
            if (c.maxDepth && line.rfind("info depth ", 0) == 0) {
                EXPECT_LE(std::stoi(line.substr(11)), c.maxDepth) << line;
            }
        }
    }
    for (const char* fen : {START_FEN, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"}) {
        SCOPED_TRACE(std::string("infinite on ") + fen);
        const size_t from = engine.out().size();
        engine.send(std::string("position fen ") + fen + "\ngo infinite\n");
        ASSERT_NE(engine.process.waitForText("info depth 2", from), std::string::npos);
        ASSERT_TRUE(engine.sync()); // isready is answered while searching
        ASSERT_TRUE(engine.sync());
        EXPECT_EQ(engine.count("\nbestmove "), bestmoves) << "a bestmove before stop";
        engine.send("stop\n");
        ASSERT_TRUE(engine.waitForBestmoves(++bestmoves));
        EXPECT_EQ(checkAnswers(engine.out(), fen, from).size(), 1u);
    }
    ASSERT_TRUE(engine.sync());
    EXPECT_EQ(engine.count("\nbestmove "), bestmoves) << "more than one bestmove per go";
    expectOnlyUciLines(engine.out());
    expectCleanExit(engine.process);
}

// The clock bounds the move whatever the increment (which arrives after it) and a movestogo of 0
// (no figure at all): the search ends before the clock would run out, or long before half of it.
TEST(UciSearch, TheClockBoundsTheMoveWhateverTheIncrementOrMovestogo) {
    struct Case {
        const char* go;
        long maxMilliseconds; // the last line's time stays below this
    };
    const Case cases[] = {
        {"go wtime 1000 btime 1000 winc 30000 binc 30000", 1000}, // 27 s counting the increment
        {"go wtime 20000 btime 20000 movestogo 0", 5000},         // 10 s with movestogo 0 as 1
    };
    Engine engine;
    engine.send("setoption name Move Overhead value 200\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        const size_t from = engine.out().size();
        engine.send(std::string("position startpos moves e2e4\n") + c.go + "\n");
        ASSERT_NE(engine.process.waitForText("\nbestmove ", from, 8), std::string::npos)
            << "no answer within 8 s";
        ASSERT_EQ(
            checkAnswers(engine.out(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", from)
                .size(),
            1u);
        const std::string totals = lineStarting(engine.out(), "info nodes ", from);
        const size_t at = totals.find(" time ");
        ASSERT_NE(at, std::string::npos) << totals;
        EXPECT_LT(std::stol(totals.substr(at + 6)), c.maxMilliseconds) << totals;
    }
    expectOnlyUciLines(engine.out());
    expectCleanExit(engine.process);
}

// With several threads every node count counts them all: the counts of the info lines, the last
// one's included, never fall (a line at the end of a depth counted the main thread alone, and so did
// the last line).
TEST(UciSearch, NodeCountsOfSeveralThreadsNeverFall) {
    Engine engine;
    engine.send("setoption name Threads value 4\n");
    for (const char* position : {"position startpos", "position startpos moves e2e4 c7c5 g1f3 d7d6"}) {
        SCOPED_TRACE(position);
        unsigned long long last = 0;
        int lines = 0;
        for (const std::string& line : engine.answerTo(position, "go depth 11")) {
            const std::vector<std::string> w = words(line);
            const auto at = std::find(w.begin(), w.end(), "nodes");
            if (w.empty() || w[0] != "info" || at == w.end() || at + 1 == w.end()) continue;
            const unsigned long long nodes = std::stoull(*(at + 1));
            EXPECT_GE(nodes, last) << "a count that fell: " << line;
            last = nodes;
            lines++;
        }
        EXPECT_GT(lines, 11);
    }
    expectCleanExit(engine.process);
}

// A depth's line comes again at the depth's end only when something beyond the counters changed:
// no two lines in a row show the same depth, score and variation, and every depth still has one.
TEST(UciSearch, ADepthsLineComesAgainOnlyWhenSomethingBeyondTheCountersChanged) {
    Engine engine;
    for (const char* position : {"position startpos", "position startpos moves e2e4 e7e5 g1f3 b8c6"}) {
        SCOPED_TRACE(position);
        std::string previous;
        std::vector<bool> depthSeen(9, false);
        for (const std::string& line : engine.answerTo(position, "go depth 8")) {
            if (line.rfind("info depth ", 0) != 0) continue;
            // The line without its counters.
            const std::vector<std::string> w = words(line);
            std::string shown;
            for (size_t k = 0; k < w.size(); k++) {
                if (w[k] == "nodes" || w[k] == "nps" || w[k] == "time" || w[k] == "hashfull")
                    k++;
                else
                    shown += w[k] + ' ';
            }
            EXPECT_NE(shown, previous) << "the same line again: " << line;
            previous = shown;
            const int depth = std::stoi(w[2]);
            if (depth >= 1 && depth <= 8) depthSeen[size_t(depth)] = true;
        }
        for (int d = 1; d <= 8; d++)
            EXPECT_TRUE(depthSeen[size_t(d)]) << "no line of depth " << d;
    }
    expectCleanExit(engine.process);
}

// A node limit gives the same move and the same node count every time: in another process, and in
// the same one after ucinewgame. The count is the one at the first clock poll past the limit.
TEST(UciSearch, NodeLimitIsRepeatable) {
    struct Run {
        std::string best;
        std::string totals;
    };
    auto run = [](Engine& engine, const std::string& position, int limit) {
        const size_t from = engine.out().size();
        const size_t before = engine.count("\nbestmove ");
        engine.send("ucinewgame\n" + position + "\ngo nodes " + std::to_string(limit) + "\n");
        EXPECT_TRUE(engine.waitForBestmoves(before + 1));
        const std::string best = lineStarting(engine.out(), "bestmove", from);
        const std::string totals = lineStarting(engine.out(), "info nodes ", from);
        return Run{best, totals.substr(0, totals.find(" nps"))};
    };
    for (const std::string position :
         {"position startpos moves e2e4 c7c5 g1f3",
          "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 1 8"}) {
        for (int limit : {700, 25000}) {
            SCOPED_TRACE(position + " nodes " + std::to_string(limit));
            Engine first, second;
            const Run a = run(first, position, limit);
            const Run b = run(second, position, limit);
            const Run c = run(second, position, limit);
            EXPECT_EQ(a.best, b.best);
            EXPECT_EQ(a.totals, b.totals);
            EXPECT_EQ(b.best, c.best);
            EXPECT_EQ(b.totals, c.totals);
            const unsigned long long nodes = std::stoull(a.totals.substr(11));
            EXPECT_GE(nodes, (unsigned long long)limit) << a.totals;
            EXPECT_LT(nodes, (unsigned long long)limit + 20000)
                << "did not stop near the limit: " << a.totals;
            expectCleanExit(first.process);
            expectCleanExit(second.process);
        }
    }
}

// The info lines of several best lines, from `from` on: depth, line number, score and variation.
struct LineReport {
    int depth = 0, line = 0;
    long score = 0; // mates far above and far below every centipawn score, the quicker the further
    long time = -1;
    std::vector<std::string> pv;
};

std::vector<LineReport> lineReports(const std::string& out, size_t from) {
    std::vector<LineReport> reports;
    for (const std::string& text : xboardtest::splitLines(out.substr(from))) {
        const std::vector<std::string> w = words(text);
        if (w.size() < 2 || w[0] != "info" || w[1] != "depth") continue;
        LineReport r;
        for (size_t k = 1; k + 1 < w.size(); k++) {
            if (w[k] == "depth") r.depth = std::stoi(w[k + 1]);
            if (w[k] == "multipv") r.line = std::stoi(w[k + 1]);
            if (w[k] == "time") r.time = std::stol(w[k + 1]);
            if (w[k] == "cp") r.score = std::stol(w[k + 1]);
            if (w[k] == "mate") {
                const long n = std::stol(w[k + 1]);
                r.score = n > 0 ? 1000000 - n : -1000000 - n;
            }
            if (w[k] == "pv") {
                r.pv.assign(w.begin() + long(k) + 1, w.end());
                break;
            }
        }
        reports.push_back(r);
    }
    return reports;
}

// The last complete set of lines 1..count that one iteration reported together, at its end: the lines
// of one moment (an iteration cut short leaves its passes' reports, which need not be in order).
std::vector<LineReport> lastLineSet(const std::vector<LineReport>& reports, int count) {
    for (size_t end = reports.size(); end >= size_t(count) && count > 0; end--) {
        const size_t begin = end - size_t(count);
        bool whole = true;
        for (size_t k = 0; k < size_t(count); k++)
            whole = whole && reports[begin + k].line == int(k + 1) &&
                    reports[begin + k].depth == reports[begin].depth &&
                    reports[begin + k].time == reports[begin].time;
        if (whole) return {reports.begin() + long(begin), reports.begin() + long(end)};
    }
    return {};
}

// MultiPV over UCI. Every info line of a search names its line, from 1 to the number of lines (the
// lines asked for, or fewer when there are fewer legal moves or searchmoves); every iteration ends
// with the whole set, distinct moves with scores that never rise; the bestmove is the move of the
// last line 1. In fixed-depth, timed, infinite and ponder searches, in a tablebase position, with one
// thread and with two;
// MultiPV 1 brings the single line back.
TEST(UciMultiPv, LinesComeInOrderAndTheBestmoveIsTheFirst) {
    const std::string mateInOne = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
    const std::string middlegame = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 1 8";
    struct Case {
        std::string fen;
        const char* go;
        int wanted, count;
        const char* ending = ""; // sent once depth 3 is under way: "stop" or "ponderhit"
        bool mate = false;       // the first line mates in one
    };
    const Case cases[] = {
        {START_FEN, "go depth 5", 3, 3},
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", "go depth 4", 5, 3}, // three legal moves
        {mateInOne, "go depth 4", 3, 3, "", true},
        {"8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", "go depth 5", 3, 3}, // the tablebases choose no single move
        {START_FEN, "go depth 4 searchmoves d2d4 c2c4 g1f3 h2h3", 3, 3},
        {START_FEN, "go depth 4 searchmoves a2a3 b2b3", 4, 2},
        {START_FEN, "go movetime 300", 4, 4},
        {middlegame, "go wtime 2000 btime 2000 winc 20 binc 20", 3, 3},
        {middlegame, "go infinite", 3, 3, "stop"},
        {START_FEN, "go ponder wtime 1000 btime 1000", 2, 2, "ponderhit"},
        {mateInOne, "go infinite", 2, 2, "stop", true},
    };
    for (const char* threads : {"1", "2"}) {
        SCOPED_TRACE(std::string("threads ") + threads);
        Engine engine;
        engine.send("setoption name OwnBook value false\nsetoption name GaviotaTbPath value "
                    "/usr/share/gaviotatb/gtb4\nsetoption name Threads value " +
                    std::string(threads) + "\n");
        size_t bestmoves = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.fen + " " + c.go + " MultiPV " + std::to_string(c.wanted));
            const size_t from = engine.out().size();
            engine.send("setoption name MultiPV value " + std::to_string(c.wanted) + "\nposition fen " +
                        c.fen + "\n" + c.go + "\n");
            if (*c.ending) {
                ASSERT_NE(engine.process.waitForText("info depth 3 multipv ", from), std::string::npos);
                engine.send(std::string(c.ending) + "\n");
            }
            ASSERT_TRUE(engine.waitForBestmoves(++bestmoves)) << engine.out().substr(from);
            const std::vector<std::string> best = checkAnswers(engine.out(), c.fen, from);
            ASSERT_EQ(best.size(), 1u);

            const std::vector<LineReport> reports = lineReports(engine.out(), from);
            for (const LineReport& r : reports)
                EXPECT_TRUE(r.line >= 1 && r.line <= c.count) << "line " << r.line;
            const std::vector<LineReport> set = lastLineSet(reports, c.count);
            ASSERT_EQ(set.size(), size_t(c.count)) << engine.out().substr(from);
            std::vector<std::string> moves;
            for (const LineReport& r : set) {
                ASSERT_FALSE(r.pv.empty());
                EXPECT_EQ(std::count(moves.begin(), moves.end(), r.pv[0]), 0) << r.pv[0] << " twice";
                moves.push_back(r.pv[0]);
                if (r.line > 1) {
                    EXPECT_LE(r.score, set[size_t(r.line - 2)].score);
                }
            }
            const std::string go = c.go;
            if (go.find("searchmoves") != std::string::npos) {
                for (const std::string& m : moves)
                    EXPECT_NE(go.find(" " + m), std::string::npos) << m << " was not asked for";
            }
            if (c.mate) {
                EXPECT_EQ(set[0].score, 1000000 - 1) << "not a mate in one";
                EXPECT_LT(set[1].score, 1000000 - 1);
            }
            const auto lastFirst = std::find_if(reports.rbegin(), reports.rend(),
                                                [](const LineReport& r) { return r.line == 1; });
            ASSERT_NE(lastFirst, reports.rend());
            EXPECT_EQ(best[0], lastFirst->pv[0]);
        }

        const size_t from = engine.out().size();
        engine.send("setoption name MultiPV value 1\nposition startpos\ngo depth 4\n");
        ASSERT_TRUE(engine.waitForBestmoves(++bestmoves));
        EXPECT_NE(engine.out().find("info depth 4 score ", from), std::string::npos);
        EXPECT_EQ(engine.out().find(" multipv ", from), std::string::npos);
        expectOnlyUciLines(engine.out());
        expectCleanExit(engine.process);
    }
}

// Pondering the UCI way. No bestmove before ponderhit or stop, even when the ponder search has
// nothing left to do (a mate in one, a single legal move); ponderhit turns it into a timed search
// that answers by itself; stop answers at once. Then a burst of every order of go, ponderhit, stop
// and the end of the search: exactly one bestmove per go. With one search thread and with several.
TEST(UciPonder, HitAndMissAnswerOnceAndNeverEarly) {
    struct Case {
        const char* fen;
        const char* go;
        const char* ending; // "ponderhit" or "stop"
    };
    const Case cases[] = {
        {START_FEN, "go ponder wtime 3000 btime 3000", "ponderhit"},
        {START_FEN, "go ponder wtime 3000 btime 3000", "stop"},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "go ponder wtime 3000 btime 3000", "ponderhit"},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "go ponder movetime 100", "stop"},
        {"k7/8/1K6/8/8/8/8/7R b - - 0 1", "go ponder", "ponderhit"}, // a single legal move
        {START_FEN, "go ponder depth 2", "ponderhit"},
    };
    for (const char* threads : {"1", "3"}) {
        SCOPED_TRACE(std::string("threads ") + threads);
        Engine engine;
        engine.send(std::string("setoption name Threads value ") + threads + "\n");
        size_t bestmoves = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.fen) + " " + c.go + " " + c.ending);
            const size_t from = engine.out().size();
            engine.send(std::string("position fen ") + c.fen + "\n" + c.go + "\n");
            ASSERT_NE(engine.process.waitForText("info depth", from), std::string::npos);
            ASSERT_TRUE(engine.sync());
            ASSERT_TRUE(engine.sync());
            EXPECT_EQ(engine.count("\nbestmove "), bestmoves) << "a bestmove while pondering";
            engine.send(std::string(c.ending) + "\n");
            ASSERT_TRUE(engine.waitForBestmoves(++bestmoves)) << engine.out().substr(from);
            EXPECT_EQ(checkAnswers(engine.out(), c.fen, from).size(), 1u);
        }

        const char* bursts[] = {
            "go ponder wtime 50 btime 50\nponderhit\n",
            "go ponder wtime 50 btime 50\nstop\n",
            "go ponder wtime 50 btime 50\nponderhit\nstop\n",
            "go ponder wtime 50 btime 50\nstop\nponderhit\n",
            "go ponder depth 1\nponderhit\n",
            "go depth 1\nstop\nponderhit\n",
            "go ponder\ngo depth 1\n",
            "go infinite\nponderhit\nstop\n",
            "go ponder wtime 50 btime 50\nposition startpos moves e2e4 e7e5\ngo wtime 50 btime 50\n",
        };
        engine.send("position startpos moves e2e4\n");
        size_t gos = bestmoves;
        for (int round = 0; round < 5; round++)
            for (const char* burst : bursts) {
                engine.send(burst);
                for (const char* at = burst; (at = std::strstr(at, "go ")) != nullptr; at++)
                    gos++;
            }
        engine.send("stop\n");
        ASSERT_TRUE(engine.waitForBestmoves(gos)) << engine.count("\nbestmove ") << " of " << gos;
        ASSERT_TRUE(engine.sync());
        ASSERT_TRUE(engine.sync());
        EXPECT_EQ(engine.count("\nbestmove "), gos) << "more than one bestmove per go";
        expectOnlyUciLines(engine.out());
        expectCleanExit(engine.process);
    }
}

// Play at a rating from --elo: the options show it, a search keeps to its small node budget yet
// answers only once a share of its time has passed, "stop" ends that wait at once, and a ponder
// search still waits for "ponderhit".
TEST(UciStrength, LimitedSearchesSpendTimeStopAndPonder) {
    Engine engine({"-u", "--ttsize=16", "--elo=1500"});
    engine.send("uci\n");
    ASSERT_NE(engine.process.waitForText("uciok\n"), std::string::npos);
    EXPECT_NE(engine.out().find("\noption name UCI_LimitStrength type check default true\n"),
              std::string::npos);
    EXPECT_NE(engine.out().find("\noption name UCI_Elo type spin default 1500 min 1320 max 2400\n"),
              std::string::npos);

    // 20 s on the clock: about 490 ms for the move, of which at least 40 % pass.
    size_t from = engine.out().size();
    engine.send("position startpos moves e2e4\ngo wtime 20000 btime 20000\n");
    ASSERT_TRUE(engine.waitForBestmoves(1)) << engine.out().substr(from);
    const size_t totals = engine.out().rfind("info nodes ");
    ASSERT_NE(totals, std::string::npos);
    std::istringstream line(engine.out().substr(totals));
    std::string word;
    long long nodes = -1, time = -1;
    while (line >> word && word != "bestmove") {
        if (word == "nodes") line >> nodes;
        if (word == "time") line >> time;
    }
    EXPECT_GT(nodes, 0);
    const long long budget = (long long)strengthLevel(1500).nodes;
    EXPECT_LT(nodes, 2 * budget) << "the budget at 1500 is " << budget << " nodes";
    EXPECT_GE(time, 190) << "an instant reply";
    EXPECT_EQ(
        checkAnswers(engine.out(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", from).size(),
        1u);

    // A minute per move would wait some 20 s after the budget is spent: "stop" answers at once.
    from = engine.out().size();
    engine.send("go movetime 60000\n");
    ASSERT_NE(engine.process.waitForText("info depth", from), std::string::npos);
    ASSERT_TRUE(engine.sync());
    EXPECT_EQ(engine.count("\nbestmove "), 1u);
    const auto stopped = std::chrono::steady_clock::now();
    engine.send("stop\n");
    ASSERT_TRUE(engine.waitForBestmoves(2));
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(15));

    // A ponder search ends its budget and waits for the interface's word.
    from = engine.out().size();
    engine.send("go ponder wtime 20000 btime 20000\n");
    ASSERT_NE(engine.process.waitForText("info depth", from), std::string::npos);
    ASSERT_TRUE(engine.sync());
    ASSERT_TRUE(engine.sync());
    EXPECT_EQ(engine.count("\nbestmove "), 2u) << "a bestmove while pondering";
    engine.send("ponderhit\n");
    ASSERT_TRUE(engine.waitForBestmoves(3));
    EXPECT_EQ(
        checkAnswers(engine.out(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", from).size(),
        1u);
    expectOnlyUciLines(engine.out());
    expectCleanExit(engine.process);
}

// Bad input of every kind: each is ignored with a note (or silently where the protocol allows), the
// position stays as the rules say, and the engine keeps answering.
TEST(UciInput, BadInputIsReportedAndKeepsTheEngineSound) {
    struct Case {
        std::string input;
        std::string note;      // expected in an info string; empty: no info string
        std::string fen = "";  // the position afterwards, checked by a search; empty: not checked
        bool searches = false; // a go that searches despite the bad words, and answers by itself
    };
    const std::string afterE4E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2";
    const Case cases[] = {
        {"frobnicate 1 2 3", "unknown command 'frobnicate'"},
        {"GO depth 1", "unknown command 'GO'"},
        {"debug on", ""},
        {"", ""},
        {"   \t  ", ""},
        {"position startpos moves e2e4 e7e5", "", afterE4E5},
        {"position", "position needs startpos or fen", afterE4E5},
        {"position middle", "position needs startpos or fen", afterE4E5},
        {"position fen", "invalid FEN", afterE4E5},
        {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", "invalid FEN", afterE4E5},
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves e2e4 e7e5 e1e2 zz e8e7",
         "illegal move 'zz'", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPPKPPP/RNBQ1BNR b kq - 1 2"},
        {"position startpos moves e2e4 e7e5 e2e4", "illegal move 'e2e4'", afterE4E5},
        {"position startpos moves e2e4 e7e5 0000", "illegal move '0000'", afterE4E5},
        {"position startpos moves e2e4 e7e5 g1f3q", "illegal move 'g1f3q'", afterE4E5},
        {"position startpos nonsense moves e2e4", "position: ignored 'nonsense'",
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
        {"position startpos moves e2e4 e7e5", "", afterE4E5},
        {"go depth x", "go: depth needs a number", "", true},
        {"go wtime", "go: wtime needs a number", "", true},
        {"go movetime abc", "go: no limit is left: searching to depth 1", "", true},
        {"go movetime abc depth 3", "go: movetime needs a number", "", true},
        {"go depth 2 fast", "go: ignored 'fast'", "", true},
        {"go depth 2 searchmoves e7e5 z9z9", "searchmoves names no legal move", "", true},
        {"ponderhit", "ponderhit without a ponder search"},
        {"stop", ""},
        {std::string("\x01\x02\xff\xfe garbage \x7f"), "unknown command '\?\?\?\?'"},
        {std::string("go\0depth 1", 10), "unknown command 'go?depth'"},
        {"position startpos moves " + std::string(100000, 'e'),
         "a line of more than 65536 characters is ignored", afterE4E5},
        {std::string(300000, 'x'), "a line of more than"},
    };
    Engine engine;
    engine.send("uci\n");
    size_t bestmoves = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.substr(0, 60));
        const size_t from = engine.out().size();
        engine.send(c.input + "\n");
        ASSERT_TRUE(engine.sync());
        if (c.searches) {
            // A bad number leaves no endless search behind: the answer comes without a stop.
            ASSERT_NE(engine.process.waitForText("\nbestmove ", from, 20), std::string::npos)
                << "a go with bad words searches without end";
            bestmoves++;
        }
        EXPECT_EQ(engine.count("\nbestmove "), bestmoves);
        const std::string answer = engine.out().substr(from);
        if (c.note.empty())
            EXPECT_EQ(answer.find("info string"), std::string::npos) << answer;
        else
            EXPECT_NE(answer.find("info string " + c.note), std::string::npos) << answer;
        if (!c.fen.empty()) {
            const size_t searchFrom = engine.out().size();
            engine.send("go depth 1\n");
            ASSERT_TRUE(engine.waitForBestmoves(++bestmoves));
            EXPECT_EQ(checkAnswers(engine.out(), c.fen, searchFrom).size(), 1u);
        }
    }
    expectOnlyUciLines(engine.out());
    expectCleanExit(engine.process, false);
}

// A game record of several hundred moves is taken quickly and searched from its end.
TEST(UciInput, LongGameRecordsAreHandledQuickly) {
    Board b;
    b.setFen(START_FEN);
    std::string moves;
    for (int ply = 0; ply < 600; ply++) {
        Move list[256];
        const int n = b.generateMoves(list);
        Move chosen = NO_MOVE;
        // The first legal move after which the game is not over; knights and kings shuffle, so the
        // game goes on for as long as wanted (repetitions and the fifty-move rule end no position).
        for (int i = 0; i < n && chosen == NO_MOVE; i++) {
            const int k = (i + ply * 7) % n;
            if (!moveIsLegal(b, list[k])) continue;
            b.move(list[k]);
            Move replies[256];
            bool replyExists = false;
            const int r = b.generateMoves(replies);
            for (int j = 0; j < r && !replyExists; j++)
                replyExists = moveIsLegal(b, replies[j]);
            b.undoMove(list[k]);
            if (replyExists) chosen = list[k];
        }
        ASSERT_NE(chosen, NO_MOVE);
        std::string text = squareToName(uchar(moveFrom(chosen))) + squareToName(uchar(moveTo(chosen)));
        if (movePromotion(chosen)) text += 'q';
        if (parseMove(b, text) != chosen) break; // an under-promotion: the record ends before it
        moves += " " + text;
        b.move(chosen);
    }
    Engine engine;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; i++)
        engine.send("position startpos moves" + moves + "\n");
    ASSERT_TRUE(engine.sync());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 30.0) << "twenty long positions took " << seconds << " s";
    EXPECT_EQ(engine.out().find("info string"), std::string::npos) << engine.out();
    engine.send("go depth 2\n");
    ASSERT_TRUE(engine.waitForBestmoves(1));
    EXPECT_EQ(checkAnswers(engine.out(), b.getFen()).size(), 1u);
    expectCleanExit(engine.process);
}

#endif // _WIN32
