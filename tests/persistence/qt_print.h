// Qt texts as standard strings, so that GoogleTest shows them readably when a
// comparison fails.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

inline std::string Str(const QString& s) { return s.toStdString(); }
inline std::string Str(const QStringList& list) { return list.join(QStringLiteral("\n")).toStdString(); }
