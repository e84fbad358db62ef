// Training records: the packed board reads back as the position it came from, the score and result
// are the side to move's, the positions a trainer must not learn from are left out, and a run split
// by game numbers writes the same records as one run.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/board.h"
#include "frontend/console_process.h"
#include "readfile.h"
#include "search/searcher.h"
#include "training/selfplay.h"
#include "training/trainingrecord.h"

namespace {

// The record's board as the first field of a FEN.
std::string recordPlacement(const TrainingRecord& r) {
    // Bytes 0 to 7 hold the occupied squares, lowest byte first, so bit 0 is a1 and bit 63 is h8.
    std::uint64_t occupied = 0;
    for (int i = 0; i < 8; ++i)
        occupied |= std::uint64_t(r[std::size_t(i)]) << (8 * i);
    char squares[64];
    int n = 0;
    for (int s = 0; s < 64; ++s) {
        squares[s] = 0;
        if (!(occupied >> s & 1)) continue;
        // Codes are packed by piece, not by square, low half first: the fourth piece (n = 3) sits
        // in the high half of byte 9.
        const int code = r[8 + std::size_t(n / 2)] >> (n % 2 * 4) & 15;
        // Codes 0 to 5 are White's and 6 to 11 Black's. The question marks cover 12 to 15, so a
        // bad code shows up as a mismatch instead of reading past the string.
        squares[s] = "PNBRQKpnbrqk?????"[code];
        ++n;
    }
    std::string text;
    // FEN starts at rank 8 while square numbers start at a1, hence the downward loop.
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char c = squares[8 * rank + file];
            if (!c) {
                ++empty;
                continue;
            }
            if (empty) text += char('0' + empty);
            empty = 0;
            text += c;
        }
        if (empty) text += char('0' + empty);
        if (rank) text += '/';
    }
    return text;
}

// The cast to 16 bits brings the sign back: bytes 0x06 and 0xFF make 0xFF06, which is -250.
int recordScore(const TrainingRecord& r) { return std::int16_t(std::uint16_t(r[24] | r[25] << 8)); }

TEST(TrainingRecordTest, PacksTheBoardAndTheFieldsOfTheDocument) {
    struct Case {
        const char* fen;
        int score, result;
        // An ep of 64 means no square; e3 is 4 + 8 * 2 = 20. Castling is a bit set in KQkq order,
        // so "Kq" is 1 | 8.
        int ep, castling, halfmove, fullmove;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 17, 0, 64, 15, 0, 1},
        {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b Kq e3 0 3", -250, 1, 20, 1 | 8, 0, 3},
        {"8/8/8/3k4/8/8/4p3/K3R3 w - - 37 300", 40000, -1, 64, 0, 37, 255},
        // 32 pieces fill all 16 bytes; the last one in the high half of byte 23.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b - - 0 1", -40000, -5, 64, 0, 0, 1},
    };
    for (const Case& c : cases) {
        Board board;
        ASSERT_TRUE(board.setFen(c.fen)) << c.fen;
        // The score goes in as the side to move's and is stored without a change of sign, even for
        // Black. Turning White's view into the mover's is left to gameTrainingRecords.
        const TrainingRecord r = packTrainingRecord(board, c.score, c.result);
        std::istringstream fen(c.fen);
        std::string placement, side;
        fen >> placement >> side;
        EXPECT_EQ(recordPlacement(r), placement) << c.fen;
        // Scores are cut to 32767 on both sides: 40000 becomes 32767 and -40000 becomes -32767.
        EXPECT_EQ(recordScore(r), c.score > 32767 ? 32767 : c.score < -32767 ? -32767 : c.score) << c.fen;
        EXPECT_EQ(std::int8_t(r[26]), c.result > 0 ? 1 : c.result < 0 ? -1 : 0) << c.fen;
        EXPECT_EQ(r[27], side == "w" ? 0 : 1) << c.fen;
        EXPECT_EQ(r[28], c.ep) << c.fen;
        EXPECT_EQ(r[29], c.castling) << c.fen;
        EXPECT_EQ(r[30], c.halfmove) << c.fen;
        EXPECT_EQ(r[31], c.fullmove) << c.fen;
    }
}

