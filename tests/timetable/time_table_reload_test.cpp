// After a placement changes, reloading the days (SetData) or the cells
// (LoadHour) it touched gives the same grid as building it afresh, for every
// teacher, class, room and subject of the school.
#include "time_table_school_fixture.h"

#include "samples/school_generator.h"
#include "timetable/time_table.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using TGrids = std::vector<std::unique_ptr<TTimeTable>>;

TGrids AllGrids(const TKoData& data)
{
    TGrids grids;
    for (const TRessourceList* list : {static_cast<const TRessourceList*>(&data.TeacherList),
                                       static_cast<const TRessourceList*>(&data.ClasList),
                                       static_cast<const TRessourceList*>(&data.RoomList),
                                       static_cast<const TRessourceList*>(&data.SubjectList)})
        for (TGreloObject* r : *list) grids.push_back(std::make_unique<TTimeTable>(&data, r));
    return grids;
}

void ExpectAllFresh(const TKoData& data, const TGrids& grids, const char* after)
{
    for (const auto& g : grids) EXPECT_TRUE(SameGrid(*g, TTimeTable(&data, g->GetRessource()))) << after;
}

// A start hour on another day than `notDay` where the binding fits, or 0.
std::pair<int, int> FreePlace(const TKoData& data, TTouple* s, int notDay)
{
    for (int d = 1; d <= data.Greloperiod(); ++d)
        for (int h = 1; h <= data.Grelotimer(); ++h)
            if (d != notDay && data.PossibleToPlaceModule(s, d, h) == 0) return {d, h};
    return {0, 0};
}

void Move(TKoData& data, TTouple* s, int d, int h)
{
    data.ResetDeltaVars();
    data.RemoveModule(s);
    ASSERT_EQ(data.SetModule(s, d, h), 0);
    data.UpdateTotals();
}

TEST(TimeTableReload, SmallWeek)
{
    TTimeTableSchool s;
    TGrids grids = AllGrids(s.data);

    // Across days: the day left and the day entered.
    Move(s.data, s.other, 4, 5);
    for (const auto& g : grids) {
        g->SetData(1);
        g->SetData(4);
    }
    ExpectAllFresh(s.data, grids, "moved to another day");

    // Within a day.
    Move(s.data, s.split, 3, 1);
    for (const auto& g : grids) g->SetData(3);
    ExpectAllFresh(s.data, grids, "moved within the day");

    // Placed from the list: its cells are enough.
    ASSERT_TRUE(s.school.Place(s.waiting, 5, 1));
    for (const auto& g : grids) g->LoadHour(5, 1);
    ExpectAllFresh(s.data, grids, "placed");

    // A lesson of a teaching group alone reaches its member classes' cells.
    TTouple* group = s.school.Binding(2, s.all, s.ce, s.r1, s.idr);
    ASSERT_TRUE(s.school.Place(group, 4, 1));
    for (const auto& g : grids) {
        g->LoadHour(4, 1);
        g->LoadHour(4, 2);
    }
    ExpectAllFresh(s.data, grids, "group placed");
    TTimeTable member(&s.data, s.b);
    EXPECT_EQ(member.GetTouple(4, 2), group->fNextTouple);

    // Taken out: the day.
    s.school.Remove(s.team);
    for (const auto& g : grids) g->SetData(1);
    ExpectAllFresh(s.data, grids, "removed");
}

// The planned sample school: composite bindings (sports and language groups,
// team teaching, electives of a group of groups) and plain ones, moved to
// another day and placed again from the list.
TEST(TimeTableReload, SampleSchool)
{
    auto data = MakeSchool(TSchoolSize::M);
    data->FillTables();
    std::vector<TTouple*> composite, plain;
    for (TTouple* t : data->ToupleList) {
        if (!t->IsStart() || !t->Scheduled()) continue;
        auto& pick = t->fConcurrentTouple || t->fRessourceTouple ? composite : plain;
        if (pick.size() < 6) pick.push_back(t);
    }
    ASSERT_EQ(composite.size(), 6u);
    ASSERT_EQ(plain.size(), 6u);
    TGrids grids = AllGrids(*data);

    for (auto* list : {&composite, &plain})
        for (TTouple* s : *list) {
            const int from = s->Day(), fromHour = s->Hour();
            data->ResetDeltaVars();
            data->RemoveModule(s);
            data->UpdateTotals();
            const auto [d, h] = FreePlace(*data, s, from);
            ASSERT_GT(d, 0) << qPrintable(s->ToString());
            ASSERT_EQ(data->SetModule(s, d, h), 0);
            for (const auto& g : grids) {
                g->SetData(from);
                g->SetData(d);
            }
            ExpectAllFresh(*data, grids, qPrintable(QStringLiteral("moved ") + s->ToString()));

            data->RemoveModule(s);
            for (const auto& g : grids) g->SetData(d);
            ASSERT_EQ(data->SetModule(s, from, fromHour), 0);
            for (const auto& g : grids)
                for (int x = fromHour; x < fromHour + s->GetModuleSize(); ++x) g->LoadHour(from, x);
            ExpectAllFresh(*data, grids, qPrintable(QStringLiteral("placed ") + s->ToString()));
        }
}

} // namespace
