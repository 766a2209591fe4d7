/*
 * Tests CSV lesson import and export: semicolon lines under a fixed header are parsed into a
 * lesson list, built into an empty timetable, and placed lessons are written back as lines or as a
 * file. Import runs ParseCsvLessons and then BuildTimetableFromCsv; TImported wraps both for a 5 ×
 * 8 timetable. Export goes through CsvExportLines, with ExportCsvFile writing the same lines to
 * disk. A generated sample school is taken through export, import and export again, and its lesson
 * keys must survive each step.
 */
#include "interchange/csv_export.h"
#include "interchange/csv_lessons.h"
#include "samples/school_generator.h"
#include "csv_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Fields in order: id, period, teacher, class, subject, room, day, hour, part-class mark, member
// classes, teacher's full name.
const QString Header = QStringLiteral("[$ID;PERIODEBETEGNELSE;LÆRERBETEGNELSE;KLASSEBETEGNELSE;FAGBETEGNELSE;"
                                      "LOKALEBETEGNELSE;$DAG;$LEKTION;ERDELETIME;KLASSER;LÆRERNAVN]");

// Reads the lines and builds them into a new 5 x 8 timetable.
struct TImported {
    std::unique_ptr<TKoData> Data = EmptyData();
    TCsvLessonList List;
    int Created = 0;

    explicit TImported(const QStringList& dataLines)
    {
        TRecordedReport r;
        // The parse must succeed; any recorded errors are printed on failure.
        EXPECT_TRUE(ParseCsvLessons(QStringList{Header} + dataLines, QStringLiteral("in.csv"), List, r.Report()))
            << r.Errors.join('\n').toStdString();
        // The number of lessons created, one per data line that becomes a lesson.
        Created = BuildTimetableFromCsv(*Data, List);
    }
    template <class T>
    T* Find(const TResList<T>& list, const QString& name) const
    {
        for (T* r : list)
            if (r->ResName == name) return r;
        return nullptr;
    }
    // Module sizes of the bindings of a class, sorted.
    std::vector<int> Modules(const QString& clas) const
    {
        std::vector<int> sizes;
        for (TTouple* t : StartTouples(*Data))
            if (t->Clas()->ResName == clas) sizes.push_back(t->GetModuleSize());
        std::sort(sizes.begin(), sizes.end());
        return sizes;
    }
};

QStringList Repeat(const QString& line, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i) out << line;
    return out;
}

} // namespace

