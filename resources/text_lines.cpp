/*
 * Splits the editor's small text files into lines and builds the read-error message that the
 * loaders report.
 */
#include "resources/text_lines.h"

QStringList TextLines(const QString& text)
{
    QString t = text;
    // A lone CR stays inside its line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString ReadErrorText(const QString& path, int lineNumber, const QString& line, const QString& what)
{
    return QStringLiteral("Error reading file \"%1\" line %2: %3\n%4").arg(path, QString::number(lineNumber), line, what);
}
