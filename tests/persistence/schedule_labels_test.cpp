/*
 * Checks TScheduleLabels, the day and hour names of a timetable. It covers how day names are
 * shortened, dated and wrapped, and how hour names parse as bell times that give clock spans
 * between hours. It also covers how the settings window refuses overlapping bell times and how
 * ApplyLabelsToDocument copies the spans into a document. Further tests cover how day names are
 * generated from a calendar range, and how both lists are stored in the settings store and in a
 * timetable file's labels block. The settings-store tests run inside a TSettingsSandbox, so they
 * read and write only a temporary INI file.
 */
#include "persistence/schedule_labels.h"

#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/file_kinds.h"
#include "settings_sandbox.h"
#include "persistence/table_options.h"
#include "persistence/value_reader.h"
#include "persistence/value_writer.h"
#include "samples/school_generator.h"

#include <QBuffer>

namespace {
// Builds a list from UTF-8 literals, so non-ASCII names such as "Første" keep their characters.
QStringList Names(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names) out << QString::fromUtf8(n);
    return out;
}

// Three 45-minute hours with 5-minute breaks, running from 08:00 to 10:25.
const QStringList kBells = Names({"08:00-08:45", "08:50-09:35", "09:40-10:25"});
} // namespace

// --- day and hour names ---------------------------------------------------

struct DayNameCase {
    // These names go to SetDayStrings; an empty list means the built-in names are used.
    std::vector<const char*> names;
    // Day numbers start at 1: day 1 gives the first name.
    int day;
    TDayNameFormat format;
    const char* expected; // nullptr: the built-in text 669 (Wednesday)
};
class DayNameTest : public ::testing::TestWithParam<DayNameCase> {};
TEST_P(DayNameTest, NameOfDay)
{
    const auto& c = GetParam();
    TScheduleLabels labels;
    QStringList names;
    for (const char* n : c.names) names << QString::fromUtf8(n);
    labels.SetDayStrings(names);
    // A null expected text is replaced by built-in text 669.
    const QString expected = c.expected ? QString::fromUtf8(c.expected) : GetUIText(669);
    EXPECT_EQ(labels.DayName(c.day, c.format), expected);
}
// Wrapping example: with five names, day 7 becomes 7 - 5 = 2, giving "b". The last cases show that
// only a trailing date of the form dd-mm-yyyy counts as a date. A leading date, a one-digit day or
// a two-digit year leaves the name unchanged in every format.
INSTANTIATE_TEST_SUITE_P(
    Days, DayNameTest,
    ::testing::Values(
        // Built-in names are never shortened; days past Sunday are numbers.
        DayNameCase{{}, 3, fShort, nullptr}, DayNameCase{{}, 9, fLong, "9"}, DayNameCase{{}, 0, fLong, "0"},
        // Day numbers beyond the list wrap around.
        DayNameCase{{"a", "b", "c", "d", "e"}, 7, fLong, "b"}, DayNameCase{{"a", "b", "c", "d", "e"}, 5, fLong, "e"},
        // A dated name: the short form keeps the space of the first three
        // characters, so two spaces precede day and month.
        DayNameCase{{"Mo 01-09-2025"}, 1, fShort, "Mo  01-09"}, DayNameCase{{"Mo 01-09-2025"}, 1, fDate, "01-09-2025"},
        DayNameCase{{"Mo 01-09-2025"}, 1, fLong, "Mo 01-09-2025"},
        // Without a trailing date the name stays as it is.
        DayNameCase{{"Mandag"}, 1, fShort, "Mandag"}, DayNameCase{{"Mandag"}, 1, fDate, "Mandag"},
        DayNameCase{{"01-09-2025 Mo"}, 1, fDate, "01-09-2025 Mo"},
        DayNameCase{{"Mo 1-09-2025"}, 1, fShort, "Mo 1-09-2025"},
        DayNameCase{{"Mo 01-09-25"}, 1, fDate, "Mo 01-09-25"}));

