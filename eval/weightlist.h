// The one list of the evaluation's named weights: the file reader and writer, the tuning build's UCI
// options and outside fitters all go through it. A name, once given, stays: files name weights by it.
#pragma once

#include <cstddef>
#include <string>

#include "eval/weights.h"

// What the values of a weight stand for; each shape has its own number of values.
enum WeightShape : unsigned char {
    WEIGHT_ONE,          // a single value
    WEIGHT_PAIR,         // middlegame, endgame
    WEIGHT_BY_PIECE,     // pawn, knight, bishop, rook, queen
    WEIGHT_BY_LISTED,    // knight, bishop, rook, queen
    WEIGHT_BY_RANK,      // relative ranks 2 to 6 (a pawn's third to seventh rank)
    WEIGHT_BY_SPACE_SUM, // the space sums S1, S2, S3, S4
};

struct WeightInfo {
    const char* name;
    std::size_t offset; // of the first value in EvalWeights; the values follow one another
    WeightShape shape;
    int min, max; // the sane range of every value, both ends included
    // Added to the list after files had been written without it: a file may leave it out, and it
    // then takes its built-in value.
    bool optional = false;
};

extern const WeightInfo WEIGHT_LIST[];
extern const int WEIGHT_LIST_SIZE;

// The number of values of a shape.
int weightValueCount(WeightShape shape);
// The values of a weight in a set.
int* weightValues(EvalWeights& set, const WeightInfo& info);
const int* weightValues(const EvalWeights& set, const WeightInfo& info);
// The name of one value on its own: the weight's name with the value's suffix ("_MG", "_EG",
// "_PAWN" ... "_QUEEN", "_RANK3" ... "_RANK7", "_S1" ... "_S4"); the name alone for a single value.
std::string weightValueName(const WeightInfo& info, int index);
// What the values of a shape stand for, in words ("middlegame endgame" ...).
const char* weightShapeText(WeightShape shape);
// The weight of a name, or nullptr.
const WeightInfo* findWeight(const std::string& name);
