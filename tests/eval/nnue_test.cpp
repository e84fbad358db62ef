// The net's evaluation: the accumulators kept move by move equal a refresh from the board along
// random games and search-like trees (captures, promotions, castling in both chesses, en passant,
// null moves); every SIMD path gives the plain path's integers, also at the edges of the ranges; the
// file format round-trips and refuses broken files with their reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/castling.h"
#include "core/tables.h"
#include "eval/evaluator.h"
#include "eval/nnueactive.h"
#include "eval/nnueevaluator.h"
#include "eval/nnuekernels.h"
#include "eval/nnuenet.h"
#include "support/legal_moves.h"

namespace {

// A net of random weights, passed through the writer and the reader (which set its checks' flags and
// its generation).
NnueNet randomNet(int hidden, std::uint32_t activation, std::uint32_t seed, int featureRange, int outputRange,
                  int biasLow = 0, int biasHigh = 200) {
    std::mt19937 rng(seed);
    // Both ends are inclusive and the result is cast to 16 bits, so callers must keep their ranges
    // within -32768 to 32767.
    auto draw = [&rng](int low, int high) {
        return std::int16_t(std::uniform_int_distribution<int>(low, high)(rng));
    };
    NnueNet net;
    net.name = "random" + std::to_string(seed);
    net.hidden = hidden;
    net.activation = activation;
    // Weights are drawn in a fixed order (features, biases, outputs) from one generator, so
    // reordering these loops changes the net a seed gives. Fields not set here keep NnueNet's
    // defaults.
    net.featureWeights.resize(std::size_t(NNUE_INPUTS) * hidden);
    for (auto& w : net.featureWeights)
        w = draw(-featureRange, featureRange);
    net.featureBias.resize(std::size_t(hidden));
    for (auto& b : net.featureBias)
        b = draw(biasLow, biasHigh);
    // Two accumulators of hidden units feed the output, one for each colour, hence twice the
    // width.
    net.outputWeights.resize(2 * std::size_t(hidden));
    for (auto& w : net.outputWeights)
        w = draw(-outputRange, outputRange);
    net.outputBias = 1234;
    NnueNet read;
    std::string error;
    const std::vector<unsigned char> bytes = nnueFileBytes(net);
    // EXPECT rather than ASSERT, because googletest's fatal assertions need a function that
    // returns void.
    EXPECT_TRUE(readNnueNet(bytes.data(), bytes.size(), read, error)) << error;
    return read;
}

struct NamedNet {
    const char* what;
    NnueNet net;
};

// The placeholder, an SCReLU net whose sums wrap past the i16 range (the format lets a file hold
// such weights: every path must wrap alike), and a wide SCReLU net of more than one output block
// with output weights beyond +-128 (the slow exact path).
const std::vector<NamedNet>& testNets() {
    // Built once, at the first call, so the references handed out stay valid for the whole run. In
    // the second net a bias of 30000 needs only 2768 more to pass 32767, and a single feature
    // weight can add up to 4000.
    static const std::vector<NamedNet> nets = {
        {"placeholder", nnueNetInForce()},
        {"SCReLU, wrapping sums", randomNet(48, NNUE_SCRELU, 1, 4000, 128, -30000, 30000)},
        {"SCReLU, 272 hidden, wide output weights", randomNet(272, NNUE_SCRELU, 2, 60, 3000)},
    };
    return nets;
}

// Tallies of what the random games met. The tests put lower bounds on them, so that a run which
// hardly castled or promoted cannot pass as proof.
struct Counts {
    int captures = 0, promotions = 0, castles = 0, sharedSquareCastles = 0, enPassant = 0, nullMoves = 0,
        compared = 0;
};

// Both callers count the move before making it, so b is still the position the move starts from.
// The tallies overlap: a capturing promotion raises two of them.
void count(const Board& b, Move m, Counts& c) {
    if (moveCaptured(m)) c.captures++;
    if (movePromotion(m)) c.promotions++;
    if (moveIsEnPassant(m)) c.enPassant++;
    if (const int castle = moveCastle(m)) {
        c.castles++;
        // The piece code shifted right by 3 picks a block of three slots and castle, not 0 here,
        // the slot within it: 1 and 2 give 3 * 1 + 2 = 5.
        const int slot = 3 * (movePieceCode(m) >> 3) + castle;
        const int rookFrom = b.castlingRook[slot], rookTo = CASTLING_ROOK_TO[slot];
        // True when the king or the rook stays put, or when one lands where the other stood. With
        // king f1 and rook g1, castling short swaps them, so the last two conditions hold; from e1
        // and h1 none does. An update that clears and sets squares in the wrong order would go
        // wrong just here.
        if (moveFrom(m) == moveTo(m) || rookFrom == rookTo || moveTo(m) == rookFrom || rookTo == moveFrom(m))
            c.sharedSquareCastles++;
    }
}

// A move of the list, the special ones (captures, promotions, castling) half the time when there are any.
Move pick(const std::vector<Move>& moves, std::mt19937& rng) {
    // The special moves stay in the full list too. With 2 special moves among 30, one of them
    // comes up with a chance of 1/2 + 1/2 * 2/30, about 53 %.
    std::vector<Move> special;
    for (Move m : moves)
        if (moveCaptured(m) || movePromotion(m) || moveCastle(m)) special.push_back(m);
    const std::vector<Move>& from = !special.empty() && rng() % 2 ? special : moves;
    // The list must not be empty, or this divides by zero; the callers check that first.
    return from[rng() % from.size()];
}

// The incremental evaluator's accumulators and output against a refresh from the same board.
void compare(NnueEvaluator& incremental, NnueEvaluator& refreshed, const std::string& where, Counts& c) {
    // Both evaluators must be bound to the same net and board, as this one width bounds both
    // arrays.
    const int hidden = incremental.net->hidden;
    for (int colour = 0; colour < 2; ++colour) {
        const std::int16_t* a = incremental.accumulator(colour);
        const std::int16_t* b = refreshed.accumulator(colour);
        // A failed ASSERT leaves only this function, so walk() and playGames() look at
        // HasFatalFailure() themselves to stop.
        ASSERT_TRUE(a && b);
        ASSERT_TRUE(std::equal(a, a + hidden, b)) << where << " colour " << colour;
    }
    // The raw output is compared as well as the score, since evaluate() is limited to the largest
    // evaluation and could hide a difference beyond it.
    ASSERT_EQ(incremental.rawOutput(), refreshed.rawOutput()) << where;
    ASSERT_EQ(incremental.evaluate(), refreshed.evaluate()) << where;
    c.compared++;
}

// A search-like tree below the board's position: a few moves a node, sometimes a null move, the
// evaluation asked for at some nodes only (the rest stay lazy), everything taken back.
void walk(Board& b, NnueEvaluator& inc, NnueEvaluator& ref, std::mt19937& rng, int depth, Counts& c) {
    // About one node in three is compared, leaves included. In between, the updates of several
    // moves pile up and must be caught up together at the next request.
    if (rng() % 3 == 0) {
        compare(inc, ref, b.getFen(), c);
        if (::testing::Test::HasFatalFailure()) return;
    }
    if (depth == 0 || !b.canMakeMove()) return;
    const std::vector<Move> moves = legalMoves(b);
    // The two picks are independent and may be the same move twice. With a null move a node has at
    // most three children, so depth 4 visits at most 1 + 3 + 9 + 27 + 81 = 121 nodes.
    for (int i = 0; i < 2 && !moves.empty(); ++i) {
        const Move m = pick(moves, rng);
        count(b, m, c);
        b.move(m);
        // The evaluator is told after the board has moved, and takes the move back before the
        // board does, so both of its calls see the position after m. Keep this nesting when adding
        // steps.
        inc.moveMade(m);
        walk(b, inc, ref, rng, depth - 1, c);
        inc.undoMove(m);
        b.undoMove(m);
        // Checked only after both undos, so that a failure deep in the tree still unwinds the
        // board and the evaluator level by level.
        if (::testing::Test::HasFatalFailure()) return;
    }
    // Passing while in check would leave the king to be captured, which no legal position allows.
    if (rng() % 4 == 0 && !b.isInCheck(b.sideToMove)) {
        c.nullMoves++;
        b.makeNullMove();
        inc.nullMoveMade();
        walk(b, inc, ref, rng, depth - 1, c);
        inc.nullMoveUndone();
        b.undoNullMove();
    }
}

struct Start {
    const char* fen;
    bool chess960;
};

// The starts bring rare moves within reach: the third allows en passant on f6 at once, and the
// fourth has three pawns a side one step from promotion. The last four give castling rights by the
// rook's file, as Chess960 needs, with kings and rooks close together.
const Start STARTS[] = {
    {START_FEN, false},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", false},
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", false},
    {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", false},
    {"5kr1/8/8/8/8/8/8/5KR1 w Gg - 0 1", true},
    {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", true},
    {"rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w HAha - 0 1", true},
    {"2rkr3/8/8/8/8/8/8/2RKR3 w ECec - 0 1", true},
};

// Random games from every start, a tree searched below every few positions.
Counts playGames(const NnueNet& net, std::uint32_t seed) {
    Counts c;
    std::mt19937 rng(seed);
    static Board b;
    NnueEvaluator inc(b, net), ref(b, net);
    // This evaluator is the yardstick: it is never told of a move and works everything out from
    // the board.
    ref.alwaysRefresh = true;
    for (const Start& s : STARTS) {
        for (int game = 0; game < 3; ++game) {
            EXPECT_TRUE(b.setFen(s.fen, s.chess960)) << s.fen;
            // setFen() replaces the position without a move, so the incremental evaluator has to
            // start afresh here.
            inc.reset();
            for (int ply = 0; ply < 60 && b.canMakeMove(); ++ply) {
                const std::vector<Move> moves = legalMoves(b);
                if (moves.empty()) break;
                // Trees grow at plies 0, 6, 12 and so on up to 54, at most ten a game. The walk
                // hands the board back as it found it, so the move list made above still holds.
                if (ply % 6 == 0) walk(b, inc, ref, rng, 4, c);
                if (::testing::Test::HasFatalFailure()) return c;
                const Move m = pick(moves, rng);
                count(b, m, c);
                b.move(m);
                inc.moveMade(m);
            }
            // In a game of full length the last tree was at ply 54, so six moves or more have been
            // played since the last comparison and are caught up here.
            compare(inc, ref, std::string("end of a game from ") + s.fen, c);
        }
    }
    return c;
}

} // namespace

TEST(Nnue, TheCompiledInNetIsTheRepositorysPlaceholder) {
    const NnueNet& net = nnueNetInForce();
    EXPECT_EQ(embeddedNnueName(), net.name);
    // The same rule the reader applies to files: a width of 24 is refused below.
    EXPECT_EQ(net.hidden % 16, 0);
    // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty vector
    // and fails at the size check.
    std::ifstream file(std::string(MORVAKIN_SOURCE_DIR) + "/eval/nets/default.nnue", std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    // The size has to match first, since std::equal reads as many bytes from the compiled-in array
    // as the file has.
    ASSERT_EQ(bytes.size(), DEFAULT_NNUE_SIZE);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), DEFAULT_NNUE_DATA))
        << "rebuild: the compiled-in net is stale";
}

