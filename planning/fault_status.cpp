/*
 * Fills a TFaultStatus either from the open document's counters and sums or from the figures
 * stored at the head of a timetable file. Both FaultStatusOf variants copy each row of the counter
 * table from Total or Delta together with the keep, hard, soft and none sums; the variant that
 * takes options classifies a copy of the document first when the document carries no
 * classification. ReadFaultStatusFile parses the file kind and then the stored figures, and
 * StatusCoolingPercent turns the cooling parameter into the window's percentage.
 */
#include "planning/fault_status.h"

#include "model/kodata.h"
#include "persistence/scheduling_levels.h"
#include "persistence/scheduling_options.h"
#include "persistence/timetable_file.h"
#include "persistence/value_reader.h"

#include <QFile>
#include <cmath>
#include <exception>

TFaultStatus FaultStatusOf(const TKoData& data, bool lastMove)
{
    TFaultStatus s;
    // Delta holds the changes of the last step and Total the running totals; the sums below are
    // taken from the same side so that they match the counters.
    const TBugCounters& c = lastMove ? data.Delta : data.Total;
    // Counters is indexed by the row of the counter table, not by bug index;
    // SchedulingCounter(row) gives the counter shown in that row.
    for (int row = 0; row < SchedulingCounterRows; ++row) s.Counters[static_cast<size_t>(row)] = c[SchedulingCounter(row)];
    if (lastMove) {
        s.Keep = data.SumDeltaKeep();
        s.Hard = data.SumDeltaHard();
        s.Soft = data.SumDeltaSoft();
        s.None = data.SumDeltaNone();
    } else {
        s.Keep = data.SumTotalKeep();
        s.Hard = data.SumTotalHard();
        s.Soft = data.SumTotalSoft();
        s.None = data.SumTotalNone();
    }
    s.TotalIterations = data.TotalIterations;
    s.BugFixParameter = data.BugFixParameter;
    s.HasFigures = true;
    return s;
}

TFaultStatus FaultStatusOf(const TKoData& data, bool lastMove, const TSchedulingOptions& options)
{
    // A nonzero count in any of the four classes means the planner has already classified the
    // counters, so the document is used as it stands.
    if (data.NKeep + data.NHard + data.NSoft + data.NNone > 0) return FaultStatusOf(data, lastMove);
    TKoData classified;
    // The classification is applied to a separate document, so the caller's data keeps its state
    // while the sums are counted as the planner would count them.
    classified.Assign(data);
    ApplySchedulingLevels(classified, options);
    return FaultStatusOf(classified, lastMove);
}

TFaultStatusRead ReadFaultStatusFile(const QString& fileName, TFaultStatus& status)
{
    // Resetting first means that every early return leaves the defaults in place, with HasFigures
    // false.
    status = TFaultStatus{};
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return TFaultStatusRead::CannotOpen;
    try {
        TValueReader r(f.readAll());
        const TFileIDTypes kind = ReadFileKind(r);
        // Kinds ordered before fitKo2000 store no figures; they count as read, and HasFigures
        // stays false.
        if (kind < fitKo2000) return TFaultStatusRead::Read;
        const TStoredFaultFigures stored = ReadStoredFaultFigures(r, kind);
        for (int row = 0; row < SchedulingCounterRows; ++row)
            status.Counters[static_cast<size_t>(row)] = stored.Total[SchedulingCounter(row)];
        status.Keep = stored.Keep;
        status.Hard = stored.Hard;
        status.Soft = stored.Soft;
        status.None = stored.None;
        status.TotalIterations = stored.TotalIterations;
        status.BugFixParameter = stored.BugFixParameter;
        status.HasFigures = true;
        return TFaultStatusRead::Read;
    } catch (const std::exception&) {
        status = TFaultStatus{};
        return TFaultStatusRead::Unreadable;
    }
}

// The parameter falls as cooling proceeds; for example, b = 0.874 gives trunc(87.4) = 87 and a
// result of 13, while b = 1.0 gives 0.
int StatusCoolingPercent(double b) { return 100 - static_cast<int>(std::trunc(b * 100.0)); }
