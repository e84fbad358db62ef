/*
 * Plays one game from its number alone: play seeds the generator, playOpening draws an opening
 * until it is balanced enough, and then search and makeMove alternate until gameOver reports an
 * end. Board, evaluator and searcher are shared by these steps and must stay on the same position.
 * The moves and scores of a game grow together, because gameOver judges the latest scores by ply
 * index.
 */
#include "training/selfplay.h"

#include <cstdlib>

#include "core/san.h"
#include "eval/evaluator.h"
#include "eval/nnueactive.h"
#include "eval/nnueevaluator.h"
#include "knowledge/book.h"
#include "knowledge/tablebase.h"
#include "search/searcher.h"
#include "training/chess960start.h"

namespace {

// Deep enough that only the node limit (or a forced line) ends a search.
constexpr int SEARCH_DEPTH_LIMIT = 100;
// An opening is drawn again when a search after it finds a side this far ahead, or the game over;
// after this many tries the last one is kept.
constexpr int OPENING_SCORE_LIMIT = 300;
constexpr int OPENING_TRIES = 50;

} // namespace

const char* gameEndText(GameEnd end) {
    switch (end) {
    case END_CHECKMATE:
        return "checkmate";
    case END_STALEMATE:
        return "stalemate";
    case END_FIFTY_MOVES:
        return "fifty moves";
    case END_REPETITION:
        return "threefold repetition";
    case END_MATERIAL:
        return "insufficient material";
    case END_TABLEBASE:
        return "adjudicated: tablebase";
    case END_WIN_SCORE:
        return "adjudicated: score";
    case END_DRAW_SCORE:
        return "adjudicated: level score";
    default:
        return "adjudicated: game length";
    }
}

const char* resultToken(int result) { return result > 0 ? "1-0" : result < 0 ? "0-1" : "1/2-1/2"; }

// The board is set up first because the evaluators, searcher and book are all built on it. A table
// that could not be allocated is not reported here, so callers must ask ready() before play.
SelfPlayer::SelfPlayer(const SelfPlaySettings& s, const std::string& bookPath, Tablebase* tb,
                       std::mutex* tbLock)
    : settings(s), board(std::make_unique<Board>()), tablebase(tb), tablebaseLock(tbLock) {
    board->setFen(START_FEN);
    evaluator = std::make_unique<Evaluator>(*board);
    nnue = std::make_unique<NnueEvaluator>(*board, nnueNetInForce());
    searcher = std::make_unique<Searcher>(board.get(), evaluator.get(), nullptr, nullptr);
    searcher->evaluation.nnue = nnue.get();
    // MiB to bytes: 4 becomes 4194304. The option's maximum of 4095 gives 4293918720, which still
    // fits an unsigned long of 32 bits.
    searcher->resizeHashTable((unsigned long)settings.hashMiB << 20, true);
    book = std::make_unique<OpeningBook>(*board, bookPath);
}

// Defined here because the header only declares the owned classes, and unique_ptr needs their full
// types to delete them.
SelfPlayer::~SelfPlayer() = default;

bool SelfPlayer::ready() const {
    return searcher->table.entries != nullptr && searcher->table.entryCount > 0;
}

// Every draw moves the state on, so adding, dropping or reordering draws changes the games that a
// seed gives.
std::uint64_t SelfPlayer::nextRandom() {
    random += 0x9E3779B97F4A7C15ULL;
    return splitMix64(random);
}

void SelfPlayer::makeMove(SelfPlayGame& game, Move m, int whiteScore) {
    board->move(m);
    evaluator->moveMade(m);
    game.moves.push_back(m);
    game.scores.push_back(whiteScore);
}

Move SelfPlayer::search(int& whiteScore) {
    SearchLimits limits;
    limits.depth = SEARCH_DEPTH_LIMIT;
    limits.nodes = settings.nodes;
    limits.softNodes = settings.softNodes;
    searcher->prepare(limits);
    const SearchResult r = searcher->run({});
    // The search scores for the side to move; 35 with Black to move is stored as -35.
    whiteScore = board->sideToMove == WHITE ? r.score : -r.score;
    return r.move;
}

