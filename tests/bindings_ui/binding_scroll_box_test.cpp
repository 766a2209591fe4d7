/*
 * Tests for the binding scroll box, a column of numbered panels that hold lessons taken out of
 * their bindings while they are regrouped. The fixture opens four bindings into the document and
 * shows a table of 8 panels. The tests check where InsertBinding puts each hour and when it
 * refuses. They also check cut and paste, Connect and both kinds of disconnect, keyboard moves,
 * drags between panels and from a list box, panel sizing, and how tables are counted in the
 * document's HoldingBoxesInUse. Layout renders the table as text so expectations can compare whole
 * contents at once.
 */
#include "binding_windows_fixture.h"

#include "bindings_ui/binding_list_box.h"
#include "bindings_ui/binding_scroll_box.h"
#include "bindings/binding_creator.h"
#include "bindings/binding_operations.h"

namespace {
// "panel: teacher class subject room rule | ..." for every non-empty panel.
QStringList Layout(const TBindingScrollBox& table)
{
    // Empty panels are skipped, so an expected list names only the occupied panels by their
    // zero-based index.
    QStringList out;
    for (int i = 0; i < table.PanelCount(); ++i) {
        const TBindingPanel* p = table.Panel(i);
        QStringList lines;
        for (int l = 0; l < p->Count(); ++l) lines << p->LineText(l);
        if (!lines.isEmpty()) out << QStringLiteral("%1: ").arg(i) + lines.join(QStringLiteral(" | "));
    }
    return out;
}

QPoint LineCentre(const TBindingPanel& p, int line) { return QPoint(20, line * p.TextHeight() + p.TextHeight() / 2 + 1); }
} // namespace

// 1a and 1b with AN, BO and CE: a three-hour course of AN for 1a, a double
// lesson of BO for 1b and single hours of CE for 1a and for 1b.
class BindingScrollBoxTest : public BindingWindowsFixture {
protected:
    BindingScrollBoxTest()
    {
        TSchoolBuilder s;
        c1a = s.Class(QStringLiteral("1a"));
        c1b = s.Class(QStringLiteral("1b"));
        TTeacher* an = s.Teacher(QStringLiteral("AN"));
        TTeacher* bo = s.Teacher(QStringLiteral("BO"));
        TTeacher* ce = s.Teacher(QStringLiteral("CE"));
        three = s.Binding(3, c1a, an);
        twoB = s.Binding(2, c1b, bo);
        singleA = s.Binding(1, c1a, ce);
        singleB = s.Binding(1, c1b, ce);
        s.Reset();
        Open(s);
        table = std::make_unique<TBindingScrollBox>(nullptr, &document);
        table->resize(320, 400);
        // Both settings are 8, which gives the 8 panels that the first test checks.
        table->SetMaxPanelsShow(8);
        table->SetNumberOfLessons(8);
        table->show();
    }
    ~BindingScrollBoxTest() override
    {
        // Lessons still on the table are given back to their bindings before the document goes.
        if (table && !table->Empty()) table->DisconnectIntoPrimary();
    }
    // fNextTouple is the following hour of the same binding, so Second(three) is its offset-1
    // lesson.
    TTouple* Second(TTouple* start) { return start->fNextTouple; }

    TClas *c1a = nullptr, *c1b = nullptr;
    TTouple *three = nullptr, *twoB = nullptr, *singleA = nullptr, *singleB = nullptr;
    std::unique_ptr<TBindingScrollBox> table;
};

TEST_F(BindingScrollBoxTest, ABindingLandsSoThatTheChosenLessonIsOnTheChosenPanel)
{
    EXPECT_EQ(table->PanelCount(), 8);
    // The second lesson of the three hours onto panel 1: panels 0 to 2.
    ASSERT_TRUE(table->InsertBinding(Second(three), 1));
    EXPECT_EQ(Layout(*table), (QStringList{QStringLiteral("0: AN 1a - - -"), QStringLiteral("1: AN 1a - - -"),
                                           QStringLiteral("2: AN 1a - - -")}));
    // While on the table, the lessons have no start touple.
    for (TTouple* t : table->Touples()) EXPECT_EQ(t->StartTouple(), nullptr);
    // One table in use counts once.
    EXPECT_EQ(document.HoldingBoxesInUse(), 1);
    EXPECT_TRUE(ui.Errors.empty());
}

