#include "frontend/console.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "core/board.h"
#include "core/movetext.h"
#include "core/perft.h"
#include "core/tables.h"
#include "eval/evaluator.h"
#include "frontend/globals.h"
#include "knowledge/book.h"
#include "knowledge/tablebase.h"
#include "search/searcher.h"

namespace {

enum Command { ZOBRIST, UNDO, DPERFT, PERFT, ANALYZE, THINK, SEE, QSEARCH, ENTER_MOVE };

// Matched in this order by prefix: "perft5" is perft, "undone" is undo.
constexpr struct {
    const char* name;
    Command command;
} COMMANDS[] = {{"zobrist", ZOBRIST}, {"undo", UNDO},   {"dperft", DPERFT}, {"perft", PERFT},
                {"analyze", ANALYZE}, {"think", THINK}, {"see", SEE},       {"qsearch", QSEARCH}};

Command commandOf(const std::string& word) {
    for (const auto& c : COMMANDS)
        if (word.compare(0, std::strlen(c.name), c.name) == 0) return c.command;
    return ENTER_MOVE;
}

class Console {
  public:
    void run();

  private:
    Move list[MAX_MOVES]; // the pseudo-legal moves of the reported position
    int count = 0;
    Move lastMove = NO_MOVE; // the one entered move "undo" can take back

    void writeReport();
    bool readNumber(long long& value);
    bool readInt(int& value);
    void perftCommand(bool detailed);
    void analyze();
    void think();
    void see();
    void qsearch();
    void enterMove(const std::string& word);
    void undo();
};

void Console::writeReport() {
    std::string diagram = "--------\n";
    for (int rank = 7; rank >= 0; --rank) {
        for (int file = 0; file < 8; ++file) {
            uchar piece = board.mailbox[8 * rank + file];
            char letter = PIECE_TO_NAME[piece & 15];
            diagram += piece == 0 ? '.' : (letter != 0 ? letter : '?');
        }
        diagram += "  ";
        if (rank == 6) {
            diagram += (board.castlingRights[WHITE] & 1) ? 'K' : '-';
            diagram += (board.castlingRights[WHITE] & 2) ? 'Q' : '-';
            diagram += (board.castlingRights[BLACK] & 1) ? 'k' : '-';
            diagram += (board.castlingRights[BLACK] & 2) ? 'q' : '-';
        } else if (rank == 4) {
            diagram += "Fifty: " + std::to_string(board.halfmoveClock);
        } else if (rank == 3) {
            diagram += "Ply: " + std::to_string(board.ply);
        } else if (rank == 1) {
            diagram += board.sideToMove == WHITE ? "To move: WHITE" : "To move: BLACK";
        }
        diagram += '\n';
    }
    diagram += "--------\n";
    std::cout << diagram;

    std::cout << board.getFen() << '\n';
    std::cout << "Zobrist key: " << board.key << '\n';
    std::uint64_t polyglotKey = openingbook.getPolyglotKey();
    std::cout << "Polyglot key: " << std::hex << polyglotKey << std::dec << '\n';

    std::cout << "Opening book moves:";
    if (openingbook.file.good()) {
        Move bookMoves[MAX_BOOK_ENTRIES];
        unsigned short weights[MAX_BOOK_ENTRIES];
        int entries = openingbook.findPolyglotEntries(polyglotKey, bookMoves, weights);
        for (int i = 0; i < entries; ++i)
            std::cout << ' ' << debugMoveToString(bookMoves[i]) << ' ' << weights[i];
    }
    Move draws[4];
    for (Move& m : draws)
        m = openingbook.selectRandomMove();
    std::cout << " A few random choices:";
    for (int i = 3; i >= 0; --i)
        std::cout << ' ' << debugMoveToString(draws[i]); // the last draw first
    std::cout << '\n' << std::flush;

    count = board.generateMoves(list);
    std::cout << "Evaluation: " << evaluator.evaluate() << '\n';
    int value = 0;
    if (tb.probe(board, value, true))
        std::cout << "Tablebase WDL: " << value << '\n';
    else
        std::cout << "No tablebase hit.\n";
    std::cout << "We found " << count << " pseudo-legal moves:";
    for (int i = 0; i < count; ++i)
        std::cout << ' ' << debugMoveToString(list[i]);
    std::cout << '\n';
}

// Reads the next word as a whole decimal number. A word that is no number is used up and answered,
// so the stream is never left failed; false also at the end of the input.
bool Console::readNumber(long long& value) {
    std::string word;
    if (!(std::cin >> word)) return false;
    const char* first = word.data();
    const char* last = first + word.size();
    if (first != last && *first == '+') ++first;
    auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc() && end == last) return true;
    std::cout << "Please enter a number.\n";
    return false;
}

