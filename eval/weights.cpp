/*
 * Keeps the active weight set and replaces it whole, numbering each replacement.
 */
#include "eval/weights.h"

#include <cstring>

constinit EvalWeights activeWeights = BUILTIN_WEIGHTS;
unsigned activeWeightsGeneration = 0;
bool activeWeightsBuiltIn = true;

void useWeights(const EvalWeights& weights) {
    activeWeights = weights;
    deriveTables(activeWeights);
    // Compared after deriving, since the bytes include the derived tables.
    activeWeightsBuiltIn = std::memcmp(&activeWeights, &BUILTIN_WEIGHTS, sizeof activeWeights) == 0;
    ++activeWeightsGeneration;
}
