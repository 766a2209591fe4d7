// The overview's commands beyond moving lessons: printing the shown columns
// through the print chooser, switching a column to another resource ("Skift
// til"), the range menu (split and connect), the fault list and the cell
// menu's display items.
#include "tests/shell/fault_form_steps.h"
#include "overview_fixture.h"

#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/program_settings.h"
#include "persistence/table_options.h"
#include "planning_ui/fault_form.h"
#include "planning/fault_list.h"
#include "planning_ui/fault_status_form.h"
#include "printing_ui/print_window.h"
#include "printing_ui/select_multi_print_form.h"
#include "tests/model/fault_recount.h"
#include "bindings_ui/binding_list_box.h"
#include "views_ui/binding_list_menu.h"
#include "controls/ctrl_list_box.h"
#include "views_ui/overview.h"
#include "shell/program_windows.h"
#include "controls/select_ressource_dialogs.h"
#include "shell/settings_form.h"

#include <QFile>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QTabBar>
#include <QMessageBox>
#include <QImage>
#include <QInputDialog>
#include <QMenu>
#include <QTreeWidget>
#include <optional>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QToolButton>
#include <QStandardPaths>
#include <QTest>
#include <set>
#include <gtest/gtest.h>

namespace {
// Fixture for the overview's command tests, built on OverviewFixture, which supplies the window,
// document, driver and sandbox used below; it adds a helper that clicks a list row and one that
// runs an external program.
class MultiGreloCommandsTest : public OverviewFixture {
protected:
    // Scrolls before clicking because visualItemRect of a row outside the viewport gives a point
    // the mouse click would miss; the click lands at the centre of the row in viewport
    // coordinates.
    static void ClickItem(QListWidget* list, int row)
    {
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    // Waits with QProcess's default timeout of 30 seconds and returns an empty string if the
    // program fails to start or does not finish in time, so the callers' contains() checks then
    // fail instead of hanging; only standard output is read, decoded as UTF-8.
    static QString Run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished()) return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};
} // namespace

TEST_F(MultiGreloCommandsTest, PrintScreenPrintsTheOverviewPagesOfTheChosenColumns)
{
    // Both poppler tools are needed: pdfinfo reads the document title and pdftotext the page text,
    // so without them the test is skipped rather than failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    // The third column's teacher gets a name that no cell shows.
    path = WriteSchool(QStringLiteral("oversigt.grl"), [](TKoData& d) { d.TeacherList[3]->ResName = QStringLiteral("Qzxq"); });
    // The program windows are set up before the document is opened, and the print object is then
    // looked up among Window()'s children.
    TProgramWindows windows(Window(), document);
    ASSERT_TRUE(document.Open(path, true));
    TUdskrifter* print = Window().findChild<TUdskrifter*>();
    ASSERT_NE(print, nullptr);
    const QString pdf = sandbox.Path(QStringLiteral("oversigt.pdf"));
    // Sends the printer's output to a PDF in the sandbox so its title and text can be inspected
    // afterwards.
    print->Printer().setOutputFormat(QPrinter::PdfFormat);
    print->Printer().setOutputFileName(pdf);
    // Three columns with an empty one between: the chooser lists the three in column order.
    TTeacher* a = D().TeacherList[1];
    TTeacher* b = D().TeacherList[2];
    TTeacher* c = D().TeacherList[3];
    // The nullptr entry is an empty second column; the expected chooser list below is b, a, c, so
    // empty columns are left out and the order follows the columns.
    document.Grelo()->Extras.OverviewColumns = {b, nullptr, a, c};

    QStringList listed;
    // Each flag starts at the opposite of its expected value, so if the chooser's handler never
    // runs, all three checks fail.
    bool enabledAtStart = true, enabledWithTwo = false, enabledAfterDeselect = true;
    // The driver's handlers are expected in this order: the overview opens the print chooser, then
    // the chooser's handler runs; Done() later confirms each one ran.
    driver.Then<TMultiGrelo>([&](TMultiGrelo* m) {
        m->TableGrid->setFocus();
        // The view is sent a key release, not a press, for Print, and closing the overview
        // afterwards lets Trigger return.
        QTest::keyRelease(m->TableGrid, Qt::Key_Print);
        QTest::mouseClick(m->CloseButton, Qt::LeftButton);
    });
    driver.Then<TSelectMultiPrintForm>([&](TSelectMultiPrintForm* f) {
        // Names are read before any click, while nothing is chosen and the print button should
        // still be disabled.
        for (int i = 0; i < f->RessourceSelectListBox->count(); ++i) listed << f->RessourceSelectListBox->item(i)->text();
        enabledAtStart = f->PrintButton->isEnabled();
        // A click selects, a second click on the same name deselects.
        ClickItem(f->RessourceSelectListBox, 2);
        ClickItem(f->RessourceSelectListBox, 2);
        enabledAfterDeselect = f->PrintButton->isEnabled();
        ClickItem(f->RessourceSelectListBox, 0);
        ClickItem(f->RessourceSelectListBox, 1);
        enabledWithTwo = f->PrintButton->isEnabled();
        QTest::mouseClick(f->PrintButton, Qt::LeftButton);
    });
    // Opens the overview through its named action; the queued handlers run while it is shown.
    Trigger("Oversigtsgrelo1");
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(driver.Unexpected.isEmpty()) << driver.Unexpected.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(listed, (QStringList{b->ResName, a->ResName, c->ResName}));
    EXPECT_FALSE(enabledAtStart);
    EXPECT_FALSE(enabledAfterDeselect);
    EXPECT_TRUE(enabledWithTwo);

    // Printed at once, without a printer dialog, under the overview's title.
    ASSERT_TRUE(QFile::exists(pdf));
    // The title must match the UI text literally, so it is regex-escaped before following the
    // "Title:" label.
    const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+") + QRegularExpression::escape(GetUIText(449)))))
        << info.toStdString();
    // The "-" argument makes pdftotext write to standard output, which Run captures.
    const QString text = Run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Only the first 600 characters are printed on failure, to keep the message short.
    EXPECT_TRUE(text.contains(b->ResName)) << text.left(600).toStdString();
    EXPECT_TRUE(text.contains(a->ResName)) << text.left(600).toStdString();
    // The third teacher was not chosen: no page shows it.
    EXPECT_FALSE(text.contains(c->ResName)) << text.left(600).toStdString();
}

