// The UCI driver: reads lines from standard input, keeps the interface's position, turns "go" into
// a search on the player's thinking thread, and writes the info lines and the one "bestmove" of
// every search. After "uciok" everything it writes is a UCI line; notes go out as "info string".
//
// Threads: the driver runs on the main thread; the info lines and the bestmove are written by the
// thinking thread through the player's callbacks. Every line is written whole (writeOutput).
#include "frontend/uci.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "core/board.h"
#include "core/castling.h"
#include "core/movetext.h"
#include "core/perft.h"
#include "core/version.h"
#include "eval/evaluator.h"
#include "eval/nnueactive.h"
#include "frontend/globals.h"
#include "frontend/netoptions.h"
#include "frontend/numbers.h"
#include "frontend/output.h"
#include "frontend/tablesize.h"
#include "frontend/uciperft.h"
#include "frontend/weightoptions.h"
#include "frontend/weightscommand.h"
#include "knowledge/book.h"
#include "knowledge/tablebase.h"
#include "search/multipv.h"
#include "search/player.h"
#include "search/profiles.h"
#include "search/searcher.h"
#include "search/strength.h"
#include "search/threads.h"

namespace {

constexpr const char* ENGINE_AUTHOR = "the Morvakin developers";

constexpr std::size_t MAX_LINE_LENGTH = 1 << 16; // far more than a position with the longest game
constexpr std::size_t MAX_QUOTED = 60;           // characters of bad input quoted back in a note
constexpr int MAX_PV_MOVES = 64;
// Bounds on the interface's numbers, so that no product below can overflow.
constexpr std::int64_t MAX_MILLISECONDS = std::int64_t(1) << 40;
constexpr std::int64_t MAX_MOVES_TO_GO = 10000;
constexpr std::int64_t MAX_NODES = std::int64_t(1) << 60;
constexpr int MAX_DEPTH_LIMIT = 1000;
constexpr int MAX_MATE_MOVES = 500;

// ---- Settings ----

std::atomic<bool> showExtra{false}; // seldepth and tbhits in the info lines (read by the thinking thread)
bool ownBook = true;
// Chess960: FEN castling fields name rooks, castling is written as the king taking its rook, no book
// (read by the thinking thread).
std::atomic<bool> chess960{false};
bool ponderOption = false; // the interface may ponder; the time allotment does not depend on it
bool ponderSearch = false; // the running search came from "go ponder" and has not been hit yet
// The last search has sent its bestmove: an interface may go on at once, while the thread is still
// on its way to idle.
std::atomic<bool> searchAnswered{true};

Board uciBoard;      // the interface's position: the last "position" that was accepted
RootLines rootLines; // the MultiPV option: lines the searcher finds, and their variations

// ---- Output ----

void send(const std::string& line) { writeOutput(line + "\n"); }

void note(const std::string& text) { send("info string " + text); }

// Interface text as it may be quoted back: printable ASCII only, cut short.
std::string shown(const std::string& text) {
    std::string result = "'";
    for (std::size_t i = 0; i < text.size() && i < MAX_QUOTED; i++)
        result += text[i] >= ' ' && text[i] <= '~' ? text[i] : '?';
    if (text.size() > MAX_QUOTED) result += "...";
    return result + "'";
}

std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// ---- Input ----

enum LineStatus { LINE_READ, LINE_TOO_LONG, INPUT_ENDED };

// Reads the next line without its line break. A line longer than MAX_LINE_LENGTH is read to its
// end and dropped; a last line without a line break counts.
LineStatus readLine(std::string& line) {
    line.clear();
    std::streambuf* in = std::cin.rdbuf();
    bool tooLong = false, any = false;
    for (;;) {
        const int c = in->sbumpc();
        if (c == std::char_traits<char>::eof())
            return !any ? INPUT_ENDED : tooLong ? LINE_TOO_LONG : LINE_READ;
        any = true;
        if (c == '\n') return tooLong ? LINE_TOO_LONG : LINE_READ;
        if (line.size() < MAX_LINE_LENGTH)
            line.push_back(char(c));
        else
            tooLong = true;
    }
}

// A word of a line and where it ends in the line.
struct Word {
    std::string text;
    std::size_t end;
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::vector<Word> splitWords(const std::string& line) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i]))
            i++;
        const std::size_t begin = i;
        while (i < line.size() && !isSpace(line[i]))
            i++;
        if (i > begin) words.push_back({line.substr(begin, i - begin), i});
    }
    return words;
}

