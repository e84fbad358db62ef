// Helpers for console tests: run the program in console mode on a FEN and a list of commands, and cut
// its output into the position reports and the replies to the commands between them.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/board.h"
#include "frontend/console_process.h"

#if MORVAKIN_PROCESS_TESTS

namespace consoletest {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct Session {
    RunResult run;
    std::vector<std::string> opening;              // lines from "Hello world!" to the first report
    std::vector<std::vector<std::string>> reports; // each report, "--------" to "We found ..."
    std::vector<std::vector<std::string>> replies; // replies[i]: the lines after reports[i]
};

inline Session parseSession(RunResult run) {
    Session s;
    s.run = std::move(run);
    enum { BEFORE, OPENING, REPORT, REPLY } state = BEFORE;
    int dashes = 0;
    for (const std::string& line : lines(s.run.out)) {
        if (state == BEFORE && line == "Hello world! Give us a FEN") state = OPENING;
        if (state == BEFORE) continue;
        if (line == "--------" && state != REPORT) {
            state = REPORT;
            dashes = 0;
            s.reports.emplace_back();
        }
        if (state == OPENING)
            s.opening.push_back(line);
        else if (state == REPORT) {
            s.reports.back().push_back(line);
            if (line == "--------") ++dashes;
            if (dashes == 2 && startsWith(line, "We found ")) {
                state = REPLY;
                s.replies.emplace_back();
            }
        } else {
            s.replies.back().push_back(line);
        }
    }
    return s;
}

// Runs "morvakin -d" (plus args) in dir (a fresh empty one when not given).
inline Session console(const std::string& fen, const std::string& commands,
                       std::vector<std::string> args = {}, std::string dir = "") {
    if (dir.empty()) dir = makeTempDir();
    args.insert(args.begin(), "-d");
    return parseSession(runProgram(args, fen + "\n" + commands, dir));
}

// Report line starting with prefix, or "" when none does.
inline std::string reportLine(const std::vector<std::string>& report, const std::string& prefix) {
    for (const auto& line : report)
        if (startsWith(line, prefix)) return line;
    return "";
}

// The FEN line of a report: the line right after the closing "--------".
inline std::string reportFen(const std::vector<std::string>& report) {
    return report.size() > 10 ? report[10] : "";
}

// A one-entry Polyglot book: the start position (key 463b96181691fc9c) plays e2e4 with weight 1.
inline void writeStartBook(const std::string& path) {
    const unsigned char entry[16] = {0x46, 0x3b, 0x96, 0x18, 0x16, 0x91, 0xfc, 0x9c,
                                     0x03, 0x1c, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(entry), sizeof entry);
}

inline std::unique_ptr<Board> boardFrom(const std::string& fen) {
    auto b = std::make_unique<Board>();
    b->setFen(fen.c_str());
    return b;
}

} // namespace consoletest

#endif
