/*
 * Holds the tunable numbers of the search as one writable set and one constant set, with tables
 * that make the writable one reachable by name. A row pairs a name with the byte offset of its
 * field and the range the value may take. searchParamValue adds that offset to the start of a set
 * and reads an int there, so a listed field has to be an int. One row thus serves any SearchParams
 * object, the live set as well as a copy. A second table keeps names that no longer have a field.
 */
#include "search/searchparams.h"

// Starts out equal to the built-in set, since both take their values from the member initialisers
// in the struct.
SearchParams searchParams;
// A const object without an initialiser compiles here because every member has a default; a new
// field needs one too.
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
    {"STRONG_SEARCH", offsetof(SearchParams, strongSearch), 0, 1},
    {"TIME_SOFT_PERMILLE", offsetof(SearchParams, timeSoftPermille), 0, 5000},
    {"TIME_HARD_PERMILLE", offsetof(SearchParams, timeHardPermille), 0, 10000},
    {"TIME_STABILITY_PERMILLE", offsetof(SearchParams, timeStabilityPermille), 0, 900},
    {"TIME_NODE_SHARE_PERMILLE", offsetof(SearchParams, timeNodeSharePermille), 0, 900},
    {"RFP_MAX_DEPTH", offsetof(SearchParams, rfpMaxDepth), 0, 1000},
    {"RFP_MARGIN_PER_PLY", offsetof(SearchParams, rfpMarginPerPly), 0, 5000},
    {"NULL_MOVE_DEPTH_DIVISOR", offsetof(SearchParams, nullMoveDepthDivisor), 0, 100},
    {"NULL_MOVE_EVAL_DIVISOR", offsetof(SearchParams, nullMoveEvalDivisor), 0, 5000},
    {"LMP_MAX_DEPTH", offsetof(SearchParams, lmpMaxDepth), 0, 1000},
    {"LMP_BASE", offsetof(SearchParams, lmpBase), 0, 100},
    {"LMR_LOG_BASE", offsetof(SearchParams, lmrLogBase), 0, 1000},
    {"LMR_LOG_DIVISOR", offsetof(SearchParams, lmrLogDivisor), 0, 10000},
    {"SEE_MAX_DEPTH", offsetof(SearchParams, seeMaxDepth), 0, 1000},
    {"SEE_QUIET_MARGIN", offsetof(SearchParams, seeQuietMargin), 0, 5000},
    {"LMR_QUIET_HISTORY_DIVISOR", offsetof(SearchParams, lmrQuietHistoryDivisor), 0, 1000000},
    {"CORRECTION_HISTORY_PERCENT", offsetof(SearchParams, correctionHistoryPercent), 0, 200},
};
// Counted here because the header declares the array without a bound, so sizeof cannot be applied
// to it elsewhere. A new row is counted by itself.
const int SEARCH_PARAM_LIST_SIZE = sizeof(SEARCH_PARAM_LIST) / sizeof(SEARCH_PARAM_LIST[0]);

// Switches and techniques the strong search no longer has (it is always on, or left out): files
// written with them still load.
const SearchParamInfo RETIRED_SEARCH_PARAM_LIST[] = {
    {"COUNTER_MOVES", 0, 0, 1},
    {"TT_EVAL", 0, 0, 1},
    {"CONT_HISTORY", 0, 0, 1},
    {"NULL_MOVE_EVAL_GATE", 0, 0, 1},
    {"SEE_CAPTURE_MARGIN", 0, 0, 5000},
    {"SINGULAR_MIN_DEPTH", 0, 0, 1000},
    {"SINGULAR_MARGIN_PER_PLY", 0, 0, 1000},
    {"IIR_MIN_DEPTH", 0, 0, 1000},
    {"HISTORY_PRUNING_MAX_DEPTH", 0, 0, 1000},
    {"HISTORY_PRUNING_MARGIN", 0, 0, 100000},
    {"QS_DELTA_MARGIN", 0, 0, 5000},
    {"QS_TABLE_STORE", 0, 0, 1},
    {"LMR_HISTORY_PERCENT", 0, 0, 1000},
};
// The rows carry offset 0, which is also the offset of nullMoveMinDepth, the first field: writing
// through searchParamValue with one of them would overwrite that depth.
const int RETIRED_SEARCH_PARAM_LIST_SIZE =
    sizeof(RETIRED_SEARCH_PARAM_LIST) / sizeof(RETIRED_SEARCH_PARAM_LIST[0]);
