// The console called inside this process, as the fuzz target calls it: every call is a session of
// its own.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "core/board.h"
#include "frontend/console.h"
#include "frontend/globals.h"

namespace {

std::string runConsole(const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    std::streambuf* oldIn = std::cin.rdbuf(in.rdbuf());
    std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
    std::cin.clear();
    console();
    std::cin.rdbuf(oldIn);
    std::cout.rdbuf(oldOut);
    std::cin.clear();
    return out.str();
}

} // namespace

// Found by fuzzing: the move entered in one session was taken back by "undo" in the next, on a
// board set afresh at ply 0, which read the history at index -1.
TEST(ConsoleInProcess, UndoNeverReachesIntoAnEarlierSession) {
    const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n";
    runConsole(start + "e2e4\n");
    const std::string second = runConsole(start + "undo\n");
    EXPECT_NE(second.find("Nothing to undo."), std::string::npos) << second;
    EXPECT_EQ(board.ply, 0);
    EXPECT_EQ(board.getFen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
}
