/*
 * Converts a net to its file bytes and back. The bytes are a header of little-endian 32-bit fields
 * and a fixed-width name, then a payload of 16-bit weights and biases closed by the 32-bit output
 * bias; reader and writer must agree on this order. Loading gathers the file's bytes, checks
 * header, size, checksum and name in turn, and fills a fresh net only when they have passed.
 * Saving builds the payload first, since the header carries its size and checksum.
 */
#include "eval/nnuenet.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Assembled byte by byte, lowest first, so neither the host's byte order nor the alignment of p
// matters: 01 02 00 00 gives 513. The caller must have four bytes at p.
std::uint32_t readU32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void writeU32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back((unsigned char)(v >> (8 * i)));
}

// Advances the caller's p past what it read, so successive calls take successive arrays. It checks
// no bounds itself: readNnueNet has compared the size beforehand. The bytes FE FF make 0xFFFE,
// which is -2.
void readI16s(const unsigned char*& p, std::vector<std::int16_t>& values, std::size_t count) {
    values.resize(count);
    for (std::size_t i = 0; i < count; ++i, p += 2)
        values[i] = std::int16_t(std::uint16_t(p[0] | p[1] << 8));
}

void writeI16s(std::vector<unsigned char>& out, const std::vector<std::int16_t>& values) {
    for (std::int16_t v : values) {
        out.push_back((unsigned char)(std::uint16_t(v) & 0xFF));
        out.push_back((unsigned char)(std::uint16_t(v) >> 8));
    }
}

bool refuse(std::string& error, const std::string& reason) {
    error = reason;
    return false;
}

// 1 to 32 printable characters without spaces, then nothing but NULs.
bool readName(const unsigned char* p, std::string& name) {
    int length = 0;
    while (length < NNUE_NAME_BYTES && p[length] != 0)
        ++length;
    if (length == 0) return false;
    for (int i = 0; i < length; ++i)
        if (p[i] < 0x21 || p[i] > 0x7E) return false;
    // Refusing stray bytes after the first NUL leaves each name a single valid form in the file.
    for (int i = length; i < NNUE_NAME_BYTES; ++i)
        if (p[i] != 0) return false;
    name.assign(reinterpret_cast<const char*>(p), std::size_t(length));
    return true;
}

// One count serves all nets and starts at 1, which leaves 0 to a net that was never read.
unsigned nextGeneration() {
    static unsigned counter = 0;
    return ++counter;
}

} // namespace

void NnueNet::setOutputWeightsRange() {
    // The bound comes from the largest qa: 255 x 128 = 32640 fits a signed 16-bit integer, 255 x
    // 129 = 32895 does not.
    narrowOutputWeights = true;
    for (std::int16_t w : outputWeights)
        if (w < -128 || w > 128) narrowOutputWeights = false;
}

std::string NnueNet::description() const {
    return name + " (" + std::to_string(hidden) + " hidden, " +
           (activation == NNUE_SCRELU ? "SCReLU" : "CReLU") + ")";
}

std::uint32_t nnueChecksum(const unsigned char* data, std::size_t size) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) {
        // The xor must come before the multiplication, or the checksums of existing files no
        // longer match. The product is meant to wrap modulo 2^32.
        hash ^= data[i];
        hash *= 16777619u;
    }
    return hash;
}