TEST_F(MultiGreloCommandsTest, PrintingAtOnceAsksBeforeReplacingTheFileThePrinterWrites)
{
    path = WriteSchool(QStringLiteral("oversigt.grl"));
    TProgramWindows windows(Window(), document);
    ASSERT_TRUE(document.Open(path, true));
    TUdskrifter* print = Window().findChild<TUdskrifter*>();
    ASSERT_NE(print, nullptr);
    const QString pdf = sandbox.Path(QStringLiteral("bog.pdf"));
    // Puts non-PDF bytes at the printer's output path so the test can tell whether the printout
    // replaced the file.
    TGreloSandbox::Write(pdf, QByteArrayLiteral("fourteen pages"));
    print->Printer().setOutputFormat(QPrinter::PdfFormat);
    print->Printer().setOutputFileName(pdf);
    document.Grelo()->Extras.OverviewColumns = {D().TeacherList[1], D().TeacherList[2]};
    // Runs the same print sequence twice, with only the answer to the overwrite question changing;
    // driver.Answer queues the button the next message box returns.
    const auto chooseTwo = [&](QMessageBox::StandardButton answer) {
        driver.Then<TMultiGrelo>([](TMultiGrelo* m) {
            m->TableGrid->setFocus();
            QTest::keyRelease(m->TableGrid, Qt::Key_Print);
            QTest::mouseClick(m->CloseButton, Qt::LeftButton);
        });
        driver.Then<TSelectMultiPrintForm>([](TSelectMultiPrintForm* f) {
            ClickItem(f->RessourceSelectListBox, 0);
            ClickItem(f->RessourceSelectListBox, 1);
            QTest::mouseClick(f->PrintButton, Qt::LeftButton);
        });
        driver.Answer(answer);
        Trigger("Oversigtsgrelo1");
        EXPECT_TRUE(driver.Done());
    };
    // No keeps the file as it was.
    chooseTwo(QMessageBox::No);
    // driver.Texts holds the texts of the message boxes shown; the last one must name the file
    // about to be replaced.
    ASSERT_FALSE(driver.Texts.isEmpty());
    EXPECT_TRUE(driver.Texts.last().contains(QFileInfo(pdf).fileName())) << driver.Texts.last().toStdString();
    // After No the file keeps its earlier bytes.
    EXPECT_EQ(TGreloSandbox::Bytes(pdf), QByteArrayLiteral("fourteen pages"));
    // Yes replaces it with the printout.
    chooseTwo(QMessageBox::Yes);
    // A PDF file begins with "%PDF", so this shows the printout was written over the old bytes.
    EXPECT_TRUE(TGreloSandbox::Bytes(pdf).startsWith("%PDF"));
    EXPECT_TRUE(driver.Unexpected.isEmpty()) << driver.Unexpected.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MultiGreloCommandsTest, FunctionKeysSwitchTheColumnToTheResourcesOfTheCellsLesson)
{
    Open();
    // A class column whose cell holds a lesson with a teacher and a room.
    TTouple* lesson = nullptr;
    // No break and no check on an earlier match, so the last matching lesson in the list is the
    // one used.
    for (TTouple* t : D().ToupleList)
        if (t->Scheduled() && t->Clas() && !t->Clas()->StandardRessource && t->Teacher() &&
            !t->Teacher()->StandardRessource && t->Room())
            lesson = t;
    ASSERT_NE(lesson, nullptr);
    // Column 1 shows the lesson's class and column 2 the first teacher; LineUpStored makes the
    // view take up the stored column list.
    document.Grelo()->Extras.OverviewColumns = {lesson->Clas(), D().TeacherList[1]};
    w->LineUpStored();
    // RowOf turns the lesson's day and hour into the grid row that shows it.
    const int row = RowOf(lesson->Day(), lesson->Hour());
    TTouple* shown = w->ToupleAtCell(1, row);
    ASSERT_NE(shown, nullptr);
    // The click makes (1, row) the current cell, which the function keys act on; the two
    // assertions confirm it before any key is sent.
    QTest::mouseClick(w->TableGrid->viewport(), Qt::LeftButton, {}, w->TableGrid->CellRect(1, row).center());
    ASSERT_EQ(w->TableGrid->Col(), 1);
    ASSERT_EQ(w->TableGrid->Row(), row);

    // F5 switches the current column to the teacher of the lesson in the current cell, and the
    // header becomes the UI text, a space and the teacher's name.
    QTest::keyClick(w->TableGrid, Qt::Key_F5);
    EXPECT_EQ(w->RessourceFromCol(1), shown->Teacher());
    EXPECT_EQ(w->ColHeader(1), GetUIText(607) + QLatin1Char(' ') + shown->Teacher()->ResName);
    EXPECT_EQ(w->RessourceFromCol(2), D().TeacherList[1]) << "only the current column changes";
    // The teacher's column shows the same lesson; F7 goes on to its room.
    TTouple* again = w->ToupleAtCell(1, row);
    ASSERT_NE(again, nullptr);
    QTest::keyClick(w->TableGrid, Qt::Key_F7);
    EXPECT_EQ(w->RessourceFromCol(1), again->Room());
    // The stored column list follows.
    EXPECT_EQ(document.Grelo()->Extras.OverviewColumns.front(), again->Room());

    // On an empty cell the list of the kind opens; cancelling changes nothing.
    int empty = -1;
    // Row 0 is the header row, so the search starts at row 1; the first row of column 1 without a
    // lesson is used.
    for (int r = 1; r < w->TableGrid->RowCount() && empty < 0; ++r)
        if (!w->ToupleAtCell(1, r)) empty = r;
    ASSERT_GT(empty, 0);
    w->TableGrid->SetCurrent(1, empty);
    TGreloObject* before = w->RessourceFromCol(1);
    QString title;
    // With no lesson in the cell, F6 opens the selection dialog instead of switching; the handler
    // reads its label and cancels.
    driver.Then<TSelectNewDlg>([&](TSelectNewDlg* dlg) {
        title = dlg->Label1->text();
        QTest::mouseClick(dlg->CancelButton, Qt::LeftButton);
    });
    QTest::keyClick(w->TableGrid, Qt::Key_F6);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(title, GetUIText(90));
    EXPECT_EQ(w->RessourceFromCol(1), before);
}

