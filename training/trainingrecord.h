// The trainer's input: one position of a training game packed into 32 bytes with the search's score
// and the game's result, both from the side to move's point of view (doc/nnue-format.md). The
// trainer reads these without parsing text, and files of them can simply be joined.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class Board;
class SelfPlayGame;

constexpr std::size_t TRAINING_RECORD_BYTES = 32;
using TrainingRecord = std::array<std::uint8_t, TRAINING_RECORD_BYTES>;

// The piece code of a record: colour x 6 + type (pawn 0, knight, bishop, rook, queen, king 5), or -1
// for no piece.
int recordPieceCode(int piece);

// The board's position with a score and a result (1 won, 0 drawn, -1 lost for the side to move).
TrainingRecord packTrainingRecord(const Board& board, int score, int result);

// The records of a game's searched positions, in order, as bytes; a position is left out when its
// side to move is in check, when the move played from it captures or promotes, or when its score is a
// mate score. `kept` (when given) receives how many were written.
std::string gameTrainingRecords(const SelfPlayGame& game, std::uint64_t* kept = nullptr);
