// The single-byte code page (Windows-1252) that old timetable files and the
// file header use for text.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

QString AnsiToString(QByteArrayView bytes);
// Characters the code page lacks become '?'.
QByteArray StringToAnsi(const QString& text);