TEST_F(MultiGreloCommandsTest, ShiftFunctionKeysFillColumnsFromTheListDialog)
{
    Open();
    TRessourceList& teachers = D().TeacherList;
    // The dialog's list rows are clicked up to index 4, so more than four teachers are needed.
    ASSERT_GT(teachers.Count(), 4);
    TGreloObject* fourth = w->RessourceFromCol(4);
    // Column 2 is current, so the chosen teachers fill columns from 2 on.
    w->TableGrid->SetCurrent(2, 1);
    int selectedAtStart = -1;
    driver.Then<TSelectNewDlg>([&](TSelectNewDlg* dlg) {
        selectedAtStart = static_cast<int>(dlg->CtrlListBox->selectedItems().size());
        // Clicked out of order: the columns follow the list's order.
        ClickItem(dlg->CtrlListBox, 4);
        ClickItem(dlg->CtrlListBox, 1);
        QTest::mouseClick(dlg->OkButton, Qt::LeftButton);
    });
    QTest::keyClick(w->TableGrid, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(selectedAtStart, 0) << "nothing is chosen before the user clicks";
    EXPECT_EQ(w->RessourceFromCol(1), teachers[1]) << "columns left of the current one stay";
    EXPECT_EQ(w->RessourceFromCol(2), teachers[1]);
    EXPECT_EQ(w->RessourceFromCol(3), teachers[4]);
    EXPECT_EQ(w->RessourceFromCol(4), fourth) << "columns beyond the chosen ones stay";

    // One chosen class replaces the current column only.
    TGreloObject* third = w->RessourceFromCol(3);
    // The platform gives the view back the activation the dialog had.
    w->activateWindow();
    // The key below must reach the active view, or the dialog would not open from it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    driver.Then<TSelectNewDlg>([&](TSelectNewDlg* dlg) {
        ClickItem(dlg->CtrlListBox, 2);
        QTest::mouseClick(dlg->OkButton, Qt::LeftButton);
    });
    QTest::keyClick(w->TableGrid, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_TRUE(driver.Done());
    // List row 2 of the classes' dialog holds ClasList[2].
    EXPECT_EQ(w->RessourceFromCol(2), D().ClasList[2]);
    EXPECT_EQ(w->RessourceFromCol(3), third);
    EXPECT_TRUE(driver.Unexpected.isEmpty());
}

TEST_F(MultiGreloCommandsTest, ConnectIsRefusedForARangeOverTwoDays)
{
    Open();
    // Used as the first day's last hour, so the range below starts at the end of day 1 and runs
    // into day 2.
    const int hours = D().Grelotimer();
    const int lessons = D().ToupleList.Count();
    QWidget* view = w->TableGrid->viewport();
    // The plain click sets the range's anchor; the Shift click that follows extends it.
    QTest::mouseClick(view, Qt::LeftButton, {}, w->TableGrid->CellRect(1, RowOf(1, hours)).center());
    // Shift with a click selects the range: two columns, from the first day's last hour into the second day.
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, w->TableGrid->CellRect(2, RowOf(2, 1)).center());
    // The selection is held as a rectangle of columns and rows, here columns 1 to 2 from the last
    // hour of day 1 to the first hour of day 2.
    EXPECT_EQ(w->TableGrid->Selection(), QRect(QPoint(1, RowOf(1, hours)), QPoint(2, RowOf(2, 1))));
    // Shift+Menu opens the range menu instead of the cell menu.
    QTest::keyClick(w->TableGrid, Qt::Key_Menu, Qt::ShiftModifier);
    ASSERT_TRUE(w->RangeSelectPopUp->isVisible());
    // For this range split is disabled while connect is offered; the refusal comes only once
    // connect is chosen.
    EXPECT_FALSE(w->SplitAction->isEnabled());
    ASSERT_TRUE(w->ConnectAction->isEnabled());
    // Queues OK for the message that refuses the connection.
    driver.Answer(QMessageBox::Ok);
    QTest::mouseClick(w->RangeSelectPopUp, Qt::LeftButton, {},
                      w->RangeSelectPopUp->actionGeometry(w->ConnectAction).center());
    // WaitFor polls until the driver has handled the message, as it may come up after the click
    // has returned.
    ASSERT_TRUE(WaitFor([this] { return driver.Done(); }));
    ASSERT_EQ(driver.Texts.size(), 1);
    EXPECT_EQ(driver.Texts.front(), GetUIText(508));
    // A refused connection records no step, keeps the number of lessons and leaves the totals
    // matching a fresh recount.
    EXPECT_FALSE(document.Moves().GetExistMovesToUndo()) << "nothing was recorded";
    EXPECT_EQ(D().ToupleList.Count(), lessons);
    EXPECT_TRUE(TotalsMatchRecount(D()));
}

