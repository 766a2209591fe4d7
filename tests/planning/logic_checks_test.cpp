// The logic report's checks: seeded contradictions are found, a clean school
// gives nothing, findings are listed once and sorted by kind.
#include "planning/logic_checks.h"

#include "tests/model/school_builder_fixture.h"
#include "model/ui_texts.h"
#include "bindings/binding_creator.h"
#include "persistence/timetable_file.h"
#include "samples/school_generator.h"
#include "samples/tight_school.h"
#include "model/planning_thread.h"
#include "persistence/program_settings.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <set>

namespace {

// A school that can be planned without contradiction: two classes with their
// own teacher and room, a week of 5 x 6 and 20 single lessons each.
struct TCleanSchool {
    TSchoolBuilder b{5, 6};
    TClas* a = b.Class("7a");
    TClas* c = b.Class("7b");
    TTeacher* ta = b.Teacher("AN");
    TTeacher* tc = b.Teacher("BO");
    TRoom* ra = b.Room("R1");
    TRoom* rc = b.Room("R2");
    TSubject* da = b.Subject("da");
    TSubject* ma = b.Subject("ma", true, true);
    std::vector<TTouple*> lessonsA, lessonsC;
    TCleanSchool()
    {
        for (TClas* k : {a, c}) {
            k->SimpleMinLessons = 4;
            k->SimpleMaxLessons = 6;
            k->SimpleEarliestFinish = 4;
        }
        for (int i = 0; i < 20; ++i) {
            lessonsA.push_back(b.Binding(1, a, ta, ra, i < 5 ? ma : da));
            lessonsC.push_back(b.Binding(1, c, tc, rc, da));
        }
    }
    TKoData& Data() { return b.Data(); }
};

std::vector<TFaultObject> Check(TKoData& d)
{
    TLogicRequest r;
    return RunLogicChecks(d, r);
}

QStringList Texts(const std::vector<TFaultObject>& findings)
{
    QStringList out;
    for (const TFaultObject& f : findings) out << (f.Ressource ? f.Ressource->ResName : QString()) + ": " + f.Desc;
    return out;
}

bool Has(const std::vector<TFaultObject>& findings, const TGreloObject* r, const QString& text, bool binding = false)
{
    for (const TFaultObject& f : findings)
        if (f.Ressource == r && f.Desc.contains(text) && (!binding || f.Binding)) return true;
    return false;
}

TEST(LogicChecksTest, ACleanSchoolGivesNothing)
{
    TCleanSchool s;
    s.b.Reset();
    const auto findings = Check(s.Data());
    EXPECT_TRUE(findings.empty()) << Texts(findings).join('\n').toStdString();
    // Placed, it still gives nothing: the report looks at the definitions.
    s.Data().FillTables();
    EXPECT_TRUE(Check(s.Data()).empty()) << Texts(Check(s.Data())).join('\n').toStdString();
}

struct TSeeded {
    const char* name;
    std::function<const TGreloObject*(TCleanSchool&)> seed; // returns the resource the finding is about
    int text;                                               // UI text of the finding
    bool binding;                                           // the finding names the binding
};

class LogicSeededTest : public ::testing::TestWithParam<TSeeded> {};

TEST_P(LogicSeededTest, FindsTheContradiction)
{
    TCleanSchool s;
    const TGreloObject* r = GetParam().seed(s);
    const auto findings = Check(s.Data());
    // The text up to its first argument.
    const QString pattern = GetUIText(GetParam().text, QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("%3"));
    const QString text = pattern.section(QLatin1Char('%'), 0, 0).left(20);
    EXPECT_TRUE(Has(findings, r, text, GetParam().binding)) << Texts(findings).join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Contradictions, LogicSeededTest,
    ::testing::Values(
        // A binding longer than the class's longest day.
        TSeeded{"bindingLongerThanTheDay",
                [](TCleanSchool& s) {
                    s.a->SimpleMaxLessons = 3;
                    s.a->SimpleEarliestFinish = 3;
                    s.b.Binding(4, s.a, s.ta, s.ra, s.da);
                    s.b.Reset();
                    return s.a;
                },
                349, true},
        // An unmovable lesson on a red blocking of its class.
        TSeeded{"unmovableOnRedBlocking",
                [](TCleanSchool& s) {
                    s.b.Reset();
                    EXPECT_TRUE(s.b.Place(s.lessonsA[0], 2, 3));
                    s.lessonsA[0]->SetUnmovable(true);
                    s.a->SetBlock(2, 3, bvRedBlocking);
                    return s.a;
                },
                322, false},
        // A teacher with more lessons than usable hours.
        TSeeded{"teacherWithTooFewHours",
                [](TCleanSchool& s) {
                    for (int d = 1; d <= 5; ++d)
                        for (int h = 1; h <= 6; ++h)
                            if (d > 3) s.tc->SetBlock(d, h, bvRedBlocking);
                    s.b.Reset();
                    return s.tc;
                },
                338, false},
        // Two classes in one binding, one wanting the day's first hour and
        // the other its last.
        TSeeded{"clashingStandardRules",
                [](TCleanSchool& s) {
                    TTouple* first = s.b.Binding(1, s.a, s.ta, s.ra, s.da, s.Data().srFirst);
                    TTouple* last = s.b.Binding(1, s.c, s.tc, s.rc, s.da, s.Data().srLast);
                    s.b.Join({{first, 0}, {last, 0}});
                    s.b.Reset();
                    return s.a;
                },
                672, true},
        // A class whose control figure differs from its lessons.
        TSeeded{"controlCount",
                [](TCleanSchool& s) {
                    s.c->ResControlCount = 19;
                    s.b.Reset();
                    return s.c;
                },
                351, false},
        // Two rooms' worth of unmovable lessons in one room at one hour.
        TSeeded{"unmovableAboveRoomCapacity",
                [](TCleanSchool& s) {
                    TTouple* x = s.b.Binding(1, s.c, s.tc, s.ra, s.da);
                    s.b.Reset();
                    EXPECT_TRUE(s.b.Place(s.lessonsA[0], 1, 1));
                    EXPECT_TRUE(s.b.Place(x, 1, 1));
                    s.lessonsA[0]->SetUnmovable(true);
                    x->SetUnmovable(true);
                    return s.ra;
                },
                323, false},
        // Present every day from the first hour until after the fifth: 25
        // lessons a week, and the class has 20.
        TSeeded{"presenceNeedsMoreLessons",
                [](TCleanSchool& s) {
                    s.a->SimpleMinLessons = 1;
                    s.a->SimpleEarliestFinish = 5;
                    s.b.Reset();
                    return s.a;
                },
                1350, false},
        // A class with more lessons than the week has hours.
        TSeeded{"classWithMoreLessonsThanCells",
                [](TCleanSchool& s) {
                    for (int i = 0; i < 11; ++i) s.b.Binding(1, s.c, s.tc, s.rc, s.da);
                    s.b.Reset();
                    return s.c;
                },
                338, false},
        // A day's minimum above its maximum.
        TSeeded{"minimumAboveMaximum",
                [](TCleanSchool& s) {
                    s.tc->SimpleMinLessons = 5;
                    s.tc->SimpleMaxLessons = 3;
                    s.b.Reset();
                    return s.tc;
                },
                1353, false},
        // The third hour blocked every day leaves runs of 2 and 3 hours: a
        // binding of 4 fits nowhere.
        TSeeded{"bindingLongerThanAnyFreeRun",
                [](TCleanSchool& s) {
                    for (int d = 1; d <= 5; ++d) s.a->SetBlock(d, 3, bvRedBlocking);
                    s.b.Binding(4, s.a, s.ta, s.ra, s.da);
                    s.b.Reset();
                    return s.a;
                },
                1354, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LogicChecksTest, UsableHoursCountTheDaysThatAreNotBlocked)
{
    // 30 lessons on 5 days of 8 hours: Friday blocked leaves 32 usable hours.
    TSchoolBuilder b(5, 8);
    TClas* c = b.Class("7a");
    TTeacher* t = b.Teacher("AN");
    for (int i = 0; i < 30; ++i) b.Binding(1, c, t);
    for (int h = 1; h <= 8; ++h) c->SetBlock(5, h, bvRedBlocking);
    b.Reset();
    const QString tooFew = GetUIText(338, QStringLiteral("32"), QStringLiteral("30"));
    // (The Friday itself is reported: it cannot hold the class's day.)
    for (const TFaultObject& f : Check(b.Data()))
        EXPECT_FALSE(f.Ressource == c && f.Desc.startsWith(GetUIText(338).left(4))) << f.Desc.toStdString();
    for (int h = 1; h <= 8; ++h) c->SetBlock(4, h, bvRedBlocking);
    const auto findings = Check(b.Data());
    EXPECT_TRUE(Has(findings, c, GetUIText(338, QStringLiteral("24"), QStringLiteral("30"))))
        << Texts(findings).join('\n').toStdString();
    EXPECT_NE(tooFew, GetUIText(338, QStringLiteral("24"), QStringLiteral("30")));
}

// The findings that say a class's lessons cannot fit its week, or that its
// days of presence need more lessons than it has.
bool NoRoomForLessons(const TFaultObject& f)
{
    const QString tooFewForPresence = GetUIText(1355, QStringLiteral("%1")).section(QLatin1Char('%'), 0, 0);
    return f.Desc.startsWith(GetUIText(338).left(4)) || f.Desc == GetUIText(324) || f.Desc == GetUIText(314) ||
           f.Desc.contains(tooFewForPresence) || f.Desc.startsWith(GetUIText(1351).left(20));
}

// A new school's three classes, each with its own teacher and room and 20
// single lessons, present every day from the first hour with at least 4
// lessons: with the earliest finish after the fifth hour no week can hold
// them (the minimums alone ask for 20); after the fourth, 20 lessons are
// just enough.
struct TNewSchool {
    TSchoolBuilder b{5, 8};
    std::vector<TClas*> classes;
    explicit TNewSchool(int earliestFinish)
    {
        for (int i = 0; i < 3; ++i) {
            TClas* c = b.Class(QStringLiteral("%1a").arg(i + 1));
            c->SimpleMinLessons = 4;
            c->SimpleEarliestFinish = earliestFinish;
            TTeacher* t = b.Teacher(QStringLiteral("T%1").arg(i + 1));
            TRoom* r = b.Room(QStringLiteral("R%1").arg(i + 1));
            for (int k = 0; k < 20; ++k) b.Binding(1, c, t, r);
            classes.push_back(c);
        }
        b.Reset();
    }
    // What a planned week breaks of the class's days, counted from the
    // lessons' positions: empty days of presence, late starts, early
    // finishes, gaps and days below the minimum.
    int PresenceFaults()
    {
        int faults = 0;
        for (TClas* c : classes) {
            for (int d = 1; d <= 5; ++d) {
                std::set<int> hours;
                for (const TTouple* t : b->ToupleList)
                    if (t->Clas() == c && t->Day() == d) hours.insert(t->Hour());
                if (hours.empty()) {
                    ++faults;
                    continue;
                }
                const int first = *hours.begin(), last = *hours.rbegin(), n = int(hours.size());
                faults += (first > c->SimpleLatestStart) + (last < c->SimpleEarliestFinish) +
                          (last - first + 1 - n) + (n < c->SimpleMinLessons);
            }
        }
        return faults;
    }
    void Plan()
    {
        TKoData& d = b.Data();
        d.FillTables();
        TPlanningRunner runner(d, 1);
        // The class's days weigh as much as double bookings.
        runner.ApplyLevels = [](TKoData& copy) {
            copy.ClassifyPhysicalHard();
            for (int c : {biClasPresentEveryDay, biClasStart, biClasFinish, biClasFreePeriod, biClasLessonsPerDay})
                copy.Classify(c, TKoData::lvHard);
        };
        TPlanningBudget budget;
        budget.Seconds = 3;
        runner.RunBlocking(true, budget);
    }
};

TEST(LogicChecksTest, PresenceThatNeedsMoreLessonsIsFoundAndCannotBePlanned)
{
    TNewSchool school(5);
    const auto findings = Check(school.b.Data());
    const QString expected = GetUIText(1350, "5", "1", "5") + GetUIText(1355, "25", "20");
    for (TClas* c : school.classes)
        EXPECT_TRUE(Has(findings, c, expected)) << Texts(findings).join('\n').toStdString();
    school.Plan();
    EXPECT_GT(school.PresenceFaults(), 0);
}

TEST(LogicChecksTest, ASchoolTheChecksPassHasAWeekWithoutBrokenDaysOfPresence)
{
    TNewSchool school(4);
    const auto findings = Check(school.b.Data());
    EXPECT_TRUE(findings.empty()) << Texts(findings).join('\n').toStdString();
    // Four lessons a day from the first hour: every day of every class kept.
    std::map<const TClas*, int> next;
    for (TTouple* t : school.b->ToupleList) {
        const int i = next[t->Clas()]++;
        ASSERT_TRUE(school.b.Place(t, i / 4 + 1, i % 4 + 1));
    }
    EXPECT_EQ(school.PresenceFaults(), 0);
    const TBugCounters& total = school.b->Total;
    EXPECT_EQ(total.ClasPresentEveryDay + total.ClasStart + total.ClasFinish + total.ClasFreePeriod +
                  total.ClasLessonsPerDay,
              0);
}

TEST(LogicChecksTest, AllowedGapsAndAdvancedDaysCountInThePresenceCheck)
{
    // Two gaps a week allowed: 25 - 2 = 23 lessons are enough for 23.
    TNewSchool school(5);
    TClas* c = school.classes[0];
    c->MaxFreePeriods = 2;
    for (int k = 0; k < 3; ++k) school.b.Binding(1, c, school.b->TeacherList[1], school.b->RoomList[1]);
    school.b.Reset();
    for (const TFaultObject& f : Check(school.b.Data())) EXPECT_FALSE(f.Ressource == c && NoRoomForLessons(f)) << f.Desc.toStdString();
    // A day off in advanced mode needs one day less.
    TClas* other = school.classes[1];
    other->AdvParm = true;
    for (int d = 1; d <= 5; ++d) {
        other->SetMustBePresent(d, d != 3);
        other->SetMinLessons(d, 1);
        other->SetMaxLessons(d, 8);
        for (int h = 1; h <= 8; ++h) {
            other->SetAllowedStart(d, h, h <= 1 ? 0 : 1);
            other->SetAllowedFinish(d, h, h >= 5 ? 0 : 1);
        }
    }
    school.b.Reset();
    for (const TFaultObject& f : Check(school.b.Data()))
        EXPECT_FALSE(f.Ressource == other && NoRoomForLessons(f)) << f.Desc.toStdString();
    other->SetMustBePresent(3, true);
    other->SetMinLessons(2, 6);
    other->SetMaxLessons(2, 4);
    school.b.Reset();
    const auto findings = Check(school.b.Data());
    EXPECT_TRUE(Has(findings, other, GetUIText(1351, "26", "20"))) << Texts(findings).join('\n').toStdString();
    EXPECT_TRUE(Has(findings, other, GetUIText(1352, ProgramSettings.sGrelo.DayName(2), "6", "4")));
}

TEST(LogicChecksTest, ParallelGroupsOfAClassCountOnce)
{
    // 26 own lessons and two double sports hours in which the girls' and the
    // boys' group (both drawn on the class) are taught side by side: 30
    // hours, exactly 5 days of 6.
    TSchoolBuilder b(5, 8);
    TClas* c = b.Class("0a");
    c->SimpleMinLessons = 4;
    c->SimpleMaxLessons = 6;
    c->SimpleEarliestFinish = 4;
    TClas* girls = b.Group("0IP", {c});
    TClas* boys = b.Group("0ID", {c});
    for (TClas* g : {girls, boys}) {
        g->SimpleMustBePresent = false;
        g->SimpleMinLessons = 0;
    }
    TTeacher* t = b.Teacher("AN");
    for (int i = 0; i < 26; ++i) b.Binding(1, c, t, b.Room(QStringLiteral("R%1").arg(i)));
    for (int rep = 0; rep < 2; ++rep)
        b.Join({{b.Binding(2, girls, b.Teacher(QStringLiteral("P%1").arg(rep)), b.Room(QStringLiteral("H%1").arg(rep))), 0},
                {b.Binding(2, boys, b.Teacher(QStringLiteral("D%1").arg(rep)), b.Room(QStringLiteral("G%1").arg(rep))), 0}});
    b.Reset();
    EXPECT_EQ(b.Data().TimeDeplacement(c, true), 30);
    auto findings = Check(b.Data());
    for (const TFaultObject& f : findings)
        EXPECT_FALSE(f.Ressource == c && NoRoomForLessons(f)) << f.Desc.toStdString();
    // One hour more does not fit.
    b.Binding(1, c, t);
    b.Reset();
    findings = Check(b.Data());
    EXPECT_TRUE(Has(findings, c, GetUIText(338, QStringLiteral("30"), QStringLiteral("31"))))
        << Texts(findings).join('\n').toStdString();
    EXPECT_TRUE(Has(findings, c, GetUIText(324)));
}

// The generated sample schools (and the tight ones) give every class room
// for its lessons.
TEST(LogicChecksTest, TheSampleSchoolsGiveTheirClassesRoomForTheirLessons)
{
    std::vector<std::unique_ptr<TKoData>> schools;
    for (TSchoolSize size : {TSchoolSize::S, TSchoolSize::M, TSchoolSize::L}) schools.push_back(MakeSchool(size));
    for (TTightSize size : {TTightSize::M, TTightSize::L}) schools.push_back(MakeTightSchool(size));
    // The bundled sample timetable, as the planner opens it.
    if (!TKoData::RebuildBindingsHook) TKoData::RebuildBindingsHook = RebuildAllBindings;
    QFile grl(QStringLiteral(GRELO_SOURCE_DIR "/samples/M_school.grl"));
    ASSERT_TRUE(grl.open(QIODevice::ReadOnly));
    TLoadedTimetable loaded = ReadTimetable(grl.readAll(), TTimetableExtras());
    ASSERT_TRUE(loaded.Data);
    schools.push_back(std::move(loaded.Data));
    for (auto& d : schools)
        for (const TFaultObject& f : Check(*d))
            EXPECT_FALSE(RessourceTypeOf(f.Ressource) == rtClas && NoRoomForLessons(f))
                << f.Ressource->ResName.toStdString() << ": " << f.Desc.toStdString();
}

TEST(LogicChecksTest, AFindingIsListedOnceAndKindsSortClassesFirst)
{
    TCleanSchool s;
    s.b.Reset();
    // Two unmovable lessons on blocked hours give the same finding twice.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(s.b.Place(s.lessonsA[size_t(i)], 1, i + 1));
        s.lessonsA[size_t(i)]->SetUnmovable(true);
        s.a->SetBlock(1, i + 1, bvBlueBlocking);
        s.ta->SetBlock(1, i + 1, bvBlueBlocking);
    }
    const auto findings = Check(s.Data());
    int forClass = 0;
    for (const TFaultObject& f : findings) forClass += f.Ressource == s.a && f.Desc == GetUIText(322);
    EXPECT_EQ(forClass, 1);
    ASSERT_TRUE(Has(findings, s.ta, GetUIText(322)));
    // Classes ("0") before teachers ("1").
    size_t classAt = 0, teacherAt = 0;
    for (size_t i = 0; i < findings.size(); ++i) {
        if (findings[i].Ressource == s.a && findings[i].Desc == GetUIText(322)) classAt = i;
        if (findings[i].Ressource == s.ta && findings[i].Desc == GetUIText(322)) teacherAt = i;
    }
    EXPECT_LT(classAt, teacherAt);
    EXPECT_TRUE(LogicSortKey(findings[classAt], 0).startsWith('0'));
    EXPECT_TRUE(LogicSortKey(findings[teacherAt], 1).startsWith('1'));
}

TEST(LogicChecksTest, OneResourceIsCheckedAlone)
{
    TCleanSchool s;
    s.c->ResControlCount = 3;
    s.ta->ResControlCount = 3;
    s.b.Reset();
    TLogicRequest r;
    r.Ressource = s.c;
    const auto findings = RunLogicChecks(s.Data(), r);
    ASSERT_FALSE(findings.empty());
    for (const TFaultObject& f : findings) EXPECT_EQ(f.Ressource, s.c);
}

} // namespace
