/*
 * Replays a finished self-play game from its start position and turns the positions that pass its
 * filters into fixed-size binary records. The score and result are flipped to the side to move
 * before packing. Each record holds an occupancy bitmap, then piece codes in the bitmap's square
 * order, then the score, result and game state.
 */
#include "training/trainingrecord.h"

#include <cstdlib>
#include <memory>

#include "core/board.h"
#include "search/searcher.h"
#include "training/selfplay.h"

int recordPieceCode(int piece) {
    int type = -1;
    switch (pieceType(piece)) {
    case PAWN:
        type = 0;
        break;
    case KNIGHT:
        type = 1;
        break;
    case BISHOP:
        type = 2;
        break;
    case ROOK:
        type = 3;
        break;
    case QUEEN:
        type = 4;
        break;
    case KING:
        type = 5;
        break;
    default:
        return -1;
    }
    return pieceColor(piece) * 6 + type;
}

TrainingRecord packTrainingRecord(const Board& board, int score, int result) {
    TrainingRecord r{};
    const Bitboard occupied = board.bitboards[OCCUPIED_SQUARES];
    for (int i = 0; i < 8; ++i)
        r[std::size_t(i)] = std::uint8_t(occupied >> (8 * i));
    int n = 0;
    for (int square = 0; square < 64 && n < 32; ++square) {
        if (!(occupied >> square & 1)) continue;
        const int code = recordPieceCode(board.mailbox[square]);
        const std::size_t at = 8 + std::size_t(n / 2);
        // Two codes share a byte, the earlier one in the low half: pieces 2 and 3 (counting from
        // 0) both land in byte 10 - 1 = 9. The limit of 32 pieces keeps this index at 23 or below,
        // clear of the score at 24.
        r[at] = std::uint8_t(r[at] | (code & 15) << (n % 2 * 4));
        ++n;
    }
    // Without the clamp, the 16-bit cast would wrap 40000 to -25536.
    const int clamped = score < -32767 ? -32767 : score > 32767 ? 32767 : score;
    const auto s = std::uint16_t(std::int16_t(clamped));
    r[24] = std::uint8_t(s);
    r[25] = std::uint8_t(s >> 8);
    r[26] = std::uint8_t(std::int8_t(result > 0 ? 1 : result < 0 ? -1 : 0));
    r[27] = board.sideToMove;
    r[28] = board.epSquare != 0 && board.epSquare < 64 ? board.epSquare : 64; // the board keeps 0 for none
    const uchar white = board.castlingRights[WHITE], black = board.castlingRights[BLACK];
    // Rights are bit 0 king side, bit 1 queen side per colour.
    r[29] = std::uint8_t((white & 3) | (black & 3) << 2);
    r[30] = std::uint8_t(board.halfmoveClock < 0 ? 0 : board.halfmoveClock > 255 ? 255 : board.halfmoveClock);
    // Plies 0 and 1 both give move 1.
    const int fullmove = board.ply / 2 + 1;
    r[31] = std::uint8_t(fullmove > 255 ? 255 : fullmove);
    return r;
}

std::string gameTrainingRecords(const SelfPlayGame& game, std::uint64_t* kept) {
    auto board = std::make_unique<Board>();
    board->setFen(game.startFen.c_str(), game.chess960);
    std::string bytes;
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < game.moves.size(); ++i) {
        const Move m = game.moves[i];
        const bool searched = int(i) >= game.openingPlies;
        const bool tactical = moveCaptured(m) != 0 || movePromotion(m) != 0;
        const int whiteScore = game.scores[i];
        if (searched && !tactical && std::abs(whiteScore) < MATE_THRESHOLD &&
            !board->isInCheck(board->sideToMove)) {
            // Stored scores and results are White's, so +50 becomes -50 with Black to move.
            const bool white = board->sideToMove == WHITE;
            const TrainingRecord r = packTrainingRecord(*board, white ? whiteScore : -whiteScore,
                                                        white ? game.result : -game.result);
            bytes.append(reinterpret_cast<const char*>(r.data()), r.size());
            ++count;
        }
        // Played even for skipped positions, and only after packing, so the board matches moves[i]
        // and scores[i].
        board->move(m);
    }
    if (kept) *kept = count;
    return bytes;
}
