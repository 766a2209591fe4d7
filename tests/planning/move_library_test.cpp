// Moves through the move history: recording, suspension, chain mode, undo.
#include "planning/move_library.h"
#include "tests/persistence/grelo_sandbox.h"

namespace {
// Two placed, movable one-hour bindings of the same class on different days.
struct TPair {
    TTouple* a = nullptr;
    TTouple* b = nullptr;
};
// Collects placed, movable start bindings of one hour that are neither concurrent nor resource
// bindings and belong to a real class that is not held. It returns the first pair from the same
// class on different days, or two null pointers when there is none, which is why each test asserts
// p.a first.
TPair SameClassPair(TKoData& d)
{
    std::vector<TTouple*> singles;
    for (TTouple* t : d.ToupleList)
        if (t->IsStart() && t->Scheduled() && !t->Unmovable() && t->GetModuleSize() == 1 && !t->fConcurrentTouple &&
            !t->fRessourceTouple && t->Clas() != d.NoClas && !t->Clas()->GetIsHold())
            singles.push_back(t);
    // Different days keep a and b on separate cells, so moving b onto a's cell in chain mode
    // clashes with a only through the class.
    for (TTouple* a : singles)
        for (TTouple* b : singles)
            if (a != b && a->Clas() == b->Clas() && a->Day() != b->Day()) return {a, b};
    return {};
}
} // namespace

// Each test opens the sample school in a sandbox and routes moves through the sandbox's holder;
// the two counters record how often each callback fired.
class MoveLibraryTest : public ::testing::Test {
protected:
    TGreloSandbox box;
    TGrelo& grelo = box.OpenSchool(QStringLiteral("skema.grl"));
    TKoData& d = *grelo.MainData;
    TMoveLibrary moves{box.Holder()};
    int afterPlace = 0, afterUndo = 0;

    void SetUp() override
    {
        // The callbacks only count, so the tests can tell when a place or an undo notified without
        // looking at any view.
        moves.FAfterPlace = [this] { ++afterPlace; };
        moves.FAfterUndo = [this] { ++afterUndo; };
    }
};

// Each resume that leaves the count at zero fires FAfterPlace, even a surplus one when nothing is
// suspended. The count stays at 0 rather than going below it.
TEST_F(MoveLibraryTest, SuspensionNestsAndEveryResumeToZeroNotifies)
{
    moves.SuspendRecording(true);
    moves.SuspendRecording(true);
    moves.SuspendRecording(false);
    EXPECT_TRUE(moves.IsSuspended());
    EXPECT_EQ(afterPlace, 0);
    moves.SuspendRecording(false);
    EXPECT_FALSE(moves.IsSuspended());
    EXPECT_EQ(afterPlace, 1);
    moves.SuspendRecording(false);
    EXPECT_EQ(moves.SuspendCount(), 0);
    EXPECT_EQ(afterPlace, 2);
}

TEST_F(MoveLibraryTest, RemovingRecordsAStepThatUndoTakesBack)
{
    TPair p = SameClassPair(d);
    ASSERT_NE(p.a, nullptr);
    const int day = p.a->Day(), hour = p.a->Hour();
    const int index = d.ToupleList.GetIndexOf(p.a);
    const auto before = TGreloSandbox::Placements();
    // Day 0, hour 0 unplaces the binding. The step's text is "(…) " followed by teacher, class and
    // subject, the old "[day hour]" and the unplaced-position text.
    moves.PlaceTouple(p.a, 0, 0);
    EXPECT_FALSE(p.a->Scheduled());
    EXPECT_EQ(afterPlace, 1);
    ASSERT_EQ(moves.GetBookMarkLibrary().GetCount(), 1);
    const QString text = moves.GetBookMarkLibrary().GetBookMark(0)->Explanation;
    const QString expected = p.a->Teacher()->ResName + QLatin1Char(' ') + p.a->Clas()->ResName + QLatin1Char(' ') +
                             p.a->Subject()->ResName + QStringLiteral(", [") + ProgramSettings.sGrelo.DayName(day) +
                             QLatin1Char(' ') + QString::number(hour) + QStringLiteral("] -> ") +
                             GetUIText(UnplacedPositionText);
    EXPECT_TRUE(text.startsWith(QLatin1Char('('))) << qPrintable(text);
    EXPECT_TRUE(text.endsWith(QStringLiteral(") ") + expected)) << qPrintable(text);

    // Suspending just before the undo shows that the undo clears the suspension count as well as
    // taking back the step.
    moves.SuspendRecording(true);
    moves.UndoLast();
    EXPECT_EQ(afterUndo, 1);
    EXPECT_FALSE(moves.IsSuspended()) << "an undo ends every suspension";
    EXPECT_FALSE(moves.GetExistMovesToUndo());
    // The result is read through the sandbox's current school at the index saved before the move,
    // not through p.a.
    ASSERT_NE(TGreloSandbox::Current(), nullptr);
    EXPECT_EQ(TGreloSandbox::Placements(), before);
    EXPECT_EQ(TGreloSandbox::Current()->MainData->ToupleList[index]->Day(), day);
}

