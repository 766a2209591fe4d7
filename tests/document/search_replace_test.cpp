// Search and replace without a window: the filter, replacing resources in
// the listed bindings (and refusing what would break a binding), the bulk
// commands and the window's own undo history.
#include "document_fixture.h"

#include "bindings/binding_creator.h"
#include "model/kodata.h"
#include "tests/model/fault_recount.h"
#include "document/search_replace.h"

#include <set>
#include <tuple>

namespace {
// Collects the first hour of every binding, since IsStart() is true only there; the tests use it
// to count bindings and to note where each one is placed.
std::vector<TTouple*> Starts(const TKoData& d)
{
    std::vector<TTouple*> out;
    for (TTouple* t : d.ToupleList)
        if (t->IsStart()) out.push_back(t);
    return out;
}

// Adds resources and two-hour bindings of class "SR" for the tests: an
// unplaced two-hour binding of teacher "SRA" (twice), and one binding whose
// first hour has teacher "SRA" and second hour teacher "SRB".
void AddSearchFixture(TKoData& d)
{
    auto* clas = d.AddRessource<TClas>(QStringLiteral("SR"));
    d.AddRessource<TClas>(QStringLiteral("SR2"));
    auto* a = d.AddRessource<TTeacher>(QStringLiteral("SRA"));
    auto* b = d.AddRessource<TTeacher>(QStringLiteral("SRB"));
    d.AddRessource<TTeacher>(QStringLiteral("SRC"));
    // One creator serves all three bindings, and each ConnectAndRemoveAll must return non-null
    // before the next binding's hours are added.
    TBindingCreator bc(d);
    for (int i = 0; i < 2; ++i) {
        TTouple* two = d.CreatePrimaryBinding(a, clas, d.NoRoom, 2, d.NoPeriod, d.NoRule, d.NoSubject);
        // A single two-hour touple at position 0 is a binding on its own.
        bc.AddBinding(two, 0);
        ASSERT_NE(bc.ConnectAndRemoveAll(), nullptr);
    }
    TTouple* first = d.CreatePrimaryBinding(a, clas, d.NoRoom, 1, d.NoPeriod, d.NoRule, d.NoSubject);
    TTouple* second = d.CreatePrimaryBinding(b, clas, d.NoRoom, 1, d.NoPeriod, d.NoRule, d.NoSubject);
    // Two one-hour touples at positions 0 and 1 form the mixed binding, with SRA in its first hour
    // and SRB in its second.
    bc.AddBinding(first, 0);
    bc.AddBinding(second, 1);
    ASSERT_NE(bc.ConnectAndRemoveAll(), nullptr);
}

// Linear search by ResName that returns the first match or nullptr; the tests use the result
// directly, so they only ask for names the fixture created.
template <class T>
T* Named(const TResList<T>& list, const QString& name)
{
    for (T* r : list)
        if (r->ResName == name) return r;
    return nullptr;
}

class SearchReplaceTest : public DocumentFixture {
protected:
    void OpenFixtureSchool()
    {
        // Opens the school written with AddSearchFixture; Forget then drops any UI texts shown
        // while opening, and ResetCriteria returns the filter to its start state.
        ASSERT_TRUE(document.Open(WriteSchool(QStringLiteral("soeg.grl"), AddSearchFixture), true));
        ui.Forget();
        engine.ResetCriteria();
    }
    // The document's data, read again on each call rather than kept.
    TKoData& D() { return *document.Data(); }
    TTeacher* Teacher(const QString& n) { return Named(D().TeacherList, n); }
    TClas* Clas(const QString& n) { return Named(D().ClasList, n); }

    // Every test shares this engine, built on the fixture's document.
    TSearchAndReplaceEngine engine{document};
};
} // namespace