std::string trim(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin]))
        begin++;
    while (end > begin && isSpace(text[end - 1]))
        end--;
    return text.substr(begin, end - begin);
}

// A whole word as a decimal integer (optional sign), clamped to [low, high]; false when it is none.
bool parseInteger(const std::string& text, std::int64_t low, std::int64_t high, std::int64_t& value) {
    const char* last = text.data() + text.size();
    std::int64_t v = 0;
    if (readDecimal(text.data(), last, v) != last) return false;
    value = std::clamp(v, low, high);
    return true;
}

Move squaresToMove(const Board& b, uchar from, uchar to, uchar promotion) {
    return chess960 ? chess960SquaresToMove(b, from, to, promotion) : b.squaresToMove(from, to, promotion);
}

bool isSquareText(char file, char rank) { return file >= 'a' && file <= 'h' && rank >= '1' && rank <= '8'; }

// The move named in long algebraic notation (e2e4, e7e8q, castling as the king's move, or in
// Chess960 as the king taking its own rook) on b, or NO_MOVE when the text names no legal move there.
Move parseMove(Board& b, const std::string& text) {
    if (text.size() < 4 || text.size() > 5 || !isSquareText(text[0], text[1]) ||
        !isSquareText(text[2], text[3]))
        return NO_MOVE;
    const uchar from = uchar((text[0] - 'a') + 8 * (text[1] - '1'));
    const uchar to = uchar((text[2] - 'a') + 8 * (text[3] - '1'));
    Move m;
    if (text.size() == 5) {
        const char letter = lowerCase(text.substr(4))[0];
        const int type = letter == 'q'   ? QUEEN
                         : letter == 'r' ? ROOK
                         : letter == 'b' ? BISHOP
                         : letter == 'n' ? KNIGHT
                                         : 0;
        if (type == 0) return NO_MOVE;
        m = squaresToMove(b, from, to, getColorPiece(b.sideToMove, uchar(type)));
        if (movePromotion(m) == 0) return NO_MOVE; // a letter on a move that promotes nothing
    } else {
        m = squaresToMove(
            b, from, to,
            getColorPiece(b.sideToMove, QUEEN)); // a promotion without its letter becomes a queen
    }
    return b.canMakeMove() && moveIsLegal(b, m) ? m : NO_MOVE;
}

// ---- What the thinking thread reports ----

// The score for the interface: centipawns, or moves to mate (positive when the engine mates).
std::string scoreText(int score) {
    if (score > MATE_THRESHOLD) {
        const int plies = MATE_SCORE - score - searcher.rootPly;
        return "mate " + std::to_string(std::max(1, (plies + 1) / 2));
    }
    if (score < -MATE_THRESHOLD) {
        const int plies = score + MATE_SCORE - searcher.rootPly;
        return "mate -" + std::to_string(std::max(1, (plies + 1) / 2));
    }
    return "cp " + std::to_string(score);
}

// The principal variation as far as its moves are legal, played out on the engine's board and taken
// back (the thinking thread owns the board while it reports).
std::string pvText(const Move* pv) {
    Board& b = board;
    Move played[MAX_PV_MOVES];
    int count = 0;
    std::string text;
    for (const Move* m = pv; m && *m != NO_MOVE && count < MAX_PV_MOVES; ++m) {
        if (!b.canMakeMove() || !moveIsLegal(b, *m)) break;
        text += ' ' + moveToUciString(b, *m, chess960);
        b.move(*m);
        played[count++] = *m;
    }
    while (count > 0)
        b.undoMove(played[--count]);
    return text;
}

