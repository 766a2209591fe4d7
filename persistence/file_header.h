// The 128-byte header record of a timetable file, kept process-wide as the
// header of the last file read or written.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

class TFileHeader {
public:
    static constexpr int Size = 128;
    static constexpr int VersionTextWidth = 16;
    static constexpr int OwnerNameWidth = 88;

    // Hours 8, days 5, empty version text, owner "VAK".
    TFileHeader();

    int Hours() const { return fBytes[HoursAt]; }
    int Days() const { return fBytes[DaysAt]; }
    // Sizes beyond a byte are stored as 255.
    void SetHours(int hours);
    void SetDays(int days);
    // Length-prefixed single-byte texts; setting one leaves the bytes after
    // the new length as they were.
    QString VersionText() const { return Text(VersionAt, VersionTextWidth); }
    void SetVersionText(const QString& text) { SetText(VersionAt, VersionTextWidth, text); }
    QString OwnerName() const { return Text(OwnerAt, OwnerNameWidth); }
    void SetOwnerName(const QString& text) { SetText(OwnerAt, OwnerNameWidth, text); }
    bool IsDemo() const { return OwnerName() == QLatin1String("DEMO"); }

    // The bytes as written: the 20 reserved bytes as zeros.
    std::array<uint8_t, Size> FileBytes() const;
    // Takes all 128 bytes as read.
    void SetFileBytes(const std::array<uint8_t, Size>& bytes) { fBytes = bytes; }
    const std::array<uint8_t, Size>& Bytes() const { return fBytes; }

private:
    static constexpr int ReservedSize = 20;
    static constexpr int HoursAt = 20;
    static constexpr int DaysAt = 21;
    static constexpr int VersionAt = 22;
    static constexpr int OwnerAt = 39;
    QString Text(int at, int width) const;
    void SetText(int at, int width, const QString& text);

    std::array<uint8_t, Size> fBytes{};
};

// Before saving: unless the owner is "DEMO", the version text becomes the
// current version string and the owner the school's name, or "VAK Virodod"
// when none is known.
void PrepareFileHeader(TFileHeader& header, const QString& schoolName);

// The process-wide header record.
TFileHeader& CurrentFileHeader();