TEST_F(MultiGreloCommandsTest, TheRangeMenuSplitsABindingAndConnectsItAgainOverTwoColumns)
{
    Open();
    // A placed two-hour binding whose teacher column and class column show its lessons.
    TTouple* start = nullptr;
    int row = -1;
    // Loops on once a start is found but skips every later lesson; each candidate is a placed,
    // movable two-hour start with real teacher and class, and the columns are set to its teacher
    // and class for the checks below.
    for (TTouple* t : D().ToupleList) {
        if (start || !t->IsStart() || !t->Scheduled() || t->GetModuleSize() != 2 || t->Unmovable() || !t->Teacher() ||
            t->Teacher()->StandardRessource || !t->Clas() || t->Clas()->StandardRessource)
            continue;
        document.Grelo()->Extras.OverviewColumns = {t->Teacher(), t->Clas()};
        w->LineUpStored();
        const int r = RowOf(t->Day(), t->Hour());
        TTouple* upper = w->ToupleAtCell(1, r);
        TTouple* lower = w->ToupleAtCell(2, r + 1);
        // Maps a follow-on lesson to its start, so each hour of a binding compares equal to the
        // binding's start.
        auto startOf = [](TTouple* x) { return x && x->StartTouple() ? x->StartTouple() : x; };
        // The binding must show in the teacher's column at both hours and in the class's column at
        // the second hour, as the split and connect below use those three cells.
        if (startOf(upper) == t && startOf(lower) == t && startOf(w->ToupleAtCell(1, r + 1)) == t) {
            start = t;
            row = r;
        }
    }
    ASSERT_NE(start, nullptr);
    QWidget* view = w->TableGrid->viewport();
    // Click, Shift click and Shift+Menu: selects the range from (col1, row1) to (col2, row2) and
    // opens the range menu.
    auto range = [&](int col1, int row1, int col2, int row2) {
        QTest::mouseClick(view, Qt::LeftButton, {}, w->TableGrid->CellRect(col1, row1).center());
        QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, w->TableGrid->CellRect(col2, row2).center());
        QTest::keyClick(w->TableGrid, Qt::Key_Menu, Qt::ShiftModifier);
    };
    auto startAt = [&](int col, int r) {
        TTouple* t = w->ToupleAtCell(col, r);
        return t && t->StartTouple() ? t->StartTouple() : t;
    };

    // Split between the two hours of the teacher's column.
    range(1, row, 1, row + 1);
    ASSERT_TRUE(w->RangeSelectPopUp->isVisible());
    ASSERT_TRUE(w->SplitAction->isEnabled());
    QTest::mouseClick(w->RangeSelectPopUp, Qt::LeftButton, {}, w->RangeSelectPopUp->actionGeometry(w->SplitAction).center());
    TTouple* first = startAt(1, row);
    TTouple* second = startAt(1, row + 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // After the split each hour has its own start, each one hour long.
    EXPECT_NE(first, second) << "two bindings now";
    EXPECT_EQ(first->GetModuleSize(), 1);
    EXPECT_EQ(second->GetModuleSize(), 1);
    EXPECT_TRUE(TotalsMatchRecount(D()));

    // Connect the teacher's first hour with the class's second hour: one binding again.
    range(1, row, 2, row + 1);
    ASSERT_TRUE(w->RangeSelectPopUp->isVisible());
    QTest::mouseClick(w->RangeSelectPopUp, Qt::LeftButton, {},
                      w->RangeSelectPopUp->actionGeometry(w->ConnectAction).center());
    TTouple* joined = startAt(1, row);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->GetModuleSize(), 2);
    // The joined binding shows in both columns at both hours.
    EXPECT_EQ(startAt(2, row + 1), joined);
    EXPECT_EQ(startAt(1, row + 1), joined);
    EXPECT_TRUE(TotalsMatchRecount(D()));
    // A successful connect shows no message.
    EXPECT_TRUE(driver.Texts.isEmpty()) << driver.Texts.join(QLatin1Char('\n')).toStdString();

    // Two undo steps bring back the binding as it was.
    QTest::mouseClick(w->UndoButton, Qt::LeftButton);
    QTest::mouseClick(w->UndoButton, Qt::LeftButton);
    EXPECT_FALSE(document.Moves().GetExistMovesToUndo());
    EXPECT_TRUE(TotalsMatchRecount(D()));
}

