/*
 * Converts between the single-byte code page and QString one unit at a time. Decoding turns each
 * byte into one UTF-16 unit through the table, and encoding searches the same table in reverse.
 */
#include "persistence/ansi_codepage.h"

namespace {
// 0x80..0x9F; 0 marks the five bytes the code page leaves undefined, which
// map to the control character of the same number.
constexpr char16_t High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                               0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t Decode(uint8_t b)
{
    // Bytes outside 0x80..0x9F equal their code point. A zero table entry falls back to the byte
    // itself.
    if (b >= 0x80 && b < 0xA0) return High[b - 0x80] ? High[b - 0x80] : char16_t(b);
    return char16_t(b);
}
} // namespace

QString AnsiToString(QByteArrayView bytes)
{
    QString s(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) s[i] = QChar(Decode(static_cast<uint8_t>(bytes[i])));
    return s;
}

QByteArray StringToAnsi(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        char b = '?';
        // ASCII and 0xA0..0xFF map straight to bytes. Every other unit is matched against all 32
        // decoded high bytes, so the undefined control characters round-trip too. Anything
        // unmatched, including each half of a surrogate pair, becomes '?'.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            b = static_cast<char>(u);
        } else {
            for (int i = 0; i < 32; ++i)
                if (Decode(static_cast<uint8_t>(0x80 + i)) == u) {
                    b = static_cast<char>(0x80 + i);
                    break;
                }
        }
        out.append(b);
    }
    return out;
}