TEST_F(BindingScrollBoxTest, ABindingThatWouldNotFitIsRefusedAndNothingMoves)
{
    // Offset 1 on panel 0 puts the first hour at panel -1. Three hours from panel 6 end at panel
    // 8, beyond the last panel, 7. Each refusal reports error 642.
    ASSERT_FALSE(table->InsertBinding(Second(three), 0)); // its first hour would lie before panel 0
    ASSERT_FALSE(table->InsertBinding(three, 6));         // its last hour would lie after panel 7
    EXPECT_EQ(ui.Errors, (std::vector<int>{642, 642}));
    EXPECT_TRUE(table->Empty());
    // After a refusal, the binding is still intact with itself as its start.
    EXPECT_EQ(three->StartTouple(), three);
    EXPECT_EQ(document.HoldingBoxesInUse(), 0);
}

TEST_F(BindingScrollBoxTest, CutAndPasteOntoTheSamePanelMovesTheLessonToItsEnd)
{
    ASSERT_TRUE(table->InsertBinding(singleA, 3));
    ASSERT_TRUE(table->InsertBinding(singleB, 3));
    TBindingPanel* p = table->Panel(3);
    p->SetSelectedLine(0);
    table->Cut(p);
    EXPECT_TRUE(table->DataInClipBoard());
    EXPECT_EQ(table->ClipBoard, singleA);
    EXPECT_EQ(p->Count(), 2); // it stays until pasted
    table->Paste(p);
    EXPECT_FALSE(table->DataInClipBoard());
    EXPECT_EQ(Layout(*table), QStringList{QStringLiteral("3: CE 1b - - - | CE 1a - - -")});
}

TEST_F(BindingScrollBoxTest, ConnectingLessonsOnPanelsTwoAndThreeGivesADoubleLesson)
{
    TTouple* twoB2 = Second(twoB);
    ASSERT_TRUE(table->InsertBinding(singleA, 2));
    ASSERT_TRUE(table->InsertBinding(singleB, 2));
    // InsertTouple places single lessons, not whole bindings: the second hour of twoB on panel 3
    // and the first on panel 2.
    table->InsertTouple(twoB2, 3);
    table->InsertTouple(twoB, 2);
    // twoB's first hour and 1a's hour on panel 2 would leave 1a without its last hour.
    ASSERT_EQ(table->Connect(), nullptr);
    EXPECT_EQ(ui.Errors, std::vector<int>{38});
    // A refused Connect leaves all four lessons on the table.
    EXPECT_EQ(table->Touples().size(), 4u); // the table keeps its lessons
    // Taking 1a's hour away: 1b with two teachers in the first hour, BO in the second.
    table->DeletePrimaryBinding(singleA);
    {
        TBindingCreator back(Data());
        singleA->fStartOffSet = 0;
        back.AddTouple(singleA);
        back.RemoveAll();
    }
    // What is left is 1b with BO and CE in the first hour and BO alone in the second, which makes
    // one double lesson.
    TTouple* made = table->Connect();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetModuleSize(), 2);
    EXPECT_EQ(made->StartOffSet(), 0);
    EXPECT_EQ(twoB2->StartTouple(), made);
    EXPECT_EQ(twoB2->StartOffSet(), 1);
    EXPECT_EQ(table->Touples().size(), 3u); // the table is not cleared by the connect
    // Clear releases the table's holding box and gives the lessons their new start.
    table->Clear();
    EXPECT_TRUE(table->Empty());
    EXPECT_EQ(document.HoldingBoxesInUse(), 0);
    EXPECT_EQ(made->StartTouple(), made);
}