TEST_F(MoveLibraryTest, WhileSuspendedNothingIsRecordedOrNotified)
{
    TPair p = SameClassPair(d);
    ASSERT_NE(p.a, nullptr);
    moves.SuspendRecording(true);
    // Reset here so that only PlaceTouple could raise the counter.
    afterPlace = 0;
    moves.PlaceTouple(p.a, 0, 0);
    EXPECT_FALSE(p.a->Scheduled());
    EXPECT_EQ(afterPlace, 0);
    EXPECT_EQ(moves.GetBookMarkLibrary().GetCount(), 0);
}

TEST_F(MoveLibraryTest, AnUnmovableBindingRecordsAStepButStays)
{
    TPair p = SameClassPair(d);
    ASSERT_NE(p.a, nullptr);
    p.a->SetUnmovable(true);
    const int day = p.a->Day(), hour = p.a->Hour();
    // Copying the totals lets the test show that the recorded step changed no fault counter.
    const TBugCounters totals = d.Total;
    moves.PlaceTouple(p.a, 0, 0);
    EXPECT_EQ(moves.GetBookMarkLibrary().GetCount(), 1);
    EXPECT_EQ(p.a->Day(), day);
    EXPECT_EQ(p.a->Hour(), hour);
    EXPECT_EQ(d.Total, totals);
}

TEST_F(MoveLibraryTest, ChainModePushesTheBlockingBindingOff)
{
    TPair p = SameClassPair(d);
    ASSERT_NE(p.a, nullptr);
    const int day = p.a->Day(), hour = p.a->Hour();
    const int bDay = p.b->Day(), bHour = p.b->Hour();
    // In chain mode the class clash does not refuse the place: a is unplaced and b takes its cell.
    moves.ChainMode = true;
    moves.PlaceTouple(p.b, day, hour);
    EXPECT_EQ(p.b->Day(), day);
    EXPECT_EQ(p.b->Hour(), hour);
    EXPECT_FALSE(p.a->Scheduled());
    EXPECT_EQ(p.b->Clas()->GetLesson(day, hour), p.b);
    // The step names the binding pushed off as well as the moved one.
    ASSERT_EQ(moves.GetBookMarkLibrary().GetCount(), 1);
    const QString text = moves.GetBookMarkLibrary().GetBookMark(0)->Explanation;
    const auto place = [](int d, int h) {
        return QLatin1Char('[') + ProgramSettings.sGrelo.DayName(d) + QLatin1Char(' ') + QString::number(h) + QLatin1Char(']');
    };
    // The moved binding's part comes first; the pushed-off one follows after "; ", ending in the
    // unplaced-position text.
    EXPECT_TRUE(text.contains(p.b->Teacher()->ResName + QLatin1Char(' ') + p.b->Clas()->ResName)) << qPrintable(text);
    EXPECT_TRUE(text.contains(place(bDay, bHour) + QStringLiteral(" -> ") + place(day, hour))) << qPrintable(text);
    EXPECT_TRUE(text.endsWith(QStringLiteral("; ") + p.a->Teacher()->ResName + QLatin1Char(' ') + p.a->Clas()->ResName +
                              QLatin1Char(' ') + p.a->Subject()->ResName + QStringLiteral(", ") + place(day, hour) +
                              QStringLiteral(" -> ") + GetUIText(UnplacedPositionText)))
        << qPrintable(text);

    // Without chain mode a class clash refuses the place.
    moves.ChainMode = false;
    // Unplacing a first means that re-placing it onto b's cell can only fail through the class
    // clash, so a stays unscheduled and b keeps the cell.
    moves.PlaceTouple(p.a, 0, 0);
    const TTouple* a = p.a;
    moves.PlaceTouple(p.a, day, hour);
    EXPECT_FALSE(a->Scheduled());
    EXPECT_EQ(p.b->Day(), day);
}
