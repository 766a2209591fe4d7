// 80-bit extended-precision floats (64-bit mantissa with explicit integer bit,
// 15-bit exponent, sign), as stored in timetable files, little-endian.
#pragma once

#include <array>
#include <cstdint>

using TExtendedBytes = std::array<uint8_t, 10>;

// Exact for every double, NaN payloads and signed zeros included.
TExtendedBytes DoubleToExtended(double value);
// Rounds to the nearest double (ties to even); beyond the double range gives
// an infinity, below it a denormal or a signed zero.
double ExtendedToDouble(const TExtendedBytes& bytes);
double ExtendedToDouble(const uint8_t* bytes);
