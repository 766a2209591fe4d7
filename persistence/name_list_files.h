// Plain text list files: hour names (".ths"), day names (".tds") and the
// lines of selection lists (".tsl"). Windows-1252 with CR LF on disk (a file
// that starts with a UTF-8 byte-order mark is read as UTF-8); one entry per
// line; blank lines are skipped on reading.
#pragma once

#include <QString>
#include <QStringList>

inline const QString HourNameFileExt = QStringLiteral(".ths");
inline const QString DayNameFileExt = QStringLiteral(".tds");
inline const QString HourNameFileFilter = QStringLiteral("*.ths|*.ths");
inline const QString DayNameFileFilter = QStringLiteral("*.tds|*.tds");

// False when the file cannot be opened; lines then stays empty. With
// keepBlank the blank lines stay, so that indices are line numbers - 1.
bool ReadListFileLines(const QString& path, QStringList& lines, bool keepBlank = false);
// Writes the file whole or not at all (an existing file is replaced only
// when the new one is complete). Characters outside Windows-1252 become "?".
bool WriteListFileLines(const QString& path, const QStringList& lines);

// Hour and day names, one per line.
bool LoadNameListFile(const QString& path, QStringList& names);
bool SaveNameListFile(const QString& path, const QStringList& names);
