// The separated-field rule of the exchange files: field n of a line is the
// text between the (n-1)-th and the n-th separator (the rest of the line for
// the last field); a missing field is empty; one leading and one trailing
// double quote are removed. There is no escaping.
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// One leading and one trailing double quote removed.
QString UnquoteField(QStringView raw);
// Field n (1-based) of the line.
QString SeparatedField(QStringView line, int n, QChar separator = QLatin1Char(';'));
