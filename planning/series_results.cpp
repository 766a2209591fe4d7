/*
 * Keeps the best five plans of a planning series, best first, each in its own timetable file.
 * Prepare creates the files as copies of the timetable. Store then ranks each finished plan with
 * SeriesResultBetter, moves worse places down by copying their files, and writes the plan into its
 * place through the caller's save function.
 */
#include "planning/series_results.h"

#include "model/interaction.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/kdm.h"

#include <QFile>
#include <QFileInfo>

// A strict order: equal figures are not better, so Store puts a new plan ahead of an equal stored
// one. Example: round 3 with 2 hard faults beats round 3 with 5.
bool SeriesResultBetter(const TSeriesResult& a, const TSeriesResult& b)
{
    if (a.Round != b.Round) return a.Round > b.Round;
    if (a.Hard != b.Hard) return a.Hard < b.Hard;
    if (a.Soft != b.Soft) return a.Soft < b.Soft;
    if (a.Physical != b.Physical) return a.Physical < b.Physical;
    return a.None < b.None;
}

std::array<QString, TSeriesResults::Places> TSeriesResults::FileNames(const QString& timetableFile)
{
    const QFileInfo info(timetableFile);
    std::array<QString, Places> names;
    for (int i = 0; i < Places; ++i)
        names[static_cast<size_t>(i)] = GetUIText(512, info.absolutePath(), info.completeBaseName(), QString::number(i + 1));
    return names;
}

void TSeriesResults::Clear()
{
    // The figures are zeroed, but the file names and the files on disk are kept.
    for (TSeriesResult& r : fResults) r = TSeriesResult{0, 0, 0, 0, 0, r.FileName, false};
    fCount = 0;
}

bool TSeriesResults::Prepare(const QString& timetableFile, TInteraction& ui)
{
    const auto names = FileNames(timetableFile);
    bool exists = false;
    for (const QString& n : names) exists = exists || QFileInfo::exists(n);
    if (exists && ui.Ask(100, 422, TButtons::YesNoCancel) != TAnswer::Yes) return false;
    auto removeAll = [&names] {
        for (const QString& n : names) QFile::remove(n);
    };
    removeAll();
    for (const QString& n : names)
        if (!TKDM::CopyGrelo(timetableFile, n)) {
            removeAll();
            ui.Error(248, 166);
            return false;
        }
    for (int i = 0; i < Places; ++i) fResults[static_cast<size_t>(i)] = TSeriesResult{0, 0, 0, 0, 0, names[static_cast<size_t>(i)], false};
    fCount = 0;
    return true;
}

int TSeriesResults::Store(const TKoData& data, int round, const std::function<bool(const QString& file)>& save)
{
    // Counted even when the plan ranks below all five and is not stored.
    ++fCount;
    TSeriesResult plan;
    plan.Round = round;
    plan.Hard = data.SumTotalHard();
    plan.Soft = data.SumTotalSoft();
    plan.None = data.SumTotalNone();
    plan.Physical = data.PhysicalConflicts();
    int place = 0;
    // Stops at the first empty place or at the first stored result that is not better. Example:
    // with places 0 and 1 valid and the plan better than place 1, place is 1.
    while (place < Places && fResults[static_cast<size_t>(place)].Valid &&
           SeriesResultBetter(fResults[static_cast<size_t>(place)], plan))
        ++place;
    if (place >= Places) return -1;
    // The places from there move down one; the last one's plan falls out.
    QFile::remove(fResults[Places - 1].FileName);
    fResults[Places - 1].Valid = false;
    for (int j = Places - 1; j > place; --j) {
        TSeriesResult& to = fResults[static_cast<size_t>(j)];
        const TSeriesResult& from = fResults[static_cast<size_t>(j - 1)];
        // An empty place is not copied down, and its target is left as it was.
        if (!from.Valid) continue;
        const QString file = to.FileName;
        to = from;
        to.FileName = file;
        // The moved result stays valid only if its file copy succeeded.
        to.Valid = TKDM::CopyGrelo(from.FileName, file);
    }
    TSeriesResult& at = fResults[static_cast<size_t>(place)];
    const QString file = at.FileName;
    at = plan;
    at.FileName = file;
    // With no save function, or when it fails, the place stays empty.
    at.Valid = save && save(file);
    return place;
}
