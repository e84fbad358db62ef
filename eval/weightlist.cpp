/*
 * Turns entries of the weight list into places in a set and into names: a lookup by name gives the
 * entry, its offset the address of its values, its shape the suffix of each value's name.
 */
#include "eval/weightlist.h"

int* weightValues(EvalWeights& set, const WeightInfo& info) {
    // The offset counts bytes, so it is added to a char pointer; pieceValuesEg, for one, begins
    // five ints in.
    return reinterpret_cast<int*>(reinterpret_cast<char*>(&set) + info.offset);
}

const int* weightValues(const EvalWeights& set, const WeightInfo& info) {
    return reinterpret_cast<const int*>(reinterpret_cast<const char*>(&set) + info.offset);
}

std::string weightValueName(const WeightInfo& info, int index) {
    static constexpr const char* PAIR[] = {"_MG", "_EG"};
    static constexpr const char* PIECES[] = {"_PAWN", "_KNIGHT", "_BISHOP", "_ROOK", "_QUEEN"};
    static constexpr const char* SPACE[] = {"_S1", "_S2", "_S3", "_S4"};
    const std::string name = info.name;
    switch (info.shape) {
    case WEIGHT_ONE:
        return name;
    case WEIGHT_PAIR:
        return name + PAIR[index];
    case WEIGHT_BY_PIECE:
        return name + PIECES[index];
    case WEIGHT_BY_LISTED:
        // The listed pieces start at the knight, so index 0 must skip _PAWN.
        return name + PIECES[index + 1];
    case WEIGHT_BY_RANK:
        // Index 0 is relative rank 2, a pawn's third rank, hence _RANK3; index 4 gives _RANK7.
        return name + "_RANK" + std::to_string(index + 3);
    default:
        return name + SPACE[index];
    }
}

const char* weightShapeText(WeightShape shape) {
    switch (shape) {
    case WEIGHT_ONE:
        return "";
    case WEIGHT_PAIR:
        return "middlegame endgame";
    case WEIGHT_BY_PIECE:
        return "pawn knight bishop rook queen";
    case WEIGHT_BY_LISTED:
        return "knight bishop rook queen";
    case WEIGHT_BY_RANK:
        return "3rd 4th 5th 6th 7th rank, seen from the pawn's side";
    default:
        return "S1 S2 S3 S4";
    }
}

const WeightInfo* findWeight(const std::string& name) {
    for (int i = 0; i < WEIGHT_LIST_SIZE; ++i)
        if (name == WEIGHT_LIST[i].name) return &WEIGHT_LIST[i];
    return nullptr;
}
