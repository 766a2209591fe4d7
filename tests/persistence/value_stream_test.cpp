/*
 * Tests a tagged binary value format, written by TValueWriter to a QIODevice and read by
 * TValueReader from a byte array. Each value is a tag followed by its payload. The tests pin the
 * exact bytes for integers and strings and read them back. They check which other forms a reader
 * accepts for a kind of value. Every failed read must raise EReadError with the offset where the
 * failing value starts. Date conversion, buffered output and a refused write complete the set.
 */
#include "persistence/value_reader.h"
#include "persistence/value_writer.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <functional>

namespace {
// Runs write against a writer on an in-memory buffer. The inner block ends the writer before the
// bytes are returned, so output it still held has reached the buffer.
QByteArray Written(const std::function<void(TValueWriter&)>& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        TValueWriter w(buffer);
        write(w);
    }
    return bytes;
}
QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }
} // namespace

struct IntegerForm {
    int64_t value;
    const char* hex;
};
class IntegerFormTest : public ::testing::TestWithParam<IntegerForm> {};
// The writer must pick the shortest form that holds the value. By their lengths, the expected
// bytes give 127 and -128 one payload byte, 128 and -32768 two, -32769 and 2147483647 four, and
// values past 32 bits eight. ReadInt64 must read every form back with nothing left over.
TEST_P(IntegerFormTest, ShortestFormAndBack)
{
    const auto& c = GetParam();
    EXPECT_EQ(Written([&](TValueWriter& w) { w.WriteInteger(c.value); }).toHex(), QByteArray(c.hex)) << c.value;
    TValueReader r(Hex(c.hex));
    EXPECT_EQ(r.ReadInt64(), c.value);
    EXPECT_TRUE(r.AtEnd());
}
INSTANTIATE_TEST_SUITE_P(Values, IntegerFormTest,
                         ::testing::Values(IntegerForm{127, "027f"}, IntegerForm{-128, "0280"},
                                           IntegerForm{128, "038000"}, IntegerForm{1000, "03e803"},
                                           IntegerForm{-32768, "030080"}, IntegerForm{-32769, "04ff7fffff"},
                                           IntegerForm{2147483647, "04ffffff7f"},
                                           IntegerForm{5000000000, "1300f2052a01000000"},
                                           IntegerForm{-2147483649LL, "13ffffff7fffffffff"}));

struct StringForm {
    QString text;
    const char* head; // tag and length
    int payload;      // bytes after the head
};
class StringFormTest : public ::testing::TestWithParam<StringForm> {};
// The head must match byte for byte, and the whole output must be exactly the head plus the
// payload, so both the chosen form and the length field are checked.
TEST_P(StringFormTest, StringRuleAndBack)
{
    const auto& c = GetParam();
    const QString& s = c.text;
    const QByteArray b = Written([&](TValueWriter& w) { w.WriteString(s); });
    const QByteArray head = Hex(c.head);
    EXPECT_EQ(b.left(head.size()).toHex(), head.toHex());
    EXPECT_EQ(b.size(), head.size() + c.payload);
    TValueReader r(b);
    EXPECT_EQ(r.ReadString(), s);
    EXPECT_TRUE(r.AtEnd());
}
INSTANTIATE_TEST_SUITE_P(
    Forms, StringFormTest,
    ::testing::Values(StringForm{QString(), "1200000000", 0}, StringForm{QStringLiteral("abc"), "0603", 3},
                      // Æ takes two UTF-8 bytes: 5 < 2 * 4.
                      StringForm{QString::fromUtf16(u"\u00C6ble"), "1405000000", 5},
                      // Three characters of three UTF-8 bytes each: 9 is not less than 6.
                      StringForm{QString::fromUtf16(u"\u0800\u4E2D\uFFFD"), "1203000000", 6},
                      StringForm{QString(300, QLatin1Char('a')), "0c2c010000", 300}));

// Both strings are in a one-byte form. The expected text shows those bytes decoded through the
// ANSI code page rather than as UTF-8.
TEST(ValueReaderTest, SingleByteStringsUseTheAnsiCodePage)
{
    TValueReader r(Hex("0603803fe9" "0c02000000c6f8"));
    EXPECT_EQ(r.ReadString(), QString::fromUtf16(u"\u20AC?\u00E9"));
    EXPECT_EQ(r.ReadString(), QString::fromUtf16(u"\u00C6\u00F8"));
}