bool Console::readInt(int& value) {
    long long wide;
    if (!readNumber(wide)) return false;
    if (wide < INT32_MIN || wide > INT32_MAX) {
        std::cout << "Please enter a number.\n";
        return false;
    }
    value = static_cast<int>(wide);
    return true;
}

void Console::perftCommand(bool detailed) {
    int depth;
    if (!readInt(depth)) return;
    // The perft rows end at MAX_PERFT_DEPTH, and the game histories at MAX_GAME_PLIES.
    if (depth < 0 || depth > MAX_PERFT_DEPTH) {
        std::cout << "Perft depth must be between 0 and " << MAX_PERFT_DEPTH << ".\n";
        return;
    }
    if (board.ply + depth > MAX_GAME_PLIES) {
        std::cout << "Perft depth goes past the end of the game record.\n";
        return;
    }
    if (!detailed) {
        std::cout << "Perft result: " << perft(&board, depth, false) << '\n';
        return;
    }
    moveless = promotions = castles = capts = eps = 0;
    std::uint64_t total = 1;
    if (depth != 0) {
        total = 0;
        Move* row = moves[depth];
        int n = board.generateMoves(row);
        bool mover = board.sideToMove;
        for (int i = 0; i < n; ++i) {
            board.move(row[i]);
            if (!board.isInCheck(mover)) {
                std::uint64_t c = perft(&board, depth - 1, false);
                std::cout << c << ' ' << board.getFen() << '\n';
                total += c;
            }
            board.undoMove(row[i]);
        }
        std::cout << capts << ' ' << eps << ' ' << castles << ' ' << promotions << ' ' << moveless;
    }
    std::cout << "Perft result: " << total << '\n';
}

void Console::analyze() {
    int depth;
    if (!readInt(depth)) return;
    searcher.setRoot();
    Move best = NO_MOVE;
    int score = searcher.search(-MATE_SCORE, MATE_SCORE, depth, &best, false);
    std::cout << "Evaluation: " << score << ", move: " << debugMoveToString(best) << ", nodes "
              << searcher.nodes << '\n';
    searcher.nodes = 0;
}

// The score of a position without a legal move: mated or stalemated.
int noMoveScore() { return board.isInCheck(board.sideToMove) ? -MATE_SCORE : 0; }

void Console::think() {
    int depth, centiseconds;
    if (!readInt(depth) || !readInt(centiseconds)) return;
    if (centiseconds < 0) centiseconds = 0; // no time is no limit, like 0
    // The clock takes a long, 32 bits wide on Windows: longer limits are as good as none there.
    std::int64_t limit = std::min<std::int64_t>(std::int64_t(centiseconds) * 10000, LONG_MAX);

    SearchLimits limits;
    limits.depth = depth;
    limits.time = limit;
    limits.useBook = true;
    searcher.prepare(limits);
    const SearchResult r = searcher.run({nullptr, &std::cout});
    int score = r.score;
    if (r.move != NO_MOVE && r.source == MoveSource::TABLEBASE)
        std::cout << "# Tablebase move: " << debugMoveToString(r.move) << " evaluation " << score << '\n';
    // No iteration runs below depth 1: nothing is chosen, and the score is the static one.
    if (r.move == NO_MOVE)
        score = r.source == MoveSource::SEARCH && depth < 1 ? searcher.staticScore() : noMoveScore();
    std::cout << "Evaluation: " << score << ", move: " << debugMoveToString(r.move) << ", nodes "
              << searcher.nodes << '\n';
    searcher.nodes = 0;
}

