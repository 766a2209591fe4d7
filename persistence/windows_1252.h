// The Windows-1252 code page of timetable file texts, lesson lists and other
// exchange files.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Every byte has a character: the five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) read as the control characters U+0081 etc.
QChar Windows1252ToChar(unsigned char byte);
QString Windows1252ToString(QByteArrayView bytes);
// Characters outside the code page are written as "?"; the five control
// characters above go back to their own bytes.
char CharToWindows1252(QChar c);
QByteArray StringToWindows1252(const QString& text);
