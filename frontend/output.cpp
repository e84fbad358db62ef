/*
 * Formats the engine's xboard messages and writes them to standard output, flushing each at once
 * so that the interface is not kept waiting. The callbacks hold outputMutex while they use the
 * shared game record and then call writeOutputLocked; calling writeOutput there would lock the
 * same non-recursive mutex twice.
 */
#include "frontend/output.h"

#include <iostream>

#include "core/board.h"
#include "core/movetext.h"
#include "frontend/globals.h"
#include "search/player.h"

std::mutex outputMutex;

void writeOutputLocked(const std::string& text) {
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    std::cout.flush();
}

void writeOutput(const std::string& text) {
    std::lock_guard<std::mutex> lock(outputMutex);
    writeOutputLocked(text);
}

// A score of 29950 is a mate at game ply 50; seen from ply 40 it becomes 29950 + 40 + 2767 =
// 32757, which is 32767 minus 10 plies.
int interfaceScore(int score, int interfacePly) {
    constexpr int threshold = 28000;
    constexpr int offset = 2767; // 30000 + 2767 = 32767
    if (score > threshold) return score + interfacePly + offset;
    if (score < -threshold) return score - interfacePly - offset;
    return score;
}

void showThinking(const ThinkingLine& t) {
    std::lock_guard<std::mutex> lock(outputMutex);
    if (!post) return;
    // The time is sent in hundredths of a second: 1500000 microseconds become 150.
    std::string line = std::to_string(t.depth) + ' ' +
                       std::to_string(interfaceScore(t.score, xboard_board.ply)) + ' ' +
                       std::to_string(t.timeMicroseconds * 100 / 1000000) + ' ' + std::to_string(t.nodes);
    if (xboard_show_extra_info)
        line += ' ' + std::to_string(t.selectiveDepth) + ' ' + std::to_string(t.tablebaseHits) + '\t';
    if (player.state.load() == STATE_PONDERING) line += " (" + moveToString(player.ponderMove.load()) + ')';
    for (const Move* m = t.pv; m && *m != NO_MOVE; ++m)
        line += ' ' + moveToString(*m);
    line += '\n';
    writeOutputLocked(line);
}

void sendMove(Move move) {
    std::lock_guard<std::mutex> lock(outputMutex);
    if (xboard_board.canMakeMove()) {
        xboard_board.move(move);
        moveList.push_back(move);
    }
    writeOutputLocked("\nmove " + moveToXboardStr(move) + '\n');
}

void sendGameOver() {}

// The state changes under the same lock as the result line.
void sendGameOver(int result) {
    std::lock_guard<std::mutex> lock(outputMutex);
    const char* text = result == 1 ? "1-0" : result == 0 ? "1/2-1/2" : "0-1";
    writeOutputLocked(std::string("\n") + text + " {Game ended " + xboard_board.getFen() + "}\n");
    xboard_state = XBOARD_STATE_FORCE;
}
