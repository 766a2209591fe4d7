// The blocking grid driven with mouse and keys.
#include "resources_ui/block_grid.h"
#include "tests/support/offscreen_app.h"

#include <QTest>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// Drives a TBlockPanel and its TBlockGrid with simulated clicks, drags and keys, and reads the
// cell values back per layer. Column 0 and row 0 are headers, and the cells from (1,1) on are day
// by hour: 5 days and 8 hours, 40 cells. The top buttons choose the value a click paints.
// OnCellDataChanged reports each changed cell with its day, hour, layer and value, and the fixture
// records these in order. The panel is shown in advanced block mode at 520 x 260, and the fixture
// waits until it is exposed before any click.
class BlockGridTest : public ::testing::Test {
protected:
    BlockGridTest()
    {
        panel.resize(520, 260);
        panel.SetBlockMode(bmAdvanced);
        panel.OnCellDataChanged = [this](TBlockPanel*, int day, int hour, int level, TBlockVal v) {
            events.emplace_back(day, hour, level, v);
        };
        panel.show();
        // The wait for exposure gives the cells their geometry, so CellRect points land on the
        // intended cells.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }
    TBlockGrid& Grid() { return *panel.GetBlockGrid(); }
    QWidget* View() { return Grid().viewport(); }
    QPoint Centre(int c, int r) { return Grid().CellRect(c, r).center(); }
    void Click(int c, int r, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseClick(View(), b, Qt::NoModifier, Centre(c, r));
    }
    // TopButton is indexed by the value it paints, so a value converts straight to its index.
    void Press(int value) { QTest::mouseClick(panel.TopButton[static_cast<size_t>(value)], Qt::LeftButton); }
    // Counts the cells of one layer that hold a value, skipping header column 0 and header row 0.
    int Count(int level, TBlockVal v)
    {
        int n = 0;
        for (int c = 1; c < Grid().ColCount(); ++c)
            for (int r = 1; r < Grid().RowCount(); ++r) n += Grid().GetData(c, r, level) == v;
        return n;
    }

    QApplication* app = EnsureOffscreenApp(); // before the first widget
    TBlockPanel panel;
    std::vector<std::tuple<int, int, int, TBlockVal>> events;
};

TEST_F(BlockGridTest, ClicksAndDragsPaintTheChosenValue)
{
    Press(bvMustNot);
    Click(2, 3);
    // Setting a cell fires exactly one event with its column (day), row (hour), layer and value.
    EXPECT_EQ(Grid().GetData(2, 3, blBlocking), bvMustNot);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::make_tuple(2, 3, int(blBlocking), bvMustNot));
    Click(2, 3); // a second click takes it away
    EXPECT_EQ(Grid().GetData(2, 3, blBlocking), bvNeutral);

    // A drag paints every cell it passes with the value of its first cell.
    Press(bvShouldNot);
    events.clear();
    // The pointer moves straight from (2,1) to (4,1), so (3,1) gets no move event: three cells
    // painted and three events.
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, Centre(1, 1));
    QTest::mouseMove(View(), Centre(2, 1));
    QTest::mouseMove(View(), Centre(4, 1));
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, Centre(4, 1));
    EXPECT_EQ(Grid().GetData(1, 1, blBlocking), bvShouldNot);
    EXPECT_EQ(Grid().GetData(2, 1, blBlocking), bvShouldNot);
    EXPECT_EQ(Grid().GetData(4, 1, blBlocking), bvShouldNot);
    EXPECT_EQ(Count(blBlocking, bvShouldNot), 3) << "the cell passed over between moves is not painted";
    EXPECT_EQ(events.size(), 3u);

    // With the pointer a click only selects.
    Press(bvMouse);
    events.clear();
    Click(5, 8);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Grid().Col(), 5);
    EXPECT_EQ(Grid().Row(), 8);
}

TEST_F(BlockGridTest, HeadersPaintWholeRowsAndColumnsAndTheCornerToggles)
{
    Press(bvMustNot);
    // Clicking the hour header paints row 4 in all five day columns.
    Click(0, 4); // the hour's header
    EXPECT_EQ(Count(blBlocking, bvMustNot), 5);
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(Grid().GetData(c, 4, blBlocking), bvMustNot);
    // A header whose cells all hold the chosen value clears them instead.
    Click(0, 4); // all forbidden: cleared again
    EXPECT_EQ(Count(blBlocking, bvMustNot), 0);

    Press(bvMust);
    // Clicking the day header paints all 8 hours of day 3.
    Click(3, 0); // the day's header
    EXPECT_EQ(Count(blBlocking, bvMust), 8);
    Grid().SetData(1, 1, blBlocking, bvMust, true);
    events.clear();
    Click(0, 0); // the corner toggles every cell
    // Before the corner click, day 3's 8 cells and (1,1) held Must: 9 of 40. The toggle clears
    // those 9, sets the other 31, and reports all 40.
    EXPECT_EQ(Count(blBlocking, bvMust), 40 - 9);
    EXPECT_EQ(Grid().GetData(3, 5, blBlocking), bvNeutral);
    EXPECT_EQ(Grid().GetData(1, 1, blBlocking), bvNeutral);
    EXPECT_EQ(events.size(), 40u);
}