void Console::see() {
    int values[MAX_MOVES];
    searcher.getSeeVals(values, list, count);
    for (int i = 0; i < count; ++i)
        std::cout << ' ' << debugMoveToString(list[i]) << ' ' << values[i];
    std::cout << '\n';
}

void Console::qsearch() {
    searcher.setRoot();
    int q = searcher.quiescenceSearch(-MATE_SCORE, MATE_SCORE, nullptr, false);
    std::cout << evaluator.evaluate() << ' ' << q << ' ' << searcher.quiescenceNodes << '\n';
}

bool isFileLetter(char c) { return c >= 'a' && c <= 'h'; }
bool isRankDigit(char c) { return c >= '1' && c <= '8'; }

// Coordinates with an optional promotion letter. Only a legal move of the side to move is played:
// anything else would break the board's invariants (a move from an empty square, a king left
// to be taken).
void Console::enterMove(const std::string& word) {
    if (word.size() < 4 || !isFileLetter(word[0]) || !isRankDigit(word[1]) || !isFileLetter(word[2]) ||
        !isRankDigit(word[3])) {
        std::cout << "Please enter a proper move.\n";
        return;
    }
    uchar from = uchar((word[0] - 'a') + 8 * (word[1] - '1'));
    uchar to = uchar((word[2] - 'a') + 8 * (word[3] - '1'));
    uchar promotion = 0;
    if (word.size() > 4) {
        unsigned char letter = static_cast<unsigned char>(word[4]);
        // The letter names the piece type; the piece is always of the side to move (e7e8q, e2e1Q).
        uchar type = letter < 128 ? NAME_TO_PIECE[letter] & 7 : 0;
        promotion = getColorPiece(board.sideToMove == BLACK, type);
    }
    Move m = board.squaresToMove(from, to, promotion);

    bool generated = false;
    for (int i = 0; i < count && !generated; ++i)
        generated = list[i] == m;
    bool legal = false;
    if (generated && pieceType(moveCaptured(m)) != KING && board.canMakeMove()) {
        bool mover = board.sideToMove;
        board.move(m);
        legal = !board.isInCheck(mover);
        board.undoMove(m);
    }
    if (!legal) {
        std::cout << "Illegal move.\n";
        return;
    }
    lastMove = m;
    board.move(m);
    evaluator.moveMade(m);
    std::cout << (board.sideToMove == BLACK ? "White" : "Black") << " moves " << debugMoveToString(m) << '\n';
}

// Only the last entered move is remembered; without one there is nothing to take back.
void Console::undo() {
    if (lastMove == NO_MOVE) {
        std::cout << "Nothing to undo.\n";
        return;
    }
    board.undoMove(lastMove);
    evaluator.undoMove(lastMove);
    lastMove = NO_MOVE;
}

void Console::run() {
    lastMove = NO_MOVE; // a move of an earlier session is no move of this one
    std::cout << "Hello world! Give us a FEN\n" << std::flush;
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A FEN the board rejects leaves the start position rather than an empty board.
    board.setFen(START_FEN);
    board.setFen(line.c_str());
    evaluator.initMaterial();
    std::cout << "FEN set.\n"
              << board.getFen() << "\nNow give us some moves in the xboard format. EOF stops.\n";

    std::string word;
    while (!std::cin.eof()) {
        writeReport();
        std::cout << std::flush;
        if (!(std::cin >> word)) break;
        switch (commandOf(word)) {
        case ZOBRIST:
            board.key = board.computeKey();
            break;
        case UNDO:
            undo();
            break;
        case DPERFT:
            perftCommand(true);
            break;
        case PERFT:
            perftCommand(false);
            break;
        case ANALYZE:
            analyze();
            break;
        case THINK:
            think();
            break;
        case SEE:
            see();
            break;
        case QSEARCH:
            qsearch();
            break;
        case ENTER_MOVE:
            enterMove(word);
            break;
        }
    }
    std::cout << std::flush;
}

} // namespace

void console() {
    static Console instance; // holds a 256-move list: kept off the stack
    instance.run();
}
