// The console's command stream: a FEN line, then moves and test commands. Perft and search depths
// are capped at 2 (a word that the console would read as a larger depth becomes 2), so that an input
// runs in milliseconds; everything else reaches the console as it is.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "frontend/console.h"
#include "fuzz_support.h"

namespace {

// The console's commands that read depths, by the prefix it matches, and how many numbers follow.
int depthArguments(const std::string& word) {
    for (const char* other : {"zobrist", "undo"})
        if (word.compare(0, std::strlen(other), other) == 0) return 0;
    for (const char* name : {"dperft", "perft", "analyze"})
        if (word.compare(0, std::strlen(name), name) == 0) return 1;
    return word.compare(0, 5, "think") == 0 ? 2 : 0;
}

// A number as the console reads it: the whole word, an optional '+', within 32 bits.
bool consoleNumber(const std::string& word, long long& value) {
    const char* first = word.data() + (!word.empty() && word[0] == '+' ? 1 : 0);
    const char* last = word.data() + word.size();
    auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && value >= INT32_MIN && value <= INT32_MAX;
}

std::string bounded(const std::string& input) {
    const std::size_t firstLine = input.find('\n');
    if (firstLine == std::string::npos) return input;
    int pending = 0; // words the current command still reads
    bool depth = false;
    return fuzz::rewriteWords(
        input,
        [&](const std::string& word) {
            if (pending == 0) {
                pending = depthArguments(word);
                depth = true;
                return word;
            }
            long long value = 0;
            if (!consoleNumber(word, value)) {
                pending = 0; // the console gives up on the command and reads the next word as one
                return word;
            }
            --pending;
            const bool cap = depth && value > 2;
            depth = false; // the centiseconds of "think" are left as they are
            return cap ? std::string("2") : word;
        },
        firstLine + 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::runOnInput(bounded(std::string(reinterpret_cast<const char*>(data), size)), console);
    return 0;
}
