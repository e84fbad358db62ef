// Table sizes asked for by an interface, in MiB, checked before any memory is asked for.
#pragma once

#include <cstdint>

constexpr std::uint64_t MIB = std::uint64_t(1) << 20;

// The memory of the machine in bytes (0 when unknown): a table larger than this can never be filled.
std::uint64_t physicalMemory();

// A byte count of `mib` MiB that fits a parameter whose largest value is `limit` and the machine;
// false (bytes untouched) when it does not.
bool tableBytes(std::uint64_t mib, std::uint64_t limit, std::uint64_t& bytes);
