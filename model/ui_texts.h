// Numbered user-interface texts (Danish). Parameters for the next text are put
// into TextParams first; a text takes them through the placeholders %1, %2, %3.
#pragma once

#include <QString>
#include <array>

extern std::array<QString, 5> TextParams;
// When true (command-line switch "ShowTxtId") every text is prefixed with "n:".
extern bool ShowTxtId;

QString GetUIText(int n);
// Same, with explicit parameters (does not touch TextParams).
QString GetUIText(int n, const QString& p0, const QString& p1 = QString(), const QString& p2 = QString());
bool HasUIText(int n);
