// The xboard driver's command stream. Searches are kept to two plies: the input starts with "sd 2",
// every depth it sets becomes 2, and "new" (which lifts the limit) is followed by "sd 2". "cores"
// asks for two threads at most (a thread count that stays from one input to the next is set back).
// "quit" would end the process and becomes an unknown word; the table-size, tablebase-path and book
// options would allocate or open what the input names and are left unfinished (their parsing stays).
#include <string>

#include "frontend/numbers.h"
#include "frontend/xboard.h"
#include "fuzz_support.h"
#include "search/player.h"
#include "search/threads.h"

namespace {

std::string bounded(const std::string& input) {
    std::string previous;
    std::int64_t cores = 0;
    std::string text = fuzz::rewriteWords(input, [&](const std::string& word) {
        std::string out = word;
        if (word == "quit")
            out = "quit_";
        else if (previous == "sd" && fuzz::looksNumeric(word))
            out = "2";
        else if (previous == "cores" && readDecimal(word.data(), word.data() + word.size(), cores) &&
                 cores > 2)
            out = "2";
        else if (word == "new")
            out = "new sd 2";
        previous = word;
        return out;
    });
    for (const char* name : {"MiB=", "path=", "file="})
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at))
            text[at + std::string(name).size() - 1] = ':';
    return "sd 2\n" + text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Settings a previous input left behind.
    player.ponder = false;
    player.time.fixedTimePerMove = false;
    player.time.baseTime = 1;
    player.time.increment = 1;
    player.time.movesPerSession = 0;
    post = false;
    xboard_show_extra_info = false;
    const std::string input = bounded(std::string(reinterpret_cast<const char*>(data), size));
    fuzz::runOnInput(input, xboardProtocol);
    if (searchThreads.threads() != 1) searchThreads.setThreads(1);
    return 0;
}
