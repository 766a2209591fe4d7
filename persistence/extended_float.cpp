#include "persistence/extended_float.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
constexpr int ExtendedBias = 16383;
constexpr int DoubleBias = 1023;
constexpr uint64_t IntegerBit = uint64_t{1} << 63;

TExtendedBytes Pack(bool negative, int biasedExponent, uint64_t mantissa)
{
    TExtendedBytes b{};
    for (int i = 0; i < 8; ++i) b[static_cast<size_t>(i)] = static_cast<uint8_t>(mantissa >> (8 * i));
    const uint16_t top = static_cast<uint16_t>((negative ? 0x8000 : 0) | (biasedExponent & 0x7FFF));
    b[8] = static_cast<uint8_t>(top);
    b[9] = static_cast<uint8_t>(top >> 8);
    return b;
}

// m / 2^s rounded to the nearest integer, ties to even.
uint64_t ShiftRightRounded(uint64_t m, int s)
{
    if (s <= 0) return m;
    if (s > 64) return 0;
    if (s == 64) return m > IntegerBit ? 1 : 0;
    const uint64_t kept = m >> s;
    const uint64_t rest = m & ((uint64_t{1} << s) - 1);
    const uint64_t half = uint64_t{1} << (s - 1);
    return rest > half || (rest == half && (kept & 1)) ? kept + 1 : kept;
}
} // namespace

TExtendedBytes DoubleToExtended(double value)
{
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    const bool negative = bits >> 63;
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (exponent == 0x7FF) {
        // Infinity keeps only the integer bit; a NaN keeps its payload.
        return Pack(negative, 0x7FFF, IntegerBit | (fraction << 11));
    }
    if (exponent == 0) {
        if (fraction == 0) return Pack(negative, 0, 0);
        // Denormal double: normalise into the wider exponent range.
        const int top = 63 - std::countl_zero(fraction);
        const uint64_t mantissa = fraction << (63 - top);
        return Pack(negative, top - 1074 + ExtendedBias, mantissa);
    }
    return Pack(negative, exponent - DoubleBias + ExtendedBias, IntegerBit | (fraction << 11));
}

double ExtendedToDouble(const uint8_t* b)
{
    uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i) mantissa = (mantissa << 8) | b[i];
    const uint16_t top = static_cast<uint16_t>(b[8] | (b[9] << 8));
    const bool negative = top & 0x8000;
    const int exponent = top & 0x7FFF;
    const double sign = negative ? -1.0 : 1.0;
    if (exponent == 0x7FFF) {
        if ((mantissa & ~IntegerBit) == 0) return sign * std::numeric_limits<double>::infinity();
        uint64_t fraction = (mantissa >> 11) & ((uint64_t{1} << 52) - 1);
        if (fraction == 0) fraction = uint64_t{1} << 51; // a payload below double precision stays a NaN
        return std::bit_cast<double>((negative ? uint64_t{1} << 63 : 0) | (uint64_t{0x7FF} << 52) | fraction);
    }
    if (mantissa == 0) return negative ? -0.0 : 0.0;
    // value = mantissa * 2^e; denormal extended values use the smallest exponent.
    int e = (exponent == 0 ? 1 : exponent) - ExtendedBias - 63;
    const int lead = std::countl_zero(mantissa);
    mantissa <<= lead;
    e -= lead;
    // The unit of the last place of the result: 53 bits, or fewer for denormals.
    const int magnitude = e + 63; // value lies in [2^magnitude, 2^(magnitude+1))
    if (magnitude > 1023) return sign * std::numeric_limits<double>::infinity();
    const int quantum = std::max(magnitude - 52, -1074);
    const uint64_t n = ShiftRightRounded(mantissa, quantum - e);
    return sign * std::ldexp(static_cast<double>(n), quantum);
}

double ExtendedToDouble(const TExtendedBytes& bytes) { return ExtendedToDouble(bytes.data()); }