TEST(ValueReaderTest, AcceptedFormsPerKindOfValue)
{
    // A float from an integer, from vaDouble and from vaExtended; a date from an integer.
    TValueReader r(Hex("03e803" "15000000000000f83f" "050000000000000080ff3f" "04ae8e0000" "0908"));
    EXPECT_EQ(r.ReadFloat(), 1000.0);
    EXPECT_EQ(r.ReadFloat(), 1.5);
    EXPECT_EQ(r.ReadFloat(), 1.0);
    EXPECT_EQ(r.ReadDate(), QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_FALSE(r.ReadBoolean());
}

// A byte sequence, the reads to run on it, and the offset EReadError must report: where the
// failing value begins, not where reading stopped.
struct BadValue {
    const char* hex;
    std::function<void(TValueReader&)> read;
    qint64 offset;
};
class BadValueTest : public ::testing::TestWithParam<BadValue> {};
// The reads must throw; if they return, FAIL marks the case.
TEST_P(BadValueTest, ReportsTheOffsetOfTheValue)
{
    const auto& c = GetParam();
    TValueReader r(Hex(c.hex));
    try {
        c.read(r);
        FAIL() << "read " << c.hex << " without error";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Offset(), c.offset) << e.Text().toStdString();
    }
}
// The lambdas use the comma operator, so their reads run left to right. When a first integer takes
// two bytes, the failing value starts at 2. When the failing value is the first read, the offset
// is 0.
INSTANTIATE_TEST_SUITE_P(
    Values, BadValueTest,
    ::testing::Values(
        // A 64-bit value where an integer must stand.
        BadValue{"02011300f2052a01000000", [](TValueReader& r) { r.ReadInteger(), r.ReadInteger(); }, 2},
        // A string where a Boolean must stand.
        BadValue{"0900", [](TValueReader& r) { r.ReadBoolean(), r.ReadBoolean(); }, 1},
        BadValue{"0601", [](TValueReader& r) { r.ReadListBegin(); }, 0},
        BadValue{"01", [](TValueReader& r) { r.ReadListEnd(); }, 0},
        // Payloads cut short.
        BadValue{"0203ff", [](TValueReader& r) { r.ReadInteger(), r.ReadInteger(); }, 2},
        BadValue{"0605616263", [](TValueReader& r) { r.ReadString(); }, 0},
        BadValue{"12ffffff7f4100", [](TValueReader& r) { r.ReadString(); }, 0},
        BadValue{"0500000000", [](TValueReader& r) { r.ReadFloat(); }, 0},
        BadValue{"", [](TValueReader& r) { r.ReadBoolean(); }, 0},
        // A count the rest of the file cannot hold, and a negative one.
        BadValue{"02050909", [](TValueReader& r) { r.ReadCount(); }, 0},
        BadValue{"02ff", [](TValueReader& r) { r.ReadCount(); }, 0},
        // A date that is not a number or beyond the year 9999.
        BadValue{"11000000000000f87f", [](TValueReader& r) { r.ReadDate(); }, 0},
        BadValue{"0400e1f505", [](TValueReader& r) { r.ReadDate(); }, 0},
        BadValue{"0203", [](TValueReader& r) {
            char b[4];
            r.ReadInteger();
            // The integer ends at byte 2, so the raw read of four bytes finds nothing left and
            // reports offset 2.
            r.Read(b, 4);
        }, 2}));

// File dates count days from day zero, with the time as a fraction of a day: six hours add .25.
// Before day zero the fraction counts away from zero, so six hours into day -1 is -1.25, not
// -0.75. Both directions must be exact.
TEST(ValueDateTest, DaysSinceTheLastDaysOf1899)
{
    const struct {
        QDateTime time;
        double value;
    } cases[] = {{QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
                 {QDateTime(QDate(2000, 1, 1), QTime(6, 0)), 36526.25},
                 {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25}};
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeToFileDate(c.time), c.value) << c.time.toString().toStdString();
        EXPECT_EQ(FileDateToDateTime(c.value), c.time) << c.value;
    }
    // Milliseconds must survive a write and a read through the stream, not only the conversion.
    const QDateTime odd(QDate(2026, 8, 10), QTime(13, 47, 11, 123));
    TValueReader r(Written([&](TValueWriter& w) { w.WriteDate(odd); }));
    EXPECT_EQ(r.ReadDate(), odd);
}

// Five thousand integers written through one writer must come back intact and in the order
// written.
TEST(ValueWriterTest, LargeOutputPassesThroughTheBufferInOrder)
{
    const QByteArray b = Written([](TValueWriter& w) {
        for (int i = 0; i < 5000; ++i) w.WriteInteger(i);
    });
    TValueReader r(b);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(r.ReadInteger(), i);
    EXPECT_TRUE(r.AtEnd());
}

// The buffer is open only for reading, so the device refuses the bytes. WriteInteger must not
// throw here; the failure is expected when Flush passes the bytes on.
TEST(ValueWriterTest, RefusedBytesRaiseAWriteError)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TValueWriter w(buffer);
    w.WriteInteger(1);
    EXPECT_THROW(w.Flush(), EWriteError);
}