TEST_F(BindingScrollBoxTest, DisconnectingGivesEveryPrimaryBindingBackOrMakesSingleHours)
{
    ASSERT_TRUE(table->InsertBinding(three, 0));
    ASSERT_TRUE(table->InsertBinding(twoB, 0));
    // Each binding goes back whole: three keeps its 3 hours and twoB its 2.
    table->DisconnectIntoPrimary();
    EXPECT_TRUE(table->Empty());
    EXPECT_EQ(document.HoldingBoxesInUse(), 0);
    EXPECT_EQ(three->StartTouple(), three);
    EXPECT_EQ(three->GetModuleSize(), 3);
    EXPECT_EQ(Second(three)->StartTouple(), three);
    EXPECT_EQ(twoB->GetModuleSize(), 2);

    ASSERT_TRUE(table->InsertBinding(three, 0));
    // DisconnectIntoSingles splits the three hours instead, so AN ends up with 3 one-hour
    // bindings.
    table->DisconnectIntoSingles();
    EXPECT_TRUE(table->Empty());
    int singles = 0;
    for (TTouple* t : Data().ToupleList)
        if (t->Teacher()->ResName == QStringLiteral("AN")) {
            EXPECT_EQ(t->StartTouple(), t);
            EXPECT_EQ(t->GetModuleSize(), 1);
            ++singles;
        }
    EXPECT_EQ(singles, 3);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
}

TEST_F(BindingScrollBoxTest, KeysMoveTheSelectionAndTheLessonsBetweenPanels)
{
    ASSERT_TRUE(table->InsertBinding(singleA, 0));
    ASSERT_TRUE(table->InsertBinding(singleB, 0));
    TBindingPanel* p0 = table->Panel(0);
    p0->setFocus();
    // The window is made active so that the key clicks reach the focused panel.
    QApplication::setActiveWindow(table.get());
    p0->SetSelectedLine(0);
    QTest::keyClick(p0, Qt::Key_Down);
    EXPECT_EQ(p0->SelectedLine(), 1);
    // Past the last line: the first line of the next panel.
    QTest::keyClick(p0, Qt::Key_Down);
    EXPECT_EQ(table->GetLastFocusedPanel(), table->Panel(1));
    // Ctrl+Down on the first panel's selected lesson moves it to the next panel.
    p0->setFocus();
    p0->SetSelectedLine(1);
    QTest::keyClick(p0, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Layout(*table), (QStringList{QStringLiteral("0: CE 1a - - -"), QStringLiteral("1: CE 1b - - -")}));
    EXPECT_EQ(table->GetLastFocusedPanel(), table->Panel(1));
    // Ctrl+Up from the first panel goes round to the last one.
    p0->setFocus();
    // Panel 0 now holds only singleA. Ctrl+Up wraps it round to panel 7.
    QTest::keyClick(p0, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Layout(*table), (QStringList{QStringLiteral("1: CE 1b - - -"), QStringLiteral("7: CE 1a - - -")}));
    // Page Up and Page Down go round the panels.
    table->Panel(7)->setFocus();
    // PageDown from panel 7 wraps round to panel 0, and PageUp from panel 0 wraps back to 7.
    QTest::keyClick(table->Panel(7), Qt::Key_PageDown);
    EXPECT_EQ(table->GetLastFocusedPanel(), table->Panel(0));
    QTest::keyClick(table->Panel(0), Qt::Key_PageUp);
    EXPECT_EQ(table->GetLastFocusedPanel(), table->Panel(7));
}

TEST_F(BindingScrollBoxTest, DraggingAPanelOntoAnotherMovesItsSelectedLesson)
{
    ASSERT_TRUE(table->InsertBinding(singleA, 0));
    ASSERT_TRUE(table->InsertBinding(singleB, 4));
    std::vector<TTouple*> dropped;
    table->OnPanelDrop = [&dropped](TBindingPanel&, QDropEvent* e) { dropped.push_back(DraggedToupleOf(e)); };
    TBindingPanel* from = table->Panel(0);
    drags.Target = table->Panel(4);
    drags.At = QPoint(10, 10);
    QTest::mousePress(from, Qt::LeftButton, Qt::NoModifier, LineCentre(*from, 0));
    QTest::mouseMove(from, LineCentre(*from, 0) + QPoint(0, 15));
    QTest::mouseRelease(from, Qt::LeftButton, Qt::NoModifier, LineCentre(*from, 0) + QPoint(0, 15));
    ASSERT_EQ(drags.Seen.size(), 1u);
    EXPECT_EQ(drags.Seen[0].Touple, singleA);
    // The dropped lesson is appended after singleB and becomes the panel's selection. OnPanelDrop
    // is still called as well.
    EXPECT_EQ(Layout(*table), QStringList{QStringLiteral("4: CE 1b - - - | CE 1a - - -")});
    EXPECT_EQ(table->Panel(4)->SelectedTouple(), singleA);
    EXPECT_EQ(dropped, std::vector<TTouple*>{singleA});
}

