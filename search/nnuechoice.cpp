#include "search/nnuechoice.h"

#include "eval/nnueactive.h"
#include "search/searchparams.h"

// The design's node function never plays the net, whatever profile name brought its values.
bool nnueEvaluates() { return nnueSwitchedOn() && searchParams.strongSearch != 0; }
