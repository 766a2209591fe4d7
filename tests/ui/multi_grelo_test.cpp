// The overview as the planner uses it: lessons dragged with the mouse
// between hours, taken off with Delete and brought back with the undo
// button; the totals stay equal to the independent recount.
#include "main_window_fixture.h"

#include "model/ui_texts.h"
#include "tests/model/fault_recount.h"
#include "ui/multi_grelo.h"
#include "ui/program_windows.h"
#include "ui/ui_services.h"

#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <set>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// Each test opens the sample school from a file written to disk and drives a real overview window
// with mouse and key events, checking the document's totals against TotalsMatchRecount after every
// change.
class MultiGreloTest : public MainWindowFixture {
protected:
    // The overview is shown with teacher columns, and the test waits until it is exposed, so that
    // cell rectangles and viewport coordinates are valid for the mouse events that follow.
    void Open()
    {
        path = WriteSchool(QStringLiteral("oversigt.grl"));
        ASSERT_TRUE(document.Open(path, true));
        w = std::make_unique<TMultiGrelo>(document);
        w->LineUp(rtTeacher);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    TKoData& D() { return *document.Data(); }
    // Columns are numbered from 1; -1 means the resource is not shown in any column.
    int ColOf(const TGreloObject* r) const
    {
        for (int c = 1; c <= w->Columns().Count(); ++c)
            if (w->RessourceFromCol(c) == r) return c;
        return -1;
    }
    // Rows run through the week one day after another. With six hours a day, day 2 hour 3 is row
    // (2 - 1) * 6 + 3 = 9.
    int RowOf(int day, int hour) { return (day - 1) * D().Grelotimer() + hour; }
    QPoint Center(int col, int row)
    {
        // Scrolling first brings the cell into the viewport, so the centre returned is a point the
        // mouse can reach.
        w->TableGrid->ScrollToCell(col, row);
        return w->TableGrid->CellRect(col, row).center();
    }
    // A movable placed one-hour binding and an hour of its day where it may go.
    bool FindMove(TTouple*& lesson, int& col, int& toHour)
    {
        for (TTouple* t : D().ToupleList) {
            // Only placed, movable start lessons one hour long are taken, so a move within the day
            // involves a single cell of the teacher's column.
            if (!t->IsStart() || !t->Scheduled() || t->Unmovable() || t->GetModuleSize() != 1) continue;
            col = ColOf(t->Teacher());
            if (col < 0) continue;
            for (int h = 1; h <= D().Grelotimer(); ++h) {
                // The lesson's own hour and hours already filled in the column are skipped.
                if (h == t->Hour() || w->ToupleAtCell(col, RowOf(t->Day(), h))) continue;
                TViewDrop drop{t, true, TDragMode::Plain, t->Day(), h, nullptr, t->Teacher()};
                // The editing layer is only asked about the drop here and nothing is moved; a
                // result of 0 counts as an allowed target.
                if (w->Editing().TestDrop(drop) == 0) {
                    lesson = t;
                    toHour = h;
                    return true;
                }
            }
        }
        return false;
    }

    QString path;
    std::unique_ptr<TMultiGrelo> w;
};
} // namespace

TEST_F(MultiGreloTest, TheMainWindowsCommandOpensItWithTheStoredColumns)
{
    path = WriteSchool(QStringLiteral("oversigt.grl"));
    TProgramWindows windows(Window(), document);
    ASSERT_TRUE(document.Open(path, true));
    TTeacher* first = D().TeacherList[1];
    // The stored set begins with an empty entry, so the first teacher is expected in the header of
    // column 2.
    document.Grelo()->Extras.OverviewColumns = {nullptr, first};
    QString header;
    // The callback runs on the overview that the command opens; it reads the header and closes the
    // window with its close button.
    driver.Then<TMultiGrelo>([&header](TMultiGrelo* m) {
        header = m->ColHeader(2);
        QTest::mouseClick(m->CloseButton, Qt::LeftButton);
    });
    Trigger("Oversigtsgrelo1");
    EXPECT_TRUE(driver.Done());
    // The expected header is a UI text followed by a space and the teacher's name.
    EXPECT_EQ(header, GetUIText(607) + QLatin1Char(' ') + first->ResName);
}