TEST(Nnue, AccumulatorsKeptMoveByMoveEqualARefresh) {
    for (const NamedNet& n : testNets()) {
        SCOPED_TRACE(n.what);
        // The games depend on the seed alone, not on the scores, so each net is put through the
        // same moves and the bounds below hold for all of them alike.
        const Counts c = playGames(n.net, 43);
        if (::testing::Test::HasFatalFailure()) return;
        EXPECT_GT(c.compared, 500);
        EXPECT_GT(c.captures, 100);
        EXPECT_GT(c.promotions, 20);
        EXPECT_GT(c.castles, 20);
        EXPECT_GT(c.sharedSquareCastles, 5) << "Chess960 castlings where king and rook squares meet";
        EXPECT_GT(c.enPassant, 2);
        EXPECT_GT(c.nullMoves, 50);
    }
}

// Each path forced: the incremental sums and the output of the wider paths against a refresh on the
// plain path, position by position.
TEST(Nnue, EverySimdPathGivesThePlainPathsIntegers) {
    // One variable sets the path for both evaluators, so the loop switches it back and forth at
    // each ply and the old value is put back at the end.
    const NnueSimd saved = nnueSimdInForce;
    for (NnueSimd simd : {NNUE_SSE2, NNUE_AVX2}) {
        if (!nnueSimdSupported(simd)) {
            std::printf("(this processor lacks %s: not tested)\n", nnueSimdName(simd));
            continue;
        }
        for (const NamedNet& n : testNets()) {
            SCOPED_TRACE(std::string(nnueSimdName(simd)) + ", " + n.what);
            std::mt19937 rng(7);
            static Board b;
            NnueEvaluator wide(b, n.net), plain(b, n.net);
            plain.alwaysRefresh = true;
            int compared = 0;
            for (const Start& s : STARTS) {
                ASSERT_TRUE(b.setFen(s.fen, s.chess960));
                // The previous ply or game left the plain path in force, so the wider one is set
                // again before any of its work.
                nnueSimdInForce = simd;
                wide.reset();
                for (int ply = 0; ply < 40 && b.canMakeMove(); ++ply) {
                    const std::vector<Move> moves = legalMoves(b);
                    if (moves.empty()) break;
                    const Move m = pick(moves, rng);
                    b.move(m);
                    nnueSimdInForce = simd;
                    wide.moveMade(m);
                    // The evaluator does its sums when asked, so the accumulator and the output
                    // are both fetched before the switch to the plain path. Asked for later, they
                    // would be computed by the path they are meant to be checked against.
                    const std::vector<std::int16_t> sums(wide.accumulator(WHITE),
                                                         wide.accumulator(WHITE) + n.net.hidden);
                    const std::int64_t out = wide.rawOutput();
                    nnueSimdInForce = NNUE_PLAIN;
                    ASSERT_TRUE(std::equal(sums.begin(), sums.end(), plain.accumulator(WHITE))) << b.getFen();
                    // Only White's accumulator is compared directly; Black's is checked through
                    // this output, which both feed.
                    ASSERT_EQ(out, plain.rawOutput()) << b.getFen();
                    compared++;
                }
            }
            // Eight starts of at most 40 plies give at most 320 comparisons, so this fails if the
            // games end far too early.
            EXPECT_GT(compared, 200);
        }
    }
    nnueSimdInForce = saved;
}