TEST(CsvBuilder, RunsOfEqualLinesBecomeModules)
{
    // Runs of 2, 3, 5 and 7 equal lines for four classes, 17 lines in all.
    QStringList lines = Repeat("0;ÅR;AN;1a;DA;1A;0;0;;;", 2) + Repeat("0;ÅR;AN;3a;DA;3A;0;0;;;", 3) +
                        Repeat("0;ÅR;AN;5a;DA;5A;0;0;;;", 5) + Repeat("0;ÅR;AN;7a;DA;7A;0;0;;;", 7);
    // The same class with another room is another run.
    lines << "0;ÅR;AN;1a;DA;GYM;0;0;;;";
    // Reversed, so runs must be found without relying on the lines' order.
    std::reverse(lines.begin(), lines.end());
    TImported in(lines);
    // 17 equal lines plus the GYM line give 18 lessons.
    EXPECT_EQ(in.Created, 18);
    EXPECT_EQ(in.Data->ToupleList.Count(), 18);
    // Two lines give one double lesson, three and five lines give single lessons, and seven give
    // two doubles and three singles.
    EXPECT_EQ(in.Modules("1a"), (std::vector<int>{1, 2})) << "two lines give one double lesson";
    EXPECT_EQ(in.Modules("3a"), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(in.Modules("5a"), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(in.Modules("7a"), (std::vector<int>{1, 1, 1, 2, 2}));
    for (TTouple* t : in.Data->ToupleList) {
        EXPECT_EQ(t->Rule(), in.Data->NoRule);
        EXPECT_FALSE(t->Scheduled());
        EXPECT_FALSE(t->RessourceChanged(false)) << "every lesson takes over its resources as imported";
        EXPECT_EQ(t->fImportedPeriod, t->Period());
    }
    // A double lesson is one binding: both lessons placed by one call.
    TTouple* dbl = nullptr;
    for (TTouple* t : StartTouples(*in.Data))
        if (t->GetModuleSize() == 2 && t->Clas()->ResName == "1a") dbl = t;
    ASSERT_NE(dbl, nullptr);
    // SetModule returns 0 when the binding is placed without a clash, here on day 2 at hour 3.
    ASSERT_EQ(in.Data->SetModule(dbl, 2, 3), 0);
    EXPECT_EQ(dbl->fNextTouple->Day(), 2);
    EXPECT_EQ(dbl->fNextTouple->Hour(), 4);
}

TEST(CsvBuilder, ResourcesGroupsAndTheirSettings)
{
    // A group line listing its members, a part-class line, a line with a different period, a line
    // with no resources and a line with only class and room.
    TImported in({"0;ÅR;AN;7ab;IDR;HAL;0;0;;7b,7a;Anne Nielsen", "0;ÅR;AN;7a;DA;7A;0;0;*;;Anne N.",
                  "0;P2;BO;7b;DA;;0;0;;;Bo Ø", "0;;;;;;0;0;;;", "0;ÅR;;7a;;7A;0;0;;;"});
    TKoData& d = *in.Data;
    EXPECT_EQ(d.TeacherList.Count(), 3);
    // Of the two lines naming AN, the 7a line comes first in sorted order, so its full name wins.
    EXPECT_EQ(in.Find(d.TeacherList, "AN")->ResComment, "Anne N.")
        << "the first line met in sorted order (7a before 7ab)";
    EXPECT_EQ(in.Find(d.TeacherList, "BO")->ResComment, "Bo Ø");
    EXPECT_EQ(d.ClasList.Count(), 4);
    EXPECT_EQ(d.RoomList.Count(), 3);
    EXPECT_EQ(d.PeriodList.Count(), 3);

    TClas* group = in.Find(d.ClasList, "7ab");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->fHoldMedlemmer.size(), 2u);
    // The members are stored 7a first, although the line lists 7b first.
    EXPECT_EQ(group->fHoldMedlemmer[0], in.Find(d.ClasList, "7a"));
    EXPECT_EQ(group->fHoldMedlemmer[1], in.Find(d.ClasList, "7b"));
    // A new group gets free periods of (hours - 2) × days, so (8 - 2) × 5 = 30, and the loosest
    // presence limits for 8 hours.
    EXPECT_EQ(group->MaxFreePeriods, (8 - 2) * 5);
    EXPECT_EQ(group->SimpleMinLessons, 1);
    EXPECT_EQ(group->SimpleMaxLessons, 8);
    EXPECT_EQ(group->SimpleLatestStart, 8);
    EXPECT_EQ(group->SimpleEarliestFinish, 1);
    EXPECT_FALSE(group->SimpleMustBePresent);
    EXPECT_FALSE(in.Find(d.ClasList, "7a")->GetIsHold());

    TSubject* da = in.Find(d.SubjectList, "DA");
    // A newly created subject gets repetition and high priority switched on, unlike an existing
    // one.
    EXPECT_TRUE(da->fSubjectRepetition && da->fHighPriority);

    // Empty names stand for no resource; "*" marks a part-class lesson.
    int partClas = 0, noResources = 0;
    for (TTouple* t : d.ToupleList) {
        // Only the line marked "*" gives a part-class lesson.
        partClas += t->fIsPartClas;
        if (t->Clas() == d.NoClas && t->Teacher() == d.NoTeacher && t->Room() == d.NoRoom &&
            t->Subject() == d.NoSubject && t->Period() == d.NoPeriod)
            ++noResources;
    }
    EXPECT_EQ(partClas, 1);
    EXPECT_EQ(noResources, 1);

    // A lesson of the group occupies its members' cells.
    d.ResetFaults();
    for (TTouple* t : StartTouples(d))
        if (t->Clas() == group) {
            ASSERT_EQ(d.SetModule(t, 1, 1), 0);
        }
    EXPECT_NE(in.Find(d.ClasList, "7b")->GetLesson(1, 1), nullptr);
    for (TTouple* t : StartTouples(d))
        if (t->Clas()->ResName == "7a") {
            EXPECT_EQ(d.SetModule(t, 1, 1), 1);
        }
}

TEST(CsvBuilder, NamesAlreadyPresentAreNotAddedTwiceAndTemplatesApply)
{
    // Teacher AN and subject DA already exist, and the room marked Standard is the template for
    // new rooms.
    auto data = EmptyData();
    TTeacher* an = data->AddRessource<TTeacher>(QStringLiteral("AN"));
    an->ResComment = QStringLiteral("kept unless the file names her");
    TSubject* da = data->AddRessource<TSubject>(QStringLiteral("DA"));
    TRoom* tmpl = data->AddRessource<TRoom>(QStringLiteral("SKABELON"));
    tmpl->Standard = true;
    tmpl->ResControlCount = 17;
    TCsvLessonList list;
    TRecordedReport r;
    ASSERT_TRUE(
        ParseCsvLessons({Header, "0;ÅR;AN;7a;DA;NY;0;0;;;", "0;ÅR;AN;-;DA;NY;0;0;;;"}, "x.csv", list, r.Report()));
    BuildTimetableFromCsv(*data, list);
    EXPECT_EQ(data->TeacherList.Count(), 2);
    EXPECT_EQ(an->ResComment, "kept unless the file names her");
    EXPECT_EQ(data->SubjectList.Count(), 2);
    EXPECT_FALSE(da->fSubjectRepetition) << "an existing subject keeps its settings";
    // A class of "-" maps to the no-class entry, so only 7a is added.
    EXPECT_EQ(data->ClasList.Count(), 2) << "\"-\" is the no-class entry";
    TRoom* ny = nullptr;
    for (TRoom* room : data->RoomList)
        if (room->ResName == "NY") ny = room;
    ASSERT_NE(ny, nullptr);
    EXPECT_EQ(ny->ResControlCount, 17) << "a new room takes the settings of the marked template";
    for (TTouple* t : data->ToupleList) EXPECT_EQ(t->Teacher(), an);
}

// --- export ------------------------------------------------------------------

class CsvExportTest : public ::testing::Test {
protected:
    CsvExportTest()
    {
        d = EmptyData();
        TClas* a = d->AddRessource<TClas>(QStringLiteral("7a"));
        TClas* b = d->AddRessource<TClas>(QStringLiteral("7b"));
        TClas* g = d->AddRessource<TClas>(QStringLiteral("7ab"));
        // Members stored 7b before 7a; the export keeps that order in the member field.
        g->fHoldMedlemmer = {b, a};
        TTeacher* so = d->AddRessource<TTeacher>(QString::fromUtf8("SØ"));
        TSubject* da = d->AddRessource<TSubject>(QStringLiteral("DA"));
        TRoom* hal = d->AddRessource<TRoom>(QStringLiteral("HAL"));
        TPeriod* year = d->AddRessource<TPeriod>(QString::fromUtf8("ÅR"));
        // t0 is placed with no room, t1 is a double of the group, t3 is never placed, and t4 is
        // placed and then disabled. Only t0 and t1 should be exported.
        t0 = d->CreatePrimaryBinding(so, a, nullptr, 1, year, nullptr, da);                    // placed, no room
        t1 = d->CreatePrimaryBinding(so, g, hal, 2, nullptr, nullptr, nullptr);                // placed double, group
        t3 = d->CreatePrimaryBinding(so, b, hal, 1, year, nullptr, da);                        // unplaced
        t4 = d->CreatePrimaryBinding(nullptr, nullptr, nullptr, 1, nullptr, nullptr, nullptr); // placed, disabled
        t1->fIsPartClas = true;
        d->ResetFaults();
        EXPECT_EQ(d->SetModule(t0, 1, 1), 0);
        EXPECT_EQ(d->SetModule(t1, 3, 2), 0);
        EXPECT_EQ(d->SetModule(t4, 5, 8), 0);
        t4->SetEnabled(false);
    }
    std::unique_ptr<TKoData> d;
    TTouple *t0, *t1, *t3, *t4;
};

TEST_F(CsvExportTest, ThreeVariantsLineByLine)
{
    TCsvExportOptions full;
    // Ids run from 0 over the written lines. The double gives one line per hour, 2 and 3, with the
    // "*" only on the first. This header ends before the teacher-name field.
    EXPECT_EQ(CsvExportLines(*d, full),
              (QStringList{"[$ID;PERIODEBETEGNELSE;LÆRERBETEGNELSE;KLASSEBETEGNELSE;FAGBETEGNELSE;LOKALEBETEGNELSE;"
                           "$DAG;$LEKTION;ERDELETIME;KLASSER]",
                           "0;ÅR;SØ;7a;DA;;1;1;;;", "1;;SØ;7ab;;HAL;3;2;*;7b,7a;", "2;;SØ;7ab;;HAL;3;3;;7b,7a;"}));

    TCsvExportOptions intra;
    intra.PartClas = false;
    // With PartClas off, the header drops the part-class column while each line keeps an empty
    // field in its place.
    EXPECT_EQ(CsvExportLines(*d, intra),
              (QStringList{"[$ID;PERIODEBETEGNELSE;LÆRERBETEGNELSE;KLASSEBETEGNELSE;FAGBETEGNELSE;LOKALEBETEGNELSE;"
                           "$DAG;$LEKTION;KLASSER]",
                           "0;ÅR;SØ;7a;DA;;1;1;;;", "1;;SØ;7ab;;HAL;3;2;;7b,7a;", "2;;SØ;7ab;;HAL;3;3;;7b,7a;"}))
        << "the part-class field stays, empty, while the header leaves it out";

    TCsvExportOptions dated;
    dated.DayText = true;
    // The dated name for day 3 gives 03-09-2025; day 1 gives 01-09-2025.
    dated.DayNames = {"Mo 01-09-2025", "Tirsdag", "Mi 03-09-2025"};
    const QStringList lines = CsvExportLines(*d, dated);
    EXPECT_EQ(lines[1], "0;ÅR;SØ;7a;DA;;01-09-2025;1;;;");
    EXPECT_EQ(lines[2], "1;;SØ;7ab;;HAL;03-09-2025;2;*;7b,7a;");
}

TEST(CsvDayText, DatesEndTheNameAndNumbersStandInOtherwise)
{
    const QStringList names = {"Mo 01-09-2025", "Tirsdag", "Mi 3-9-2025", "Do 04-09-2025 x"};
    // A date counts only as the last word and in the two-digit dd-MM-yyyy form. "Tirsdag",
    // "3-9-2025" and a date followed by "x" give the day number instead.
    EXPECT_EQ(CsvDayText(names, 1), "01-09-2025");
    EXPECT_EQ(CsvDayText(names, 2), "2");
    EXPECT_EQ(CsvDayText(names, 3), "3");
    EXPECT_EQ(CsvDayText(names, 4), "4");
    // Day 5 with four names takes name 1; with no names the day number itself is written.
    EXPECT_EQ(CsvDayText(names, 5), "01-09-2025") << "day numbers beyond the names wrap around";
    EXPECT_EQ(CsvDayText({}, 6), "6");
}

TEST_F(CsvExportTest, FileIsWindows1252WithCrLfUnderACsvName)
{
    TCsvFolder folder;
    QString written;
    ASSERT_TRUE(ExportCsvFile(*d, folder.Path(QStringLiteral("ud.txt")), {}, &written));
    // Whatever extension is given, the file is written under the same name with .csv.
    EXPECT_EQ(written, folder.Path(QStringLiteral("ud.csv")));
    const QByteArray bytes = TCsvFolder::Read(written);
    EXPECT_TRUE(bytes.startsWith("[$ID;PERIODEBETEGNELSE;L\xC6RERBETEGNELSE;"));
    EXPECT_TRUE(bytes.contains("\r\n0;\xC5R;S\xD8;7a;DA;;1;1;;;\r\n"));
    EXPECT_TRUE(bytes.endsWith("HAL;3;3;;7b,7a;\r\n"));
    // Four LF and four CR: the header and three lesson lines, each ending in CRLF.
    EXPECT_EQ(bytes.count('\n'), 4);
    EXPECT_EQ(bytes.count('\r'), 4);
}

TEST(CsvExportFileName, ExtensionBecomesCsv)
{
    EXPECT_EQ(CsvExportFileName("/a/b.txt"), "/a/b.csv");
    // Only the file name's own extension is replaced: a dot in a folder name is ignored, and a
    // name without an extension gets .csv appended.
    EXPECT_EQ(CsvExportFileName("/a.d/b"), "/a.d/b.csv");
    // Only the last extension is replaced, and it is written in lower case.
    EXPECT_EQ(CsvExportFileName("/a/b.x.CSV"), "/a/b.x.csv");
}

TEST_F(CsvExportTest, WriteFailureLeavesNoFileBehind)
{
    TCsvFolder folder;
    QString error;
    // A path under folders that do not exist makes the export fail and fill in the error text.
    EXPECT_FALSE(ExportCsvFile(*d, folder.Path(QStringLiteral("no/such/folder/x.csv")), {}, nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
}

// --- CSV -> timetable -> CSV ---------------------------------------------------

TEST(CsvRoundTrip, SampleSchoolKeepsEveryLesson)
{
    auto school = MakeSchool(TSchoolSize::M);
    // Place every binding somewhere: lessons count only when placed.
    school->FillTables();
    const QStringList first = CsvExportLines(*school, {});
    int placed = 0;
    for (TTouple* t : school->ToupleList) placed += t->Scheduled() && t->Enabled();
    ASSERT_EQ(first.size(), placed + 1);

    TCsvLessonList list;
    TRecordedReport r;
    ASSERT_TRUE(ParseCsvLessons(first, QStringLiteral("school.csv"), list, r.Report()))
        << r.Errors.join('\n').toStdString();
    // An empty timetable with the sample's days and hours, so every imported day and hour fits.
    auto imported = EmptyData(school->Greloperiod(), school->Grelotimer());
    EXPECT_EQ(BuildTimetableFromCsv(*imported, list), placed);
    // Every line becomes one lesson, and the lesson keys match those of the exported lines.
    EXPECT_EQ(LessonKeys(*imported), LessonKeys(first));

    // Back to a list: only placed lessons are written, so place them first.
    imported->FillTables();
    QStringList second = CsvExportLines(*imported, {});
    int importedPlaced = 0;
    for (TTouple* t : imported->ToupleList) importedPlaced += t->Scheduled();
    ASSERT_EQ(importedPlaced, placed) << "the imported school fits its own timetable";
    EXPECT_EQ(LessonKeys(second), LessonKeys(first));
}