TEST_F(MultiGreloTest, DraggingALessonToAnotherHourMovesItAndKeepsTheTotalsExact)
{
    Open();
    TTouple* lesson = nullptr;
    int col = -1, toHour = 0;
    ASSERT_TRUE(FindMove(lesson, col, toHour));
    const int day = lesson->Day(), fromHour = lesson->Hour();
    QWidget* view = w->TableGrid->viewport();
    const QPoint from = Center(col, RowOf(day, fromHour));
    // Only the source cell was scrolled into view, so the next line checks that the target point
    // also lies inside the viewport.
    const QPoint to = w->TableGrid->CellRect(col, RowOf(day, toHour)).center();
    ASSERT_TRUE(view->rect().contains(to));
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    // A short first step away from the press point starts the drag before the jump to the target
    // cell.
    QTest::mouseMove(view, from + QPoint(0, 6));
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);

    EXPECT_EQ(lesson->Day(), day);
    EXPECT_EQ(lesson->Hour(), toHour);
    EXPECT_EQ(w->ToupleAtCell(col, RowOf(day, toHour)), lesson) << "the column shows it at its new hour";
    EXPECT_EQ(w->ToupleAtCell(col, RowOf(day, fromHour)), nullptr);
    EXPECT_TRUE(TotalsMatchRecount(D()));
    EXPECT_TRUE(w->UndoButton->isEnabled());
    // No message box was raised during the move.
    EXPECT_TRUE(driver.Texts.isEmpty());

    // Delete takes it off; the undo button brings back the state before.
    w->TableGrid->SetCurrent(col, RowOf(day, toHour));
    QTest::keyClick(w->TableGrid, Qt::Key_Delete);
    EXPECT_FALSE(lesson->Scheduled());
    EXPECT_EQ(w->ToupleAtCell(col, RowOf(day, toHour)), nullptr);
    EXPECT_TRUE(TotalsMatchRecount(D()));
    QTest::mouseClick(w->UndoButton, Qt::LeftButton);
    // The cell is read again after the undo, and the lesson shown there must be non-null.
    TTouple* back = w->ToupleAtCell(col, RowOf(day, toHour));
    ASSERT_NE(back, nullptr) << "the undone document is shown";
    EXPECT_TRUE(TotalsMatchRecount(D()));
}