// The single line's last report of the running search beyond its counters (depth, score, bound and
// variation): the end of a depth reports its line again, which is worth a line only when something
// beyond the counters changed. Several lines are sent whole at every depth's end, as interfaces
// expect them. Written by the thinking thread; cleared by go while no search runs.
std::string lastLineShown;

void sendInfo(const ThinkingLine& t) {
    const std::string moves = pvText(t.pv);
    if (t.line == 0) {
        const std::string shownPart =
            std::to_string(t.depth) + ' ' + std::to_string(t.score) + ' ' + std::to_string(t.bound) + moves;
        if (shownPart == lastLineShown) return;
        lastLineShown = shownPart;
    }
    const unsigned long long total = t.nodes + searcher.quiescenceNodes;
    const unsigned long long timeUs = t.timeMicroseconds;
    const unsigned long long nps = timeUs > 0 ? total * 1000000 / timeUs : 0;
    std::string line = "info depth " + std::to_string(t.depth);
    if (showExtra) line += " seldepth " + std::to_string(std::max(t.selectiveDepth, t.depth));
    if (t.line > 0) line += " multipv " + std::to_string(t.line);
    line += " score " + scoreText(t.score);
    if (t.bound == BOUND_LOWER) line += " lowerbound";
    if (t.bound == BOUND_UPPER) line += " upperbound";
    line += " nodes " + std::to_string(total) + " nps " + std::to_string(nps) + " time " +
            std::to_string(timeUs / 1000) + " hashfull " + std::to_string(searcher.hashFullPermille());
    if (showExtra) line += " tbhits " + std::to_string(t.tablebaseHits);
    if (!moves.empty()) line += " pv" + moves;
    send(line);
}

void sendBestMove(Move best, Move reply) {
    searchAnswered = true;
    // The totals of the whole search, the helper threads' included, which may have gone on after the
    // last line (a node limit stops it at a clock poll, not at a report).
    const unsigned long long total = searcher.nodes + searcher.quiescenceNodes + searcher.helperNodes;
    const unsigned long long timeUs =
        (unsigned long long)std::max<std::int64_t>((Searcher::now() - searcher.startTime) / 1000, 0);
    send("info nodes " + std::to_string(total) + " nps " +
         std::to_string(timeUs > 0 ? total * 1000000 / timeUs : 0) + " time " +
         std::to_string(timeUs / 1000) + " hashfull " + std::to_string(searcher.hashFullPermille()));
    // The engine's board holds the game's castling rooks (they are the same all game long).
    std::string line =
        "bestmove " + (best == NO_MOVE ? std::string("0000") : moveToUciString(board, best, chess960));
    if (best != NO_MOVE && reply != NO_MOVE) line += " ponder " + moveToUciString(board, reply, chess960);
    send(line);
}

// ---- Options ----

enum OptionType { CHECK, SPIN, BUTTON, STRING, COMBO };

class UciOption {
  public:
    const char* name;
    OptionType type;
    std::int64_t min, max;                                       // spin only
    std::string (*current)();                                    // the default shown by "uci"
    void (*apply)(std::int64_t number, const std::string& text); // number for check (0/1) and spin
    std::vector<std::string> (*choices)() = nullptr;             // combo only: the values, in order
};

// The same bounds on every target; a size a 32-bit target cannot address is refused when asked for.
constexpr std::int64_t HASH_MAX_MIB = 32768;
constexpr std::int64_t TABLE_MAX_MIB = 1024;

std::string hashMiB() { return std::to_string(searcher.table.entryCount * sizeof(HashEntry) / MIB); }

void setHash(std::int64_t mib, const std::string&) {
    std::uint64_t bytes = 0;
    if (!tableBytes(std::uint64_t(mib), std::numeric_limits<unsigned long>::max(), bytes) ||
        !searcher.resizeHashTable(static_cast<unsigned long>(bytes), true))
        note("Hash of " + std::to_string(mib) + " MiB cannot be had; the table keeps its " + hashMiB() +
             " MiB");
}