TEST_F(MultiGreloCommandsTest, ConflictTablesLineUpTheResourcesOfTheCellsLessons)
{
    Open();
    // A teacher's lesson with a real class.
    TTouple* lesson = nullptr;
    // The first placed lesson with a real teacher and a real class.
    for (TTouple* t : D().ToupleList)
        if (!lesson && t->Scheduled() && t->Teacher() && !t->Teacher()->StandardRessource && t->Clas() &&
            !t->Clas()->StandardRessource)
            lesson = t;
    ASSERT_NE(lesson, nullptr);
    TTeacher* teacher = lesson->Teacher();
    // Column 1 shows a class and column 2 the teacher; the click below makes column 2 current, so
    // the command acts from there.
    document.Grelo()->Extras.OverviewColumns = {D().ClasList[1], teacher};
    w->LineUpStored();
    const int day = lesson->Day(), hour = lesson->Hour(), row = RowOf(day, hour);
    QTest::mouseClick(w->TableGrid->viewport(), Qt::LeftButton, {}, w->TableGrid->CellRect(2, row).center());
    TTouple* shown = w->ToupleAtCell(2, row);
    ASSERT_NE(shown, nullptr);

    // The cell menu holds the item under "Opstilling", with its key.
    QTest::keyClick(w->TableGrid, Qt::Key_Return);
    ASSERT_TRUE(w->TablePopUp->isVisible());
    QMenu* lineUp = nullptr;
    for (QAction* a : w->TablePopUp->actions())
        if (a->menu() && a->text() == GetUIText(1093)) lineUp = a->menu();
    ASSERT_NE(lineUp, nullptr);
    QAction* conflicts = nullptr;
    for (QAction* a : lineUp->actions())
        if (a->text() == GetUIText(1091)) conflicts = a;
    ASSERT_NE(conflicts, nullptr);
    EXPECT_TRUE(conflicts->isEnabled());
    // The menu shows Ctrl+F9 as the item's key, which the test then uses directly.
    EXPECT_EQ(conflicts->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F9));
    // Closes the menu first so the key goes to the grid.
    QTest::keyClick(w->TablePopUp, Qt::Key_Escape);

    // Ctrl+F9 fills the columns from the current one onward with the resources of the cell's
    // lesson, keeping the teacher in column 2.
    QTest::keyClick(w->TableGrid, Qt::Key_F9, Qt::ControlModifier);
    EXPECT_EQ(w->RessourceFromCol(1), D().ClasList[1]) << "columns left of the current one stay";
    EXPECT_EQ(w->RessourceFromCol(2), teacher);
    // The class of the lesson follows; every resource shown has a lesson at that hour, once, none built in.
    std::vector<TGreloObject*> shownRessources;
    int c = 2;
    // Collects from column 2 up to the first empty column or the last column; c ends on the column
    // after the collected ones.
    for (; c <= w->Columns().Count() && w->RessourceFromCol(c); ++c) shownRessources.push_back(w->RessourceFromCol(c));
    EXPECT_NE(std::find(shownRessources.begin(), shownRessources.end(), shown->Clas()), shownRessources.end());
    EXPECT_NE(std::find(shownRessources.begin(), shownRessources.end(), shown->Subject()), shownRessources.end());
    for (TGreloObject* r : shownRessources) {
        EXPECT_FALSE(r->StandardRessource) << r->ResName.toStdString();
        EXPECT_EQ(std::count(shownRessources.begin(), shownRessources.end(), r), 1) << r->ResName.toStdString();
        // Builds a timetable for each shown resource to check it has a lesson at the same day and
        // hour.
        TTimeTable model(&D(), r);
        EXPECT_NE(model.GetTouple(day, hour), nullptr) << r->ResName.toStdString();
    }
    // The teacher, the lesson's class and its subject are all shown, so at least three resources
    // are expected.
    EXPECT_GT(shownRessources.size(), 2u);
    EXPECT_EQ(w->RessourceFromCol(c), nullptr) << "the column after them is emptied";
    // The stored list follows the view; entry 1 is column 2.
    EXPECT_EQ(document.Grelo()->Extras.OverviewColumns[1], teacher);
}

