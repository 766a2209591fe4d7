// The tight sample schools: derived from a hidden timetable without hard
// faults, with only their fixed bindings placed.
#include "model/kodata.h"
#include "model/fault_recount.h"
#include "samples/tight_school.h"

#include <gtest/gtest.h>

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
    for (TTightSize size : {TTightSize::M, TTightSize::L}) {
        TKoData d;
        const TTightness t = GenerateTightSchool(d, size, 5, true);
        EXPECT_EQ(UnplacedEnabled(d), 0);
        EXPECT_EQ(d.PhysicalConflicts(), 0);
        EXPECT_EQ(d.Total.ClasRedBlocking, 0);
        EXPECT_GT(t.FixedBindings, 0);
        EXPECT_GT(t.TeacherLoad, 0.8);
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
