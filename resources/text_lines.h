// Lines of the editor's small text files (rule and colour files), and the
// message that names where such a file could not be read.
#pragma once

#include <QString>
#include <QStringList>

// The lines of a text, ended by CR LF or LF; a last line break ends the
// last line rather than starting an empty one.
QStringList TextLines(const QString& text);

// "Error reading file "<path>" line <n>: <line>", a line break and what was
// wrong with the line.
QString ReadErrorText(const QString& path, int lineNumber, const QString& line, const QString& what);
