// Lesson-list figures: the placed lessons of the large sample school written
// as a lesson list, and that list converted back into a timetable file
// (reading, building the resources and bindings, writing the file).
#include "bindings/binding_creator.h"
#include "interchange/csv_converter.h"
#include "interchange/csv_export.h"
#include "model/kodata.h"
#include "samples/school_generator.h"

#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

namespace {
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

class TQuietOutput : public TConverterOutput {
public:
    void Message(const QString& text, const QString&, bool) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        Failed = true;
    }
    bool Failed = false;
};
} // namespace

int main()
{
    TKoData::RebuildBindingsHook = RebuildAllBindings;
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    const TSchoolSize size = TSchoolSize::L;
    const QString name = SchoolSizeName(size);
    auto school = MakeSchool(size);
    school->FillTables();
    const QString csv = dir.filePath(QStringLiteral("school.csv"));
    if (!ExportCsvFile(*school, csv, {})) return 1;

    // The best of three conversions.
    TQuietOutput output;
    TCsvConverter converter(output, false);
    double best = 1e12;
    for (int rep = 0; rep < 3; ++rep) {
        const auto t0 = Clock::now();
        if (!converter.CsvToTimetable(csv, dir.filePath(QStringLiteral("school.grl"))) || output.Failed) return 1;
        best = std::min(best, Milliseconds(t0, Clock::now()));
    }
    std::printf("csv_to_timetable_ms %s %.1f ms\n", qPrintable(name), best);
    return 0;
}
