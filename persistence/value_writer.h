// Writes the tagged values of a timetable file through a 4096-byte buffer.
#pragma once

#include "persistence/value_types.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

class QIODevice;

class TValueWriter {
public:
    explicit TValueWriter(QIODevice& device);
    // Writes out what is buffered; errors at this point are lost, so call
    // Flush first where they matter.
    ~TValueWriter();
    TValueWriter(const TValueWriter&) = delete;
    TValueWriter& operator=(const TValueWriter&) = delete;

    // The shortest of vaInt8, vaInt16, vaInt32 and vaInt64 that holds the value.
    void WriteInteger(int64_t value);
    void WriteBoolean(bool value);
    // Always vaExtended.
    void WriteFloat(double value);
    void WriteDate(const QDateTime& value);
    void WriteDateValue(double value);
    // By the string rule: UTF-8 when it is shorter than UTF-16 (vaString,
    // vaLString or vaUTF8String), otherwise vaWString.
    void WriteString(const QString& value);
    void WriteListBegin() { WriteValueType(vaList); }
    void WriteListEnd() { WriteValueType(vaNull); }
    void WriteValueType(TValueType type);
    // Untagged bytes.
    void Write(const void* bytes, qint64 count);
    // Passes the buffer to the device; raises EWriteError when it refuses.
    void Flush();
    // Bytes written so far, buffered ones included.
    qint64 Position() const { return fWritten + fUsed; }

private:
    template <class T>
    void PutLE(T value);

    QIODevice& fDevice;
    std::array<char, 4096> fBuffer;
    qint64 fUsed = 0;
    qint64 fWritten = 0;
};

// A local date and time as a file date; an invalid one is 0 (30 December 1899).
double DateTimeToFileDate(const QDateTime& value);
