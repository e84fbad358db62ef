/*
 * Turns the words of the datagen command into settings, plays numbered games on worker threads and
 * writes them in number order. datagenCommand parses first, then runDatagen opens the files and
 * starts the workers. Each worker owns a SelfPlayer, takes the next number from an atomic counter,
 * plays without the lock and hands the game to the shared GameWriter under it. The main thread
 * waits, prints progress and joins. The FEN and PGN builders replay a game from the standard start
 * position, so they fit only games that began there.
 */
#include "training/datagen.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "core/board.h"
#include "core/movetext.h"
#include "core/san.h"
#include "core/tables.h"
#include "core/version.h"
#include "knowledge/tablebase.h"
#include "training/trainingrecord.h"

namespace {

constexpr int MAX_DATAGEN_THREADS = 256;
constexpr unsigned TABLEBASE_CACHE_MIB = 32;
constexpr std::size_t PGN_LINE_WIDTH = 79;

// A whole word as a number from low to high.
bool parseNumber(const std::string& text, long long low, long long high, long long& value) {
    // strtoll reads an empty text as 0 and leaves end on the terminator, so without this test
    // "--games=" would count as a number.
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The test of *end refuses trailing characters, as in "12x". On failure value keeps what it
    // had.
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    value = v;
    return true;
}

// One row serves the lookup, the range check and the usage text. The name stands without its
// leading dashes, and both bounds are allowed values.
struct NumberOption {
    const char* name;
    long long low, high;
    const char* help;
};

// Every numeric option with its range; the order is the usage text's.
constexpr NumberOption NUMBER_OPTIONS[] = {
    {"games", 1, 100000000, "games to play (default 100)"},
    {"first-game", 0, 1000000000000LL,
     "the number of the first game: runs that split one seed's games (default 0)"},
    {"threads", 1, MAX_DATAGEN_THREADS, "games played at the same time (default 1)"},
    {"nodes", 1, 1000000000, "nodes searched per move (default 5000); with --soft-nodes the hard limit"},
    {"soft-nodes", 0, 1000000000,
     "no new iteration of a move's search past this many nodes (default 0: none; at most --nodes)"},
    {"seed", 0, 0x7FFFFFFFFFFFFFFFLL, "the run's seed: the same seed gives the same games (default 1)"},
    {"book-plies", 0, 200, "plies from the book given by --book (default 0)"},
    {"random-plies", 0, 200, "random legal plies after the book's (default 8) ..."},
    {"random-plies-max", 0, 200, "... or a number from random-plies to this (default random-plies)"},
    {"max-plies", 1, 1900, "a game this long is a draw (default 600)"},
    {"win-score", 1, 30000, "centipawns that win when held (default 1000) ..."},
    {"win-plies", 0, 1000, "... for this many plies by both sides (default 8; 0: never)"},
    {"draw-score", 0, 30000, "centipawns that draw when held (default 10) ..."},
    {"draw-plies", 0, 1000, "... for this many plies (default 12; 0: never) ..."},
    {"draw-start", 0, 2000, "... from this ply on (default 80)"},
    {"hash", 1, 4095, "transposition table of each thread in MiB (default 4)"},
    {"progress", 0, 86400, "seconds between progress lines on standard error (default 10)"},
    {"text", 0, 1, "1 writes OUT.games, OUT.pgn and OUT.fen, 0 none of them (default 1)"},
    {"chess960", 0, 1, "1 starts each game from a Chess960 position drawn from the seed (needs --text=0)"},
};

// Expects a value already checked against its row, whose range fits the target type of the cast. A
// name without a branch here is ignored, so a new row in NUMBER_OPTIONS needs one too.
void setNumber(DatagenSettings& s, const std::string& name, long long v) {
    SelfPlaySettings& g = s.game;
    if (name == "games")
        s.games = std::uint64_t(v);
    else if (name == "first-game")
        s.firstGame = std::uint64_t(v);
    else if (name == "random-plies-max")
        g.randomPliesMax = int(v);
    else if (name == "text")
        s.text = v != 0;
    else if (name == "chess960")
        g.chess960 = v != 0;
    else if (name == "threads")
        s.threads = int(v);
    else if (name == "nodes")
        g.nodes = std::uint64_t(v);
    else if (name == "soft-nodes")
        g.softNodes = std::uint64_t(v);
    else if (name == "seed")
        g.seed = std::uint64_t(v);
    else if (name == "book-plies")
        g.bookPlies = int(v);
    else if (name == "random-plies")
        g.randomPlies = int(v);
    else if (name == "max-plies")
        g.maxPlies = int(v);
    else if (name == "win-score")
        g.winScore = int(v);
    else if (name == "win-plies")
        g.winPlies = int(v);
    else if (name == "draw-score")
        g.drawScore = int(v);
    else if (name == "draw-plies")
        g.drawPlies = int(v);
    else if (name == "draw-start")
        g.drawStartPly = int(v);
    else if (name == "hash")
        g.hashMiB = unsigned(v);
    else if (name == "progress")
        s.progressSeconds = double(v);
}

// Rounds to the nearest second and takes a negative time as 0: 3725.6 becomes 3726 seconds, shown
// as 1:02:06.
std::string formatDuration(double seconds) {
    const long long s = seconds < 0 ? 0 : (long long)(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

// Games come back in any order; they are written in the order of their numbers, so that the files
// do not depend on the thread count.
class GameWriter {
  public:
    std::ofstream games, pgn, fen, data;
    bool text = true, records = false;
    // Finished games that an unfinished lower number still holds back. The map grows while one
    // slow game keeps the others waiting.
    std::map<std::uint64_t, SelfPlayGame> waiting;
    // The lowest number not yet written; after each add, no waiting game has this number.
    std::uint64_t nextNumber = 0;
    std::uint64_t recordCount = 0;

    // The files' names in a message when one cannot be written, otherwise empty.
    std::string open(const DatagenSettings& s) {
        text = s.text;
        records = !s.dataPath.empty();
        // Must be the first number the workers draw, or add would hold every game back for one
        // that never comes.
        nextNumber = s.firstGame;
        if (text) {
            games.open(s.out + ".games", std::ios::binary | std::ios::trunc);
            pgn.open(s.out + ".pgn", std::ios::binary | std::ios::trunc);
            fen.open(s.out + ".fen", std::ios::binary | std::ios::trunc);
            if (!games.is_open() || !pgn.is_open() || !fen.is_open()) return s.out + ".games, .pgn and .fen";
        }
        if (records) {
            data.open(s.dataPath, std::ios::binary | std::ios::trunc);
            if (!data.is_open()) return s.dataPath;
        }
        return {};
    }
    // Has no lock of its own, so callers must take turns. If games 2 and 1 arrive before game 0,
    // both wait; game 0 then releases 0, 1 and 2 in one call and nextNumber becomes 3.
    void add(SelfPlayGame&& game) {
        waiting.emplace(game.number, std::move(game));
        for (auto it = waiting.find(nextNumber); it != waiting.end(); it = waiting.find(nextNumber)) {
            if (text) {
                // Flushing after each game passes whole games to the system, so an interrupted run
                // still leaves the games written so far.
                games << gameRecordLine(it->second) << std::flush;
                pgn << gamePgn(it->second) << std::flush;
                fen << gameFenLines(it->second) << std::flush;
            }
            if (records) {
                std::uint64_t kept = 0;
                data << gameTrainingRecords(it->second, &kept) << std::flush;
                recordCount += kept;
            }
            waiting.erase(it);
            ++nextNumber;
        }
    }
    // Stream errors stay set until cleared, so one call after the run also finds a write that
    // failed early. Files that were not asked for are left out of the test.
    bool good() const {
        return (!text || (games.good() && pgn.good() && fen.good())) && (!records || data.good());
    }
};

} // namespace

// Words are applied from left to right, so a repeated option takes its last value. On failure,
// settings may already hold the values of the words before the bad one.
bool parseDatagenArguments(int argc, char** argv, DatagenSettings& settings, std::string& error) {
    for (int i = 0; i < argc; ++i) {
        const std::string word = argv[i];
        const std::size_t equals = word.find('=');
        if (word.rfind("--", 0) != 0 || equals == std::string::npos) {
            error = "expected --name=value, not \"" + word + "\"";
            return false;
        }
        // The split is at the first equals sign, so a path may contain more of them. For
        // "--nodes=800" equals is 7: the name is the 5 characters from index 2, the value starts
        // at index 8.
        const std::string name = word.substr(2, equals - 2), value = word.substr(equals + 1);
        if (name == "book" || name == "gavpath" || name == "out" || name == "data") {
            if (value.empty()) {
                error = "--" + name + " needs a path";
                return false;
            }
            (name == "book"      ? settings.bookPath
             : name == "gavpath" ? settings.tablebasePath
             : name == "data"    ? settings.dataPath
                                 : settings.out) = value;
            continue;
        }
        const NumberOption* option = nullptr;
        for (const NumberOption& o : NUMBER_OPTIONS)
            if (name == o.name) option = &o;
        if (!option) {
            error = "unknown option --" + name;
            return false;
        }
        long long v = 0;
        if (!parseNumber(value, option->low, option->high, v)) {
            error = "--" + name + " takes a whole number from " + std::to_string(option->low) + " to " +
                    std::to_string(option->high);
            return false;
        }
        setNumber(settings, name, v);
    }
    // Checked after the loop, so the order of the two options does not matter. It also covers
    // defaults: --soft-nodes=8000 alone fails against the default of 5000 nodes.
    if (settings.game.softNodes > settings.game.nodes) {
        error = "--soft-nodes must not exceed --nodes, the hard limit";
        return false;
    }
    // The game records and the feature-list mode read games from the standard start position.
    if (settings.game.chess960 && settings.text) {
        error = "--chess960=1 writes training records only: give --text=0 and --data=FILE";
        return false;
    }
    return true;
}

void printDatagenUsage(std::ostream& out) {
    out << "usage: morvakin datagen [--name=value]...\n"
           "Plays the engine against itself at a fixed node count per move and writes OUT.games\n"
           "(coordinate moves and the result, a game a line: the input of --mode-evaluatorlist),\n"
           "OUT.pgn, and OUT.fen (the position after every move, one line per feature-list line).\n"
           "  --out=PREFIX               the files' path without the extension (default datagen)\n"
           "  --data=FILE                also the searched positions as 32-byte training records\n"
           "                             with score and result (the network trainer's input)\n"
           "  --book=FILE                Polyglot book for the openings' first plies\n"
           "  --gavpath=DIR              Gaviota tablebases that adjudicate (default "
        << DEFAULT_TABLEBASE_PATH
        << ")\n"
           "  --weights=FILE             the evaluation weights both sides play with (as `morvakin\n"
           "                             weights` prints them; default the built-in set)\n"
           "  --profile=NAME             the search profile both sides play with (default design)\n";
    for (const NumberOption& o : NUMBER_OPTIONS) {
        std::string left = "  --" + std::string(o.name) + "=N";
        // Help starts at column 29, in line with the fixed text above. The size plus 1 keeps at
        // least one space after a name too long for that column.
        left.resize(std::max<std::size_t>(left.size() + 1, 29), ' ');
        out << left << o.help << '\n';
    }
}

// The space after each move also separates the last one from the result; a game without moves is
// just the result token.
std::string gameRecordLine(const SelfPlayGame& game) {
    std::string line;
    for (Move m : game.moves) {
        line += moveToString(m);
        line += ' ';
    }
    line += resultToken(game.result);
    line += '\n';
    return line;
}

// Writes the position after each move and not the start position, so a game of 80 plies gives 80
// lines. The replay ignores startFen, which is why parseDatagenArguments refuses Chess960 together
// with the text files.
std::string gameFenLines(const SelfPlayGame& game) {
    auto board = std::make_unique<Board>();
    board->setFen(START_FEN);
    std::string text;
    for (Move m : game.moves) {
        board->move(m);
        text += board->getFen();
        text += '\n';
    }
    return text;
}

std::string gamePgn(const SelfPlayGame& game) {
    const char* result = resultToken(game.result);
    const std::string engine = std::string(ENGINE_NAME) + ' ' + ENGINE_VERSION;
    // Game numbers count from 0 and rounds from 1. The Termination tag relies on the order of
    // GameEnd: values from END_TABLEBASE on are reported as adjudications, so a new ending must be
    // placed on the right side of it.
    std::string text = "[Event \"" + engine + " datagen\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"" +
                       std::to_string(game.number + 1) + "\"]\n[White \"" + engine + "\"]\n[Black \"" +
                       engine + "\"]\n[Result \"" + result + "\"]\n[PlyCount \"" +
                       std::to_string(game.moves.size()) + "\"]\n[Termination \"" +
                       (game.end >= END_TABLEBASE ? "adjudication" : "normal") + "\"]\n\n";
    auto board = std::make_unique<Board>();
    board->setFen(START_FEN);
    std::string line;
    // Wraps between words only, so a comment passed as one word stays on one line. After 76
    // characters a word of 2 still fits, as 76 + 1 + 2 is 79; a word of 3 starts a new line.
    auto put = [&](const std::string& word) {
        if (!line.empty() && line.size() + 1 + word.size() > PGN_LINE_WIDTH) {
            text += line + '\n';
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
    };
    for (std::size_t i = 0; i < game.moves.size(); ++i) {
        if (i % 2 == 0) put(std::to_string(i / 2 + 1) + '.');
        // The SAN text is made from the position before the move, so it must come before
        // board->move.
        put(moveToSan(*board, game.moves[i]));
        board->move(game.moves[i]);
        // With 8 opening plies the marker follows the move at index 7. With none it is not
        // written.
        if (int(i) + 1 == game.openingPlies) put("{end of opening}");
    }
    put(std::string("{") + gameEndText(game.end) + '}');
    put(result);
    // put moves a line to text only when the next word overflows it, so the last line is still in
    // line and is added here.
    return text + line + "\n\n";
}

// The writer, done, positions, running and failed are shared with the workers and touched only
// under lock once these have started; nextGame is atomic and needs no lock.
int runDatagen(const DatagenSettings& settings) {
    GameWriter writer;
    // The files come first, so that a bad path ends the run before any table is loaded or game
    // played.
    if (const std::string failed = writer.open(settings); !failed.empty()) {
        std::cerr << "datagen: cannot write " << failed << '\n';
        return 1;
    }
    std::mutex tablebaseLock;
    Tablebase tablebase;
    tablebase.init(
        std::size_t(TABLEBASE_CACHE_MIB) << 20,
        {settings.tablebasePath.empty() ? std::string(DEFAULT_TABLEBASE_PATH) : settings.tablebasePath});

    std::atomic<std::uint64_t> nextGame{settings.firstGame};
    // One past the last number: a first game of 1000 and 500 games give the numbers 1000 to 1499.
    const std::uint64_t endGame = settings.firstGame + settings.games;
    std::mutex lock;
    std::condition_variable finished;
    std::uint64_t done = 0, positions = 0;
    // Set to the full count before any thread starts, so the waiting loop below cannot see 0 too
    // early.
    int running = settings.threads;
    bool failed = false;
    const auto start = std::chrono::steady_clock::now();

    auto work = [&] {
        SelfPlayer player(settings.game, settings.bookPath, &tablebase, &tablebaseLock);
        if (!player.ready()) {
            std::lock_guard<std::mutex> guard(lock);
            // This worker leaves before drawing a number, so it makes no gap that the writer would
            // wait for. The other workers can still play all the games, but the exit status will
            // be 1.
            failed = true;
            --running;
            finished.notify_all();
            return;
        }
        // The atomic increment gives each number to one worker only. At the end each worker draws
        // one number too many and stops, which leaves the counter above endGame.
        for (std::uint64_t n; (n = nextGame++) < endGame;) {
            SelfPlayGame game = player.play(n);
            // Taken only after the game is played, so the workers search in parallel and take
            // turns just for the counters and the writing.
            std::lock_guard<std::mutex> guard(lock);
            ++done;
            // Counts the plies chosen by a search; the opening's plies are left out.
            positions += game.moves.size() - std::size_t(game.openingPlies);
            writer.add(std::move(game));
            finished.notify_all();
        }
        std::lock_guard<std::mutex> guard(lock);
        --running;
        finished.notify_all();
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < settings.threads; ++i)
        threads.emplace_back(work);

    // Must be called with lock held, as it reads the shared counters.
    auto report = [&](bool last) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double rate = elapsed > 0 ? double(positions) * 3600 / elapsed : 0;
        // Assumes the remaining games take as long as the finished ones: 25 of 100 games in 60
        // seconds leave 60 * 75 / 25 = 180 seconds. Before the first game is done there is no
        // estimate.
        const double left = done > 0 ? elapsed * double(settings.games - done) / double(done) : 0;
        char text[240];
        std::snprintf(
            text, sizeof text, "datagen: %llu/%llu games, %llu positions, %.0f positions/hour, %s %s\n",
            (unsigned long long)done, (unsigned long long)settings.games, (unsigned long long)positions, rate,
            last || done > 0 ? formatDuration(last ? elapsed : left).c_str() : "?:??:??",
            last ? "in all" : "left");
        std::cerr << text;
        if (writer.records)
            std::cerr << "datagen: " << writer.recordCount << " training records, "
                      << (elapsed > 0 ? (long long)(double(writer.recordCount) * 3600 / elapsed) : 0)
                      << " an hour\n";
        std::cerr << std::flush;
    };
    {
        std::unique_lock<std::mutex> guard(lock);
        auto lastReport = std::chrono::steady_clock::now();
        while (running > 0) {
            // Releases the lock while it waits. The timeout lets a progress line appear even when
            // no game finishes, and the loop tests running again after any wake-up.
            finished.wait_for(guard, std::chrono::milliseconds(200));
            const auto now = std::chrono::steady_clock::now();
            if (settings.progressSeconds > 0 &&
                std::chrono::duration<double>(now - lastReport).count() >= settings.progressSeconds) {
                report(false);
                lastReport = now;
            }
        }
        report(true);
    }
    // A worker may still be leaving its lambda when running reaches 0. It uses this function's
    // locals and the tablebase, so the joins must come before shutdown and return.
    for (std::thread& t : threads)
        t.join();
    tablebase.shutdown();
    if (failed) std::cerr << "datagen: a thread could not get its tables\n";
    if (!writer.good()) std::cerr << "datagen: writing the files failed\n";
    return failed || !writer.good() ? 1 : 0;
}

int datagenCommand(int argc, char** argv) {
    if (argc == 1 && std::string(argv[0]) == "--help") {
        printDatagenUsage(std::cout);
        return 0;
    }
    // Arguments are checked before init and runDatagen, so a bad word returns 2 before any
    // existing output file is emptied.
    DatagenSettings settings;
    std::string error;
    if (!parseDatagenArguments(argc, argv, settings, error)) {
        std::cerr << "datagen: " << error << '\n';
        printDatagenUsage(std::cerr);
        return 2;
    }
    init();
    return runDatagen(settings);
}
