#include "eval/weightfile.h"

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
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin == end || *begin < '0' || *begin > '9') return false;
    }
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec == std::errc::result_out_of_range) {
        value = *begin == '-' ? -(1ll << 62) : 1ll << 62; // no weight's range reaches it
        return ptr == end;
    }
    return ec == std::errc() && ptr == end;
}

} // namespace

void printWeights(std::ostream& out, const EvalWeights& set) {
    std::ostringstream text;
    text << "# Evaluation weights: one weight a line, \"NAME value [value...]\"; '#' starts a comment.\n"
            "# Every weight appears once with all its values, whole numbers in the range noted.\n";
    for (int i = 0; i < WEIGHT_LIST_SIZE; ++i) {
        const WeightInfo& info = WEIGHT_LIST[i];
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

bool readWeights(std::istream& in, const std::string& fileName, EvalWeights& set, std::string& error) {
    EvalWeights loaded = set;
    std::vector<int> lineOf(WEIGHT_LIST_SIZE, 0); // the line a weight was given on, 0 for none yet
    std::string line;
    int lineNumber = 0;
    auto refuse = [&](int at, const std::string& reason) {
        error = fileName + ":" + std::to_string(at) + ": " + reason;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        const std::vector<std::string> words = wordsOf(line);
        if (words.empty()) continue;
        const WeightInfo* info = findWeight(words[0]);
        if (!info) return refuse(lineNumber, "unknown weight " + quoted(words[0]));
        const int index = int(info - WEIGHT_LIST);
        if (lineOf[index])
            return refuse(lineNumber, std::string(info->name) + " given again (first on line " +
                                          std::to_string(lineOf[index]) + ")");
        lineOf[index] = lineNumber;
        const int count = weightValueCount(info->shape);
        if (int(words.size()) - 1 != count)
            return refuse(lineNumber, std::string(info->name) + " needs " + std::to_string(count) +
                                          (count == 1 ? " value" : " values") + ", not " +
                                          std::to_string(words.size() - 1));
        int* values = weightValues(loaded, *info);
        for (int v = 0; v < count; ++v) {
            long long value = 0;
            const std::string& word = words[std::size_t(v) + 1];
            if (!parseValue(word, value))
                return refuse(lineNumber,
                              weightValueName(*info, v) + ": " + quoted(word) + " is no whole number");
            if (value < info->min || value > info->max)
                return refuse(lineNumber, weightValueName(*info, v) + ": " + word + " is out of the range " +
                                              std::to_string(info->min) + " to " + std::to_string(info->max));
            values[v] = int(value);
        }
    }
    if (in.bad()) {
        error = fileName + ": cannot be read";
        return false;
    }
    for (int i = 0; i < WEIGHT_LIST_SIZE; ++i)
        if (!lineOf[i])
            return refuse(lineNumber + 1, std::string("end of file without weight ") + WEIGHT_LIST[i].name);
    deriveTables(loaded);
    set = loaded;
    return true;
}

bool loadWeightsFile(const std::string& path, EvalWeights& set, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened: " + std::strerror(errno);
        return false;
    }
    return readWeights(in, path, set, error);
}
