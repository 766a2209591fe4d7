// The tight sample schools: derived from a hidden timetable without hard
// faults, with only their fixed bindings placed.
#include "model/construction.h"
#include "model/kodata.h"
#include "fault_recount.h"
#include "samples/tight_school.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {
int UnplacedEnabled(const TKoData& d)
{
    int n = 0;
    for (TTouple* t : d.ToupleList) n += t->IsStart() && t->fEnabled && !t->Scheduled();
    return n;
}
} // namespace

TEST(TightSchoolTest, TheHiddenTimetableHasNoHardFault)
{
    for (TTightSize size : {TTightSize::M, TTightSize::L, TTightSize::S, TTightSize::XL, TTightSize::U}) {
        SCOPED_TRACE(qPrintable(TightSizeName(size)));
        TKoData d;
        const TTightness t = GenerateTightSchool(d, size, 5, true);
        EXPECT_EQ(UnplacedEnabled(d), 0);
        EXPECT_EQ(d.PhysicalConflicts(), 0);
        EXPECT_EQ(d.Total.ClasRedBlocking, 0);
        // Nor does it break the classes' days: no gap, no late start or early
        // finish (a parallel group's day is its classes'), so a planner that
        // makes these hard can reach zero.
        EXPECT_EQ(d.Total.ClasFreePeriod, 0);
        EXPECT_EQ(d.Total.ClasStart, 0);
        EXPECT_EQ(d.Total.ClasFinish, 0);
        EXPECT_EQ(d.Total.ClasLessonsPerDay, 0);
        EXPECT_EQ(d.Total.ClasPresentEveryDay, 0);
        EXPECT_GT(t.FixedBindings, 0);
        // Teachers teach in about four of every five hours they may teach.
        EXPECT_GT(t.TeacherLoad, 0.75);
        EXPECT_GT(t.ClassFill, 0.8);
        EXPECT_TRUE(TotalsMatchRecount(d)) << qPrintable(TightSizeName(size));
    }
}

TEST(TightSchoolTest, OnlyTheFixedBindingsArePlacedAndTheyAreLocked)
{
    TTightness t;
    auto d = MakeTightSchool(TTightSize::M, 2, &t);
    int placed = 0;
    for (TTouple* s : d->ToupleList)
        if (s->IsStart() && s->Scheduled()) {
            ++placed;
            EXPECT_TRUE(s->fUnmovable);
        }
    EXPECT_EQ(placed, t.FixedBindings);
    EXPECT_EQ(t.Bindings, placed + UnplacedEnabled(*d));
}

TEST(TightSchoolTest, TheSameSeedGivesTheSameSchool)
{
    // Generated twice (the second time among other objects on the heap), the
    // school and its fixed lessons are the same.
    auto describe = [](const TKoData& d) {
        QString s;
        for (int i = 1; i < d.TeacherList.Count(); ++i)
            for (int day = 1; day <= d.Greloperiod(); ++day)
                for (int h = 1; h <= d.Grelotimer(); ++h) s += QString::number(d.TeacherList[i]->GetBlock(day, h));
        for (int i = 1; i < d.ClasList.Count(); ++i)
            for (int day = 1; day <= d.Greloperiod(); ++day)
                for (int h = 1; h <= d.Grelotimer(); ++h) s += QString::number(d.ClasList[i]->GetBlock(day, h));
        for (TTouple* t : d.ToupleList)
            s += QStringLiteral("|%1 %2 %3 %4 %5 %6").arg(t->fTeacher ? t->fTeacher->ResName : QString(),
                                                           t->fClas ? t->fClas->ResName : QString(),
                                                           t->fRoom ? t->fRoom->ResName : QString())
                     .arg(t->GetModuleSize()).arg(t->fDay).arg(t->fHour);
        return s;
    };
    for (TTightSize size : {TTightSize::M, TTightSize::U}) {
        auto first = MakeTightSchool(size, 3);
        // Holes in the heap: the second school's objects lie in another order.
        std::vector<std::unique_ptr<TKoData>> noise;
        for (int i = 0; i < 6; ++i) noise.push_back(MakeTightSchool(TTightSize::S, 9));
        for (size_t i = 0; i < noise.size(); i += 2) noise[i].reset();
        auto second = MakeTightSchool(size, 3);
        EXPECT_EQ(describe(*first), describe(*second)) << qPrintable(TightSizeName(size));
    }
}

