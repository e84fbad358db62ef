// Which evaluation the search plays with: the net when it is switched on (UCI's Use NNUE,
// --use-nnue) and the strong search runs; the design's search always plays its own hand-made
// evaluation.
#pragma once

bool nnueEvaluates();
