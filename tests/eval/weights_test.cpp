// The named weights: the list covers the whole set, the text format reads back what it prints and
// refuses bad files with file, line and reason, and a set made active reaches every evaluation path,
// cached pawn and shelter terms included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/board.h"
#include "eval/compiledweights.h"
#include "eval/evaluator.h"
#include "eval/weightfile.h"
#include "eval/weightlist.h"
#include "eval/weights.h"
#include "evaltestutil.h"

namespace {

std::string printed(const EvalWeights& set) {
    std::ostringstream out;
    printWeights(out, set);
    return out.str();
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

bool sameSet(const EvalWeights& a, const EvalWeights& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A set that differs from the built-in one in every value, for telling "left alone" from "read".
EvalWeights otherSet() {
    EvalWeights set = BUILTIN_WEIGHTS;
    for (int i = 0; i < WEIGHT_LIST_SIZE; ++i)
        for (int v = 0; v < weightValueCount(WEIGHT_LIST[i].shape); ++v)
            weightValues(set, WEIGHT_LIST[i])[v] += 1;
    deriveTables(set);
    return set;
}

// Tests that change the active set put the built-in set back.
class ActiveWeightsTest : public ::testing::Test {
  protected:
    void TearDown() override { useWeights(BUILTIN_WEIGHTS); }
};

} // namespace

// Every value of a set is named exactly once, with a range that holds the built-in value; what no
// weight names is one of the rank tables' unused ranks, which stay 0. A field added to the set
// without a list entry fails here. The values are those before the derived tables and those added
// later after them; the optional weights are exactly the latter, and 0 in the built-in set (a file
// written without them must evaluate as it did).
TEST(WeightList, NamesEveryValueOfTheSetOnce) {
    constexpr std::size_t DERIVED = offsetof(EvalWeights, byPhase) / sizeof(int);
    constexpr std::size_t ADDED = offsetof(EvalWeights, threatByPawn) / sizeof(int);
    constexpr std::size_t VALUES = sizeof(EvalWeights) / sizeof(int);
    auto isValue = [](std::size_t index) { return index < DERIVED || index >= ADDED; };
    std::vector<int> named(VALUES, 0);
    std::set<std::string> names, valueNames;
    for (int i = 0; i < WEIGHT_LIST_SIZE; ++i) {
        const WeightInfo& info = WEIGHT_LIST[i];
        EXPECT_TRUE(names.insert(info.name).second) << info.name;
        EXPECT_EQ(info.offset % sizeof(int), 0u) << info.name;
        EXPECT_LT(info.min, info.max) << info.name;
        for (int v = 0; v < weightValueCount(info.shape); ++v) {
            const std::size_t index = info.offset / sizeof(int) + std::size_t(v);
            ASSERT_LT(index, VALUES) << info.name;
            ASSERT_TRUE(isValue(index)) << info.name << " names a derived table";
            EXPECT_EQ(info.optional, index >= ADDED) << info.name;
            ++named[index];
            const int value = weightValues(BUILTIN_WEIGHTS, info)[v];
            if (info.optional) {
                EXPECT_EQ(value, 0) << weightValueName(info, v);
            }
            EXPECT_GE(value, info.min) << weightValueName(info, v);
            EXPECT_LE(value, info.max) << weightValueName(info, v);
            // Option names are compared without letter case.
            std::string upper = weightValueName(info, v);
            for (char& c : upper)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            EXPECT_TRUE(valueNames.insert(upper).second) << upper;
        }
    }
    const int* all = reinterpret_cast<const int*>(&BUILTIN_WEIGHTS);
    int unnamed = 0;
    for (std::size_t i = 0; i < VALUES; ++i) {
        if (!isValue(i)) continue;
        EXPECT_LE(named[i], 1) << "value " << i << " named twice";
        if (named[i] == 0) {
            ++unnamed;
            EXPECT_EQ(all[i], 0) << "value " << i << " has no name";
        }
    }
    EXPECT_EQ(unnamed, 3 * 3) << "ranks 0, 1 and 7 of the three rank tables";
}

TEST(WeightList, ValueNames) {
    const struct {
        const char* weight;
        int index;
        const char* name;
    } cases[] = {
        {"KING_ADVANCED", 0, "KING_ADVANCED"},
        {"BISHOP_PAIR", 1, "BISHOP_PAIR_EG"},
        {"PIECE_VALUES_MG", 0, "PIECE_VALUES_MG_PAWN"},
        {"PIECE_VALUES_EG", 4, "PIECE_VALUES_EG_QUEEN"},
        {"PIECE_SAFE_MOBILITY_BONUS", 0, "PIECE_SAFE_MOBILITY_BONUS_KNIGHT"},
        {"PASSED_PAWN_RANK_BONUS_EG", 0, "PASSED_PAWN_RANK_BONUS_EG_RANK3"},
        {"PASSED_PAWN_RANK_BONUS_PAWNEG", 4, "PASSED_PAWN_RANK_BONUS_PAWNEG_RANK7"},
        {"PAWNEG_SPACE", 3, "PAWNEG_SPACE_S4"},
    };
    for (const auto& c : cases) {
        const WeightInfo* info = findWeight(c.weight);
        ASSERT_NE(info, nullptr) << c.weight;
        EXPECT_EQ(weightValueName(*info, c.index), c.name);
    }
    EXPECT_EQ(findWeight("bishop_pair"), nullptr) << "names in files keep their letter case";
    // The table values sit where the evaluation reads them.
    EXPECT_EQ(weightValues(BUILTIN_WEIGHTS, *findWeight("PASSED_PAWN_RANK_BONUS_EG"))[4], 217);
    EXPECT_EQ(BUILTIN_WEIGHTS.passedPawnRankBonusEg[6], 217);
    EXPECT_EQ(BUILTIN_WEIGHTS.safeMobilityByType[QUEEN], 4);
    EXPECT_EQ(BUILTIN_WEIGHTS.byPhase[GAMEPHASE_MAX].material[KNIGHT], 431);
    EXPECT_EQ(BUILTIN_WEIGHTS.byPhase[31].material[KNIGHT], 417);
}

// The printed set reads back to the very same set, derived tables included, whatever it was read
// over; comments, blank lines, other blanks, "+" signs and any order read the same.
TEST(WeightFile, PrintedSetReadsBackIdentically) {
    const std::string text = printed(BUILTIN_WEIGHTS);
    EvalWeights set = otherSet();
    std::string error;
    std::istringstream in(text);
    ASSERT_TRUE(readWeights(in, "w.txt", set, error)) << error;
    EXPECT_TRUE(sameSet(set, BUILTIN_WEIGHTS));

    std::vector<std::string> lines = splitLines(text);
    std::vector<std::string> reordered(lines.rbegin(), lines.rend());
    reordered.insert(reordered.begin() + 3, "   # an indented comment");
    reordered.insert(reordered.begin() + 5, "");
    for (std::string& line : reordered) {
        if (line.rfind("KING_ATTACKERS ", 0) == 0) line = "\tKING_ATTACKERS\t+62\t# tabs and a plus";
        line += "\r";
    }
    set = otherSet();
    std::istringstream varied(joinLines(reordered));
    ASSERT_TRUE(readWeights(varied, "w.txt", set, error)) << error;
    EXPECT_TRUE(sameSet(set, BUILTIN_WEIGHTS));

    // Another set prints and reads back as itself too.
    const EvalWeights other = otherSet();
    std::istringstream otherText(printed(other));
    ASSERT_TRUE(readWeights(otherText, "w.txt", set, error)) << error;
    EXPECT_TRUE(sameSet(set, other));
}

// Each kind of bad file is refused with "FILE:LINE: reason", and the set is left as it was.
TEST(WeightFile, BadFilesAreRefusedWithFileLineAndReason) {
    const std::vector<std::string> good = splitLines(printed(BUILTIN_WEIGHTS));
    auto lineOf = [&good](const std::string& weight) {
        for (std::size_t i = 0; i < good.size(); ++i)
            if (good[i].rfind(weight + " ", 0) == 0) return int(i);
        ADD_FAILURE() << weight;
        return 0;
    };
    const int end = int(good.size()); // the line after the last
    const struct {
        const char* weight;      // the weight whose line is replaced (nullptr: a line is added at the end)
        const char* replacement; // nullptr: the line is left out
        int line;                // the line reported, counted from 1; 0: the replaced line's
        const char* reason;
    } cases[] = {
        {"BISHOP_PAIRS_X", nullptr, 0, nullptr}, // placeholder skipped below
        {"BISHOP_PAIR", "BISHOP_PAIRS 6 60", 0, "unknown weight 'BISHOP_PAIRS'"},
        {"BISHOP_PAIR", "bishop_pair 6 60", 0, "unknown weight 'bishop_pair'"},
        {"BISHOP_PAIR", "BISHOP_PAIR 6", 0, "BISHOP_PAIR needs 2 values, not 1"},
        {"BISHOP_PAIR", "BISHOP_PAIR 6 60 # 7", 0, nullptr}, // a comment is no value: accepted
        {"KING_ADVANCED", "KING_ADVANCED -7 0", 0, "KING_ADVANCED needs 1 value, not 2"},
        {"KING_ADVANCED", "KING_ADVANCED", 0, "KING_ADVANCED needs 1 value, not 0"},
        {"BISHOP_PAIR", "BISHOP_PAIR 6 6x", 0, "BISHOP_PAIR_EG: '6x' is no whole number"},
        {"KING_ADVANCED", "KING_ADVANCED -7.5", 0, "KING_ADVANCED: '-7.5' is no whole number"},
        {"KING_ADVANCED", "KING_ADVANCED +", 0, "KING_ADVANCED: '+' is no whole number"},
        {"KING_ADVANCED", "KING_ADVANCED +-7", 0, "KING_ADVANCED: '+-7' is no whole number"},
        {"KING_ADVANCED", "KING_ADVANCED 0x10", 0, "KING_ADVANCED: '0x10' is no whole number"},
        {"PIECE_VALUES_MG", "PIECE_VALUES_MG 100 431 466 538 3001", 0,
         "PIECE_VALUES_MG_QUEEN: 3001 is out of the range 0 to 3000"},
        {"KING_CENTRE_EG", "KING_CENTRE_EG -21", 0, "KING_CENTRE_EG: -21 is out of the range -20 to 20"},
        {"KING_ADVANCED", "KING_ADVANCED 99999999999999999999999", 0,
         "KING_ADVANCED: 99999999999999999999999 is out of the range -100 to 100"},
        {"KING_ADVANCED", nullptr, end, "end of file without weight KING_ADVANCED"},
        {nullptr, "BISHOP_PAIR 6 60", end + 1, nullptr}, // filled in below: given twice
    };
    for (const auto& c : cases) {
        if (c.weight && !c.replacement && !c.reason && c.line == 0) continue;
        std::vector<std::string> lines = good;
        int line = c.line;
        std::string reason = c.reason ? c.reason : "";
        if (!c.weight) {
            lines.push_back(c.replacement);
            reason =
                "BISHOP_PAIR given again (first on line " + std::to_string(lineOf("BISHOP_PAIR") + 1) + ")";
        } else {
            const int at = lineOf(c.weight);
            if (line == 0) line = at + 1;
            if (c.replacement)
                lines[std::size_t(at)] = c.replacement;
            else
                lines.erase(lines.begin() + at);
        }
        SCOPED_TRACE(c.replacement ? c.replacement : "without " + std::string(c.weight));
        EvalWeights set = otherSet();
        std::string error;
        std::istringstream in(joinLines(lines));
        const bool read = readWeights(in, "dir/w.txt", set, error);
        if (reason.empty()) {
            EXPECT_TRUE(read) << error;
            continue;
        }
        EXPECT_FALSE(read);
        EXPECT_EQ(error, "dir/w.txt:" + std::to_string(line) + ": " + reason);
        EXPECT_TRUE(sameSet(set, otherSet())) << "a refused file changes nothing";
    }

    // An empty file misses the first weight of the list.
    EvalWeights set = BUILTIN_WEIGHTS;
    std::string error;
    std::istringstream empty("");
    EXPECT_FALSE(readWeights(empty, "e.txt", set, error));
    EXPECT_EQ(error, "e.txt:1: end of file without weight PIECE_VALUES_MG");

    // A file that cannot be opened.
    EXPECT_FALSE(loadWeightsFile("no/such/folder/w.txt", set, error));
    EXPECT_EQ(error.rfind("no/such/folder/w.txt: cannot be opened", 0), 0u) << error;
    EXPECT_TRUE(sameSet(set, BUILTIN_WEIGHTS));
}

// The weights added later may be left out of a file: a file written before them (the shipped
// eval/tuned.weights, or the printed text without their lines) loads, and they take their built-in
// values whatever the set held. Every other rule still holds for them and for the rest.
TEST(WeightFile, FilesWithoutTheWeightsAddedLaterStillLoad) {
    const EvalWeights other = otherSet(); // the added weights at 1 there, 0 built in
    std::vector<std::string> old;
    for (const std::string& line : splitLines(printed(other))) {
        const std::string name = line.substr(0, line.find(' '));
        const WeightInfo* info = findWeight(name);
        if (!info || !info->optional) old.push_back(line);
    }
    ASSERT_EQ(old.size() + 10, splitLines(printed(other)).size());
    EvalWeights set = otherSet();
    std::string error;
    std::istringstream in(joinLines(old));
    ASSERT_TRUE(readWeights(in, "old.txt", set, error)) << error;
    int optional = 0;
    for (int i = 0; i < WEIGHT_LIST_SIZE; ++i) {
        const WeightInfo& info = WEIGHT_LIST[i];
        optional += info.optional;
        for (int v = 0; v < weightValueCount(info.shape); ++v)
            EXPECT_EQ(weightValues(set, info)[v], info.optional ? 0 : weightValues(other, info)[v])
                << weightValueName(info, v);
    }
    EXPECT_EQ(optional, 10);
    EXPECT_FALSE(set.threatsScored || set.passerKingsScored) << "the derived flags follow the values read";

    // The shipped file, written before the threats: read over a set of other values.
    set = otherSet();
    ASSERT_TRUE(loadWeightsFile(MORVAKIN_SOURCE_DIR "/eval/tuned.weights", set, error)) << error;
    EXPECT_EQ(set.hanging.mg, 0);
    EXPECT_EQ(set.passerOwnKingDistance, 0);
    EXPECT_NE(set.pieceValuesMg[1], other.pieceValuesMg[1]);

    // An added weight given is read; given twice, with a wrong count or out of range it is refused
    // as any other; the added weights alone are no set.
    const struct {
        std::vector<std::string> extra;
        const char* error; // nullptr: read
    } cases[] = {
        {{"HANGING 7 -9"}, nullptr},
        {{"HANGING 7 -9", "HANGING 7 -9"}, "HANGING given again"},
        {{"HANGING 7"}, "HANGING needs 2 values, not 1"},
        {{"PASSER_OWN_KING_DISTANCE 101"}, "PASSER_OWN_KING_DISTANCE: 101 is out of the range -100 to 100"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = old;
        lines.insert(lines.end(), c.extra.begin(), c.extra.end());
        set = BUILTIN_WEIGHTS;
        std::istringstream text(joinLines(lines));
        SCOPED_TRACE(c.extra.back());
        const bool read = readWeights(text, "w.txt", set, error);
        if (!c.error) {
            ASSERT_TRUE(read) << error;
            EXPECT_EQ(set.hanging.mg, 7);
            EXPECT_EQ(set.hanging.eg, -9);
            EXPECT_TRUE(set.threatsScored);
            EXPECT_EQ(set.threatByPawn.mg, 0);
        } else {
            EXPECT_FALSE(read);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_TRUE(sameSet(set, BUILTIN_WEIGHTS));
        }
    }
    std::istringstream added("HANGING 1 1\nTHREAT_BY_PAWN 1 1\n");
    EXPECT_FALSE(readWeights(added, "a.txt", set, error));
    EXPECT_EQ(error, "a.txt:3: end of file without weight PIECE_VALUES_MG");
}

// A set made active reaches material, the tapered terms, the pawn structure and the king shelter
// kept in an evaluator's caches, the knight tables and pawn endings: after useWeights an evaluator
// that had cached the old scores agrees with a fresh one, and the built-in set gives the old values
// back.
TEST_F(ActiveWeightsTest, ANewSetReachesEveryTermAndClearsTheCaches) {
    const struct {
        const char* fen;
        const char* weight;
        int index, value;
    } cases[] = {
        // Doubled pawns: a pawn-structure term, kept in the pawn hash table.
        {"r1bqkbnr/pp3ppp/2n5/2pp4/3P4/2P2N2/P1P2PPP/R1BQKB1R w KQkq - 0 6", "DOUBLED_PAWN", 0, -200},
        // A passed pawn on its sixth rank.
        {"4k3/8/3P4/8/8/8/8/R3K3 w - - 0 1", "PASSED_PAWN_RANK_BONUS_MG", 3, -300},
        // The king's own shelter: kept per king file.
        {"r4rk1/ppp2p1p/2n5/3q4/3P4/2N5/PP3PPP/R2Q1RK1 w - - 0 12", "KING_OWN_SHELTER", 0, 50},
        // Knight placement: the knight tables.
        {"4k3/pppp4/8/8/8/8/PPPP4/N3K3 w - - 0 1", "KNIGHT_DISTANCE", 1, -40},
        // Material: the tapered tables.
        {"4k3/pppp4/8/8/8/8/PPPP4/N3K3 w - - 0 1", "PIECE_VALUES_EG", 1, 500},
        {"r4rk1/ppp2ppp/2n5/3q4/3P4/2N5/PP3PPP/R2Q1RK1 w - - 0 12", "KING_ATTACKERS", 0, -100},
        // Pawn endings: 400 built in, one pawn up.
        {"8/5k2/8/3P4/8/8/5K2/8 w - - 0 1", "PAWNEG_PAWN", 0, 533},
        {"8/8/5k2/3P4/8/8/8/K7 w - - 0 1", "PAWNEG_KING_CENTRE", 0, -10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.weight) + " " + c.fen);
        auto board = std::make_unique<Board>();
        auto cached = std::make_unique<Evaluator>(*board);
        ASSERT_TRUE(board->setFen(c.fen));
        cached->initMaterial();
        const int before = cached->evaluate();

        EvalWeights set = BUILTIN_WEIGHTS;
        weightValues(set, *findWeight(c.weight))[c.index] = c.value;
        useWeights(set);
        EXPECT_EQ(activeWeights.byPhase[GAMEPHASE_MAX].material[KNIGHT], set.pieceValuesMg[1]);
        cached->initMaterial();
        const int after = cached->evaluate();
        auto fresh = std::make_unique<Evaluator>(*board);
        EXPECT_EQ(after, fresh->evaluate());
        EXPECT_NE(after, before);
        if (std::string(c.weight) == "PAWNEG_PAWN") {
            EXPECT_EQ(after, before + 100);
        }

        useWeights(BUILTIN_WEIGHTS);
        cached->initMaterial();
        EXPECT_EQ(cached->evaluate(), before);
    }
    EXPECT_EQ(activeWeights.knightPlacementEg[WHITE][0], -98) << "the built-in knight tables are back";
}

// The evaluation compiles the built-in set and the strong profile's in and reads any other set from
// memory: with a compiled set active the two paths agree on every position of random games (pawn
// endings and the threat terms the strong set scores included), and evaluate() takes the compiled
// path only while that set is active.
TEST_F(ActiveWeightsTest, CompiledAndReadWeightsAgree) {
    const struct {
        WeightSet id;
        const EvalWeights& set;
        int (Evaluator::*compiled)();
    } sets[] = {
        {WeightSet::BUILTIN, BUILTIN_WEIGHTS, &Evaluator::evaluateWith<WeightSet::BUILTIN>},
        {WeightSet::STRONG, STRONG_WEIGHTS, &Evaluator::evaluateWith<WeightSet::STRONG>},
    };
    ASSERT_NE(std::memcmp(&STRONG_WEIGHTS, &BUILTIN_WEIGHTS, sizeof STRONG_WEIGHTS), 0);
    ASSERT_TRUE(STRONG_WEIGHTS.threatsScored && STRONG_WEIGHTS.passerKingsScored);
    auto board = std::make_unique<Board>();
    auto evaluator = std::make_unique<Evaluator>(*board);
    for (const auto& c : sets) {
        SCOPED_TRACE(int(c.id));
        useWeights(c.set);
        EXPECT_EQ(activeWeightSet, c.id);
        std::mt19937 rng(20);
        int positions = 0, pawnEndings = 0;
        for (int game = 0; game < 40; ++game) {
            ASSERT_TRUE(board->setFen(game % 4 == 3
                                          ? "4k3/pp3ppp/8/8/8/8/PPP2PPP/4K3 w - - 0 1"
                                          : "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
            evaluator->initMaterial();
            for (int ply = 0; ply < 120; ++ply) {
                const Move m = randomLegalMove(*board, rng);
                if (m == NO_MOVE) break;
                board->move(m);
                evaluator->moveMade(m);
                const int compiled = (evaluator.get()->*c.compiled)();
                ASSERT_EQ(evaluator->evaluateWith<WeightSet::LOADED>(), compiled) << board->getFen();
                ASSERT_EQ(evaluator->evaluate(), compiled) << board->getFen();
                ++positions;
                pawnEndings += (board->bitboards[OCCUPIED_SQUARES] &
                                ~(board->bitboards[WHITE_PAWN] | board->bitboards[BLACK_PAWN] |
                                  board->bitboards[WHITE_KING] | board->bitboards[BLACK_KING])) == 0;
            }
        }
        EXPECT_GT(positions, 1000);
        EXPECT_GT(pawnEndings, 100);

        EvalWeights changed = c.set;
        changed.bishopPair.mg += 100;
        useWeights(changed);
        EXPECT_EQ(activeWeightSet, WeightSet::LOADED);
        ASSERT_TRUE(board->setFen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"));
        evaluator->initMaterial();
        EXPECT_EQ(evaluator->evaluate(), evaluator->evaluateWith<WeightSet::LOADED>());
        EXPECT_EQ(evaluator->evaluate(), (evaluator.get()->*c.compiled)()) << "both sides keep their pair";
        ASSERT_TRUE(board->setFen("r1bqk1nr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"));
        evaluator->initMaterial();
        EXPECT_EQ(evaluator->evaluate(), evaluator->evaluateWith<WeightSet::LOADED>());
        EXPECT_NE(evaluator->evaluate(), (evaluator.get()->*c.compiled)());
    }
    useWeights(BUILTIN_WEIGHTS);
    EXPECT_EQ(activeWeightSet, WeightSet::BUILTIN);
}

// A set with every value at one end of its range scores a whole army against a bare king, or eight
// pawns against none, far beyond anything the built-in set does; the evaluation keeps such scores
// within MAX_LOADED_EVALUATION, below the search's mate scores, so that no such position reads as a
// mate.
TEST_F(ActiveWeightsTest, ExtremeSetsScoreBelowMates) {
    const char* const fens[] = {
        "k7/8/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/8/K7 b - - 0 1",
        "4k3/8/8/8/8/8/PPPPPPPP/4K3 w - - 0 1",
        "4k3/pppppppp/8/8/8/8/8/4K3 b - - 0 1",
    };
    auto board = std::make_unique<Board>();
    auto evaluator = std::make_unique<Evaluator>(*board);
    int beyond = 0; // positions the set alone scores beyond the bound
    for (const bool largest : {true, false}) {
        EvalWeights set = BUILTIN_WEIGHTS;
        for (int i = 0; i < WEIGHT_LIST_SIZE; ++i)
            for (int v = 0; v < weightValueCount(WEIGHT_LIST[i].shape); ++v)
                weightValues(set, WEIGHT_LIST[i])[v] = largest ? WEIGHT_LIST[i].max : WEIGHT_LIST[i].min;
        useWeights(set);
        for (const char* fen : fens) {
            SCOPED_TRACE(std::string(largest ? "largest " : "smallest ") + fen);
            ASSERT_TRUE(board->setFen(fen));
            evaluator->initMaterial();
            const int score = evaluator->evaluate();
            EXPECT_LE(std::abs(score), MAX_LOADED_EVALUATION);
            const int unbounded = evaluator->evaluateWith<WeightSet::LOADED>();
            EXPECT_EQ(score, std::clamp(unbounded, -MAX_LOADED_EVALUATION, MAX_LOADED_EVALUATION));
            beyond += std::abs(unbounded) > MAX_LOADED_EVALUATION;
        }
    }
    EXPECT_GE(beyond, 2);
}