TEST(TightSchoolTest, TheExtraLargeSchoolIsShapedLikeTheLargestRealOnes)
{
    // 13 hours a day, about 1,000 bindings and 1,900 lesson hours, many of
    // them triple lessons; the size names read back.
    TTightness t;
    auto d = MakeTightSchool(TTightSize::XL, 1, &t);
    EXPECT_EQ(d->Grelotimer(), 13);
    EXPECT_EQ(t.Days, 5);
    EXPECT_EQ(t.Hours, 13);
    EXPECT_GT(t.Bindings, 900);
    EXPECT_LT(t.Bindings, 1150);
    EXPECT_GT(t.BindingHours, 1700);
    EXPECT_LT(t.BindingHours, 2100);
    EXPECT_GT(t.TeacherLoad, 0.75);
    int triples = 0;
    for (TTouple* s : d->ToupleList) triples += s->IsStart() && s->GetModuleSize() == 3;
    EXPECT_GT(triples, t.Bindings / 10);
    for (const QString& name : {QStringLiteral("TS"), QStringLiteral("TM"), QStringLiteral("TL"), QStringLiteral("XL"),
                                QStringLiteral("TU")}) {
        TTightSize size = TTightSize::S;
        ASSERT_TRUE(TightSizeOfName(name, size));
        EXPECT_EQ(TightSizeName(size), name);
    }
    TTightSize size = TTightSize::S;
    EXPECT_FALSE(TightSizeOfName(QStringLiteral("T"), size));
}

TEST(TightSchoolTest, TheUpperSecondarySchoolHasATwoWeekCycleAndManyGroupsInParallelBlocks)
{
    // Ten days of five hours; three year groups of nine classes, a few
    // hundred small groups; blocks in which many groups of a year group are
    // taught at once, each by a teacher of its own in a room of its own; each
    // class in groups of several courses at once.
    TTightness t;
    auto d = MakeTightSchool(TTightSize::U, 1, &t);
    EXPECT_EQ(d->Greloperiod(), 10);
    EXPECT_EQ(d->Grelotimer(), 5);
    EXPECT_EQ(t.Days, 10);
    EXPECT_EQ(t.Hours, 5);
    EXPECT_EQ(t.Classes, 27);
    EXPECT_GE(t.Groups, 200);
    EXPECT_LE(t.Groups, 300);
    EXPECT_GE(t.Teachers, 80);
    EXPECT_LE(t.Teachers, 130);
    EXPECT_GE(t.Bindings, 500);
    EXPECT_LE(t.Bindings, 800);
    EXPECT_EQ(t.BindingHours, t.Bindings) << "modules are single hours";
    EXPECT_GT(t.TeacherLoad, 0.8);

    int wideBlocks = 0, levelBlocks = 0;
    std::map<const TClas*, std::set<const TClas*>> groupsOfClass;
    for (TTouple* s : d->ToupleList) {
        if (!s->IsStart()) continue;
        std::set<const TTeacher*> teachers;
        std::set<const TRoom*> rooms;
        int lessons = 0;
        s->ForEachInBinding([&](TTouple* x) {
            if (x->StartOffSet() != 0) return;
            ++lessons;
            teachers.insert(x->fTeacher);
            rooms.insert(x->fRoom);
            for (const TClas* member : x->fClas->fHoldMedlemmer) groupsOfClass[member].insert(x->fClas);
        });
        EXPECT_EQ(static_cast<int>(teachers.size()), lessons) << "two groups of a block share a teacher";
        EXPECT_EQ(static_cast<int>(rooms.size()), lessons) << "two groups of a block share a room";
        wideBlocks += lessons >= 6;
        levelBlocks += lessons == 3;
    }
    // Every block of the year groups' courses found its hours: 24 across
    // each year group, 4 of mathematics levels in each class.
    EXPECT_EQ(wideBlocks, 3 * 24);
    EXPECT_EQ(levelBlocks, 27 * 4);
    ASSERT_EQ(static_cast<int>(groupsOfClass.size()), t.Classes);
    for (const auto& [clas, groups] : groupsOfClass) EXPECT_GE(groups.size(), 10u) << qPrintable(clas->ResName);
}

TEST(TightSchoolTest, TheUpperSecondarySchoolTeachesEachCourseAtMostOnceAClassDay)
{
    // With every subject kept to once a class's day at high priority, the
    // hidden timetable has no repetition: a planner that makes the rule hard
    // can reach zero. A subject taught to a class in two blocks, or to two
    // groups of one block, would break it.
    for (const uint64_t seed : {1, 2}) {
        TKoData d;
        GenerateTightSchool(d, TTightSize::U, seed, true);
        for (int i = 1; i < d.SubjectList.Count(); ++i)
            d.SubjectList[i]->fSubjectRepetition = d.SubjectList[i]->fHighPriority = true;
        d.ResetFaults();
        EXPECT_EQ(d.Total.ClasSubjectOccupanceHighPriority, 0) << seed;
        EXPECT_EQ(d.Total.ClasSubjectOccupanceLowPriority, 0) << seed;
        EXPECT_EQ(d.PhysicalConflicts(), 0) << seed;
    }
}