TEST_F(BindingScrollBoxTest, ABindingDraggedFromAListReachesTheTablesDropHandler)
{
    TBindingListBox list(nullptr, &document);
    list.resize(300, 300);
    list.show();
    list.SetRessource(nullptr);
    ASSERT_TRUE(list.ShowTouple(three));
    table->OnPanelDrop = [this](TBindingPanel& panel, QDropEvent* e) {
        // Number() counts from 1 (Panel(0) is number 1), so subtracting 1 gives the panel index.
        table->InsertBinding(DraggedToupleOf(e), panel.Number() - 1);
    };
    drags.Target = table->Panel(2);
    drags.At = QPoint(10, 10);
    const QRect r = list.visualItemRect(list.item(list.currentRow()));
    QTest::mousePress(list.viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseMove(list.viewport(), r.center() + QPoint(0, 12));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, Qt::NoModifier, r.center() + QPoint(0, 12));
    EXPECT_EQ(Layout(*table), (QStringList{QStringLiteral("2: AN 1a - - -"), QStringLiteral("3: AN 1a - - -"),
                                           QStringLiteral("4: AN 1a - - -")}));
    // Lessons on a table are listed nowhere.
    EXPECT_FALSE(list.ShowTouple(three));
    // The count is 4: twoB's 2 rows plus singleA and singleB; the three hours now on the table are
    // not listed.
    EXPECT_EQ(list.count(), 4);
}

TEST_F(BindingScrollBoxTest, APanelGrowsWithItsLessonsAndShowsItsNumber)
{
    const int base = table->Panel(0)->height();
    EXPECT_GE(base, TBindingScrollBox::MinimumPanelHeight);
    // Four single lessons plus the first hour of three make 5 lines on panel 0.
    for (TTouple* t : {singleA, singleB, twoB, Second(twoB)}) table->InsertTouple(t, 0);
    ASSERT_TRUE(table->InsertBinding(three, 0));
    const TBindingPanel* p = table->Panel(0);
    EXPECT_EQ(p->Count(), 5);
    // With TextHeight 15, 5.5 lines is 82.5, which lround makes 83; the panel must be at least
    // that and at least its empty height.
    EXPECT_GE(p->height(), std::max(base, static_cast<int>(std::lround(p->TextHeight() * 5.5))));
    EXPECT_EQ(p->Number(), 1);
    EXPECT_EQ(table->Panel(7)->Number(), 8);
    // Each panel is stacked directly below the one before it.
    EXPECT_EQ(table->Panel(1)->y(), p->y() + p->height());
}

TEST_F(BindingScrollBoxTest, TwoTablesCountTogetherAndADocumentThatGoesEmptiesThem)
{
    TBindingScrollBox second(nullptr, &document);
    second.SetNumberOfLessons(8);
    ASSERT_TRUE(table->InsertBinding(singleA, 0));
    ASSERT_TRUE(second.InsertBinding(singleB, 0));
    EXPECT_EQ(document.HoldingBoxesInUse(), 2);
    // Emptying the second table frees its holding box.
    second.DisconnectIntoPrimary();
    EXPECT_EQ(document.HoldingBoxesInUse(), 1);
    TSchoolBuilder other;
    other.Class(QStringLiteral("9z"));
    // Opening another document empties every table and leaves no holding box in use.
    Open(other, QStringLiteral("andet.grl"));
    EXPECT_TRUE(table->Empty());
    EXPECT_EQ(document.HoldingBoxesInUse(), 0);
}
