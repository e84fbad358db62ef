/*
 * Changes the evaluation net, its on/off switch and its code path, both for a running interface
 * and from values kept at start-up. The startup strings hold the command line's text until
 * applyStartupNet checks it and acts through the same setEvalFile and setUseNnue that interfaces
 * use. Those two lock the player's mutex, which is not recursive, so a caller must not already
 * hold it.
 */
#include "frontend/netoptions.h"

#include <iostream>
#include <mutex>

#include "core/board.h"
#include "eval/evaluator.h"
#include "eval/nnueactive.h"
#include "eval/nnueevaluator.h"
#include "eval/nnuekernels.h"
#include "frontend/globals.h"
#include "frontend/weightscommand.h"
#include "search/player.h"
#include "search/profiles.h"
#include "search/threads.h"

std::string evalFileOption = embeddedNnueName();
std::string startupEvalFile, startupUseNnue, startupNnueSimd;

namespace {

// Every evaluator of the engine's threads refits to the net in force.
void refitEvaluators() {
    if (player.nnue) player.nnue->reset();
    searchThreads.resetNnue();
}

} // namespace

bool setEvalFile(const std::string& value, std::string& error) {
    const bool embedded = value.empty() || value == embeddedNnueName();
    static NnueNet loaded; // a few MiB at most: kept off the stack, and kept for the next load
    // The file is read before the lock is taken, so a refused one returns without waiting for a
    // search or switching anything.
    if (!embedded && !loadNnueFile(value, loaded, error)) return false;
    std::lock_guard<std::mutex> lock(player.mutex); // waits for a running search to end
    if (embedded)
        useEmbeddedNnueNet();
    else
        useNnueNet(loaded);
    // Set only after the load has succeeded; an empty value is stored as the compiled-in net's
    // name.
    evalFileOption = embedded ? embeddedNnueName() : value;
    // Must follow the switch and stay under the lock, so that the evaluators refit to the new net
    // before another search can start.
    refitEvaluators();
    return true;
}

void setUseNnue(bool on) {
    std::lock_guard<std::mutex> lock(player.mutex);
    switchNnue(on);
    refreshSearchParameters(); // the strong profile's values for the net come and go with it
}

bool exportNetInForce(const std::string& path, std::string& error) {
    return writeNnueFile(path, nnueNetInForce(), error);
}

std::string evalReport(const Board& position) {
    static Board copy; // the board's histories are large: kept off the stack
    // Both evaluators below are built on this copy, so it is filled first.
    copy = position;
    NnueEvaluator net(copy, nnueNetInForce());
    net.reset();
    Evaluator handMade(copy, 0);
    handMade.initMaterial();
    return "Net: " + nnueNetInForce().description() + "\nNNUE evaluation: " + std::to_string(net.evaluate()) +
           " (White's point of view, centipawns)\nHand-made evaluation: " +
           std::to_string(handMade.evaluate()) + " (White's point of view, centipawns)\n";
}

bool parseUseNnue(const std::string& text, bool& on) {
    if (text != "true" && text != "false") return false;
    // Written only for an exact match: "TRUE" or "1" has already returned false.
    on = text == "true";
    return true;
}

bool applyStartupNet() {
    // The three settings are handled independently: a refused net file still lets the switch and
    // the code path be applied, and ok remembers the failure.
    bool ok = true;
    std::string error;
    if (!startupEvalFile.empty() && !setEvalFile(startupEvalFile, error)) {
        std::cerr << "morvakin: " << error << "; the net stays " << nnueNetInForce().name << std::endl;
        ok = false;
    }
    if (!startupUseNnue.empty()) {
        bool on = false;
        if (parseUseNnue(startupUseNnue, on)) {
            setUseNnue(on);
        } else {
            std::cerr << "morvakin: --use-nnue needs true or false, not '" << startupUseNnue << "'"
                      << std::endl;
            ok = false;
        }
    }
    if (!startupNnueSimd.empty()) {
        // Only a placeholder for the parser; nnueSimdInForce changes only when the name is known
        // and the processor supports it.
        NnueSimd simd = NNUE_PLAIN;
        if (!parseNnueSimd(startupNnueSimd.c_str(), simd)) {
            std::cerr << "morvakin: --nnue-simd needs plain, sse2 or avx2, not '" << startupNnueSimd << "'"
                      << std::endl;
            ok = false;
        } else if (!nnueSimdSupported(simd)) {
            std::cerr << "morvakin: --nnue-simd=" << startupNnueSimd
                      << ": this processor lacks it; the net runs " << nnueSimdName(nnueSimdInForce)
                      << std::endl;
            ok = false;
        } else {
            nnueSimdInForce = simd;
        }
    }
    return ok;
}

// Nothing is checked or switched here, so applyStartupNet has to run afterwards.
void takeNetWords(std::vector<char*>& words) {
    takeOptionWords(words, "--evalfile=", startupEvalFile);
    takeOptionWords(words, "--use-nnue=", startupUseNnue);
    takeOptionWords(words, "--nnue-simd=", startupNnueSimd);
}
