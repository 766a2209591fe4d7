// Calendar files: dates and times of the events, the refusals before
// writing, the text of the files, and the files of the sample school read
// back by an independent iCalendar library.
#include "interchange/calendar_export.h"
#include "model/ui_texts.h"
#include "persistence/schedule_labels.h"
#include "persistence/timetable_file.h"
#include "csv_fixture.h"
#include "qt_print_to.h"
#include "tests/model/school_builder_fixture.h"
#include "tests/support/scripted_interaction.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <map>
#include <tuple>

namespace {

// Shorthand for a date, so each case in the tables below fits on one line.
QDate D(int y, int m, int d) { return QDate(y, m, d); }

// The lines of a file as a calendar reader sees them: the byte-order mark
// off, continuation lines joined.
QStringList UnfoldedLines(const QByteArray& bytes)
{
    // Only one leading byte-order mark is dropped. A CRLF followed by a space marks a folded line,
    // so removing those three bytes joins each continuation back onto the line before it.
    QByteArray b = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    b.replace("\r\n ", "");
    QStringList lines = QString::fromUtf8(b).split(QStringLiteral("\r\n"));
    // Every line ends in CRLF, so the split leaves an empty last element, which is dropped. Empty
    // input gives a single empty string that is dropped too, so the result is an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Replaces the identifier and time-stamp lines, which differ on every export, with fixed
// placeholders so whole files can be compared with expected lists. Each replaced line must still
// have the right shape: UID a braced upper-case GUID with a fixed domain, DTSTAMP a UTC time of
// eight digits, T, six digits and Z.
QStringList WithoutVolatile(const QStringList& lines)
{
    QStringList out;
    // Static, so the patterns are compiled once and shared by every call.
    static const QRegularExpression uid(
        QStringLiteral("^UID:\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}@korvela\\.dk$"));
    static const QRegularExpression stamp(QStringLiteral("^DTSTAMP:\\d{8}T\\d{6}Z$"));
    for (const QString& l : lines) {
        if (l.startsWith(QLatin1String("UID:"))) {
            EXPECT_TRUE(uid.match(l).hasMatch()) << l.toStdString();
            out << QStringLiteral("UID:*");
        } else if (l.startsWith(QLatin1String("DTSTAMP:"))) {
            EXPECT_TRUE(stamp.match(l).hasMatch()) << l.toStdString();
            out << QStringLiteral("DTSTAMP:*");
        } else {
            out << l;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Dates and times

struct TDateCase {
    // Start and End bound the chosen period; Week picks a week timetable over a period timetable;
    // Day is the timetable's 1-based day number.
    QDate Start, End;
    bool Week;
    int Day;
    QDate Expected; // invalid: no event
};

class CalendarLessonDateTest : public ::testing::TestWithParam<TDateCase> {};

TEST_P(CalendarLessonDateTest, EachLessonFallsOnItsDateOrNowhere)
{
    const TDateCase& c = GetParam();
    TSchoolBuilder school;
    TScheduleLabels labels;
    labels.SetDayStrings(CalendarDayNames(D(2025, 9, 1), D(2025, 9, 5), false)); // Mo 01-09-2025 .. Fr 05-09-2025
    // The period cases keep dated day names for Monday 1 to Friday 5 September; the week cases
    // clear the labels and so run without day names.
    if (c.Week) labels.Clear();
    TICalendar calendar(school.Data(), labels);
    calendar.fPeriodStartDate = c.Start;
    calendar.fPeriodEndDate = c.End;
    calendar.fIsWeekdayPeriod = c.Week;
    EXPECT_EQ(calendar.LessonDate(c.Day), c.Expected) << "day " << c.Day;
}

// In a week timetable the date is the first day on or after the start whose weekday equals the day
// number. From Wednesday 3 September, day 1 gives offset 1 - 3 = -2, plus 7 is 5, so 8 September;
// day 7 gives offset 4, so Sunday 7 September. With an end of 5 September, day 1 would fall on 8
// September, past the end, so it has no date.
INSTANTIATE_TEST_SUITE_P(
    Dates, CalendarLessonDateTest,
    ::testing::Values(
        // A week timetable from Wednesday 3 September: Monday lessons start on
        // the following Monday, Wednesday lessons on the start date itself.
        TDateCase{D(2025, 9, 3), D(2025, 12, 19), true, 1, D(2025, 9, 8)},
        TDateCase{D(2025, 9, 3), D(2025, 12, 19), true, 3, D(2025, 9, 3)},
        TDateCase{D(2025, 9, 3), D(2025, 12, 19), true, 7, D(2025, 9, 7)},
        // A period shorter than a week leaves out the weekdays it lacks.
        TDateCase{D(2025, 9, 3), D(2025, 9, 5), true, 5, D(2025, 9, 5)},
        TDateCase{D(2025, 9, 3), D(2025, 9, 5), true, 1, QDate()},
        TDateCase{D(2025, 9, 3), D(2025, 9, 5), true, 2, QDate()},
        // A period timetable: the day's own date, inside the chosen period only.
        TDateCase{D(2025, 9, 2), D(2025, 9, 4), false, 2, D(2025, 9, 2)},
        TDateCase{D(2025, 9, 2), D(2025, 9, 4), false, 4, D(2025, 9, 4)},
        TDateCase{D(2025, 9, 2), D(2025, 9, 4), false, 1, QDate()},
        TDateCase{D(2025, 9, 2), D(2025, 9, 4), false, 5, QDate()}));

// Hour is the 1-based timetable hour; Start and End are the expected times.
struct THourCase {
    int Hour;
    int Start, End; // minutes after midnight
};

class CalendarHourTimesTest : public ::testing::TestWithParam<THourCase> {};

TEST_P(CalendarHourTimesTest, BellTimesOrTheHourFromEightOClock)
{
    TScheduleLabels labels;
    // The six names test dotted and colon forms with spaces, a name with no times, a start past 24
    // hours, an end before its start, and a single-digit minute.
    labels.SetHourStrings({"8.00-8.45", "08:50 - 09:35", "Frikvarter", "25.00-26.00", "12.00-11.00", "13:5-14:00"});
    const THourCase& c = GetParam();
    const TCalendarHourTimes t = CalendarHourTimes(labels, c.Hour);
    EXPECT_EQ(t.Start, c.Start) << "hour " << c.Hour;
    EXPECT_EQ(t.End, c.End) << "hour " << c.Hour;
}

// Hours 1 and 2 parse their bell times. Hours 3 to 6 have names that give no usable time, and hour
// 9 has no name at all; each falls back to hour h running from (h + 7):00 to (h + 8):00, so hour 9
// runs 16:00 to 17:00.
INSTANTIATE_TEST_SUITE_P(Hours, CalendarHourTimesTest,
                         ::testing::Values(THourCase{1, 8 * 60, 8 * 60 + 45}, THourCase{2, 8 * 60 + 50, 9 * 60 + 35},
                                           // Names that are no bell times: the default hour.
                                           THourCase{3, 10 * 60, 11 * 60}, THourCase{4, 11 * 60, 12 * 60},
                                           THourCase{5, 12 * 60, 13 * 60}, THourCase{6, 13 * 60, 14 * 60},
                                           THourCase{9, 16 * 60, 17 * 60}));

// ---------------------------------------------------------------------------
// Text values and lines

TEST(CalendarText, EscapesWhatWouldSplitAValue)
{
    struct TCase {
        QString In, Out;
    };
    // Comma, semicolon and backslash each get a backslash in front. CRLF, lone LF and lone CR each
    // become one literal \n. A tab stays while the 0x01 control character is dropped. Letters
    // outside ASCII pass through unchanged.
    const TCase cases[] = {
        {"Fag, med; semikolon", "Fag\\, med\\; semikolon"},
        {"C:\\mappe", "C:\\\\mappe"},
        {"to\r\nlinjer\nog\rflere", "to\\nlinjer\\nog\\nflere"},
        {QString("tab\tog") + QChar(0x01) + "styre", "tab\togstyre"},
        {"Ærø ÅØ", "Ærø ÅØ"},
    };
    for (const TCase& c : cases) EXPECT_EQ(ICalendarText(c.In), c.Out) << c.In.toStdString();
}

TEST(CalendarText, FoldsAfter75OctetsBetweenCharacters)
{
    // The lines are exactly 75 bytes, 76 bytes, many two-byte characters after a property name,
    // and three-byte characters followed by a longer multi-byte tail. So folds must fall at every
    // possible position inside a multi-byte character and still land between characters.
    for (const QString& line : {QString(75, 'x'), QString(76, 'x'), QStringLiteral("SUMMARY:") + QString(120, u'æ'),
                                QStringLiteral("LOCATION:a") + QString(60, QChar(0x20AC)) +
                                    QString::fromUtf8("\xF0\x9F\x93\x85\xF0\x9F\x93\x85")}) {
        const QByteArray folded = ICalendarFoldedLine(line);
        ASSERT_TRUE(folded.endsWith("\r\n"));
        // The final CRLF is cut off first, so splitting on LF leaves each physical line except the
        // last ending in CR.
        const QList<QByteArray> pieces = folded.chopped(2).split('\n');
        QByteArray joined;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            QByteArray p = pieces[i];
            if (i + 1 < pieces.size()) {
                ASSERT_TRUE(p.endsWith('\r'));
                p.chop(1);
            }
            // The 75-octet limit counts the leading space of a continuation but not the CRLF.
            EXPECT_LE(p.size(), 75) << "physical line " << i;
            if (i > 0) {
                ASSERT_TRUE(p.startsWith(' '));
                p = p.mid(1);
                // A continuation never begins inside a character.
                ASSERT_FALSE(p.isEmpty());
                // A UTF-8 continuation byte has the top bits 10, so masking with 0xC0 and getting
                // 0x80 would mean the fold split a character.
                EXPECT_NE(static_cast<unsigned char>(p[0]) & 0xC0, 0x80);
            }
            joined += p;
        }
        // Unfolding must give back the exact line, and folding must happen only when the UTF-8
        // form is longer than 75 bytes.
        EXPECT_EQ(QString::fromUtf8(joined), line);
        EXPECT_EQ(pieces.size() > 1, line.toUtf8().size() > 75) << line.toStdString();
    }
}

TEST(CalendarText, FileNamesReplaceTheNineForbiddenCharacters)
{
    TSchoolBuilder school;
    EXPECT_EQ(CalendarFileName("out/Korvela", school.Teacher("AB/CD")), "out/Korvela_T_AB-CD.ics");
    EXPECT_EQ(CalendarFileName("out/Korvela", school.Class("7:a")), "out/Korvela_C_7-a.ics");
    EXPECT_EQ(CalendarFileName("out/Korvela", school.Room("a\\b/c:d*e?f\"g<h>i|j")),
              "out/Korvela_R_a-b-c-d-e-f-g-h-i-j.ics");
}

// ---------------------------------------------------------------------------
// The refusals before writing

struct TCheckCase {
    const char* Name;
    int Days;
    QStringList DayNames;
    bool Week;
    QDate Start, End;
    // The expected message in full: an intro text, a newline, then the particular reason.
    QString Expected; // empty: accepted
};

// Builds the two-part refusal text in the same form the check produces.
QString Refusal(int intro, const QString& particular) { return GetUIText(intro) + '\n' + particular; }

TEST(CalendarCheck, RefusesWhatTheTimetableCannotBe)
{
    const QStringList dated = CalendarDayNames(D(2025, 9, 1), D(2025, 9, 5), false);
    // Week timetables use intro 71 and period timetables intro 70. A week accepts undated names
    // and even a one-day period, but refuses more than 7 days and any dated name, naming the first
    // dated day by its position and name. A period needs one rising, dated name for each day, and
    // the chosen start and end must lie within the first and last dates. A period inside those
    // dates is accepted.
    const TCheckCase cases[] = {
        {"week", 5, {}, true, D(2025, 9, 1), D(2025, 9, 30), {}},
        {"week with undated names", 5, {"Man", "Tir", "Ons", "Tor", "Fre"}, true, D(2025, 9, 1), D(2025, 9, 1), {}},
        {"start after end", 5, {}, true, D(2025, 9, 2), D(2025, 9, 1), Refusal(71, GetUIText(162))},
        {"start after end, period", 5, dated, false, D(2025, 9, 4), D(2025, 9, 3), Refusal(70, GetUIText(162))},
        {"week of 8 days", 8, {}, true, D(2025, 9, 1), D(2025, 9, 30), Refusal(71, GetUIText(498))},
        {"week with a dated day", 5, {"Man", "Tir", "On 03-09-2025", "Tor 04-09-2025", "Fre"}, true, D(2025, 9, 1),
         D(2025, 9, 30), Refusal(71, GetUIText(127, "3", "On 03-09-2025"))},
        {"period", 5, dated, false, D(2025, 9, 1), D(2025, 9, 5), {}},
        {"period inside", 5, dated, false, D(2025, 9, 2), D(2025, 9, 3), {}},
        {"period without dates", 5, {}, false, D(2025, 9, 1), D(2025, 9, 5), Refusal(70, GetUIText(128))},
        {"period with fewer names than days", 7, dated, false, D(2025, 9, 1), D(2025, 9, 5),
         Refusal(70, GetUIText(128))},
        {"period dates not rising", 2, {"Ma 02-09-2025", "Ti 01-09-2025"}, false, D(2025, 9, 1), D(2025, 9, 1),
         Refusal(70, GetUIText(128))},
        {"period starts too early", 5, dated, false, D(2025, 8, 31), D(2025, 9, 5),
         Refusal(70, GetUIText(565, dated.first()))},
        {"period ends too late", 5, dated, false, D(2025, 9, 1), D(2025, 9, 6),
         Refusal(70, GetUIText(161, dated.last()))},
    };
    for (const TCheckCase& c : cases) {
        // A school of c.Days days with 8 hours each.
        TSchoolBuilder school(c.Days, 8);
        TScheduleLabels labels;
        labels.SetDayStrings(c.DayNames);
        TICalendarOptions o;
        o.StartDate = c.Start;
        o.EndDate = c.End;
        o.IsWeekdayPeriod = c.Week;
        EXPECT_EQ(CalendarCheckMessage(school.Data(), labels, o), c.Expected) << c.Name;
    }
}

TEST(CalendarCheck, PeriodDatesOfTheDays)
{
    TSchoolBuilder school(3, 8);
    TScheduleLabels labels;
    // The dates need not follow one another: Friday follows Tuesday, and first and last are the
    // outer dates.
    labels.SetDayStrings({"Ma 01-09-2025", "Ti 02-09-2025", "Fr 05-09-2025"});
    QDate first, last;
    ASSERT_TRUE(CalendarDayDates(school.Data(), labels, &first, &last));
    EXPECT_EQ(first, D(2025, 9, 1));
    EXPECT_EQ(last, D(2025, 9, 5));
    // Every name must carry a real date: an undated name or a date that does not exist makes the
    // call fail.
    labels.SetDayStrings({"Ma 01-09-2025", "Ti", "Fr 05-09-2025"});
    EXPECT_FALSE(CalendarDayDates(school.Data(), labels, &first, &last));
    labels.SetDayStrings({"Ma 01-09-2025", "Ti 31-09-2025", "Fr 05-09-2025"}); // no such date
    EXPECT_FALSE(CalendarDayDates(school.Data(), labels, &first, &last));
}

// ---------------------------------------------------------------------------
// Writing

class CalendarWriteTest : public ::testing::Test {
protected:
    // The double lesson placed on day 2 at hour 2 takes hours 2 and 3. The third binding is never
    // placed, so it must not appear in any calendar.
    CalendarWriteTest()
    {
        a = school.Class("7a");
        b = school.Class("7b");
        ab = school.Group("7ab", {a, b});
        an = school.Teacher("AN");
        bo = school.Teacher("BO");
        room = school.Room("Lok 1");
        da = school.Subject("DA");
        idr = school.Subject("IDR");
        school.Reset();
        // A double lesson of 7a on Tuesday, hours 2 and 3; sport of the
        // teaching group on Thursday, hour 1; an unplaced lesson.
        EXPECT_TRUE(school.Place(school.Binding(2, a, an, room, da), 2, 2));
        EXPECT_TRUE(school.Place(school.Binding(1, ab, bo, nullptr, idr), 4, 1));
        school.Binding(1, a, an, room, da);
        labels.SetHourStrings({"08:00-08:45", "08:50-09:35", "09:40-10:25"});
    }
    // By default this is a week timetable from Wednesday 3 to Tuesday 30 September, with the
    // volatile lines masked.
    QStringList Lines(TGreloObject* r, bool week = true, QDate start = D(2025, 9, 3), QDate end = D(2025, 9, 30))
    {
        TICalendar calendar(school.Data(), labels);
        calendar.fPeriodStartDate = start;
        calendar.fPeriodEndDate = end;
        calendar.fIsWeekdayPeriod = week;
        return WithoutVolatile(calendar.Lines(r));
    }
    TSchoolBuilder school;
    TScheduleLabels labels;
    TClas *a, *b, *ab;
    TTeacher *an, *bo;
    TRoom* room;
    TSubject *da, *idr;
    TCsvFolder folder;
    TScriptedInteraction ui;
};

TEST_F(CalendarWriteTest, AClassCalendarHoldsItsOwnAndItsGroupsLessons)
{
    const QStringList header = {"BEGIN:VCALENDAR", "PRODID:-//VAK//VAK Grelo//EN", "VERSION:2.0", "X-WR-CALNAME:7a"};
    // The events of a week timetable recur weekly until the day after the end date at midnight.
    // For an end of 30 September that is 20251001T000000.
    auto event = [](const QString& summary, const QString& location, const QString& start, const QString& end,
                    const QString& day) {
        return QStringList{"BEGIN:VEVENT",
                           "UID:*",
                           "SUMMARY:" + summary,
                           "LOCATION:" + location,
                           "DTSTAMP:*",
                           "DTSTART:" + start,
                           "DTEND:" + end,
                           "RRULE:FREQ=WEEKLY;WKST=MO;BYDAY=" + day + ";UNTIL=20251001T000000",
                           "END:VEVENT"};
    };
    // The double lesson gives one event per hour: 08:50 to 09:35 and 09:40 to 10:25 on Tuesday 9
    // September, the first Tuesday from the Wednesday start. The group's sport falls on Thursday 4
    // September at 08:00 with "-" for the missing room. In a class calendar the summary is teacher
    // and subject.
    const QStringList expected = header + event("AN DA", "Lok 1", "20250909T085000", "20250909T093500", "TU") +
                                 event("AN DA", "Lok 1", "20250909T094000", "20250909T102500", "TU") +
                                 event("BO IDR", "-", "20250904T080000", "20250904T084500", "TH") +
                                 QStringList{"END:VCALENDAR"};
    EXPECT_EQ(Lines(a), expected);
    // The group's members see the group's lesson; the teacher sees the class.
    EXPECT_EQ(Lines(b).filter("SUMMARY:"), QStringList{"SUMMARY:BO IDR"});
    // A teacher's summary is class and subject; a room's is teacher, class and subject, once for
    // each hour of the double lesson.
    EXPECT_EQ(Lines(bo).filter("SUMMARY:"), QStringList{"SUMMARY:7ab IDR"});
    EXPECT_EQ(Lines(room).filter("SUMMARY:"), QStringList({"SUMMARY:AN 7a DA", "SUMMARY:AN 7a DA"}));
}

// A lesson without a class (a supervision) names its subject and teacher;
// no placeholder "-" stands in a summary.
TEST_F(CalendarWriteTest, ALessonWithoutAClassIsSummedUpBySubjectAndTeacher)
{
    // A lesson with no class (UU) and a lesson with no teacher are both placed on Monday, at hours
    // 1 and 2.
    TSubject* uu = school.Subject("UU");
    school.Reset();
    EXPECT_TRUE(school.Place(school.Binding(1, school->NoClas, an, room, uu), 1, 1));
    EXPECT_TRUE(school.Place(school.Binding(1, a, school->NoTeacher, room, da), 1, 2));
    // Sorted so the comparison ignores the order of events in the file.
    auto summaries = [this](TGreloObject* r) {
        QStringList out = Lines(r).filter("SUMMARY:");
        out.sort();
        return out;
    };
    // The teacher sees her double lesson twice as "7a DA" and the supervision as subject then
    // teacher. The lesson with no teacher is missing here because it is not hers.
    EXPECT_EQ(summaries(an), QStringList({"SUMMARY:7a DA", "SUMMARY:7a DA", "SUMMARY:UU AN"}));
    EXPECT_EQ(summaries(room), QStringList({"SUMMARY:7a DA", "SUMMARY:AN 7a DA", "SUMMARY:AN 7a DA", "SUMMARY:UU AN"}));
    // The class sees the lesson with no teacher by its subject alone, "DA".
    EXPECT_EQ(summaries(a), QStringList({"SUMMARY:AN DA", "SUMMARY:AN DA", "SUMMARY:BO IDR", "SUMMARY:DA"}));
}

// A late hour without a bell time starts past midnight: the weekly rule
// repeats on the weekday the first event starts on, so that every repetition
// stays at the first one's time of the week.
TEST(CalendarWrite, AnHourPastMidnightRepeatsOnTheWeekdayItStartsOn)
{
    // A school of 5 days and 18 hours with no bell times, so every hour h starts at (h + 7):00.
    TSchoolBuilder school(5, 18);
    TClas* a = school.Class("7a");
    TTeacher* an = school.Teacher("AN");
    TSubject* da = school.Subject("DA");
    school.Reset();
    ASSERT_TRUE(school.Place(school.Binding(1, a, an, nullptr, da), 5, 17)); // Friday, hour 17
    ASSERT_TRUE(school.Place(school.Binding(1, a, an, nullptr, da), 1, 16)); // Monday, hour 16
    TScheduleLabels labels;
    TICalendar calendar(school.Data(), labels);
    calendar.fPeriodStartDate = D(2026, 1, 5); // a Monday
    calendar.fPeriodEndDate = D(2026, 1, 30);
    calendar.fIsWeekdayPeriod = true;
    const QStringList lines = WithoutVolatile(calendar.Lines(a));
    // Friday hour 17 starts at 24:00 on 9 January, which is written as Saturday 10 January 00:00,
    // so its rule repeats on SA. Monday hour 16 starts at 23:00 on 5 January. Both rules end at
    // the day after 30 January.
    EXPECT_EQ(lines.filter("DTSTART:"), QStringList({"DTSTART:20260110T000000", "DTSTART:20260105T230000"}));
    EXPECT_EQ(lines.filter("RRULE:"),
              QStringList({"RRULE:FREQ=WEEKLY;WKST=MO;BYDAY=SA;UNTIL=20260131T000000",
                           "RRULE:FREQ=WEEKLY;WKST=MO;BYDAY=MO;UNTIL=20260131T000000"}));
}

TEST_F(CalendarWriteTest, APeriodTimetableGivesSingleEventsOnTheDaysDates)
{
    // In a period timetable the dates come from the day names, Monday 1 to Friday 5 September.
    labels.SetDayStrings(CalendarDayNames(D(2025, 9, 1), D(2025, 9, 5), false));
    const QStringList lines = Lines(a, false, D(2025, 9, 1), D(2025, 9, 5));
    EXPECT_EQ(lines.filter("DTSTART:"), QStringList({"DTSTART:20250902T085000", "DTSTART:20250902T094000",
                                                     "DTSTART:20250904T080000"}));
    EXPECT_EQ(lines.filter("DTEND:"), QStringList({"DTEND:20250902T093500", "DTEND:20250902T102500",
                                                   "DTEND:20250904T084500"}));
    // A period timetable gives single events only, never a repeat rule.
    EXPECT_TRUE(lines.filter("RRULE").isEmpty());
    // The chosen period leaves Thursday out: the file holds only Tuesday.
    EXPECT_EQ(Lines(a, false, D(2025, 9, 1), D(2025, 9, 3)).filter("DTSTART:"),
              QStringList({"DTSTART:20250902T085000", "DTSTART:20250902T094000"}));
}

TEST_F(CalendarWriteTest, WritesOneFilePerResourceInUtf8WithAByteOrderMark)
{
    TICalendarOptions o;
    // The third teacher has no lessons and has characters that are outside ASCII or not allowed in
    // a file name.
    o.Ressources = {an, a, school.Teacher("Ø/Æ")};
    o.StartDate = D(2025, 9, 3);
    o.EndDate = D(2025, 9, 30);
    o.Folder = folder.Path("");
    QStringList written;
    ASSERT_TRUE(ExportCalendars(school.Data(), labels, o, ui, &written)) << ui.Messages.join('\n').toStdString();
    // A successful export reports exactly one message pair.
    EXPECT_EQ(ui.Said, (std::vector<std::pair<int, int>>{{248, 180}}));
    ASSERT_EQ(written.size(), 3);
    // Files come in the order the resources are given, each named from the folder base, the kind
    // letter and the cleaned name.
    EXPECT_EQ(QFileInfo(written[0]).fileName(), "Korvela_T_AN.ics");
    EXPECT_EQ(QFileInfo(written[1]).fileName(), "Korvela_C_7a.ics");
    EXPECT_EQ(QFileInfo(written[2]).fileName(), "Korvela_T_Ø-Æ.ics");
    const QByteArray bytes = TCsvFolder::Read(written[1]);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF" "BEGIN:VCALENDAR\r\n"));
    EXPECT_TRUE(bytes.endsWith("END:VCALENDAR\r\n"));
    // Every LF belongs to a CRLF pair.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    // A resource without lessons: the header and the end only.
    EXPECT_EQ(UnfoldedLines(TCsvFolder::Read(written[2])),
              QStringList({"BEGIN:VCALENDAR", "PRODID:-//VAK//VAK Grelo//EN", "VERSION:2.0", "X-WR-CALNAME:Ø/Æ",
                           "END:VCALENDAR"}));
}

TEST_F(CalendarWriteTest, NamesThatGiveTheSameFileKeepEveryCalendar)
{
    // "A/B" and "A:B" both clean to "A-B"; "a-b" is the same file where case
    // does not count; "A-B_2" is the name the second one would get; a class
    // of the same name is another kind's file.
    TTeacher* slash = school.Teacher("A/B");
    TTeacher* colon = school.Teacher("A:B");
    TTeacher* lower = school.Teacher("a-b");
    TTeacher* suffixed = school.Teacher("A-B_2");
    TClas* clas = school.Class("A/B");
    const std::vector<TGreloObject*> list = {slash, colon, lower, suffixed, clas, an};
    // Clashing names get a suffix, compared without regard to case. A/B gives A-B. A:B clashes, so
    // it gets A-B_2. a-b clashes with A-B and _2 is taken, so it gets a-b_3. A-B_2 clashes with
    // the second name, so it gets A-B_2_2. The class has its own kind letter, so it keeps A-B.
    EXPECT_EQ(CalendarFileNames("out/Korvela", list),
              QStringList({"out/Korvela_T_A-B.ics", "out/Korvela_T_A-B_2.ics", "out/Korvela_T_a-b_3.ics",
                           "out/Korvela_T_A-B_2_2.ics", "out/Korvela_C_A-B.ics", "out/Korvela_T_AN.ics"}));

    TICalendarOptions o;
    o.Ressources = list;
    o.StartDate = D(2025, 9, 3);
    o.EndDate = D(2025, 9, 30);
    o.Folder = folder.Path("");
    QStringList written;
    ASSERT_TRUE(ExportCalendars(school.Data(), labels, o, ui, &written)) << ui.Messages.join('\n').toStdString();
    ASSERT_EQ(written.size(), 6);
    // Every calendar is in a file of its own, named after its resource inside.
    const QStringList names = {"A/B", "A:B", "a-b", "A-B_2", "A/B", "AN"};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(UnfoldedLines(TCsvFolder::Read(written[i])).contains("X-WR-CALNAME:" + names[i]))
            << written[i].toStdString();
    // Six separate files exist on disk, so no calendar overwrote another.
    EXPECT_EQ(QDir(folder.Path("")).entryList(QDir::Files).size(), 6);
}

TEST_F(CalendarWriteTest, ARefusalWritesNothing)
{
    TICalendarOptions o;
    o.Ressources = {an};
    o.StartDate = D(2025, 9, 30);
    o.EndDate = D(2025, 9, 3);
    o.Folder = folder.Path("");
    // The start date is after the end date, so the check refuses before any file is opened.
    EXPECT_FALSE(ExportCalendars(school.Data(), labels, o, ui));
    EXPECT_EQ(ui.Messages, QStringList{Refusal(71, GetUIText(162))});
    // A refusal gives only the message, with no done message and no files.
    EXPECT_TRUE(ui.Said.empty());
    EXPECT_TRUE(QDir(folder.Path("")).entryList(QDir::Files).isEmpty());
}

TEST_F(CalendarWriteTest, AFileThatCannotBeWrittenEndsTheExportAndKeepsTheFilesWritten)
{
    // Where the second file belongs there is a folder.
    ASSERT_TRUE(QDir(folder.Path("")).mkdir("Korvela_T_BO.ics"));
    const QString old = folder.Write("Korvela_C_7a.ics", "old");
    TICalendarOptions o;
    o.Ressources = {an, bo, a};
    o.StartDate = D(2025, 9, 3);
    o.EndDate = D(2025, 9, 30);
    o.Folder = folder.Path("");
    EXPECT_FALSE(ExportCalendars(school.Data(), labels, o, ui));
    ASSERT_EQ(ui.Messages.size(), 1);
    // The error message starts with the failing path in native form, followed by a newline and
    // further text.
    EXPECT_TRUE(ui.Messages[0].startsWith(
        GetUIText(750, QDir::toNativeSeparators(folder.Path("Korvela_T_BO.ics"))) + '\n'))
        << ui.Messages[0].toStdString();
    EXPECT_TRUE(ui.Said.empty()) << "no done message";
    EXPECT_TRUE(TCsvFolder::Read(folder.Path("Korvela_T_AN.ics")).startsWith("\xEF\xBB\xBF" "BEGIN:VCALENDAR"));
    // The export stops at the failure: the 7a calendar, third in order, is never written and the
    // old file keeps its content.
    EXPECT_EQ(TCsvFolder::Read(old), "old");
}

// ---------------------------------------------------------------------------
// The sample school, read back by Python's icalendar library

// A Python that has the icalendar library; empty when none is found.
QString PythonWithICalendar()
{
    // Tries each interpreter in turn and returns the first that can import both modules within 30
    // seconds.
    for (const QString& python : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
        QProcess p;
        p.start(python, {"-c", "import icalendar, dateutil.rrule"});
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return python;
    }
    return {};
}

// The events the library found, per file.
QJsonObject ReadWithICalendar(const QString& python, const QStringList& files)
{
    QProcess p;
    // Runs the script in the source tree on every file at once. Its standard output is read as a
    // JSON object keyed by file path.
    p.start(python, QStringList{QStringLiteral(GRELO_SOURCE_DIR "/tests/interchange/ics_events.py")} + files);
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// An event as compared: summary, location, start, end, and the repetition
// (weekday code and end of the rule) of a week timetable.
using TEvent = std::tuple<QString, QString, QString, QString, QString, QString>;

class CalendarSampleSchoolTest : public ::testing::Test {
protected:
    // Skips the whole suite when no suitable Python is found, then loads the sample timetable and
    // sets up hour names and resource names.
    void SetUp() override
    {
        python = PythonWithICalendar();
        if (python.isEmpty())
            GTEST_SKIP() << "python3 with the icalendar library is missing (Debian: python3-icalendar)";
        loaded = ReadTimetable(TCsvFolder::Read(GRELO_SOURCE_DIR "/samples/M_school.grl"), TTimetableExtras());
        ASSERT_TRUE(loaded.Data);
        data = loaded.Data.get();
        labels = loaded.Extras.Labels;
        // Bell times in both written forms for the first hours, a name that is
        // no bell time for the third, none for the rest.
        labels.SetHourStrings({"8.00-8.45", "08:50 - 09:35", "Frikvarter", "10:40-11:25", "11.30-12.15"});
        // Values that would break a calendar file unless escaped and folded.
        for (TSubject* s : data->SubjectList)
            if (s->ResName == "DA") s->ResName = subjectName;
        for (TRoom* r : data->RoomList)
            if (r->ResName == "AULA") r->ResName = roomName;
        // The resources that get a calendar, in the order the export writes them.
        resources = CalendarRessources(*data);
    }

    QString Summary(const TTouple* t, TRessourceType kind) const
    {
        // Standard resources, such as the no-class entry, contribute nothing and are removed
        // below, so no placeholder appears in a summary.
        auto name = [](const TGreloObject* r) { return r->StandardRessource ? QString() : r->ResName; };
        const QString c = name(t->Clas()), te = name(t->Teacher()), s = name(t->Subject());
        QStringList parts;
        // These are the same rules the write tests check. A lesson with no class gives subject
        // then teacher, for example "UU AN", unless the calendar is a class's. A teacher's
        // calendar gives class and subject, a class's gives teacher and subject, and a room's
        // gives all three.
        if (c.isEmpty() && kind != rtClas) parts = {s, te};
        else if (kind == rtTeacher) parts = {c, s};
        else if (kind == rtClas) parts = {te, s};
        else parts = {te, c, s};
        parts.removeAll(QString());
        return parts.join(' ');
    }
    // Hand-kept times of the hours above; the default hour from 8 o'clock
    // otherwise.
    static std::pair<QTime, QTime> Times(int hour)
    {
        switch (hour) {
        case 1: return {QTime(8, 0), QTime(8, 45)};
        case 2: return {QTime(8, 50), QTime(9, 35)};
        case 4: return {QTime(10, 40), QTime(11, 25)};
        case 5: return {QTime(11, 30), QTime(12, 15)};
        default: return {QTime(hour + 7, 0), QTime(hour + 8, 0)};
        }
    }
    bool Belongs(const TTouple* t, const TGreloObject* r) const
    {
        switch (r->Kind()) {
        case rtTeacher: return t->Teacher() == r;
        // Class membership goes through ContainsClas, so a group's lesson counts for each member
        // class.
        case rtClas: return t->Clas()->ContainsClas(static_cast<const TClas*>(r));
        default: return t->Room() == r;
        }
    }
    // The file's events against the placed lessons of its resource, each at
    // the date dateOf gives (invalid: no event).
    void Compare(const QJsonObject& files, const QString& base, const std::function<QDate(int day)>& dateOf,
                 bool week, const QDate& end, QSet<QString>& uids, int& events)
    {
        const QString iso = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
        for (const TGreloObject* r : resources) {
            const QString file = CalendarFileName(base, r);
            ASSERT_TRUE(files.contains(file)) << file.toStdString();
            const QJsonObject f = files[file].toObject();
            EXPECT_TRUE(f["bom"].toBool());
            EXPECT_EQ(f["calname"].toString(), r->ResName);
            EXPECT_EQ(f["version"].toString(), "2.0");
            std::vector<TEvent> expected, found;
            for (const TTouple* t : data->ToupleList) {
                if (!t->Scheduled() || !Belongs(t, r)) continue;
                const QDate date = dateOf(t->Day());
                if (!date.isValid()) continue;
                const auto [from, to] = Times(t->Hour());
                // Indexed by day - 1, so day 1 is MO.
                static const char* const codes[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
                expected.emplace_back(Summary(t, r->Kind()), t->Room()->ResName,
                                      QDateTime(date, from).toString(iso), QDateTime(date, to).toString(iso),
                                      week ? codes[t->Day() - 1] : "",
                                      week ? QDateTime(end.addDays(1), QTime(0, 0)).toString(iso) : QString());
            }
            for (const QJsonValue& v : f["events"].toArray()) {
                const QJsonObject e = v.toObject();
                const QString uid = e["uid"].toString();
                EXPECT_FALSE(uids.contains(uid)) << "repeated identifier " << uid.toStdString();
                uids.insert(uid);
                found.emplace_back(e["summary"].toString(), e["location"].toString(), e["start"].toString(),
                                   e["end"].toString(), e["byday"].toString(), e["until"].toString());
                if (week) {
                    EXPECT_EQ(e["freq"].toString(), "WEEKLY");
                    EXPECT_EQ(e["wkst"].toString(), "MO");
                    // The last repetition falls in the last week of the period.
                    const QDate last = QDateTime::fromString(e["last"].toString(), iso).date();
                    EXPECT_LE(last, end);
                    EXPECT_GT(last, end.addDays(-7));
                    EXPECT_EQ(e["first"].toString(), e["start"].toString());
                } else {
                    EXPECT_FALSE(e.contains("freq"));
                }
            }
            std::sort(expected.begin(), expected.end());
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, expected) << file.toStdString();
            events += static_cast<int>(found.size());
        }
    }

    // A comma, a semicolon and a backslash, all of which must be escaped.
    const QString subjectName = QStringLiteral("Dansk, læsning; 2. del \\ skriftlig");
    // Long enough, with multi-byte letters, to push its LOCATION line past 75 octets so it must be
    // folded.
    const QString roomName = QStringLiteral("Aulaen på Østergårdens Skole, store sal; indgang fra gården ved æblehaven");
    QString python;
    TLoadedTimetable loaded;
    TKoData* data = nullptr;
    TScheduleLabels labels;
    std::vector<TGreloObject*> resources;
    TCsvFolder folder;
    TScriptedInteraction ui;
};

TEST_F(CalendarSampleSchoolTest, AWeekTimetableReadsBackAsOneEventPerLesson)
{
    TICalendarOptions o;
    o.Ressources = resources;
    o.StartDate = D(2025, 9, 3); // a Wednesday
    o.EndDate = D(2025, 12, 18); // a Thursday
    o.Folder = folder.Path("");
    QStringList written;
    ASSERT_TRUE(ExportCalendars(*data, labels, o, ui, &written)) << ui.Messages.join('\n').toStdString();
    ASSERT_EQ(written.size(), static_cast<qsizetype>(resources.size()));
    bool folded = false;
    for (const QString& file : written) {
        const QByteArray bytes = TCsvFolder::Read(file);
        // Splitting on LF leaves the CR on each line, so the limit is 75 octets plus one.
        for (const QByteArray& line : bytes.split('\n')) EXPECT_LE(line.size(), 76) << "75 octets and CR";
        folded = folded || bytes.contains("\r\n ");
    }
    EXPECT_TRUE(folded) << "the long room name is folded";

    const QJsonObject files = ReadWithICalendar(python, written);
    QSet<QString> uids;
    int events = 0;
    Compare(
        files, folder.Path("Korvela"),
        [&](int day) {
            int offset = day - o.StartDate.dayOfWeek();
            if (offset < 0) offset += 7;
            const QDate d = o.StartDate.addDays(offset);
            return d <= o.EndDate ? d : QDate();
        },
        true, o.EndDate, uids, events);
    // Every placed lesson is in its teacher's, its room's and each of its
    // classes' calendar.
    EXPECT_GT(events, 2 * data->ToupleList.Count());
    bool subjectSeen = false;
    for (const QString& file : written)
        for (const QJsonValue& e : files[file].toObject()["events"].toArray())
            subjectSeen = subjectSeen || e.toObject()["summary"].toString().endsWith(' ' + subjectName);
    EXPECT_TRUE(subjectSeen) << "the subject with a comma and a semicolon comes back whole";
}

TEST_F(CalendarSampleSchoolTest, APeriodTimetableReadsBackOnTheDatesInThePeriod)
{
    // One dated name for each of the sample's five days.
    ASSERT_EQ(data->Greloperiod(), 5);
    labels.SetDayStrings(CalendarDayNames(D(2025, 9, 1), D(2025, 9, 5), false));
    TICalendarOptions o;
    o.Ressources = resources;
    o.StartDate = D(2025, 9, 2);
    o.EndDate = D(2025, 9, 4);
    o.IsWeekdayPeriod = false;
    o.Folder = folder.Path("");
    QStringList written;
    ASSERT_TRUE(ExportCalendars(*data, labels, o, ui, &written)) << ui.Messages.join('\n').toStdString();
    const QJsonObject files = ReadWithICalendar(python, written);
    QSet<QString> uids;
    int events = 0;
    Compare(
        files, folder.Path("Korvela"),
        [](int day) { return day >= 2 && day <= 4 ? D(2025, 9, day) : QDate(); }, false, o.EndDate, uids, events);
    EXPECT_GT(events, 0);
}

} // namespace
