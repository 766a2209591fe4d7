// The calendar files without a window:
//   grelo -ics FILE.grl -from YYYY-MM-DD -to YYYY-MM-DD -out FOLDER [-period]
// writes one calendar file per teacher, class and room of the timetable into
// FOLDER (made when missing): a week timetable, or with -period a period
// timetable whose day names end in their dates. Prints the files written;
// exit code 0, or 1 with a message on standard error.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdio>

struct TIcsCommandOptions {
    QString File;
    QDate From;
    QDate To;
    QString Out;
    bool Period = false;
};
// Parses the arguments after "-ics"; false with a message in `error`.
bool ParseIcsCommandOptions(const QStringList& args, TIcsCommandOptions& options, QString& error);
// Runs "-ics" with the arguments after it; returns the exit code.
int RunIcsCommand(const QStringList& args, std::FILE* out, std::FILE* err);