// Two names cover hours 1 and 2. Hour 3, past the list, and hour 0 both fall back to their number.
TEST(HourNameTest, NamedHoursThenNumbers)
{
    TScheduleLabels labels;
    labels.SetHourStrings(Names({"Første", "Anden"}));
    EXPECT_EQ(labels.HourName(1), QStringLiteral("Første"));
    EXPECT_EQ(labels.HourName(2), QStringLiteral("Anden"));
    EXPECT_EQ(labels.HourName(3), QStringLiteral("3"));
    EXPECT_EQ(labels.HourName(0), QStringLiteral("0"));
}

// --- bell times -------------------------------------------------------------

struct BellCase {
    const char* text;
    bool valid;
    // Start and end are only compared when valid is true.
    int start, end; // minutes after midnight when valid
};
class BellTimeTest : public ::testing::TestWithParam<BellCase> {};
TEST_P(BellTimeTest, Parses)
{
    const auto& c = GetParam();
    TBellTime t;
    // Parsing must agree with the labels' static check below. ASSERT keeps Start and End from
    // being read after a failed parse.
    ASSERT_EQ(ParseBellTime(QString::fromUtf8(c.text), t), c.valid) << c.text;
    EXPECT_EQ(TScheduleLabels::isHourNameTimeIntervalValid(QString::fromUtf8(c.text)), c.valid);
    if (c.valid) {
        EXPECT_EQ(t.Start, c.start);
        EXPECT_EQ(t.End, c.end);
    }
}
// Minutes count from midnight: 08:00 is 8 × 60 = 480 and 09:05 is 545. Digits must sit at fixed
// places, so " 8:00" passes with a leading space while "8:00" and a "1. " prefix shift them and
// fail. Start must come strictly before end, hours must be below 24 and minutes below 60.
INSTANTIATE_TEST_SUITE_P(
    Texts, BellTimeTest,
    ::testing::Values(BellCase{"08:00-08:45", true, 480, 525},
                      // judged by position, not by separators
                      BellCase{"08.00 - 08.45", true, 480, 525}, BellCase{"1. 08:10-09:00", false, 0, 0},
                      BellCase{"08h00 til 09h05", true, 480, 545}, BellCase{" 8:00- 9:45", true, 480, 585},
                      BellCase{"23:00-23:59", true, 1380, 1439},
                      // malformed
                      BellCase{"08:45-08:00", false, 0, 0}, BellCase{"08:00-08:00", false, 0, 0},
                      BellCase{"8:00-8:45", false, 0, 0}, BellCase{"08:00-8:45", false, 0, 0},
                      BellCase{"24:00-24:30", false, 0, 0}, BellCase{"08:60-09:00", false, 0, 0},
                      BellCase{"08:00-09:75", false, 0, 0}, BellCase{"ab:cd-ef:gh", false, 0, 0},
                      BellCase{"-1:00-08:00", false, 0, 0}, BellCase{"", false, 0, 0},
                      BellCase{"Første time", false, 0, 0}));

TEST(TimeSpanTest, FromStartOfFirstToEndOfLast)
{
    TScheduleLabels labels;
    labels.SetHourStrings(kBells);
    ASSERT_TRUE(labels.IsHourNamesTimeIntervals());
    // Hours 1 to 2 run from 08:00 to 09:35, which is 95 minutes. TimeSpanOfHours gives this as a
    // fraction of a day (95/1440), and the Dec variant gives it in hours (95/60).
    EXPECT_DOUBLE_EQ(labels.TimeSpanOfHours(1, 2), 95.0 / 1440.0);
    EXPECT_DOUBLE_EQ(labels.TimeSpanOfHoursDec(1, 2), 95.0 / 60.0);
    // A single hour gives its own 45 minutes.
    EXPECT_DOUBLE_EQ(labels.TimeSpanOfHoursDec(2, 2), 45.0 / 60.0);
    // The last hour stands in for hours beyond it.
    EXPECT_DOUBLE_EQ(labels.TimeSpanOfHoursDec(2, 9), labels.TimeSpanOfHoursDec(2, 3));
    // Each of these gives 0: a from of 0 or below, a to before from, or a from past the last named
    // hour.
    for (auto [from, to] : {std::pair{0, 2}, {1, 0}, {-1, 2}, {4, 5}}) {
        SCOPED_TRACE(testing::Message() << from << ".." << to);
        EXPECT_EQ(labels.TimeSpanOfHours(from, to), 0.0);
    }
}