TEST_F(MultiGreloCommandsTest, TheBindingListsMenuDisbandsIntoSinglesAsOneUndoStep)
{
    // A double lesson of a teacher taken off the grid.
    path = WriteSchool(QStringLiteral("oversigt.grl"), [](TKoData& d) {
        // Takes the first placed, movable, enabled two-hour start of a real teacher off the grid,
        // updates the totals and returns, so exactly one binding is removed before the file is
        // written.
        for (TTouple* t : d.ToupleList)
            if (t->IsStart() && t->Scheduled() && !t->Unmovable() && t->GetModuleSize() == 2 && t->Enabled() &&
                t->Teacher() && !t->Teacher()->StandardRessource) {
                d.ResetDeltaVars();
                d.RemoveModule(t);
                d.UpdateTotals();
                return;
            }
    });
    ASSERT_TRUE(document.Open(path, true));
    TTouple* off = nullptr;
    // Looks for an unplaced enabled two-hour start of a real teacher after opening, rather than
    // reusing a pointer from the data the file was written from.
    for (TTouple* t : D().ToupleList)
        if (!off && t->IsStart() && !t->Scheduled() && t->GetModuleSize() == 2 && t->Enabled() && t->Teacher() &&
            !t->Teacher()->StandardRessource)
            off = t;
    ASSERT_NE(off, nullptr);
    TTeacher* teacher = off->Teacher();
    document.Grelo()->Extras.OverviewColumns = {teacher};
    // Open() is not used here, so the view is built now, after the document is opened and the
    // stored column list is set to the teacher.
    w = std::make_unique<TMultiGrelo>(document);
    w->LineUpStored();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // The "Ressource" tab: the unplaced bindings of the current column's teacher.
    QTest::mouseClick(w->TabBindingList, Qt::LeftButton, {}, w->TabBindingList->tabRect(0).center());
    TBindingListBox* list = w->BindingListBox;
    // Counts list rows whose start has the given length; a two-hour binding fills two rows, so
    // disbanding one lowers rowsOf(2) by 2 and raises rowsOf(1) by 2.
    auto rowsOf = [list](int size) {
        int n = 0;
        for (int r = 0; r < list->count(); ++r)
            if (list->StartOfRow(r) && list->StartOfRow(r)->GetModuleSize() == size) ++n;
        return n;
    };
    int row = -1;
    for (int r = 0; r < list->count() && row < 0; ++r)
        if (list->StartOfRow(r) == off) row = r;
    ASSERT_GE(row, 0);
    const int doubles = rowsOf(2), singles = rowsOf(1);
    const QPoint at = list->visualItemRect(list->item(row)).center();
    // The click selects the row; the context-menu event is then sent straight to the viewport at
    // the same point, as from the mouse.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &menu);
    ASSERT_TRUE(w->BindingListMenu->isVisible());
    EXPECT_EQ(w->BindingListMenu->CompletelyAction->text(), GetUIText(1092));
    ASSERT_TRUE(w->BindingListMenu->CompletelyAction->isEnabled());
    // Triggering the action directly does the disband; the menu is then hidden, as it stays open
    // otherwise.
    w->BindingListMenu->CompletelyAction->trigger();
    w->BindingListMenu->hide();
    // The double lesson's two rows are two single lessons now.
    EXPECT_EQ(rowsOf(2), doubles - 2);
    EXPECT_EQ(rowsOf(1), singles + 2);
    EXPECT_TRUE(TotalsMatchRecount(D()));
    ASSERT_TRUE(w->UndoButton->isEnabled());
    // A single undo brings both counts back, so the disband was one step.
    QTest::mouseClick(w->UndoButton, Qt::LeftButton);
    EXPECT_EQ(rowsOf(2), doubles);
    EXPECT_EQ(rowsOf(1), singles);
    EXPECT_TRUE(TotalsMatchRecount(D()));
}

TEST_F(MultiGreloCommandsTest, DeleteTakesTheLessonsOfARangeOverTwoColumnsOffInOneStep)
{
    Open();
    // Two teachers' columns, the first day's hours 1 to 3.
    const int top = RowOf(1, 1), bottom = RowOf(1, 3);
    std::set<TTouple*> lessons;
    for (int c = 1; c <= 2; ++c)
        for (int r = top; r <= bottom; ++r)
            if (TTouple* t = w->ToupleAtCell(c, r)) lessons.insert(t->StartTouple() ? t->StartTouple() : t);
    ASSERT_GT(lessons.size(), 1u);
    // Counts the six cells that show any lesson, before and after the delete.
    auto shownCells = [&] {
        int n = 0;
        for (int c = 1; c <= 2; ++c)
            for (int r = top; r <= bottom; ++r) n += w->ToupleAtCell(c, r) ? 1 : 0;
        return n;
    };
    const int shownBefore = shownCells();
    QWidget* view = w->TableGrid->viewport();
    QTest::mouseClick(view, Qt::LeftButton, {}, w->TableGrid->CellRect(1, top).center());
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, w->TableGrid->CellRect(2, bottom).center());
    // Delete acts on the whole range from (1, top) to (2, bottom) selected by the click and Shift
    // click.
    QTest::keyClick(w->TableGrid, Qt::Key_Delete);
    // Each cell's lesson is off the grid (a cell with further lessons shows the next).
    for (TTouple* t : lessons) EXPECT_FALSE(t->Scheduled());
    EXPECT_LT(shownCells(), shownBefore);
    EXPECT_TRUE(TotalsMatchRecount(D()));
    // One step, named after the range.
    QMenu* steps = w->UndoButton->menu();
    // Emitting aboutToShow lets the undo menu fill its entries without being shown.
    emit steps->aboutToShow();
    ASSERT_EQ(steps->actions().size(), 1);
    const QString step = steps->actions()[0]->text();
    // The step's name ends with "++[", the first day's name, " 1 - 3] -> " and a UI text, so the
    // range's day and hours are part of the name.
    EXPECT_TRUE(step.endsWith(QStringLiteral("++[") + ProgramSettings.sGrelo.DayName(1) + QStringLiteral(" 1 - 3] -> ") +
                              GetUIText(639)))
        << step.toStdString();
    // The undo button brings every cell back.
    QTest::mouseClick(w->UndoButton, Qt::LeftButton);
    // One undo shows every cell as before and leaves nothing to undo.
    EXPECT_EQ(shownCells(), shownBefore);
    EXPECT_FALSE(document.Moves().GetExistMovesToUndo());
    EXPECT_TRUE(TotalsMatchRecount(D()));
}

