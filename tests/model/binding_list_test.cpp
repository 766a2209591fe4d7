// The rows of a binding list box: one row per hour of each binding, the
// bindings in lesson order, filled for a resource or for all.
#include "school_builder_fixture.h"

#include "model/binding_list.h"
#include "samples/school_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using TRows = std::vector<std::vector<TTouple*>>;

TRows RowsOf(const TBindingList& list)
{
    TRows rows;
    for (const TBindingListItem& row : list) rows.emplace_back(row.begin(), row.end());
    return rows;
}

// The rows a binding should have: its lessons by offset, each row in lesson order.
TRows ExpectedRows(TTouple* start)
{
    TRows rows(static_cast<size_t>(start->GetModuleSize()));
    start->ForEachInBinding([&](TTouple* x) { rows[static_cast<size_t>(x->StartOffSet())].push_back(x); });
    for (auto& row : rows) std::sort(row.begin(), row.end(), [](TTouple* a, TTouple* b) { return a->Cmp(b) < 0; });
    return rows;
}

// The start lessons of the listed bindings, in list order.
std::vector<TTouple*> Listed(const TBindingList& list)
{
    std::vector<TTouple*> starts;
    for (const TBindingListItem& row : list)
        if (!row.IsEmpty() && (starts.empty() || starts.back() != row.First()->StartTouple()))
            starts.push_back(row.First()->StartTouple());
    return starts;
}

std::string Names(const std::vector<TTouple*>& starts)
{
    std::string s;
    for (const TTouple* t : starts) s += (s.empty() ? "" : " ") + t->ToString().toStdString();
    return s;
}

// Every binding of the document is listed once, in as many rows as it has
// hours, each row holding the binding's lessons at that offset in lesson
// order; the bindings follow the order of their first row's first lesson.
void ExpectWellFormed(const TBindingList& list, const std::vector<TTouple*>& expectedBindings)
{
    const std::vector<TTouple*> starts = Listed(list);
    std::vector<TTouple*> a = starts, b = expectedBindings;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    ASSERT_EQ(a, b) << "every binding once";
    int row = 0;
    const TTouple* previousKey = nullptr;
    for (TTouple* s : starts) {
        const TRows expected = ExpectedRows(s);
        for (size_t k = 0; k < expected.size(); ++k, ++row) {
            ASSERT_LT(row, list.Count());
            const TBindingListItem& item = list[row];
            EXPECT_EQ(std::vector<TTouple*>(item.begin(), item.end()), expected[k])
                << s->ToString().toStdString() << " row " << k;
        }
        const TTouple* key = expected[0].front();
        if (previousKey) EXPECT_LT(previousKey->Cmp(key), 0) << "after " << previousKey->ToString().toStdString();
        previousKey = key;
        int index = -1;
        EXPECT_TRUE(list.Search(s->fNextTouple ? s->fNextTouple : s, index));
        EXPECT_EQ(index, row - static_cast<int>(expected.size())) << "found at its first row";
    }
    EXPECT_EQ(row, list.Count());
}

std::vector<TTouple*> Bindings(const TKoData& d)
{
    std::vector<TTouple*> starts;
    for (TTouple* t : d.ToupleList)
        if (t->IsStart()) starts.push_back(t);
    return starts;
}

// A small school: classes named so that natural order and list order differ,
// a teaching group, and a binding whose start lesson does not sort first.
struct TListSchool {
    TSchoolBuilder b;
    TClas *c7b, *c10a, *c8a, *c8b, *group;
    TTeacher *an, *bo;
    TSubject *da, *ma;
    TTouple *tenA, *sevenBo, *sevenAn, *triple, *joined, *groupLesson, *disabled;
    TListSchool()
    {
        c7b = b.Class("7B");
        c10a = b.Class("10A");
        c8a = b.Class("8a");
        c8b = b.Class("8b");
        group = b.Group("8AB", {c8a, c8b});
        an = b.Teacher("AN");
        bo = b.Teacher("BO");
        da = b.Subject("DA");
        ma = b.Subject("MA");
        tenA = b.Binding(1, c10a, an, nullptr, da);
        sevenBo = b.Binding(1, c7b, bo, nullptr, da);
        sevenAn = b.Binding(1, c7b, an, nullptr, ma);
        triple = b.Binding(3, c7b, bo, nullptr, ma);
        // Started by 8b, with 8a beside it and a second 8a lesson in hour 2.
        joined = b.Join({{b.Binding(2, c8b, an, nullptr, da), 0}, {b.Binding(2, c8a, bo, nullptr, ma), 0},
                         {b.Binding(1, c8a, an, nullptr, da), 1}});
        groupLesson = b.Binding(1, group, bo, nullptr, ma);
        disabled = b.Binding(1, b.Class("1a"), an, nullptr, da);
        disabled->SetEnabled(false);
        b.Reset();
    }
};

TEST(BindingListTest, EveryBindingInItsRowsInLessonOrder)
{
    TListSchool s;
    ASSERT_NE(s.joined, nullptr);
    TBindingList list(&s.b.Data());
    list.SetRessource(nullptr);
    ExpectWellFormed(list, Bindings(s.b.Data()));
    // 7B before 10A (natural order), then by teacher; disabled last whatever its name.
    EXPECT_EQ(Names(Listed(list)), Names({s.sevenAn, s.sevenBo, s.triple, s.joined, s.groupLesson, s.tenA, s.disabled}));
    EXPECT_EQ(list.Count(), 1 + 1 + 3 + 2 + 1 + 1 + 1);
    EXPECT_EQ(list[3].Count(), 1) << "the triple lesson's middle hour";
    // The joined binding: 8a's lesson heads its first row although 8b's starts it.
    const int first = 5;
    ASSERT_EQ(list[first].Count(), 2);
    EXPECT_EQ(list[first][0]->Clas(), s.c8a);
    EXPECT_EQ(list[first][1], s.joined);
    EXPECT_EQ(list[first + 1].Count(), 3) << "the second hours of 8b and 8a, and 8a's extra lesson";
}

