// A teacher.
#pragma once

#include "model/day_rules.h"
#include "model/location.h"

class TTouple;

class TTeacher : public TDayRules {
public:
    TTeacher(int days = CurrentDaysPerPeriod(), int hours = CurrentHoursPerDay());
    TRessourceType Kind() const override { return rtTeacher; }
    void SetSize(int days, int hours) override;
    void Assign(const TGreloObject& source) override;
    void Clear() override;
    void AssignStandardValues(const TRessourceObject& s) override;

    int GetOccupance(int d, int h) const { return fOccupance(d, h); }
    void SetOccupance(int d, int h, int v) { fOccupance.SetElement(d, h, v); }
    int GetFreePeriodDay(int d) const { return fFreePeriodDay(d, 1); }
    void SetFreePeriodDay(int d, int v) { fFreePeriodDay.SetElement(d, 1, v); }
    TLocationCounts& GetLocationCounts(int d, int h) { return fLocationCounts.Element(d, h); }
    const TLocationCounts& GetLocationCounts(int d, int h) const { return fLocationCounts.Element(d, h); }

    // The change from this hour to the day's next occupied hour is a building
    // change across hours that allow none.
    bool IsIllegalChange(const TKoData& data, int day, int hour) const;
    // Building changes between the consecutive offsets of one binding.
    int InternalLocationChanges(const TTouple* startT) const;
    // Runs of gap hours that day whose length lies outside the optimal range.
    int SubOptimalFreePeriodsThisDay(int day) const;

    TIntMatrix fFreePeriodDay;
    TIntMatrix fOccupance;
    TScheduleMatrix fLocationCounts;
    int Capacity = 1;
    int OptimalFreePeriodsMinLessons = 0;
    int OptimalFreePeriodsMaxLessons = 0;
    double MaxTimeSpanOfHours = 0;
    double ActualTimeSpanOfHours = 0;
};
