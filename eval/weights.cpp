#include "eval/weights.h"

#include <cstring>

#include "eval/knighttables.h"

constinit EvalWeights activeWeights = BUILTIN_WEIGHTS;
unsigned activeWeightsGeneration = 0;
bool activeWeightsBuiltIn = true;

void useWeights(const EvalWeights& weights) {
    activeWeights = weights;
    deriveTables(activeWeights);
    initKnightPositionTables();
    activeWeightsBuiltIn = std::memcmp(&activeWeights, &BUILTIN_WEIGHTS, sizeof activeWeights) == 0;
    ++activeWeightsGeneration;
}
