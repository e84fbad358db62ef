// Parallel search: helper threads over the shared transposition table. The owner's results stay
// legal and its board untouched, every way a search ends parks every helper, and an entry torn by
// two threads' stores is never used.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "knowledge/book.h"
#include "knowledge/tablebase.h"
#include "search/player.h"
#include "search/search_test_fixture.h"
#include "search/threads.h"
#include "support/address_limit.h"
#include "support/legal_moves.h"

namespace {

using Clock = std::chrono::steady_clock;

// Helper threads attached to the shared test searcher for the length of one test.
struct AttachedHelpers {
    SearchThreads threads;
    explicit AttachedHelpers(int count) {
        EXPECT_TRUE(threads.setThreads(count));
        engine().searcher.helpers = &threads;
    }
    ~AttachedHelpers() { engine().searcher.helpers = nullptr; }
};

// Waits, up to a deadline, until the condition holds.
template <class Condition>
bool waitFor(Condition condition, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto deadline = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(ParallelSearch, MovesAreLegalAndTheOwnersBoardAndEvaluatorStayAsTheyWere) {
    const char* const positions[] = {
        START_FEN,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", // many captures
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",                            // endgame
        "k7/8/8/8/8/8/1q6/K7 w - - 0 1",                                        // one legal move
        "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",                                       // stalemate: no move
        "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",                                // mate in one
    };
    for (int count : {2, 3}) {
        AttachedHelpers helpers(count);
        for (const char* fen : positions) {
            SCOPED_TRACE(std::string(fen) + " with " + std::to_string(count) + " threads");
            engine().set(fen);
            Board& b = engine().board;
            Evaluator& e = engine().evaluator;
            const std::uint64_t key = b.key, pawnKey = e.pawnKey;
            const int ply = b.ply, balance = e.materialBalance;
            const std::vector<Move> legal = legalMoves(b);

            const Move best = engine().think(6);
            if (legal.empty()) {
                EXPECT_EQ(best, NO_MOVE);
            } else {
                EXPECT_NE(std::find(legal.begin(), legal.end(), best), legal.end()) << std::hex << best;
            }
            EXPECT_EQ(b.getFen(), std::string(fen));
            EXPECT_EQ(b.key, key);
            EXPECT_EQ(b.ply, ply);
            EXPECT_EQ(e.pawnKey, pawnKey);
            EXPECT_EQ(e.materialBalance, balance);
        }
        // The mate in one is found and scored as a mate.
        EXPECT_EQ(engine().searcher.rootBestMove(), engine().move("d1d8"));
        EXPECT_GT(engine().searcher.rootScores[0], MATE_THRESHOLD);
    }
}

// An unlimited search stopped from outside: the owner returns only once every helper is parked,
// and the helpers' nodes are counted.
TEST(ParallelSearch, AStoppedSearchParksEveryHelper) {
    AttachedHelpers helpers(3);
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE(round);
        engine().set(START_FEN);
        Searcher& s = engine().searcher;
        SearchLimits limits;
        limits.depth = 100;
        s.prepare(limits);
        std::atomic<bool> done{false};
        std::thread owner([&] {
            s.run({});
            done = true;
        });
        // Deep enough for every kind of node (internal iterative deepening starts at six plies).
        const bool helpersSearched = waitFor([&] { return helpers.threads.runningNodes() > 200000; });
        s.aborted = true;
        const bool stopped = waitFor([&] { return done.load(); });
        if (!stopped) std::abort(); // a hung owner cannot be joined
        owner.join();
        EXPECT_TRUE(helpersSearched);
        EXPECT_TRUE(helpers.threads.idle());
        EXPECT_GT(s.helperNodes, 0u);
        EXPECT_EQ(engine().board.getFen(), std::string(START_FEN));
    }
}

// Every way the thinking thread's search ends: a time limit, a stop of the analysis, a ponder
// search stopped (the opponent played something else), and a change of the thread count between
// searches.
TEST(ParallelSearch, EveryStopPathOfThePlayerParksEveryHelper) {
    Board board;
    Evaluator evaluator{board};
    Tablebase tb;
    OpeningBook book{board, "/nonexistent/book.bin"};
    Searcher searcher{&board, &evaluator, nullptr, nullptr};
    SearchThreads threads;
    searcher.helpers = &threads;
    searcher.resizeHashTable(1 << 20, true);
    static std::atomic<int> moves{0};
    moves = 0;
    Player player{board, evaluator, tb, book, searcher, nullptr, [](Move) { moves++; }, nullptr};
    ASSERT_TRUE(player.setPosition(START_FEN));
    auto idle = [&] { return player.state.load() == STATE_IDLE; };

    for (int count : {2, 4, 1, 3}) {
        SCOPED_TRACE(count);
        ASSERT_TRUE(threads.setThreads(count));
        ASSERT_EQ(threads.threads(), count);

        // Analysis, stopped.
        player.startAnalyzing();
        ASSERT_TRUE(waitFor([&] { return searcher.publishedNodes.load() > 0; }));
        player.forceStopThinking();
        EXPECT_TRUE(idle());
        EXPECT_TRUE(threads.idle());

        // A timed move, then pondering until the opponent's move turns out to be another one.
        const int before = moves.load();
        player.ponder = true;
        player.time.fixedTimePerMove = true;
        player.time.timePerMove = 100000;
        player.engineColour = board.sideToMove;
        player.startMyTurn();
        ASSERT_TRUE(waitFor([&] { return moves.load() > before; }));
        player.ponder = false;
        player.forceStopThinking();
        EXPECT_TRUE(idle());
        EXPECT_TRUE(threads.idle());
        ASSERT_TRUE(player.setPosition(START_FEN));
    }
}

#ifndef _WIN32 // POSIX processes and address-space limits
// Threads whose memory cannot be had (here: an address-space limit some 600 MiB above what the
// process holds) end in no abort: the count stays what it was, and a search runs with it. In a child
// process; not under the sanitizers, whose allocators reserve large ranges of their own, nor under
// an emulator, which reserves the address space itself.
TEST(ParallelSearch, ThreadsThatCannotBeHadLeaveTheOldCount) {
    if (const char* why = addressLimitUnavailable()) GTEST_SKIP() << why;
    std::uint64_t heldKiB = 0;
    std::ifstream status("/proc/self/status");
    for (std::string word; status >> word;)
        if (word == "VmSize:") status >> heldKiB;
    if (heldKiB == 0) GTEST_SKIP() << "no /proc/self/status to size the limit by";
    engine().set(START_FEN);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlim_t bytes = rlim_t(heldKiB + 600 * 1024) * 1024;
        rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_AS, &limit);
        SearchThreads threads;
        int failures = 0;
        failures += !threads.setThreads(3);
        failures += threads.setThreads(MAX_SEARCH_THREADS);
        failures += threads.threads() != 3;
        engine().searcher.helpers = &threads;
        const std::vector<Move> legal = legalMoves(engine().board);
        failures += std::find(legal.begin(), legal.end(), engine().think(5)) == legal.end();
        failures += engine().searcher.helperNodes == 0;
        engine().searcher.helpers = nullptr;
        _exit(failures);
    }
    int code = 0;
    ASSERT_EQ(waitpid(child, &code, 0), child);
    ASSERT_TRUE(WIFEXITED(code)) << "the child ended by signal " << (WIFSIGNALED(code) ? WTERMSIG(code) : 0);
    EXPECT_EQ(WEXITSTATUS(code), 0);
}
#endif

