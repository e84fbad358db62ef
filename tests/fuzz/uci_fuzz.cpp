// The UCI driver's command stream. Searches are kept small and few: a search goes two plies deep and
// a thousand nodes far at most, its clock times are raised beyond what that takes, an input starts
// four searches at most, and go perft goes two plies deep at most. Table sizes, the thread count and
// MultiPV are held at their least or low; the paths of BookFile, GaviotaTbPath, WeightsFile,
// EvalFile and export_net lead into a folder that does not exist, except the WeightsFile
// "valid.weights", a copy of the built-in set (and EvalFile's compiled-in net's name, which is no path).
//
// The lines reach the driver one at a time, each once the search the line before started has
// answered, so that an input runs the same way every time; only a search that holds its answer
// (go infinite, go ponder) and is stopped gets as far as it got. The driver ends every search before
// it returns, and the settings an input changed are set back before the next one.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/perft.h"
#include "eval/evaluator.h"
#include "eval/nnueactive.h"
#include "eval/weightfile.h"
#include "eval/weights.h"
#include "frontend/numbers.h"
#include "frontend/tablesize.h"
#include "frontend/uci.h"
#include "frontend/weightoptions.h"
#include "frontend/weightscommand.h"
#include "fuzz_support.h"
#include "search/multipv.h"
#include "search/player.h"
#include "search/searcher.h"
#include "search/threads.h"

namespace {

// The target's tables: a transposition table below the smallest Hash (emptied for every input) and a
// pawn table of the smallest PawnHash above 0.
constexpr unsigned long HASH_BYTES = 1ul << 16;
constexpr unsigned PAWN_TABLE_BYTES = 1u << 20;
constexpr const char* MISSING_FOLDER = "/nonexistent-morvakin-fuzz/";
constexpr const char* VALID_WEIGHTS = "valid.weights";
// Searches an input may start: a search costs its thread, which is what an input spends its time on.
// Later go lines count perft to one ply instead (which ends a running search as a go does).
constexpr int MAX_SEARCHES = 4;
// How long a search that gives its answer is waited for; beyond it the next line goes in anyway.
constexpr auto ANSWER_WAIT = std::chrono::seconds(5);
// The driver's longest line; it drops longer ones unread.
constexpr std::size_t MAX_LINE_LENGTH = 1 << 16;

// Settings of the driver itself, back to how it starts, ahead of every input.
constexpr const char* PREAMBLE = "setoption name UCI_Chess960 value false\n"
                                 "setoption name OwnBook value true\n"
                                 "setoption name Ponder value false\n"
                                 "setoption name MultiPV value 1\n"
                                 "setoption name Use NNUE value false\n"
                                 "setoption name EvalFile value <empty>\n";

std::string validWeightsPath;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Where the words of a line begin and end, split as the driver splits them.
struct Span {
    std::size_t begin, end;
};

std::vector<Span> wordsOf(const std::string& line) {
    std::vector<Span> words;
    for (std::size_t i = 0; i < line.size();) {
        while (i < line.size() && isSpace(line[i]))
            i++;
        const std::size_t begin = i;
        while (i < line.size() && !isSpace(line[i]))
            i++;
        if (i > begin) words.push_back({begin, i});
    }
    return words;
}

std::string wordAt(const std::string& line, const Span& w) { return line.substr(w.begin, w.end - w.begin); }

// The text without the blanks at its ends.
std::string trim(const std::string& text) {
    constexpr const char* BLANKS = " \t\r\v\f";
    const std::size_t first = text.find_first_not_of(BLANKS);
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(BLANKS) - first + 1);
}

std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// True when the whole text is a number as the driver reads one, in value.
bool wholeNumber(const std::string& text, std::int64_t& value) {
    const char* last = text.data() + text.size();
    return !text.empty() && readDecimal(text.data(), last, value) == last;
}

// A spin option's value above `cap` and within the option's range becomes `cap`; values the driver
// refuses stay as they are.
struct Capped {
    const char* name; // lower case
    std::int64_t cap, max;
};
// The ranges as the driver offers them.
constexpr Capped CAPPED[] = {
    {"hash", 1, 32768},
    {"pawnhash", 1, 1024},
    {"gaviotatbcache", 1, 1024},
    {"threads", 1, MAX_SEARCH_THREADS}, // the target's searcher has no helpers to start
    {"multipv", 4, MAX_ROOT_LINES},
};

