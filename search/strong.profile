# The strong profile: the strong search's numbers and evaluation weights. One `NAME value`
# per line; depths in sixteenths of a ply, scores in centipawns, shares in thousandths.
STRONG_SEARCH 1
NULL_MOVE_MIN_DEPTH 32
NULL_MOVE_REDUCTION 64
# Futility pruning to six plies at 120 a ply (FUTILITY_MAX_DEPTH 111, FUTILITY_MARGIN_PER_PLY 120):
# -0.0 +- 43.1 in 206 games at 5 s + 0.05 s (84/38/84). Kept at five plies and 150.
FUTILITY_MAX_DEPTH 79
FUTILITY_MARGIN_PER_PLY 150
LMR_MIN_DEPTH 32
LMR_MIN_LEGAL_MOVES 4
LMR_TRIED_SCALE 8
LMR_BASE 800
LMR_OFFSET 100
CHECK_EXTENSION 16
PV_EXTENSION 2
# A first aspiration window of 12: -10.1 +- 42.3 in 206 games at 5 s + 0.05 s (78/44/84). Kept at 20.
ASPIRATION_WIDTH 20
ASPIRATION_WIDTH2 150
# The allotment a 32nd of the time left: +1.7 +- 42.5 in 202 games at 5 s + 0.05 s (79/45/78). Kept.
TIME_MOVES_TO_GO 41
# Soft and hard time limits. At TIME_INCREMENT 800, TIME_SOFT 550, TIME_HARD 2500, stability 300 and
# node share 500 they spent a sixth less time a move than the built-in allotment and lost alone
# (-44 +- 105 in 40 games). With the soft limit at the whole allotment, stability 300 and node share
# 300, on top of the rest of this profile: +96.3 +- 73.3 in 74 games at 5 s + 0.05 s (39/16/19).
TIME_INCREMENT_PERMILLE 900
TIME_SOFT_PERMILLE 1000
TIME_HARD_PERMILLE 2500
TIME_STABILITY_PERMILLE 300
TIME_NODE_SHARE_PERMILLE 300
# Reverse futility pruning (+61 +- 99 in 40 games alone) and the null move conditions (+35 +- 102 in
# 30 games alone, 2.6 plies deeper) are on; their combination is not measured yet.
RFP_MAX_DEPTH 128             # eight plies
RFP_MARGIN_PER_PLY 100
NULL_MOVE_DEPTH_DIVISOR 4
NULL_MOVE_EVAL_DIVISOR 200
# Late move pruning, logarithmic reductions and exchange pruning of quiet moves lost games with the
# history-ratio ordering at the usual values (LMP_MAX_DEPTH 128, LMP_BASE 3; LMR_LOG_BASE 75,
# LMR_LOG_DIVISOR 225, LMR_HISTORY_PERCENT 50; SEE_QUIET_MARGIN 25). With the gravity histories,
# late move pruning at those values on top of the rest of this profile: +46.6 +- 48.2 in 150 games
# at 5 s + 0.05 s (65/40/45). On top of that, the logarithmic reductions at those values: three runs
# from other openings, +50.7 +- 44.1, +10.1 +- 52.2 and +18.6 +- 83.2, together +31.8 +- 31.0 in
# 394 games (177/76/141).
LMP_MAX_DEPTH 128             # eight plies
LMP_BASE 3
LMR_LOG_BASE 75
LMR_LOG_DIVISOR 225
LMR_HISTORY_PERCENT 50
# Exchange pruning up to eight plies of the quiet moves that lose more than 25 centipawns per ply
# squared, on top of the rest of this profile: +49.8 +- 33.6 in 330 games at 5 s + 0.05 s
# (153/71/106). Pruning the captures that lose more than 100 per ply as well gave less: +29.5 +- 39.6
# in 224 games (93/57/74); alone, earlier, -12 +- 113 in 30 games. So the captures are not pruned.
SEE_MAX_DEPTH 128             # eight plies
SEE_QUIET_MARGIN 25
# Counter moves and the table's score as the static evaluation, together on top of the reverse
# futility and null move settings: +45.8 +- 66.6 in 84 games at 5 s + 0.05 s (38/19/27). Quiet moves
# by gravity histories with continuation rows instead of the success ratio, on top of the rest of
# this profile: +65.9 +- 48.3 in 160 games at 5 s + 0.05 s (77/36/47). All three are part of the
# strong search itself.
# Late move reductions moved by the gravity histories (+32.5 +- 50.3 in 150 games alone on top of
# the rest) and the correction history at its full share (+34.9 +- 47.1 in 160 games alone); the
# two together: +19.8 +- 46.1 in 158 games (61/45/52), all at 5 s + 0.05 s.
LMR_QUIET_HISTORY_DIVISOR 8192
CORRECTION_HISTORY_PERCENT 100
# Singular extensions from eight plies with a margin of 2 centipawns per ply, on top of the rest of
# this profile without the exchange pruning: +3.2 +- 40.1 in 220 games at 5 s + 0.05 s (84/54/82).
# With it, at 10 s + 0.1 s: -4.3 +- 38.2 in 242 games (90/59/93). Left out of the search: no gain shown.
# Internal iterative reduction from four plies, on top of the rest of this profile without late
# move pruning: -27.1 +- 65.6 in 90 games at 5 s + 0.05 s (33/17/40); on top of all of it: +4.5 +-
# 33.9 in 306 games (117/76/113). Left out of the search.
# History pruning up to three plies below -2048 per ply, on top of the rest of this profile without
# the exchange pruning: +5.1 +- 42.6 in 204 games at 5 s + 0.05 s (82/43/79). Left out of the search.
# Delta pruning in the quiescence search with a margin of 200, on top of the rest of this profile:
# +7.8 +- 29.3 in 400 games at 5 s + 0.05 s (152/105/143); without the exchange pruning, +73.5 +-
# 76.6 in 72 games. Left out of the search.
# The quiescence search's scores stored in the table too, on top of the rest of this profile with
# its own weights: +3 +- 25 in 554 games at 5 s + 0.05 s (208/143/203, two runs). Left out of the search.
# Evaluation weights fitted to the games the profile played itself at 5000 nodes a move: 20,000
# of its version before the threat terms (`morvakin datagen --profile=strong --seed=41`, 8 plies of
# the pychess book and 4 random plies) and 8,938 of its version with them (--seed=2 and --seed=3,
# 8 random plies); 1,731,467 quiet positions after the 12th ply. With the threat terms, the kings'
# distances from the passed pawns, the safe checks and the tempo: `scripts/fit-weights.sh
# --skip-plies=12 --epochs=200 --no-early-stop` from the profile's earlier weights, the safe checks
# and the tempo from 0. Against the profile with its earlier weights, SPRT at 8 s + 0.08 s (elo0 0,
# elo1 10, alpha = beta = 0.05): H1 after 340 games, 168/83/89, LLR 3.04, +82.2 +- 32.8.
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
