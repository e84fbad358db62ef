#include "training/evalmodes.h"

#include <iostream>
#include <string>

#include "core/board.h"
#include "core/tables.h"
#include "eval/evaluator.h"
#include "eval/trace.h"
#include "search/searcher.h"

namespace {

// Wider than any score, so the quiescence result is exact.
constexpr int TUNING_WINDOW = 300000;

bool isFileLetter(char c) { return c >= 'a' && c <= 'h'; }
bool isRankDigit(char c) { return c >= '1' && c <= '8'; }

bool isResult(const std::string& word) {
    return word == "1-0" || word == "0-1" || word == "1/2-1/2" || word == "*";
}

// The searcher's board and evaluator, which the modes read and change.
class EvalModes {
  public:
    Searcher& searcher;
    Board& board;
    Evaluator& evaluator;

    explicit EvalModes(Searcher& s) : searcher(s), board(*s.board), evaluator(*s.evaluation.handcrafted) {}
    void scoreFens();
    // Plays the games of standard input (see evaluatorListMoves) and writes "Not quiet" or, through
    // write, the line of every position after a move.
    template <class Write> void forEveryPosition(Write write);

  private:
    int quietScore();
    void newGame();
    Move legalMoveOf(const std::string& word);
};

// The quiescence score of the board's position from White's point of view.
int EvalModes::quietScore() {
    searcher.setRoot();
    int q = searcher.quiescenceSearch(-TUNING_WINDOW, TUNING_WINDOW, nullptr, false);
    return board.sideToMove == BLACK ? -q : q;
}

void EvalModes::newGame() {
    board.setFen(START_FEN);
    evaluator.initMaterial();
}

// The move a word stands for in the current position, or NO_MOVE when it is no legal move.
Move EvalModes::legalMoveOf(const std::string& word) {
    Move m;
    bool black = board.sideToMove == BLACK;
    if (word == "O-O") {
        m = black ? board.squaresToMove(60, 62) : board.squaresToMove(4, 6);
    } else if (word == "O-O-O") {
        m = black ? board.squaresToMove(60, 58) : board.squaresToMove(4, 2);
    } else {
        if (word.size() < 4 || !isFileLetter(word[0]) || !isRankDigit(word[1]) || !isFileLetter(word[2]) ||
            !isRankDigit(word[3]))
            return NO_MOVE;
        uchar from = uchar((word[0] - 'a') + 8 * (word[1] - '1'));
        uchar to = uchar((word[2] - 'a') + 8 * (word[3] - '1'));
        uchar type = 0;
        if (word.size() >= 5) {
            unsigned char letter = static_cast<unsigned char>(word[4]);
            type = letter < 128 ? (NAME_TO_PIECE[letter] & 7) : 0;
        }
        uchar code = type == 0 ? 0 : (black ? type + 8 : type);
        m = board.squaresToMove(from, to, code);
    }
    if (!board.canMakeMove()) return NO_MOVE;
    Move generated[MAX_MOVES];
    int count = board.generateMoves(generated);
    for (int i = 0; i < count; ++i) {
        if (generated[i] != m) continue;
        if (pieceType(moveCaptured(m)) == KING) return NO_MOVE;
        board.move(m);
        bool legal = !board.isInCheck(black);
        board.undoMove(m);
        return legal ? m : NO_MOVE;
    }
    return NO_MOVE;
}

void EvalModes::scoreFens() {
    newGame();
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) continue; // a blank line holds no position
        if (!board.setFen(line.c_str() + first)) {
            std::cout << "Invalid FEN\n" << std::flush;
            continue;
        }
        evaluator.initMaterial();
        std::cout << quietScore() << '\n' << std::flush;
    }
}

template <class Write> void EvalModes::forEveryPosition(Write write) {
    newGame();
    bool skippingGame = false; // an unusable move spoils the rest of its game
    std::string word;
    while (std::cin >> word) {
        if (isResult(word)) {
            newGame();
            skippingGame = false;
            continue;
        }
        if (skippingGame) continue;
        Move m = legalMoveOf(word);
        if (m == NO_MOVE) {
            skippingGame = true;
            continue;
        }
        board.move(m);
        evaluator.moveMade(m);
        evaluator.initMaterial();
        if (quietScore() != evaluator.evaluate())
            std::cout << "Not quiet\n";
        else
            write();
        std::cout << std::flush;
    }
}

} // namespace

void evaluatorTest(Searcher& searcher) { EvalModes(searcher).scoreFens(); }

void evaluatorListMoves(Searcher& searcher) {
    EvalModes modes(searcher);
    modes.forEveryPosition([&] { modes.evaluator.list(); });
}

void evaluatorTraceMoves(Searcher& searcher) {
    EvalModes modes(searcher);
    modes.forEveryPosition([&] { writeTrace(std::cout, modes.evaluator.trace()); });
}
