# The strong profile: the classic search with the modern techniques switched on. One `NAME value`
# per line; depths in sixteenths of a ply, scores in centipawns, shares in thousandths. Each
# technique and value was played against the profile without it and kept where it came out ahead;
# "run N" names its games in doc/strong-profile-log.md. The techniques themselves are steps of the
# strong search, always on; these are its numbers and its evaluation weights.
STRONG_SEARCH 1
NULL_MOVE_MIN_DEPTH 32
NULL_MOVE_REDUCTION 64
# Futility pruning keeps the design's depth and margin: six plies at 120 a ply gained nothing
# (run 29).
FUTILITY_MAX_DEPTH 79
FUTILITY_MARGIN_PER_PLY 150
LMR_MIN_DEPTH 32
LMR_MIN_LEGAL_MOVES 4
# The design's history-ratio reduction, which the strong search does not read (run 41).
LMR_TRIED_SCALE 8
LMR_BASE 800
LMR_OFFSET 100
CHECK_EXTENSION 16
PV_EXTENSION 2
# The design's first aspiration window: a narrower one, 12, did not gain (run 30).
ASPIRATION_WIDTH 20
ASPIRATION_WIDTH2 150
# The design's allotment, a 41st of the time left: a 32nd did not gain (run 28).
TIME_MOVES_TO_GO 41
# Soft and hard time limits: no iteration starts past the soft limit, a started one may run on to
# the hard limit instead of being cut off, and the soft limit moves with the best move's stability
# and node share. A soft limit below the whole allotment spent less time than the design and lost
# (run 4); at the whole allotment the limits spend more on an unsettled move and less on a settled
# one (run 9).
TIME_INCREMENT_PERMILLE 900
TIME_SOFT_PERMILLE 1000
TIME_HARD_PERMILLE 2500
TIME_STABILITY_PERMILLE 300
TIME_NODE_SHARE_PERMILLE 300
# Reverse futility pruning, and a null move only at or above beta outside principal variations with
# a reduction that grows with depth and margin: the search reaches deeper in the same time (runs 5
# and 6).
RFP_MAX_DEPTH 128             # eight plies
RFP_MARGIN_PER_PLY 100
NULL_MOVE_DEPTH_DIVISOR 4
NULL_MOVE_EVAL_DIVISOR 200
# Late move pruning and logarithmic reductions: once the gravity histories order the quiet moves,
# the late ones seldom hold the best move, so they are cut or searched shallower (runs 14 and 16).
# With the history-ratio ordering the same values lost (runs 1 and 2).
LMP_MAX_DEPTH 128             # eight plies
LMP_BASE 3
LMR_LOG_BASE 75
LMR_LOG_DIVISOR 225
# The reductions read no success counters: their share (half of the design's history-ratio
# reduction) gained nothing (run 41), and the gravity histories below are the search's one history.
# Exchange pruning of the quiet moves that lose material, a margin growing with the depth squared
# (run 18). Losing captures are still searched: pruning them too gave less, and alone nothing (runs
# 19 and 7).
SEE_MAX_DEPTH 128             # eight plies
SEE_QUIET_MARGIN 25
# The counter move after the killers, and the table's score as the static evaluation when its bound
# lies beyond it: a better first reply and a truer estimate for the pruning (run 8).
# Quiet moves ordered by gravity histories with the continuation rows of the last two plies instead
# of the success ratio: the score follows the moves before it and old results fade (run 10).
# Reductions moved by the gravity histories, and the static evaluation corrected by what searches
# found for the side's pawn structure: each came out ahead alone, the two together by less, so their
# gain is small (runs 11 to 13).
LMR_QUIET_HISTORY_DIVISOR 8192
CORRECTION_HISTORY_PERCENT 100
# Singular extensions: no gain at either control (runs 17 and 24). Left out of the strong search.
# Internal iterative reduction: a loss, then no gain with late move pruning (runs 15 and 23). Left
# out of the strong search.
# History pruning of late quiet moves: no gain (run 20). Left out of the strong search.
# Delta pruning in the quiescence search: its early lead did not hold on this profile (runs 21 and
# 22). Left out of the strong search.
# The quiescence search's scores stored in the table too: no gain (run 33). Left out of the strong
# search.
# Evaluation weights of its own, fitted to games the profile played against itself, with the threat
# terms, the kings' distances from passed pawns, the safe checks and the tempo, which the design's
# set has at 0 (runs 31, 34 and 36 give the games, the fits and the SPRTs).
PIECE_VALUES_MG 101 454 411 509 1320
PIECE_VALUES_EG 139 316 348 639 1288
PIECE_UNPROTECTED_BONUS_MG -2 -24 -7 -22 1
PIECE_UNPROTECTED_BONUS_EG -7 -13 -7 -4 -30
DOUBLED_PAWN -18 -21
BACKWARD_PAWN 2 -9
ISOLATED_PAWN 14 -12
BACKWARD_OPEN_PAWN -25 -9
PASSED_PAWN -25 28
PASSED_PAWN_DEFENDED 52 -12
SPACE_S1 -2 9
SPACE_S2 0 1
SPACE_S3 1 -1
SPACE_S4 0 0
PAWN_HOLE -1 -1
PASSED_PAWN_RANK_BONUS_MG -19 -41 4 54 164
PASSED_PAWN_RANK_BONUS_EG -8 42 89 177 235
KING_SAFETY_PIECE_ATTACKING_BONUS -17 -29 -14 -38
PIECE_NORMAL_MOBILITY_BONUS -3 10 3 2
PIECE_SAFE_MOBILITY_BONUS 19 12 13 3
KNIGHT_DISTANCE -10 -4
PASSER_STOP_ATTACKED 15 -42
PASSER_STOP_OCCUPIED -25 -57
ROOK_BEHIND_PASSER 1 41
KING_FILE_NO_OWN_PAWN -11
KING_OWN_SHELTER 6
KING_ENEMY_STORM -1
KING_FILE_NO_ENEMY_PAWN -7
KING_ZONE_ATTACKED_SQUARE 8
KING_ATTACKERS 48
KING_ATTACKERS_SQUARED -11
KING_XRAY_ATTACKERS -17
KING_ADVANCED -29
KING_ZONE_PAWN_EG 10
KING_CENTRE_EG -1
KNIGHT_OUTPOST 13 -26
KNIGHT_OUTPOST_DEFENDED 10 21
KNIGHT_PER_BLOCKED_PAWN -9 25
BISHOP_PAIR 41 68
BISHOP_OWN_BLOCKED_PAWN -4 8
BISHOP_OWN_STOPPED_PAWN -10 -3
BISHOP_ENEMY_BLOCKED_PAWN -2 24
BISHOP_ENEMY_PAWN -3 -4
ROOK_SEVENTH_RANK 66 -1
ROOK_NO_OWN_PAWN_AHEAD 9 44
ROOK_OPEN_FILE 38 -22
SQUARE_CONTROLLED 2 0
SQUARE_CONTROLLED_TWICE 9 4
PAWNEG_PAWN 369
PAWNEG_PASSED -143
PAWNEG_PASSED_DEFENDED 156
PAWNEG_PASSED_STOP_OCCUPIED -72
PAWNEG_SPACE 28 5 -3 0
PAWNEG_DOUBLED -116
PAWNEG_BACKWARD -98
PAWNEG_ISOLATED 33
PAWNEG_BACKWARD_OPEN 0
PAWNEG_UNDEFENDED_PAWN 89
PAWNEG_HOLE -29
PAWNEG_ATTACK_ON_HOLE -133
PAWNEG_KING_ZONE_PAWN 24
PAWNEG_SIDE_TO_MOVE -1
PASSED_PAWN_RANK_BONUS_PAWNEG 27 148 269 943 1110
PAWNEG_KING_CENTRE -8
THREAT_BY_PAWN 67 45
THREAT_BY_MINOR_MG -4 16 43 51 61
THREAT_BY_MINOR_EG 22 44 38 35 27
THREAT_BY_ROOK 87 70
THREAT_BY_ROOK_ON_MINOR 26 45
HANGING 17 7
PASSER_ENEMY_KING_DISTANCE 9
PASSER_OWN_KING_DISTANCE -7
SAFE_CHECK 69 14 98 43
TEMPO 7 -2