TEST_F(MultiGreloTest, ColumnSetsAreSavedAndLoadedAndColumnsStepThroughTheirKind)
{
    Open();
    TTeacher* first = D().TeacherList[1];
    TTeacher* second = D().TeacherList[2];
    // Open lines up teachers, and column 1 starts with TeacherList[1].
    ASSERT_EQ(w->RessourceFromCol(1), first);
    // Ctrl+PgDn shows the next teacher in the current column.
    w->TableGrid->SetCurrent(1, 1);
    QTest::keyClick(w->TableGrid, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(w->RessourceFromCol(1), second);
    QTest::keyClick(w->TableGrid, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(w->RessourceFromCol(1), first);

    const QString file = sandbox.Path(QStringLiteral("opstilling"));
    // The file dialog is replaced by a fixed name. Saving a name given without an extension writes
    // it with `.tsl` added, as the next check shows.
    w->ChooseSetupFile = [file](bool) { return file; };
    // The saved set then has an empty column between `first` and TeacherList[3]. Loading drops it,
    // which the "packed to the left" check expects.
    w->Columns().SetRessource(1, nullptr); // an empty column between
    ASSERT_TRUE(w->SaveSetup());
    ASSERT_TRUE(QFile::exists(file + QStringLiteral(".tsl")));
    // All columns are cleared first, so whatever is seen afterwards comes from the file.
    w->Blank();
    EXPECT_EQ(w->RessourceFromCol(1), nullptr);
    w->ChooseSetupFile = [file](bool) { return file + QStringLiteral(".tsl"); };
    ASSERT_TRUE(w->LoadSetup());
    EXPECT_EQ(w->RessourceFromCol(1), first);
    EXPECT_EQ(w->RessourceFromCol(2), D().TeacherList[3]) << "packed to the left";
    // Loading also updates the column list stored in the document.
    EXPECT_EQ(document.Grelo()->Extras.OverviewColumns[1], D().TeacherList[3]) << "the file's columns follow";

    // A file that cannot be read says so and keeps the columns.
    w->ChooseSetupFile = [this](bool) { return sandbox.Path(QStringLiteral("mangler.tsl")); };
    // The scripted user answers the error box with Ok. The test expects exactly one message and
    // the columns left as they were.
    driver.Answer(QMessageBox::Ok);
    EXPECT_FALSE(w->LoadSetup());
    EXPECT_EQ(driver.Texts.size(), 1);
    EXPECT_EQ(w->RessourceFromCol(1), first);
}

TEST_F(MultiGreloTest, InvolvedResourcesFillTheColumnsToTheRight)
{
    Open();
    TTeacher* teacher = D().TeacherList[1];
    std::set<TGreloObject*> classes;
    for (TTouple* t : D().ToupleList)
        if (t->Teacher() == teacher && t->Clas() != D().NoClas) classes.insert(t->Clas());
    ASSERT_FALSE(classes.empty());
    w->TableGrid->SetCurrent(1, 1);
    // The current column's teacher stays in column 1 and the classes fill the columns after it.
    w->LineUpInvolved();
    EXPECT_EQ(w->RessourceFromCol(1), teacher);
    std::set<TGreloObject*> shown;
    int col = 2;
    // The loop stops at the first empty column, so `col` ends one past the last filled one.
    for (; w->RessourceFromCol(col); ++col) shown.insert(w->RessourceFromCol(col));
    EXPECT_EQ(shown, classes);
    EXPECT_EQ(col, 2 + static_cast<int>(classes.size())) << "the column after them is empty";
}

TEST_F(MultiGreloTest, SpacePicksALessonAndPutsItDownAtAnotherHour)
{
    Open();
    TTouple* lesson = nullptr;
    int col = -1, toHour = 0;
    ASSERT_TRUE(FindMove(lesson, col, toHour));
    const int day = lesson->Day(), fromHour = lesson->Hour();
    w->TableGrid->SetCurrent(col, RowOf(day, fromHour));
    QTest::keyClick(w->TableGrid, Qt::Key_Space);
    // With Space the lesson is only picked; it stays at its hour until it is put down.
    EXPECT_EQ(w->SelectedTouple, lesson) << "picked up";
    EXPECT_EQ(lesson->Hour(), fromHour) << "picking moves nothing";

    // Walk to the free hour with the arrow keys and put it down there.
    while (w->TableGrid->Row() < RowOf(day, toHour)) QTest::keyClick(w->TableGrid, Qt::Key_Down);
    while (w->TableGrid->Row() > RowOf(day, toHour)) QTest::keyClick(w->TableGrid, Qt::Key_Up);
    QTest::keyClick(w->TableGrid, Qt::Key_Space);
    EXPECT_EQ(w->SelectedTouple, nullptr) << "the pick is used";
    EXPECT_EQ(lesson->Day(), day);
    EXPECT_EQ(lesson->Hour(), toHour);
    EXPECT_EQ(w->ToupleAtCell(col, RowOf(day, toHour)), lesson);
    EXPECT_TRUE(TotalsMatchRecount(D()));
    EXPECT_TRUE(w->UndoButton->isEnabled());
    EXPECT_TRUE(driver.Texts.isEmpty());

    // Space twice on the same lesson only forgets the pick.
    QTest::keyClick(w->TableGrid, Qt::Key_Space);
    QTest::keyClick(w->TableGrid, Qt::Key_Space);
    EXPECT_EQ(w->SelectedTouple, nullptr);
    EXPECT_EQ(lesson->Hour(), toHour);
}

TEST_F(MultiGreloTest, AltShowsTheBlockingButtonsThatBlockAndClearTheCell)
{
    Open();
    TTeacher* teacher = D().TeacherList[1];
    const int col = ColOf(teacher);
    ASSERT_GE(col, 1);
    // An hour where the teacher has nothing blocked yet.
    int row = -1;
    // Days and hours are searched in order, and the search stops at the first hour with a block
    // value of 0.
    for (int d = 1; d <= D().Greloperiod() && row < 0; ++d)
        for (int h = 1; h <= D().Grelotimer() && row < 0; ++h)
            if (teacher->GetBlock(d, h) == 0) row = RowOf(d, h);
    ASSERT_GE(row, 1);
    const int day = w->DayFrom(row), hour = w->HourFrom(row);
    QWidget* view = w->TableGrid->viewport();
    const QPoint at = Center(col, row);
    // QTest::mouseMove takes no keyboard modifiers, so the move with Alt held is built and sent to
    // the viewport by hand.
    auto altMove = [view](QPoint pos) {
        QMouseEvent move(QEvent::MouseMove, pos, view->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::AltModifier);
        QCoreApplication::sendEvent(view, &move);
    };
    altMove(at);
    ASSERT_TRUE(w->BlockBtnPanel->isVisible()) << "Alt over a teacher's cell shows the buttons";
    EXPECT_EQ(w->TableGrid->Col(), col);
    EXPECT_EQ(w->TableGrid->Row(), row) << "the cell under the mouse becomes current";
    EXPECT_TRUE(w->BlockButtons[1]->isEnabled()) << "teachers have blue values";

    QTest::mouseClick(w->BlockButtons[0], Qt::LeftButton); // red blocking
    // The red blocking sets the teacher's value to -2 for that day and hour.
    EXPECT_EQ(teacher->GetBlock(day, hour), -2);
    EXPECT_TRUE(TotalsMatchRecount(D()));
    EXPECT_TRUE(w->UndoButton->isEnabled());
    // A second click on the same button sets the value back to 0.
    QTest::mouseClick(w->BlockButtons[0], Qt::LeftButton); // a second click clears
    EXPECT_EQ(teacher->GetBlock(day, hour), 0);
    EXPECT_TRUE(TotalsMatchRecount(D()));

    // Moving on without Alt hides them.
    QTest::mouseMove(view, at + QPoint(1, 1));
    EXPECT_FALSE(w->BlockBtnPanel->isVisible());

    // A room column: the blue buttons are disabled.
    w->LineUp(rtRoom);
    altMove(Center(1, row));
    // The checks run only when column 1 holds a room that is not a standard resource.
    if (w->RessourceFromCol(1) && !w->RessourceFromCol(1)->StandardRessource) {
        ASSERT_TRUE(w->BlockBtnPanel->isVisible());
        EXPECT_FALSE(w->BlockButtons[1]->isEnabled());
        EXPECT_FALSE(w->BlockButtons[3]->isEnabled());
        EXPECT_TRUE(w->BlockButtons[4]->isEnabled());
    }
}

TEST_F(MultiGreloTest, EnterOpensTheCellMenuWithItsBlockingItems)
{
    Open();
    w->TableGrid->SetCurrent(1, 1);
    QTest::keyClick(w->TableGrid, Qt::Key_Return);
    ASSERT_TRUE(w->TablePopUp->isVisible());
    EXPECT_TRUE(w->BlockingMenu->isEnabled()) << "a teacher column can be blocked";
    QTest::keyClick(w->TablePopUp, Qt::Key_Escape);
    EXPECT_FALSE(w->TablePopUp->isVisible());
    // The menu's red blocking item blocks the teacher's current cell.
    TTeacher* teacher = D().TeacherList[1];
    // The value is read first because the item toggles it: -2 becomes 0, and any other value
    // becomes -2.
    const int before = teacher->GetBlock(1, 1);
    w->BlockingMenu->actions()[0]->trigger();
    EXPECT_EQ(teacher->GetBlock(1, 1), before == -2 ? 0 : -2);
    EXPECT_TRUE(TotalsMatchRecount(D()));
}

TEST_F(MultiGreloTest, ACellUnderADragIsTintedAndTheTintGoesWithTheDrop)
{
    Open();
    TTouple* lesson = nullptr;
    int col = -1, toHour = 0;
    ASSERT_TRUE(FindMove(lesson, col, toHour));
    const int day = lesson->Day(), fromHour = lesson->Hour();
    QWidget* view = w->TableGrid->viewport();
    const QPoint from = Center(col, RowOf(day, fromHour));
    const QRect target = w->TableGrid->CellRect(col, RowOf(day, toHour));
    // The colour is sampled near the right edge of the target cell at half height, at the same
    // point before and during the drag.
    const QPoint probe = target.topLeft() + QPoint(target.width() - 4, target.height() / 2);
    const QColor plain = view->grab().toImage().pixelColor(probe);
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, from + QPoint(0, 6));
    QTest::mouseMove(view, target.center());
    const QColor tinted = view->grab().toImage().pixelColor(probe);
    EXPECT_NE(tinted, plain) << "the target cell shows how the move would do";
    EXPECT_EQ(lesson->Hour(), fromHour) << "trying the move leaves the lesson where it is";
    EXPECT_TRUE(TotalsMatchRecount(D()));
    QTest::mouseRelease(view, Qt::LeftButton, {}, target.center());
    EXPECT_EQ(lesson->Hour(), toHour);
    EXPECT_TRUE(TotalsMatchRecount(D()));
}

TEST_F(MultiGreloTest, TheUndoDropDownGoesBackSeveralSteps)
{
    Open();
    // All scheduled records are counted, not only start lessons, so a removed multi-hour binding
    // lowers the count by its length.
    auto placed = [this] {
        int n = 0;
        for (TTouple* t : D().ToupleList) n += t->Scheduled() ? 1 : 0;
        return n;
    };
    const int placedBefore = placed();
    // Take two bindings off with Delete: two steps.
    int removed = 0;
    for (TTouple* t : D().ToupleList) {
        if (removed == 2) break;
        // The same filters as in FindMove apply, apart from the one-hour rule, and the teacher
        // must be shown so the lesson's cell can be made current.
        if (!t->IsStart() || !t->Scheduled() || t->Unmovable() || ColOf(t->Teacher()) < 0) continue;
        w->TableGrid->SetCurrent(ColOf(t->Teacher()), RowOf(t->Day(), t->Hour()));
        QTest::keyClick(w->TableGrid, Qt::Key_Delete);
        ASSERT_FALSE(t->Scheduled());
        ++removed;
    }
    ASSERT_EQ(removed, 2);
    ASSERT_LT(placed(), placedBefore);
    // Each undo step is a bookmark. At least the two Delete steps must be there.
    const int steps = document.Moves().GetBookMarkLibrary().GetCount();
    ASSERT_GE(steps, 2);
    w->PopUpUndo->popup(w->UndoButton->mapToGlobal(QPoint(0, w->UndoButton->height())));
    const QList<QAction*> items = w->PopUpUndo->actions();
    // The menu lists one item per step, with the newest first.
    ASSERT_EQ(items.size(), steps) << "every step, newest first";
    // Item 1 is the step before the newest. Triggering it undoes both removals, so the step count
    // drops by 2 and the placed count returns to its first value.
    items[1]->trigger(); // the step before the newest: both removals go back
    w->PopUpUndo->hide();
    EXPECT_EQ(document.Moves().GetBookMarkLibrary().GetCount(), steps - 2);
    EXPECT_EQ(placed(), placedBefore);
    EXPECT_TRUE(TotalsMatchRecount(D()));
}

TEST_F(MultiGreloTest, AltFunctionKeysCloseTheViewAndAskForAnotherWindow)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        int kind;
    };
    // Alt+F9, Alt+F10 and Alt+F11 each close the view with their own request kind, and plain F11
    // asks for a search.
    for (const Case& c : {Case{Qt::Key_F9, Qt::AltModifier, srRessource}, Case{Qt::Key_F10, Qt::AltModifier, srBinding},
                          Case{Qt::Key_F11, Qt::AltModifier, srSingleTable}, Case{Qt::Key_F11, {}, srSearch}}) {
        // The first case opens the view. Later cases show the same view again, because each key
        // hides it.
        if (!w) Open();
        else w->show();
        TTouple* lesson = nullptr;
        int col = -1, hour = 0;
        ASSERT_TRUE(FindMove(lesson, col, hour));
        w->TableGrid->SetCurrent(col, RowOf(lesson->Day(), lesson->Hour()));
        QTest::keyClick(w->TableGrid, static_cast<Qt::Key>(c.key), c.mods);
        EXPECT_FALSE(w->isVisible()) << c.kind;
        EXPECT_EQ(ShowRequestKind, c.kind);
        EXPECT_EQ(ShowRequestRessource, w->RessourceFromCol(col));
        // Only the binding request names the lesson; the others carry no lesson.
        EXPECT_EQ(ShowRequestTouple, c.kind == srBinding ? lesson : nullptr);
        // The kind is reset, so a stale value cannot satisfy the next case.
        ShowRequestKind = srNone;
    }
}

