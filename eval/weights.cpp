/*
 * Holds the set the evaluation reads and replaces it on request.
 */
#include "eval/weights.h"

#include <cstring>

#include "eval/compiledweights.h"

constinit EvalWeights activeWeights = BUILTIN_WEIGHTS;
unsigned activeWeightsGeneration = 0;
WeightSet activeWeightSet = WeightSet::BUILTIN;

void useWeights(const EvalWeights& weights) {
    activeWeights = weights;
    deriveTables(activeWeights);
    // Needs the tables rebuilt first, as the comparison covers them too; a set made of ints alone
    // has no padding to upset memcmp.
    auto equals = [](const EvalWeights& set) { return std::memcmp(&activeWeights, &set, sizeof set) == 0; };
    activeWeightSet = equals(BUILTIN_WEIGHTS)  ? WeightSet::BUILTIN
                      : equals(STRONG_WEIGHTS) ? WeightSet::STRONG
                                               : WeightSet::LOADED;
    ++activeWeightsGeneration;
}
