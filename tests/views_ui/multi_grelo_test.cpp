// The overview as the planner uses it: lessons dragged with the mouse
// between hours, taken off with Delete and brought back with the undo
// button; the totals stay equal to the independent recount.
#include "overview_fixture.h"

#include "model/ui_texts.h"
#include "tests/model/fault_recount.h"
#include "bindings_ui/binding_editor.h"
#include "bindings_ui/binding_list_box.h"
#include "bindings_ui/touple_drag.h"
#include "views_ui/overview.h"
#include "shell/program_windows.h"
#include "controls/ui_services.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QTabBar>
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
// Fixture for the overview tests: the helpers below find a resource's column, a cell's on-screen
// centre and a lesson that the editing layer will let move. They read the view `w`, the data `D()`
// and `RowOf` from the fixture, so they are only usable after `Open()` or after a view has been
// made and shown.
class MultiGreloTest : public OverviewFixture {
protected:
    // Scans the shown columns from 1 up to and including the column count, so column numbers are
    // 1-based. It returns the first column showing `r`, or -1 when no column does; for example, a
    // teacher shown in the third column gives 3. Callers skip or assert on -1 before using the
    // result as a column.
    int ColOf(const TGreloObject* r) const
    {
        for (int c = 1; c <= w->Columns().Count(); ++c)
            if (w->RessourceFromCol(c) == r) return c;
        return -1;
    }
    QPoint Center(int col, int row)
    {
        // Scrolling comes first because the returned point is used for mouse events on the
        // viewport; a cell scrolled out of view would give a point the viewport never receives.
        w->TableGrid->ScrollToCell(col, row);
        return w->TableGrid->CellRect(col, row).center();
    }
    // Walks with the arrow keys from the current cell to the hour of the day
    // in the same column.
    void WalkTo(int day, int hour)
    {
        while (w->TableGrid->Row() < RowOf(day, hour)) QTest::keyClick(w->TableGrid, Qt::Key_Down);
        while (w->TableGrid->Row() > RowOf(day, hour)) QTest::keyClick(w->TableGrid, Qt::Key_Up);
    }
    // A movable placed one-hour binding and an hour of its day where it may go.
    bool FindMove(TTouple*& lesson, int& col, int& toHour)
    {
        // Takes the first binding that is a start, is placed, is movable, lasts one hour and whose
        // teacher has a column. Only `col` is known to be set when the result is false, so callers
        // read the outputs only after it returns true.
        for (TTouple* t : D().ToupleList) {
            if (!t->IsStart() || !t->Scheduled() || t->Unmovable() || t->GetModuleSize() != 1) continue;
            col = ColOf(t->Teacher());
            if (col < 0) continue;
            // Tries every hour of the lesson's own day, skipping its current hour and hours whose
            // cell already shows a binding. The move found therefore never changes the day.
            for (int h = 1; h <= D().Grelotimer(); ++h) {
                if (h == t->Hour() || w->ToupleAtCell(col, RowOf(t->Day(), h))) continue;
                TViewDrop drop{t, true, TDragMode::Plain, t->Day(), h, nullptr, t->Teacher()};
                // A result of 0 from `TestDrop` is taken as "allowed". The check runs before any
                // mouse or key event, so each test starts from an hour the editing layer accepts.
                if (w->Editing().TestDrop(drop) == 0) {
                    lesson = t;
                    toHour = h;
                    return true;
                }
            }
        }
        return false;
    }
};
} // namespace

