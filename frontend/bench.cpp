#include "frontend/bench.h"

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <ctime>

#include "core/board.h"
#include "core/tables.h"
#include "eval/evaluator.h"
#include "eval/nnueactive.h"
#include "eval/nnueevaluator.h"
#include "search/searcher.h"
#include "search/threads.h"

namespace {

// The table by its number of entries, not its bytes: an entry takes 24 bytes on Windows and 16
// elsewhere, and every program must search the same tree to give the same counts.
constexpr unsigned long BENCH_HASH_ENTRIES = 1ul << 20;

// Adding, removing or changing an entry changes the total node count, so totals compare only
// between runs over the same list.
constexpr const char* BENCH_POSITIONS[] = {
    // Openings
    START_FEN,
    "rnbqkb1r/pp1p1ppp/4pn2/2p5/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 0 4",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 6 5",
    // Middlegames
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 1 8",
    "r2q1rk1/ppp2ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1 w - - 4 8",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/2RQ1RK1 w - - 4 11",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 1 13",
    "rnbq1rk1/ppp1ppbp/3p1np1/8/2PPP3/2N2N2/PP2BPPP/R1BQK2R b KQ - 3 6",
    // Tactics
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1",
    "2kr3r/pp1q1ppp/2n1b3/3pP3/3P4/P1PB1N2/2Q2PPP/R4RK1 w - - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    // Endgames
    "8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/1p1k4/5ppp/PPK1p3/6P1/5PP1/8 b - - 0 1",
    "6k1/6p1/6Pp/ppp5/3pn2P/1P3K2/1PP2P2/8 b - - 0 1",
    "8/5k2/8/3K4/8/8/4R3/8 w - - 0 1",
    "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
    "8/6pk/1p6/8/PP3p1p/5P2/4KP1q/3Q4 w - - 0 1",
    "8/3k4/8/8/2N1b3/8/5K2/8 w - - 0 1",
};

// Processor time of this thread: on a shared, busy machine the wall clock measures the neighbours
// too. Windows has no such clock here; the wall clock stands in.
double threadSeconds() {
#if defined(_WIN32)
    // The starting point of this clock is arbitrary, so only the difference of two readings means
    // anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
#else
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // Seconds plus nanoseconds: 2 s and 500000000 ns give 2.5.
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
#endif
}

// Writes every page of a block back as it is, so that all of it is resident. The first write to a
// fresh page costs a fault in the kernel: a fixed cost of the tables, which a short run of the
// benchmark would otherwise count as search time.
void makeResident(void* block, std::size_t bytes) {
    constexpr std::size_t PAGE_BYTES = 4096;
    volatile unsigned char* bytesOf = static_cast<unsigned char*>(block);
    for (std::size_t i = 0; i < bytes; i += PAGE_BYTES)
        bytesOf[i] = bytesOf[i];
}

// The tables a search of the benchmark reads and writes by key or by move.
void makeTablesResident(Searcher& searcher, Evaluator& evaluator) {
    makeResident(searcher.table.entries, searcher.table.entryCount * sizeof(HashEntry));
    makeResident(searcher.evalCache, EVAL_CACHE_ENTRIES * sizeof(EvalCacheEntry));
    makeResident(evaluator.pawnTable, std::size_t(evaluator.pawnTableSize) * PAWN_ENTRY_BYTES);
    SearchHistories& h = searcher.histories;
    makeResident(h.success, HISTORY_SIZE * sizeof(*h.success));
    makeResident(h.tried, HISTORY_SIZE * sizeof(*h.tried));
    makeResident(h.counterMoves, HISTORY_SIZE * sizeof(*h.counterMoves));
    makeResident(h.quiet, HISTORY_SIZE * sizeof(*h.quiet));
    makeResident(h.continuation, PIECE_TO_SIZE * PIECE_TO_SIZE * sizeof(*h.continuation));
    makeResident(h.correction, 2 * CORRECTION_SIZE * sizeof(*h.correction));
}

} // namespace

BenchResult runBench(int depth, int threads, std::FILE* perPosition) {
    BenchResult result;
    static Board board;
    static Evaluator evaluator(board);
    static NnueEvaluator nnue(board, nnueNetInForce());
    // Declared before the searcher, so that the helpers are parked and joined after it is gone.
    SearchThreads helpers;
    Searcher searcher(&board, &evaluator, nullptr, nullptr, false); // with the table made here
    searcher.evaluation.nnue = &nnue;
    if (!searcher.resizeHashTable(BENCH_HASH_ENTRIES * sizeof(HashEntry), true)) return result;
    searcher.helpers = &helpers;
    if (!helpers.setThreads(threads)) return result;
    makeTablesResident(searcher, evaluator);

    int index = 0;
    for (const char* fen : BENCH_POSITIONS) {
        index++;
        if (!board.setFen(fen)) {
            if (perPosition) std::fprintf(perPosition, "bad position %d: %s\n", index, fen);
            return result;
        }
        evaluator.initMaterial();
        SearchLimits limits;
        limits.depth = depth;
        searcher.prepare(limits);
        auto start = std::chrono::steady_clock::now();
        double cpuStart = threadSeconds();
        const SearchResult r = searcher.run({});
        result.wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.cpuSeconds += threadSeconds() - cpuStart;
        unsigned long long positionNodes = searcher.nodes + searcher.quiescenceNodes + searcher.helperNodes;
        result.nodes += positionNodes;
        if (perPosition)
            std::fprintf(perPosition, "position %2d: nodes %10llu  score %6d\n", index, positionNodes,
                         r.score);
    }
    result.positions = index;
    result.ok = true;
    return result;
}

namespace {
// A whole word as a number from 1 to high.
bool parseCount(const char* text, long high, int& count) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // No digits leave end at text, and "8x" leaves it at the x; both are refused. A number too
    // large for long comes back as the limit of long and fails the range test. count is written
    // only on success.
    if (end == text || *end != '\0' || value < 1 || value > high) return false;
    count = int(value);
    return true;
}
} // namespace

bool parseBenchDepth(const char* text, int& depth) { return parseCount(text, BENCH_MAX_DEPTH, depth); }

bool parseBenchThreads(const char* text, int& threads) {
    return parseCount(text, MAX_SEARCH_THREADS, threads);
}

int benchCommand(int argc, char** argv) {
    int depth = BENCH_DEFAULT_DEPTH;
    int threads = 1;
    // The order of the tests matters: argv[0] is read only when argc is at least 1, and argv[1]
    // only when it is 2. Without words the defaults above stay.
    if (argc > 2 || (argc >= 1 && !parseBenchDepth(argv[0], depth)) ||
        (argc == 2 && !parseBenchThreads(argv[1], threads))) {
        std::fprintf(stderr, "usage: morvakin bench [depth 1-%d [threads 1-%d]]\n", BENCH_MAX_DEPTH,
                     MAX_SEARCH_THREADS);
        return 2;
    }
    // Comes before runBench, whose first call constructs the static board and evaluator.
    init();
    BenchResult r = runBench(depth, threads, stdout);
    if (!r.ok) return 1;
    // Helpers' nodes are counted but their processor time is not, so with several threads only
    // wall time gives a fair rate. It also stands in when the processor clock shows no progress.
    const double seconds = threads == 1 && r.cpuSeconds > 0 ? r.cpuSeconds : r.wallSeconds;
    // 3000000 nodes in 1.5 seconds print 2000000 nps; a time of zero prints 0 instead of dividing
    // by it.
    std::printf("%llu nodes %.0f nps\n", r.nodes, seconds > 0 ? double(r.nodes) / seconds : 0.0);
    std::fflush(stdout);
    return 0;
}