TEST_F(BlockGridTest, AllowedHoursArePaintedOnTheirOwnLayerInAdvancedWorkMode)
{
    // The allow buttons stay hidden until advanced work mode.
    EXPECT_FALSE(panel.ButtonVisible(mvAllowMeet));
    panel.SetWorkMode(wmAdvanced);
    ASSERT_TRUE(panel.ButtonVisible(mvAllowMeet));
    Press(bvMustNot);
    Click(1, 2);
    Press(mvAllowMeet);
    Click(1, 2);
    Press(mvAllowGo);
    Click(1, 6);
    EXPECT_EQ(Grid().GetData(1, 2, blBlocking), bvMustNot);
    EXPECT_EQ(Grid().GetData(1, 2, blAllowMeet), mvAllowMeet) << "both marks share the cell";
    EXPECT_EQ(Grid().GetData(1, 6, blAllowGo), mvAllowGo);
    EXPECT_EQ(Grid().GetData(1, 6, blBlocking), bvNeutral);
    // The last event's third field is the layer, so the AllowGo paint reported its own layer.
    EXPECT_EQ(std::get<2>(events.back()), int(blAllowGo));

    // Back in simple work mode the layers are neither offered nor painted.
    panel.SetWorkMode(wmSimple);
    EXPECT_FALSE(panel.ButtonVisible(mvAllowGo));
    // Back in simple work mode, painting falls back to the blocking layer.
    EXPECT_EQ(Grid().BlockLevel(), blBlocking);
}

TEST_F(BlockGridTest, KeysPaintAndStepThroughTheVisibleButtons)
{
    // In simple red mode only some value buttons are visible; the key steps below skip the hidden
    // ones.
    panel.SetBlockMode(bmSimpleRed);
    EXPECT_TRUE(panel.ButtonVisible(bvMustNot));
    EXPECT_FALSE(panel.ButtonVisible(bvShouldNot));
    EXPECT_FALSE(panel.ButtonVisible(bvShould));
    EXPECT_TRUE(panel.ButtonVisible(bvMust));
    Grid().setFocus();
    // Shift+Right moves the chosen value to the next visible button.
    QTest::keyClick(&Grid(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Grid().BlockValue(), bvMustNot);
    QTest::keyClick(&Grid(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Grid().BlockValue(), bvMust) << "hidden buttons are skipped";
    EXPECT_TRUE(panel.TopButton[bvMust]->isChecked());

    Grid().SelectCell(2, 1);
    // Space paints the current cell and moves down one row: two presses paint (2,1) and (2,2) and
    // leave the cursor on row 3.
    QTest::keyClick(&Grid(), Qt::Key_Space);
    QTest::keyClick(&Grid(), Qt::Key_Space);
    EXPECT_EQ(Grid().GetData(2, 1, blBlocking), bvMust);
    EXPECT_EQ(Grid().GetData(2, 2, blBlocking), bvMust);
    EXPECT_EQ(Grid().Row(), 3);
    // Up returns to (2,2), and Delete sets it back to neutral.
    QTest::keyClick(&Grid(), Qt::Key_Up);
    QTest::keyClick(&Grid(), Qt::Key_Delete);
    EXPECT_EQ(Grid().GetData(2, 2, blBlocking), bvNeutral);

    // The right button on a cell goes back to the pointer (advanced block mode).
    panel.SetBlockMode(bmAdvanced);
    Press(bvShould);
    // In advanced block mode a right click switches back to the pointer and leaves the cell
    // neutral.
    Click(3, 3, Qt::RightButton);
    EXPECT_EQ(Grid().BlockValue(), bvMouse);
    EXPECT_EQ(Grid().GetData(3, 3, blBlocking), bvNeutral);
}

TEST_F(BlockGridTest, ResizingKeepsTheValuesBothSizesHave)
{
    Press(bvMustNot);
    Click(2, 6);
    Click(2, 8);
    // The row count includes the header row; 7 rows cut off hours 7 and 8 but keep hour 6.
    panel.SetRowCount(7); // 6 hours
    EXPECT_EQ(Grid().RowCount(), 7);
    EXPECT_EQ(Grid().GetData(2, 6, blBlocking), bvMustNot);
    // Growing back to 9 rows shows which values survived the shrink.
    panel.SetRowCount(9);
    EXPECT_EQ(Grid().GetData(2, 8, blBlocking), bvNeutral) << "hours that were cut off come back neutral";
    EXPECT_EQ(Grid().GetData(2, 6, blBlocking), bvMustNot);
}

} // namespace
