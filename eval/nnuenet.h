// The learned evaluation's net: a perspective network, 768 inputs to N hidden units per side, one
// output. Its file format (doc/nnue-format.md) is read and written here, with every check a file must
// pass; the integers it computes are in eval/nnuekernels.h, its use move by move in
// eval/nnueevaluator.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int NNUE_INPUTS = 768;
constexpr int NNUE_MIN_HIDDEN = 16;
constexpr int NNUE_MAX_HIDDEN = 1024;
constexpr int NNUE_HEADER_BYTES = 72;
constexpr int NNUE_NAME_BYTES = 32;
constexpr std::uint32_t NNUE_VERSION = 1;
constexpr std::uint32_t NNUE_CRELU = 1;
constexpr std::uint32_t NNUE_SCRELU = 2;
constexpr int NNUE_MAX_QA = 255;
constexpr int NNUE_MAX_QB = 65535;
constexpr int NNUE_MAX_SCALE = 65535;

// The payload's size for a hidden width: the weights, the biases and the i32 output bias.
constexpr std::uint32_t nnuePayloadBytes(int hidden) {
    return std::uint32_t(2 * (NNUE_INPUTS * hidden + hidden + 2 * hidden) + 4);
}

class NnueNet {
  public:
    std::string name;
    int hidden = 0;
    std::uint32_t activation = NNUE_CRELU;
    int qa = 255, qb = 64, scale = 400;
    std::vector<std::int16_t> featureWeights; // [768][hidden], feature-major
    std::vector<std::int16_t> featureBias;    // [hidden]
    std::vector<std::int16_t> outputWeights;  // [2 x hidden]: side to move's half first
    std::int32_t outputBias = 0;
    // Every output weight is within +-128, so that clamp(x, 0, qa) x w fits 16 bits (the fast
    // SCReLU path); set by the reader and by setOutputWeightsRange().
    bool narrowOutputWeights = false;
    // Changes whenever the net's contents are replaced (a load): an evaluator bound to the net
    // refreshes its accumulators when it sees another value.
    unsigned generation = 0;

    // Recomputes narrowOutputWeights from outputWeights (after filling a net by hand).
    void setOutputWeightsRange();
    // "placeholder (32 hidden, CReLU)".
    std::string description() const;
};

// FNV-1a, 32 bits: the payload's checksum.
std::uint32_t nnueChecksum(const unsigned char* data, std::size_t size);

// Reads a net from the bytes of a file. False, with error saying why and net untouched, when the
// bytes are no net this engine can use.
bool readNnueNet(const unsigned char* data, std::size_t size, NnueNet& net, std::string& error);
// The same from a file; error then starts with the path.
bool loadNnueFile(const std::string& path, NnueNet& net, std::string& error);

// The net's file bytes; writeNnueFile writes them to a file (false with error when it cannot).
std::vector<unsigned char> nnueFileBytes(const NnueNet& net);
bool writeNnueFile(const std::string& path, const NnueNet& net, std::string& error);

// The net the program was built with (eval/nets/default.nnue, compiled in).
extern const unsigned char DEFAULT_NNUE_DATA[];
extern const std::size_t DEFAULT_NNUE_SIZE;