void clearHash(std::int64_t, const std::string&) { searcher.clearHashTable(); }

std::string checkText(bool on) { return on ? "true" : "false"; }

std::string pawnHashMiB() { return std::to_string(evaluator.pawnTableMegabytes()); }

void setPawnHash(std::int64_t mib, const std::string&) {
    std::uint64_t bytes = 0;
    if (!tableBytes(std::uint64_t(mib), std::numeric_limits<unsigned int>::max(), bytes) ||
        !evaluator.resizePawnHashTable(static_cast<unsigned int>(bytes), true))
        note("PawnHash of " + std::to_string(mib) + " MiB cannot be had; the table keeps its " +
             pawnHashMiB() + " MiB");
}

void setBookFile(std::int64_t, const std::string& path) {
    if (!openingbook.open(path)) note("BookFile " + shown(path) + " cannot be opened: no book moves");
}

std::string tablebasePaths() {
    std::string text;
    for (const std::string& path : tb.pathList)
        text += (text.empty() ? "" : ";") + path;
    return text;
}

// Folders separated by ';'. Missing ones are named; the library simply finds no tables in them.
void setTablebasePath(std::int64_t, const std::string& text) {
    std::vector<std::string> folders;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find(';', begin);
        if (end == std::string::npos) end = text.size();
        const std::string folder = trim(text.substr(begin, end - begin));
        if (!folder.empty()) {
            std::error_code error;
            if (!std::filesystem::is_directory(folder, error))
                note("GaviotaTbPath: no folder " + shown(folder) + ": no tablebases from it");
            folders.push_back(folder);
        }
        begin = end + 1;
    }
    tb.init(tb.cacheSize, folders);
}

void setTablebaseCache(std::int64_t mib, const std::string&) {
    std::uint64_t bytes = 0;
    if (tableBytes(std::uint64_t(mib), std::numeric_limits<std::size_t>::max(), bytes))
        tb.setCacheSize(std::size_t(bytes));
    else
        note("GaviotaTbCache of " + std::to_string(mib) + " MiB cannot be had; the cache keeps its " +
             std::to_string(tb.cacheSize / MIB) + " MiB");
}

void setThreads(std::int64_t count, const std::string&) {
    if (!searchThreads.setThreads(int(count)))
        note("Threads " + std::to_string(count) + " cannot be had; searching with " +
             std::to_string(searchThreads.threads()));
}

void setWeights(std::int64_t, const std::string& path) {
    std::string error;
    if (!setWeightsFile(path, error)) note("WeightsFile refused, the weights stay as they were: " + error);
}

std::vector<std::string> profileNames() {
    std::vector<std::string> names;
    for (int i = 0; i < SEARCH_PROFILE_COUNT; i++)
        names.emplace_back(SEARCH_PROFILES[i].name);
    return names;
}

void setProfile(std::int64_t, const std::string& name) {
    std::string error;
    if (!useSearchProfile(*findSearchProfile(name), error)) {
        note("Profile refused: " + error);
        return;
    }
    evaluator.syncWeights(); // the profile may bring weights of its own
}

void setEvalFileOption(std::int64_t, const std::string& value) {
    std::string error;
    if (!setEvalFile(value, error)) note("EvalFile refused, the net stays " + evalFileOption + ": " + error);
}