// The output sum at the ends of its ranges, against the formula in 64 bits: accumulators at or
// beyond qa and below 0, the extreme weights, the widest net (the lanes' largest sums).
TEST(Nnue, OutputSumsAtTheEdgesOfTheirRanges) {
    // The narrow flag is passed by hand here, as no reader has looked at these weights. Its limit
    // is 128 because 255 * 128 = 32640 still fits 16 signed bits, while 255 * 129 = 32895 does
    // not.
    const struct {
        const char* what;
        int hidden;
        bool screlu;
        std::int16_t acc, weight;
        bool narrow;
    } cases[] = {
        {"CReLU, every unit at qa, weights -32768", 1024, false, 32767, -32768, false},
        {"CReLU, every unit at qa, weights 32767", 1024, false, 255, 32767, false},
        {"SCReLU, narrow, weights -128", 1024, true, 300, -128, true},
        {"SCReLU, narrow, weights 128", 1024, true, 255, 128, true},
        {"SCReLU, wide weights -32768", 1024, true, 255, -32768, false},
        {"CReLU, negative accumulators count 0", 16, false, -5, 32767, false},
    };
    for (const auto& c : cases) {
        const std::vector<std::int16_t> acc(std::size_t(c.hidden), c.acc),
            w(2 * std::size_t(c.hidden), c.weight);
        // The clamp turns 32767 and 300 into 255, and -5 into 0.
        const std::int64_t a = std::clamp<int>(c.acc, 0, 255);
        // Worked out in 64 bits from the first factor on. For SCReLU with weights of -32768 it is
        // 2 * 1024 * 65025 * -32768 = -4363753881600, far beyond 32 bits.
        const std::int64_t expected = 2 * std::int64_t(c.hidden) * (c.screlu ? a * a : a) * c.weight;
        for (int simd = 0; simd < NNUE_SIMD_COUNT; ++simd) {
            if (!nnueSimdSupported(NnueSimd(simd))) continue;
            EXPECT_EQ(nnueOutputSum(NnueSimd(simd), acc.data(), acc.data(), w.data(), c.hidden, 255, c.screlu,
                                    c.narrow),
                      expected)
                << c.what << " on " << nnueSimdName(NnueSimd(simd));
        }
    }
    // The sums wrap alike on every path.
    const std::vector<std::int16_t> top(32, 32767), one(32, 1);
    // One vector of ones is added and nothing subtracted: 32767 + 1 must wrap to -32768. An
    // addition that saturates would leave 32767 and differ from the plain path.
    const std::int16_t* adds[1] = {one.data()};
    for (int simd = 0; simd < NNUE_SIMD_COUNT; ++simd) {
        if (!nnueSimdSupported(NnueSimd(simd))) continue;
        std::vector<std::int16_t> out(32);
        nnueUpdate(NnueSimd(simd), top.data(), out.data(), 32, adds, 1, nullptr, 0);
        EXPECT_EQ(out, std::vector<std::int16_t>(32, -32768)) << nnueSimdName(NnueSimd(simd));
    }
}

