/*
 * Maps file kinds to version strings and back through one table indexed by the enum value, so the
 * table's order must follow the enum.
 */
#include "persistence/file_kinds.h"

namespace {
const char* const VersionStrings[FileIDTypeCount] = {
    "UNKNOWN",    "KOGRL",      "KO97GRL20B1", "KO97GRL20B2", "KO97GRL20B3", "KO97GRL20B4", "KO97GRL20B5",
    "KO98GRL20",  "KO98GRL20A", "KO99GRL30",   "KO99GRL30A",  "KO2000",      "KO2000400",   "KO2002A\"",
    "KO2003",     "KO2003A",    "KO2003B",     "KO2005",      "KO2006",      "KO2006_1",    "KO2009_1",
    "KO2010_1",   "KO2011_1",   "KO2012_1",    "KO2013_0",    "KO2013_1",    "KO2013_2",    "KO2015_0",
    "KO2015_1",   "KO2015_2",   "KO2017_0",    "KO2017_1",    "KO2020_0",    "KO2020_1",    "KO2021_0",
    "KO2022_0"};
} // namespace

QString FileVersionString(TFileIDTypes kind)
{
    // Kinds outside 0 to FileIDTypeCount - 1 give an empty string instead of reading past the
    // table.
    return kind >= 0 && kind < FileIDTypeCount ? QString::fromLatin1(VersionStrings[kind]) : QString();
}

std::optional<TFileIDTypes> FileKindOf(const QString& version)
{
    // The match is exact, and the first matching index wins.
    for (int i = 0; i < FileIDTypeCount; ++i)
        if (version == QLatin1String(VersionStrings[i])) return static_cast<TFileIDTypes>(i);
    return std::nullopt;
}