// A binding already listed is not listed again, whichever of its lessons is
// offered, even one whose start lesson does not sort first in its row.
TEST(BindingListTest, OfferingAListedBindingAgainChangesNothing)
{
    TListSchool s;
    TBindingList list(&s.b.Data());
    list.SetRessource(nullptr);
    const TRows before = RowsOf(list);
    for (TTouple* t : s.b->ToupleList) list.InsertTouple(t);
    EXPECT_EQ(RowsOf(list), before);
}

// The list does not depend on the order in which the lessons are offered.
TEST(BindingListTest, SampleSchoolInAnyOrder)
{
    auto data = MakeSchool(TSchoolSize::M, 4);
    data->FillTables();
    TBindingList list(data.get());
    list.SetRessource(nullptr);
    ExpectWellFormed(list, Bindings(*data));

    TBindingList reversed(data.get());
    for (int i = data->ToupleList.Count() - 1; i >= 0; --i) reversed.InsertTouple(data->ToupleList[i]);
    EXPECT_EQ(RowsOf(reversed), RowsOf(list));
}

// With the pre-filter on, a resource's list holds the bindings that have a
// lesson with it (for a class also the lessons of its teaching groups),
// each binding whole.
TEST(BindingListTest, PreFilterListsTheResourcesBindings)
{
    TListSchool s;
    TBindingList list(&s.b.Data());
    list.SetRessource(s.c8a);
    EXPECT_EQ(list.GetRessource(), s.c8a);
    EXPECT_EQ(Listed(list).size(), 7u) << "without the pre-filter every binding is offered";

    list.SetPreFilter(true);
    EXPECT_EQ(Names(Listed(list)), Names({s.joined, s.groupLesson}));
    EXPECT_EQ(list[0].Count(), 2) << "8b's lesson comes with the binding";

    list.SetRessource(s.an);
    EXPECT_EQ(Names(Listed(list)), Names({s.sevenAn, s.joined, s.tenA, s.disabled}));
    list.SetRessource(s.c8b);
    EXPECT_EQ(Names(Listed(list)), Names({s.joined, s.groupLesson}));
    list.SetRessource(s.group);
    EXPECT_EQ(Names(Listed(list)), Names({s.groupLesson})) << "a group does not contain its members' lessons";
    list.SetRessource(nullptr);
    EXPECT_EQ(Listed(list).size(), 7u) << "no resource: everything";

    list.SetRessource(s.da);
    list.SetPreFilter(false);
    EXPECT_EQ(Listed(list).size(), 7u) << "turning the pre-filter off fills the list again";
    EXPECT_EQ(list.GetRessource(), s.da);
}

// The owner's filter sees every lesson with the insert flag set; one lesson
// let through brings its whole binding.
TEST(BindingListTest, FilterDecidesPerLesson)
{
    TListSchool s;
    TBindingList list(&s.b.Data());
    int asked = 0;
    list.SetOnFilterTouple([&](TTouple* t, bool& doInsert, bool ignoreRulesWithOffset) {
        ++asked;
        EXPECT_TRUE(doInsert);
        EXPECT_FALSE(ignoreRulesWithOffset);
        doInsert = t->Subject() == s.ma;
    });
    list.SetRessource(nullptr);
    EXPECT_EQ(asked, s.b->ToupleList.Count());
    EXPECT_EQ(Names(Listed(list)), Names({s.sevenAn, s.triple, s.joined, s.groupLesson}));
    EXPECT_EQ(list[4].Count(), 2) << "the joined binding's DA lesson comes along";
}

// Listing a binding brings its allowed start positions up to date.
TEST(BindingListTest, ListedBindingsHaveTheirAllowedPositions)
{
    TListSchool s;
    for (int d = 1; d <= 5; ++d)
        for (int h = 1; h <= 8; ++h) s.c10a->SetBlock(d, h, -2);
    TBindingList list(&s.b.Data());
    list.SetRessource(nullptr);
    EXPECT_TRUE(s.tenA->HasNoFreePositions()) << "a class blocked all week";
    EXPECT_FALSE(s.sevenAn->HasNoFreePositions());
    EXPECT_TRUE(s.triple->GetPlaceMatrix(1, 6));
    EXPECT_FALSE(s.triple->GetPlaceMatrix(1, 7)) << "the block would run past the day";
}

// Lessons lying on an editing table belong to no binding and are not listed;
// without a document nothing is.
TEST(BindingListTest, NothingOutsideBindingsOrWithoutADocument)
{
    TListSchool s;
    s.tenA->fStartTouple = nullptr;
    TBindingList list(&s.b.Data());
    list.SetRessource(nullptr);
    EXPECT_EQ(Listed(list).size(), 6u);
    int index = -1;
    EXPECT_FALSE(list.Search(s.tenA, index));
    s.tenA->fStartTouple = s.tenA;
    EXPECT_FALSE(list.Search(s.tenA, index));
    EXPECT_EQ(index, 8) << "where 10A's binding would go: before the disabled one";
    list.InsertTouple(s.tenA);
    EXPECT_EQ(Names(Listed(list)), Names({s.sevenAn, s.sevenBo, s.triple, s.joined, s.groupLesson, s.tenA, s.disabled}));

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    list.SetData(nullptr);
    list.SetRessource(s.c7b);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GetRessource(), nullptr) << "no document, no resource";
}

} // namespace