TEST_F(MultiGreloCommandsTest, TheLockItemIsTickedForALockedSelection)
{
    Open();
    int row = -1;
    // The first row of column 1 whose lesson is neither locked nor auto-locked, so locking it
    // changes the menu's tick.
    for (int r = 1; r < w->TableGrid->RowCount() && row < 0; ++r)
        if (TTouple* t = w->ToupleAtCell(1, r); t && !t->Unmovable() && !t->fAutoLock) row = r;
    ASSERT_GT(row, 0);
    QTest::mouseClick(w->TableGrid->viewport(), Qt::LeftButton, {}, w->TableGrid->CellRect(1, row).center());
    // The item is looked up each time the menu opens, so its checked state is read from the menu
    // as it is then.
    auto lockItem = [this]() -> QAction* {
        for (QAction* a : w->TablePopUp->actions())
            if (a->text() == GetUIText(1089)) return a;
        return nullptr;
    };
    QTest::keyClick(w->TableGrid, Qt::Key_Return);
    ASSERT_NE(lockItem(), nullptr);
    EXPECT_FALSE(lockItem()->isChecked());
    QTest::keyClick(w->TablePopUp, Qt::Key_Escape);
    // Ctrl+Insert locks the lesson in the current cell; the next opening of the menu must show the
    // item ticked.
    QTest::keyClick(w->TableGrid, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_TRUE(w->ToupleAtCell(1, row)->Unmovable());
    QTest::keyClick(w->TableGrid, Qt::Key_Return);
    EXPECT_TRUE(lockItem()->isChecked());
    QTest::keyClick(w->TablePopUp, Qt::Key_Escape);
    EXPECT_TRUE(TotalsMatchRecount(D()));
}

// F4 lists every fault; the chosen teacher's fault, not shown in any column,
// takes the current column over at the fault's cell. F9 shows the fault status.
TEST_F(MultiGreloCommandsTest, F4ShowsTheChosenFaultsResourceInTheCurrentColumnAtItsCell)
{
    // The program windows are set up first, as the overview here is opened through Trigger.
    TProgramWindows windows(Window(), document);
    path = WriteSchool(QStringLiteral("oversigt.grl"));
    ASSERT_TRUE(document.Open(path, true));
    TFaultListRequest request;
    // All fault counters are on, so every kind of fault is listed.
    request.Counters = AllFaultCounters();
    std::optional<TFaultObject> target;
    // Day 1 hour 1 is excluded, the cell row 1 is set to before F4, so the move is visible in the
    // day and hour read afterwards.
    for (const TFaultObject& f : ListFaults(D(), request))
        if (!target && f.Ressource->Kind() == rtTeacher && f.DayNumber >= 1 && f.HourNumber >= 1 &&
            (f.DayNumber > 1 || f.HourNumber > 1))
            target = f;
    ASSERT_TRUE(target) << "the school has no teacher fault away from the first cell";
    TClas* a = D().ClasList[1];
    TClas* b = D().ClasList[2];
    // Two classes, so the teacher of the chosen fault is in no column.
    document.Grelo()->Extras.OverviewColumns = {a, b};

    TGreloObject* shownAfter = nullptr;
    TGreloObject* otherAfter = nullptr;
    int dayAfter = 0, hourAfter = 0;
    bool statusShown = false;
    driver.Then<TMultiGrelo>([&](TMultiGrelo* m) {
        m->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m));
        m->TableGrid->setFocus();
        // Column 2 is current, so F4 must replace column 2 and leave column 1 showing a.
        m->TableGrid->SetCurrent(2, 1);
        // F4 opens the fault form; its handler, queued next, chooses the target fault, and the
        // values below are read after F4 returns.
        QTest::keyClick(m->TableGrid, Qt::Key_F4);
        shownAfter = m->RessourceFromCol(m->TableGrid->Col());
        otherAfter = m->RessourceFromCol(1);
        dayAfter = m->DayFrom(m->TableGrid->Row());
        hourAfter = m->HourFrom(m->TableGrid->Row());
        // Waits for the view to be active again after the fault form, so F9 reaches the grid and
        // opens the status form.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m));
        QTest::keyClick(m->TableGrid, Qt::Key_F9);
        QTest::mouseClick(m->CloseButton, Qt::LeftButton);
    });
    driver.Then<TFaultForm>([&](TFaultForm* form) { GoToListedFault(form, *target); });
    driver.Then<TShowFaultStatusForm>([&](TShowFaultStatusForm* form) {
        statusShown = true;
        form->reject();
    });
    Trigger("Oversigtsgrelo1");
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(driver.Unexpected.isEmpty()) << driver.Unexpected.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shownAfter, target->Ressource);
    EXPECT_EQ(otherAfter, a);
    EXPECT_EQ(dayAfter, target->DayNumber);
    EXPECT_EQ(hourAfter, target->HourNumber);
    EXPECT_TRUE(statusShown);
}