bool readNnueNet(const unsigned char* data, std::size_t size, NnueNet& net, std::string& error) {
    if (size == 0) return refuse(error, "the file is empty");
    // The length is tested first, so that memcmp and the field reads below stay inside the data.
    if (size < std::size_t(NNUE_HEADER_BYTES) || std::memcmp(data, "MVKN", 4) != 0)
        return refuse(error, "no net file of this engine (no MVKN header)");
    // Nine fields of four bytes fill offsets 4 to 39; the name follows at 40 and ends the header
    // at 72.
    const std::uint32_t version = readU32(data + 4), inputs = readU32(data + 8), hidden = readU32(data + 12),
                        activation = readU32(data + 16), qa = readU32(data + 20), qb = readU32(data + 24),
                        scale = readU32(data + 28), payloadBytes = readU32(data + 32),
                        checksum = readU32(data + 36);
    if (version != NNUE_VERSION)
        return refuse(error, "net format version " + std::to_string(version) + ", this engine reads " +
                                 std::to_string(NNUE_VERSION));
    if (inputs != std::uint32_t(NNUE_INPUTS))
        return refuse(error, std::to_string(inputs) + " inputs, not " + std::to_string(NNUE_INPUTS));
    // This must precede nnuePayloadBytes, which multiplies in int: the upper limit keeps the
    // product small.
    if (hidden < std::uint32_t(NNUE_MIN_HIDDEN) || hidden > std::uint32_t(NNUE_MAX_HIDDEN) ||
        hidden % 16 != 0)
        return refuse(error, "hidden width " + std::to_string(hidden) + ", not a multiple of 16 from " +
                                 std::to_string(NNUE_MIN_HIDDEN) + " to " + std::to_string(NNUE_MAX_HIDDEN));
    if (activation != NNUE_CRELU && activation != NNUE_SCRELU)
        return refuse(error, "activation " + std::to_string(activation) + ", not 1 (CReLU) or 2 (SCReLU)");
    if (qa < 1 || qa > std::uint32_t(NNUE_MAX_QA))
        return refuse(error, "qa " + std::to_string(qa) + ", not from 1 to " + std::to_string(NNUE_MAX_QA));
    if (qb < 1 || qb > std::uint32_t(NNUE_MAX_QB))
        return refuse(error, "qb " + std::to_string(qb) + ", not from 1 to " + std::to_string(NNUE_MAX_QB));
    if (scale < 1 || scale > std::uint32_t(NNUE_MAX_SCALE))
        return refuse(error,
                      "scale " + std::to_string(scale) + ", not from 1 to " + std::to_string(NNUE_MAX_SCALE));
    // For 32 hidden units: 2 x (768 x 32 + 32 + 64) + 4 = 49348 bytes.
    const std::uint32_t expected = nnuePayloadBytes(int(hidden));
    if (payloadBytes != expected)
        return refuse(error, "payload of " + std::to_string(payloadBytes) + " bytes, a net of " +
                                 std::to_string(hidden) + " hidden has " + std::to_string(expected));
    const std::size_t whole = std::size_t(NNUE_HEADER_BYTES) + expected;
    if (size < whole)
        return refuse(error, "truncated: " + std::to_string(size) + " bytes of " + std::to_string(whole));
    if (size > whole) return refuse(error, std::to_string(size - whole) + " bytes after the payload");
    const unsigned char* payload = data + NNUE_HEADER_BYTES;
    // The sum covers the payload alone, so a damaged header is caught only by the field checks.
    if (nnueChecksum(payload, expected) != checksum) return refuse(error, "checksum mismatch");
    std::string name;
    if (!readName(data + 40, name)) return refuse(error, "the name is not 1 to 32 printable characters");

    NnueNet read;
    read.name = name;
    read.hidden = int(hidden);
    read.activation = activation;
    read.qa = int(qa);
    read.qb = int(qb);
    read.scale = int(scale);
    const unsigned char* p = payload;
    // The order must be that of nnueFileBytes. Each call moves p on, so it ends at the last four
    // bytes, the output bias.
    readI16s(p, read.featureWeights, std::size_t(NNUE_INPUTS) * hidden);
    readI16s(p, read.featureBias, hidden);
    readI16s(p, read.outputWeights, 2 * std::size_t(hidden));
    read.outputBias = std::int32_t(readU32(p));
    read.setOutputWeightsRange();
    read.generation = nextGeneration();
    net = std::move(read);
    return true;
}

bool loadNnueFile(const std::string& path, NnueNet& net, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return refuse(error, path + ": cannot be opened");
    // A net is at most a few MiB: anything far larger is refused before it is read whole.
    constexpr std::size_t LIMIT = std::size_t(NNUE_HEADER_BYTES) + nnuePayloadBytes(NNUE_MAX_HIDDEN) + 1;
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    std::size_t got;
    bool failed = false;
    // The limit is one byte above the largest net, so a file with a single surplus byte still
    // reaches readNnueNet and its more exact message. At most one buffer is read beyond the limit.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && bytes.size() <= LIMIT)
        bytes.insert(bytes.end(), buffer, buffer + got);
    if (std::ferror(file)) failed = true;
    std::fclose(file);
    if (failed) return refuse(error, path + ": cannot be read");
    if (bytes.size() > LIMIT) return refuse(error, path + ": too large for a net");
    if (!readNnueNet(bytes.data(), bytes.size(), net, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::vector<unsigned char> nnueFileBytes(const NnueNet& net) {
    std::vector<unsigned char> payload;
    payload.reserve(nnuePayloadBytes(net.hidden));
    writeI16s(payload, net.featureWeights);
    writeI16s(payload, net.featureBias);
    writeI16s(payload, net.outputWeights);
    writeU32(payload, std::uint32_t(net.outputBias));

    std::vector<unsigned char> out = {'M', 'V', 'K', 'N'};
    writeU32(out, NNUE_VERSION);
    writeU32(out, NNUE_INPUTS);
    writeU32(out, std::uint32_t(net.hidden));
    writeU32(out, net.activation);
    writeU32(out, std::uint32_t(net.qa));
    writeU32(out, std::uint32_t(net.qb));
    writeU32(out, std::uint32_t(net.scale));
    writeU32(out, std::uint32_t(payload.size()));
    writeU32(out, nnueChecksum(payload.data(), payload.size()));
    // Pads with NULs, as readName demands, and cuts a longer name at 32 bytes.
    for (int i = 0; i < NNUE_NAME_BYTES; ++i)
        out.push_back(i < int(net.name.size()) ? (unsigned char)net.name[std::size_t(i)] : 0);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

bool writeNnueFile(const std::string& path, const NnueNet& net, std::string& error) {
    const std::vector<unsigned char> bytes = nnueFileBytes(net);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return refuse(error, path + ": cannot be written");
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose writes out what is still buffered, so a full disk may show only here. It runs even
    // after a short write, so the file is closed on both paths.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) return refuse(error, path + ": cannot be written whole");
    return true;
}