TEST_F(MultiGreloTest, TheMemoShowsAndKeepsTheCommentOfTheCellsLesson)
{
    Open();
    TTouple* lesson = nullptr;
    int col = -1, hour = 0;
    ASSERT_TRUE(FindMove(lesson, col, hour));
    const int row = RowOf(lesson->Day(), lesson->Hour());
    // A click makes the lesson's cell current, and the memo then belongs to that lesson.
    QTest::mouseClick(w->TableGrid->viewport(), Qt::LeftButton, {}, Center(col, row));
    ASSERT_EQ(w->TableGrid->Row(), row);
    EXPECT_TRUE(w->Memo->isEnabled());
    w->Memo->setFocus();
    w->Memo->selectAll();
    QTest::keyClicks(w->Memo, QStringLiteral("Husk bøger"));
    EXPECT_EQ(lesson->ResComment, QStringLiteral("Husk bøger")) << "written back at once";

    // An empty cell shows nothing; back on the lesson its comment is there again.
    QTest::mouseClick(w->TableGrid->viewport(), Qt::LeftButton, {}, Center(col, RowOf(lesson->Day(), hour)));
    EXPECT_FALSE(w->Memo->isEnabled());
    EXPECT_TRUE(w->Memo->toPlainText().isEmpty());
    QTest::mouseClick(w->TableGrid->viewport(), Qt::LeftButton, {}, Center(col, row));
    EXPECT_EQ(w->Memo->toPlainText(), QStringLiteral("Husk bøger"));
}