// Two threads storing to the same slot may leave the check word of one store beside the data word
// of the other: such an entry never matches a key, whichever position probes it.
TEST(ParallelSearch, ATornEntryIsNeverUsed) {
    Searcher& s = engine().searcher;
    ASSERT_TRUE(s.resizeHashTable(sizeof(HashEntry), true)); // one entry: both positions share it
    engine().set("4k3/8/8/8/8/8/8/4K2Q w - - 0 4");
    const std::uint64_t keyA = engine().board.key;
    s.storeHashData(5, -100, 100, 50, NO_MOVE);
    const HashEntry first = s.table.entries[0];
    engine().board.setFen("4k3/8/8/8/8/8/8/3QK3 w - - 0 4");
    const std::uint64_t keyB = engine().board.key;
    s.storeHashData(7, -100, 100, -70, NO_MOVE);
    const HashEntry second = s.table.entries[0];

    for (bool checkOfFirst : {true, false}) {
        s.table.entries[0].check = checkOfFirst ? first.check : second.check;
        s.table.entries[0].data = checkOfFirst ? second.data : first.data;
        for (std::uint64_t key : {keyA, keyB}) {
            engine().board.key = key;
            int score = 0;
            Move move = NO_MOVE;
            EXPECT_FALSE(s.getHashData(-30000, 30000, 0, &score, &move));
            EXPECT_EQ(move, NO_MOVE);
        }
    }
    ASSERT_TRUE(s.resizeHashTable(1ul << 20, true));
}

} // namespace
