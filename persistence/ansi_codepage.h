// The single-byte code page (Windows-1252) that old timetable files and the
// file header use for text.
#pragma once

#include "persistence/windows_1252.h"

inline QString AnsiToString(QByteArrayView bytes) { return Windows1252ToString(bytes); }
// Characters the code page lacks become '?'.
inline QByteArray StringToAnsi(const QString& text) { return StringToWindows1252(text); }
