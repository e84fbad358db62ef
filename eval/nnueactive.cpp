#include "eval/nnueactive.h"

#include "eval/weights.h"

namespace {

bool switchedOn = false;

NnueNet readEmbedded() {
    NnueNet net;
    std::string error;
    readNnueNet(DEFAULT_NNUE_DATA, DEFAULT_NNUE_SIZE, net, error); // checked by the tests
    return net;
}

} // namespace

NnueNet& nnueNetInForce() {
    static NnueNet net = readEmbedded();
    return net;
}

const std::string& embeddedNnueName() {
    static const std::string name = readEmbedded().name;
    return name;
}

void useNnueNet(const NnueNet& net) {
    NnueNet& inForce = nnueNetInForce();
    const unsigned generation = inForce.generation;
    inForce = net;
    // Also when the same file is loaded again: an evaluator refreshes on any change of generation.
    inForce.generation = generation + 1;
    ++activeWeightsGeneration;
}

void useEmbeddedNnueNet() { useNnueNet(readEmbedded()); }

bool nnueSwitchedOn() { return switchedOn; }

void switchNnue(bool on) {
    if (on != switchedOn) ++activeWeightsGeneration;
    switchedOn = on;
}
