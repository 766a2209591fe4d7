// The overview's columns without a window: the column count, line-ups, the
// stored list, inserting and removing columns, and the column set files.
#include "tests/model/school_builder_fixture.h"
#include "timetable/overview_columns.h"

#include <gtest/gtest.h>

namespace {
// Gives the names of the first upTo columns, with an empty string for a column without a resource,
// so filled and empty columns compare in one list.
std::vector<QString> Names(const TOverviewColumns& c, int upTo)
{
    std::vector<QString> out;
    for (int i = 0; i < upTo; ++i) out.push_back(c.Ressource(i) ? c.Ressource(i)->ResName : QString());
    return out;
}
} // namespace

TEST(OverviewColumns, TheColumnCountIsTheLargestListOrThirty)
{
    TSchoolBuilder small;
    small.Class("7a");
    // A single class is far below thirty, so the floor of thirty decides the count.
    EXPECT_EQ(TOverviewColumns::ColumnCount(&small.Data()), 30);
    TSchoolBuilder big;
    for (int i = 0; i < 45; ++i) big.Class(QStringLiteral("K%1").arg(i));
    for (int i = 0; i < 20; ++i) big.Teacher(QStringLiteral("L%1").arg(i));
    // The class list counts its built-in entry.
    EXPECT_EQ(TOverviewColumns::ColumnCount(&big.Data()), big->ClasList.Count());
    EXPECT_EQ(big->ClasList.Count(), 46);

    TOverviewColumns columns;
    columns.SetDocument(&big.Data());
    columns.LineUp(rtClas);
    // Count is one above the column count here (46 gives 47), as 30 gives 31 for the teachers
    // below.
    EXPECT_EQ(columns.Count(), 47);
    EXPECT_EQ(columns.Ressources().size(), 46u);
}

TEST(OverviewColumns, LiningUpTeachersLeavesOutTheBuiltInEntry)
{
    TSchoolBuilder school;
    TTeacher* an = school.Teacher("AN");
    TTeacher* bo = school.Teacher("BO");
    TOverviewColumns columns;
    columns.SetDocument(&school.Data());
    columns.LineUp(rtTeacher);
    EXPECT_EQ(columns.Ressource(0), an);
    EXPECT_EQ(columns.Ressource(1), bo);
    EXPECT_EQ(columns.Ressource(2), nullptr);
    EXPECT_EQ(columns.Count(), 31);
    ASSERT_NE(columns.Model(0), nullptr);
    EXPECT_EQ(columns.Model(0)->GetRessource(), an);

    // Insert puts an empty column in; remove takes it out again.
    columns.InsertColumn(0);
    // The inserted column shifts the others right, yet Count stays at 31.
    EXPECT_EQ(Names(columns, 3), (std::vector<QString>{QString(), "AN", "BO"}));
    EXPECT_EQ(columns.Count(), 31);
    columns.RemoveColumn(0);
    EXPECT_EQ(Names(columns, 3), (std::vector<QString>{"AN", "BO", QString()}));
    columns.Swap(0, 1);
    EXPECT_EQ(Names(columns, 2), (std::vector<QString>{"BO", "AN"}));
    // Filling from column 1 overwrites AN and the empty column after it, giving BO, AN, BO and
    // leaving column 3 empty.
    columns.FillFrom(1, {an, bo}, true);
    EXPECT_EQ(Names(columns, 4), (std::vector<QString>{"BO", "AN", "BO", QString()}));
}

TEST(OverviewColumns, TheStoredListGivesEmptyColumnsForWhatIsGone)
{
    TSchoolBuilder school;
    TTeacher* an = school.Teacher("AN");
    TClas* a = school.Class("7a");
    TSchoolBuilder other;
    TTeacher* stranger = other.Teacher("XX");
    TOverviewColumns columns;
    columns.SetDocument(&school.Data());
    // A resource of another document and a null both become empty columns, so later entries keep
    // their positions.
    columns.LineUpFrom({a, stranger, nullptr, an});
    EXPECT_EQ(Names(columns, 4), (std::vector<QString>{"7a", QString(), QString(), "AN"}));
    // Blank empties every column without changing their number.
    columns.Blank();
    for (TGreloObject* r : columns.Ressources()) EXPECT_EQ(r, nullptr);
}

TEST(OverviewColumns, ASetupFilePacksColumnsAndSkipsUnknownNames)
{
    TSchoolBuilder school;
    TTeacher* an = school.Teacher("AN");
    TClas* a = school.Class("7a");
    TRoom* r1 = school.Room("R1");
    TSubject* ma = school.Subject("MA");
    TOverviewColumns columns;
    columns.SetDocument(&school.Data());
    columns.LineUpFrom({an, nullptr, a, nullptr, r1, ma});
    const QStringList lines = columns.SetupLines();
    // Empty columns are left out, and each filled one becomes a type letter and a name.
    EXPECT_EQ(lines, (QStringList{"T;AN", "C;7a", "R;R1", "S;MA"}));

    // The unknown name and the unknown type letter are skipped without leaving a gap, so the
    // second AN lands in column 4, right after MA.
    columns.LoadSetup(lines + QStringList{"R;gone", "X;AN", "T;AN"});
    EXPECT_EQ(Names(columns, 6), (std::vector<QString>{"AN", "7a", "R1", "MA", "AN", QString()}));
    EXPECT_EQ(columns.Count(), 31);
}