const UciOption OPTIONS[] = {
    {"Hash", SPIN, 1, HASH_MAX_MIB, hashMiB, setHash},
    {"Clear Hash", BUTTON, 0, 0, nullptr, clearHash},
    {"Ponder", CHECK, 0, 1, [] { return checkText(ponderOption); },
     [](std::int64_t on, const std::string&) { ponderOption = on != 0; }},
    {"OwnBook", CHECK, 0, 1, [] { return checkText(ownBook); },
     [](std::int64_t on, const std::string&) { ownBook = on != 0; }},
    {"BookFile", STRING, 0, 0, [] { return openingbook.path; }, setBookFile},
    {"GaviotaTbPath", STRING, 0, 0, tablebasePaths, setTablebasePath},
    {"GaviotaTbCache", SPIN, 0, TABLE_MAX_MIB, [] { return std::to_string(tb.cacheSize / MIB); },
     setTablebaseCache},
    {"PawnHash", SPIN, 0, TABLE_MAX_MIB, pawnHashMiB, setPawnHash},
    {"Move Overhead", SPIN, 0, MAX_MOVE_OVERHEAD_MS,
     [] { return std::to_string(player.time.moveOverhead / 1000); },
     [](std::int64_t ms, const std::string&) { player.time.moveOverhead = ms * 1000; }},
    {"Output selective depth and tablebase hits", CHECK, 0, 1, [] { return checkText(showExtra); },
     [](std::int64_t on, const std::string&) { showExtra = on != 0; }},
    {"Threads", SPIN, 1, MAX_SEARCH_THREADS, [] { return std::to_string(searchThreads.threads()); },
     setThreads},
    {"MultiPV", SPIN, 1, MAX_ROOT_LINES, [] { return std::to_string(rootLines.wanted); },
     [](std::int64_t lines, const std::string&) { rootLines.wanted = int(lines); }},
    {"UCI_Chess960", CHECK, 0, 1, [] { return checkText(chess960); },
     [](std::int64_t on, const std::string&) { chess960 = on != 0; }},
    {"UCI_LimitStrength", CHECK, 0, 1, [] { return checkText(strength.enabled); },
     [](std::int64_t on, const std::string&) {
         strength.enabled = on != 0;
         setStrengthLimited(strength.enabled); // the limit keeps the hand-made profile's values
     }},
    {"UCI_Elo", SPIN, STRENGTH_ELO_MIN, STRENGTH_ELO_MAX, [] { return std::to_string(strength.elo); },
     [](std::int64_t elo, const std::string&) { strength.elo = int(elo); }},
    {"WeightsFile", STRING, 0, 0, [] { return weightsFilePath; }, setWeights},
    {"Profile", COMBO, 0, 0, [] { return activeSearchProfile(); }, setProfile, profileNames},
    {"EvalFile", STRING, 0, 0, [] { return evalFileOption; }, setEvalFileOption},
    {"Use NNUE", CHECK, 0, 1, [] { return checkText(nnueSwitchedOn()); },
     [](std::int64_t on, const std::string&) { setUseNnue(on != 0); }},
};

std::string optionLine(const UciOption& option) {
    std::string line = std::string("option name ") + option.name + " type ";
    switch (option.type) {
    case CHECK:
        return line + "check default " + option.current();
    case SPIN: {
        std::int64_t value = 0;
        if (!parseInteger(option.current(), option.min, option.max, value)) value = option.min;
        return line + "spin default " + std::to_string(value) + " min " + std::to_string(option.min) +
               " max " + std::to_string(option.max);
    }
    case BUTTON:
        return line + "button";
    case COMBO: {
        line += "combo default " + option.current();
        for (const std::string& choice : option.choices())
            line += " var " + choice;
        return line;
    }
    default: {
        const std::string value = option.current();
        return line + "string default " + (value.empty() ? "<empty>" : value);
    }
    }
}

} // namespace

std::vector<std::string> uciOptionLines(bool withWeights) {
    std::vector<std::string> lines;
    for (const UciOption& option : OPTIONS)
        lines.push_back(optionLine(option));
    if (withWeights)
        for (const std::string& line : weightOptionLines())
            lines.push_back(line);
    return lines;
}

