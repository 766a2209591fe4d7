/*
 * Decodes the tagged values of a timetable file held in memory. Each Read method takes one tag
 * byte, records where that value began, and decodes a little-endian payload. Any overrun or
 * unexpected tag raises EReadError, carrying that start offset and the stage last set by SetStage.
 * All byte access goes through Take, the single bounds check. Dates are days counted from 30
 * December 1899, with the time of day as the fraction.
 */
#include "persistence/value_reader.h"

#include "persistence/ansi_codepage.h"
#include "persistence/extended_float.h"

#include <QIODevice>
#include <cmath>
#include <cstring>

namespace {
const QDate FileDateBase(1899, 12, 30);
constexpr double MinFileDate = -693594.0; // 1 January 1
constexpr double MaxFileDate = 2958466.0; // 1 January 10000
constexpr qint64 MsPerDay = 86400000;
} // namespace

// Both bounds are exclusive, and NaN and the infinities fail isfinite.
bool FileDateInRange(double value) { return std::isfinite(value) && value > MinFileDate && value < MaxFileDate; }

QDateTime FileDateToDateTime(double value)
{
    if (!FileDateInRange(value)) return QDateTime();
    const double whole = std::trunc(value);
    // The fraction is taken forward from midnight even for negative values. Example: -1.25 gives
    // 29 December 1899 at 06:00. A fraction that rounds up to a whole day is held at 23:59:59.999
    // so it cannot spill into the next day.
    qint64 ms = std::llround(std::fabs(value - whole) * MsPerDay);
    if (ms >= MsPerDay) ms = MsPerDay - 1;
    return QDateTime(FileDateBase.addDays(static_cast<qint64>(whole)), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

TValueReader::TValueReader(QByteArray bytes) : fBytes(std::move(bytes)) {}

TValueReader TValueReader::FromDevice(QIODevice& device)
{
    // readAll takes the bytes from the device's current position on, so error offsets count from
    // there.
    if (!device.isReadable()) throw EReadError(device.isOpen() ? device.pos() : 0, QStringLiteral("the file cannot be read"));
    return TValueReader(device.readAll());
}

void TValueReader::FailAt(qint64 offset, const QString& message) const { throw EReadError(offset, message, fStage); }

void TValueReader::WrongTag(uint8_t tag, const char* expected) const
{
    Fail(QStringLiteral("expected %1, found tag 0x%2")
             .arg(QLatin1String(expected))
             .arg(tag, 2, 16, QLatin1Char('0')));
}

const char* TValueReader::Take(qint64 count)
{
    // Any read that would run past the end fails here. The returned pointer stays valid as long as
    // fBytes is unchanged.
    if (count < 0 || count > Remaining()) Fail(QStringLiteral("unexpected end of file"));
    const char* p = fBytes.constData() + fPos;
    fPos += count;
    return p;
}

template <class T>
T TValueReader::TakeLE()
{
    const auto* p = reinterpret_cast<const uint8_t*>(Take(sizeof(T)));
    uint64_t v = 0;
    // Built from the highest byte down and then narrowed to T, so signed types come out negative.
    // Example: FE FF as int16_t gives -2.
    for (int i = int(sizeof(T)) - 1; i >= 0; --i) v = (v << 8) | p[i];
    return static_cast<T>(v);
}

uint8_t TValueReader::TakeTag()
{
    // Marks the start of this value so that Fail reports its tag offset rather than a position
    // inside the value.
    fValueStart = fPos;
    return static_cast<uint8_t>(*Take(1));
}

TValueType TValueReader::NextValue() const
{
    // Only peeks, so the error offset is fPos itself.
    if (AtEnd()) FailAt(fPos, QStringLiteral("unexpected end of file"));
    return static_cast<TValueType>(static_cast<uint8_t>(fBytes[fPos]));
}

int32_t TValueReader::ReadInteger()
{
    switch (const uint8_t tag = TakeTag()) {
    case vaInt8: return TakeLE<int8_t>();
    case vaInt16: return TakeLE<int16_t>();
    case vaInt32: return TakeLE<int32_t>();
    // vaInt64 is refused here; only ReadInt64 accepts it.
    default: WrongTag(tag, "an integer");
    }
}

int64_t TValueReader::ReadInt64()
{
    // The peek leaves other tags to ReadInteger, which consumes the tag and reports a wrong one.
    if (NextValue() != vaInt64) return ReadInteger();
    TakeTag();
    return TakeLE<int64_t>();
}

bool TValueReader::ReadBoolean()
{
    switch (const uint8_t tag = TakeTag()) {
    case vaTrue: return true;
    case vaFalse: return false;
    default: WrongTag(tag, "a Boolean");
    }
}

double TValueReader::TakeDouble()
{
    const uint64_t bits = TakeLE<uint64_t>();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

double TValueReader::ReadFloat()
{
    switch (NextValue()) {
    case vaExtended: TakeTag(); return ExtendedToDouble(reinterpret_cast<const uint8_t*>(Take(10)));
    case vaDouble: {
        TakeTag();
        return TakeDouble();
    }
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64: return static_cast<double>(ReadInt64());
    // The tag is taken first so that the error points at the unexpected tag.
    default: WrongTag(TakeTag(), "a float");
    }
}

double TValueReader::ReadDateValue()
{
    switch (NextValue()) {
    case vaDate: {
        TakeTag();
        return TakeDouble();
    }
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64: return static_cast<double>(ReadInt64());
    default: WrongTag(TakeTag(), "a date");
    }
}

QDateTime TValueReader::ReadDate()
{
    const double v = ReadDateValue();
    // Checked here so that an out-of-range date is a read error and not an invalid QDateTime.
    if (!FileDateInRange(v)) Fail(QStringLiteral("date out of range"));
    return FileDateToDateTime(v);
}

QString TValueReader::ReadString()
{
    switch (const uint8_t tag = TakeTag()) {
    case vaString: {
        // The short form has a one-byte length of at most 255; the other forms use a 32-bit
        // length.
        const uint8_t n = TakeLE<uint8_t>();
        return AnsiToString(QByteArrayView(Take(n), n));
    }
    case vaLString: {
        const uint32_t n = TakeLE<uint32_t>();
        return AnsiToString(QByteArrayView(Take(n), n));
    }
    case vaUTF8String: {
        const uint32_t n = TakeLE<uint32_t>();
        return QString::fromUtf8(Take(n), n);
    }
    case vaWString: {
        const uint32_t n = TakeLE<uint32_t>();
        // The count is in UTF-16 units of two bytes each. Widening to qint64 keeps the doubled
        // count from wrapping, and Take fails before the QString is allocated.
        const auto* p = reinterpret_cast<const uint8_t*>(Take(qint64(n) * 2));
        QString s(qsizetype(n), Qt::Uninitialized);
        for (uint32_t i = 0; i < n; ++i) s[i] = QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
        return s;
    }
    default: WrongTag(tag, "a string");
    }
}

void TValueReader::CheckValue(TValueType type)
{
    const uint8_t tag = TakeTag();
    if (tag != type) WrongTag(tag, type == vaList ? "the start of a list" : type == vaNull ? "the end of a list" : "a tag");
}

void TValueReader::Read(void* buffer, qint64 count)
{
    fValueStart = fPos;
    std::memcpy(buffer, Take(count), static_cast<size_t>(count));
}

int TValueReader::ReadCount(int minBytesPerItem)
{
    const int32_t n = ReadInteger();
    if (n < 0) Fail(QStringLiteral("negative count %1").arg(n));
    // Refuses absurd counts before anything is allocated. A minimum below 1 counts as 1. Example:
    // a count of 1000 at 4 bytes per item with 3000 bytes left fails.
    if (qint64(n) * std::max(1, minBytesPerItem) > Remaining())
        Fail(QStringLiteral("count %1 exceeds what is left of the file").arg(n));
    return n;
}
