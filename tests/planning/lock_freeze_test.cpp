// Locking the placed lessons of many resources and freezing their daily
// start and end: locks set by hand are never touched, and a frozen day keeps
// its lessons' hours free.
#include "planning/lock_freeze.h"

#include "model/kodata.h"
#include "tests/model/school_builder_fixture.h"

#include <gtest/gtest.h>

namespace {

// One class and one teacher; single lessons on day 1 at the given hours.
struct TLockSchool {
    TSchoolBuilder b;
    TClas* c = b.Class("7a");
    TTeacher* t = b.Teacher("AN");
    TTeacher* other = b.Teacher("BO");
    std::vector<TTouple*> lessons;
    explicit TLockSchool(std::initializer_list<int> hours)
    {
        for (size_t i = 0; i < hours.size(); ++i) lessons.push_back(b.Binding(1, c, t));
        b.Reset();
        size_t i = 0;
        for (int h : hours) EXPECT_TRUE(b.Place(lessons[i++], 1, h));
    }
};

TEST(LockFreezeTest, LockingLeavesLessonsLockedByHandAlone)
{
    TLockSchool s({1, 2, 3});
    s.lessons[0]->SetUnmovable(true); // by hand
    EXPECT_EQ(RessourceLockState(s.b.Data(), s.t), TLockState::Free);
    EXPECT_EQ(RessourceLockState(s.b.Data(), s.other), TLockState::None); // no placed lesson

    EXPECT_EQ(AutoLockRessources(s.b.Data(), {s.t}, true), 2);
    EXPECT_FALSE(s.lessons[0]->AutoLock());
    EXPECT_TRUE(s.lessons[1]->AutoLock() && s.lessons[1]->Unmovable());
    EXPECT_TRUE(s.lessons[2]->AutoLock() && s.lessons[2]->Unmovable());
    EXPECT_EQ(RessourceLockState(s.b.Data(), s.t), TLockState::Locked);

    // Unlocking releases what the dialog locked, never the lock set by hand.
    s.lessons[2]->SetAutoLock(false);
    EXPECT_EQ(RessourceLockState(s.b.Data(), s.t), TLockState::PartlyLocked);
    EXPECT_EQ(AutoLockRessources(s.b.Data(), {s.c}, false), 1);
    EXPECT_TRUE(s.lessons[0]->Unmovable());
    EXPECT_FALSE(s.lessons[1]->Unmovable());
}

TEST(LockFreezeTest, ATeacherWhoseOnlyLessonIsLockedByHandHasNothingToLock)
{
    TLockSchool s({4});
    s.lessons[0]->SetUnmovable(true);
    EXPECT_EQ(RessourceLockState(s.b.Data(), s.t), TLockState::None);
    EXPECT_EQ(AutoLockRessources(s.b.Data(), {s.t}, true), 0);
}

TEST(LockFreezeTest, FreezingLocksTheEmptyHoursBeforeAndAfterEachDaysLessons)
{
    TLockSchool s({3, 4, 5, 6});
    s.c->SetLock(3, 5, true); // set elsewhere: freezing starts from a clear matrix
    FreezeMeetingTimes(s.b.Data(), {s.c}, true);
    EXPECT_EQ(RessourceFreezeState(s.b.Data(), s.c), TFreezeState::Frozen);
    for (int h = 1; h <= 8; ++h) EXPECT_EQ(s.c->GetLock(1, h), h < 3 || h > 6) << "hour " << h;
    // A day without lessons is locked whole.
    for (int h = 1; h <= 8; ++h) EXPECT_TRUE(s.c->GetLock(2, h)) << "hour " << h;
    FreezeMeetingTimes(s.b.Data(), {s.c}, false);
    for (auto v : s.c->FLockMatrix.Data()) EXPECT_FALSE(v);
    EXPECT_EQ(RessourceFreezeState(s.b.Data(), s.c), TFreezeState::Plain);
    EXPECT_EQ(RessourceFreezeState(s.b.Data(), s.other), TFreezeState::None);
}

} // namespace