TEST(TimeSpanTest, AnyNonBellNameTurnsEverySpanToZero)
{
    TScheduleLabels labels;
    labels.SetHourStrings(kBells);
    ASSERT_GT(labels.TimeSpanOfHours(1, 2), 0.0);
    // Replacing the names drops what was parsed before.
    labels.SetHourStrings(Names({"08:00-08:45", "Frokost", "09:40-10:25"}));
    // One name that is not a bell time clears all the parsed bell times, including those of the
    // other names.
    EXPECT_FALSE(labels.IsHourNamesTimeIntervals());
    EXPECT_EQ(labels.TimeSpanOfHours(1, 2), 0.0);
    EXPECT_TRUE(labels.BellTimes().empty());
    // An empty list does not count as bell times either.
    labels.SetHourStrings({});
    EXPECT_FALSE(labels.IsHourNamesTimeIntervals());
}

// --- overlap test of the settings window -----------------------------------

struct OverlapCase {
    std::vector<const char*> hours;
    const char* text;
    // The 1-based number of the hour being edited, or 0 for a new hour.
    int edited;
    bool accepted;
};
class OverlapTest : public ::testing::TestWithParam<OverlapCase> {};
TEST_P(OverlapTest, AcceptsBellTime)
{
    const auto& c = GetParam();
    TValidateScheduleLabels labels;
    QStringList hours;
    for (const char* h : c.hours) hours << QString::fromUtf8(h);
    labels.SetHourStrings(hours);
    // The message shows which text was judged wrongly.
    EXPECT_EQ(labels.AcceptsBellTime(QString::fromUtf8(c.text), c.edited), c.accepted) << c.text;
}
// Example with 08:00-08:45 and 08:45-09:30: 07:15-08:00 ends where the first hour begins and is
// accepted, while 07:15-08:01 overlaps it by one minute. When editing hour 2, 08:45-09:40 is only
// compared with hour 1, which it touches at 08:45.
INSTANTIATE_TEST_SUITE_P(
    Hours, OverlapTest,
    ::testing::Values(OverlapCase{{}, "08:00-08:45", 0, true}, OverlapCase{{}, "08:45-08:00", 0, false},
                      // touching is fine, overlapping is not
                      OverlapCase{{"08:00-08:45"}, "08:45-09:30", 0, true},
                      OverlapCase{{"08:00-08:45", "08:45-09:30"}, "08:30-09:00", 0, false},
                      OverlapCase{{"08:00-08:45", "08:45-09:30"}, "07:15-08:00", 0, true},
                      OverlapCase{{"08:00-08:45", "08:45-09:30"}, "07:15-08:01", 0, false},
                      OverlapCase{{"08:00-08:45", "08:45-09:30"}, "07:00-10:00", 0, false},
                      OverlapCase{{"08:00-08:45", "08:45-09:30"}, "08:10-08:20", 0, false},
                      // an edited hour is not compared with itself
                      OverlapCase{{"08:00-08:45", "08:45-09:30"}, "08:45-09:40", 2, true},
                      OverlapCase{{"08:00-08:45", "08:45-09:30"}, "08:40-09:40", 2, false},
                      // existing names that are no bell times refuse every new one
                      OverlapCase{{"08:00-08:45", "Frokost"}, "12:00-12:45", 0, false}));

// --- the document's clock spans --------------------------------------------

TEST(ApplyLabelsTest, DocumentGetsACopyOfTheBellTimes)
{
    TScheduleLabels labels;
    labels.SetHourStrings(kBells);
    // With this flag set, ApplyLabelsToDocument installs the clock-span function. The next test
    // shows that clearing the flag removes it.
    labels.BeregnGrelotid = true;
    TKoData data;
    ApplyLabelsToDocument(labels, data);
    // TimeSpanOfHours is a callable member of the document, so this checks that one was installed.
    ASSERT_TRUE(data.TimeSpanOfHours);
    EXPECT_TRUE(data.UseTeacherMaxTimeSpanOfHours());
    // Hours 1 to 3 run from 08:00 to 10:25, which is 145 minutes or 145/60 hours.
    EXPECT_DOUBLE_EQ(data.TimeSpanOfHours(1, 3), 145.0 / 60.0);

    // Neither changing nor destroying the labels reaches the document or its copies.
    TKoData copy;
    {
        // The temporary is destroyed before the checks, so the copy's span function must not
        // depend on it.
        TScheduleLabels temporary = labels;
        ApplyLabelsToDocument(temporary, copy);
    }
    // Changing the labels after they were applied must leave the document's 145 minutes in place.
    labels.SetHourStrings(Names({"10:00-10:10"}));
    EXPECT_DOUBLE_EQ(data.TimeSpanOfHours(1, 3), 145.0 / 60.0);
    EXPECT_DOUBLE_EQ(copy.TimeSpanOfHours(1, 2), 95.0 / 60.0);
}

