// The main program. Until its window exists it runs the command-line starts
// (command_line.h) or generates the sample school, fills the timetable and
// prints a summary.
#include "apps/grelo/command_line.h"
#include "bindings/binding_creator.h"
#include "model/kodata.h"
#include "samples/school_generator.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TKoData::RebuildBindingsHook = RebuildAllBindings;
    if (const std::optional<int> code = RunCommandLine(app.arguments().mid(1))) return *code;
    TSchoolSize size = TSchoolSize::M;
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("-S"))) size = TSchoolSize::S;
    if (args.contains(QStringLiteral("-L"))) size = TSchoolSize::L;
    auto data = MakeSchool(size);
    const TSchoolFigures f = CountSchool(*data);
    const bool filled = data->FillTables();
    int placed = 0;
    for (TTouple* t : data->ToupleList)
        if (t->Scheduled()) ++placed;
    std::printf("Sample school %s: %d classes, %d teaching groups, %d teachers, %d rooms, %d subjects\n",
                qPrintable(SchoolSizeName(size)), f.Classes, f.Groups, f.Teachers, f.Rooms, f.Subjects);
    std::printf("%d bindings, %d lessons (%d class lesson hours a week); %d lessons placed%s\n", f.Bindings, f.Lessons,
                f.ClassLessonHours, placed, filled ? "" : " (some bindings did not fit)");
    std::printf("Faults after filling the timetable:\n");
    for (int i = 0; i < BugCounterCount; ++i)
        if (data->Total[i] != 0) std::printf("  %-36s %d\n", TBugCounters::Names[static_cast<size_t>(i)], data->Total[i]);
    std::printf("Physical conflicts: %d\n", data->PhysicalConflicts());
    return 0;
}