TEST_F(SearchReplaceTest, TheFilterListsWholeBindingsOfTheCriteria)
{
    OpenFixtureSchool();
    // List() counts listed hours, while ListedBindings() counts bindings.
    EXPECT_EQ(engine.List().Count(), 0) << "the start state lists nothing";
    engine.Selected[skTeacher] = {Teacher("SRB")};
    engine.Refresh();
    // One binding, both of its hours, though only the second has SRB.
    ASSERT_EQ(engine.ListedBindings().size(), 1u);
    EXPECT_EQ(engine.List().Count(), 2);

    engine.Selected[skTeacher] = {Teacher("SRA")};
    engine.Refresh();
    // Three bindings: both SRA two-hour bindings plus the mixed one, whose first hour has SRA.
    EXPECT_EQ(engine.ListedBindings().size(), 3u);
    // All three bindings are two hours long, so a size of 1 lists none of them.
    engine.ModuleSize = 1;
    engine.Refresh();
    EXPECT_TRUE(engine.ListedBindings().empty());
    engine.ModuleSize = 2;
    engine.Status = TSearchAndReplaceEngine::stInactive;
    engine.Refresh();
    EXPECT_TRUE(engine.ListedBindings().empty()) << "all are active";
    // stAny removes the status filter again before the multi-teacher search.
    engine.Status = TSearchAndReplaceEngine::stAny;
    engine.Selected[skTeacher] = {Teacher("SRA"), Teacher("SRB"), Teacher("SRC")};
    engine.Refresh();
    EXPECT_EQ(engine.ListedBindings().size(), 3u);
    // With three teachers selected the text names two of them and marks the rest with "++"; a
    // criterion with nothing selected shows "*".
    EXPECT_EQ(engine.SearchText(skTeacher), QStringLiteral("SRA, SRB++"));
    EXPECT_EQ(engine.SearchText(skClas), QStringLiteral("*"));
}

TEST_F(SearchReplaceTest, ReplacingATeacherOfAClassThenUndoingGivesTheSameFile)
{
    // The plain school, not the search fixture, so the replacement runs on bindings that are
    // already placed.
    OpenSchool();
    // The class and teacher of the first placed binding.
    TTouple* s = MovableBinding();
    ASSERT_NE(s, nullptr);
    TClas* clas = s->Clas();
    TTeacher* old = s->Teacher();
    // Ends with the last teacher in the list that is neither the old one nor NoTeacher.
    TTeacher* other = nullptr;
    for (TTeacher* t : D().TeacherList)
        if (t != old && t != D().NoTeacher) other = t;
    ASSERT_NE(other, nullptr);
    // Kept so that the file after undo can be compared byte for byte.
    const QByteArray before = document.Grelo()->FileBytes();
    int oldLessons = 0;
    // Each bool adds 0 or 1, so this counts the class's lessons with the old teacher.
    for (TTouple* t : D().ToupleList) oldLessons += t->Clas() == clas && t->Teacher() == old;

    engine.Selected[skClas] = {clas};
    engine.Selected[skTeacher] = {old};
    engine.Replacement[skTeacher] = other;
    engine.Refresh();
    ASSERT_FALSE(engine.ListedBindings().empty());
    std::vector<std::pair<TTouple*, std::pair<int, int>>> placed;
    // Day and hour of every binding start, kept to check that the replacement does not move
    // anything.
    for (TTouple* b : Starts(D())) placed.push_back({b, {b->Day(), b->Hour()}});
    ASSERT_TRUE(engine.Replace());

    int stillOld = 0, now = 0;
    for (TTouple* t : D().ToupleList) {
        stillOld += t->Clas() == clas && t->Teacher() == old;
        now += t->Clas() == clas && t->Teacher() == other;
    }
    EXPECT_EQ(stillOld, 0);
    // "other" may already have taught this class, so the new count is only bounded from below.
    EXPECT_GE(now, oldLessons);
    for (const auto& [b, at] : placed) EXPECT_EQ(std::make_pair(b->Day(), b->Hour()), at) << "placed again";
    EXPECT_TRUE(TotalsMatchRecount(D()));
    // After the replacement, the same criteria match nothing, because Replace refreshes the list.
    EXPECT_TRUE(engine.ListedBindings().empty()) << "the old teacher is gone from the class";
    ASSERT_EQ(engine.History().GetCount(), 1);
    EXPECT_TRUE(engine.History().GetBookMark(0)->Explanation.startsWith(QStringLiteral("Erstat|")));
    EXPECT_TRUE(ui.Texts().empty());

    // Undo(0) undoes the step at index 0, the only one, and also restores the criteria.
    ASSERT_TRUE(engine.Undo(0));
    EXPECT_EQ(engine.History().GetCount(), 0);
    EXPECT_TRUE(engine.Selected[skClas].empty()) << "criteria back at the start";
    EXPECT_EQ(document.Grelo()->FileBytes(), before);
}

