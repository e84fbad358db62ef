/*
 * Prints a weight set as text and reads one back. Reading goes line by line: a line is split into
 * words, its first word is looked up among the weights and then among the caller's named values,
 * and its numbers are checked against their range. Results gather in local copies and reach the
 * caller only after the whole file has passed, so a refusal leaves set and found as they were. The
 * other loading functions are thin wrappers around readWeightFile.
 */
#include "eval/weightfile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "eval/weightlist.h"

namespace {

// Words of a line, the comment left out; blanks are spaces, tabs and a carriage return.
std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        // A '#' ends the line even inside a word: "NAME 12#x" gives NAME and 12.
        if (c == '#') break;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// Printable ASCII of a word from the file, cut short, for a message.
std::string quoted(const std::string& text) {
    constexpr std::size_t MAX_SHOWN = 40;
    std::string shown = "'";
    for (std::size_t i = 0; i < text.size() && i < MAX_SHOWN; ++i)
        shown += text[i] >= ' ' && text[i] <= '~' ? text[i] : '?';
    return shown + (text.size() > MAX_SHOWN ? "...'" : "'");
}

// A whole word as a number: an optional sign and decimal digits, nothing else.
bool parseValue(const std::string& word, long long& value) {
    const char* begin = word.data();
    const char* end = begin + word.size();
    // from_chars takes a minus but no plus, so the plus is skipped by hand; the digit test then
    // keeps "+-5" from passing.
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin == end || *begin < '0' || *begin > '9') return false;
    }
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // On overflow from_chars leaves value as it was, so a huge one of the same sign is put there:
    // the caller then reports a number out of range, not a word that is no number.
    if (ec == std::errc::result_out_of_range) {
        value = *begin == '-' ? -(1ll << 62) : 1ll << 62; // no weight's range reaches it
        return ptr == end;
    }
    return ec == std::errc() && ptr == end;
}

} // namespace

void printWeights(std::ostream& out, const EvalWeights& set) {
    // Numbers are formatted in a stream of its own, so the base or flags set on out do not alter
    // them.
    std::ostringstream text;
    text << "# Evaluation weights: one weight a line, \"NAME value [value...]\"; '#' starts a comment.\n"
            "# Every weight appears once with all its values, whole numbers in the range noted.\n";
    bool optionalNoted = false;
    for (int i = 0; i < WEIGHT_LIST_SIZE; ++i) {
        const WeightInfo& info = WEIGHT_LIST[i];
        // Printed once, before the first optional weight; its "from here on" holds only while the
        // optional weights stand together at the end of WEIGHT_LIST.
        if (info.optional && !optionalNoted) {
            text << "# Added later: a file may leave out the weights from here on (they then take their\n"
                    "# built-in values).\n";
            optionalNoted = true;
        }
        const int* values = weightValues(set, info);
        text << info.name;
        for (int v = 0; v < weightValueCount(info.shape); ++v)
            text << ' ' << values[v];
        text << "  # ";
        if (info.shape != WEIGHT_ONE) text << weightShapeText(info.shape) << "; ";
        text << info.min << " to " << info.max << '\n';
    }
    out << text.str();
}

