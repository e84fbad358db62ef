// Chess960 starts for training games: every number gives a legal, distinct arrangement with the
// bishops on both colours and the king between the rooks, number 518 is standard chess, and a
// datagen run from them writes records from those starts (and refuses the text files, which assume
// the standard start).
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/board.h"
#include "frontend/console_process.h"
#include "readfile.h"
#include "training/chess960start.h"
#include "training/datagen.h"

namespace {

TEST(Chess960Start, EveryNumberIsADistinctLegalArrangement) {
    EXPECT_EQ(chess960StartFen(518), START_FEN);
    EXPECT_EQ(chess960StartFen(0), "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1");
    std::set<std::string> seen;
    for (int n = 0; n < CHESS960_POSITIONS; ++n) {
        const std::string fen = chess960StartFen(n);
        const std::string rank = fen.substr(0, 8);
        seen.insert(rank);
        Board board;
        ASSERT_TRUE(board.setFen(fen.c_str(), true)) << n << ": " << fen;
        EXPECT_EQ(board.castlingRights[WHITE], 3) << n;
        EXPECT_EQ(board.castlingRights[BLACK], 3) << n;
        const std::size_t b1 = rank.find('b'), b2 = rank.rfind('b'), k = rank.find('k');
        EXPECT_NE(b1 % 2, b2 % 2) << "bishops on both colours: " << rank;
        EXPECT_LT(rank.find('r'), k) << rank;
        EXPECT_GT(rank.rfind('r'), k) << rank;
        EXPECT_EQ(std::count(rank.begin(), rank.end(), 'n'), 2) << rank;
        EXPECT_EQ(std::count(rank.begin(), rank.end(), 'q'), 1) << rank;
    }
    EXPECT_EQ(int(seen.size()), CHESS960_POSITIONS);
}

TEST(Chess960Start, DatagenTakesTheStartsForRecordsOnly) {
    DatagenSettings s;
    std::string error;
    std::vector<std::string> words = {"--chess960=1"};
    std::vector<char*> argv = {words[0].data()};
    EXPECT_FALSE(parseDatagenArguments(1, argv.data(), s, error));
    EXPECT_NE(error.find("--text=0"), std::string::npos) << error;
    words = {"--chess960=1", "--text=0", "--data=x.bin"};
    argv = {words[0].data(), words[1].data(), words[2].data()};
    DatagenSettings t;
    ASSERT_TRUE(parseDatagenArguments(3, argv.data(), t, error)) << error;
    EXPECT_TRUE(t.game.chess960);
}

#if MORVAKIN_PROCESS_TESTS

TEST(Chess960Start, RecordsComeFromChess960Starts) {
    using namespace consoletest;
    const std::string dir = makeTempDir();
    RunResult r = runProgram({"datagen", "--games=6", "--nodes=200", "--chess960=1", "--text=0",
                              "--random-plies=0", "--threads=2", "--data=" + dir + "/c.bin", "--progress=0"},
                             "", dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string data = readFile(dir + "/c.bin");
    ASSERT_GT(data.size(), 0u);
    ASSERT_EQ(data.size() % 32, 0u);
    // The first record of a game without random plies has all 32 pieces; some game's back rank
    // must differ from standard chess (six games from 960 starts).
    int full = 0, nonStandard = 0;
    for (std::size_t at = 0; at < data.size(); at += 32) {
        std::uint64_t occupied = 0;
        for (int i = 0; i < 8; ++i)
            occupied |= std::uint64_t(std::uint8_t(data[at + std::size_t(i)])) << (8 * i);
        if (occupied != 0xFFFF00000000FFFFull) continue;
        ++full;
        // White's back rank: the first eight codes; standard is rook knight bishop queen king ...
        const int standard[8] = {3, 1, 2, 4, 5, 2, 1, 3};
        for (int i = 0; i < 8; ++i)
            if ((std::uint8_t(data[at + 8 + std::size_t(i / 2)]) >> (i % 2 * 4) & 15) != standard[i]) {
                ++nonStandard;
                break;
            }
    }
    EXPECT_GT(full, 0);
    EXPECT_GT(nonStandard, 0);
}

#endif

} // namespace