TEST_F(SearchReplaceTest, AClassReplacementThatWouldSplitABindingIsRefusedAndChangesNothing)
{
    OpenFixtureSchool();
    const QByteArray before = document.Grelo()->FileBytes();
    // SRB teaches only the second hour of its binding.
    engine.Selected[skTeacher] = {Teacher("SRB")};
    engine.Replacement[skClas] = Clas("SR2");
    engine.Refresh();
    ASSERT_TRUE(engine.Replace());
    // The refusal shows text 504, but Replace still reports success.
    EXPECT_EQ(ui.Texts(), std::vector<int>{504});
    engine.History().Clear();
    EXPECT_EQ(document.Grelo()->FileBytes(), before);
    EXPECT_TRUE(TotalsMatchRecount(D()));

    // A whole binding may change class: SRA's two-hour bindings.
    ui.Forget();
    engine.Selected[skTeacher] = {Teacher("SRA")};
    engine.ModuleSize = 2;
    engine.Replacement[skClas] = Clas("SR2");
    engine.Refresh();
    // Both SRA-only bindings and the mixed binding are listed, because the mixed binding has SRA
    // in its first hour.
    ASSERT_EQ(engine.ListedBindings().size(), 3u);
    ASSERT_TRUE(engine.Replace());
    EXPECT_EQ(ui.Texts(), std::vector<int>{504}) << "the mixed binding is refused again";
    int moved = 0;
    for (TTouple* t : D().ToupleList) moved += t->Clas() == Clas("SR2");
    // 4 = two bindings of two hours each; the mixed binding's hours stay in SR.
    EXPECT_EQ(moved, 4);
    for (TTouple* t : D().ToupleList)
        if (t->Teacher() == Teacher("SRB")) {
            EXPECT_EQ(t->Clas(), Clas("SR"));
            EXPECT_EQ(t->StartTouple()->Clas(), Clas("SR")) << "the refused binding kept its first hour too";
        }
}

TEST_F(SearchReplaceTest, DissolveThenJoinMakesBlocksOfEqualSingles)
{
    OpenFixtureSchool();
    engine.Selected[skTeacher] = {Teacher("SRA")};
    engine.Selected[skClas] = {Clas("SR")};
    engine.ModuleSize = 2;
    engine.Refresh();
    ASSERT_EQ(engine.ListedBindings().size(), 3u);
    // Splits each listed two-hour binding into one-hour bindings; text 548 is shown once for the
    // command.
    ASSERT_TRUE(engine.Dissolve());
    EXPECT_EQ(ui.Texts(), std::vector<int>{548});
    engine.ModuleSize = 1;
    engine.Refresh();
    // Five of SRA's one-hour bindings (the mixed binding's SRB hour is listed without SRA).
    EXPECT_EQ(engine.ListedBindings().size(), 5u);

    ui.Forget();
    // From five equal singles one block of three can be made, which leaves two singles over.
    EXPECT_EQ(engine.JoinBlocks(3), 1) << "five equal singles make one block of three";
    // Size 0 lists bindings of any length.
    engine.ModuleSize = 0;
    engine.Refresh();
    std::multiset<int> sizes;
    for (TTouple* s : engine.ListedBindings()) sizes.insert(s->GetModuleSize());
    EXPECT_EQ(sizes, (std::multiset<int>{1, 1, 3}));

    ui.Forget();
    engine.ModuleSize = 1;
    engine.Refresh();
    // Only two singles are left, so no block of three can be made: the result is 0, and text 406
    // appears as a message.
    EXPECT_EQ(engine.JoinBlocks(3), 0);
    EXPECT_EQ(ui.Messages, QStringList{GetUIText(406)});
    // The two remaining singles make one block of two.
    EXPECT_EQ(engine.JoinBlocks(2), 1);
    EXPECT_TRUE(TotalsMatchRecount(D()));
    // Every step was recorded; undoing the first brings the two-hour bindings back.
    ASSERT_EQ(engine.History().GetCount(), 4);
    ASSERT_TRUE(engine.Undo(0));
    int twoHour = 0;
    for (TTouple* s : Starts(D())) twoHour += s->Teacher() == Teacher("SRA") && s->GetModuleSize() == 2;
    // Three SRA two-hour starts mean the two first-hour joins are gone too, not just the dissolve.
    EXPECT_EQ(twoHour, 3);
}