bool readWeightFile(std::istream& in, const std::string& fileName, const std::vector<NamedValue>& named,
                    EvalWeights& set, WeightFileValues& found, std::string& error) {
    EvalWeights loaded = set;
    std::vector<int> lineOf(WEIGHT_LIST_SIZE, 0); // the line a weight was given on, 0 for none yet
    WeightFileValues read;
    read.values.assign(named.size(), 0);
    read.lines.assign(named.size(), 0);
    bool anyNamed = false;
    std::string line;
    int lineNumber = 0;
    auto refuse = [&](int at, const std::string& reason) {
        error = fileName + ":" + std::to_string(at) + ": " + reason;
        return false;
    };
    // A value that must be a whole number within [min, max]; name says which one.
    auto readValue = [&](const std::string& word, const std::string& name, int min, int max, int& out) {
        long long value = 0;
        if (!parseValue(word, value))
            return refuse(lineNumber, name + ": " + quoted(word) + " is no whole number");
        // Compared as long long, before the narrowing: 4294967297 would turn into 1 as a 32-bit
        // int. The word can be shown as it is, since only a sign and digits get past parseValue.
        if (value < min || value > max)
            return refuse(lineNumber, name + ": " + word + " is out of the range " + std::to_string(min) +
                                          " to " + std::to_string(max));
        out = int(value);
        return true;
    };
    auto refuseAgain = [&](const char* name, int first) {
        return refuse(lineNumber,
                      std::string(name) + " given again (first on line " + std::to_string(first) + ")");
    };
    auto refuseCount = [&](const char* name, int count, std::size_t given) {
        return refuse(lineNumber, std::string(name) + " needs " + std::to_string(count) +
                                      (count == 1 ? " value" : " values") + ", not " + std::to_string(given));
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        const std::vector<std::string> words = wordsOf(line);
        if (words.empty()) continue;
        // Weights are looked up first, so a named value that shares a weight's name would never be
        // reached.
        const WeightInfo* info = findWeight(words[0]);
        if (!info) {
            std::size_t n = 0;
            while (n < named.size() && words[0] != named[n].name)
                ++n;
            if (n == named.size()) return refuse(lineNumber, "unknown weight " + quoted(words[0]));
            const NamedValue& value = named[n];
            if (read.lines[n]) return refuseAgain(value.name, read.lines[n]);
            read.lines[n] = lineNumber;
            anyNamed = true;
            if (words.size() != 2) return refuseCount(value.name, 1, words.size() - 1);
            if (!readValue(words[1], value.name, value.min, value.max, read.values[n])) return false;
            continue;
        }
        const int index = int(info - WEIGHT_LIST);
        if (lineOf[index]) return refuseAgain(info->name, lineOf[index]);
        lineOf[index] = lineNumber;
        const int count = weightValueCount(info->shape);
        if (int(words.size()) - 1 != count) return refuseCount(info->name, count, words.size() - 1);
        read.weightsGiven = true;
        // The values go straight into the copy: if the third of four is bad, set has still not
        // changed.
        int* values = weightValues(loaded, *info);
        for (int v = 0; v < count; ++v)
            if (!readValue(words[std::size_t(v) + 1], weightValueName(*info, v), info->min, info->max,
                           values[v]))
                return false;
    }
    // getline ends the loop on a failed read as well as at the end of the file. Without this test
    // first, a failed read could be reported as a missing weight.
    if (in.bad()) {
        error = fileName + ": cannot be read";
        return false;
    }
    // All weights or none; a file of no named value must hold the weights. An optional weight left
    // out takes its built-in values, whatever the set held.
    if (read.weightsGiven || !anyNamed)
        for (int i = 0; i < WEIGHT_LIST_SIZE; ++i) {
            const WeightInfo& info = WEIGHT_LIST[i];
            if (lineOf[i]) continue;
            if (!info.optional)
                return refuse(lineNumber + 1, std::string("end of file without weight ") + info.name);
            const int* builtIn = weightValues(BUILTIN_WEIGHTS, info);
            std::copy(builtIn, builtIn + weightValueCount(info.shape), weightValues(loaded, info));
        }
    // The derived tables are computed once the optional weights are filled in, from the complete
    // set. A file of named values alone leaves set as it was.
    if (read.weightsGiven) {
        deriveTables(loaded);
        set = loaded;
    }
    found = read;
    return true;
}

bool readWeights(std::istream& in, const std::string& fileName, EvalWeights& set, std::string& error) {
    // With no named values, a name that is no weight is refused as unknown, and found can be
    // dropped.
    WeightFileValues found;
    return readWeightFile(in, fileName, {}, set, found, error);
}

bool loadWeightFile(const std::string& path, const std::vector<NamedValue>& named, EvalWeights& set,
                    WeightFileValues& found, std::string& error) {
    // Binary mode leaves any carriage returns in the lines; wordsOf takes them as blanks.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened: " + std::strerror(errno);
        return false;
    }
    return readWeightFile(in, path, named, set, found, error);
}

bool loadWeightsFile(const std::string& path, EvalWeights& set, std::string& error) {
    WeightFileValues found;
    return loadWeightFile(path, {}, set, found, error);
}
