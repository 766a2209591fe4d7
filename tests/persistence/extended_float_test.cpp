#include "persistence/extended_float.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace {
TExtendedBytes Bytes(std::initializer_list<int> b)
{
    TExtendedBytes r{};
    size_t i = 0;
    for (int v : b) r[i++] = static_cast<uint8_t>(v);
    return r;
}
uint64_t Bits(double d) { return std::bit_cast<uint64_t>(d); }
} // namespace

struct KnownExtended {
    double value;
    TExtendedBytes bytes;
};
class ExtendedKnownTest : public ::testing::TestWithParam<KnownExtended> {};
TEST_P(ExtendedKnownTest, EncodesAndDecodes)
{
    const auto& c = GetParam();
    EXPECT_EQ(DoubleToExtended(c.value), c.bytes) << c.value;
    EXPECT_EQ(Bits(ExtendedToDouble(c.bytes)), Bits(c.value)) << c.value;
}
INSTANTIATE_TEST_SUITE_P(
    Patterns, ExtendedKnownTest,
    ::testing::Values(KnownExtended{1.0, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
                      KnownExtended{-2.0, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0})},
                      KnownExtended{0.5, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F})},
                      KnownExtended{3.0, Bytes({0, 0, 0, 0, 0, 0, 0, 0xC0, 0x00, 0x40})},
                      KnownExtended{0.0, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
                      KnownExtended{-0.0, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80})},
                      KnownExtended{std::numeric_limits<double>::infinity(),
                                    Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F})},
                      // The smallest denormal double, 2^-1074.
                      KnownExtended{std::numeric_limits<double>::denorm_min(),
                                    Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xCD, 0x3B})}));

TEST(ExtendedFloatTest, EveryKindOfDoubleRoundTripsBitForBit)
{
    const double values[] = {1.0,
                             -1.0,
                             0.1,
                             1.0 / 3.0,
                             123456.789,
                             -0.8125,
                             5e9,
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::min() / 2,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::denorm_min() * 12345,
                             std::numeric_limits<double>::epsilon(),
                             1.0 + std::numeric_limits<double>::epsilon(),
                             -0.0,
                             -std::numeric_limits<double>::infinity(),
                             std::bit_cast<double>(uint64_t{0x7FF8000000000001}),
                             std::bit_cast<double>(uint64_t{0xFFF0000000000ABC})};
    for (double v : values) EXPECT_EQ(Bits(ExtendedToDouble(DoubleToExtended(v))), Bits(v)) << v;
}

TEST(ExtendedFloatTest, ExtraMantissaBitsRoundToNearestEven)
{
    // 1.0 with half a double unit in the last place: ties go to the even 1.0.
    EXPECT_EQ(ExtendedToDouble(Bytes({0x00, 0x04, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})), 1.0);
    // Just above half a unit rounds up.
    EXPECT_EQ(ExtendedToDouble(Bytes({0x01, 0x04, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})), 1.0 + 0x1p-52);
    // One and a half units: the tie goes up to the even two units.
    EXPECT_EQ(ExtendedToDouble(Bytes({0x00, 0x0C, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})), 1.0 + 0x1p-51);
    // All ones rounds up into the next power of two.
    EXPECT_EQ(ExtendedToDouble(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F})), 2.0);
}

TEST(ExtendedFloatTest, ValuesBeyondTheDoubleRange)
{
    // 2^1024 and beyond overflow; 2^-1075 exactly is a tie that rounds to zero;
    // a little more becomes the smallest denormal.
    EXPECT_EQ(ExtendedToDouble(Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x43})), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ExtendedToDouble(Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xC3})), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(Bits(ExtendedToDouble(Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xCC, 0xBB}))), Bits(-0.0));
    EXPECT_EQ(ExtendedToDouble(Bytes({1, 0, 0, 0, 0, 0, 0, 0x80, 0xCC, 0x3B})), std::numeric_limits<double>::denorm_min());
    // The largest extended value, and a denormal extended one.
    EXPECT_EQ(ExtendedToDouble(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x7F})),
              std::numeric_limits<double>::infinity());
    EXPECT_EQ(ExtendedToDouble(Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0})), 0.0);
    // An extended NaN whose payload lies below double precision stays a NaN.
    EXPECT_TRUE(std::isnan(ExtendedToDouble(Bytes({1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}))));
}