TEST_F(SearchReplaceTest, DeactivatingLeavesPlacedBindingsAndKeepsTheOthersOutOfTheTimetable)
{
    OpenSchool();
    TTouple* s = MovableBinding();
    ASSERT_NE(s, nullptr);
    engine.Selected[skTeacher] = {s->Teacher()};
    engine.Refresh();
    // Takes s off the grid, so that the list holds an unplaced binding next to placed ones.
    ASSERT_TRUE(engine.RemoveFromGrid(s));
    EXPECT_FALSE(s->Scheduled());
    EXPECT_TRUE(TotalsMatchRecount(D()));
    const std::vector<TTouple*> listed = engine.ListedBindings();
    ASSERT_GE(listed.size(), 2u);

    // No ends the command at the question about placed bindings.
    ui.Answers = {TAnswer::No};
    // The first call reaches the question about placed bindings, gets No, and returns false with s
    // still enabled; the second call has no queued answer and goes through.
    EXPECT_FALSE(engine.SetEnabledAll(false, GetUIText(636)));
    EXPECT_TRUE(s->Enabled());
    ASSERT_TRUE(engine.SetEnabledAll(false, GetUIText(636)));
    EXPECT_FALSE(s->Enabled());
    // Only unplaced bindings are disabled, so each listed binding is enabled exactly when it is
    // placed.
    for (TTouple* b : listed) EXPECT_EQ(b->Enabled(), b->Scheduled()) << "placed bindings keep their state";
    // Bookmark 1, because RemoveFromGrid recorded step 0; the explanation is the text given to
    // SetEnabledAll.
    EXPECT_EQ(engine.History().GetBookMark(1)->Explanation, GetUIText(636));

    // Filling the tables again places bindings, but it leaves the disabled s out.
    ASSERT_TRUE(document.FillTables());
    EXPECT_FALSE(s->Scheduled()) << "a disabled binding is not placed";
    // With stInactive the list shows the disabled s.
    engine.Status = TSearchAndReplaceEngine::stInactive;
    engine.Refresh();
    const std::vector<TTouple*> inactive = engine.ListedBindings();
    EXPECT_NE(std::find(inactive.begin(), inactive.end(), s), inactive.end());
}

TEST_F(SearchReplaceTest, DeleteAllTakesPlacedBindingsOffFirstAndCopyAllCopies)
{
    OpenSchool();
    TTouple* s = MovableBinding();
    ASSERT_NE(s, nullptr);
    engine.Selected[skTeacher] = {s->Teacher()};
    engine.Selected[skClas] = {s->Clas()};
    engine.Refresh();
    const int bindings = static_cast<int>(engine.ListedBindings().size());
    const int lessons = D().ToupleList.Count();
    int listedLessons = 0;
    for (TTouple* b : engine.ListedBindings()) {
        std::vector<TTouple*> all;
        // Gathers every hour of binding b, so listedLessons counts hours, not bindings.
        TKoData::CollectBindingTouples(b, false, all);
        listedLessons += static_cast<int>(all.size());
    }
    // Two copies of each listed binding: the hours grow by 2 × listedLessons, and the listed
    // bindings triple because the copies match the criteria.
    ASSERT_TRUE(engine.CopyAll(2, QStringLiteral("2")));
    EXPECT_EQ(D().ToupleList.Count(), lessons + 2 * listedLessons);
    EXPECT_EQ(static_cast<int>(engine.ListedBindings().size()), 3 * bindings);

    // Cancel at the question stops DeleteAll before anything is deleted.
    ui.Answers = {TAnswer::Cancel};
    EXPECT_FALSE(engine.DeleteAll());
    EXPECT_EQ(D().ToupleList.Count(), lessons + 2 * listedLessons);
    ASSERT_TRUE(engine.DeleteAll());
    // The originals and both copies go, which leaves the lesson count below the start by
    // listedLessons.
    EXPECT_EQ(D().ToupleList.Count(), lessons - listedLessons);
    EXPECT_TRUE(engine.ListedBindings().empty());
    EXPECT_TRUE(TotalsMatchRecount(D()));
    // Text 136 is shown on both DeleteAll calls, the cancelled one included.
    EXPECT_EQ(ui.Texts(), (std::vector<int>{136, 136}));
}

