// Polyglot opening book: positions are looked up by the Polyglot hash in a file of 16-byte
// big-endian entries sorted by key; one of the position's moves is chosen at random by weight.
#pragma once

#include <cstdint>
#include <fstream>
#include <random>
#include <string>

#include "core/board.h"

constexpr const char* DEFAULT_OPENINGBOOK_PATH = "book.bin";

// Capacity of the arrays that receive the entries of one position; further entries are skipped.
constexpr int MAX_BOOK_ENTRIES = 256;

class OpeningBook {
  public:
    std::ifstream file; // not open when the book file could not be opened
    Board* board;
    std::minstd_rand0 random; // multiplier 16807, modulus 2^31 - 1
    std::string path;

    // Seeds the generator from the clock and opens the file at path (a missing file means no book).
    OpeningBook(Board& board, const std::string& path);

    // Closes the current file and opens newPath instead; false when it cannot be opened.
    bool open(const std::string& newPath);

    // The Polyglot hash of the board's position.
    std::uint64_t getPolyglotKey() const;

    // Writes the moves (translated for the board) and weights of the entries with this key, in file
    // order, into arrays of at least MAX_BOOK_ENTRIES elements; returns how many were written.
    int findPolyglotEntries(unsigned long long key, Move* moves, unsigned short* weights);

    // A legal book move for the board chosen at random by weight, or 0 (NO_MOVE) when there is none.
    Move selectRandomMove();
};
