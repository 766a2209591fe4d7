// The tags of the timetable file's values, and the errors of reading and
// writing them.
#pragma once

#include <QString>
#include <cstdint>
#include <stdexcept>

// One tag byte precedes every value of a timetable file.
enum TValueType : uint8_t {
    vaNull = 0x00,
    vaList = 0x01,
    vaInt8 = 0x02,
    vaInt16 = 0x03,
    vaInt32 = 0x04,
    vaExtended = 0x05,
    vaString = 0x06,
    vaFalse = 0x08,
    vaTrue = 0x09,
    vaLString = 0x0C,
    vaDate = 0x11,
    vaWString = 0x12,
    vaInt64 = 0x13,
    vaUTF8String = 0x14,
    vaDouble = 0x15
};

// A file that cannot be read: the byte offset of what could not be read and
// why, and the reading stage (see TReadStage of the timetable file).
class EReadError : public std::runtime_error {
public:
    EReadError(qint64 offset, const QString& message, int stage = 0)
        : std::runtime_error(message.toStdString()), fOffset(offset), fMessage(message), fStage(stage)
    {
    }
    qint64 Offset() const { return fOffset; }
    const QString& Message() const { return fMessage; }
    int Stage() const { return fStage; }
    // "Byte 123: message", the text shown after the load failure's UI text.
    QString Text() const { return QStringLiteral("Byte %1: %2").arg(fOffset).arg(fMessage); }

private:
    qint64 fOffset;
    QString fMessage;
    int fStage;
};

// The first string of a file is not one of the known version strings.
class EUnknownFileFormat : public EReadError {
public:
    explicit EUnknownFileFormat(const QString& version)
        : EReadError(0, QStringLiteral("Ukendt filformat: ") + version, -1), fVersion(version)
    {
    }
    const QString& Version() const { return fVersion; }

private:
    QString fVersion;
};

// The stream refused bytes while a file was written.
class EWriteError : public std::runtime_error {
public:
    explicit EWriteError(const QString& message) : std::runtime_error(message.toStdString()), fMessage(message) {}
    const QString& Message() const { return fMessage; }

private:
    QString fMessage;
};
