/*
 * Parses hour names as bell times, maps day and hour numbers to display names, stores both name
 * lists in the settings store and builds day names from a calendar range. TScheduleLabels keeps
 * the two lists and a lazily built cache of bell times: SetHourStrings and Clear mark the cache
 * stale, and BuildCache, called from IsHourNamesTimeIntervals and BellTimes, rebuilds it on the
 * next query. Span computations read the cache through SpanOf, and ApplyLabelsToDocument hands a
 * copy of it to a document as a function. TValidateScheduleLabels adds the overlap check used
 * while hour names are edited.
 */
#include "persistence/schedule_labels.h"

#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/settings_store.h"

#include <algorithm>
#include <array>

namespace {
// Monday to Sunday.
constexpr std::array<int, 7> kBuiltInDayTexts{378, 648, 669, 624, 208, 484, 589};

// Two characters as a number: an optional leading space, then digits only;
// anything else counts as 999 (never a valid part of a time).
int TwoCharNumber(const QString& s, int from)
{
    // mid returns fewer characters near the end of the text, so a one-character tail such as "8"
    // still parses; " 8" gives 8, while "8:" gives 999 because ':' is not a digit.
    QString t = s.mid(from, 2);
    if (t.startsWith(QLatin1Char(' '))) t.remove(0, 1);
    if (t.isEmpty()) return 999;
    int v = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 999;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

// The 999 from TwoCharNumber always fails the range test here, so any malformed part rejects the
// time.
bool MakeTime(int hours, int minutes, int& result)
{
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return false;
    result = hours * 60 + minutes;
    return true;
}

QStringList ReadNameList(QSettings& s, const QString& key)
{
    QStringList names;
    const QString group = SettingsGroupOf(key);
    // Values are read from "0" upwards until the first empty one; WriteNameList removes the whole
    // group first, so no stale higher index survives a shorter list.
    for (int i = 0;; ++i) {
        const QString name = ReadSettingString(s, group + QLatin1Char('/') + QString::number(i), QString());
        if (name.isEmpty()) break;
        names << name;
    }
    return names;
}

void WriteNameList(QSettings& s, const QString& key, const QStringList& names)
{
    const QString group = SettingsGroupOf(key);
    s.remove(group);
    for (int i = 0; i < names.size(); ++i)
        WriteSettingString(s, group + QLatin1Char('/') + QString::number(i), names[i]);
}
} // namespace

bool ParseBellTime(const QString& s, TBellTime& t)
{
    // Example "08:00-08:45": eleven characters; the start reads "08" and "00" for 480 minutes, the
    // end reads "08" at n-5 and "45" at n-2 for 525. The separator characters are never checked,
    // only the positions matter.
    if (s.size() <= 10) return false;
    const int n = static_cast<int>(s.size());
    int start = 0, end = 0;
    if (!MakeTime(TwoCharNumber(s, 0), TwoCharNumber(s, 3), start)) return false;
    if (!MakeTime(TwoCharNumber(s, n - 5), TwoCharNumber(s, n - 2), end)) return false;
    // Zero-length or reversed intervals are rejected, so every accepted bell time has End greater
    // than Start.
    if (end <= start) return false;
    t.Start = start;
    t.End = end;
    return true;
}

TScheduleLabels::TScheduleLabels() : DayNameRegEx(QStringLiteral("\\d\\d-\\d\\d-\\d{4}$")) {}

void TScheduleLabels::Clear()
{
    fDayStrings.clear();
    fHourStrings.clear();
    fCacheValid = false;
}

// Only the hour list feeds the cache, so the day list changes without invalidating it.
void TScheduleLabels::SetDayStrings(const QStringList& names) { fDayStrings = names; }

void TScheduleLabels::SetHourStrings(const QStringList& names)
{
    fCacheValid = false;
    fHourStrings = names;
}

QString TScheduleLabels::DayName(int day, TDayNameFormat format) const
{
    if (fDayStrings.isEmpty()) {
        // Without day names, days 1 to 7 get the built-in UI texts in Monday-to-Sunday order and
        // other days their number.
        if (day >= 1 && day <= 7) return GetUIText(kBuiltInDayTexts[static_cast<size_t>(day - 1)]);
        return QString::number(day);
    }
    // Days before the first have no name; days past the list wrap around.
    if (day < 1) return QString::number(day);
    // Example: with five day names, day 7 gives index (7 - 1) % 5 = 1, the second name.
    const QString& name = fDayStrings[(day - 1) % fDayStrings.size()];
    // Names without a trailing dd-mm-yyyy date come back unchanged in every format. With a date,
    // fShort gives the first three characters, a space and the day and month; fDate gives the
    // ten-character date.
    if (format == fLong || !DayNameRegEx.match(name).hasMatch()) return name;
    const QString date = name.right(10);
    if (format == fShort) return name.left(3) + QLatin1Char(' ') + date.left(5);
    return date;
}

QString TScheduleLabels::HourName(int hour) const
{
    // Names past MaxNamedHours are ignored, so hour 256 shows as "256" even when a name exists for
    // it.
    const int named = std::min(NoHourNames(), MaxNamedHours);
    if (hour >= 1 && hour <= named) return fHourStrings[hour - 1];
    return QString::number(hour);
}

bool TScheduleLabels::isHourNameTimeIntervalValid(const QString& text)
{
    TBellTime t;
    return ParseBellTime(text, t);
}

void TScheduleLabels::BuildCache() const
{
    if (fCacheValid) return;
    fBellTimes.clear();
    // An empty list starts as false; one hour name that is not a bell time makes the whole list
    // false and the partial vector is dropped, so BellTimes is all or nothing.
    fIsHourNamesTimeIntervals = !fHourStrings.isEmpty();
    for (const QString& name : fHourStrings) {
        TBellTime t;
        if (!ParseBellTime(name, t)) {
            fIsHourNamesTimeIntervals = false;
            break;
        }
        fBellTimes.push_back(t);
    }
    if (!fIsHourNamesTimeIntervals) fBellTimes.clear();
    // Stays valid until SetHourStrings or Clear; the members are mutable so const queries can fill
    // it.
    fCacheValid = true;
}

bool TScheduleLabels::IsHourNamesTimeIntervals() const
{
    BuildCache();
    return fIsHourNamesTimeIntervals;
}

const std::vector<TBellTime>& TScheduleLabels::BellTimes() const
{
    BuildCache();
    return fBellTimes;
}

namespace {
double SpanOf(const std::vector<TBellTime>& times, int fromHour, int toHour)
{
    const int last = static_cast<int>(times.size());
    // Example with hours 08:00-08:45 and 08:50-09:35: span(1, 2) = (575 - 480) / 1440, about 0.066
    // of a day; span(1, 9) clamps to hour 2 and gives the same; span(3, 3) gives 0.
    if (last == 0 || fromHour <= 0 || toHour <= 0 || fromHour > last) return 0.0;
    const int to = std::min(toHour, last);
    return (times[static_cast<size_t>(to - 1)].End - times[static_cast<size_t>(fromHour - 1)].Start) / 1440.0;
}
} // namespace

double TScheduleLabels::TimeSpanOfHours(int fromHour, int toHour) const
{
    return SpanOf(BellTimes(), fromHour, toHour);
}

void TScheduleLabels::LoadFromRegistry(QSettings& s)
{
    // Without the main group the current lists and cache stay untouched; otherwise Clear also
    // invalidates the cache before the new lists are set.
    if (!SettingsGroupExists(s, GreloSettingsGroup)) return;
    Clear();
    SetDayStrings(ReadNameList(s, GreloKeys::DayNames));
    SetHourStrings(ReadNameList(s, GreloKeys::HourNames));
}

void TScheduleLabels::SaveToRegistry(QSettings& s) const
{
    WriteNameList(s, GreloKeys::DayNames, fDayStrings);
    WriteNameList(s, GreloKeys::HourNames, fHourStrings);
}

bool TValidateScheduleLabels::AcceptsBellTime(const QString& text, int editedHour) const
{
    TBellTime n;
    if (!ParseBellTime(text, n)) return false;
    std::vector<TBellTime> others;
    // i is the 1-based hour number; with editedHour 0 nothing is skipped, so every existing hour
    // is checked.
    for (int i = 1; i <= NoHourNames(); ++i) {
        if (i == editedHour) continue;
        TBellTime t;
        // One existing name that is not a bell time rejects any new text, since no overlap can be
        // tested against it.
        if (!ParseBellTime(fHourStrings[i - 1], t)) return false;
        others.push_back(t);
    }
    for (const TBellTime& t : others) {
        // 08:45-09:30 against 08:00-08:45 has n.Start >= t.Start and t.End equal to n.Start, so it
        // passes; a new 08:30-09:00 fails because 08:45 is later than 08:30.
        if (n.Start >= t.Start) {
            if (t.End > n.Start) return false;
        } else if (n.End > t.Start) {
            return false;
        }
    }
    return true;
}

void ApplyLabelsToDocument(const TScheduleLabels& labels, TKoData& data)
{
    if (labels.BeregnGrelotid && labels.IsHourNamesTimeIntervals()) {
        std::vector<TBellTime> times = labels.BellTimes();
        // The lambda owns its copy of the bell times and returns hours rather than a fraction of a
        // day.
        data.TimeSpanOfHours = [times = std::move(times)](int firstHour, int lastHour) {
            return SpanOf(times, firstHour, lastHour) * 24.0;
        };
    } else {
        data.TimeSpanOfHours = nullptr;
    }
    data.ResetFaults();
}

int CalendarDayCount(const QDate& start, const QDate& end, bool withWeekends)
{
    if (!start.isValid() || !end.isValid() || end < start) return 0;
    const qint64 total = start.daysTo(end) + 1;
    if (withWeekends) return static_cast<int>(total);
    // Each whole week holds five weekdays; only the leftover days are checked one by one. Example:
    // Monday to the Wednesday of the next week is 10 days, one week (5) plus Monday to Wednesday
    // (3), giving 8.
    const qint64 weeks = total / 7;
    qint64 count = weeks * 5;
    const QDate rest = start.addDays(weeks * 7);
    for (qint64 i = 0; i < total % 7; ++i)
        if (rest.addDays(i).dayOfWeek() <= 5) ++count;
    return static_cast<int>(count);
}

QStringList CalendarDayNames(const QDate& start, const QDate& end, bool withWeekends)
{
    static const char* const kAbbrev[7] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    QStringList names;
    // The count is also 0 for invalid or reversed dates, so the loop below never runs on them.
    if (CalendarDayCount(start, end, withWeekends) == 0) return names;
    for (QDate d = start; d <= end; d = d.addDays(1)) {
        const int wd = d.dayOfWeek();
        if (!withWeekends && wd > 5) continue;
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, hence the index wd - 1.
        names << QString::fromLatin1(kAbbrev[wd - 1]) + d.toString(QStringLiteral(" dd-MM-yyyy"));
    }
    return names;
}

QDate CalendarStartDate(const QDate& today)
{
    const int wd = today.dayOfWeek();
    // Saturday (6) moves 2 days and Sunday (7) moves 1, both landing on Monday.
    return wd >= 6 ? today.addDays(8 - wd) : today;
}
