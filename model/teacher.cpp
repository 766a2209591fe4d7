#include "model/teacher.h"

#include <algorithm>

TTeacher::TTeacher(int days, int hours)
{
    AdvParm = false;
    SimpleMinLessons = 1;
    SimpleMaxLessons = hours;
    SimpleLatestStart = hours;
    SimpleEarliestFinish = 1;
    SimpleMustBePresent = false;
    Capacity = 1;
    SetSize(days, hours);
    fMinLessons.FillWith(1);
    fMaxLessons.FillWith(1);
}

void TTeacher::SetSize(int days, int hours)
{
    const int oldDays = fMinLessons.Rows();
    ResizeDayGrids(days, hours);
    fFreePeriodDay.SetSize(days, 1);
    fOccupance.SetSize(days, hours);
    fLocationCounts.SetSize(days, hours);
    for (int d = oldDays + 1; d <= days; ++d) {
        fMinLessons.SetElement(d, 1, 1);
        fMaxLessons.SetElement(d, 1, hours);
    }
}

void TTeacher::Assign(const TGreloObject& source)
{
    const auto& s = static_cast<const TTeacher&>(source);
    AssignDayRules(s);
    fFreePeriodDay = s.fFreePeriodDay;
    fOccupance = s.fOccupance;
    fLocationCounts.Assign(s.fLocationCounts);
    Capacity = s.Capacity;
    OptimalFreePeriodsMinLessons = s.OptimalFreePeriodsMinLessons;
    OptimalFreePeriodsMaxLessons = s.OptimalFreePeriodsMaxLessons;
    MaxTimeSpanOfHours = s.MaxTimeSpanOfHours;
    ActualTimeSpanOfHours = s.ActualTimeSpanOfHours;
}

void TTeacher::Clear()
{
    const int hours = Hours();
    fBlocking.FillWith(0);
    fFirstLesson.FillWith(0);
    fLastLesson.FillWith(0);
    fAllowedStart.FillWith(0);
    fAllowedFinish.FillWith(0);
    fFreePeriod.FillWith(false);
    fFreePeriodDay.FillWith(0);
    fOccupance.FillWith(0);
    fMustBePresent.FillWith(false);
    fMinLessons.FillWith(1);
    fMaxLessons.FillWith(hours);
    fActualLessons.FillWith(0);
    fLocationChangesByDay.FillWith(0);
    fLocationCounts.FillWith(TLocationCounts{});
    AdvParm = false;
    MaxFreePeriods = ActualFreePeriods = MaxLocationChanges = 0;
    OptimalFreePeriodsMinLessons = OptimalFreePeriodsMaxLessons = 0;
    MaxTimeSpanOfHours = ActualTimeSpanOfHours = 0;
    SimpleMinLessons = std::min(hours, 3);
    SimpleMaxLessons = hours;
    SimpleLatestStart = hours;
    SimpleEarliestFinish = std::min(hours, 1);
    SimpleMustBePresent = false;
    Capacity = 1;
}

void TTeacher::AssignStandardValues(const TRessourceObject& s)
{
    const auto& t = static_cast<const TTeacher&>(s);
    AssignStandardDayRules(t);
    OptimalFreePeriodsMinLessons = t.OptimalFreePeriodsMinLessons;
    OptimalFreePeriodsMaxLessons = t.OptimalFreePeriodsMaxLessons;
    MaxTimeSpanOfHours = t.MaxTimeSpanOfHours;
}

int TTeacher::SubOptimalFreePeriodsThisDay(int day) const
{
    if (OptimalFreePeriodsMaxLessons <= 0) return 0;
    const int first = GetFirstLesson(day), last = GetLastLesson(day);
    if (first == 0) return 0;
    int bad = 0, run = 0;
    for (int h = first; h <= last; ++h) {
        if (GetFreePeriod(day, h)) {
            ++run;
        } else {
            if (run > 0 && (run < OptimalFreePeriodsMinLessons || run > OptimalFreePeriodsMaxLessons)) ++bad;
            run = 0;
        }
    }
    if (run > 0 && (run < OptimalFreePeriodsMinLessons || run > OptimalFreePeriodsMaxLessons)) ++bad;
    return bad;
}
