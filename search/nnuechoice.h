// Which evaluation the search plays with: the net when it is switched on (UCI's Use NNUE,
// --use-nnue) and the profile in force is not the design one, whose search always plays its own
// hand-made evaluation.
#pragma once

bool nnueEvaluates();
