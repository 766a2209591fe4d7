#include "model/colors.h"
#include "model/integer_list.h"
#include "model/location.h"
#include "model/matrix.h"

#include <gtest/gtest.h>

TEST(MatrixTest, ResizeKeepsContentsByPosition)
{
    TIntMatrix m(5, 8);
    m.SetElement(2, 3, 7);
    m.SetElement(2, 8, 9);
    m.SetSize(5, 6);
    EXPECT_EQ(m(2, 3), 7);
    EXPECT_EQ(m.Cols(), 6);
    m.SetSize(10, 6);
    EXPECT_EQ(m(2, 3), 7);
    for (int h = 1; h <= 6; ++h) EXPECT_EQ(m(7, h), 0);
    m.SetSize(10, 8);
    EXPECT_EQ(m(2, 8), 0) << "dropped columns come back empty";
}

TEST(MatrixTest, SafeAccessGrows)
{
    TIntMatrix m(5, 8);
    m.SetElement(5, 8, 3);
    EXPECT_EQ(m.GetSafeElement(7, 2), 0);
    EXPECT_EQ(m.Rows(), 7);
    EXPECT_EQ(m.Cols(), 8);
    EXPECT_EQ(m(5, 8), 3);
    TBoolMatrix b;
    b.SetSafeElement(2, 3, true);
    EXPECT_TRUE(b(2, 3));
    EXPECT_EQ(b.Rows(), 2);
}

TEST(MatrixTest, AssignFromNothingRaises)
{
    TIntMatrix m;
    EXPECT_THROW(m.Assign(static_cast<const TIntMatrix*>(nullptr)), EInvalidDynArrayAssignment);
    try {
        TBoolMatrix b;
        b.Assign(static_cast<const TBoolMatrix*>(nullptr));
    } catch (const EInvalidDynArrayAssignment& e) {
        EXPECT_STREQ(e.what(), "Invalid assignment of TBoolMatrix");
    }
}

TEST(ScheduleMatrixTest, AssignTakesSourceSize)
{
    TScheduleMatrix src, dst;
    src.SetSize(5, 8);
    TLocationGroup lg;
    lg.Add(2);
    src.Element(4, 7).Add(lg);
    dst.SetSize(3, 4);
    dst.Assign(src);
    EXPECT_EQ(dst.Rows(), 5);
    EXPECT_EQ(dst.Cols(), 8);
    EXPECT_TRUE(dst.Equals(src));
    EXPECT_FALSE(dst.IsEmpty());
    dst.Element(4, 7).Remove(lg);
    EXPECT_TRUE(dst.IsEmpty());
}

TEST(LocationTest, GroupsAndCounts)
{
    TLocationGroup g;
    EXPECT_EQ(g.ToString(), "");
    g.Add(3);
    g.Add(1);
    EXPECT_EQ(g.ToString(), "1, 3");
    EXPECT_FALSE(g.IsSingle());
    TLocationGroup two, alsoTwo;
    two.Add(2);
    alsoTwo.Add(2);
    EXPECT_TRUE(two.IsEqualsSingle(alsoTwo));
    two.Add(1);
    alsoTwo.Add(1);
    EXPECT_FALSE(two.IsEqualsSingle(alsoTwo));

    TLocationGroup one;
    one.Add(1);
    TLocationCounts c;
    c.Add(two);
    c.Add(two);
    c.Remove(one);
    EXPECT_EQ(c.ToByte(), 3);
    EXPECT_TRUE(c.EqualsLocationGroup(two));
    c.Remove(one);
    EXPECT_EQ(c.ToByte(), 2);
}

TEST(IntegerListTest, KeepsAscendingUnique)
{
    TIntegerList l;
    EXPECT_EQ(l.GetIndexOf(5), 0);
    EXPECT_TRUE(l.Add(5));
    EXPECT_TRUE(l.Add(1));
    EXPECT_TRUE(l.Add(9));
    EXPECT_FALSE(l.Add(5));
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(l.GetAt(0), 1);
    EXPECT_EQ(l.GetAt(2), 9);
    EXPECT_EQ(l.GetIndexOf(9), 2);
    EXPECT_EQ(l.GetIndexOf(6), 2);
    EXPECT_TRUE(l.Delete(5));
    EXPECT_FALSE(l.Delete(5));
    EXPECT_FALSE(l.IsInList(5));
}

TEST(ColorTest, ContrastAndScale)
{
    EXPECT_EQ(ContrastTextColor(0xFFFFFF), 0x000000);
    EXPECT_EQ(ContrastTextColor(0x800000), 0xFFFFFF); // navy
    EXPECT_NEAR(ColorBrightness(0xFFFFFF), 255.0, 1e-9);
    EXPECT_EQ(ScaleColor(0x102030, 2.0), 0x204060);
    EXPECT_EQ(ScaleColor(0x0000F0, 2.0), 0x0000FF);
}