// The cell menu's display items: binding texts, colours by resource type,
// the settings dialog for the overview, and a bookmark in the undo list.
TEST_F(MultiGreloCommandsTest, TheCellMenusDisplayItemsAndBookmark)
{
    TProgramWindows windows(Window(), document);
    path = WriteSchool(QStringLiteral("oversigt.grl"));
    ASSERT_TRUE(document.Open(path, true));
    document.Grelo()->Extras.OverviewColumns = {D().ClasList[1], D().ClasList[2]};
    // Kept so the test can check that toggling the text mode twice leaves it as it was.
    const bool textModeBefore = TableOptions.TextMode;
    // Matches an item by its text or, for a submenu, by the submenu's title.
    auto item = [](QMenu* menu, int text) -> QAction* {
        for (QAction* a : menu->actions())
            if (a->text() == GetUIText(text) || (a->menu() && a->menu()->title() == GetUIText(text))) return a;
        return nullptr;
    };
    // Opens the cell menu with Return and clicks the item; returns its submenu, or null when it
    // has none. A missing item adds a failure and hides the menu so the test can go on.
    auto choose = [&](TMultiGrelo* m, int text) {
        QTest::keyClick(m->TableGrid, Qt::Key_Return);
        QAction* a = item(m->TablePopUp, text);
        if (!a) {
            ADD_FAILURE() << "no item " << text;
            m->TablePopUp->hide();
            return static_cast<QMenu*>(nullptr);
        }
        QTest::mouseClick(m->TablePopUp, Qt::LeftButton, {}, m->TablePopUp->actionGeometry(a).center());
        return a->menu();
    };
    bool textMode = false, greyed = true;
    TRessourceType colourType = rtAny;
    TTableType tableType = ttSingle;
    QImage plain, coloured;
    QStringList undoItems;
    driver.Then<TMultiGrelo>([&](TMultiGrelo* m) {
        m->TableGrid->setFocus();
        m->TableGrid->SetCurrent(1, 1);
        // Choosing the item twice toggles the text mode and back; the value is read in between.
        choose(m, 646);
        textMode = TableOptions.TextMode;
        choose(m, 646);
        // The grid is grabbed before and after the teacher colours are chosen; the two images must
        // differ.
        plain = m->TableGrid->grab().toImage();
        if (QMenu* colours = choose(m, 96)) {
            QAction* teachers = item(colours, 606);
            if (teachers) QTest::mouseClick(colours, Qt::LeftButton, {}, colours->actionGeometry(teachers).center());
            else ADD_FAILURE() << "no teacher colours";
        }
        colourType = m->ColorResourceType;
        coloured = m->TableGrid->grab().toImage();
        // Opens the settings dialog; its handler reads the table type while the dialog is open,
        // which must be ttMulti for the overview.
        choose(m, 418);
        // A multi-column selection hides the fault items.
        QTest::mouseClick(m->TableGrid->viewport(), Qt::LeftButton, Qt::ShiftModifier, m->TableGrid->CellRect(2, 1).center());
        QTest::keyClick(m->TableGrid, Qt::Key_Return);
        greyed = m->FaultMenu->menuAction()->isVisible();
        QTest::keyClick(m->TablePopUp, Qt::Key_Escape);
        m->TableGrid->SetCurrent(1, 1);
        // Opens the input dialog for the bookmark's name; its handler enters the name and accepts.
        choose(m, 8);
        // Shows the undo list so its entries can be read, then hides it.
        m->PopUpUndo->popup(m->UndoButton->mapToGlobal(QPoint(0, m->UndoButton->height())));
        for (QAction* a : m->PopUpUndo->actions()) undoItems << a->text();
        m->PopUpUndo->hide();
        QTest::mouseClick(m->CloseButton, Qt::LeftButton);
    });
    driver.Then<TSettingsForm>([&](TSettingsForm* form) {
        tableType = TableOptions.TableType;
        form->reject();
    });
    driver.Then<QInputDialog>([&](QInputDialog* dialog) {
        dialog->setTextValue(QStringLiteral("Før fredag"));
        dialog->accept();
    });
    Trigger("Oversigtsgrelo1");
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(driver.Unexpected.isEmpty()) << driver.Unexpected.join(QLatin1Char('\n')).toStdString();
    // In between the mode was changed; at the end it is back as it began.
    EXPECT_NE(textMode, textModeBefore);
    EXPECT_EQ(TableOptions.TextMode, textModeBefore);
    EXPECT_EQ(colourType, rtTeacher);
    EXPECT_NE(plain, coloured);
    EXPECT_EQ(tableType, ttMulti);
    EXPECT_FALSE(greyed);
    // The next showing starts in the colour mode the view was left in.
    TMultiGrelo again(document);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(again.ColorResourceType, rtTeacher);
    again.hide();
    // The history names the bookmark after the time it was set.
    EXPECT_EQ(undoItems.filter(QRegularExpression(QStringLiteral("^\\(\\d\\d:\\d\\d:\\d\\d\\) Før fredag$"))).size(), 1)
        << undoItems.join(QLatin1Char('|')).toStdString();
}

// A column header dragged onto another column swaps the two columns; the
// stored column list follows.
TEST_F(MultiGreloCommandsTest, DraggingAHeaderOntoAnotherColumnSwapsTheTwo)
{
    Open();
    TGreloObject* first = w->RessourceFromCol(1);
    TGreloObject* second = w->RessourceFromCol(2);
    TGreloObject* third = w->RessourceFromCol(3);
    ASSERT_TRUE(first && second && third);
    QWidget* vp = w->TableGrid->viewport();
    // Row 0 holds the column headers.
    const QPoint from = w->TableGrid->CellRect(1, 0).center();
    const QPoint to = w->TableGrid->CellRect(3, 0).center();
    const QRect target = w->TableGrid->CellRect(3, 0);
    // The third header is grabbed before the drag to compare with its look while the button is
    // held.
    const QImage plain = vp->grab(target).toImage();
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    // The mouse moves to the third header without being released, so the drop has not happened
    // yet.
    QTest::mouseMove(vp, to);
    // While the button is held the header it would swap with is marked.
    EXPECT_NE(vp->grab(target).toImage(), plain);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    // Columns 1 and 3 swap, column 2 stays, and the current column follows the dragged header to
    // column 3.
    EXPECT_EQ(w->RessourceFromCol(1), third);
    EXPECT_EQ(w->RessourceFromCol(2), second);
    EXPECT_EQ(w->RessourceFromCol(3), first);
    EXPECT_EQ(w->TableGrid->Col(), 3);
    // Entries 0 and 2 of the stored list are columns 1 and 3.
    EXPECT_EQ(document.Grelo()->Extras.OverviewColumns.at(0), third);
    EXPECT_EQ(document.Grelo()->Extras.OverviewColumns.at(2), first);
    // A click on a header alone moves nothing.
    QTest::mouseClick(vp, Qt::LeftButton, {}, w->TableGrid->CellRect(2, 0).center());
    EXPECT_EQ(w->RessourceFromCol(2), second);
    EXPECT_EQ(w->RessourceFromCol(1), third);
}
