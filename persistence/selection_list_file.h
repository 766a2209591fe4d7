// Resource selection lists (".tsl"): one line per selected resource, a type
// prefix and the name: "T;" teacher, "C;" class, "R;" room, "S;" subject.
#pragma once

#include "model/grelo_object.h"

#include <QString>
#include <vector>

inline const QString SelectionListFileExt = QStringLiteral(".tsl");
inline const QString SelectionListFileFilter = QStringLiteral("*.tsl|*.tsl");
// Shown when a line has another prefix; the load stops there.
inline const QString SelectionListUnknownTypeText = QStringLiteral("Ukendt resourcetype (måske defekt fil");

struct TSelectionEntry {
    TRessourceType Kind = rtTeacher;
    QString Name;
    bool operator==(const TSelectionEntry&) const = default;
};

struct TSelectionListRead {
    std::vector<TSelectionEntry> Entries; // the lines before any bad one
    bool Found = false;                   // the file could be opened
    int BadLine = 0;                      // 1-based line with an unknown prefix; 0 = none
};

// The prefix of a kind; empty for kinds that are not written.
QString SelectionPrefix(TRessourceType kind);
// Writes the entries of the four kinds with a prefix; others are left out.
bool WriteSelectionListFile(const QString& path, const std::vector<TSelectionEntry>& entries);
TSelectionListRead ReadSelectionListFile(const QString& path);
