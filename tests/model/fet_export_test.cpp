// The FET file of the hard part of a timetable: one activity per binding
// with all its teachers, the member classes of its groups and its length;
// rooms, red blockings and locked bindings as FET constraints.
#include "model/kodata.h"
#include "school_builder_fixture.h"
#include "samples/fet_export.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>

namespace {
// Element name -> texts of that element, in document order.
std::multimap<QString, QString> Elements(const QByteArray& xml, bool* wellFormed)
{
    std::multimap<QString, QString> out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QString name = r.name().toString();
            QString text;
            if (name != QLatin1String("fet") && !name.endsWith(QLatin1String("_List")) &&
                !name.startsWith(QLatin1String("Constraint")) && name != QLatin1String("Activity") &&
                name != QLatin1String("Not_Available_Time") && name != QLatin1String("Set_of_Real_Rooms") &&
                name != QLatin1String("Room") && name != QLatin1String("Teacher") && name != QLatin1String("Year") &&
                name != QLatin1String("Day") && name != QLatin1String("Hour") && name != QLatin1String("Subject") &&
                name != QLatin1String("Qualified_Subjects"))
                text = r.readElementText();
            out.emplace(name, text);
        }
    }
    *wellFormed = !r.hasError();
    return out;
}
} // namespace

TEST(FetExportTest, OneActivityPerBindingWithItsResourcesAndConstraints)
{
    TSchoolBuilder s(2, 3);
    TClas* a = s.Class("7a");
    TClas* b = s.Class("7b");
    TClas* g1 = s.Group("7TY", {a, b});
    TClas* g2 = s.Group("7FR", {a, b});
    TTeacher* t1 = s.Teacher("AN");
    TTeacher* t2 = s.Teacher("BO");
    TRoom* r1 = s.Room("LAB");
    TRoom* r2 = s.Room("MUS");
    TTouple* single = s.Binding(2, a, t1, r1);
    TTouple* parallel = s.Join({{s.Binding(1, g1, t1, r1), 0}, {s.Binding(1, g2, t2, r2), 0}});
    s.Binding(1, b, t2);
    t1->SetBlock(2, 3, -2);
    a->SetBlock(1, 1, -2);
    r2->SetBlock(2, 2, -2);
    s.Reset();
    ASSERT_TRUE(s.Place(parallel, 2, 1));
    parallel->SetUnmovable(true);
    ASSERT_NE(single, nullptr);

    const TFetExport e = ExportFet(s.Data(), QStringLiteral("Skolen"));
    EXPECT_EQ(e.Activities, 3);
    EXPECT_EQ(e.FixedActivities, 1);
    EXPECT_EQ(e.NotExpressed, 0);
    bool wellFormed = false;
    const auto el = Elements(e.Xml, &wellFormed);
    ASSERT_TRUE(wellFormed);
    EXPECT_EQ(el.count(QStringLiteral("Activity")), 3u);
    // Teachers: AN; AN and BO; BO. Students: 7a; 7a and 7b; 7b.
    EXPECT_EQ(el.count(QStringLiteral("Students")), 4u + 1u); // + the class's not-available times
    std::vector<QString> durations;
    for (auto [it, end] = el.equal_range(QStringLiteral("Duration")); it != end; ++it) durations.push_back(it->second);
    EXPECT_EQ(durations, (std::vector<QString>{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1")}));
    // The binding in two rooms takes a virtual room of both.
    EXPECT_EQ(el.count(QStringLiteral("Set_of_Real_Rooms")), 2u);
    EXPECT_EQ(el.count(QStringLiteral("ConstraintActivityPreferredRoom")), 2u);
    EXPECT_EQ(el.count(QStringLiteral("ConstraintTeacherNotAvailableTimes")), 1u);
    EXPECT_EQ(el.count(QStringLiteral("ConstraintStudentsSetNotAvailableTimes")), 1u);
    EXPECT_EQ(el.count(QStringLiteral("ConstraintRoomNotAvailableTimes")), 1u);
    EXPECT_EQ(el.count(QStringLiteral("Not_Available_Time")), 3u);
    EXPECT_EQ(el.find(QStringLiteral("Preferred_Day"))->second, QStringLiteral("Dag 2"));
    EXPECT_EQ(el.find(QStringLiteral("Preferred_Hour"))->second, QStringLiteral("1"));
    EXPECT_EQ(el.find(QStringLiteral("Institution_Name"))->second, QStringLiteral("Skolen"));
}

TEST(FetExportTest, CountsWhatFetCannotHold)
{
    TSchoolBuilder s(1, 2);
    TClas* a = s.Class("A");
    TClas* g = s.Group("G", {a});
    g->SetBlock(1, 1, -2);
    s.Teacher("T")->Capacity = 2;
    s.Room("R", 1, 3);
    s.Reset();
    EXPECT_EQ(ExportFet(s.Data(), QString()).NotExpressed, 3);
}

// The rules asked for: gaps a week for teachers and students, and one
// constraint of days between the activities of a class's restricted subject
// (classes taught together in one binding share it: written once).
TEST(FetExportTest, TheGapAndRepetitionRulesAskedFor)
{
    TSchoolBuilder s(5, 4);
    TClas* a = s.Class("7a");
    TClas* b = s.Class("7b");
    TClas* both = s.Group("7AB", {a, b});
    TTeacher* t = s.Teacher("AN");
    TSubject* restricted = s.Subject("TY", true, true);
    TSubject* free = s.Subject("MA");
    for (int i = 0; i < 3; ++i) s.Binding(1, both, t, nullptr, restricted);
    s.Binding(1, a, t, nullptr, free);
    s.Reset();

    bool ok = false;
    const auto plain = Elements(ExportFet(s.Data(), QStringLiteral("S")).Xml, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(plain.count(QStringLiteral("ConstraintTeachersMaxGapsPerWeek")), 0u);
    EXPECT_EQ(plain.count(QStringLiteral("ConstraintMinDaysBetweenActivities")), 0u);

    TFetRules rules;
    rules.TeacherMaxGapsPerWeek = 2;
    rules.StudentsMaxGapsPerWeek = 0;
    rules.SubjectOncePerDay = true;
    const auto e = Elements(ExportFet(s.Data(), QStringLiteral("S"), rules).Xml, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(e.count(QStringLiteral("ConstraintTeachersMaxGapsPerWeek")), 1u);
    EXPECT_EQ(e.count(QStringLiteral("ConstraintStudentsMaxGapsPerWeek")), 1u);
    QStringList gaps;
    for (auto [it, end] = e.equal_range(QStringLiteral("Max_Gaps")); it != end; ++it) gaps << it->second;
    EXPECT_EQ(gaps, (QStringList{QStringLiteral("2"), QStringLiteral("0")}));
    ASSERT_EQ(e.count(QStringLiteral("ConstraintMinDaysBetweenActivities")), 1u) << "7a and 7b share the three";
    EXPECT_EQ(e.find(QStringLiteral("Number_of_Activities"))->second, QStringLiteral("3"));
    EXPECT_EQ(e.find(QStringLiteral("MinDays"))->second, QStringLiteral("1"));
}
