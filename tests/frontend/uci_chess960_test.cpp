// Chess960 and perft in the UCI mode, as an interface sees them: the real program over pipes.
// "go perft N" lists every legal root move with its count and then the total; with UCI_Chess960 on,
// positions are read in Chess960 form and castling is written and read as the king taking its own
// rook; bad input gets an info string and the engine goes on.
#ifndef _WIN32 // POSIX processes: left out of Windows test builds

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/castling.h"
#include "frontend/xboard_process.h"
#include "search/player.h"

using xboardtest::EngineProcess;

namespace {

// The engine in UCI mode in a fresh directory (no book, no tablebases) with a small hash table.
struct Engine {
    std::string dir = xboardtest::makeTempDir();
    EngineProcess process{{"-u", "--ttsize=16"}, dir};

    Engine() {
        process.send("uci\n");
        EXPECT_NE(process.waitForText("uciok\n"), std::string::npos) << process.out;
    }

    // The output of the commands, up to the answer to an "isready" sent after them.
    std::string ask(const std::string& commands) {
        const size_t from = process.out.size();
        process.send(commands + "isready\n");
        const size_t ready = process.waitForText("readyok\n", from);
        EXPECT_NE(ready, std::string::npos) << commands << process.out.substr(from);
        return ready == std::string::npos ? process.out.substr(from) : process.out.substr(from, ready - from);
    }

