# The strong profile's search values while the net evaluates (Use NNUE on): each replaces the value
# of search/strong.profile, so that Use NNUE off plays the hand-made profile exactly as before. Only
# values that lean on the evaluation belong here, and each stays only where games against the
# profile's own value with the net kept it; "run N" names them in doc/nnue-log.md.
