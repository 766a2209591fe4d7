// Colour files (".tcs"): the colours of a timetable's resources, to give
// another timetable the same. One line per resource that is not a standard
// resource, teachers first, then classes (and teaching groups), rooms,
// subjects and rules: a kind letter ("T", "C", "R", "S", "X"), ";", the
// initials, ";", the colour as a decimal number (0x00BBGGRR). Windows-1252,
// lines ending in CR LF.
#pragma once

#include <QByteArray>
#include <QString>

class TKoData;

QByteArray ColourFileText(const TKoData& data);
// Writes the file; false (and nothing written) when it cannot be.
bool SaveColourFile(const TKoData& data, const QString& path);

struct TColourFileLoad {
    bool Ok = false;
    QString Error; // names the file, the line and what was wrong
    int Coloured = 0; // resources whose colour was set
};

// Reads the whole file first; a damaged line (a kind letter of the five
// without initials and a whole-number colour) changes nothing. Each line
// colours the resource of its kind with its initials; standard resources,
// initials the document does not have and lines of other kind letters are
// passed over.
TColourFileLoad LoadColourFile(TKoData& data, const QString& path);
TColourFileLoad LoadColourFileText(TKoData& data, const QByteArray& bytes, const QString& path);
