// Day and hour names of the timetables. Hour names may be bell times
// ("08:00-08:45"); when they all are, the clock time that a run of lessons
// spans can be computed.
#pragma once

#include <QDate>
#include <QRegularExpression>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <vector>

class TKoData;

enum TDayNameFormat { fLong, fShort, fDate };

// One parsed bell time, in minutes after midnight.
struct TBellTime {
    int Start = 0;
    int End = 0;
};
// Parses one hour name as a bell time: start from characters 1-2 and 4-5,
// end from the 5th/4th and 2nd/1st characters from the end; the text must be
// longer than 10 characters and the end later than the start.
bool ParseBellTime(const QString& s, TBellTime& t);

class TScheduleLabels {
public:
    // The longest run of hours that has names of its own.
    static constexpr int MaxNamedHours = 255;

    TScheduleLabels();

    void Clear();
    void SetDayStrings(const QStringList& names);
    void SetHourStrings(const QStringList& names);
    const QStringList& DayStrings() const { return fDayStrings; }
    const QStringList& HourStrings() const { return fHourStrings; }
    int NoDayNames() const { return static_cast<int>(fDayStrings.size()); }
    int NoHourNames() const { return static_cast<int>(fHourStrings.size()); }

    QString DayName(int day, TDayNameFormat format = fLong) const;
    QString ShortDayName(int day) const { return DayName(day, fShort); }
    QString HourName(int hour) const;

    static bool isHourNameTimeIntervalValid(const QString& text);
    // True when there is at least one hour name and every one is a bell time.
    bool IsHourNamesTimeIntervals() const;
    // Clock time from the start of FromHour to the end of ToHour, as a
    // fraction of a day; 0 when the names are not all bell times or the hours
    // are out of range. ToHour and FromHour beyond the last hour count as it.
    double TimeSpanOfHours(int fromHour, int toHour) const;
    // The same in hours.
    double TimeSpanOfHoursDec(int fromHour, int toHour) const { return TimeSpanOfHours(fromHour, toHour) * 24.0; }
    // Start and end of every hour (index 0 = hour 1); empty unless the names
    // are all bell times.
    const std::vector<TBellTime>& BellTimes() const;

    // Registry storage: values "0", "1", ... under "Grelo\Dagstrenge" and
    // "Grelo\Timestrenge". Loading replaces both lists when the main key
    // exists (a list stops at its first missing or empty value) and leaves
    // them alone otherwise; saving deletes both keys and writes them anew.
    void LoadFromRegistry(QSettings& s);
    void SaveToRegistry(QSettings& s) const;

    // Use the bell times to compute timetable time (working spans, day sums).
    bool BeregnGrelotid = false;
    // A day name that ends in a date dd-mm-yyyy.
    QRegularExpression DayNameRegEx;

protected:
    void BuildCache() const;

    QStringList fDayStrings;
    QStringList fHourStrings;
    mutable bool fCacheValid = false;
    mutable bool fIsHourNamesTimeIntervals = false;
    mutable std::vector<TBellTime> fBellTimes;
};

// The labels while the settings window edits the hour names: adds the overlap
// test of a new or edited bell time.
class TValidateScheduleLabels : public TScheduleLabels {
public:
    TValidateScheduleLabels() = default;
    explicit TValidateScheduleLabels(const TScheduleLabels& from) : TScheduleLabels(from) {}
    // Whether text may become hour editedHour (0 for a new hour): it must be
    // a bell time, the other hour names must all be bell times (or none
    // exist), and it may not overlap any other hour; touching is allowed.
    bool AcceptsBellTime(const QString& text, int editedHour) const;
};

// Sets the document's clock-span function from the labels (a copy of the bell
// times, so the document and its planner copies never point into the labels)
// or clears it when spans are not computed; then recounts the faults.
void ApplyLabelsToDocument(const TScheduleLabels& labels, TKoData& data);

// Day names from a date range: the German two-letter weekday and " dd-mm-yyyy".
// The count is 0 when the end is before the start; weekends are left out
// unless asked for.
int CalendarDayCount(const QDate& start, const QDate& end, bool withWeekends);
QStringList CalendarDayNames(const QDate& start, const QDate& end, bool withWeekends);
// Today, or the following Monday on a Saturday or Sunday.
QDate CalendarStartDate(const QDate& today);