TEST_F(MultiGreloTest, TheMainWindowsCommandOpensItWithTheStoredColumns)
{
    // `TProgramWindows` is made before the school is opened, so the main window's command that
    // opens the overview is there to trigger.
    path = WriteSchool(QStringLiteral("oversigt.grl"));
    TProgramWindows windows(Window(), document);
    ASSERT_TRUE(document.Open(path, true));
    TTeacher* first = D().TeacherList[1];
    // The first stored column is empty and the second is the teacher, so the header checked below
    // is that of column 2.
    document.Grelo()->Extras.OverviewColumns = {nullptr, first};
    QString header;
    // The handler runs when the overview appears. It closes the overview itself so that the
    // triggered command can return and `driver.Done()` can report that every queued handler ran.
    driver.Then<TMultiGrelo>([&header](TMultiGrelo* m) {
        header = m->ColHeader(2);
        QTest::mouseClick(m->CloseButton, Qt::LeftButton);
    });
    Trigger("Oversigtsgrelo1");
    EXPECT_TRUE(driver.Done());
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
    // The target is not scrolled to, because it is on the same day as the source cell; the next
    // assertion makes sure it is really inside the viewport before it gets mouse events.
    const QPoint to = w->TableGrid->CellRect(col, RowOf(day, toHour)).center();
    ASSERT_TRUE(view->rect().contains(to));
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    // A small first step turns the press into a drag before the pointer jumps to the target cell.
    QTest::mouseMove(view, from + QPoint(0, 6));
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);

    EXPECT_EQ(lesson->Day(), day);
    EXPECT_EQ(lesson->Hour(), toHour);
    EXPECT_EQ(w->ToupleAtCell(col, RowOf(day, toHour)), lesson) << "the column shows it at its new hour";
    EXPECT_EQ(w->ToupleAtCell(col, RowOf(day, fromHour)), nullptr);
    // The totals the program keeps after the move must equal those from the independent recount.
    EXPECT_TRUE(TotalsMatchRecount(D()));
    EXPECT_TRUE(w->UndoButton->isEnabled());
    // No message box was shown during the drag.
    EXPECT_TRUE(driver.Texts.isEmpty());

    // Delete takes it off; the undo button brings back the state before.
    w->TableGrid->SetCurrent(col, RowOf(day, toHour));
    // Delete acts on the current cell, which is why the lesson's new cell is made current first.
    QTest::keyClick(w->TableGrid, Qt::Key_Delete);
    EXPECT_FALSE(lesson->Scheduled());
    EXPECT_EQ(w->ToupleAtCell(col, RowOf(day, toHour)), nullptr);
    EXPECT_TRUE(TotalsMatchRecount(D()));
    QTest::mouseClick(w->UndoButton, Qt::LeftButton);
    // The cell is read again instead of using `lesson`, because the undo shows the undone
    // document, whose lessons need not be the same objects.
    TTouple* back = w->ToupleAtCell(col, RowOf(day, toHour));
    ASSERT_NE(back, nullptr) << "the undone document is shown";
    EXPECT_TRUE(TotalsMatchRecount(D()));
}

