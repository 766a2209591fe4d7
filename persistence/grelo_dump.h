// A readable text listing of a timetable: its resources, fault totals and
// lessons with their binding links (the "-dumptext" start of the program).
#pragma once

#include <QString>
#include <QStringList>

class TGrelo;

class TGreloDump {
public:
    QStringList Lines;

    // Appends the dump of the current document (nothing without one).
    void AddGrelo(const TGrelo& grelo);
    // Writes the lines in the ANSI code page, each ended by CR LF.
    bool SaveToFile(const QString& fileName) const;
};

// Loads the file into a new document and writes its dump to the file's name
// with ".txt" appended. False, writing nothing, when the file cannot be loaded
// (the load has shown why) or the dump cannot be written.
bool DumpTextFile(const QString& fileName);

// A name as the dump lists it: enclosed in double quotes (inner ones doubled)
// when it holds a space, a comma or a double quote.
QString DumpQuotedName(const QString& name);
