// Decimal integers as the interfaces write them.
#pragma once

#include <cstdint>

// An optional sign, then decimal digits, from first on; a magnitude beyond the 64-bit range is read
// as the largest one. Returns the end of the digits, or null (value untouched) when there are none.
const char* readDecimal(const char* first, const char* last, std::int64_t& value);
