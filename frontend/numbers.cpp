/*
 * Parses signed decimal text with std::from_chars, saturating on overflow.
 */
#include "frontend/numbers.h"

#include <charconv>
#include <climits>
#include <system_error>

const char* readDecimal(const char* first, const char* last, std::int64_t& value) {
    bool negative = false;
    if (first != last && (*first == '-' || *first == '+')) negative = *first++ == '-';
    std::uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(first, last, magnitude);
    if (end == first) return nullptr;
    // Capping the magnitude at INT64_MAX keeps the negation from overflowing;
    // "-9223372036854775808" is therefore read as -9223372036854775807.
    if (error == std::errc::result_out_of_range || magnitude > std::uint64_t(INT64_MAX))
        magnitude = std::uint64_t(INT64_MAX);
    value = negative ? -std::int64_t(magnitude) : std::int64_t(magnitude);
    return end;
}
