// The xboard driver: reads whitespace-separated words from standard input, keeps the interface's
// record of the game (xboard_board, moveList) in step with the player's, and starts and stops the
// thinking thread. Input is read word by word; a malformed argument is consumed and ignored, so the
// stream never stays in a failed state while the loop goes on.
#include "frontend/xboard.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>
#include <thread>

#include "core/tables.h"
#include "core/version.h"
#include "eval/evaluator.h"
#include "frontend/globals.h"
#include "frontend/numbers.h"
#include "frontend/output.h"
#include "frontend/tablesize.h"
#include "frontend/uci.h"
#include "knowledge/book.h"
#include "knowledge/tablebase.h"
#include "search/player.h"
#include "search/searcher.h"
#include "search/threads.h"

namespace {

constexpr std::int64_t MICROSECONDS_PER_SECOND = 1000000;
constexpr std::int64_t MICROSECONDS_PER_MINUTE = 60 * MICROSECONDS_PER_SECOND;
// Bounds on the interface's numbers, so that no product below can overflow: a billion minutes or
// seconds, and clocks of about 300 years.
constexpr std::int64_t MAX_TIME_UNITS = 1000000000;
constexpr std::int64_t MAX_CENTISECONDS = std::int64_t(1) << 40;
constexpr int MAX_DEPTH_LIMIT = 1000;

// A setboard was refused: the engine's position is not the interface's, so until the next "new" or
// setboard it makes no move of its own and answers every move with "Illegal move", as the protocol
// asks of an engine that was sent a position it cannot play.
bool positionRefused = false;

// ---- Reading input ----

bool readWord(std::string& word) { return static_cast<bool>(std::cin >> word); }

void skipLine() { std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n'); }

std::string readRestOfLine() {
    std::string line;
    std::getline(std::cin, line);
    const std::size_t begin = line.find_first_not_of(" \t");
    const std::size_t end = line.find_last_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    return line.substr(begin, end - begin + 1);
}

// A decimal integer at the start of text (optional sign); false when there are no digits. Values out
// of range are clamped.
bool parseInteger(const std::string& text, std::int64_t& value) {
    return readDecimal(text.data(), text.data() + text.size(), value) != nullptr;
}

std::int64_t clampValue(std::int64_t v, std::int64_t low, std::int64_t high) {
    return v < low ? low : v > high ? high : v;
}

// Reads the next word as an integer within [low, high]; false (word consumed) when it is no number.
bool readInteger(std::int64_t& value, std::int64_t low, std::int64_t high) {
    std::string word;
    if (!readWord(word) || !parseInteger(word, value)) return false;
    value = clampValue(value, low, high);
    return true;
}

// The leading decimal digits of text as a number; 0 without digits (option values).
std::uint64_t leadingUnsigned(const std::string& text) {
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) return std::numeric_limits<std::uint64_t>::max();
    return end == text.data() ? 0 : value;
}

// ---- The two records of the game ----

void setInterfacePosition(const char* fen) {
    std::lock_guard<std::mutex> lock(outputMutex);
    xboard_board.setFen(fen);
    moveList.clear();
}

// The new-game reset: start position on both records, Black for the engine, playing state.
void newGame() {
    positionRefused = false;
    player.time.restartClocks();
    player.setPosition(START_FEN);
    player.engineColour = BLACK;
    xboard_state = XBOARD_STATE_PLAYING;
    player.maxDepth = 0;
    setInterfacePosition(START_FEN);
}

bool isSquareText(char file, char rank) { return file >= 'a' && file <= 'h' && rank >= '1' && rank <= '8'; }

// The move the interface's text names on xboard_board, or NO_MOVE when it names no legal move
// (squares off the board, an empty square, an illegal move, or a full game history). The caller holds
// outputMutex.
Move parseInterfaceMove(const std::string& text) {
    Board& b = xboard_board;
    if (!b.canMakeMove()) return NO_MOVE;
    const bool black = b.sideToMove == BLACK;
    Move m;
    if (text == "O-O") {
        m = black ? b.squaresToMove(60, 62) : b.squaresToMove(4, 6);
    } else if (text == "O-O-O") {
        m = black ? b.squaresToMove(60, 58) : b.squaresToMove(4, 2);
    } else {
        if (text.size() < 4 || !isSquareText(text[0], text[1]) || !isSquareText(text[2], text[3]))
            return NO_MOVE;
        const uchar from = uchar((text[0] - 'a') + 8 * (text[1] - '1'));
        const uchar to = uchar((text[2] - 'a') + 8 * (text[3] - '1'));
        int type = 0;
        if (text.size() >= 5 && static_cast<unsigned char>(text[4]) < 128)
            type = NAME_TO_PIECE[int(text[4])] & 7;
        if (type == KNIGHT || type == BISHOP || type == ROOK || type == QUEEN)
            m = b.squaresToMove(from, to, getColorPiece(black, uchar(type)));
        else
            m = b.squaresToMove(from, to); // a promotion without a known piece becomes a queen
    }
    return moveIsLegal(b, m) ? m : NO_MOVE;
}

// Makes an interface move on xboard_board and moveList; true (and the result) when the game is over.
// The caller holds outputMutex.
bool recordMoveLocked(Move m, int& result) {
    xboard_board.move(m);
    moveList.push_back(m);
    return xboard_board.checkGameEnd(&result);
}

bool recordMove(Move m, int& result) {
    std::lock_guard<std::mutex> lock(outputMutex);
    return recordMoveLocked(m, result);
}

void waitWhileThinkingOnOwnMove() {
    while (player.state.load() == STATE_THINKING)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

void handleMove(const std::string& text) {
    if (positionRefused) {
        writeOutput("Illegal move: " + text + "\n");
        return;
    }
    waitWhileThinkingOnOwnMove(); // sendMove writes xboard_board in that state
    Move move;
    {
        std::lock_guard<std::mutex> lock(outputMutex);
        move = parseInterfaceMove(text);
    }
    if (move == NO_MOVE) return;

    int result = 0;
    bool over = false;
    switch (xboard_state) {
    case XBOARD_STATE_PLAYING: {
        // A ponder hit is claimed and recorded under the output lock: the search it turns into the
        // engine's own cannot send its move (sendMove takes the lock) before this move is recorded.
        bool hit;
        {
            std::lock_guard<std::mutex> lock(outputMutex);
            hit = player.ponderHit(move);
            if (hit) over = recordMoveLocked(move, result);
        }
        if (!hit) {
            // A ponder miss, or a ponder search that has just ended: stop it (its move is taken back).
            if (player.state.load() != STATE_IDLE) player.forceStopThinking();
            if (!player.makeMove(move)) return;
            over = recordMove(move, result);
            player.startMyTurn();
        }
        if (over) sendGameOver(result);
        break;
    }
    case XBOARD_STATE_ANALYZING:
        player.forceStopThinking();
        if (!player.makeMove(move)) return;
        if (recordMove(move, result))
            sendGameOver(result);
        else
            player.startAnalyzing();
        break;
    default:
        if (!player.makeMove(move)) return;
        if (recordMove(move, result)) sendGameOver(result);
        break;
    }
}

// ---- Commands ----

void sendFeatures() {
    const std::uint64_t ttMiB = searcher.table.entryCount * sizeof(HashEntry) / MIB;
    const std::string tbPath = tb.pathList.empty() ? std::string() : tb.pathList.front();
    std::string line = "feature setboard=1 time=0 sigint=0 sigterm=0 analyze=1 myname=\"" +
                       std::string(ENGINE_NAME) + " " + ENGINE_VERSION +
                       "\" variants=\"normal\" colors=0 sigint=0 sigterm=0 draw=0 ping=1 ";
    line += "option=\"Transposition table size in MiB -spin " + std::to_string(ttMiB) + " 0 32768\" ";
    line += "option=\"Pawn table size in MiB -spin " + std::to_string(evaluator.pawnTableMegabytes()) +
            " 0 1024\" ";
    line += "option=\"Gaviota tablebase cache size in MiB -spin " + std::to_string(tb.cacheSize / MIB) +
            " 0 1024\" ";
    line += "option=\"Gaviota tablebase path -path " + tbPath + "\" ";
    line += "option=\"Opening book file -file " + openingbook.path + "\" ";
    line += "option=\"Output selective depth and tablebase hits -check " +
            std::string(xboard_show_extra_info ? "1" : "0") + "\" ";
    line += "done=1 \n";
    writeOutput(line);
}

void tellUserError(const std::string& what) {
    writeOutput("\ntellusererror Could not allocate " + what + ".\n");
}

bool hasPrefix(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// After a stop for a change of tables or threads: the analysis, or the own-move search that ran
// (state `before`), starts again; a stopped ponder search is simply dropped.
void resumeThinking(int before) {
    if (positionRefused) return;
    if (xboard_state == XBOARD_STATE_ANALYZING)
        player.startAnalyzing();
    else if (before == STATE_THINKING)
        player.startMyTurn();
}

void setOption(const std::string& text) {
    static const std::string TT_SIZE = "Transposition table size in MiB=";
    static const std::string PAWN_SIZE = "Pawn table size in MiB=";
    static const std::string TB_CACHE = "Gaviota tablebase cache size in MiB=";
    static const std::string TB_PATH = "Gaviota tablebase path=";
    static const std::string BOOK = "Opening book file=";
    static const std::string EXTRA = "Output selective depth and tablebase hits=";

    if (hasPrefix(text, EXTRA)) {
        std::lock_guard<std::mutex> lock(outputMutex);
        xboard_show_extra_info = leadingUnsigned(text.substr(EXTRA.size())) != 0;
        return;
    }
    const bool tables = hasPrefix(text, TT_SIZE) || hasPrefix(text, PAWN_SIZE) || hasPrefix(text, TB_CACHE) ||
                        hasPrefix(text, TB_PATH) || hasPrefix(text, BOOK);
    if (!tables) return;

    // The search reads the tables, the tablebases and the book: stop it first, and take up again
    // afterwards what was running (a stopped ponder search is simply dropped).
    const int before = player.state.load();
    player.forceStopThinking();

    std::uint64_t bytes = 0;
    if (hasPrefix(text, TT_SIZE)) {
        const std::uint64_t mib = leadingUnsigned(text.substr(TT_SIZE.size()));
        if (!tableBytes(mib, std::numeric_limits<unsigned long>::max(), bytes) ||
            !searcher.resizeHashTable(static_cast<unsigned long>(bytes), true))
            tellUserError(std::to_string(mib) + " MiB for transposition tables");
    }
    if (hasPrefix(text, PAWN_SIZE)) {
        const std::uint64_t mib = leadingUnsigned(text.substr(PAWN_SIZE.size()));
        if (!tableBytes(mib, std::numeric_limits<unsigned int>::max(), bytes) ||
            !evaluator.resizePawnHashTable(static_cast<unsigned int>(bytes), true))
            tellUserError(std::to_string(mib) + " MiB for pawn tables");
    }
    if (hasPrefix(text, TB_CACHE)) {
        const std::uint64_t mib = leadingUnsigned(text.substr(TB_CACHE.size()));
        if (tableBytes(mib, std::numeric_limits<std::size_t>::max(), bytes))
            tb.setCacheSize(std::size_t(bytes));
    }
    if (hasPrefix(text, TB_PATH)) tb.setPath(text.substr(TB_PATH.size()));
    if (hasPrefix(text, BOOK)) openingbook.open(text.substr(BOOK.size()));

    resumeThinking(before);
}

// "cores N": the search threads in all. The helpers are made anew while no search runs; what was
// running is taken up again afterwards.
void setCores(int count) {
    const int before = player.state.load();
    player.forceStopThinking();
    searchThreads.setThreads(count);
    resumeThinking(before);
}

// "level MPS BASE INC": its words are consumed even when they are no numbers.
void readLevel() {
    std::string mpsWord, baseWord, incWord;
    if (!readWord(mpsWord) || !readWord(baseWord) || !readWord(incWord)) return;
    std::int64_t mps = 0;
    if (!parseInteger(mpsWord, mps)) return;

    std::int64_t minutes = 0, seconds = 0;
    const std::size_t colon = baseWord.find(':');
    if (!parseInteger(baseWord.substr(0, colon), minutes)) minutes = 0;
    if (colon != std::string::npos && !parseInteger(baseWord.substr(colon + 1), seconds)) seconds = 0;
    minutes = clampValue(minutes, 0, MAX_TIME_UNITS);
    seconds = clampValue(seconds, 0, MAX_TIME_UNITS);

    char* end = nullptr;
    double increment = std::strtod(incWord.c_str(), &end);
    if (end == incWord.c_str() || !(increment >= 0)) increment = 0; // no number, negative or NaN
    if (increment > double(MAX_TIME_UNITS)) increment = double(MAX_TIME_UNITS);

    player.time.setLevel(std::uint32_t(clampValue(mps, 0, std::numeric_limits<std::uint32_t>::max())),
                         minutes * MICROSECONDS_PER_MINUTE + seconds * MICROSECONDS_PER_SECOND,
                         std::int64_t(increment * double(MICROSECONDS_PER_SECOND)));
}

// The one place where xboard's time commands reach the time manager: "level", "st", "time" and
// "otime" (the clocks in centiseconds, by the engine's colour). False for any other word.
bool readTimeCommand(const std::string& word) {
    std::int64_t n = 0;
    TimeManager& time = player.time;
    if (word == "level") {
        readLevel();
    } else if (word == "st") {
        if (readInteger(n, 0, MAX_TIME_UNITS)) time.setFixedTime(n * MICROSECONDS_PER_SECOND);
    } else if (word == "time") {
        if (readInteger(n, -MAX_CENTISECONDS, MAX_CENTISECONDS))
            time.clocks[player.engineColour & 1] = n * 10000;
    } else if (word == "otime") {
        if (readInteger(n, -MAX_CENTISECONDS, MAX_CENTISECONDS))
            time.clocks[(player.engineColour & 1) ^ 1] = n * 10000;
    } else {
        return false;
    }
    return true;
}

void setBoard() {
    const std::string fen = readRestOfLine();
    player.forceStopThinking();
    positionRefused = !player.setPosition(fen.c_str());
    if (positionRefused) {
        writeOutput("\ntellusererror Illegal position\n");
        return;
    }
    setInterfacePosition(fen.c_str());
    if (xboard_state == XBOARD_STATE_ANALYZING) player.startAnalyzing();
}

void newCommand() {
    player.forceStopThinking();
    positionRefused = false;
    if (xboard_state == XBOARD_STATE_ANALYZING) {
        player.time.restartClocks();
        player.setPosition(START_FEN);
        setInterfacePosition(START_FEN);
    } else {
        newGame();
    }
}

void setPost(bool on) {
    std::lock_guard<std::mutex> lock(outputMutex);
    post = on;
}

bool isMoveText(const std::string& word) {
    return word == "O-O" || word == "O-O-O" || (word.size() >= 4 && word[1] >= '1' && word[1] <= '8');
}

} // namespace

void xboardProtocolUndo() {
    player.forceStopThinking();
    if (positionRefused) return; // the moves on record belong to the position before the refused one
    bool available;
    {
        std::lock_guard<std::mutex> lock(outputMutex);
        available = !moveList.empty();
    }
    if (available && player.undoMove()) {
        std::lock_guard<std::mutex> lock(outputMutex);
        const Move m = moveList.back();
        moveList.pop_back();
        xboard_board.undoMove(m);
    }
    if (xboard_state == XBOARD_STATE_ANALYZING) player.startAnalyzing();
}

void xboardProtocol() {
    newGame();
    std::cout << std::unitbuf;
    std::cin.tie(nullptr); // the thinking thread writes to std::cout; reading must not flush it
    sendFeatures();

    std::string word;
    std::int64_t n = 0;
    bool firstWord = true;
    while (readWord(word)) {
        if (firstWord && word == "uci") {
            // A UCI interface starts the engine without arguments: UCI from here to the end.
            skipLine();
            uciProtocol(true);
            return;
        }
        firstWord = false;
        if (word == "ping") {
            if (readInteger(n, INT64_MIN, INT64_MAX)) writeOutput("\npong " + std::to_string(n) + "\n");
            skipLine();
        } else if (word == "new") {
            newCommand();
        } else if (word == "variant" || word == "random" || word == "draw") {
            // nothing: draw offers are never accepted, only the normal variant is played
        } else if (word == "quit") {
            player.forceStopThinking();
            std::exit(0);
        } else if (word == "force") {
            player.forceStopThinking();
            xboard_state = XBOARD_STATE_FORCE;
        } else if (word == "analyze") {
            player.forceStopThinking();
            xboard_state = XBOARD_STATE_ANALYZING;
            if (!positionRefused) player.startAnalyzing();
        } else if (word == "exit") {
            player.forceStopThinking();
            xboard_state = XBOARD_STATE_FORCE;
            skipLine();
        } else if (word == "go") {
            player.forceStopThinking();
            xboard_state = XBOARD_STATE_PLAYING;
            player.engineColour = board.sideToMove;
            if (!positionRefused) player.startMyTurn();
        } else if (readTimeCommand(word)) {
            // read into the time manager
        } else if (word == "cores") {
            if (readInteger(n, 1, MAX_SEARCH_THREADS)) setCores(int(n));
        } else if (word == "sd") {
            if (readInteger(n, 0, MAX_DEPTH_LIMIT)) player.maxDepth = int(n);
        } else if (word == "?") {
            player.moveNow();
        } else if (word == "result") {
            player.forceStopThinking();
        } else if (word == "setboard") {
            setBoard();
        } else if (word == "undo") {
            xboardProtocolUndo();
        } else if (word == "remove") {
            player.forceStopThinking();
            xboard_state = XBOARD_STATE_FORCE;
            xboardProtocolUndo();
            xboardProtocolUndo();
            xboard_state = XBOARD_STATE_PLAYING;
        } else if (word == "hard") {
            player.ponder = true;
        } else if (word == "easy") {
            player.ponder = false;
            if (player.state.load() == STATE_PONDERING) player.forceStopThinking();
        } else if (word == "post") {
            setPost(true);
        } else if (word == "nopost") {
            setPost(false);
        } else if (word == "option") {
            setOption(readRestOfLine());
        } else if (isMoveText(word)) {
            handleMove(word);
        } else {
            skipLine();
        }
    }
    // End of input: stop as "quit" does.
    player.forceStopThinking();
}