namespace {

void sendIdentity() {
    // Appended rather than a chain of +, of which GCC 12 warns falsely (-Wstringop-overflow) when
    // link-time optimisation inlines it into a test program.
    std::string name = "id name ";
    name.append(ENGINE_NAME).append(" ").append(ENGINE_VERSION);
    send(name);
    send(std::string("id author ") + ENGINE_AUTHOR);
    for (const std::string& line : uciOptionLines(TUNING_BUILD))
        send(line);
    send("uciok");
}

// setoption name <id> [value <x>]: the name runs up to the word "value"; the value is the rest of the
// line as written (paths may hold spaces).
void setOption(const std::vector<Word>& words, const std::string& line) {
    if (player.state.load() != STATE_IDLE && !searchAnswered) {
        note("setoption is ignored while a search runs");
        return;
    }
    player.forceStopThinking(); // waits for a thread that has answered and is ending
    if (words.size() < 3 || words[1].text != "name") {
        note("setoption needs: name <id> [value <x>]");
        return;
    }
    std::size_t valueAt = 2;
    while (valueAt < words.size() && words[valueAt].text != "value")
        valueAt++;
    std::string name;
    for (std::size_t i = 2; i < valueAt; i++)
        name += (name.empty() ? "" : " ") + words[i].text;
    const bool hasValue = valueAt < words.size();
    const std::string value = hasValue ? trim(line.substr(words[valueAt].end)) : "";

    const UciOption* option = nullptr;
    for (const UciOption& o : OPTIONS)
        if (lowerCase(o.name) == lowerCase(name)) option = &o;
    if (!option && TUNING_BUILD) {
        std::int64_t number = 0;
        std::string error;
        if (!parseInteger(value, INT64_MIN, INT64_MAX, number))
            note(name + " needs a number, not " + shown(value));
        else if (!setWeightOption(name, number, error))
            note(error);
        return;
    }
    if (!option) {
        note("no option " + shown(name));
        return;
    }
    switch (option->type) {
    case BUTTON:
        option->apply(0, "");
        break;
    case CHECK: {
        const std::string v = lowerCase(value);
        if (v == "true" || v == "false")
            option->apply(v == "true", "");
        else
            note(std::string(option->name) + " needs true or false, not " + shown(value));
        break;
    }
    case SPIN: {
        std::int64_t number = 0;
        if (!parseInteger(value, INT64_MIN, INT64_MAX, number) || number < option->min ||
            number > option->max)
            note(std::string(option->name) + " needs a number from " + std::to_string(option->min) + " to " +
                 std::to_string(option->max) + ", not " + shown(value));
        else
            option->apply(number, "");
        break;
    }
    case COMBO: {
        const std::vector<std::string> choices = option->choices();
        const auto chosen = std::find_if(choices.begin(), choices.end(), [&](const std::string& c) {
            return lowerCase(c) == lowerCase(value);
        });
        if (chosen != choices.end()) {
            option->apply(0, *chosen);
        } else {
            std::string names;
            for (const std::string& choice : choices)
                names += (names.empty() ? "" : choice == choices.back() ? " or " : ", ") + choice;
            note(std::string(option->name) + " needs " + names + ", not " + shown(value));
        }
        break;
    }
    default:
        option->apply(0, value == "<empty>" ? "" : value);
        break;
    }
}

// ---- Position and search ----

// Ends a running search and waits for it: it has answered with its bestmove before this returns.
void finishSearch() {
    if (player.state.load() != STATE_IDLE) player.stopSearch();
    player.forceStopThinking();
    ponderSearch = false;
}

// position startpos|fen <fields> [moves <m1> ...]
void setPosition(const std::vector<Word>& words) {
    if (words.size() < 2 || (words[1].text != "startpos" && words[1].text != "fen")) {
        note("position needs startpos or fen");
        return;
    }
    std::string fen = START_FEN;
    std::size_t i = 2;
    if (words[1].text == "fen") {
        fen.clear();
        for (; i < words.size() && words[i].text != "moves"; i++)
            fen += (fen.empty() ? "" : " ") + words[i].text;
    } else if (i < words.size() && words[i].text != "moves") {
        note("position: ignored " + shown(words[i].text));
        while (i < words.size() && words[i].text != "moves")
            i++;
    }

    finishSearch(); // an interface sends no position while searching; if it does, the search ends first
    std::string problems;
    if (!uciBoard.setFen(fen.c_str(), chess960, &problems)) {
        note("invalid FEN " + shown(fen) + ": " + problems + ": the position is kept");
        return;
    }
    if (!problems.empty()) note("FEN " + shown(fen) + ": " + problems);
    std::vector<Move> moves;
    for (i = i + 1; i < words.size(); i++) {
        if (!uciBoard.canMakeMove()) {
            note("the game is too long: moves from " + shown(words[i].text) + " on are ignored");
            break;
        }
        const Move m = parseMove(uciBoard, words[i].text);
        if (m == NO_MOVE) {
            note("illegal move " + shown(words[i].text) + ": the position stands before it");
            break;
        }
        uciBoard.move(m);
        moves.push_back(m);
    }
    player.setPosition(fen.c_str(), chess960);
    for (Move m : moves)
        player.makeMove(m);
}

bool isGoKeyword(const std::string& w) {
    static const char* const KEYWORDS[] = {"searchmoves", "ponder", "wtime", "btime", "winc",     "binc",
                                           "movestogo",   "depth",  "nodes", "mate",  "movetime", "infinite"};
    return std::find_if(std::begin(KEYWORDS), std::end(KEYWORDS), [&](const char* k) { return w == k; }) !=
           std::end(KEYWORDS);
}

// go perft N: counted on the interface's position, on this thread.
void goPerft(const std::vector<Word>& words) {
    std::int64_t depth = 0;
    if (words.size() != 3 || !parseInteger(words[2].text, INT64_MIN, INT64_MAX, depth) || depth < 1 ||
        depth > MAX_PERFT_DEPTH) {
        note("go perft needs one depth from 1 to " + std::to_string(MAX_PERFT_DEPTH));
        return;
    }
    if (uciBoard.ply + depth > MAX_GAME_PLIES) {
        note("go perft " + std::to_string(depth) + " goes beyond the length of a game");
        return;
    }
    writeOutput(perftReport(uciBoard, int(depth), chess960));
}

void go(const std::vector<Word>& words) {
    finishSearch(); // a go while searching: the running search answers first
    if (words.size() > 1 && words[1].text == "perft") {
        goPerft(words);
        return;
    }
    SearchRequest request;
    request.useBook = ownBook && !chess960;
    // The time words as they are for the side to move and for its opponent.
    const int us = uciBoard.sideToMove;
    UciGoTime time;
    bool ponder = false, badNumber = false;

    for (std::size_t i = 1; i < words.size(); i++) {
        const std::string& w = words[i].text;
        if (w == "searchmoves") {
            while (i + 1 < words.size() && !isGoKeyword(words[i + 1].text)) {
                const Move m = parseMove(uciBoard, words[++i].text);
                if (m == NO_MOVE)
                    note("searchmoves: ignored " + shown(words[i].text));
                else
                    request.rootMoves.push_back(m);
            }
            if (request.rootMoves.empty()) note("searchmoves names no legal move: all moves are searched");
            continue;
        }
        if (w == "ponder") {
            ponder = true;
            continue;
        }
        if (w == "infinite") {
            time.infinite = true;
            continue;
        }
        if (!isGoKeyword(w)) {
            note("go: ignored " + shown(w));
            continue;
        }
        std::int64_t v = 0;
        const bool isTime = w == "wtime" || w == "btime";
        // movestogo 0 is no moves-to-go figure at all, as when it is left out.
        const std::int64_t low = isTime                                           ? -MAX_MILLISECONDS
                                 : w == "winc" || w == "binc" || w == "movestogo" ? 0
                                                                                  : 1;
        const std::int64_t high = w == "depth"       ? MAX_DEPTH_LIMIT
                                  : w == "mate"      ? MAX_MATE_MOVES
                                  : w == "movestogo" ? MAX_MOVES_TO_GO
                                  : w == "nodes"     ? MAX_NODES
                                                     : MAX_MILLISECONDS;
        if (i + 1 >= words.size() || !parseInteger(words[i + 1].text, low, high, v)) {
            note("go: " + w + " needs a number");
            badNumber = true;
            if (i + 1 < words.size() && !isGoKeyword(words[i + 1].text)) i++;
            continue;
        }
        i++;
        if (w == "wtime" || w == "btime") {
            if ((w == "wtime") == (us == WHITE)) {
                time.clock = v;
                time.hasClock = true;
            } else {
                time.opponentClock = v;
            }
        } else if (w == "winc" || w == "binc") {
            if ((w == "winc") == (us == WHITE)) time.increment = v;
        } else if (w == "movestogo") {
            time.movesToGo = v;
        } else if (w == "movetime") {
            time.moveTime = v;
            time.hasMoveTime = true;
        } else if (w == "depth") {
            request.depth = int(v);
        } else if (w == "nodes") {
            request.nodes = std::uint64_t(v);
        } else if (w == "mate") {
            request.mateMoves = int(v);
        }
    }

    // The one place where UCI's clocks reach the time manager.
    if (time.hasClock) player.engineColour = us;
    const Allotment allotment = player.time.readUciGo(us, time);
    request.softTime = allotment.soft;
    // A limit the interface meant to give may be the one that was no number: rather than search
    // without end, a go left without any limit by a bad number answers after one iteration.
    if (badNumber && !time.infinite && allotment.limit == 0 && request.depth == 0 && request.nodes == 0 &&
        request.mateMoves == 0) {
        note("go: no limit is left: searching to depth 1");
        request.depth = 1;
    }
    request.hold = time.infinite || ponder;
    ponderSearch = ponder;
    searchAnswered = false;
    lastLineShown.clear();
    player.startSearch(request, allotment.limit, allotment.extra);
}

// export_net FILE: the path is the rest of the line as written (it may hold spaces).
void exportNet(const std::vector<Word>& words, const std::string& line) {
    const std::string path = words.size() > 1 ? trim(line.substr(words[0].end)) : "";
    std::string error;
    if (path.empty())
        note("export_net needs a file name");
    else if (!exportNetInForce(path, error))
        note("export_net: " + error);
}

void newGame() {
    finishSearch();
    searcher.clearLearning();
    uciBoard.setFen(START_FEN);
    player.setPosition(START_FEN);
}

} // namespace

