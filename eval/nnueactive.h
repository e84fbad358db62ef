// The net in force and the switch that asks for it. The net starts as the one compiled in and is
// replaced only while no search runs; every change, and every turn of the switch, empties the
// evaluation caches as a new weight set does (activeWeightsGeneration).
#pragma once

#include <string>

#include "eval/nnuenet.h"

// The net in force (the compiled-in one until a file replaces it). Evaluators bind to this object:
// its address stays, its generation changes with every replacement.
NnueNet& nnueNetInForce();
// The compiled-in net's name: the EvalFile value that stands for it.
const std::string& embeddedNnueName();
// Makes a net the one in force.
void useNnueNet(const NnueNet& net);
// Makes the compiled-in net the one in force again.
void useEmbeddedNnueNet();

// UCI's "Use NNUE" and --use-nnue: whether the net evaluates where the profile lets it.
bool nnueSwitchedOn();
void switchNnue(bool on);
