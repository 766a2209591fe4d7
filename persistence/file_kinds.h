// The kinds of timetable file, each known by its version string.
#pragma once

#include <QString>
#include <optional>

enum TFileIDTypes : int {
    fitUnknown = 0,
    fitKorvela_Dos,
    fitKo97_2B1,
    fitKo97_2B2,
    fitKo97_2B3,
    fitKo97_2B4,
    fitKo97_2B5,
    fitKo98_2,
    fitKo98_2A,
    fitKo99_3,
    fitKo99_3A,
    fitKo2000,
    fitKo2000400,
    fitKo2002,
    fitKo2003,
    fitKo2003A,
    fitKo2003B,
    fitKo2005,
    fitKo2006,
    fitKo2006_1,
    fitKo2009_1,
    fitKo2010_1,
    fitKo2011_1,
    fitKo2012_1,
    fitKo2013_0,
    fitKo2013_1,
    fitKo2013_2,
    fitKo2015_0,
    fitKo2015_1,
    fitKo2015_2,
    fitKo2017_0,
    fitKo2017_1,
    fitKo2020_0,
    fitKo2020_1,
    fitKo2021_0,
    fitKo2022_0
};
constexpr int FileIDTypeCount = 36;
// Files are always written in this kind.
constexpr TFileIDTypes CurrentFileKind = fitKo2022_0;

// The version string that opens a file of the kind ("KO2022_0").
QString FileVersionString(TFileIDTypes kind);
// The kind whose version string equals the text exactly, if any.
std::optional<TFileIDTypes> FileKindOf(const QString& version);
