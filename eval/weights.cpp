#include "eval/weights.h"

#include "eval/knighttables.h"

constinit EvalWeights activeWeights = BUILTIN_WEIGHTS;
unsigned activeWeightsGeneration = 0;

void useWeights(const EvalWeights& weights) {
    activeWeights = weights;
    deriveTables(activeWeights);
    initKnightPositionTables();
    ++activeWeightsGeneration;
}