TEST(ApplyLabelsTest, ClearedWhenSpansAreNotComputed)
{
    TKoData data;
    // A function is set beforehand so that its removal can be seen.
    data.TimeSpanOfHours = [](int, int) { return 1.0; };
    TScheduleLabels labels;
    labels.SetHourStrings(kBells);
    labels.BeregnGrelotid = false;
    ApplyLabelsToDocument(labels, data);
    EXPECT_FALSE(data.TimeSpanOfHours);

    data.TimeSpanOfHours = [](int, int) { return 1.0; };
    labels.BeregnGrelotid = true;
    // With one name that is not a bell time, the function is cleared even though the flag is set,
    // and the teachers' span limit is switched off.
    labels.SetHourStrings(Names({"08:00-08:45", "Frokost"}));
    ApplyLabelsToDocument(labels, data);
    EXPECT_FALSE(data.TimeSpanOfHours);
    EXPECT_FALSE(data.UseTeacherMaxTimeSpanOfHours());
}

TEST(ApplyLabelsTest, WorkingSpanFaultsAreRecounted)
{
    auto data = MakeSchool(TSchoolSize::S);
    // FillTables places the lessons, so teachers have working spans to check.
    data->FillTables();
    // A limit of 0.5 hours is shorter than even one 45-minute hour (0.75). The loop starts at
    // index 1.
    for (int i = 1; i < data->TeacherList.Count(); ++i) data->TeacherList[i]->MaxTimeSpanOfHours = 0.5;
    TScheduleLabels labels;
    QStringList hours;
    // One bell per hour of the document, with the start hour padded to two digits: h = 2 gives
    // "10:00-10:45".
    for (int h = 0; h < data->Grelotimer(); ++h)
        hours << QStringLiteral("%1:00-%1:45").arg(8 + h, 2, 10, QLatin1Char('0'));
    labels.SetHourStrings(hours);
    labels.BeregnGrelotid = true;

    ApplyLabelsToDocument(labels, *data);
    EXPECT_GT(data->Total.TeacherMaxTimeSpanOfHours, 0);
    labels.BeregnGrelotid = false;
    ApplyLabelsToDocument(labels, *data);
    // Applying with the flag cleared recounts this fault to zero.
    EXPECT_EQ(data->Total.TeacherMaxTimeSpanOfHours, 0);
}

// --- day names from a calendar ----------------------------------------------

struct CalendarCase {
    QDate start, end;
    // Inclusive day counts of the range, with and without Saturdays and Sundays.
    int withWeekends, withoutWeekends;
};
class CalendarCountTest : public ::testing::TestWithParam<CalendarCase> {};
TEST_P(CalendarCountTest, CountAndNames)
{
    const auto& c = GetParam();
    EXPECT_EQ(CalendarDayCount(c.start, c.end, true), c.withWeekends);
    EXPECT_EQ(CalendarDayCount(c.start, c.end, false), c.withoutWeekends);
    // The generated name lists must have the same lengths as the counts.
    EXPECT_EQ(CalendarDayNames(c.start, c.end, true).size(), c.withWeekends);
    EXPECT_EQ(CalendarDayNames(c.start, c.end, false).size(), c.withoutWeekends);
}
// 2025-09-01 is a Monday, so Monday to Sunday gives 7 days, 5 of them weekdays, and Saturday 09-06
// to Monday 09-08 gives 3 and 1. A reversed range gives 0. The range across the new year, Monday
// 2024-12-30 to Sunday 2025-01-12, gives 14 and 10.
INSTANTIATE_TEST_SUITE_P(Ranges, CalendarCountTest,
                         ::testing::Values(CalendarCase{{2025, 9, 1}, {2025, 9, 5}, 5, 5},
                                           CalendarCase{{2025, 9, 1}, {2025, 9, 7}, 7, 5},
                                           CalendarCase{{2025, 9, 1}, {2025, 9, 16}, 16, 12},
                                           CalendarCase{{2025, 9, 6}, {2025, 9, 8}, 3, 1},
                                           CalendarCase{{2025, 9, 6}, {2025, 9, 7}, 2, 0},
                                           CalendarCase{{2025, 9, 3}, {2025, 9, 3}, 1, 1},
                                           CalendarCase{{2025, 9, 5}, {2025, 9, 4}, 0, 0},
                                           CalendarCase{{2024, 12, 30}, {2025, 1, 12}, 14, 10}));

