"""The engine's net file (.nnue, doc/nnue-format.md): a quantised net, written and read back."""

import struct

import numpy as np

MAGIC = b"MVKN"
VERSION = 1
INPUTS = 768
# qb 255 rather than 64: the output weights' rounding makes most of the gap between the float model
# and its net, and trained output weights stay far inside 127 / 255.
QA, QB, SCALE = 255, 255, 400
ACTIVATIONS = {"crelu": 1, "screlu": 2}
HEADER = struct.Struct("<4s9I32s")
assert HEADER.size == 72


class Net:
    """A quantised net: feature weights i16 [768][N], feature bias i16 [N], output weights i16
    [2N] (side to move's half first), output bias (an int at qa x qb)."""

    def __init__(self, name, activation, feature_weights, feature_bias, output_weights,
                 output_bias, qa=QA, qb=QB, scale=SCALE):
        self.name, self.activation = name, activation
        self.feature_weights = feature_weights
        self.feature_bias = feature_bias
        self.output_weights = output_weights
        self.output_bias = int(output_bias)
        self.qa, self.qb, self.scale = qa, qb, scale

    @property
    def hidden(self):
        return len(self.feature_bias)


def fnv1a(data):
    h = 0x811C9DC5
    for byte in data:
        h = ((h ^ byte) * 0x01000193) & 0xFFFFFFFF
    return h


def check_name(name):
    """A name is 1 to 32 printable ASCII characters without spaces."""
    if not 1 <= len(name) <= 32 or not all(0x21 <= ord(c) <= 0x7E for c in name):
        raise ValueError("a net's name is 1 to 32 printable ASCII characters, no spaces: %r"
                         % name)
    return name


def payload(net):
    return b"".join([
        net.feature_weights.astype("<i2").tobytes(),
        net.feature_bias.astype("<i2").tobytes(),
        net.output_weights.astype("<i2").tobytes(),
        struct.pack("<i", net.output_bias),
    ])


def write(path, net):
    body = payload(net)
    header = HEADER.pack(MAGIC, VERSION, INPUTS, net.hidden, ACTIVATIONS[net.activation], net.qa,
                         net.qb, net.scale, len(body), fnv1a(body),
                         check_name(net.name).encode("ascii"))
    with open(path, "wb") as f:
        f.write(header + body)


def read(path):
    """The net in PATH; ValueError says what is wrong with a file that is not one."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < HEADER.size:
        raise ValueError("%s: shorter than a net's header" % path)
    (magic, version, inputs, hidden, activation, qa, qb, scale, size, checksum,
     name) = HEADER.unpack_from(data)
    if magic != MAGIC or version != VERSION or inputs != INPUTS:
        raise ValueError("%s: not a version %d net of %d inputs" % (path, VERSION, INPUTS))
    if hidden % 16 or not 16 <= hidden <= 1024 or activation not in ACTIVATIONS.values():
        raise ValueError("%s: hidden %d, activation %d" % (path, hidden, activation))
    if not 1 <= qa <= 255 or not 1 <= qb <= 65535 or not 1 <= scale <= 65535:
        raise ValueError("%s: qa %d, qb %d, scale %d" % (path, qa, qb, scale))
    text = name.rstrip(b"\0")
    if b"\0" in text or not text:
        raise ValueError("%s: the name field" % path)
    if size != 2 * (INPUTS * hidden + 3 * hidden) + 4 or len(data) != HEADER.size + size:
        raise ValueError("%s: payload of %d bytes, file of %d" % (path, size, len(data)))
    body = data[HEADER.size:]
    if fnv1a(body) != checksum:
        raise ValueError("%s: checksum" % path)
    i16 = np.frombuffer(body, dtype="<i2", count=(size - 4) // 2).astype(np.int16)
    n_weights = INPUTS * hidden
    return Net(check_name(text.decode("latin-1")),
               {v: k for k, v in ACTIVATIONS.items()}[activation],
               i16[:n_weights].reshape(INPUTS, hidden), i16[n_weights:n_weights + hidden],
               i16[n_weights + hidden:], struct.unpack_from("<i", body, size - 4)[0], qa, qb,
               scale)
