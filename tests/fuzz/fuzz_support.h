// What the fuzz targets share: the engine's start-up, standard input fed from the fuzzer's bytes
// with the output thrown away, a rewriter that bounds the searches an input may ask for, and the
// quiescence search of the board.
#pragma once

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "core/tables.h"
#include "frontend/globals.h"
#include "knowledge/book.h"
#include "search/searcher.h"

namespace fuzz {

// Swallows everything written to it.
class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Tables once per process; no book and no tablebases, so that every run sees the same engine.
inline void startEngine() {
    init();
    openingbook.open("");
}

// The quiescence search of the board's position with the full window and no clock.
inline int quiescenceOfBoard() {
    searcher.rootPly = board.ply;
    searcher.aborted = false;
    searcher.timeUp = false;
    searcher.timeLimitActive = false;
    return searcher.quiescenceSearch(-300000, 300000, nullptr, false);
}

// Runs f with std::cin reading from `input` and std::cout writing to `output`, as the front ends are
// run from main().
inline void runOnBuffers(std::streambuf& input, std::streambuf& output, const std::function<void()>& f) {
    std::streambuf* oldIn = std::cin.rdbuf(&input);
    std::streambuf* oldOut = std::cout.rdbuf(&output);
    std::cin.clear();
    f();
    std::cin.rdbuf(oldIn);
    std::cout.rdbuf(oldOut);
    std::cin.clear();
    std::cout.clear();
}

// The same with std::cin reading text and the output thrown away.
inline void runOnInput(const std::string& text, const std::function<void()>& f) {
    static NullBuffer sink;
    std::istringstream in(text);
    runOnBuffers(*in.rdbuf(), sink, f);
}

// The input with its whitespace-separated words passed through `edit`, which may replace a word
// (the driver splits words the way operator>> does: at the C locale's white space). The separators
// stay as they are.
inline std::string rewriteWords(const std::string& text,
                                const std::function<std::string(const std::string&)>& edit,
                                std::size_t from = 0) {
    std::string out = text.substr(0, from);
    std::size_t i = from;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            out += text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
            ++end;
        out += edit(text.substr(i, end - i));
        i = end;
    }
    return out;
}

// True when the word starts like a number the front ends read (optional sign, then a digit).
inline bool looksNumeric(const std::string& word) {
    std::size_t i = (!word.empty() && (word[0] == '+' || word[0] == '-')) ? 1 : 0;
    return i < word.size() && std::isdigit(static_cast<unsigned char>(word[i]));
}

} // namespace fuzz