void uciProtocol(bool uciSeen) {
    std::cout << std::unitbuf;
    std::cin.tie(nullptr); // the thinking thread writes to std::cout; reading must not flush it
    player.forceStopThinking();
    player.ponder = false; // the interface decides when to ponder
    player.maxDepth = 0;
    player.showThinkingCallback = sendInfo;
    player.reportMoveCallback = sendBestMove;
    searcher.reportIterations = true;
    searcher.rootLines = &rootLines;
    showExtra = xboard_show_extra_info;
    uciBoard.setFen(START_FEN);
    player.setPosition(START_FEN);
    if (uciSeen) sendIdentity();

    std::string line;
    for (LineStatus status; (status = readLine(line)) != INPUT_ENDED;) {
        if (status == LINE_TOO_LONG) {
            note("a line of more than " + std::to_string(MAX_LINE_LENGTH) + " characters is ignored");
            continue;
        }
        const std::vector<Word> words = splitWords(line);
        if (words.empty()) continue;
        const std::string& command = words[0].text;
        if (command == "uci") {
            sendIdentity();
        } else if (command == "isready") {
            send("readyok");
        } else if (command == "setoption") {
            setOption(words, line);
        } else if (command == "ucinewgame") {
            newGame();
        } else if (command == "position") {
            setPosition(words);
        } else if (command == "go") {
            go(words);
        } else if (command == "stop") {
            if (player.state.load() != STATE_IDLE) player.stopSearch();
            ponderSearch = false;
        } else if (command == "ponderhit") {
            if (ponderSearch && player.state.load() != STATE_IDLE)
                player.releaseSearch();
            else
                note("ponderhit without a ponder search");
            ponderSearch = false;
        } else if (command == "eval") {
            writeOutput(evalReport(uciBoard));
        } else if (command == "export_net") {
            exportNet(words, line);
        } else if (command == "quit") {
            break;
        } else if (command == "debug" || command == "register") {
            // accepted; there is no debug output and nothing to register
        } else {
            note("unknown command " + shown(command));
        }
    }
    finishSearch();
}
