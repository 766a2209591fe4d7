/*
 * Counts what a lesson-list import produced and finds the rooms that the list itself books for
 * several lessons at once. SummarizeCsvImport reads the counts off the new timetable and the day
 * and hour columns off the list, and takes the crowded rooms from CsvCrowdedRooms.
 * CsvImportSummaryText turns the result into newline-joined lines built from UI texts.
 */
#include "interchange/csv_import_summary.h"

#include "interchange/csv_lessons.h"
#include "model/kodata.h"
#include "model/ui_texts.h"

#include <map>

namespace {

// Entries flagged StandardRessource are left out of the counts.
template <class List>
int RealCount(const List& list)
{
    int n = 0;
    for (int i = 0; i < list.Count(); ++i) n += !list[i]->StandardRessource;
    return n;
}

QString Num(int n) { return QString::number(n); }

} // namespace

std::vector<TCsvCrowdedRoom> CsvCrowdedRooms(const TCsvLessonList& list)
{
    std::vector<TCsvCrowdedRoom> out;
    // Without room, day and lesson columns there is nothing to count, so the result is empty.
    if (!list.HasColumn(ccRoom) || !list.HasColumn(ccDay) || !list.HasColumn(ccLesson)) return out;
    // Lessons per room and hour, as the list places them.
    std::map<QString, std::map<std::pair<QString, QString>, int>> lessons;
    for (const TCsvLine& line : list.Lines) {
        const QString room = list.Value(line, ccRoom).trimmed();
        const QString day = list.Value(line, ccDay).trimmed(), hour = list.Value(line, ccLesson).trimmed();
        // The test is on text: an empty value or exactly "0" means unplaced, while "00" counts as
        // placed.
        if (room.isEmpty() || day.isEmpty() || hour.isEmpty() || day == QLatin1String("0") ||
            hour == QLatin1String("0"))
            continue;
        // Hours are keyed by their text, so "1" and "01" are different hours.
        ++lessons[room][{day, hour}];
    }
    // Iterating the map yields rooms in name order.
    for (const auto& [room, hours] : lessons) {
        TCsvCrowdedRoom r{room, 0, 0};
        // A room with 3 lessons at one hour and 2 at another gets MostLessons 3 and Hours 2.
        for (const auto& [at, n] : hours)
            if (n > 1) {
                r.MostLessons = std::max(r.MostLessons, n);
                ++r.Hours;
            }
        if (r.Hours > 0) out.push_back(r);
    }
    return out;
}

TCsvImportSummary SummarizeCsvImport(const TKoData& data, const TCsvLessonList& list)
{
    TCsvImportSummary s;
    s.Classes = RealCount(data.ClasList);
    s.Teachers = RealCount(data.TeacherList);
    s.Rooms = RealCount(data.RoomList);
    s.Subjects = RealCount(data.SubjectList);
    s.Periods = RealCount(data.PeriodList);
    for (const TTouple* t : data.ToupleList) {
        ++s.Lessons;
        // Counts the lessons whose IsStart is true.
        s.Bindings += t->IsStart();
    }
    if (list.HasColumn(ccDay) && list.HasColumn(ccLesson))
        for (const TCsvLine& line : list.Lines) {
            const QString day = list.Value(line, ccDay).trimmed(), hour = list.Value(line, ccLesson).trimmed();
            // This is the same placed test as in CsvCrowdedRooms.
            if (!day.isEmpty() && !hour.isEmpty() && day != QLatin1String("0") && hour != QLatin1String("0"))
                ++s.PlacedLines;
        }
    s.CrowdedRooms = CsvCrowdedRooms(list);
    return s;
}

QString CsvImportSummaryText(const TCsvImportSummary& s)
{
    QStringList lines;
    lines << GetUIText(1385, Num(s.Classes), Num(s.Teachers), Num(s.Rooms))
          << GetUIText(1386, Num(s.Subjects), Num(s.Periods))
          << GetUIText(1387, Num(s.Bindings), Num(s.Lessons));
    // The list's days and hours are not taken over: every lesson is unplaced.
    if (s.PlacedLines > 0) lines << GetUIText(1388, Num(s.PlacedLines));
    // The room block and its closing line appear only when some room is crowded.
    if (!s.CrowdedRooms.empty()) {
        lines << QString() << GetUIText(1389);
        for (const TCsvCrowdedRoom& r : s.CrowdedRooms)
            lines << GetUIText(1390, r.Name, Num(r.MostLessons), Num(r.Hours));
        lines << GetUIText(1391);
    }
    return lines.join(QLatin1Char('\n'));
}