TEST(CalendarNamesTest, GermanWeekdayAndDate)
{
    // Each name is a two-letter German weekday, a space and a dd-MM-yyyy date.
    const QStringList names = CalendarDayNames({2025, 9, 5}, {2025, 9, 8}, true);
    EXPECT_EQ(names, Names({"Fr 05-09-2025", "Sa 06-09-2025", "So 07-09-2025", "Mo 08-09-2025"}));
    EXPECT_EQ(CalendarDayNames({2025, 9, 5}, {2025, 9, 8}, false), Names({"Fr 05-09-2025", "Mo 08-09-2025"}));
    // Generated names are dated day names.
    TScheduleLabels labels;
    labels.SetDayStrings(names);
    // The fourth name, "Mo 08-09-2025", shortens to its first three characters plus day and month.
    EXPECT_EQ(labels.ShortDayName(4), QStringLiteral("Mo  08-09"));
}

TEST(CalendarNamesTest, StartsOnTheNextWeekday)
{
    // A weekday is kept as it is; Saturday and Sunday both move to the following Monday.
    EXPECT_EQ(CalendarStartDate({2025, 9, 3}), QDate(2025, 9, 3));
    EXPECT_EQ(CalendarStartDate({2025, 9, 6}), QDate(2025, 9, 8));
    EXPECT_EQ(CalendarStartDate({2025, 9, 7}), QDate(2025, 9, 8));
}

// --- registry storage ----------------------------------------------------

class LabelsStoreTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary INI file and default settings records.
    TSettingsSandbox sandbox;
};

TEST_F(LabelsStoreTest, ListStopsAtFirstMissingOrEmptyValue)
{
    {
        // The inner block destroys the QSettings object so its values are written out before a
        // fresh view reads them.
        auto s = sandbox.Store();
        s->setValue(QStringLiteral("10/Grelo/Dagstrenge/0"), QStringLiteral("Man"));
        s->setValue(QStringLiteral("10/Grelo/Dagstrenge/1"), QStringLiteral("Tir"));
        // Index 2 is missing, so "Tor" is never reached.
        s->setValue(QStringLiteral("10/Grelo/Dagstrenge/3"), QStringLiteral("Tor"));
        s->setValue(QStringLiteral("10/Grelo/Timestrenge/0"), QStringLiteral("1."));
        // An empty value at index 1 ends the hour list after "1.".
        s->setValue(QStringLiteral("10/Grelo/Timestrenge/1"), QString());
        s->setValue(QStringLiteral("10/Grelo/Timestrenge/2"), QStringLiteral("3."));
    }
    TScheduleLabels labels;
    auto s = sandbox.Store();
    labels.LoadFromRegistry(*s);
    EXPECT_EQ(labels.DayStrings(), Names({"Man", "Tir"}));
    EXPECT_EQ(labels.HourStrings(), Names({"1."}));
}

