# The "strong" search profile: `morvakin --profile=strong`, or UCI's Profile option. The program
# has these values compiled in; the packages also install this file (share/morvakin/strong.profile,
# beside the program on Windows), to read or to copy and edit for --weights=FILE.
# Search parameters only, in the format `morvakin weights` prints them: a profile leaves the
# evaluation weights alone, and a weights file's search parameters go on top of it.
# For now the built-in values; the tuned values of the modern techniques replace them.
NULL_MOVE_MIN_DEPTH 32  # 0 to 1000
NULL_MOVE_REDUCTION 64  # 0 to 1000
FUTILITY_MAX_DEPTH 79  # 0 to 1000
FUTILITY_MARGIN_PER_PLY 150  # 0 to 5000
LMR_MIN_DEPTH 32  # 0 to 1000
LMR_MIN_LEGAL_MOVES 4  # 0 to 256
LMR_TRIED_SCALE 8  # 0 to 1000
LMR_BASE 800  # 0 to 100000
LMR_OFFSET 100  # 1 to 100000
CHECK_EXTENSION 16  # 0 to 16
PV_EXTENSION 2  # 0 to 16
ASPIRATION_WIDTH 20  # 1 to 100000
ASPIRATION_WIDTH2 150  # 1 to 100000
TIME_MOVES_TO_GO 41  # 1 to 1000
TIME_INCREMENT_PERMILLE 900  # 0 to 1000
