/*
 * Applies the separated-field rule by skipping n-1 separators and unquoting the text up to the
 * next one. For example, field 2 of a;"b";c starts after the first ";", ends at the second, and
 * gives b.
 */
#include "interchange/separated_fields.h"

QString UnquoteField(QStringView raw)
{
    if (raw.startsWith(QLatin1Char('"'))) raw = raw.mid(1);
    if (raw.endsWith(QLatin1Char('"'))) raw.chop(1);
    return raw.toString();
}

QString SeparatedField(QStringView line, int n, QChar separator)
{
    if (n < 1) return {};
    qsizetype from = 0;
    for (int i = 1; i < n; ++i) {
        const qsizetype at = line.indexOf(separator, from);
        if (at < 0) return {};
        from = at + 1;
    }
    qsizetype to = line.indexOf(separator, from);
    if (to < 0) to = line.size();
    return UnquoteField(line.mid(from, to - from));
}
