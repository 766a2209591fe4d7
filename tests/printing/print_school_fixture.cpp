/*
 * Builds the fixture's week: both bindings are made, Reset is called, and then each is placed. Day
 * names are set for the five days. Source wraps that state, with given options, in a print source.
 */
#include "print_school_fixture.h"

#include <gtest/gtest.h>

TPrintSchool::TPrintSchool()
{
    data.SetInteraction(&user);
    an->ResComment = QStringLiteral("Matematik & fysik");
    math = school.Binding(2, a, an, r1, ma);
    danish = school.Binding(1, a, bo, r2, da);
    school.Reset();
    EXPECT_TRUE(school.Place(math, 1, 1));
    EXPECT_TRUE(school.Place(danish, 2, 3));
    // Five names for the builder's five days; printed day headers are taken from these labels.
    labels.SetDayStrings({QStringLiteral("Mandag"), QStringLiteral("Tirsdag"), QStringLiteral("Onsdag"),
                          QStringLiteral("Torsdag"), QStringLiteral("Fredag")});
}

std::unique_ptr<TPrintSource> TPrintSchool::Source(const std::vector<TGreloObject*>& selection,
                                                   const TPrintOptions& options, bool copy) const
{
    return std::make_unique<TPrintSource>(data, selection, options, table, labels, copy);
}
