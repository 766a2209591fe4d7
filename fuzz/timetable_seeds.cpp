// Writes seed files for the timetable file reader's corpus from the random
// schools of the fault accounting tests: every kind of resource, teaching
// groups of groups, room groups of room groups, user and standard rules,
// blockings, attractors and frozen cells, bindings of several parts, placed
// lessons with both kinds of lesson lock, a period, a memo and scheduling
// options off their defaults. Built on demand only:
//   cmake --build build --target fuzz_timetable_seeds
//   build/fuzz/fuzz_timetable_seeds fuzz/corpus/timetable_file 1 2 3
// The random school lives in the test file itself, which is compiled in here
// (its tests are registered but not run).
#include "tests/model/fault_accounting_test.cpp"

#include "bindings/binding_creator.h"
#include "persistence/file_header.h"
#include "persistence/schedule_labels.h"
#include "persistence/timetable_file.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

std::unique_ptr<TKoData> SeedSchool(uint64_t seed)
{
    std::unique_ptr<TKoData> d = TRandomSchool(seed).Make();
    // Small files: most bindings of one lesson go; those of several parts stay.
    std::vector<TTouple*> single;
    for (TTouple* t : d->ToupleList)
        if (t->IsStart() && !t->fNextTouple && !t->fConcurrentTouple) single.push_back(t);
    for (size_t k = 0; k < single.size(); ++k)
        if (k % 4 != 0) d->FreeTouple(single[k]);
    TPeriod* autumn = d->AddRessource<TPeriod>(QStringLiteral("Efterår"));
    int i = 0;
    for (TTouple* t : d->ToupleList)
        if (++i % 3 == 0) t->SetPeriod(autumn);
    d->FillTables();
    TRandomSteps steps(*d, seed);
    for (int s = 0; s < 300; ++s) steps.Step();
    int locked = 0;
    for (TTouple* t : d->ToupleList) {
        if (!t->IsStart() || !t->Scheduled()) continue;
        if (locked % 2 == 0) t->SetUnmovable(true);
        else t->SetAutoLock(true);
        if (++locked == 6) break;
    }
    d->TeacherList[1]->ResMemo = TRessourceMemo{QStringLiteral("Kun formiddage"), QStringLiteral("aftalt i juni")};
    d->ResetFaults();
    return d;
}

TTimetableExtras SeedExtras(TKoData& d)
{
    TTimetableExtras x;
    QStringList hours;
    for (int h = 0; h < d.Grelotimer(); ++h) hours << QStringLiteral("%1:00-%1:45").arg(8 + h, 2, 10, QLatin1Char('0'));
    x.Labels.SetHourStrings(hours);
    x.Labels.BeregnGrelotid = true;
    for (int i = 0; i < TSchedulingOptions::SlotCount; ++i) {
        x.Options.PrioritySetting[size_t(i)] = i % 4;
        x.Options.PrioritySettingKeepValues[size_t(i)] = i % 5;
    }
    x.Memo = TRessourceMemo{QStringLiteral("Skema"), QStringLiteral("udkast")};
    x.OverviewColumns = {d.TeacherList[1], nullptr, d.ClasList[2], d.RoomList[3]};
    PrepareFileHeader(x.Header, QStringLiteral("Fuzz Skole"));
    ApplyLabelsToDocument(x.Labels, d);
    return x;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER SEED...\n", argv[0]);
        return 2;
    }
    TKoData::RebuildBindingsHook = RebuildAllBindings;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (int a = 2; a < argc; ++a) {
        const uint64_t seed = std::strtoull(argv[a], nullptr, 10);
        std::unique_ptr<TKoData> d = SeedSchool(seed);
        const QByteArray bytes = WriteTimetable(*d, SeedExtras(*d));
        const QString name = folder.filePath(QStringLiteral("random_school_%1.grl").arg(seed));
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return 1;
        }
        std::printf("%s: %lld bytes, %d days of %d hours, %d lessons\n", qPrintable(name), (long long)bytes.size(),
                    d->Greloperiod(), d->Grelotimer(), d->ToupleList.Count());
    }
    return 0;
}