// setoption name <id> [value <x>]: the name runs up to the word "value", the value is the rest of the
// line.
std::string boundedOption(const std::string& line, const std::vector<Span>& words) {
    if (words.size() < 3 || wordAt(line, words[1]) != "name") return line;
    std::size_t valueAt = 2;
    while (valueAt < words.size() && wordAt(line, words[valueAt]) != "value")
        valueAt++;
    if (valueAt == words.size()) return line;
    std::string name;
    for (std::size_t i = 2; i < valueAt; i++)
        name += (name.empty() ? "" : " ") + wordAt(line, words[i]);
    name = lowerCase(name);
    const std::string head = line.substr(0, words[valueAt].end) + " ";
    const std::string value = trim(line.substr(words[valueAt].end));

    for (const Capped& c : CAPPED) {
        std::int64_t number = 0;
        if (name == c.name && wholeNumber(value, number) && number > c.cap && number <= c.max)
            return head + std::to_string(c.cap);
    }
    if (name != "bookfile" && name != "gaviotatbpath" && name != "weightsfile" && name != "evalfile")
        return line;
    if (value.empty() || value == "<empty>") return line;
    if (name == "weightsfile" && value == VALID_WEIGHTS) return head + validWeightsPath;
    if (name == "evalfile" && value == embeddedNnueName()) return line;
    std::string path = MISSING_FOLDER;
    for (char c : value) {
        path += c;
        if (c == ';' && name == "gaviotatbpath") path += MISSING_FOLDER; // every folder of the list
    }
    return head + path;
}

// A search's limits: the line starts with a node limit and ends with "depth 2" (the last of each
// counts, and the node limit is polled at fixed counts), and the input's node limits above it come
// down to it. Times and increments from 1 ms to a little below TIME_RAISE ms are raised by TIME_RAISE
// ms, so that the clock never cuts the second iteration short, while a clock at 0 or below (a
// deadline at once) stays, and so do the large and out-of-range values.
constexpr std::int64_t NODE_LIMIT = 1000;
constexpr std::int64_t TIME_RAISE = 1000000;

std::string boundedSearch(const std::string& line, const std::vector<Span>& words) {
    std::string result = line.substr(0, words[0].end) + " nodes " + std::to_string(NODE_LIMIT);
    for (std::size_t i = 1; i < words.size(); i++) {
        std::string word = wordAt(line, words[i]);
        const std::string before = wordAt(line, words[i - 1]);
        std::int64_t n = 0;
        if (before == "nodes" && wholeNumber(word, n) && n > NODE_LIMIT)
            word = std::to_string(NODE_LIMIT);
        else if ((before == "wtime" || before == "btime" || before == "winc" || before == "binc" ||
                  before == "movetime") &&
                 wholeNumber(word, n) && n > 0 && n < TIME_RAISE)
            word = std::to_string(n + TIME_RAISE);
        result += line.substr(words[i - 1].end, words[i].begin - words[i - 1].end) + word;
    }
    return result + line.substr(words.back().end) + " depth 2";
}

// searches: the go lines that start a search so far.
std::string boundedLine(const std::string& line, int& searches) {
    const std::vector<Span> words = wordsOf(line);
    if (words.empty()) return line;
    const std::string command = wordAt(line, words[0]);
    if (command == "go") {
        if ((words.size() == 1 || wordAt(line, words[1]) != "perft") && ++searches > MAX_SEARCHES)
            return "go perft 1";
        if (words.size() > 1 && wordAt(line, words[1]) == "perft") {
            std::int64_t depth = 0;
            if (words.size() == 3 && wholeNumber(wordAt(line, words[2]), depth) && depth > 2 &&
                depth <= MAX_PERFT_DEPTH)
                return line.substr(0, words[2].begin) + "2" + line.substr(words[2].end);
            return line;
        }
        return boundedSearch(line, words);
    }
    if (command == "setoption") return boundedOption(line, words);
    // The net is written into a folder that does not exist: the refusal, never a file.
    if (command == "export_net" && words.size() > 1)
        return line.substr(0, words[1].begin) + MISSING_FOLDER + line.substr(words[1].begin);
    return line;
}

// Hands the driver one line at a time. Before the next line, a search the last line started is
// waited for unless it holds its answer: the lines are followed as the driver reads them (a go with
// "infinite" or "ponder" holds; stop, a ponderhit on a ponder search and the commands that end a
// search release it).
class LineFeeder : public std::streambuf {
  public:
    explicit LineFeeder(const std::string& text) {
        std::size_t begin = 0;
        int searches = 0;
        while (begin < text.size()) {
            std::size_t end = text.find('\n', begin);
            const bool broken = end != std::string::npos;
            if (!broken) end = text.size();
            lines.push_back(boundedLine(text.substr(begin, end - begin), searches) + (broken ? "\n" : ""));
            begin = end + 1;
        }
    }