// The score is the side to move's turned to White's, within the largest evaluation.
TEST(Nnue, EvaluationIsWhitesPointOfViewWithinTheLargestEvaluation) {
    // An output range of 0 makes every output weight 0, so the score comes from the bias alone and
    // the position does not matter.
    NnueNet net = randomNet(16, NNUE_CRELU, 3, 10, 0);
    net.outputBias = 2000000000;
    net.scale = NNUE_MAX_SCALE;
    static Board b;
    NnueEvaluator e(b, net);
    ASSERT_TRUE(b.setFen(START_FEN));
    e.reset();
    EXPECT_EQ(e.evaluate(), MAX_LOADED_EVALUATION);
    // Black is to move now. The raw output is as large as before, but it speaks for Black, so
    // White's view of it has the opposite sign.
    ASSERT_TRUE(b.setFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
    e.reset();
    EXPECT_EQ(e.evaluate(), -MAX_LOADED_EVALUATION);
    // The formula in integers, truncating toward zero.
    net.outputBias = -1001;
    net.scale = 400;
    net.outputWeights.assign(net.outputWeights.size(), 0);
    // -1001 * 400 = -400400, and divided by 255 * 64 = 16320 that is -24.5. Truncation gives -24,
    // where rounding down would give -25. The net was edited in place, and the evaluator reads the
    // new values through its pointer.
    EXPECT_EQ(e.rawOutput(), -1001 * 400 / (255 * 64));
}

// A move the evaluator was not told of, or a net replaced under it (a wider one too), costs a
// refresh, never a stale score.
TEST(Nnue, MissedMovesAndReplacedNetsRefresh) {
    static Board b;
    NnueNet net = nnueNetInForce();
    NnueEvaluator e(b, net), fresh(b, net);
    fresh.alwaysRefresh = true;
    ASSERT_TRUE(b.setFen(START_FEN));
    e.reset();
    Counts c;
    const std::vector<Move> moves = legalMoves(b);
    b.move(moves[0]); // not told
    compare(e, fresh, "a move the evaluator missed", c);
    b.undoMove(moves[0]);
    b.move(moves[1]);
    // The evaluator last computed the position after moves[0]. Adding moves[1] to those sums would
    // be wrong, so it has to notice that they belong to another position.
    e.moveMade(moves[1]);
    compare(e, fresh, "after the missed move was taken back", c);
    // The assignment fills the same object, so both evaluators keep a valid pointer, and the
    // address alone cannot show that the net has changed.
    net = randomNet(1024, NNUE_SCRELU, 4, 50, 100);
    compare(e, fresh, "a wider net bound in place", c);
}

TEST(Nnue, NetFilesRoundTrip) {
    const std::vector<unsigned char> original(DEFAULT_NNUE_DATA, DEFAULT_NNUE_DATA + DEFAULT_NNUE_SIZE);
    for (const NamedNet& n : testNets()) {
        const std::vector<unsigned char> bytes = nnueFileBytes(n.net);
        // The placeholder must come out of the writer byte for byte as it was compiled in, which
        // ties the writer to the stored file and not only to the reader.
        if (std::string(n.what) == "placeholder") {
            EXPECT_EQ(bytes, original);
        }
        const std::string path =
            (std::filesystem::temp_directory_path() / "morvakin-nnue-roundtrip.nnue").string();
        std::string error;
        ASSERT_TRUE(writeNnueFile(path, n.net, error)) << error;
        NnueNet loaded;
        ASSERT_TRUE(loadNnueFile(path, loaded, error)) << error;
        std::filesystem::remove(path);
        EXPECT_EQ(loaded.name, n.net.name);
        EXPECT_EQ(loaded.description(), n.net.description());
        EXPECT_EQ(loaded.featureWeights, n.net.featureWeights);
        EXPECT_EQ(loaded.featureBias, n.net.featureBias);
        EXPECT_EQ(loaded.outputWeights, n.net.outputWeights);
        EXPECT_EQ(loaded.outputBias, n.net.outputBias);
        // The nets compared with have been through the reader too, so this derived flag is set on
        // both sides.
        EXPECT_EQ(loaded.narrowOutputWeights, n.net.narrowOutputWeights);
        EXPECT_EQ(nnueFileBytes(loaded), bytes);
    }
}

TEST(Nnue, BrokenFilesAreRefusedWithTheirReason) {
    const std::vector<unsigned char> good = nnueFileBytes(randomNet(16, NNUE_CRELU, 5, 20, 20));
    // Writes the value with its lowest byte first whatever the machine's byte order: 769 becomes
    // 1, 3, 0, 0.
    auto setU32 = [](std::vector<unsigned char>& f, int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[std::size_t(at + i)] = (unsigned char)(v >> (8 * i));
    };
    using Edit = std::function<void(std::vector<unsigned char>&)>;
    // Each edit spoils one thing in a good file, and the reason shows which check caught it. Width
    // 32 is allowed by itself but no longer fits the payload. The name "random5" fills bytes 40 to
    // 46, so byte 45 puts a space inside it, and byte 60 puts text after its end.
    const struct {
        const char* reason;
        Edit edit;
    } cases[] = {
        {"empty", [](auto& f) { f.clear(); }},
        {"no MVKN header", [](auto& f) { f.resize(40); }},
        {"no MVKN header", [](auto& f) { f[0] = 'S'; }},
        {"no MVKN header",
         [](auto& f) {
             std::mt19937 rng(9);
             for (auto& byte : f)
                 byte = (unsigned char)rng();
         }},
        {"version 2", [&](auto& f) { setU32(f, 4, 2); }},
        {"769 inputs", [&](auto& f) { setU32(f, 8, 769); }},
        {"hidden width 0", [&](auto& f) { setU32(f, 12, 0); }},
        {"hidden width 24", [&](auto& f) { setU32(f, 12, 24); }},
        {"hidden width 1040", [&](auto& f) { setU32(f, 12, 1040); }},
        {"activation 3", [&](auto& f) { setU32(f, 16, 3); }},
        {"qa 0", [&](auto& f) { setU32(f, 20, 0); }},
        {"qa 256", [&](auto& f) { setU32(f, 20, 256); }},
        {"qb 0", [&](auto& f) { setU32(f, 24, 0); }},
        {"scale 0", [&](auto& f) { setU32(f, 28, 0); }},
        {"scale 65536", [&](auto& f) { setU32(f, 28, 65536); }},
        {"payload of 25", [&](auto& f) { setU32(f, 32, 25); }},
        {"a net of 32 hidden", [&](auto& f) { setU32(f, 12, 32); }},
        {"truncated", [](auto& f) { f.pop_back(); }},
        {"truncated", [](auto& f) { f.resize(NNUE_HEADER_BYTES); }},
        {"1 bytes after the payload", [](auto& f) { f.push_back(0); }},
        {"checksum mismatch", [](auto& f) { f[NNUE_HEADER_BYTES + 100] ^= 1; }},
        {"checksum mismatch", [](auto& f) { f.back() ^= 0x80; }},
        {"the name", [](auto& f) { std::fill(f.begin() + 40, f.begin() + 72, 0); }},
        {"the name", [](auto& f) { f[45] = ' '; }},
        {"the name", [](auto& f) { f[60] = 'x'; }},
        {"the name", [](auto& f) { f[40] = 0x80; }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so the edits do not add up.
        std::vector<unsigned char> f = good;
        c.edit(f);
        // The target starts as a known net, so a reader that wrote to it before refusing the file
        // would show in the name below.
        NnueNet net = nnueNetInForce();
        std::string error;
        EXPECT_FALSE(readNnueNet(f.data(), f.size(), net, error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos)
            << "expected '" << c.reason << "', got '" << error << "'";
        EXPECT_EQ(net.name, nnueNetInForce().name) << "a refused file leaves the net alone";
    }
    // A name of all 32 bytes needs no NUL.
    std::vector<unsigned char> full = good;
    // The checksum is not renewed, yet the file must still be read: the name lies outside what the
    // checksum covers.
    std::fill(full.begin() + 40, full.begin() + 72, 'n');
    NnueNet net;
    std::string error;
    EXPECT_TRUE(readNnueNet(full.data(), full.size(), net, error)) << error;
    EXPECT_EQ(net.name, std::string(32, 'n'));
    // Files that are no nets at all.
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    // A path that does not exist and a directory, which can be there but holds no net.
    for (const std::string& path : {(dir / "morvakin-no-such-net.nnue").string(), dir.string()}) {
        EXPECT_FALSE(loadNnueFile(path, net, error)) << path;
        // rfind from position 0 matches only at the start, so the message must begin with the
        // path.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    }
}
