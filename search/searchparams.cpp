#include "search/searchparams.h"

SearchParams searchParams;
const SearchParams BUILTIN_SEARCH_PARAMS;

// Names stay once given: parameter files name values by them.
const SearchParamInfo SEARCH_PARAM_LIST[] = {
    {"NULL_MOVE_MIN_DEPTH", offsetof(SearchParams, nullMoveMinDepth), 0, 1000},
    {"NULL_MOVE_REDUCTION", offsetof(SearchParams, nullMoveReduction), 0, 1000},
    {"FUTILITY_MAX_DEPTH", offsetof(SearchParams, futilityMaxDepth), 0, 1000},
    {"FUTILITY_MARGIN_PER_PLY", offsetof(SearchParams, futilityMarginPerPly), 0, 5000},
    {"LMR_MIN_DEPTH", offsetof(SearchParams, lmrMinDepth), 0, 1000},
    {"LMR_MIN_LEGAL_MOVES", offsetof(SearchParams, lmrMinLegalMoves), 0, 256},
    {"LMR_TRIED_SCALE", offsetof(SearchParams, lmrTriedScale), 0, 1000},
    {"LMR_BASE", offsetof(SearchParams, lmrBase), 0, 100000},
    {"LMR_OFFSET", offsetof(SearchParams, lmrOffset), 1, 100000},
    {"CHECK_EXTENSION", offsetof(SearchParams, checkExtension), 0, 16},
    {"PV_EXTENSION", offsetof(SearchParams, pvExtension), 0, 16},
    {"ASPIRATION_WIDTH", offsetof(SearchParams, aspirationWidth), 1, 100000},
    {"ASPIRATION_WIDTH2", offsetof(SearchParams, aspirationWidth2), 1, 100000},
    {"TIME_MOVES_TO_GO", offsetof(SearchParams, timeMovesToGo), 1, 1000},
    {"TIME_INCREMENT_PERMILLE", offsetof(SearchParams, timeIncrementPermille), 0, 1000},
};
const int SEARCH_PARAM_LIST_SIZE = sizeof(SEARCH_PARAM_LIST) / sizeof(SEARCH_PARAM_LIST[0]);
