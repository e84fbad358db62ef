// Chess960 start positions for training games: the 960 back-rank arrangements by number, as the
// usual numbering scheme lays them out (bishops on squares of both colours, the king between the
// rooks), as FEN with X-FEN castling rights.
#pragma once

#include <string>

constexpr int CHESS960_POSITIONS = 960;

// The start position with this number (0 to 959; 518 is the standard one).
std::string chess960StartFen(int number);