namespace {
// Rooms R1 and R2 of the group GRP (R2 at `secondLocation`); on Monday's
// first hour a lesson in R1 and one in the group.
std::function<void(TKoData&)> RoomGroupFixture(int secondLocation)
{
    // secondLocation is captured by value, because the fixture runs after RoomGroupFixture has
    // returned.
    return [secondLocation](TKoData& d) {
        auto* r1 = d.AddRessource<TRoom>(QStringLiteral("R1"));
        auto* r2 = d.AddRessource<TRoom>(QStringLiteral("R2"));
        // Only R2's location is set; R1 keeps whatever location it was created with.
        r2->SetLocation(static_cast<TLocation>(secondLocation));
        auto* group = d.AddRessource<TRoom>(QStringLiteral("GRP"));
        r1->SetGroup(group);
        r2->SetGroup(group);
        auto* x = d.AddRessource<TClas>(QStringLiteral("GX"));
        auto* y = d.AddRessource<TClas>(QStringLiteral("GY"));
        auto* a = d.AddRessource<TTeacher>(QStringLiteral("GA"));
        auto* b = d.AddRessource<TTeacher>(QStringLiteral("GB"));
        TTouple* inR1 = d.CreatePrimaryBinding(a, x, r1, 1, d.NoPeriod, d.NoRule, d.NoSubject);
        TTouple* inGroup = d.CreatePrimaryBinding(b, y, group, 1, d.NoPeriod, d.NoRule, d.NoSubject);
        // Each lesson gets its own binding and is placed with SetModule(t, 1, 1); ResetDeltaVars
        // comes before and UpdateTotals after, so the totals match the placement.
        for (TTouple* t : {inR1, inGroup}) {
            TBindingCreator bc(d);
            bc.AddBinding(t, 0);
            ASSERT_NE(bc.ConnectAndRemoveAll(), nullptr);
            d.ResetDeltaVars();
            d.SetModule(t, 1, 1);
            d.UpdateTotals();
        }
    };
}
} // namespace

TEST_F(SearchReplaceTest, TheRoomGroupHandOutGivesTheFirstFreeMemberRoom)
{
    ASSERT_TRUE(document.Open(WriteSchool(QStringLiteral("gruppe.grl"), RoomGroupFixture(1)), true));
    engine.ResetCriteria();
    TRoom* group = Named(D().RoomList, QStringLiteral("GRP"));
    engine.Selected[skRoom] = {group};
    engine.ReplaceRoomFirstAvailable = true;
    engine.Refresh();
    // The selected room is a group, so the engine reports it as the searched group.
    ASSERT_EQ(engine.SearchedRoomGroup(), group);
    ASSERT_EQ(engine.ListedBindings().size(), 1u);
    TTouple* lesson = engine.ListedBindings().front();
    ASSERT_TRUE(lesson->Scheduled());
    // The group lesson sits at day 1, hour 1, where the GX lesson holds R1, so the first free
    // member room is R2.
    const TReplaceResult result = engine.Replace();
    ASSERT_TRUE(result);
    EXPECT_EQ(lesson->Room(), Named(D().RoomList, QStringLiteral("R2"))) << "R1 is taken at that hour";
    // The hand-out's room counts as a change of the binding.
    EXPECT_EQ(std::make_tuple(result.Listed, result.Changed, result.Refused), std::make_tuple(1, 1, 0));
    // Changing the room leaves the lesson where it was.
    EXPECT_EQ(std::make_pair(lesson->Day(), lesson->Hour()), std::make_pair(1, 1));
    EXPECT_TRUE(TotalsMatchRecount(D()));
    ASSERT_EQ(engine.History().GetCount(), 2);
    EXPECT_TRUE(engine.History().GetBookMark(0)->Explanation.startsWith(GetUIText(198) + QLatin1Char('|')));
    EXPECT_TRUE(ui.Texts().empty()) << "one location: no question";
}

TEST_F(SearchReplaceTest, DecliningTheLocationQuestionChangesNothing)
{
    // R2 at location 2 puts the group's members in different places, which triggers the question
    // with text 101.
    ASSERT_TRUE(document.Open(WriteSchool(QStringLiteral("gruppe.grl"), RoomGroupFixture(2)), true));
    ui.Forget();
    engine.ResetCriteria();
    TRoom* group = Named(D().RoomList, QStringLiteral("GRP"));
    engine.Selected[skRoom] = {group};
    engine.ReplaceRoomFirstAvailable = true;
    engine.Refresh();
    const QByteArray before = document.Grelo()->FileBytes();
    ui.Answers = {TAnswer::No};
    // No makes Replace return false, records no history and leaves the file bytes as they were.
    EXPECT_FALSE(engine.Replace());
    EXPECT_EQ(ui.Texts(), std::vector<int>{101});
    EXPECT_EQ(engine.History().GetCount(), 0);
    EXPECT_EQ(document.Grelo()->FileBytes(), before);
}
