/*
 * Converts between timetable files and CSV lesson lists. RunFiles chooses the direction: a first
 * file without the grl suffix is a CSV list that becomes a new timetable in the second file;
 * otherwise the timetable is matched into an existing CSV list or exported as a new one. Load and
 * Save read and write with CurrentExtras. Both work through the shared CurrentFileHeader: Load
 * replaces it after a full read, CsvToTimetable resets it, and Save prepares it before writing.
 * Every message and status line goes through fOutput.
 */
#include "interchange/csv_converter.h"

#include "interchange/csv_export.h"
#include "interchange/csv_lessons.h"
#include "model/kodata.h"
#include "persistence/file_header.h"
#include "persistence/program_settings.h"
#include "persistence/timetable_file.h"
#include "persistence/value_types.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace ConverterTexts;

namespace {

// What a file takes from the program when it leaves something out, and what
// a new file is written with.
TTimetableExtras CurrentExtras(const TSchedulingOptions& options)
{
    // Options come from the converter; labels come from the program settings.
    TTimetableExtras x;
    x.Options = options;
    x.Labels = ProgramSettings.sGrelo;
    x.Header = CurrentFileHeader();
    return x;
}

} // namespace

bool IsTimetableFileName(const QString& fileName)
{
    // The suffix is compared without case, so "plan.GRL" counts as a timetable and "plan.grl.csv"
    // does not.
    return QFileInfo(fileName).suffix().compare(QLatin1String("grl"), Qt::CaseInsensitive) == 0;
}

TCsvConverter::TCsvConverter(TConverterOutput& output, bool windowMode) : fOutput(output), fWindowMode(windowMode) {}

std::unique_ptr<TKoData> TCsvConverter::Load(const QString& greloFile, QString& error)
{
    QFile f(greloFile);
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return nullptr;
    }
    try {
        TLoadedTimetable loaded = ReadTimetable(f, CurrentExtras(Options));
        // A partial read reports its stage and returns nullptr.
        if (loaded.ReadIncomplete) {
            // What was read before the error is no whole timetable: exporting
            // or matching it would pass a part for the whole.
            fOutput.Message(ReadErrorText + QString::number(loaded.ReadErrorStage), ReadErrorCaption);
            error = loaded.ReadErrorText;
            return nullptr;
        }
        // The shared header is replaced only after a complete read, so a failed load leaves it as
        // it was.
        CurrentFileHeader() = loaded.Extras.Header;
        return std::move(loaded.Data);
    } catch (const EReadError& e) {
        // Read errors and any other standard exception both end in error and a null result.
        error = e.Text();
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    return nullptr;
}

void TCsvConverter::ReportNotes(const TCsvLessonList& list)
{
    if (!list.Notes.isEmpty()) fOutput.Message(list.Notes.join(QLatin1Char('\n')), Information);
}

bool TCsvConverter::Save(const TKoData& data, const QString& greloFile, QString& error)
{
    // The header is stamped with the user's name before WriteTimetable encodes it.
    PrepareFileHeader(CurrentFileHeader(), ProgramSettings.sUserInfo.Name);
    try {
        const QByteArray bytes = WriteTimetable(data, CurrentExtras(Options));
        QSaveFile f(greloFile);
        // QSaveFile keeps any existing file at that path unless the commit succeeds.
        if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit()) return true;
        error = f.errorString();
    } catch (const EWriteError& e) {
        error = e.Message();
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    return false;
}

