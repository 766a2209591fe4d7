/*
 * Writes the tagged values that TValueReader reads. Bytes collect in fBuffer and go to the device
 * in chunks, and Flush raises EWriteError when the device takes fewer bytes than offered. The
 * destructor flushes the rest but swallows that error, so a caller that must know the outcome has
 * to call Flush itself. Integers use the smallest tag that fits, floats go out as 10-byte extended
 * values, and strings choose among the single-byte, UTF-8 and UTF-16 forms.
 */
#include "persistence/value_writer.h"

#include "persistence/extended_float.h"

#include <QIODevice>
#include <cstring>
#include <limits>

double DateTimeToFileDate(const QDateTime& value)
{
    // An invalid value is written as 0, the base date at midnight.
    if (!value.isValid()) return 0;
    const qint64 days = QDate(1899, 12, 30).daysTo(value.date());
    const double fraction = value.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the base date the whole part counts days back and the fraction
    // still runs forward from midnight.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

TValueWriter::TValueWriter(QIODevice& device) : fDevice(device) {}

TValueWriter::~TValueWriter()
{
    try {
        Flush();
    } catch (const EWriteError&) {
    }
}

void TValueWriter::Flush()
{
    if (fUsed == 0) return;
    const qint64 n = fUsed;
    // Emptied before the write, so a failed chunk is not sent again by the destructor's Flush;
    // fWritten counts only chunks that went out.
    fUsed = 0;
    if (fDevice.write(fBuffer.data(), n) != n)
        throw EWriteError(QStringLiteral("the file could not be written: ") + fDevice.errorString());
    fWritten += n;
}

void TValueWriter::Write(const void* bytes, qint64 count)
{
    const char* p = static_cast<const char*>(bytes);
    while (count > 0) {
        if (fUsed == qint64(fBuffer.size())) Flush();
        // A write longer than the buffer is split across as many flushes as it needs.
        const qint64 n = std::min<qint64>(count, qint64(fBuffer.size()) - fUsed);
        std::memcpy(fBuffer.data() + fUsed, p, static_cast<size_t>(n));
        fUsed += n;
        p += n;
        count -= n;
    }
}

template <class T>
void TValueWriter::PutLE(T value)
{
    char b[sizeof(T)];
    auto v = static_cast<uint64_t>(value);
    // Negative values are sign-extended to 64 bits, and only the low sizeof(T) bytes go out.
    // Example: int16_t -2 becomes FE FF.
    for (size_t i = 0; i < sizeof(T); ++i, v >>= 8) b[i] = static_cast<char>(v & 0xFF);
    Write(b, sizeof b);
}

void TValueWriter::WriteValueType(TValueType type) { PutLE<uint8_t>(type); }

void TValueWriter::WriteInteger(int64_t value)
{
    // Example: 200 goes out as vaInt16 C8 00. Values beyond the int32 range get vaInt64, which
    // ReadInteger refuses; only ReadInt64 and ReadFloat accept it.
    if (value >= -128 && value <= 127) {
        WriteValueType(vaInt8);
        PutLE<int8_t>(static_cast<int8_t>(value));
    } else if (value >= -32768 && value <= 32767) {
        WriteValueType(vaInt16);
        PutLE<int16_t>(static_cast<int16_t>(value));
    } else if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
        WriteValueType(vaInt32);
        PutLE<int32_t>(static_cast<int32_t>(value));
    } else {
        WriteValueType(vaInt64);
        PutLE<int64_t>(value);
    }
}

void TValueWriter::WriteBoolean(bool value) { WriteValueType(value ? vaTrue : vaFalse); }

void TValueWriter::WriteFloat(double value)
{
    // Always the extended form, never vaDouble, although the reader accepts both.
    WriteValueType(vaExtended);
    const TExtendedBytes b = DoubleToExtended(value);
    Write(b.data(), qint64(b.size()));
}

void TValueWriter::WriteDateValue(double value)
{
    WriteValueType(vaDate);
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutLE<uint64_t>(bits);
}

void TValueWriter::WriteDate(const QDateTime& value) { WriteDateValue(DateTimeToFileDate(value)); }

void TValueWriter::WriteString(const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    // The short forms are used only when the UTF-8 bytes are fewer than the UTF-16 form's.
    // Example: "abc" gives vaString with 3 bytes, "Østerbro" takes 9 UTF-8 bytes against 16 and
    // gives vaUTF8String, and "Ø" takes 2 against 2 and gives vaWString. An empty string also ends
    // up as vaWString with count 0.
    if (utf8.size() < 2 * value.size()) {
        bool high = false;
        // Without any byte of 0x80 or above, the text is plain ASCII, so it is written in a
        // single-byte form.
        for (char c : utf8) high = high || static_cast<uint8_t>(c) >= 0x80;
        if (high) {
            WriteValueType(vaUTF8String);
            PutLE<uint32_t>(static_cast<uint32_t>(utf8.size()));
        } else if (utf8.size() <= 255) {
            WriteValueType(vaString);
            PutLE<uint8_t>(static_cast<uint8_t>(utf8.size()));
        } else {
            WriteValueType(vaLString);
            PutLE<uint32_t>(static_cast<uint32_t>(utf8.size()));
        }
        Write(utf8.constData(), utf8.size());
        return;
    }
    WriteValueType(vaWString);
    PutLE<uint32_t>(static_cast<uint32_t>(value.size()));
    for (QChar c : value) PutLE<uint16_t>(c.unicode());
}
