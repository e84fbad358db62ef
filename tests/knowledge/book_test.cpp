// Opening book: Polyglot keys, lookups in small books written by the tests, move translation,
// weighted choice, damaged files, and the real book that Debian's pychess package ships.
#include <gtest/gtest.h>

#include "support/legal_moves.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/movetext.h"
#include "knowledge/book.h"

namespace {

// Packs readable moves into 16-byte Polyglot records, writes them to small files in the test
// temporary directory and checks what OpeningBook reads back. A test takes the key of the
// fixture's board, writes entries under that key, opens a book on the file and compares lookups or
// the chosen move as text. The book follows the board it was given, so a test may change the
// position under an open book. A second fixture runs similar checks on a real book and skips its
// tests when that file is absent.
int squareOf(const char* text) { return (text[0] - 'a') + 8 * (text[1] - '1'); }

// Polyglot move field for text such as "e2e4" or "a7a8q".
unsigned polyglotMove(const std::string& text) {
    // The destination starts at the third character. squareOf reads two characters and checks
    // neither, so the text must hold at least four.
    int from = squareOf(text.c_str()), to = squareOf(text.c_str() + 2);
    unsigned promotion = 0;
    // The dash fills index 0, which means no promotion, so n, b, r and q get the codes 1 to 4. The
    // letter must be one of these in lower case, because a failed find would spill into the other
    // fields.
    if (text.size() > 4) promotion = std::string("-nbrq").find(text[4]);
    // Three bits of promotion lie above six bits of origin and six of destination. For e2e4 that
    // is 12 << 6 | 28 = 796, and for a7a8q it is 4 << 12 | 48 << 6 | 56 = 19512.
    return (promotion << 12) | (unsigned(from) << 6) | unsigned(to);
}

// Plays coordinate moves ("e2e4 e7e5 e1g1") on the board.
void play(Board& board, const std::string& line) {
    std::istringstream words(line);
    std::string word;
    // Each word is translated on the board that the word before it left, so translation and move
    // have to alternate. Just the first four characters are used; a promotion letter would be
    // ignored.
    while (words >> word)
        board.move(board.squaresToMove(squareOf(word.c_str()), squareOf(word.c_str() + 2)));
}

struct Entry {
    std::uint64_t key;
    std::string move; // text, or "" for a move field of 0
    // The low 16 bits are what reaches the file, so 60000 fits but 65536 would be stored as 0.
    unsigned weight;
};

// Entries are written in the order given, without sorting. The lookup is a binary search, so
// callers must list the keys in ascending order and keep equal keys together.
std::string bookBytes(const std::vector<Entry>& entries) {
    std::string bytes;
    for (const Entry& e : entries) {
        unsigned move = e.move.empty() ? 0 : polyglotMove(e.move);
        // Polyglot numbers are big-endian: the highest byte goes out first, whatever the byte
        // order of the host. Key 20 becomes seven zero bytes and then 0x14.
        for (int i = 7; i >= 0; i--)
            bytes += char(e.key >> (8 * i));
        // The same order by hand for the 16-bit fields: e2e4 is 796, or 0x031C, and is written as
        // 03 1C.
        bytes += char(move >> 8);
        bytes += char(move);
        bytes += char(e.weight >> 8);
        bytes += char(e.weight);
        // The learn field is left at zero, but its four bytes are needed to fill the record: 8 + 2
        // + 2 + 4 = 16. Without them later entries would start at the wrong offset.
        bytes += std::string(4, '\0');
    }
    return bytes;
}

// Writing the same name again replaces the earlier contents, which the loops over cases rely on.
// The stream is closed when the function ends, so the bytes have been flushed by the time the
// caller opens the path. Binary mode keeps bytes that happen to equal a newline unchanged.
std::string writeFile(const std::string& name, const std::string& bytes) {
    std::string path = ::testing::TempDir() + "morvakin-book-" + name + ".bin";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

// Gives each test its own board at the start position. Books are made as locals in the tests, so
// they are destroyed before the board they were built on.
class BookTest : public ::testing::Test {
  protected:
    Board board;
    void SetUp() override { ASSERT_TRUE(board.setFen(START_FEN)); }

    // Computes the key of the board as it stands now. It is the start position's key only as long
    // as the test has not yet moved or loaded another FEN.
    std::uint64_t startKey() {
        OpeningBook book(board, "");
        return book.getPolyglotKey();
    }

    // Returns the entries for a key as move texts in the order the lookup delivers them. Weights
    // are appended to the caller's vector without clearing it, so a fresh vector is needed for
    // each comparison.
    std::vector<std::string> entryTexts(OpeningBook& book, std::uint64_t key,
                                        std::vector<unsigned>* weights = nullptr) {
        // Both arrays have exactly the capacity that findPolyglotEntries may fill; the returned
        // count tells how many leading slots hold results.
        std::vector<Move> moves(MAX_BOOK_ENTRIES);
        std::vector<unsigned short> w(MAX_BOOK_ENTRIES);
        int count = book.findPolyglotEntries(key, moves.data(), w.data());
        std::vector<std::string> texts;
        for (int i = 0; i < count; i++) {
            texts.push_back(moveToString(moves[i]));
            if (weights) weights->push_back(w[i]);
        }
        return texts;
    }
};

// The test keys published with the Polyglot book format.
TEST_F(BookTest, KeysMatchThePublishedPolyglotTestKeys) {
    // The later lines also test what leaves the key: e1e2 costs White both castling rights, and
    // a1a3 the queen-side one. After c2c4 the black pawn on b4 can take en passant, and b4c3 then
    // removes the pawn from c4, not from c3.
    struct Case {
        const char* line;
        std::uint64_t key;
    } cases[] = {
        {"", 0x463b96181691fc9cULL},
        {"e2e4", 0x823c9b50fd114196ULL}, // e3 is no en passant term: no black pawn can take there
        {"e2e4 d7d5", 0x0756b94461c50fb0ULL},
        {"e2e4 d7d5 e4e5", 0x662fafb965db29d4ULL},
        {"e2e4 d7d5 e4e5 f7f5", 0x22a48b5a8e47ff78ULL}, // e5xf6 possible: the f-file term is in
        {"e2e4 d7d5 e4e5 f7f5 e1e2", 0x652a607ca3f242c1ULL},
        {"e2e4 d7d5 e4e5 f7f5 e1e2 e8f7", 0x00fdd303c946bdd9ULL},
        {"a2a4 b7b5 h2h4 b5b4 c2c4", 0x3c8123ea7b067637ULL},
        {"a2a4 b7b5 h2h4 b5b4 c2c4 b4c3 a1a3", 0x5c3f9b829b279560ULL},
    };
    for (const Case& c : cases) {
        // Moves accumulate on the board, so each line needs a fresh start position.
        ASSERT_TRUE(board.setFen(START_FEN));
        play(board, c.line);
        OpeningBook book(board, "");
        EXPECT_EQ(book.getPolyglotKey(), c.key) << "after '" << c.line << "'";
    }
    // The same position set from FEN keys the same (the en passant square comes from the FEN).
    ASSERT_TRUE(board.setFen("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"));
    OpeningBook book(board, "");
    EXPECT_EQ(book.getPolyglotKey(), 0x22a48b5a8e47ff78ULL);
}

TEST_F(BookTest, BinarySearchFindsEveryKeyAndKeepsTheFileUsable) {
    // The weights number the entries from 1 to 7, so a weight shows which record was read. Key 20
    // has three entries, so a search that lands in the middle of the run must still go back to its
    // first one.
    std::string path = writeFile("search", bookBytes({{10, "e2e4", 1},
                                                      {20, "d2d4", 2},
                                                      {20, "g1f3", 3},
                                                      {20, "c2c4", 4},
                                                      {30, "b2b3", 5},
                                                      {40, "g2g3", 6},
                                                      {40, "f2f4", 7}}));
    OpeningBook book(board, path);
    struct Case {
        std::uint64_t key;
        std::vector<std::string> moves;
    } cases[] = {
        {5, {}},                        // below every key: the scan starts at entry 0
        {10, {"e2e4"}},                 // the first entry
        {20, {"d2d4", "g1f3", "c2c4"}}, // several entries, in file order
        {25, {}},                       // between keys
        {40, {"g2g3", "f2f4"}},         // the scan runs into the end of the file
        {41, {}},                       // above every key
        {0xFFFFFFFFFFFFFFFFULL, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(entryTexts(book, c.key), c.moves) << "key " << c.key;
        // A lookup that reached the end of the file must leave later lookups working.
        std::vector<unsigned> weights;
        // Key 20 is looked up again after every probe, including those that ran off the end.
        // Weights 2, 3, 4 also show that moves and weights stay paired.
        EXPECT_EQ(entryTexts(book, 20, &weights), (std::vector<std::string>{"d2d4", "g1f3", "c2c4"}));
        EXPECT_EQ(weights, (std::vector<unsigned>{2, 3, 4}));
    }
}

TEST_F(BookTest, PositionAtTheEndOfTheFileStaysPlayable) {
    // The small key 1 comes first, which puts the start position's entry in the last record, where
    // the scan for further equal keys meets the end of the file.
    std::string path = writeFile("last", bookBytes({{1, "d2d4", 1}, {startKey(), "e2e4", 1}}));
    OpeningBook book(board, path);
    // One lookup is not enough: a read that hits the end of the file would show its effect on the
    // next lookup.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(moveToString(book.selectRandomMove()), "e2e4") << "lookup " << i;
}

TEST_F(BookTest, CastlingEntriesBecomeCastlingMoves) {
    // Polyglot writes castling as the king moving onto its own rook, so e1h1 in the file has to
    // come out as e1g1, the engine's form with the king moving two squares.
    struct Case {
        const char* fen;
        const char* bookMove;
        const char* expected;
        int castle; // 1 king side, 2 queen side, 0 none
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1h1", "e1g1", 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1a1", "e1c1", 2},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8h8", "e8g8", 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8a8", "e8c8", 2},
        // Without the king on its square e1h1 is an ordinary move (here a rook taking a rook).
        {"7k/8/8/8/8/8/8/K3R2r w - - 0 1", "e1h1", "e1h1", 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(board.setFen(c.fen)) << c.fen;
        // The file needs the position's key before it can be written, so one book computes the key
        // and a second one opens the finished file.
        OpeningBook probe(board, "");
        std::string path = writeFile("castle", bookBytes({{probe.getPolyglotKey(), c.bookMove, 1}}));
        OpeningBook book(board, path);
        Move m = book.selectRandomMove();
        EXPECT_EQ(moveToString(m), c.expected) << c.fen << " " << c.bookMove;
        EXPECT_EQ(moveCastle(m), c.castle) << c.fen << " " << c.bookMove;
        // Equal text does not prove an equal move, since a move also carries details such as the
        // castling kind. The whole value must match one that the generator produces.
        std::vector<Move> legal = legalMoves(board);
        EXPECT_NE(std::find(legal.begin(), legal.end(), m), legal.end()) << "not the generator's word";
    }
}

TEST_F(BookTest, PromotionEntriesPromoteToThePieceOfTheSideToMove) {
    // The book's promotion code has no colour. Code 4 must become a white queen for a7a8q and a
    // black queen for a2a1q.
    struct Case {
        const char* fen;
        const char* bookMove;
        int piece;
    } cases[] = {
        {"7k/P7/8/8/8/8/8/K7 w - - 0 1", "a7a8n", WHITE_KNIGHT},
        {"7k/P7/8/8/8/8/8/K7 w - - 0 1", "a7a8b", WHITE_BISHOP},
        {"7k/P7/8/8/8/8/8/K7 w - - 0 1", "a7a8r", WHITE_ROOK},
        {"7k/P7/8/8/8/8/8/K7 w - - 0 1", "a7a8q", WHITE_QUEEN},
        {"7k/8/8/8/8/8/p7/7K b - - 0 1", "a2a1q", BLACK_QUEEN},
        {"7k/8/8/8/8/8/p7/7K b - - 0 1", "a2a1n", BLACK_KNIGHT},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(board.setFen(c.fen));
        OpeningBook probe(board, "");
        std::string path = writeFile("promotion", bookBytes({{probe.getPolyglotKey(), c.bookMove, 1}}));
        OpeningBook book(board, path);
        Move m = book.selectRandomMove();
        EXPECT_EQ(moveToString(m), c.bookMove);
        // The text uses lower-case letters for both sides, so only this comparison would notice a
        // piece of the wrong colour.
        EXPECT_EQ(movePromotion(m), c.piece) << c.bookMove;
    }
}

TEST_F(BookTest, WeightedChoiceFollowsTheWeights) {
    std::uint64_t key = startKey();
    struct Case {
        std::vector<Entry> entries;
        std::vector<std::string> moves;
        // Parallel to moves. Weights 1 and 3 should give about 1000 and 3000 of 4000 draws, and
        // the bounds allow 200 either way. A weight of 0 must give exactly 0, tested with that
        // entry first and last.
        std::vector<int> lowest, highest; // accepted share per move out of 4000 draws
    } cases[] = {
        {{{key, "e2e4", 1}, {key, "d2d4", 3}}, {"e2e4", "d2d4"}, {800, 2800}, {1200, 3200}},
        {{{key, "e2e4", 0}, {key, "d2d4", 5}}, {"e2e4", "d2d4"}, {0, 4000}, {0, 4000}},
        {{{key, "d2d4", 5}, {key, "e2e4", 0}}, {"d2d4", "e2e4"}, {4000, 0}, {4000, 0}},
        // Entries that the position does not allow are never played, whatever they weigh.
        {{{key, "e2e5", 60000}, {key, "e7e5", 60000}, {key, "g1f3", 1}}, {"g1f3"}, {4000}, {4000}},
        // A move field of 0 is passed over.
        {{{key, "", 60000}, {key, "c2c4", 2}}, {"c2c4"}, {4000}, {4000}},
    };
    for (const Case& c : cases) {
        std::string path = writeFile("weights", bookBytes(c.entries));
        OpeningBook book(board, path);
        // A fixed seed makes the draws repeatable, so the accepted ranges cannot fail by chance
        // from one run to the next.
        book.random.seed(20240601);
        std::vector<int> counts(c.moves.size());
        for (int i = 0; i < 4000; i++) {
            std::string chosen = moveToString(book.selectRandomMove());
            auto it = std::find(c.moves.begin(), c.moves.end(), chosen);
            // Stops at a move outside the list, which also keeps the index below within counts.
            ASSERT_NE(it, c.moves.end()) << "unexpected choice " << chosen;
            counts[it - c.moves.begin()]++;
        }
        for (size_t i = 0; i < c.moves.size(); i++) {
            EXPECT_GE(counts[i], c.lowest[i]) << c.moves[i];
            EXPECT_LE(counts[i], c.highest[i]) << c.moves[i];
        }
    }
}

TEST_F(BookTest, PositionsWithoutAPlayableEntryGiveNoMove) {
    std::uint64_t key = startKey();
    // The neighbouring keys key - 1 and key + 1 surround the wanted one, so a search that settles
    // for the nearest key would be caught. The illegal moves are a king and a rook blocked by
    // their own pawns.
    struct Case {
        const char* name;
        std::vector<Entry> entries;
    } cases[] = {
        {"all weights zero", {{key, "e2e4", 0}, {key, "d2d4", 0}}},
        {"other positions only", {{key - 1, "e2e4", 5}, {key + 1, "d2d4", 5}}},
        {"only illegal moves", {{key, "e1e2", 9}, {key, "a1a5", 9}}},
    };
    for (const Case& c : cases) {
        OpeningBook book(board, writeFile("none", bookBytes(c.entries)));
        EXPECT_EQ(book.selectRandomMove(), NO_MOVE) << c.name;
    }
}

TEST_F(BookTest, MoreEntriesThanTheArraysHoldAreCutAtTheCapacity) {
    std::uint64_t key = startKey();
    std::vector<Entry> entries;
    const char* moves[] = {"a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4"};
    // The ten legal moves repeat, while the weights run from 1 to 300, so the weight tells where
    // in the file an entry stood.
    for (int i = 0; i < 300; i++)
        entries.push_back({key, moves[i % 10], unsigned(i + 1)});
    // This key lies behind the oversized run and must still be found after a lookup that was cut
    // short.
    entries.push_back({key + 1, "g1f3", 1});
    OpeningBook book(board, writeFile("many", bookBytes(entries)));
    std::vector<unsigned> weights;
    std::vector<std::string> texts = entryTexts(book, key, &weights); // exactly-sized arrays
    ASSERT_EQ(int(texts.size()), MAX_BOOK_ENTRIES);
    // The last kept weight equals the capacity, which shows that the first entries in file order
    // were kept.
    EXPECT_EQ(weights.back(), unsigned(MAX_BOOK_ENTRIES));
    Move m = book.selectRandomMove();
    EXPECT_NE(std::find(std::begin(moves), std::end(moves), moveToString(m)), std::end(moves));
    EXPECT_EQ(entryTexts(book, key + 1), std::vector<std::string>{"g1f3"});
}

TEST_F(BookTest, DamagedOrMissingFilesGiveNoBookMove) {
    std::uint64_t key = startKey();
    std::string oneEntry = bookBytes({{key, "e2e4", 1}});
    // One record is 16 bytes. The torn tail makes a file of 16 + 9 = 25 bytes whose first record
    // still counts. The last case has 16 + 12 = 28 bytes: key, move and weight of the second
    // record are there, but an incomplete record must not be used.
    struct Case {
        const char* name;
        std::string bytes;
        bool missing;
        const char* expected; // the book move, "" for none
    } cases[] = {
        {"missing file", "", true, ""},
        {"empty file", "", false, ""},
        {"shorter than one entry", oneEntry.substr(0, 15), false, ""},
        {"whole entry before a torn tail", oneEntry + oneEntry.substr(0, 9), false, "e2e4"},
        {"torn entry with the key", bookBytes({{1, "d2d4", 1}}) + oneEntry.substr(0, 12), false, ""},
    };
    for (const Case& c : cases) {
        std::string path = c.missing ? ::testing::TempDir() + "morvakin-book-does-not-exist.bin"
                                     : writeFile("damaged", c.bytes);
        OpeningBook book(board, path);
        // The second round checks that a failed or short read does not change the next answer.
        for (int i = 0; i < 2; i++)
            EXPECT_EQ(moveToString(book.selectRandomMove()), c.expected) << c.name;
    }
}

TEST_F(BookTest, ReopeningSwitchesToTheNewFile) {
    std::string good = writeFile("good", bookBytes({{startKey(), "c2c4", 1}}));
    // A missing file is no error at construction; the book just gives no move until open succeeds.
    OpeningBook book(board, ::testing::TempDir() + "morvakin-book-missing.bin");
    EXPECT_EQ(book.selectRandomMove(), NO_MOVE);
    EXPECT_TRUE(book.open(good));
    EXPECT_EQ(book.path, good);
    EXPECT_EQ(moveToString(book.selectRandomMove()), "c2c4");
    // A failed open must also drop the book that was in use, so c2c4 may not be offered
    // afterwards.
    EXPECT_FALSE(book.open(::testing::TempDir() + "morvakin-book-missing.bin"));
    EXPECT_EQ(book.selectRandomMove(), NO_MOVE);
}

// The real book from Debian's pychess package, fetched by scripts/fetch-testdata.sh.
class RealBookTest : public BookTest {
  protected:
    std::string path;
    void SetUp() override {
        // The override replaces the base set-up, so the board has to be initialised by this
        // explicit call.
        BookTest::SetUp();
        const char* env = std::getenv("MORVAKIN_TEST_BOOK");
        path = env ? env : MORVAKIN_SOURCE_DIR "/build-testdata/pychess_book.bin";
        // Skipping in SetUp keeps the test body from running, so the tests below can take the file
        // for granted.
        if (!std::filesystem::exists(path))
            GTEST_SKIP() << "pychess book not found at " << path
                         << "; run scripts/fetch-testdata.sh or set MORVAKIN_TEST_BOOK";
    }
};

TEST_F(RealBookTest, ListsTheMainLineEntriesWithTheirWeights) {
    // These lists belong to one particular book file. Another book named through the environment
    // variable would fail here even if it were valid.
    struct Case {
        const char* line;
        std::vector<std::string> moves;
        std::vector<unsigned> weights;
    } cases[] = {
        {"",
         {"e2e4", "d2d4", "g1f3", "c2c4", "b2b3", "g2g3", "f2f4", "b1c3", "b2b4", "d2d3", "e2e3"},
         {10014, 7877, 2750, 1624, 154, 139, 60, 42, 21, 16, 11}},
        {"e2e4",
         {"c7c5", "e7e5", "e7e6", "c7c6", "d7d6", "g7g6", "d7d5", "g8f6", "b8c6", "b7b6", "a7a6"},
         {8461, 4895, 2541, 2001, 869, 691, 449, 327, 128, 50, 10}},
        {"e2e4 d7d5", {"e4d5", "b1c3", "e4e5", "d2d4", "d2d3", "g1f3"}, {8694, 229, 57, 34, 28, 12}},
    };
    OpeningBook book(board, path);
    for (const Case& c : cases) {
        ASSERT_TRUE(board.setFen(START_FEN));
        play(board, c.line);
        std::vector<unsigned> weights;
        // This call fills weights, so it has to come before the comparison of the weights.
        EXPECT_EQ(entryTexts(book, book.getPolyglotKey(), &weights), c.moves) << c.line;
        EXPECT_EQ(weights, c.weights) << c.line;
    }
}

TEST_F(RealBookTest, CastlingEntryOfTheRuyLopezIsTheEnginesCastlingMove) {
    play(board, "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6");
    OpeningBook book(board, path);
    std::vector<Move> moves(MAX_BOOK_ENTRIES);
    std::vector<unsigned short> weights(MAX_BOOK_ENTRIES);
    int count = book.findPolyglotEntries(book.getPolyglotKey(), moves.data(), weights.data());
    // The search stops at count, because the slots behind it were not filled by the lookup.
    auto castling =
        std::find_if(moves.begin(), moves.begin() + count, [](Move m) { return moveCastle(m) == 1; });
    ASSERT_NE(castling, moves.begin() + count) << "no castling entry";
    // Squares 4 and 6 are e1 and g1, so the translated entry must equal the move the board builds
    // for the king's own two-square step.
    EXPECT_EQ(*castling, board.squaresToMove(4, 6));
    board.move(*castling);
    // Squares 6 and 5 are g1 and f1: playing the move must bring the rook across as well as the
    // king.
    EXPECT_EQ(board.mailbox[6], WHITE_KING);
    EXPECT_EQ(board.mailbox[5], WHITE_ROOK);
}

// Every entry met along random book lines must be a legal move of its position.
TEST_F(RealBookTest, EntriesAlongRandomBookLinesAreLegal) {
    OpeningBook book(board, path);
    // Seeded once outside the loop, so the games differ from each other but the whole run is
    // repeatable.
    book.random.seed(7);
    for (int game = 0; game < 30; game++) {
        ASSERT_TRUE(board.setFen(START_FEN));
        for (int ply = 0; ply < 24; ply++) {
            std::vector<Move> moves(MAX_BOOK_ENTRIES);
            std::vector<unsigned short> weights(MAX_BOOK_ENTRIES);
            int count = book.findPolyglotEntries(book.getPolyglotKey(), moves.data(), weights.data());
            std::vector<Move> legal = legalMoves(board);
            for (int i = 0; i < count; i++)
                EXPECT_NE(std::find(legal.begin(), legal.end(), moves[i]), legal.end())
                    << board.getFen() << " entry " << debugMoveToString(moves[i]);
            Move m = book.selectRandomMove();
            // The line has left the book, so this game ends before its 24 plies.
            if (m == NO_MOVE) break;
            board.move(m);
        }
    }
}

} // namespace