TEST_F(MultiGreloTest, ColumnSetsAreSavedAndLoadedAndColumnsStepThroughTheirKind)
{
    Open();
    TTeacher* first = D().TeacherList[1];
    TTeacher* second = D().TeacherList[2];
    ASSERT_EQ(w->RessourceFromCol(1), first);
    // Ctrl+PgDn shows the next teacher in the current column.
    w->TableGrid->SetCurrent(1, 1);
    QTest::keyClick(w->TableGrid, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(w->RessourceFromCol(1), second);
    QTest::keyClick(w->TableGrid, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(w->RessourceFromCol(1), first);

    const QString file = sandbox.Path(QStringLiteral("opstilling"));
    // `ChooseSetupFile` replaces the file dialog. Saving gets the name without an extension, and
    // the file that appears has `.tsl` added.
    w->ChooseSetupFile = [file](bool) { return file; };
    // Leaves an empty column in the saved set. On loading, the empty column is dropped and the
    // columns after it move left.
    w->Columns().SetRessource(1, nullptr); // an empty column between
    ASSERT_TRUE(w->SaveSetup());
    ASSERT_TRUE(QFile::exists(file + QStringLiteral(".tsl")));
    w->Blank();
    EXPECT_EQ(w->RessourceFromCol(1), nullptr);
    w->ChooseSetupFile = [file](bool) { return file + QStringLiteral(".tsl"); };
    ASSERT_TRUE(w->LoadSetup());
    EXPECT_EQ(w->RessourceFromCol(1), first);
    EXPECT_EQ(w->RessourceFromCol(2), D().TeacherList[3]) << "packed to the left";
    // Loading also rewrites the column list stored in the document, not only the view.
    EXPECT_EQ(document.Grelo()->Extras.OverviewColumns[1], D().TeacherList[3]) << "the file's columns follow";

    // A file that cannot be read says so and keeps the columns.
    w->ChooseSetupFile = [this](bool) { return sandbox.Path(QStringLiteral("mangler.tsl")); };
    // The expected message box is answered with Ok ahead of time. Its text is collected in
    // `driver.Texts`, which is why exactly one entry is expected.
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
    // Every class the teacher teaches, once each; bindings without a class (`NoClas`) are left
    // out.
    for (TTouple* t : D().ToupleList)
        if (t->Teacher() == teacher && t->Clas() != D().NoClas) classes.insert(t->Clas());
    ASSERT_FALSE(classes.empty());
    w->TableGrid->SetCurrent(1, 1);
    // Lines up from the current column 1: the teacher stays there and the classes fill the columns
    // to its right.
    w->LineUpInvolved();
    EXPECT_EQ(w->RessourceFromCol(1), teacher);
    std::set<TGreloObject*> shown;
    int col = 2;
    // Stops at the first empty column. With three classes, columns 2–4 are filled and `col` ends
    // at 5, or 2 + 3. Together with the set comparison, this count proves that no class is shown
    // twice.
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
    // The first Space only selects the lesson in `SelectedTouple`; the lesson stays where it is
    // until a second Space at another cell.
    QTest::keyClick(w->TableGrid, Qt::Key_Space);
    EXPECT_EQ(w->SelectedTouple, lesson) << "picked up";
    EXPECT_EQ(lesson->Hour(), fromHour) << "picking moves nothing";

    // Walk to the free hour with the arrow keys and put it down there.
    WalkTo(day, toHour);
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

TEST_F(MultiGreloTest, ClosingEndsItsUndoSoALaterUndoCannotBringBackAnOlderTimetable)
{
    Open();
    TTouple* lesson = nullptr;
    int col = -1, toHour = 0;
    ASSERT_TRUE(FindMove(lesson, col, toHour));
    // A move by the keys, as above.
    w->TableGrid->SetCurrent(col, RowOf(lesson->Day(), lesson->Hour()));
    // The first pass walks to the lesson's own hour, where nothing needs to move, and picks it;
    // the second walks to the free hour and puts it down.
    for (const int hour : {lesson->Hour(), toHour}) {
        WalkTo(lesson->Day(), hour);
        QTest::keyClick(w->TableGrid, Qt::Key_Space);
    }
    ASSERT_EQ(lesson->Hour(), toHour);
    // The move must have left an undo step for the later check, that closing removes it, to mean
    // anything.
    ASSERT_TRUE(document.Moves().GetExistMovesToUndo());

    QTest::mouseClick(w->CloseButton, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(document.Moves().GetExistMovesToUndo()) << "the move history goes with the view";

    // Opened again, there is nothing to undo; the move stays.
    w->show();
    // Showing the view again is enough; the window object was kept while it was hidden.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    EXPECT_FALSE(w->UndoButton->isEnabled());
    EXPECT_EQ(lesson->Hour(), toHour);
    EXPECT_TRUE(TotalsMatchRecount(D()));
}

TEST_F(MultiGreloTest, AltShowsTheBlockingButtonsThatBlockAndClearTheCell)
{
    Open();
    TTeacher* teacher = D().TeacherList[1];
    const int col = ColOf(teacher);
    ASSERT_GE(col, 1);
    // An hour where the teacher has nothing blocked yet.
    int row = -1;
    // Both loops stop at the first hour, day by day, where the teacher has no blocking value (0);
    // `row` stays -1 if every hour is blocked.
    for (int d = 1; d <= D().Greloperiod() && row < 0; ++d)
        for (int h = 1; h <= D().Grelotimer() && row < 0; ++h)
            if (teacher->GetBlock(d, h) == 0) row = RowOf(d, h);
    ASSERT_GE(row, 1);
    // The row is turned back into day and hour so the teacher's blocking value can be read with
    // `GetBlock`.
    const int day = w->DayFrom(row), hour = w->HourFrom(row);
    QWidget* view = w->TableGrid->viewport();
    const QPoint at = Center(col, row);
    // `QTest::mouseMove` takes no keyboard modifier, so this move event is built by hand to carry
    // Alt and is sent straight to the viewport.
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
    // The red blocking button sets the value -2 on the current cell, which the Alt hover made
    // current.
    EXPECT_EQ(teacher->GetBlock(day, hour), -2);
    EXPECT_TRUE(TotalsMatchRecount(D()));
    EXPECT_TRUE(w->UndoButton->isEnabled());
    // The button toggles: clicking it again on a cell already at -2 sets the value back to 0.
    QTest::mouseClick(w->BlockButtons[0], Qt::LeftButton); // a second click clears
    EXPECT_EQ(teacher->GetBlock(day, hour), 0);
    EXPECT_TRUE(TotalsMatchRecount(D()));

    // Moving on without Alt hides them.
    QTest::mouseMove(view, at + QPoint(1, 1));
    EXPECT_FALSE(w->BlockBtnPanel->isVisible());

    // A room column: the blue buttons are disabled.
    w->LineUp(rtRoom);
    altMove(Center(1, row));
    // These checks only run when column 1 shows a room that is not a standard resource; otherwise
    // the room part of the test checks nothing.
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
    // Return on the current cell opens the table's pop-up menu.
    ASSERT_TRUE(w->TablePopUp->isVisible());
    EXPECT_TRUE(w->BlockingMenu->isEnabled()) << "a teacher column can be blocked";
    QTest::keyClick(w->TablePopUp, Qt::Key_Escape);
    EXPECT_FALSE(w->TablePopUp->isVisible());
    // The menu's red blocking item blocks the teacher's current cell.
    TTeacher* teacher = D().TeacherList[1];
    const int before = teacher->GetBlock(1, 1);
    // The current cell is still (1,1), so the menu's first blocking item acts on the teacher's
    // value for day 1, hour 1.
    w->BlockingMenu->actions()[0]->trigger();
    // The item toggles, so the expected value depends on the value before: -2 becomes 0, and
    // anything else becomes -2.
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
    // The probe point is 4 pixels inside the cell's right edge at half its height. The same point
    // is read before and during the drag, so only the tint can make the colours differ.
    const QPoint probe = target.topLeft() + QPoint(target.width() - 4, target.height() / 2);
    // `grab()` renders the viewport as it currently draws, which captures the tint without any
    // screen access.
    const QColor plain = view->grab().toImage().pixelColor(probe);
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, from + QPoint(0, 6));
    QTest::mouseMove(view, target.center());
    const QColor tinted = view->grab().toImage().pixelColor(probe);
    EXPECT_NE(tinted, plain) << "the target cell shows how the move would do";
    // Hovering over a cell only tests the drop and shows the result; the lesson moves only on
    // release.
    EXPECT_EQ(lesson->Hour(), fromHour) << "trying the move leaves the lesson where it is";
    EXPECT_TRUE(TotalsMatchRecount(D()));
    QTest::mouseRelease(view, Qt::LeftButton, {}, target.center());
    EXPECT_EQ(lesson->Hour(), toHour);
    EXPECT_TRUE(TotalsMatchRecount(D()));
}

TEST_F(MultiGreloTest, TheUndoDropDownGoesBackSeveralSteps)
{
    Open();
    auto placed = [this] {
        int n = 0;
        // Counts every placed binding, not only the start bindings.
        for (TTouple* t : D().ToupleList) n += t->Scheduled() ? 1 : 0;
        return n;
    };
    const int placedBefore = placed();
    // Take two bindings off with Delete: two steps.
    int removed = 0;
    for (TTouple* t : D().ToupleList) {
        if (removed == 2) break;
        // Only start bindings that are placed, movable and shown in a teacher column can be
        // removed with Delete on their cell.
        if (!t->IsStart() || !t->Scheduled() || t->Unmovable() || ColOf(t->Teacher()) < 0) continue;
        w->TableGrid->SetCurrent(ColOf(t->Teacher()), RowOf(t->Day(), t->Hour()));
        QTest::keyClick(w->TableGrid, Qt::Key_Delete);
        ASSERT_FALSE(t->Scheduled());
        ++removed;
    }
    ASSERT_EQ(removed, 2);
    ASSERT_LT(placed(), placedBefore);
    // Each Delete adds one step to the bookmark library. Other steps may already be there, so the
    // check is at least 2.
    const int steps = document.Moves().GetBookMarkLibrary().GetCount();
    ASSERT_GE(steps, 2);
    // Shows the undo menu under the button, as a click on its arrow would.
    w->PopUpUndo->popup(w->UndoButton->mapToGlobal(QPoint(0, w->UndoButton->height())));
    const QList<QAction*> items = w->PopUpUndo->actions();
    ASSERT_EQ(items.size(), steps) << "every step, newest first";
    // Triggering the second-newest entry undoes that step and the newest one. For example, 5 steps
    // become 3, and both removed bindings are placed again.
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
    // Each case pairs a key with the request kind that the view is expected to send when it
    // closes.
    for (const Case& c : {Case{Qt::Key_F9, Qt::AltModifier, srRessource}, Case{Qt::Key_F10, Qt::AltModifier, srBinding},
                          Case{Qt::Key_F11, Qt::AltModifier, srSingleTable}, Case{Qt::Key_F11, {}, srSearch}}) {
        // The first case opens the view. Each later case only shows it again, because the previous
        // key closed it.
        if (!w) Open();
        else w->show();
        TTouple* lesson = nullptr;
        int col = -1, hour = 0;
        ASSERT_TRUE(FindMove(lesson, col, hour));
        w->TableGrid->SetCurrent(col, RowOf(lesson->Day(), lesson->Hour()));
        QTest::keyClick(w->TableGrid, static_cast<Qt::Key>(c.key), c.mods);
        EXPECT_FALSE(w->isVisible()) << c.kind;
        EXPECT_EQ(ShowRequestKind, c.kind);
        // The requested resource is the one in the column of the current cell.
        EXPECT_EQ(ShowRequestRessource, w->RessourceFromCol(col));
        // Only the binding request carries the lesson; the other kinds leave the binding empty.
        EXPECT_EQ(ShowRequestTouple, c.kind == srBinding ? lesson : nullptr);
        // The request kind is reset so that the next case cannot pass on a value left by this one.
        ShowRequestKind = srNone;
    }
}

TEST_F(MultiGreloTest, TheMemoShowsAndKeepsTheCommentOfTheCellsLesson)
{
    Open();
    TTouple* lesson = nullptr;
    int col = -1, hour = 0;
    // `hour` is a free hour on the lesson's day, used below as an empty cell.
    ASSERT_TRUE(FindMove(lesson, col, hour));
    const int row = RowOf(lesson->Day(), lesson->Hour());
    QTest::mouseClick(w->TableGrid->viewport(), Qt::LeftButton, {}, Center(col, row));
    ASSERT_EQ(w->TableGrid->Row(), row);
    EXPECT_TRUE(w->Memo->isEnabled());
    const QString comment = lesson->ResComment;
    // Nothing has been changed since the view opened, so there is no undo step yet.
    EXPECT_FALSE(w->UndoButton->isEnabled());
    w->Memo->setFocus();
    // Selecting all makes the typing replace the lesson's old comment instead of adding to it.
    w->Memo->selectAll();
    QTest::keyClicks(w->Memo, QStringLiteral("Husk bøger"));
    EXPECT_EQ(lesson->ResComment, QStringLiteral("Husk bøger")) << "written back at once";
    // The typing is one undo step.
    EXPECT_TRUE(w->UndoButton->isEnabled());
    w->PopUpUndo->popup(w->UndoButton->mapToGlobal(QPoint(0, w->UndoButton->height())));
    // All the keystrokes together make one undo step, not one step per character.
    EXPECT_EQ(w->PopUpUndo->actions().size(), 1);
    w->PopUpUndo->hide();

    // An empty cell shows nothing; back on the lesson its comment is there again.
    QTest::mouseClick(w->TableGrid->viewport(), Qt::LeftButton, {}, Center(col, RowOf(lesson->Day(), hour)));
    EXPECT_FALSE(w->Memo->isEnabled());
    EXPECT_TRUE(w->Memo->toPlainText().isEmpty());
    QTest::mouseClick(w->TableGrid->viewport(), Qt::LeftButton, {}, Center(col, row));
    EXPECT_EQ(w->Memo->toPlainText(), QStringLiteral("Husk bøger"));

    // Undo brings the comment back as it was.
    QTest::mouseClick(w->UndoButton, Qt::LeftButton);
    // The memo edit was the only step, so undoing it leaves nothing to undo.
    EXPECT_FALSE(w->UndoButton->isEnabled());
    // The cell is clicked again so the memo reloads from the undone document.
    QTest::mouseClick(w->TableGrid->viewport(), Qt::LeftButton, {}, Center(col, row));
    EXPECT_EQ(w->Memo->toPlainText(), comment);
}

namespace {
// The overview with the platform's part of a drag played by the test: the
// drag of the binding list enters, moves over and is dropped on the grid.
class MultiGreloListTest : public MultiGreloTest {
protected:
    // `ToupleDragRunner` takes the place of the platform's drag loop, so drags started by the
    // binding list or the grid are delivered by `Deliver`. The destructor clears it so later tests
    // use the platform's drag again.
    MultiGreloListTest() { ToupleDragRunner = [this](QDrag& drag) { return Deliver(drag); }; }
    ~MultiGreloListTest() override { ToupleDragRunner = nullptr; }

    // Plays a drag on the grid viewport at `target`: enter, then a move, whose acceptance is saved
    // in `accepted`. A refused move ends with a leave event and `IgnoreAction`. Otherwise a drop
    // is sent, and its action is returned only if the drop was accepted.
    Qt::DropAction Deliver(QDrag& drag)
    {
        QWidget* over = w->TableGrid->viewport();
        // The drag events carry the keyboard modifiers held at that moment.
        const Qt::KeyboardModifiers m = QGuiApplication::keyboardModifiers();
        QDragEnterEvent enter(target, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, m);
        QCoreApplication::sendEvent(over, &enter);
        QDragMoveEvent move(target, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, m);
        QCoreApplication::sendEvent(over, &move);
        accepted = move.isAccepted();
        if (!accepted) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(over, &leave);
            return Qt::IgnoreAction;
        }
        QDropEvent drop(target, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, m);
        QCoreApplication::sendEvent(over, &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }
    // The list row of the binding, or -1.
    int ListRowOf(const TTouple* start) const
    {
        // A linear scan over the list rows that compares each row's start binding.
        for (int r = 0; r < w->BindingListBox->count(); ++r)
            if (w->BindingListBox->StartOfRow(r) == start) return r;
        return -1;
    }
    // Presses on the list's row and moves the mouse far enough to start its drag.
    void DragListRow(int row)
    {
        QWidget* list = w->BindingListBox->viewport();
        const QPoint from = w->BindingListBox->visualItemRect(w->BindingListBox->item(row)).center();
        QTest::mousePress(list, Qt::LeftButton, {}, from);
        // The move is built by hand so that its buttons include the held left button, 20 pixels
        // below the press, to start the list's drag.
        QMouseEvent move(QEvent::MouseMove, from + QPoint(0, 20), list->mapToGlobal(from + QPoint(0, 20)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list, &move);
        QTest::mouseRelease(list, Qt::LeftButton, {}, from + QPoint(0, 20));
    }

    // The viewport point where `Deliver` sends every drag event; each test sets it before starting
    // a drag.
    QPoint target;
    // Whether the grid accepted the last drag move, as read by `Deliver`.
    bool accepted = false;
};

// Takes the first movable one-hour binding of the school's first teacher off the grid.
TTouple* TakeOffOne(TKoData& d)
{
    // Picks the first start binding that is placed, movable, one hour long and enabled, and
    // belongs to the first teacher. Returns `nullptr` if there is none.
    for (TTouple* t : d.ToupleList) {
        if (!t->IsStart() || !t->Scheduled() || t->Unmovable() || t->GetModuleSize() != 1 ||
            t->Teacher() != d.TeacherList[1] || !t->Enabled())
            continue;
        // The delta values are reset before the removal and the totals updated after it, so the
        // saved school's totals agree with its placements.
        d.ResetDeltaVars();
        d.RemoveModule(t);
        d.UpdateTotals();
        return t;
    }
    return nullptr;
}
} // namespace

TEST_F(MultiGreloListTest, ABindingDraggedFromTheListIntoACellIsPlacedAndLeavesTheList)
{
    // The binding is taken off before the school file is written, so the opened school has an
    // unplaced binding for the list.
    path = WriteSchool(QStringLiteral("oversigt.grl"), [](TKoData& d) { ASSERT_NE(TakeOffOne(d), nullptr); });
    ASSERT_TRUE(document.Open(path, true));
    // The view is made directly, without the main window's command, so the test controls the
    // column line-up.
    w = std::make_unique<TMultiGrelo>(document);
    w->LineUp(rtTeacher);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    TTeacher* teacher = D().TeacherList[1];
    ASSERT_EQ(w->RessourceFromCol(1), teacher);
    ASSERT_EQ(w->TabBindingList->currentIndex(), 0);
    EXPECT_EQ(w->TabBindingList->tabText(0), GetUIText(622));
    // The list holds the column's unplaced bindings only.
    QTest::mouseClick(w->TableGrid->viewport(), Qt::LeftButton, {}, Center(1, 1));
    ASSERT_EQ(w->BindingListBox->Ressource(), teacher);
    ASSERT_GT(w->BindingListBox->count(), 0);
    TTouple* lesson = nullptr;
    for (int r = 0; r < w->BindingListBox->count(); ++r) {
        TTouple* s = w->BindingListBox->StartOfRow(r);
        EXPECT_FALSE(s->Scheduled()) << "a placed binding is listed";
        // The loop runs over every row, so it keeps the last matching one-hour binding of the
        // teacher.
        if (s->GetModuleSize() == 1 && s->Teacher() == teacher) lesson = s;
    }
    ASSERT_NE(lesson, nullptr);
    // A free hour of the teacher where the list's drop is accepted.
    int day = 0, hour = 0;
    for (int d = 1; d <= D().Greloperiod() && !day; ++d)
        for (int h = 1; h <= D().Grelotimer() && !day; ++h) {
            if (w->ToupleAtCell(1, RowOf(d, h))) continue;
            // Unlike the grid drags, the second field is false here; the drop is tested at every
            // free hour until one is accepted.
            TViewDrop drop{lesson, false, TDragMode::Plain, d, h, nullptr, teacher};
            if (w->Editing().TestDrop(drop) == 0) {
                day = d;
                hour = h;
            }
        }
    ASSERT_GT(day, 0);
    target = Center(1, RowOf(day, hour));
    const int row = ListRowOf(lesson);
    ASSERT_GE(row, 0);
    const int rowsBefore = w->BindingListBox->count();
    // The row is clicked first so it is selected before its drag starts.
    QTest::mouseClick(w->BindingListBox->viewport(), Qt::LeftButton, {},
                      w->BindingListBox->visualItemRect(w->BindingListBox->item(row)).center());
    DragListRow(row);

    EXPECT_TRUE(accepted);
    EXPECT_TRUE(driver.Texts.isEmpty()) << driver.Texts.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(lesson->Scheduled());
    EXPECT_EQ(lesson->Day(), day);
    EXPECT_EQ(lesson->Hour(), hour);
    EXPECT_EQ(w->ToupleAtCell(1, RowOf(day, hour)), lesson) << "the column shows it";
    EXPECT_TRUE(TotalsMatchRecount(D()));
    EXPECT_EQ(ListRowOf(lesson), -1) << "the list no longer offers it";
    EXPECT_EQ(w->BindingListBox->count(), rowsBefore - 1);
    EXPECT_TRUE(w->UndoButton->isEnabled());

    // "Alle" lists the unplaced bindings of every resource; the choice is kept.
    QTest::mouseClick(w->TabBindingList, Qt::LeftButton, {}, w->TabBindingList->tabRect(1).center());
    EXPECT_EQ(w->BindingListBox->Ressource(), nullptr);
    for (int r = 0; r < w->BindingListBox->count(); ++r) EXPECT_FALSE(w->BindingListBox->StartOfRow(r)->Scheduled());
    QTest::mouseClick(w->TabBindingList, Qt::LeftButton, {}, w->TabBindingList->tabRect(0).center());
    EXPECT_EQ(w->BindingListBox->Ressource(), teacher);

    // Undo puts it back into the list (the undone document has lessons of its own).
    QTest::mouseClick(w->UndoButton, Qt::LeftButton);
    EXPECT_TRUE(TotalsMatchRecount(D()));
    // The teacher is read again from the undone document instead of using `teacher`.
    EXPECT_EQ(w->BindingListBox->Ressource(), D().TeacherList[1]);
    EXPECT_EQ(w->BindingListBox->count(), rowsBefore);
}

// A lesson dragged from the grid onto the binding list leaves the grid and
// is offered by the list; one undo step brings it back.
TEST_F(MultiGreloListTest, ALessonDraggedFromTheGridOntoTheListLeavesTheGrid)
{
    Open();
    TTeacher* teacher = D().TeacherList[1];
    ASSERT_EQ(w->RessourceFromCol(1), teacher);
    int row = -1;
    // Searches from row 1 for a movable lesson whose start lasts one hour; `row` stays -1 if there
    // is none.
    for (int r = 1; r < w->TableGrid->RowCount() && row < 0; ++r)
        if (TTouple* t = w->ToupleAtCell(1, r); t && !t->Unmovable() && t->StartTouple()->GetModuleSize() == 1) row = r;
    ASSERT_GT(row, 0);
    TTouple* lesson = w->ToupleAtCell(1, row)->StartTouple();
    QWidget* view = w->TableGrid->viewport();
    const QPoint from = Center(1, row);
    // The click selects the cell before the drag, which sets the list the drop is checked against.
    QTest::mouseClick(view, Qt::LeftButton, {}, from);
    const int rowsBefore = w->BindingListBox->count();
    QWidget* list = w->BindingListBox;
    // The list's centre, mapped into viewport coordinates, lies outside the grid, so the release
    // happens over the list.
    const QPoint onList = view->mapFromGlobal(list->mapToGlobal(list->rect().center()));
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, from + QPoint(0, 6));
    QTest::mouseMove(view, onList);
    QTest::mouseRelease(view, Qt::LeftButton, {}, onList);

    EXPECT_TRUE(driver.Texts.isEmpty()) << driver.Texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(lesson->Scheduled());
    EXPECT_EQ(w->ToupleAtCell(1, row), nullptr);
    EXPECT_TRUE(TotalsMatchRecount(D()));
    EXPECT_GE(ListRowOf(lesson), 0) << "the list offers it";
    EXPECT_EQ(w->BindingListBox->count(), rowsBefore + 1);
    QTest::mouseClick(w->UndoButton, Qt::LeftButton);
    // Only a non-empty cell is checked, because the undone document has its own lesson objects.
    EXPECT_NE(w->ToupleAtCell(1, row), nullptr);
    EXPECT_EQ(w->BindingListBox->count(), rowsBefore);
    EXPECT_TRUE(TotalsMatchRecount(D()));
}

TEST_F(MultiGreloListTest, AListDropOnACellOfAnotherResourceIsRefusedAndChangesNothing)
{
    path = WriteSchool(QStringLiteral("oversigt.grl"), [](TKoData& d) { ASSERT_NE(TakeOffOne(d), nullptr); });
    ASSERT_TRUE(document.Open(path, true));
    w = std::make_unique<TMultiGrelo>(document);
    w->LineUp(rtTeacher);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QTest::mouseClick(w->TableGrid->viewport(), Qt::LeftButton, {}, Center(1, 1));
    ASSERT_GT(w->BindingListBox->count(), 0);
    TTouple* lesson = w->BindingListBox->StartOfRow(0);
    // Snapshot of the saved file before the drop. Comparing it with a save after the drop shows
    // that nothing in the document changed.
    const QByteArray before = [this] {
        EXPECT_TRUE(document.Grelo()->SavetoFile(false));
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Column 2 is another teacher: the lesson is not hers.
    ASSERT_NE(w->RessourceFromCol(2), lesson->Teacher());
    int hour = 1;
    while (hour < D().Grelotimer() && w->ToupleAtCell(2, RowOf(1, hour))) ++hour;
    target = Center(2, RowOf(1, hour));
    QTest::mouseClick(w->BindingListBox->viewport(), Qt::LeftButton, {},
                      w->BindingListBox->visualItemRect(w->BindingListBox->item(0)).center());
    DragListRow(0);
    // A list binding can only be dropped in its own resource's column, so the grid refuses it at
    // the move, and `Deliver` sends a leave instead of a drop.
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(lesson->Scheduled());
    EXPECT_FALSE(w->UndoButton->isEnabled());
    EXPECT_TRUE(TotalsMatchRecount(D()));
    EXPECT_TRUE(document.Grelo()->SavetoFile(false));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(MultiGreloTest, DoubleClickAndRetEditTheCellsBindingThroughTheBindingEditor)
{
    path = WriteSchool(QStringLiteral("oversigt.grl"));
    TProgramWindows windows(Window(), document);
    ASSERT_TRUE(document.Open(path, true));
    TTeacher* teacher = D().TeacherList[1];
    document.Grelo()->Extras.OverviewColumns = {teacher};
    // The main window's binding editor, watched on its way.
    auto& hook = Window().Windows().EditBinding;
    ASSERT_TRUE(bool(hook));
    std::vector<TTouple*> edited;
    auto real = hook;
    // The wrapper records each binding before forwarding to the saved hook, so the count rises as
    // soon as the editor is asked for.
    hook = [&edited, real](TTouple* t) {
        edited.push_back(t);
        return real(t);
    };
    TTouple* shown = nullptr;
    int editorsSeen = 0;
    auto rejectEditor = [&editorsSeen](TBindingEditor* e) {
        ++editorsSeen;
        QTest::keyClick(e, Qt::Key_Escape);
    };
    // This handler runs when the overview opens. The two binding-editor handlers queued after it
    // each close one editor with Escape.
    driver.Then<TMultiGrelo>([&shown, &edited](TMultiGrelo* m) {
        int row = 0;
        for (int r = 1; r < m->TableGrid->RowCount() && !shown; ++r)
            if ((shown = m->ToupleAtCell(1, r))) row = r;
        ASSERT_NE(shown, nullptr);
        m->TableGrid->ScrollToCell(1, row);
        QTest::mouseDClick(m->TableGrid->viewport(), Qt::LeftButton, {}, m->TableGrid->CellRect(1, row).center());
        EXPECT_EQ(edited.size(), 1u);
        // Shift+Insert ("Ret") on the same cell.
        QTest::keyClick(m->TableGrid, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(edited.size(), 2u);
        QTest::mouseClick(m->CloseButton, Qt::LeftButton);
    })
        .Then<TBindingEditor>(rejectEditor)
        .Then<TBindingEditor>(rejectEditor);
    // Opening the overview through the program windows starts the chain of queued handlers.
    Window().Windows().ShowMultiTable(nullptr);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(editorsSeen, 2);
    ASSERT_EQ(edited.size(), 2u);
    EXPECT_EQ(edited[0], shown);
    EXPECT_EQ(edited[1], shown);
    // Both editors were closed with Escape, so the lesson must still be placed.
    EXPECT_TRUE(shown->Scheduled()) << "a cancelled edit leaves the lesson where it was";
    EXPECT_TRUE(TotalsMatchRecount(D()));
}