bool TCsvConverter::CsvToTimetable(const QString& csvFile, const QString& greloFile)
{
    if (!QFileInfo::exists(csvFile)) {
        fOutput.Message(FileNotFound, Information, true);
        return false;
    }
    // A fresh header: nothing reserved, no version, owner "IMPORT", the size
    // of a timetable without a document.
    TFileHeader& header = CurrentFileHeader();
    // The header is reset here so that nothing from an earlier load leaks into the new timetable.
    header = TFileHeader();
    header.SetVersionText(QString());
    header.SetOwnerName(QStringLiteral("IMPORT"));
    header.SetHours(8);
    header.SetDays(5);

    // The lesson list is read first: a list that cannot be read leaves the
    // timetable file as it was.
    TCsvLessonList list;
    const TCsvReport report{[this](const QString& e) { fOutput.Message(e); },
                            [this](const QString& s) { fOutput.Status(s); }, {}};
    // ReadCsvLessons reports its own errors through report; the extra message here names the file.
    if (!ReadCsvLessons(csvFile, list, report)) {
        fOutput.Message(CannotOpen + csvFile);
        return false;
    }
    ReportNotes(list);

    // A new, empty timetable of 5 days of 8 lessons, as written and read back.
    std::unique_ptr<TKoData> data;
    try {
        TKoData empty;
        // Writing and reading back an empty document yields a timetable that carries the current
        // extras. Any exception leaves data null, and the import then stops.
        data = std::move(ReadTimetable(WriteTimetable(empty, CurrentExtras(Options)), CurrentExtras(Options)).Data);
    } catch (const std::exception&) {
        data.reset();
    }
    if (!data) {
        fOutput.Message(CannotOpen + greloFile);
        fOutput.Message(ImportAborted, Information);
        return false;
    }

    // The lesson count is not used; Save alone decides whether the import succeeded.
    BuildTimetableFromCsv(*data, list);
    QString error;
    if (!Save(*data, greloFile, error)) {
        fOutput.Message(CannotSave + greloFile + QLatin1Char('\n') + error);
        fOutput.Message(ImportAborted, Information);
        return false;
    }
    return true;
}

bool TCsvConverter::Export(const QString& greloFile, const QString& csvFile)
{
    if (!QFileInfo::exists(greloFile)) {
        fOutput.Message(FileNotFound, Information, true);
        return false;
    }
    QString error;
    std::unique_ptr<TKoData> data = Load(greloFile, error);
    if (!data) {
        fOutput.Message(CouldNotOpen + greloFile + QLatin1Char('\n') + error);
        fOutput.Message(ExportUnsuccessful, Information);
        return false;
    }
    TCsvExportOptions options;
    // Lessons are written without day text and with the part-class column.
    options.DayText = false;
    options.PartClas = true;
    QString written;
    if (!ExportCsvFile(*data, csvFile, options, &written, &error)) {
        fOutput.Message(CsvNotWritten + QLatin1Char('\n') + written + QLatin1Char('\n') + error);
        return false;
    }
    // Success is announced only in window mode.
    if (fWindowMode) fOutput.Message(CsvWritten);
    return true;
}

bool TCsvConverter::Match(const QString& greloFile, const QString& csvFile)
{
    QString error;
    std::unique_ptr<TKoData> data = Load(greloFile, error);
    if (!data) {
        fOutput.Message(CannotOpen + greloFile + QLatin1Char('\n') + error);
        fOutput.Message(ExportAborted, Information);
        return false;
    }
    TCsvLessonList list;
    const TCsvReport report{[this](const QString& e) { fOutput.Message(e); },
                            [this](const QString& s) { fOutput.Status(s); }, {}};
    if (!ReadCsvLessons(csvFile, list, report)) {
        fOutput.Message(CsvReadError);
        return false;
    }
    ReportNotes(list);
    // The matched list is written back over the same CSV file.
    MatchCsvLessons(*data, list);
    return WriteCsvLessonList(csvFile, list, report);
}

bool TCsvConverter::MatchOrExport(const QString& greloFile, const QString& csvFile)
{
    // An existing CSV file is matched; a missing one is created by the export.
    return QFileInfo::exists(csvFile) ? Match(greloFile, csvFile) : Export(greloFile, csvFile);
}

bool TCsvConverter::RunFiles(const QString& first, const QString& second)
{
    // Any first file whose suffix is not grl is read as a CSV list.
    if (!IsTimetableFileName(first)) return CsvToTimetable(first, second);
    return MatchOrExport(first, second);
}