  protected:
    int_type underflow() override {
        // A last line without a line break ends where the input ends: the driver asks once more
        // before it carries the line out.
        if (next == lines.size() && next > followed && lines.back().back() != '\n' && !endSeen) {
            endSeen = true;
            return traits_type::eof();
        }
        if (next > followed) { // the driver has done what the last line asks
            follow(lines[next - 1]);
            followed = next;
            if (!held) waitForAnswer();
        }
        if (next == lines.size()) return traits_type::eof();
        std::string& line = lines[next++];
        setg(line.data(), line.data(), line.data() + line.size());
        return traits_type::to_int_type(line[0]);
    }

  private:
    std::vector<std::string> lines;
    std::size_t next = 0;     // the line to hand out next
    std::size_t followed = 0; // lines followed so far
    bool endSeen = false;     // the end of the input was handed out after a line without a break
    bool held = false;        // the running search keeps its answer until it is released
    bool ponder = false;      // it came from "go ponder"

    void follow(const std::string& line) {
        if (line.size() - (line.back() == '\n') > MAX_LINE_LENGTH) return;
        const std::vector<Span> words = wordsOf(line);
        if (words.empty()) return;
        const std::string command = wordAt(line, words[0]);
        if (command == "go") {
            held = ponder = false;
            if (words.size() > 1 && wordAt(line, words[1]) == "perft") return;
            for (std::size_t i = 1; i < words.size(); i++) {
                const std::string w = wordAt(line, words[i]);
                held = held || w == "infinite" || w == "ponder";
                ponder = ponder || w == "ponder";
            }
        } else if (command == "stop" || command == "ucinewgame" || (command == "ponderhit" && ponder)) {
            held = ponder = false;
        } else if (command == "ponderhit") {
            ponder = false;
        } else if (command == "position" && words.size() > 1) {
            const std::string kind = wordAt(line, words[1]);
            if (kind == "startpos" || kind == "fen") held = ponder = false;
        }
    }

    static void waitForAnswer();
};

// The driver's output, thrown away; a bestmove line wakes the wait for the search that sent it.
class AnswerSink : public std::streambuf {
  public:
    std::mutex mutex;
    std::condition_variable answered;

  protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char* text, std::streamsize n) override {
        if (n >= 8 && std::memcmp(text, "bestmove", 8) == 0) answered.notify_all();
        return n;
    }
};

AnswerSink sink;

// The search's thread writes its bestmove just before it goes idle: once woken by the line, the wait
// only lets it finish. A wake-up that comes before the wait starts is made up for by the timeout.
void LineFeeder::waitForAnswer() {
    const auto until = std::chrono::steady_clock::now() + ANSWER_WAIT;
    std::unique_lock<std::mutex> lock(sink.mutex);
    while (player.state.load() != STATE_IDLE && std::chrono::steady_clock::now() < until) {
        if (sink.answered.wait_for(lock, std::chrono::milliseconds(1)) == std::cv_status::timeout) continue;
        for (int i = 0; i < 1000 && player.state.load() != STATE_IDLE; i++)
            std::this_thread::yield();
    }
}

// The engine's settings an input may have changed, back to the target's.
void restoreSettings() {
    if (searchThreads.threads() != 1) searchThreads.setThreads(1);
    if (searcher.hashEntryCount * sizeof(HashEntry) != HASH_BYTES) searcher.resizeHashTable(HASH_BYTES, true);
    if (evaluator.pawnTableMegabytes() != PAWN_TABLE_BYTES / MIB)
        evaluator.resizePawnHashTable(PAWN_TABLE_BYTES);
    if (tb.initialized || !tb.pathList.empty() || tb.cacheSize != 0) {
        tb.shutdown();
        tb.pathList.clear();
        tb.cacheSize = 0;
    }
    if (!openingbook.path.empty()) openingbook.open("");
    std::string error;
    if (!weightsFilePath.empty() || !activeWeightsBuiltIn) setWeightsFile("", error);
    player.moveOverhead = 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startEngine();
    searcher.resizeHashTable(HASH_BYTES, true);
    evaluator.resizePawnHashTable(PAWN_TABLE_BYTES);
    validWeightsPath = "/tmp/morvakin-fuzz-" + std::to_string(getpid()) + ".weights";
    std::ofstream file(validWeightsPath);
    printWeights(file, BUILTIN_WEIGHTS);
    std::atexit([] { std::remove(validWeightsPath.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    searcher.clearLearning();
    LineFeeder feeder(PREAMBLE + std::string(reinterpret_cast<const char*>(data), size));
    fuzz::runOnBuffers(feeder, sink, [] { uciProtocol(); });
    restoreSettings();
    return 0;
}