void SelfPlayer::playOpening(SelfPlayGame& game) {
    // The generator is not reset between tries, so each try draws a different opening.
    for (int attempt = 0; attempt < OPENING_TRIES; ++attempt) {
        game.chess960 = settings.chess960;
        game.startFen =
            settings.chess960 ? chess960StartFen(int(nextRandom() % CHESS960_POSITIONS)) : START_FEN;
        board->setFen(game.startFen.c_str(), game.chess960);
        evaluator->initMaterial();
        game.moves.clear();
        game.scores.clear();
        if (settings.bookPlies > 0 && book->file.is_open()) {
            book->random.seed(std::uint32_t(nextRandom() % 2147483646u + 1));
            for (int i = 0; i < settings.bookPlies; ++i) {
                const Move m = book->selectRandomMove();
                if (m == NO_MOVE) break;
                makeMove(game, m, 0);
            }
        }
        int randomPlies = settings.randomPlies;
        // With 8 and a maximum of 12, the remainder by 5 adds 0 to 4 plies. Without a larger
        // maximum no number is drawn.
        if (settings.randomPliesMax > randomPlies)
            randomPlies += int(nextRandom() % unsigned(settings.randomPliesMax - randomPlies + 1));
        for (int i = 0; i < randomPlies; ++i) {
            Move legal[256];
            const int n = generateLegalMoves(*board, legal);
            if (n == 0) break;
            makeMove(game, legal[nextRandom() % unsigned(n)], 0);
        }
        if (board->checkGameEnd(nullptr)) continue;
        searcher->clearLearning();
        int score = 0;
        search(score);
        // A score of 300 is kept and 301 drawn again. This search only tests the opening; its move
        // and score are not recorded.
        if (std::abs(score) <= OPENING_SCORE_LIMIT) break;
    }
    game.openingPlies = int(game.moves.size());
}

bool SelfPlayer::tablebaseResult(int& result) {
    // Most positions have too many pieces, so this is tested before waiting for the mutex that all
    // players share.
    if (!tablebase || !tablebaseLock || popCount(board->bitboards[OCCUPIED_SQUARES]) > TABLEBASE_MAX_PIECES)
        return false;
    std::lock_guard<std::mutex> lock(*tablebaseLock);
    int score = 0;
    if (!tablebase->initialized || !tablebase->probe(*board, score, true)) return false;
    result = score > 0 ? 1 : score < 0 ? -1 : 0;
    return true;
}

bool SelfPlayer::gameOver(SelfPlayGame& game) {
    // Endings by length or level score rely on this 0 and set only the end.
    game.result = 0;
    if (rulesEndGame(*board, game.end, game.result)) return true;
    if (tablebaseResult(game.result)) {
        game.end = END_TABLEBASE;
        return true;
    }
    const int plies = int(game.moves.size());
    if (plies >= settings.maxPlies) {
        game.end = END_LENGTH;
        return true;
    }
    // Scores of the searches since the opening, the latest last.
    const int searched = plies - game.openingPlies;
    auto held = [&](int count, auto test) {
        // A count of 0 switches the rule off. Requiring enough searched plies keeps the opening's
        // placeholder zeros from passing as level scores: after 8 opening plies, 12 level scores
        // need at least 20 plies.
        if (count < 1 || searched < count) return false;
        for (int i = plies - count; i < plies; ++i)
            if (!test(game.scores[i])) return false;
        return true;
    };
    // Successive scores come from alternate sides, so a run of 8 holds four searches by each.
    if (held(settings.winPlies, [&](int s) { return s >= settings.winScore; })) {
        game.end = END_WIN_SCORE;
        game.result = 1;
        return true;
    }
    if (held(settings.winPlies, [&](int s) { return s <= -settings.winScore; })) {
        game.end = END_WIN_SCORE;
        game.result = -1;
        return true;
    }
    if (plies >= settings.drawStartPly &&
        held(settings.drawPlies, [&](int s) { return std::abs(s) <= settings.drawScore; })) {
        game.end = END_DRAW_SCORE;
        return true;
    }
    return false;
}

SelfPlayGame SelfPlayer::play(std::uint64_t number) {
    SelfPlayGame game;
    game.number = number;
    // Plain seed ^ number would start game 2 of seed 1 and game 1 of seed 2 alike, both from 3;
    // mixing the number first breaks that pattern.
    random = splitMix64(settings.seed ^ splitMix64(number));
    playOpening(game);
    // Drops what the opening's test search learned. Between the moves of a game nothing is cleared
    // here.
    searcher->clearLearning();
    while (!gameOver(game)) {
        int score = 0;
        const Move m = search(score);
        if (m == NO_MOVE) { // cannot happen after gameOver found a legal move; ends the game all the same
            game.end = END_LENGTH;
            break;
        }
        makeMove(game, m, score);
    }
    return game;
}
