/*
 * Runs the windowless calendar export. ParseIcsCommandOptions reads the arguments. RunIcsCommand
 * then loads the timetable under a console scope, lets CalendarCheckMessage refuse the options,
 * makes the folder, and has TICalendar write the files for the resources. Every failure gives exit
 * code 1 with a line on the error stream. On success the written files are listed on the output
 * stream with native separators.
 */
#include "apps/grelo/ics_command.h"

#include "apps/grelo/console_interaction.h"
#include "bindings/binding_creator.h"
#include "interchange/calendar_export.h"
#include "model/interaction.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/grelo_document.h"
#include "persistence/kdm.h"
#include "persistence/program_settings.h"

#include <QDir>

namespace {

const char* const kUsage = "usage: grelo -ics FILE.grl -from YYYY-MM-DD -to YYYY-MM-DD -out FOLDER [-period]";

} // namespace

// Arguments come in any order. The date options need the exact form yyyy-MM-dd, so a month or day
// written with one digit fails. After the loop, only the first missing requirement is reported, in
// the order file, -from, -to, -out.
bool ParseIcsCommandOptions(const QStringList& args, TIcsCommandOptions& o, QString& error)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString& v) {
            if (i + 1 >= args.size()) {
                error = a + QStringLiteral(" needs a value");
                return false;
            }
            v = args[++i];
            return true;
        };
        auto date = [&](QDate& d) {
            QString v;
            if (!value(v)) return false;
            d = QDate::fromString(v, QStringLiteral("yyyy-MM-dd"));
            if (!d.isValid()) {
                error = a + QStringLiteral(" takes a date written YYYY-MM-DD, not ") + v;
                return false;
            }
            return true;
        };
        if (IsOption(a, "-from")) {
            if (!date(o.From)) return false;
        } else if (IsOption(a, "-to")) {
            if (!date(o.To)) return false;
        } else if (IsOption(a, "-out")) {
            if (!value(o.Out)) return false;
        } else if (IsOption(a, "-period")) {
            o.Period = true;
        } else if (a.startsWith(QLatin1Char('-'))) {
            error = QStringLiteral("unknown option ") + a;
            return false;
        } else if (o.File.isEmpty()) {
            o.File = a;
        } else {
            error = QStringLiteral("more than one timetable file: ") + a;
            return false;
        }
    }
    // An error set inside the loop has already returned, so error is empty here unless one of
    // these checks sets it.
    if (o.File.isEmpty()) error = QStringLiteral("-ics needs a timetable file");
    else if (!o.From.isValid()) error = QStringLiteral("-ics needs the first date (-from YYYY-MM-DD)");
    else if (!o.To.isValid()) error = QStringLiteral("-ics needs the last date (-to YYYY-MM-DD)");
    else if (o.Out.isEmpty()) error = QStringLiteral("-ics needs the folder of the calendar files (-out FOLDER)");
    return error.isEmpty();
}

int RunIcsCommand(const QStringList& args, std::FILE* out, std::FILE* err)
{
    TIcsCommandOptions options;
    QString error;
    if (!ParseIcsCommandOptions(args, options, error)) {
        std::fprintf(err, "grelo: %s\n%s\n", qPrintable(error), kUsage);
        // Parse errors give exit code 1 here, not the 2 that the usage errors in command_line.cpp
        // give.
        return 1;
    }
    TConsoleScope console(err);
    TKDM settings; // the day and hour names of a file that carries none; nothing is written back
    TGrelo* g = console.Document.Hold(std::make_unique<TGrelo>(options.File));
    if (!g->LoadFromFile(false)) {
        std::fprintf(err, "grelo: %s could not be read; no calendar files were written\n", qPrintable(options.File));
        return 1;
    }
    const TKoData& data = *g->MainData;
    const TScheduleLabels& labels = ProgramSettings.sGrelo;

    TICalendarOptions calendar;
    calendar.Ressources = CalendarRessources(data);
    calendar.StartDate = options.From;
    calendar.EndDate = options.To;
    // IsWeekdayPeriod is the negation of -period, so the week timetable is the default.
    calendar.IsWeekdayPeriod = !options.Period;
    calendar.Folder = options.Out;
    // A non-empty message from the check means no file is written; Print folds it onto one line.
    const QString refusal = CalendarCheckMessage(data, labels, calendar);
    if (!refusal.isEmpty()) {
        console.Console.Print(refusal);
        std::fprintf(err, "grelo: no calendar files were written\n");
        return 1;
    }
    // mkpath also makes missing parent folders, and it succeeds when the folder already exists.
    if (!QDir().mkpath(options.Out)) {
        std::fprintf(err, "grelo: the folder %s could not be made; no calendar files were written\n",
                     qPrintable(options.Out));
        return 1;
    }
    TICalendar writer(data, labels);
    QStringList written;
    // On failure, written holds the files made so far, and their count is printed against the
    // number of resources.
    if (!writer.Create(calendar.Ressources, QDir(options.Out).filePath(QStringLiteral("Korvela")), calendar.StartDate,
                       calendar.EndDate, calendar.IsWeekdayPeriod, &error, &written)) {
        console.Console.Print(error);
        std::fprintf(err, "grelo: %lld of %lld calendar files were written\n", static_cast<long long>(written.size()),
                     static_cast<long long>(calendar.Ressources.size()));
        return 1;
    }
    for (const QString& file : written) std::fprintf(out, "%s\n", qPrintable(QDir::toNativeSeparators(file)));
    return 0;
}