    void expectCleanExit() {
        process.send("quit\n");
        ASSERT_TRUE(process.waitExit()) << "the program did not end";
        EXPECT_EQ(process.exitCode, 0) << process.err;
        EXPECT_EQ(process.err.find("Sanitizer"), std::string::npos) << process.err;
    }
};

// The perft answer: every "move: count" line, then a blank line, "Nodes searched: total" and a blank
// line; the counts add up to the total. Returns the moves with their counts.
std::vector<std::pair<std::string, unsigned long long>> readPerft(const std::string& out,
                                                                  unsigned long long total) {
    std::vector<std::pair<std::string, unsigned long long>> moves;
    const std::string tail = "\nNodes searched: " + std::to_string(total) + "\n\n";
    const size_t end = out.find(tail);
    EXPECT_NE(end, std::string::npos) << out;
    if (end == std::string::npos) return moves;
    std::istringstream in(out.substr(0, end));
    unsigned long long sum = 0;
    for (std::string line; std::getline(in, line);) {
        const size_t colon = line.find(": ");
        EXPECT_TRUE(colon == 4 || colon == 5) << line;
        if (colon == std::string::npos) continue;
        const unsigned long long count = std::stoull(line.substr(colon + 2));
        moves.emplace_back(line.substr(0, colon), count);
        sum += count;
    }
    EXPECT_EQ(sum, total) << out;
    return moves;
}

bool listed(const std::vector<std::pair<std::string, unsigned long long>>& moves, const std::string& move) {
    for (const auto& m : moves)
        if (m.first == move) return true;
    return false;
}

TEST(UciChess960, PerftInStandardChessAndChess960) {
    const struct {
        bool chess960;
        std::string position;
        int depth;
        unsigned long long total; // stockfish 15.1 gives the same, move by move
        size_t moves;
        std::vector<std::string> present, absent;
    } cases[] = {
        {false, "startpos", 3, 8902, 20, {"e2e4", "g1f3"}, {}},
        {false, "fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 1, 26, 26, {"e1g1", "e1c1"}, {"e1h1"}},
        {true, "fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 1, 26, 26, {"e1h1", "e1a1"}, {"e1g1", "e1c1"}},
        {true, "fen rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w HAha - 0 1", 4, 317199, 24, {"b1a1", "b1h1"}, {}},
        {true, "fen 1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w KQkq - 0 1", 4, 366277, 25, {}, {}},
        {true, "startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1", 3, 25740, 0, {}, {}},
        {true, "fen bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", 3, 12189, 21, {}, {}},
    };
    Engine engine;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        const std::string out =
            engine.ask(std::string("setoption name UCI_Chess960 value ") + (c.chess960 ? "true" : "false") +
                       "\nposition " + c.position + "\ngo perft " + std::to_string(c.depth) + "\n");
        EXPECT_EQ(out.find("info string"), std::string::npos) << out;
        const auto moves = readPerft(out, c.total);
        if (c.moves != 0) {
            EXPECT_EQ(moves.size(), c.moves);
        }
        for (const std::string& m : c.present)
            EXPECT_TRUE(listed(moves, m)) << m << "\n" << out;
        for (const std::string& m : c.absent)
            EXPECT_FALSE(listed(moves, m)) << m << "\n" << out;
    }
    engine.expectCleanExit();
}

// The search reads and writes castling as the king taking its rook: with the root kept to the
// castling moves, the answer is one of them; every move of the answers is legal in Chess960.
TEST(UciChess960, SearchAnswersInChess960Notation) {
    const std::string fen = "rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w HAha - 0 1";
    Engine engine;
    engine.ask("setoption name UCI_Chess960 value true\n");
    for (const std::string go : {"go depth 4 searchmoves b1a1 b1h1", "go depth 5"}) {
        SCOPED_TRACE(go);
        const size_t from = engine.process.out.size();
        engine.process.send("position fen " + fen + "\n" + go + "\n");
        ASSERT_NE(engine.process.waitForText("bestmove ", from), std::string::npos);
        engine.ask("");
        std::istringstream lines(engine.process.out.substr(from));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream in(line);
            std::vector<std::string> w;
            for (std::string word; in >> word;)
                w.push_back(word);
            std::vector<std::string> moves;
            if (!w.empty() && w[0] == "bestmove") {
                moves.assign(w.begin() + 1, w.end());
                if (moves.size() == 3) moves.erase(moves.begin() + 1); // "ponder"
                if (go.find("searchmoves") != std::string::npos) {
                    EXPECT_TRUE(w[1] == "b1a1" || w[1] == "b1h1") << line;
                }
            } else if (w.size() > 1 && w[0] == "info" && w[1] == "depth") {
                const auto pv = std::find(w.begin(), w.end(), "pv");
                if (pv != w.end()) moves.assign(pv + 1, w.end());
            }
            Board b{};
            ASSERT_TRUE(b.setFen(fen.c_str(), true));
            for (const std::string& text : moves) {
                const auto square = [&](size_t at) {
                    return uchar((text[at] - 'a') + 8 * (text[at + 1] - '1'));
                };
                const Move m = text.size() >= 4 ? chess960SquaresToMove(b, square(0), square(2), 0) : NO_MOVE;
                ASSERT_TRUE(moveIsLegal(b, m)) << text << " in " << line;
                b.move(m);
            }
        }
    }
    engine.expectCleanExit();
}

// With UCI_Chess960 on, the book stays closed even where it has a move.
TEST(UciChess960, BookIsNotUsed) {
    Engine engine;
    const unsigned char entry[16] = {0x46, 0x3b, 0x96, 0x18, 0x16, 0x91, 0xfc, 0x9c, // start position key
                                     0x03, 0x1c, 0x00, 0x01, 0,    0,    0,    0};   // e2e4, weight 1
    std::ofstream(engine.dir + "/other.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(entry), 16);
    engine.ask("setoption name BookFile value " + engine.dir + "/other.bin\n");
    for (const bool chess960 : {false, true}) {
        const size_t from = engine.process.out.size();
        engine.process.send(std::string("setoption name UCI_Chess960 value ") +
                            (chess960 ? "true" : "false") + "\nposition startpos\ngo depth 2\n");
        ASSERT_NE(engine.process.waitForText("bestmove ", from), std::string::npos);
        engine.ask("");
        EXPECT_EQ(engine.process.out.find("info depth", from) != std::string::npos, chess960)
            << engine.process.out.substr(from);
    }
    engine.expectCleanExit();
}

// Each bad command gets an info string that names the trouble; the engine answers on.
TEST(UciChess960, BadInputIsReported) {
    const struct {
        std::string commands;
        std::string note;
        unsigned long long perft1; // the moves of the position afterwards
    } cases[] = {
        {"setoption name UCI_Chess960 value maybe\n", "UCI_Chess960 needs true or false", 20},
        {"setoption name UCI_Chess960 value true\nposition fen 4k3/8/8/8/8/8/8/RK6 w K - 0 1\n",
         "castling 'K' names no white rook", 11},
        {"position fen 4k3/8/8/8/8/8/8/RK5R w KZ - 0 1\n", "castling 'Z' names no file of the board", 24},
        {"position fen 4k3/8/8/8/8/8/8/RK5R w Ki - 0 1\n", "castling 'i' names no file of the board", 24},
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKKBNR w - - 0 1\n", "each side needs one king",
         24},
        {"position fen rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1 moves b1d1\n", "illegal move 'b1d1'", 24},
        {"go perft 0\n", "go perft needs one depth", 24},
        {"go perft 100\n", "go perft needs one depth", 24},
        {"go perft\n", "go perft needs one depth", 24},
        {"setoption name UCI_Chess960 value false\nposition fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves "
         "e1h1\n",
         "illegal move 'e1h1'", 26},
    };
    Engine engine;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commands);
        const std::string out = engine.ask(c.commands);
        EXPECT_NE(out.find("info string "), std::string::npos) << out;
        EXPECT_NE(out.find(c.note), std::string::npos) << out;
        readPerft(engine.ask("go perft 1\n"), c.perft1);
    }
    engine.expectCleanExit();
}

} // namespace

#endif
