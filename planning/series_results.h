// Series planning's results: the five best plans of a series, each kept as a
// timetable file beside the open timetable ("<folder>/<name>_serie<n>.grl",
// UI text 512), best first.
#pragma once

#include <QString>
#include <array>
#include <functional>

class TInteraction;
class TKoData;

// How far a plan came.
struct TSeriesResult {
    int Round = 0; // the strategy round reached
    int Hard = 0, Soft = 0, None = 0, Physical = 0;
    QString FileName;
    bool Valid = false;
};

// A stored result is better than a plan when it reached a later round, or the
// same round with fewer hard faults, then fewer soft faults, fewer physical
// conflicts, fewer ignored faults.
bool SeriesResultBetter(const TSeriesResult& stored, const TSeriesResult& plan);

class TSeriesResults {
public:
    static constexpr int Places = 5;

    // The five file names of the timetable file (UI text 512 with the folder,
    // the name without extension and the number).
    static std::array<QString, Places> FileNames(const QString& timetableFile);

    // Makes the five files: asks before replacing existing ones (caption UI
    // text 100, text 422; anything but Yes ends), deletes them and copies the
    // timetable file to each; when a copy fails all five are deleted and the
    // error is shown (UI texts 248 and 166). False when the series cannot start.
    bool Prepare(const QString& timetableFile, TInteraction& ui);

    // Takes a finished plan: the series count rises; at the first place whose
    // result is not better, the places from there move down one (their
    // files copied), the last falls out, and the plan is saved there with
    // save(file). Returns the place (0..4), or -1 when all five are better.
    int Store(const TKoData& plan, int round, const std::function<bool(const QString& file)>& save);

    const TSeriesResult& Result(int place) const { return fResults[static_cast<size_t>(place)]; }
    int Count() const { return fCount; } // plans stored or compared so far
    void Clear();

private:
    std::array<TSeriesResult, Places> fResults;
    int fCount = 0;
};
