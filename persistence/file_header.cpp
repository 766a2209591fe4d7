/*
 * Keeps the 128-byte header as raw bytes and reads or writes each field in place at a fixed
 * offset, so a read file's unknown bytes survive a later write. PrepareFileHeader fills the
 * version text and owner before a save, and CurrentFileHeader hands out one static instance that
 * loads and saves share.
 */
#include "persistence/file_header.h"

#include "persistence/ansi_codepage.h"
#include "persistence/file_kinds.h"

#include <algorithm>

TFileHeader::TFileHeader()
{
    SetHours(8);
    SetDays(5);
    SetOwnerName(QStringLiteral("VAK"));
}

void TFileHeader::SetHours(int hours) { fBytes[HoursAt] = static_cast<uint8_t>(std::clamp(hours, 0, 255)); }
void TFileHeader::SetDays(int days) { fBytes[DaysAt] = static_cast<uint8_t>(std::clamp(days, 0, 255)); }

QString TFileHeader::Text(int at, int width) const
{
    // The stored length byte is capped at the field width, so a length byte of 200 in the 16-byte
    // version field still reads only 16 bytes.
    const int n = std::min<int>(fBytes[static_cast<size_t>(at)], width);
    return AnsiToString(QByteArrayView(reinterpret_cast<const char*>(fBytes.data()) + at + 1, n));
}

void TFileHeader::SetText(int at, int width, const QString& text)
{
    // The text is cut to the field width before conversion, and the length byte then records the
    // converted byte count.
    const QByteArray b = StringToAnsi(text.left(width));
    fBytes[static_cast<size_t>(at)] = static_cast<uint8_t>(b.size());
    std::copy(b.begin(), b.end(), fBytes.begin() + at + 1);
}

std::array<uint8_t, TFileHeader::Size> TFileHeader::FileBytes() const
{
    std::array<uint8_t, Size> b = fBytes;
    std::fill(b.begin(), b.begin() + ReservedSize, uint8_t{0});
    return b;
}

void PrepareFileHeader(TFileHeader& header, const QString& schoolName)
{
    if (header.IsDemo()) return;
    header.SetVersionText(FileVersionString(CurrentFileKind));
    header.SetOwnerName(schoolName.isEmpty() ? QStringLiteral("VAK Virodod") : schoolName);
}

TFileHeader& CurrentFileHeader()
{
    static TFileHeader header;
    return header;
}
