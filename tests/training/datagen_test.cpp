// Training games: self-play games that are legal and carry the result their end calls for, the same
// games from the same seed whatever the order or thread count, and the files of `morvakin datagen`
// read back by the feature-list mode.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/movetext.h"
#include "core/san.h"
#include "frontend/console_process.h"
#include "readfile.h"
#include "training/datagen.h"
#include "training/selfplay.h"

namespace {

// Tests self-play at three levels: single games from SelfPlayer, the argument parser called
// directly, and the whole program run as a separate process. quickSettings gives the game tests a
// small node budget and a fixed seed. expectSoundGame replays a finished game on a board of its
// own, so the end and result the player reports are judged by the rules and the recorded scores.
// The process tests are built only when MORVAKIN_PROCESS_TESTS is set; they compare whole output
// files and feed one run's game records to another mode.
constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Replays a game from the start: every move must be legal, and its end must be what the final
// position and the scores say.
void expectSoundGame(const SelfPlayGame& game, const SelfPlaySettings& s) {
    const std::string what = "game " + std::to_string(game.number);
    Board board;
    ASSERT_TRUE(board.setFen(START));
    // Filled by rulesEndGame, and compared with the game's own end only when that call says a rule
    // applies.
    GameEnd ruleEnd = END_LENGTH;
    int ruleResult = 0;
    // The end test comes before each move, so a finished position may only be the last one. After
    // the loop the board holds the final position, which the checks below need.
    for (size_t i = 0; i < game.moves.size(); ++i) {
        ASSERT_FALSE(rulesEndGame(board, ruleEnd, ruleResult))
            << what << ": played on after the end, ply " << i;
        Move legal[256];
        const int n = generateLegalMoves(board, legal);
        // Only the first n entries are valid moves. The assertion returns before an illegal move
        // could reach the board, but it leaves only this function: the calling test goes on with
        // its next game.
        ASSERT_NE(std::find(legal, legal + n, game.moves[i]), legal + n)
            << what << ": illegal " << moveToString(game.moves[i]) << " at ply " << i;
        board.move(game.moves[i]);
    }
    // One score per move, so scores[i] belongs to ply i; the windows below index the scores by
    // ply.
    ASSERT_EQ(game.scores.size(), game.moves.size()) << what;
    EXPECT_LE(game.openingPlies, s.bookPlies + s.randomPlies) << what;
    const int plies = int(game.moves.size());
    const bool ruled = rulesEndGame(board, ruleEnd, ruleResult);
    // Ends by rule must match the final board exactly. Ends by score cannot be seen on the board,
    // so their evidence is the last stretch of scores.
    switch (game.end) {
    case END_CHECKMATE:
    case END_STALEMATE:
    case END_FIFTY_MOVES:
    case END_REPETITION:
    case END_MATERIAL:
        EXPECT_TRUE(ruled) << what;
        EXPECT_EQ(game.end, ruleEnd) << what;
        EXPECT_EQ(game.result, ruleResult) << what;
        break;
    case END_WIN_SCORE:
        ASSERT_NE(game.result, 0) << what;
        // Keeps the window clear of the opening plies, and its first index from going below zero.
        ASSERT_GE(plies - game.openingPlies, s.winPlies) << what;
        // Scores and results both count from White's side, so the product is the winner's view.
        // With winPlies 2 and winScore 150, a Black win (-1) after 50 plies needs plies 48 and 49
        // at -150 or lower.
        for (int i = plies - s.winPlies; i < plies; ++i)
            EXPECT_GE(game.scores[i] * game.result, s.winScore) << what << " ply " << i;
        break;
    case END_DRAW_SCORE:
        EXPECT_EQ(game.result, 0) << what;
        EXPECT_GE(plies, s.drawStartPly) << what;
        // The size counts, not the sign: with drawPlies 12, a game of 90 plies has plies 78 to 89
        // checked.
        for (int i = plies - s.drawPlies; i < plies; ++i)
            EXPECT_LE(std::abs(game.scores[i]), s.drawScore) << what << " ply " << i;
        break;
    case END_LENGTH:
        EXPECT_EQ(game.result, 0) << what;
        EXPECT_EQ(plies, s.maxPlies) << what;
        break;
    case END_TABLEBASE: // no tablebases are given to these players
        ADD_FAILURE() << what << " ended by tablebase";
        break;
    }
    const std::string line = gameRecordLine(game);
    const std::string token = std::string(" ") + resultToken(game.result) + "\n";
    // Without this the unsigned subtraction below would wrap on a line shorter than the token.
    ASSERT_GE(line.size(), token.size());
    EXPECT_EQ(line.substr(line.size() - token.size()), token) << what;
}

SelfPlaySettings quickSettings() {
    SelfPlaySettings s;
    s.nodes = 300;
    s.seed = 11;
    return s;
}

TEST(DatagenGameTest, GamesAreLegalAndEndWithTheRightResult) {
    struct Variant {
        const char* name;
        // A zero in winPlies or drawPlies turns that way of ending a game off, as the "length
        // only" row does.
        int maxPlies, winScore, winPlies, drawPlies, randomPlies;
    };
    // The usual adjudication; none but the game length; a quick win by score; no random plies.
    const Variant variants[] = {
        {"usual", 600, 1000, 8, 12, 8},
        {"length only", 40, 1000, 0, 0, 8},
        {"quick win", 600, 150, 2, 0, 12},
        {"no opening", 600, 1000, 8, 12, 0},
    };
    for (const Variant& v : variants) {
        // expectSoundGame reports only the game number, so the trace tells which variant failed.
        SCOPED_TRACE(v.name);
        SelfPlaySettings s = quickSettings();
        s.maxPlies = v.maxPlies;
        s.winScore = v.winScore;
        s.winPlies = v.winPlies;
        s.drawPlies = v.drawPlies;
        s.randomPlies = v.randomPlies;
        SelfPlayer player(s, "", nullptr, nullptr);
        ASSERT_TRUE(player.ready());
        for (std::uint64_t n = 0; n < 3; ++n) {
            const SelfPlayGame game = player.play(n);
            EXPECT_EQ(game.number, n);
            expectSoundGame(game, s);
            // With both score endings off, only a rule could end these games before ply 40. That
            // none does is a property of these seeded games, so a change to the search or the seed
            // may upset it.
            if (v.maxPlies == 40) {
                EXPECT_EQ(game.end, END_LENGTH);
            }
        }
    }
}

TEST(DatagenGameTest, TheSeedAndTheNumberFixTheGame) {
    SelfPlaySettings s = quickSettings();
    // Both players have the same settings but play in different orders, so anything carried over
    // from one game into the next would show as a difference.
    SelfPlayer first(s, "", nullptr, nullptr), second(s, "", nullptr, nullptr);
    std::vector<SelfPlayGame> games;
    for (std::uint64_t n = 0; n < 3; ++n)
        games.push_back(first.play(n));
    // Another player, in another order: the same games.
    for (std::uint64_t n : {2u, 0u, 1u}) {
        const SelfPlayGame again = second.play(n);
        EXPECT_EQ(again.moves, games[n].moves) << "game " << n;
        EXPECT_EQ(again.result, games[n].result) << "game " << n;
    }
    EXPECT_NE(games[0].moves, games[1].moves);
    s.seed = 12;
    SelfPlayer other(s, "", nullptr, nullptr);
    EXPECT_NE(other.play(0).moves, games[0].moves) << "another seed, another game";
}

TEST(DatagenArgumentsTest, ReadsNamedValuesAndRefusesTheRest) {
    DatagenSettings s;
    std::string error;
    std::vector<std::string> words = {"--games=7",        "--nodes=1234",  "--threads=2",
                                      "--seed=99",        "--out=x/y",     "--book=b.bin",
                                      "--random-plies=0", "--win-plies=0", "--soft-nodes=1000"};
    // The pointers lead into the strings of words, which must stay unchanged until parsing is
    // done. The list holds options only, without a program or command name.
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    ASSERT_TRUE(parseDatagenArguments(int(argv.size()), argv.data(), s, error)) << error;
    EXPECT_EQ(s.games, 7u);
    EXPECT_EQ(s.game.nodes, 1234u);
    EXPECT_EQ(s.threads, 2);
    EXPECT_EQ(s.game.seed, 99u);
    EXPECT_EQ(s.out, "x/y");
    EXPECT_EQ(s.bookPath, "b.bin");
    // Zero is a valid value here and for --win-plies, while --games=0 is refused below.
    EXPECT_EQ(s.game.randomPlies, 0);
    EXPECT_EQ(s.game.winPlies, 0);
    EXPECT_EQ(s.game.softNodes, 1000u);

    // In turn: zero, no digits, trailing letters, too many threads, a negative number, an unknown
    // name, missing dashes, no value at all and an empty path.
    for (std::string bad : {"--games=0", "--games=", "--games=5x", "--threads=999", "--nodes=-1",
                            "--colour=red", "games=5", "--games", "--out="}) {
        DatagenSettings t;
        // The loop variable is a copy, so its characters are writable, and the address of word
        // serves as an argument list of one.
        char* word = bad.data();
        EXPECT_FALSE(parseDatagenArguments(1, &word, t, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    // The soft limit lies at or below the hard one.
    std::string hard = "--nodes=500", soft = "--soft-nodes=501";
    // Each value is acceptable alone, and 501 against 500 is the smallest excess, so the refusal
    // must come from comparing the two.
    char* pair[] = {hard.data(), soft.data()};
    DatagenSettings t;
    EXPECT_FALSE(parseDatagenArguments(2, pair, t, error));
    EXPECT_NE(error.find("soft-nodes"), std::string::npos) << error;
}

#if MORVAKIN_PROCESS_TESTS

TEST(DatagenCommandTest, WritesTheSameFilesOnAnyThreadCountForTheFeatureListMode) {
    using namespace consoletest;
    const std::string dir = makeTempDir();
    const std::vector<std::string> common = {"datagen", "--games=3", "--nodes=300", "--seed=5",
                                             "--progress=0"};
    auto run = [&](const std::string& threads, const std::string& out) {
        std::vector<std::string> args = common;
        args.push_back("--threads=" + threads);
        args.push_back("--out=" + dir + "/" + out);
        RunResult r = runProgram(args, "", dir);
        EXPECT_FALSE(r.hung);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "") << "nothing on standard output";
        // The closing count goes to standard error even with --progress=0.
        EXPECT_NE(r.err.find("datagen: 3/3 games"), std::string::npos) << r.err;
    };
    run("1", "one");
    // Two threads may finish the three games in any order, so equal files mean that neither the
    // games nor their order in the file depend on the thread count.
    run("2", "two");
    for (const char* ext : {".games", ".pgn", ".fen"})
        EXPECT_EQ(readFile(dir + "/one" + ext), readFile(dir + "/two" + ext)) << ext;

    // One feature-list line per move (no game skipped), one FEN line per move, three PGN games.
    const std::string games = readFile(dir + "/one.games");
    int moves = 0, results = 0;
    std::istringstream in(games);
    // Each word that is not a result counts as a move: "e2e4 e7e5 1-0" adds two moves and one
    // result.
    for (std::string w; in >> w;)
        (w == "1-0" || w == "0-1" || w == "1/2-1/2" ? results : moves)++;
    EXPECT_EQ(results, 3);
    EXPECT_EQ(countOf(games, "\n"), 3);
    EXPECT_EQ(countOf(readFile(dir + "/one.fen"), "\n"), moves);
    EXPECT_EQ(countOf(readFile(dir + "/one.pgn"), "[Result \""), 3);
    RunResult listed = runProgram({"-l"}, games, dir);
    ASSERT_EQ(listed.exitCode, 0);
    // The 2 stands for the start-up lines. A position that is not quiet still gets its line, so
    // 120 moves give 122 lines.
    EXPECT_EQ(int(lines(listed.out).size()), 2 + moves);
}

TEST(DatagenCommandTest, ABadArgumentGivesTheUsage) {
    using namespace consoletest;
    RunResult r = runProgram({"datagen", "--games=zero"}, "", makeTempDir());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--games takes a whole number"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: morvakin datagen"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

#endif

} // namespace
