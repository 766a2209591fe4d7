/*
 * Builds the shared documents for the round-trip tests. MakePlacedSchool takes a sample school,
 * rebuilds its bindings and places it with FillTables. It then sets locks, memos, per-teacher span
 * limits, a multi-location set-up and planner state, so that a written file carries each of them.
 * MakeExtras fills labels, options, a memo, overview columns and the header, then applies the
 * labels to the document. ReadBack reads with empty current extras, and a static initializer makes
 * loading rebuild bindings through RebuildAllBindings.
 */
#include "school_file_fixture.h"

#include "bindings/binding_creator.h"

namespace {
// Loading rebuilds bindings through the binding creator, as the program does.
const bool HookSet = (TKoData::RebuildBindingsHook = RebuildAllBindings, true);
} // namespace

std::unique_ptr<TKoData> MakePlacedSchool(TSchoolSize size)
{
    auto data = MakeSchool(size);
    TKoData& d = *data;
    RebuildAllBindings(d);
    d.FillTables();
    // Locks on a few placed bindings, one of them automatic.
    int locked = 0;
    // Covers the first six scheduled lessons that start a binding: numbers 0 and 3 get the
    // automatic lock, and the other four are made unmovable.
    for (TTouple* t : d.ToupleList)
        if (t->IsStart() && t->Scheduled() && locked < 6) {
            if (locked % 3 == 0) t->SetAutoLock(true);
            else t->SetUnmovable(true);
            ++locked;
        }
    // A loaded lesson's previous position is its position.
    for (TTouple* t : d.ToupleList) {
        t->fPrevDay = t->fDay;
        t->fPrevHour = t->fHour;
        t->Tag = 0;
    }
    TTeacher* teacher = d.TeacherList[1];
    teacher->ResMemo = TRessourceMemo{QStringLiteral("Første linje"), QString(), QStringLiteral("tredje")};
    // Every third teacher gets the limit: 1, 4, 7 and so on.
    for (int i = 1; i < d.TeacherList.Count(); i += 3) d.TeacherList[i]->MaxTimeSpanOfHours = 2.5;
    teacher->SetLock(2, 3, true);
    d.ClasList[2]->RessourceTableMemo = TRessourceMemo{QStringLiteral("Husk idrætstøj")};
    d.RoomList[1]->SetLock(1, 1, true);
    // This lock sits at the last day and last hour, the far corner of the lock table.
    d.SubjectList[1]->SetLock(d.Greloperiod(), d.Grelotimer(), true);
    d.UseMultiLocations = true;
    d.SetAllowedLocationChange(4, true);
    d.TotalIterations = 5'000'000'000LL;
    d.BugFixParameter = 0.8125f;
    d.Konst = 0.1f;
    d.AntalByt = 17;
    d.ResetFaults();
    return data;
}

TTimetableExtras MakeExtras(TKoData& data)
{
    TTimetableExtras x;
    QStringList hours;
    for (int h = 0; h < data.Grelotimer(); ++h)
        hours << QStringLiteral("%1:00-%1:45").arg(8 + h, 2, 10, QLatin1Char('0'));
    x.Labels.SetHourStrings(hours);
    x.Labels.SetDayStrings({QStringLiteral("Mandag"), QStringLiteral("Tirsdag"), QStringLiteral("Onsdag"),
                            QStringLiteral("Torsdag"), QStringLiteral("Fredag")});
    x.Labels.BeregnGrelotid = true;
    for (int i = 0; i < TSchedulingOptions::SlotCount; ++i) {
        // Levels cycle through 0 to 3, and keep values run 0, 3, 6 and so on.
        x.Options.PrioritySetting[size_t(i)] = i % 4;
        x.Options.PrioritySettingKeepValues[size_t(i)] = i * 3;
    }
    x.Options.RoundsCheckBoxChecked = true;
    x.Options.RoundsEditValue = 1234;
    x.Options.DeOptimizeTeacherFreePeriodsChecked = true;
    x.Memo = TRessourceMemo{QStringLiteral("Skemaet for skoleåret"), QStringLiteral("version 2")};
    // Column 1 is left empty, and the round-trip test checks that.
    x.OverviewColumns = {data.TeacherList[1], nullptr, data.ClasList[3], data.RoomList[2], data.SubjectList[4]};
    PrepareFileHeader(x.Header, QStringLiteral("Vestre Skole"));
    // Must follow SetHourStrings, because it applies the bell times' clock spans to the document's
    // counters.
    ApplyLabelsToDocument(x.Labels, data);
    return x;
}

TLoadedTimetable ReadBack(const QByteArray& bytes) { return ReadTimetable(bytes, TTimetableExtras{}); }
