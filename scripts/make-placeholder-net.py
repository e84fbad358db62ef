#!/usr/bin/env python3
"""Writes the placeholder net the program embeds until a trained one replaces it: 32 hidden units,
CReLU, small weights drawn from a fixed seed, named "placeholder" (doc/nnue-format.md).

Usage: scripts/make-placeholder-net.py [OUTPUT]   (default eval/nets/default.nnue)
The same bytes on every run and every machine: the draws come from splitmix64, not from Python's
own generator."""
import pathlib
import struct
import sys

HIDDEN = 32
INPUTS = 768
SEED = 0x6D6F7276616B696E  # "morvakin"
MASK = (1 << 64) - 1


def splitmix64(state):
    state = (state + 0x9E3779B97F4A7C15) & MASK
    z = state
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
    return state, z ^ (z >> 31)


def draws(count, low, high, state):
    values = []
    for _ in range(count):
        state, z = splitmix64(state)
        values.append(low + z % (high - low + 1))
    return values, state


def main():
    out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                       pathlib.Path(__file__).resolve().parent.parent / "eval/nets/default.nnue")
    state = SEED
    feature_weights, state = draws(INPUTS * HIDDEN, -24, 24, state)
    feature_bias, state = draws(HIDDEN, 0, 96, state)
    output_weights, state = draws(2 * HIDDEN, -64, 64, state)
    payload = struct.pack(f"<{len(feature_weights)}h", *feature_weights)
    payload += struct.pack(f"<{HIDDEN}h", *feature_bias)
    payload += struct.pack(f"<{2 * HIDDEN}h", *output_weights)
    payload += struct.pack("<i", 0)
    checksum = 2166136261
    for byte in payload:
        checksum = ((checksum ^ byte) * 16777619) & 0xFFFFFFFF
    header = b"MVKN" + struct.pack("<9I", 1, INPUTS, HIDDEN, 1, 255, 64, 400, len(payload), checksum)
    header += b"placeholder".ljust(32, b"\0")
    out.write_bytes(header + payload)


if __name__ == "__main__":
    main()
