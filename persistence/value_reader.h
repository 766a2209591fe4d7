// Reads the tagged values of a timetable file from memory; every failure is
// an EReadError with the byte offset of the value that could not be read.
#pragma once

#include "persistence/value_types.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>

class QIODevice;

class TValueReader {
public:
    explicit TValueReader(QByteArray bytes);
    // Reads the rest of the device; a device that cannot be read gives an error.
    static TValueReader FromDevice(QIODevice& device);

    qint64 Position() const { return fPos; }
    qint64 Size() const { return fBytes.size(); }
    qint64 Remaining() const { return Size() - fPos; }
    bool AtEnd() const { return fPos >= Size(); }
    // The reading stage that errors report (see EReadError::Stage).
    void SetStage(int stage) { fStage = stage; }
    int Stage() const { return fStage; }

    // The tag of the next value, without reading it.
    TValueType NextValue() const;

    // vaInt8, vaInt16 or vaInt32.
    int32_t ReadInteger();
    // Any integer form, vaInt64 included.
    int64_t ReadInt64();
    bool ReadBoolean();
    // vaExtended, vaDouble or any integer form.
    double ReadFloat();
    // vaDate or any integer form: days since 30 December 1899, time as fraction.
    double ReadDateValue();
    QDateTime ReadDate();
    // Any of the four string forms; single-byte forms in the ANSI code page.
    QString ReadString();
    // Fails unless the next tag is the given one (used for list start and end).
    void CheckValue(TValueType type);
    void ReadListBegin() { CheckValue(vaList); }
    void ReadListEnd() { CheckValue(vaNull); }
    // Untagged bytes.
    void Read(void* buffer, qint64 count);
    // A non-negative count (an integer) of items that take at least
    // minBytesPerItem bytes each; a count the rest of the file cannot hold
    // is an error.
    int ReadCount(int minBytesPerItem = 1);

    // Raises an EReadError at the given offset (the current value's by default).
    [[noreturn]] void Fail(const QString& message) const { FailAt(fValueStart, message); }
    [[noreturn]] void FailAt(qint64 offset, const QString& message) const;

private:
    uint8_t TakeTag();
    const char* Take(qint64 count);
    template <class T>
    T TakeLE();
    // An IEEE double of 8 little-endian bytes.
    double TakeDouble();
    [[noreturn]] void WrongTag(uint8_t tag, const char* expected) const;

    QByteArray fBytes;
    qint64 fPos = 0;
    qint64 fValueStart = 0;
    int fStage = 0;
};

// A file date as a local date and time; dates beyond the years 1..9999 or
// not a number are refused by the reader.
QDateTime FileDateToDateTime(double value);
bool FileDateInRange(double value);