// A game from the start: 1.e4 (opening) d5 2.exd5 (capture) Qxd5 (capture) 3.Nc3 Qe5+ 4.Be2 (in check)
// Qg5 5.d4 with a mate score, 5... Qg6 with a plain one.
TEST(TrainingRecordTest, KeepsOnlyQuietSearchedPositionsWithTheSideToMovesView) {
    Board board;
    ASSERT_TRUE(board.setFen(START_FEN));
    SelfPlayGame game;
    const char* moves[] = {"e2e4", "d7d5", "e4d5", "d8d5", "b1c3", "d5e5", "f1e2", "e5g5", "d2d4", "g5g6"};
    const int scores[] = {0, 30, 0, 0, 40, -20, 0, 60, MATE_SCORE - 5, 25};
    for (int i = 0; i < 10; ++i) {
        const char* t = moves[i];
        // Turns text into square numbers, e2 into 4 + 8 * 1 = 12. The lookup needs the board as it
        // stands before the move, so board.move comes last.
        const Move m =
            board.squaresToMove(uchar(t[0] - 'a' + 8 * (t[1] - '1')), uchar(t[2] - 'a' + 8 * (t[3] - '1')));
        ASSERT_NE(m, NO_MOVE) << moves[i];
        game.moves.push_back(m);
        game.scores.push_back(scores[i]);
        board.move(m);
    }
    game.openingPlies = 1;
    // Black wins, so records with White to move must carry -1 and those with Black to move 1.
    game.result = -1;
    std::uint64_t kept = 0;
    const std::string bytes = gameTrainingRecords(game, &kept);
    ASSERT_EQ(bytes.size(), kept * TRAINING_RECORD_BYTES);
    // Left out: ply 0 (opening), 2 and 3 (captures), 6 (White in check), 8 (mate score).
    const int expectedPlies[] = {1, 4, 5, 7, 9};
    // Stops here on a wrong count, since the loop below pairs records with plies by position in
    // this list.
    ASSERT_EQ(kept, std::size(expectedPlies));
    Board replay;
    replay.setFen(START_FEN);
    int next = 0;
    for (int i = 0; i < 10; ++i) {
        // Compared before the move is replayed, because a record holds the position its move was
        // chosen in.
        if (next < int(kept) && expectedPlies[next] == i) {
            TrainingRecord r;
            std::copy_n(bytes.data() + next * TRAINING_RECORD_BYTES, TRAINING_RECORD_BYTES, r.begin());
            std::istringstream fen(replay.getFen());
            std::string placement;
            fen >> placement;
            EXPECT_EQ(recordPlacement(r), placement) << "ply " << i;
            const bool white = replay.sideToMove == WHITE;
            // At ply 5 Black is to move and White's view is -20, so the record must say 20.
            EXPECT_EQ(recordScore(r), white ? scores[i] : -scores[i]) << "ply " << i;
            EXPECT_EQ(std::int8_t(r[26]), white ? -1 : 1) << "ply " << i;
            ++next;
        }
        replay.move(game.moves[std::size_t(i)]);
    }
}

#if MORVAKIN_PROCESS_TESTS

TEST(TrainingRecordTest, ARunSplitByGameNumbersWritesTheSameRecords) {
    using namespace consoletest;
    const std::string dir = makeTempDir();
    auto run = [&](std::vector<std::string> args) {
        for (const char* a :
             {"--nodes=300", "--seed=7", "--progress=0", "--random-plies=8", "--random-plies-max=9"})
            args.push_back(a);
        // The command word has to come before the options, so it goes in at the front.
        args.insert(args.begin(), "datagen");
        RunResult r = runProgram(args, "", dir);
        EXPECT_FALSE(r.hung);
        EXPECT_EQ(r.exitCode, 0) << r.err;
    };
    run({"--games=4", "--threads=3", "--data=" + dir + "/all.bin", "--out=" + dir + "/all"});
    run({"--games=2", "--data=" + dir + "/a.bin", "--text=0"});
    // Covers games 2 and 3, following on from games 0 and 1 of the run before.
    run({"--games=2", "--first-game=2", "--threads=2", "--data=" + dir + "/b.bin", "--text=0"});
    const std::string all = readFile(dir + "/all.bin");
    EXPECT_GT(all.size(), 0u);
    EXPECT_EQ(all.size() % TRAINING_RECORD_BYTES, 0u);
    // Holds only if records are written in order of game number and each game depends on its
    // number, not on its place in the run. The three runs use different thread settings as well.
    EXPECT_EQ(readFile(dir + "/a.bin") + readFile(dir + "/b.bin"), all);
    EXPECT_FALSE(readFile(dir + "/all.games").empty()) << "the text files stay on by default";
    std::ifstream none(dir + "/datagen.games");
    EXPECT_FALSE(none.is_open()) << "--text=0 writes no game records";
}

#endif

} // namespace
