// libFuzzer target: the lesson list reader must turn any bytes into either
// errors (each beginning "Fejl: ") or a list, and a list it accepts must
//  - note every line it reads otherwise than it stands, naming file and line;
//  - read the same again when written back as the converter's match writes
//    it (the header as read, each data line as read);
//  - build one lesson for every data line, in a timetable that saves to a
//    file that reads back completely with the same lessons.
#include "bindings/binding_creator.h"
#include "interchange/csv_lessons.h"
#include "model/kodata.h"
#include "persistence/timetable_file.h"

#include <QBuffer>
#include <QByteArray>
#include <cstdlib>

namespace {
const QString Name = QStringLiteral("fuzz.csv");

void Check(bool condition)
{
    if (!condition) std::abort();
}

QStringList Fields(const TCsvLessonList& list, const TCsvLine& line)
{
    QStringList out;
    for (int c = 0; c < CsvColumnCount; ++c) out << list.Value(line, static_cast<TCsvColumn>(c));
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static const bool hookSet = (TKoData::RebuildBindingsHook = RebuildAllBindings, true);
    (void)hookSet;
    QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);

    TCsvLessonList list;
    QStringList errors, notes;
    const TCsvReport report{[&](const QString& e) { errors << e; }, {}, [&](const QString& n) { notes << n; }};
    const bool read = ReadCsvLessons(buffer, Name, list, report);
    for (const QString& e : errors) Check(e.startsWith(QStringLiteral("Fejl: ")));
    if (!read) {
        Check(!errors.isEmpty());
        return 0;
    }
    Check(errors.isEmpty());
    Check(notes == list.Notes);
    for (const QString& n : notes) Check(n.startsWith(QStringLiteral("Bemærk: ") + Name + QStringLiteral(" -> line ")));

    // Written back as read, it reads the same.
    QStringList again = {list.Header};
    for (const TCsvLine& line : list.Lines) again << line.Text();
    TCsvLessonList second;
    Check(ParseCsvLessons(again, Name, second, TCsvReport{{}, {}, {}}));
    Check(second.Lines.size() == list.Lines.size());
    Check(second.Columns == list.Columns);
    for (size_t i = 0; i < list.Lines.size(); ++i) Check(Fields(second, second.Lines[i]) == Fields(list, list.Lines[i]));

    // One lesson a line, and the timetable saves and reads back whole.
    TKoData timetable;
    Check(BuildTimetableFromCsv(timetable, list) == static_cast<int>(list.Lines.size()));
    Check(timetable.ToupleList.Count() == static_cast<int>(list.Lines.size()));
    TLoadedTimetable back = ReadTimetable(WriteTimetable(timetable, TTimetableExtras()), TTimetableExtras());
    Check(!back.ReadIncomplete);
    Check(back.Data->ToupleList.Count() == timetable.ToupleList.Count());
    return 0;
}