TEST_F(LabelsStoreTest, MainKeyDecidesWhetherListsAreReplaced)
{
    TScheduleLabels labels;
    labels.SetDayStrings(Names({"A"}));
    labels.SetHourStrings(Names({"1"}));
    {
        auto s = sandbox.Store();
        // With nothing stored, the current lists are kept.
        labels.LoadFromRegistry(*s); // nothing stored: the lists stay
    }
    EXPECT_EQ(labels.DayStrings(), Names({"A"}));
    {
        auto s = sandbox.Store();
        // Only the main key is present, with no label keys under it.
        s->setValue(QStringLiteral("10/Version"), QStringLiteral("10"));
    }
    auto s = sandbox.Store();
    labels.LoadFromRegistry(*s); // main key without labels: both lists empty
    EXPECT_TRUE(labels.DayStrings().isEmpty());
    EXPECT_TRUE(labels.HourStrings().isEmpty());
}

TEST_F(LabelsStoreTest, SavingReplacesTheWholeList)
{
    TScheduleLabels labels;
    labels.SetDayStrings(Names({"Mandag", "Tirsdag", "Onsdag"}));
    labels.SetHourStrings(Names({"08:00-08:45", "08:45-09:30"}));
    {
        auto s = sandbox.Store();
        labels.SaveToRegistry(*s);
    }
    labels.SetDayStrings(Names({"Lørdag"}));
    {
        auto s = sandbox.Store();
        // The second save writes one day name, and index 1 disappears below. The old list is
        // therefore removed, not just overwritten at the start.
        labels.SaveToRegistry(*s);
    }
    auto s = sandbox.Store();
    EXPECT_EQ(s->value(QStringLiteral("10/Grelo/Dagstrenge/0")).toString(), QStringLiteral("Lørdag"));
    EXPECT_FALSE(s->contains(QStringLiteral("10/Grelo/Dagstrenge/1")));
    // The hour list, saved unchanged, is still complete.
    EXPECT_EQ(s->value(QStringLiteral("10/Grelo/Timestrenge/1")).toString(), QStringLiteral("08:45-09:30"));
    TScheduleLabels read;
    read.LoadFromRegistry(*s);
    EXPECT_EQ(read.DayStrings(), Names({"Lørdag"}));
    EXPECT_EQ(read.HourStrings(), Names({"08:00-08:45", "08:45-09:30"}));
}

// --- the labels block of a timetable file ----------------------------------

namespace {
// Writes only the labels block through TTableOptions::WriteStream. The writer's scope ends before
// the buffer is read.
QByteArray WriteBlock(const TScheduleLabels& labels)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TValueWriter w(buffer);
        TTableOptions().WriteStream(w, labels);
        // Without this flush, buffered bytes might not have reached the QBuffer yet.
        w.Flush();
    }
    return buffer.data();
}
} // namespace

TEST(LabelsBlockTest, RoundTripAndEmptyListsKeepCurrentNames)
{
    TScheduleLabels written;
    written.SetDayStrings(Names({"Mo 01-09-2025", "Di 02-09-2025"}));
    written.SetHourStrings(kBells);
    written.BeregnGrelotid = true;

    TScheduleLabels read;
    TValueReader r(WriteBlock(written));
    TTableOptions().ReadStream(r, CurrentFileKind, read);
    // The reader consumes exactly the bytes the writer produced.
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(read.DayStrings(), written.DayStrings());
    EXPECT_EQ(read.HourStrings(), kBells);
    EXPECT_TRUE(read.BeregnGrelotid);

    TScheduleLabels empty;
    TValueReader r2(WriteBlock(empty));
    // Lists that are empty in the file leave the current names in place, but the flag is still
    // taken from the file and becomes false.
    TTableOptions().ReadStream(r2, CurrentFileKind, read);
    EXPECT_EQ(read.DayStrings(), written.DayStrings());
    EXPECT_EQ(read.HourStrings(), kBells);
    EXPECT_FALSE(read.BeregnGrelotid);
}

TEST(LabelsBlockTest, OlderFilesHaveNoSpanFlag)
{
    TScheduleLabels written;
    written.SetHourStrings(kBells);
    QByteArray bytes = WriteBlock(written);
    bytes.chop(1); // the Boolean that older kinds do not have
    TScheduleLabels read;
    read.BeregnGrelotid = true;
    TValueReader r(bytes);
    // For this older kind the flag is not read, so read keeps true. Reaching the end confirms that
    // no extra byte was expected.
    TTableOptions().ReadStream(r, fitKo2015_1, read);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(read.HourStrings(), kBells);
    EXPECT_TRUE(read.BeregnGrelotid);
}
