// The normal view driven as a user drives it: clicks, keys and drags on the
// offscreen platform, on a small school opened through the open-document
// layer. After every change the fault totals equal the independent recount;
// undoing every step gives back the saved file byte for byte.
#include "bindings_ui/binding_editor.h"
#include "bindings_ui/binding_list_box.h"
#include "persistence/timetable_file.h"
#include "bindings_ui/touple_drag.h"
#include "model/clas.h"
#include "tests/model/fault_recount.h"
#include "tests/model/school_builder_fixture.h"
#include "tests/persistence/grelo_sandbox.h"
#include "tests/support/scripted_interaction.h"
#include "views/drop_trial.h"
#include "controls/copies_dialog.h"
#include "controls/lesson_cell_painter.h"
#include "tests/support/modal_driver.h"
#include "tests/support/offscreen_app.h"
#include "document/open_document.h"
#include "controls/select_ressource_dialogs.h"
#include "views_ui/normal_view.h"
#include "controls/ui_services.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TTouple* StartOfBinding(TTouple* t) { return t && t->StartTouple() ? t->StartTouple() : t; }

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A week of 5 days x 6 hours:
//   7a: `group` (7a with AN | 7b with BO, parallel) Monday 1; `locked` (BO)
//       Friday 1, locked; `pair` (AN, two hours) unplaced
//   7b: `triple` (CE, three hours) Wednesday 1; `first` (AN) Thursday 1 and
//       `second` (BO) Thursday 2; `long` (CE, three hours) unplaced
std::unique_ptr<TKoData> MakeWeek()
{
    TSchoolBuilder s(5, 6);
    TClas* a = s.Class("7a");
    TClas* b = s.Class("7b");
    TTeacher* an = s.Teacher("AN");
    TTeacher* bo = s.Teacher("BO");
    TTeacher* ce = s.Teacher("CE");
    TRoom* r1 = s.Room("R1");
    TRoom* r2 = s.Room("R2");
    TSubject* da = s.Subject("DA");
    TSubject* ma = s.Subject("MA");
    TSubject* idr = s.Subject("IDR");
    s.Reset();
    TTouple* groupA = s.Binding(1, a, an, r1, ma);
    TTouple* groupB = s.Binding(1, b, bo, r2, ma);
    TTouple* group = s.Join({{groupA, 0}, {groupB, 0}});
    TTouple* locked = s.Binding(1, a, bo, r2, idr);
    s.Binding(2, a, an, r1, da); // pair
    TTouple* triple = s.Binding(3, b, ce, r1, ma);
    TTouple* first = s.Binding(1, b, an, r2, da);
    TTouple* second = s.Binding(1, b, bo, r1, idr);
    s.Binding(3, b, ce, r2, da); // long
    EXPECT_TRUE(s.Place(group, 1, 1));
    EXPECT_TRUE(s.Place(locked, 5, 1));
    locked->SetUnmovable(true);
    EXPECT_TRUE(s.Place(triple, 3, 1));
    EXPECT_TRUE(s.Place(first, 4, 1));
    EXPECT_TRUE(s.Place(second, 4, 2));
    return s.Take();
}

class SingleGreloTest : public ::testing::Test {
protected:
    SingleGreloTest()
    {
        EnsureOffscreenApp();
        sandbox.Attach(document.Holder());
        GreloUI().Interaction = &user;
        SetDefaultInteraction(&user);
        path = sandbox.Path(QStringLiteral("uge.grl"));
        {
            TGrelo g(path);
            g.MainData = MakeWeek();
            ApplyLabelsToDocument(ProgramSettings.sGrelo, *g.MainData);
            EXPECT_TRUE(g.SavetoFile(false));
        }
        EXPECT_TRUE(document.Open(path, false));
        // The file as the program writes the document it read.
        EXPECT_TRUE(document.Grelo()->SavetoFile(false));
        before = ReadAll(path);
        view = std::make_unique<TSingleGrelo>(document);
        view->resize(900, 600);
        ToupleDragRunner = [this](QDrag& drag) { return Deliver(&drag); };
    }
    ~SingleGreloTest() override
    {
        ToupleDragRunner = nullptr;
        view.reset();
        SetDefaultInteraction(nullptr);
        EXPECT_TRUE(driver.Unexpected.isEmpty()) << driver.Unexpected.join(QLatin1Char('\n')).toStdString();
    }

    TKoData& Data() { return *document.Data(); }
    TGreloObject* Named(TRessourceType type, const char* name)
    {
        TRessourceList* list = Data().GetListFromRessource(type);
        for (int i = 0; i < list->Count(); ++i)
            if ((*list)[i]->ResName == QLatin1String(name)) return (*list)[i];
        ADD_FAILURE() << "no resource " << name;
        return nullptr;
    }
    // The start lesson of the binding of `clas` with `teacher` of `size` hours.
    TTouple* Lesson(const char* clas, const char* teacher, int size = 0)
    {
        for (TTouple* t : Data().ToupleList)
            if (t->Clas() && t->Clas()->ResName == QLatin1String(clas) && t->Teacher() &&
                t->Teacher()->ResName == QLatin1String(teacher) && (size == 0 || t->GetModuleSize() == size))
                return t;
        ADD_FAILURE() << "no lesson " << clas << " " << teacher;
        return nullptr;
    }
    void Open(const char* clas)
    {
        view->Open(Named(rtClas, clas));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }
    // Chooses the resource in the picker.
    void Pick(const char* name)
    {
        QListWidget* picker = view->Picker();
        for (int i = 0; i < picker->count(); ++i)
            if (picker->item(i)->text() == QLatin1String(name))
                QTest::mouseClick(picker->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  picker->visualItemRect(picker->item(i)).center());
        ASSERT_NE(view->ViewRessource(), nullptr);
        ASSERT_EQ(view->ViewRessource()->ResName, QLatin1String(name));
    }
    QWidget* Cells() { return view->Grid()->viewport(); }
    QPoint Cell(int day, int hour) { return view->Grid()->CellRect(day, hour).center(); }
    void Click(int day, int hour, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::mouseClick(Cells(), Qt::LeftButton, m, Cell(day, hour));
    }
    // Selects the cells from (day, h1) to (day, h2) with Shift.
    void SelectRange(int day, int h1, int d2, int h2)
    {
        Click(day, h1);
        Click(d2, h2, Qt::ShiftModifier);
    }
    // Drags from a grid cell (pressing at `at` inside it) to another cell.
    void DragCell(int day, int hour, int toDay, int toHour, Qt::KeyboardModifiers m = Qt::NoModifier,
                  QPoint at = QPoint())
    {
        target = Cell(toDay, toHour);
        const QPoint from = at.isNull() ? Cell(day, hour) : at;
        QTest::mousePress(Cells(), Qt::LeftButton, m, from);
        QMouseEvent move(QEvent::MouseMove, from + QPoint(20, 0), Cells()->mapToGlobal(from + QPoint(20, 0)),
                         Qt::NoButton, Qt::LeftButton, m);
        QCoreApplication::sendEvent(Cells(), &move);
        QTest::mouseRelease(Cells(), Qt::LeftButton, m, from + QPoint(20, 0));
    }
    // Drags the list's row onto a cell.
    void DragListRow(int row, int toDay, int toHour, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        TBindingListBox* list = view->BindingList();
        ASSERT_LT(row, list->count());
        target = Cell(toDay, toHour);
        const QPoint from = list->visualItemRect(list->item(row)).center();
        QTest::mousePress(list->viewport(), Qt::LeftButton, m, from);
        QMouseEvent move(QEvent::MouseMove, from + QPoint(0, 20), list->viewport()->mapToGlobal(from + QPoint(0, 20)),
                         Qt::NoButton, Qt::LeftButton, m);
        QCoreApplication::sendEvent(list->viewport(), &move);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, m, from + QPoint(0, 20));
    }
    // The platform's part of a drag: enter and move over the target cell, and
    // the drop when the grid accepted the move.
    Qt::DropAction Deliver(QDrag* drag)
    {
        const Qt::KeyboardModifiers m = QGuiApplication::keyboardModifiers();
        QWidget* over = dropWidget ? dropWidget : Cells();
        QDragEnterEvent enter(target, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, m);
        QCoreApplication::sendEvent(over, &enter);
        if (onEnter) onEnter();
        QDragMoveEvent move(target, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, m);
        QCoreApplication::sendEvent(over, &move);
        accepted = move.isAccepted();
        refusalShown = view->InfoLabel()->text();
        if (!accepted) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(over, &leave);
            return Qt::IgnoreAction;
        }
        QDropEvent drop(target, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, m);
        QCoreApplication::sendEvent(over, &drop);
        return drop.dropAction();
    }
    void ClickUndo() { QTest::mouseClick(view->UndoButton(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8)); }
    int Steps() { return document.Moves().GetBookMarkLibrary().GetCount(); }

    TGreloSandbox sandbox;
    TScriptedInteraction user;
    TOpenDocument document;
    TModalDriver driver;
    QString path;
    QByteArray before;
    std::unique_ptr<TSingleGrelo> view;
    QPoint target;
    bool accepted = false;
    QString refusalShown;
    std::function<void()> onEnter;
    QWidget* dropWidget = nullptr; // where a drag ends (nullptr: the grid's cells)
};

TEST_F(SingleGreloTest, ChoosesResourcesByTabPickerAndKeys)
{
    Open("7a");
    EXPECT_EQ(view->NameLabel()->text(), QStringLiteral("7a"));
    // A simple class: lessons a day, latest start and earliest end, free
    // periods and control count (0 shows as " - ").
    auto* a = static_cast<TClas*>(Named(rtClas, "7a"));
    EXPECT_EQ(view->InfoLabel()->text(), QStringLiteral("[%1,%2] [%3,%4] [ - , - ]")
                                             .arg(a->GetMinLessons(1))
                                             .arg(a->GetMaxLessons(1))
                                             .arg(a->SimpleLatestStart)
                                             .arg(a->SimpleEarliestFinish));
    EXPECT_EQ(view->TypeTabs()->currentIndex(), 1);
    // The picker lists the classes; a click shows the chosen one.
    QListWidget* picker = view->Picker();
    ASSERT_EQ(picker->count(), Data().ClasList.Count());
    int row7b = -1;
    for (int i = 0; i < picker->count(); ++i)
        if (picker->item(i)->text() == QLatin1String("7b")) row7b = i;
    ASSERT_GE(row7b, 0);
    QTest::mouseClick(picker->viewport(), Qt::LeftButton, Qt::NoModifier,
                      picker->visualItemRect(picker->item(row7b)).center());
    EXPECT_EQ(view->ViewRessource(), Named(rtClas, "7b"));
    // Ctrl+PgDn and Ctrl+PgUp step through the classes.
    TGreloObject* next = Data().GetNextRessource(view->ViewRessource());
    QTest::keyClick(view->Grid(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(view->ViewRessource(), next);
    QTest::keyClick(view->Grid(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(view->ViewRessource(), Data().GetPreviousRessource(next));
    Pick("7b");
    // The teacher tab on Wednesday 1 (CE's triple) shows that teacher.
    Click(3, 1);
    QTabBar* tabs = view->TypeTabs();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->ViewRessource() == Named(rtTeacher, "CE"); }, 15000));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(view->NameLabel()->text(), QStringLiteral("CE"));
    // Previous / next buttons.
    TGreloObject* ce = Named(rtTeacher, "CE");
    QTest::mouseClick(view->PrevButton(), Qt::LeftButton);
    EXPECT_EQ(view->ViewRessource(), Data().GetPreviousRessource(ce));
    EXPECT_NE(view->ViewRessource(), ce);
    QTest::mouseClick(view->NextButton(), Qt::LeftButton);
    EXPECT_EQ(view->ViewRessource(), ce);
}

TEST_F(SingleGreloTest, EditsByMouseAndKeysAndUndoesBackToTheSavedFile)
{
    Open("7a");
    // The planned counter: lessons in the timetable / all lessons of 7a.
    const QRegularExpression counter(QStringLiteral("^\\((\\d+) / (\\d+)\\)$"));
    const auto planned = [&] { return counter.match(view->PlannedLabel()->text()); };
    ASSERT_TRUE(planned().hasMatch()) << view->PlannedLabel()->text().toStdString();
    const int placedBefore = planned().captured(1).toInt();
    // 1. The double lesson from the list onto Tuesday 2: placed on hours 2-3.
    DragListRow(0, 2, 2);
    EXPECT_EQ(planned().captured(1).toInt(), placedBefore + 2);
    ASSERT_TRUE(accepted) << refusalShown.toStdString();
    TTouple* pair = Lesson("7a", "AN", 2);
    EXPECT_EQ(pair->Day(), 2);
    EXPECT_EQ(pair->Hour(), 2);
    EXPECT_EQ(view->Model().GetTouple(2, 3)->StartTouple(), pair);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
    EXPECT_TRUE(view->UndoButton()->isEnabled());
    const int afterPlace = Steps();

    // 2. Refused: the double by its second hour onto hour 1.
    DragCell(2, 3, 3, 1);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(refusalShown, GetUIText(utDropBeforeFirstHour));
    // ... and onto the locked lesson of Friday 1.
    DragCell(2, 2, 5, 1);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(refusalShown, GetUIText(utDropLockedCell));
    EXPECT_EQ(pair->Day(), 2);
    EXPECT_EQ(Steps(), afterPlace);

    // 3. Ctrl-drag 7a's lesson out of the parallel group onto Thursday 3.
    DragCell(1, 1, 4, 3, Qt::ControlModifier);
    ASSERT_TRUE(accepted) << refusalShown.toStdString();
    TTouple* a = Lesson("7a", "AN", 1);
    TTouple* b = Lesson("7b", "BO", 1);
    EXPECT_EQ(a->Day(), 4);
    EXPECT_EQ(a->Hour(), 3);
    EXPECT_EQ(b->Day(), 1);
    EXPECT_EQ(b->Hour(), 1);
    EXPECT_NE(a->StartTouple(), b->StartTouple());
    EXPECT_TRUE(TotalsMatchRecount(Data()));

    // 4. Lock the double's range with Ctrl+Insert, then unlock it.
    SelectRange(2, 2, 2, 3);
    QTest::keyClick(view->Grid(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_TRUE(pair->fUnmovable);
    QTest::keyClick(view->Grid(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_FALSE(pair->fUnmovable);

    // 5. Block Monday 6 red with the Alt buttons, twice: neutral again.
    for (int round = 0; round < 2; ++round) {
        QMouseEvent alt(QEvent::MouseMove, Cell(1, 6), Cells()->mapToGlobal(Cell(1, 6)), Qt::NoButton, Qt::NoButton,
                        Qt::AltModifier);
        QCoreApplication::sendEvent(Cells(), &alt);
        ASSERT_TRUE(view->BlockPanel()->isVisible());
        auto buttons = view->BlockPanel()->findChildren<QToolButton*>();
        ASSERT_EQ(buttons.size(), 5);
        QTest::mouseClick(buttons[0], Qt::LeftButton);
        EXPECT_EQ(BlockingOf(Named(rtClas, "7a"), 1, 6), round == 0 ? -2 : 0);
        EXPECT_TRUE(TotalsMatchRecount(Data()));
    }

    // 6. Split 7b's triple by its second and third hour.
    Pick("7b");
    SelectRange(3, 2, 3, 3);
    QTest::keyClick(view->Grid(), Qt::Key_Menu, Qt::ShiftModifier);
    ASSERT_TRUE(view->RangeMenu()->isVisible());
    view->RangeMenu()->actions()[0]->trigger(); // Split
    view->RangeMenu()->hide();
    TTouple* top = view->Model().GetTouple(3, 1);
    TTouple* bottom = view->Model().GetTouple(3, 3);
    ASSERT_TRUE(top && bottom);
    EXPECT_EQ(top->GetModuleSize(), 2);
    EXPECT_EQ(bottom->GetModuleSize(), 1);
    EXPECT_NE(top->StartTouple(), bottom->StartTouple());
    EXPECT_TRUE(TotalsMatchRecount(Data()));

    // 7. Connect Thursday 1 and 2 of 7b into one binding.
    SelectRange(4, 1, 4, 2);
    QTest::keyClick(view->Grid(), Qt::Key_Menu, Qt::ShiftModifier);
    view->RangeMenu()->actions()[1]->trigger(); // Connect
    view->RangeMenu()->hide();
    TTouple* joined = view->Model().GetTouple(4, 1);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->GetModuleSize(), 2);
    EXPECT_EQ(view->Model().GetTouple(4, 2)->StartTouple(), joined->StartTouple());
    EXPECT_TRUE(TotalsMatchRecount(Data()));

    // 8. Remove the connected binding with Delete.
    Click(4, 1);
    QTest::keyClick(view->Grid(), Qt::Key_Delete);
    EXPECT_EQ(view->Model().GetTouple(4, 1), nullptr);
    EXPECT_TRUE(TotalsMatchRecount(Data()));

    // Undo every step with the undo button: the saved file is the one before.
    for (int guard = 0; Steps() > 0 && guard < 40; ++guard) {
        ClickUndo();
        EXPECT_TRUE(TotalsMatchRecount(Data()));
    }
    EXPECT_EQ(Steps(), 0);
    EXPECT_FALSE(view->UndoButton()->isEnabled());
    EXPECT_EQ(view->ViewRessource(), Named(rtClas, "7b"));
    ASSERT_TRUE(document.Grelo()->SavetoFile(false));
    EXPECT_TRUE(ReadAll(path) == before) << "the file differs after undoing every step";
}

TEST_F(SingleGreloTest, SpacePicksAndPutsAndRefusalsAreSaid)
{
    Open("7b");
    // Pick the triple on Wednesday 1 and put it on Tuesday 2 (the arrow
    // keys move the current cell; a click would drop the pick).
    Click(3, 1);
    QTest::keyClick(view->Grid(), Qt::Key_Space);
    QTest::keyClick(view->Grid(), Qt::Key_Left);
    QTest::keyClick(view->Grid(), Qt::Key_Down);
    QTest::keyClick(view->Grid(), Qt::Key_Space);
    TTouple* triple = Lesson("7b", "CE", 3);
    EXPECT_EQ(triple->Day(), 2);
    EXPECT_EQ(triple->Hour(), 2);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
    // Picked by its first hour, put on hour 5 of 6: it would end after the day.
    driver.Answer(QMessageBox::Ok);
    Click(2, 2);
    QTest::keyClick(view->Grid(), Qt::Key_Space);
    QTest::keyClick(view->Grid(), Qt::Key_Left);
    for (int i = 0; i < 3; ++i) QTest::keyClick(view->Grid(), Qt::Key_Down);
    QTest::keyClick(view->Grid(), Qt::Key_Space);
    EXPECT_TRUE(driver.Done());
    ASSERT_FALSE(driver.Texts.isEmpty());
    EXPECT_EQ(driver.Texts.last(), GetUIText(utDropAfterLastHour));
    EXPECT_EQ(triple->Day(), 2);
}

TEST_F(SingleGreloTest, DragTintForetellsWhatTheDropDoes)
{
    Open("7b");
    const TFaultWeights weights = TFaultWeights::Of(Data());
    TBindingListBox* list = view->BindingList();
    // The unplaced three-hour binding of 7b: the only one listed.
    int row = -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->RowLines(i).join(QLatin1Char(' ')).contains(QLatin1String("CE"))) row = row < 0 ? i : row;
    ASSERT_GE(row, 0);
    ASSERT_FALSE(list->StartOfRow(row)->Scheduled());
    ASSERT_EQ(list->StartOfRow(row)->GetModuleSize(), 3);
    ASSERT_GE(row, 0);
    int checked = 0, refused = 0;
    for (int d = 1; d <= 5; ++d)
        for (int h = 1; h <= 6; ++h) {
            TDropTrialResult tint;
            bool tinted = false;
            onEnter = [&] {
                if (const TDropTrialResult* t = view->TintAt(d, h)) tint = *t, tinted = true;
            };
            const int hard = weights.Hard(Data().Total), soft = weights.Soft(Data().Total);
            const int steps = Steps();
            DragListRow(row, d, h);
            ASSERT_TRUE(tinted) << d << "/" << h;
            if (tint.Outcome == TDropOutcome::Refused) {
                EXPECT_FALSE(accepted) << d << "/" << h;
                EXPECT_EQ(Steps(), steps);
                ++refused;
                continue;
            }
            ASSERT_TRUE(accepted) << d << "/" << h;
            EXPECT_EQ(weights.Hard(Data().Total) - hard, tint.Hard) << d << "/" << h;
            EXPECT_EQ(weights.Soft(Data().Total) - soft, tint.Soft) << d << "/" << h;
            EXPECT_TRUE(TotalsMatchRecount(Data()));
            ++checked;
            ClickUndo();
        }
    onEnter = nullptr;
    EXPECT_GT(checked, 0);
    EXPECT_GT(refused, 0); // hours 5 and 6 cannot start a three-hour binding
    // Switched off in the menu: no tint.
    view->SetDragTintOn(false);
    bool tinted = false;
    onEnter = [&] { tinted = view->TintAt(1, 1) != nullptr; };
    DragListRow(row, 1, 2);
    EXPECT_FALSE(tinted);
}

TEST_F(SingleGreloTest, FitsTheWeekToTheWindowSpreadingTheRemainder)
{
    Open("7a");
    TSingleGreloGrid* grid = view->Grid();
    for (const int width : {700, 707, 911}) {
        view->resize(width, 560);
        QCoreApplication::processEvents();
        int sum = 0;
        for (int c = 1; c <= 5; ++c) {
            sum += grid->ColWidth(c);
            // The first columns take the remainder's pixels, one each.
            if (c > 1) EXPECT_TRUE(grid->ColWidth(c - 1) - grid->ColWidth(c) == 0 || grid->ColWidth(c - 1) - grid->ColWidth(c) == 1)
                << width;
        }
        EXPECT_GT(grid->ColWidth(1), 40) << width;
        // The week fits: no scroll bar in either direction.
        EXPECT_LE(grid->ContentWidth(), grid->viewport()->width()) << width;
        EXPECT_LE(grid->ContentHeight(), grid->viewport()->height()) << width;
        EXPECT_GE(grid->ContentWidth(), grid->viewport()->width() - 12) << width;
    }
}

TEST_F(SingleGreloTest, CrowdedCellsStepByTheDonkeysEarAndGoBackToTheList)
{
    view->Open(Named(rtTeacher, "AN"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // AN's double lesson of 7a onto Thursday 1, where AN teaches 7b already.
    DragListRow(0, 4, 1);
    ASSERT_TRUE(accepted) << refusalShown.toStdString();
    ASSERT_EQ(view->Model().GetDifferentBindings(4, 1), 2);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
    TTouple* shown = view->Model().GetTouple(4, 1)->StartTouple();
    // A click on the corner steps to the other binding, a second one back.
    const QPoint ear = view->Grid()->CellRect(4, 1).bottomRight() - QPoint(2, 2);
    QTest::mouseClick(Cells(), Qt::LeftButton, Qt::NoModifier, ear);
    EXPECT_NE(view->Model().GetTouple(4, 1)->StartTouple(), shown);
    QTest::mouseClick(Cells(), Qt::LeftButton, Qt::NoModifier, ear);
    EXPECT_EQ(view->Model().GetTouple(4, 1)->StartTouple(), shown);

    // The class tab on a cell of two classes asks which one to show.
    Click(4, 1);
    QStringList offered;
    driver.Then<TChangeToRessourceDlg>([&](TChangeToRessourceDlg* dlg) {
        for (int i = 0; i < dlg->ListBox1->count(); ++i) offered << dlg->ListBox1->item(i)->text();
        const auto found = dlg->ListBox1->findItems(QStringLiteral("7b"), Qt::MatchExactly);
        if (!found.isEmpty()) dlg->ListBox1->setCurrentItem(found.first());
        QTest::keyClick(dlg, Qt::Key_Return);
    });
    QTabBar* tabs = view->TypeTabs();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.Done(); }, 15000));
    offered.sort();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("7a"), QStringLiteral("7b")}));
    EXPECT_EQ(view->ViewRessource(), Named(rtClas, "7b"));
    EXPECT_EQ(tabs->currentIndex(), 1);
    view->SetViewRessource(Named(rtTeacher, "AN"));

    // Ctrl-drag AN's lesson of the parallel group on Monday 1 to the list: it
    // leaves its binding and the grid; 7b's lesson stays.
    dropWidget = view->BindingList()->viewport();
    DragCell(1, 1, 1, 1, Qt::ControlModifier);
    dropWidget = nullptr;
    TTouple* a = Lesson("7a", "AN", 1);
    EXPECT_FALSE(a->Scheduled());
    EXPECT_EQ(a->StartTouple(), a);
    EXPECT_EQ(Lesson("7b", "BO", 1)->Day(), 1);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
}

TEST_F(SingleGreloTest, UnlockingAskAboutAutoLocksAndNoKeepsThem)
{
    Open("7a");
    TTouple* locked = Lesson("7a", "BO", 1);
    document.Change(TDocumentChange::Placements, [&](TKoData&) { locked->SetAutoLock(true); });
    // The double on Friday 2-3, locked.
    DragListRow(0, 5, 2);
    ASSERT_TRUE(accepted) << refusalShown.toStdString();
    TTouple* pair = Lesson("7a", "AN", 2);
    Click(5, 2);
    QTest::keyClick(view->Grid(), Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_TRUE(pair->fUnmovable);
    // Friday 1-3: the first lesson is locked, so the range is unlocked; the
    // auto-locked one stays when the answer is No.
    user.Answers.push_back(TAnswer::No);
    SelectRange(5, 1, 5, 3);
    QTest::keyClick(view->Grid(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_FALSE(pair->fUnmovable);
    EXPECT_TRUE(locked->fAutoLock);
    EXPECT_TRUE(locked->fUnmovable);
    ASSERT_FALSE(user.Said.empty());
    EXPECT_EQ(user.Said.back().second, 641);
}

// The picker's popup item draws the listed teachers in their own colours
// (readable text on them) and plain again when unticked; the shown teacher
// stays chosen.
TEST_F(SingleGreloTest, PickerUsesResourceColoursOnRequest)
{
    Open("7b");
    TGreloObject* ce = Named(rtTeacher, "CE");
    ce->Color = 0x0000C0; // dark red, in the file's blue-green-red order
    // The teacher tab on Wednesday 1 (CE's triple in 7b) lists the teachers.
    Click(3, 1);
    QTabBar* tabs = view->TypeTabs();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->ViewRessource() == ce; }, 15000));
    QListWidget* picker = view->Picker();
    auto itemOf = [&](TGreloObject* r) -> QListWidgetItem* {
        for (int i = 0; i < picker->count(); ++i)
            if (picker->item(i)->data(Qt::UserRole).value<void*>() == r) return picker->item(i);
        return nullptr;
    };
    ASSERT_NE(itemOf(ce), nullptr);
    EXPECT_EQ(itemOf(ce)->background().style(), Qt::NoBrush);
    auto toggleColours = [&] {
        const QPoint at = picker->visualItemRect(itemOf(ce)).center();
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, picker->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(picker->viewport(), &menu);
        ASSERT_TRUE(view->PickerMenu()->isVisible());
        QAction* colours = view->PickerMenu()->actions().value(0);
        ASSERT_NE(colours, nullptr);
        ASSERT_EQ(colours->text(), GetUIText(96));
        QTest::mouseClick(view->PickerMenu(), Qt::LeftButton, {}, view->PickerMenu()->actionGeometry(colours).center());
    };
    toggleColours();
    ASSERT_NE(itemOf(ce), nullptr);
    EXPECT_EQ(itemOf(ce)->background().color(), QColorOf(ce->Color));
    EXPECT_EQ(itemOf(ce)->foreground().color(), QColorOf(ContrastTextColor(ce->Color)));
    EXPECT_EQ(picker->currentItem(), itemOf(ce));
    EXPECT_EQ(view->ViewRessource(), ce);
    toggleColours();
    EXPECT_EQ(itemOf(ce)->background().style(), Qt::NoBrush);
}

TEST_F(SingleGreloTest, ListMenuDeletesAnUnplacedBindingAsOneUndoStep)
{
    Open("7a");
    TBindingListBox* list = view->BindingList();
    ASSERT_EQ(list->count(), 2); // the double lesson, one row per hour
    const int lessons = Data().ToupleList.Count();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    const QPoint at = list->visualItemRect(list->item(0)).center();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &menu);
    ASSERT_TRUE(view->ListMenu()->isVisible());
    QAction* remove = nullptr;
    for (QAction* a : view->ListMenu()->actions())
        if (a->text() == GetUIText(132)) remove = a;
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(remove->isEnabled());
    remove->trigger();
    view->ListMenu()->hide();
    EXPECT_EQ(Data().ToupleList.Count(), lessons - 2);
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
    ClickUndo();
    EXPECT_EQ(Data().ToupleList.Count(), lessons);
    EXPECT_EQ(view->BindingList()->count(), 2);
}

TEST_F(SingleGreloTest, UndoMenuListsTheStepsNewestFirstAndGoesBackToTheChosenOne)
{
    Open("7b");
    Click(4, 1);
    QTest::keyClick(view->Grid(), Qt::Key_Delete);
    Click(4, 2);
    QTest::keyClick(view->Grid(), Qt::Key_Delete);
    ASSERT_EQ(Steps(), 2);
    QMenu* menu = view->UndoButton()->menu();
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 2);
    // The newest step names BO's lesson of Thursday 2.
    EXPECT_TRUE(menu->actions()[0]->text().contains(QLatin1String("BO"))) << menu->actions()[0]->text().toStdString();
    menu->actions()[1]->trigger(); // the oldest: both steps undone
    EXPECT_EQ(Steps(), 0);
    ASSERT_NE(view->Model().GetTouple(4, 1), nullptr);
    ASSERT_NE(view->Model().GetTouple(4, 2), nullptr);
    EXPECT_EQ(view->Model().GetTouple(4, 2)->Teacher()->ResName, QStringLiteral("BO"));
    EXPECT_TRUE(TotalsMatchRecount(Data()));
    ASSERT_TRUE(document.Grelo()->SavetoFile(false));
    EXPECT_TRUE(ReadAll(path) == before);
}

TEST_F(SingleGreloTest, TypingInAMemoIsOneUndoStepAndUndoBringsTheTextBack)
{
    Open("7b");
    auto* tabs = view->findChild<QTabBar*>(QStringLiteral("MemoTabControl"));
    auto* tableMemo = view->findChild<QPlainTextEdit*>(QStringLiteral("TableMemo"));
    auto* lessonMemo = view->findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
    ASSERT_TRUE(tabs && tableMemo && lessonMemo);
    // Each tab is named after what it shows; the picker comes first.
    EXPECT_EQ(tabs->tabText(0), GetUIText(213));
    EXPECT_EQ(tabs->tabText(1), GetUIText(511));
    EXPECT_EQ(tabs->tabText(2), GetUIText(296));
    EXPECT_TRUE(view->Picker()->isVisible());

    // The class's own text: a whole word typed is one step.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    ASSERT_TRUE(tableMemo->isVisible());
    tableMemo->setFocus();
    QTest::keyClicks(tableMemo, QStringLiteral("Husk"));
    ASSERT_TRUE(view->ViewRessource()->RessourceTableMemo.has_value());
    EXPECT_EQ(view->ViewRessource()->RessourceTableMemo->join(QLatin1Char('|')), QStringLiteral("Husk"));
    EXPECT_EQ(Steps(), 1);
    EXPECT_TRUE(view->UndoButton()->isEnabled());
    // The document's text is a step of its own.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
    EXPECT_TRUE(tableMemo->toPlainText().isEmpty());
    tableMemo->setFocus();
    QTest::keyClicks(tableMemo, QStringLiteral("Fælles"));
    EXPECT_EQ(document.Grelo()->Extras.Memo.join(QLatin1Char('|')), QStringLiteral("Fælles"));
    EXPECT_EQ(Steps(), 2);
    // A lesson's comment: one step, and one more after the user left the memo.
    Click(4, 1);
    TTouple* lesson = view->Model().GetTouple(4, 1);
    ASSERT_NE(lesson, nullptr);
    TTouple* start = lesson->StartTouple() ? lesson->StartTouple() : lesson;
    lessonMemo->setFocus();
    QTest::keyClicks(lessonMemo, QStringLiteral("Bøger"));
    EXPECT_EQ(start->ResComment, QStringLiteral("Bøger"));
    EXPECT_EQ(Steps(), 3);
    view->Grid()->setFocus();
    lessonMemo->setFocus();
    QTest::keyClicks(lessonMemo, QStringLiteral("!"));
    EXPECT_EQ(start->ResComment, QStringLiteral("Bøger!"));
    EXPECT_EQ(Steps(), 4);

    // Undo takes the texts back one typing at a time.
    ClickUndo();
    EXPECT_EQ(lessonMemo->toPlainText(), QStringLiteral("Bøger"));
    ClickUndo();
    EXPECT_TRUE(lessonMemo->toPlainText().isEmpty());
    EXPECT_EQ(document.Grelo()->Extras.Memo.join(QLatin1Char('|')), QStringLiteral("Fælles"));
    ClickUndo();
    EXPECT_TRUE(document.Grelo()->Extras.Memo.isEmpty());
    ClickUndo();
    EXPECT_EQ(Steps(), 0);
    EXPECT_FALSE(view->ViewRessource()->RessourceTableMemo.has_value() &&
                 !view->ViewRessource()->RessourceTableMemo->isEmpty());
    ASSERT_TRUE(document.Grelo()->SavetoFile(false));
    EXPECT_TRUE(ReadAll(path) == before) << "the file differs after undoing the memo edits";
}

TEST_F(SingleGreloTest, ColourMatchingMarksTheCellsSharingTheChosenResource)
{
    Open("7b");
    auto* match = view->findChild<QComboBox*>(QStringLiteral("cbColorMatchRessource"));
    ASSERT_NE(match, nullptr);
    // "-", then teacher: match by teacher.
    QTest::keyClick(match, Qt::Key_Down);
    ASSERT_EQ(match->currentIndex(), 1);
    Click(4, 2); // BO's lesson
    auto colourAt = [&](int day, int hour) {
        const QRect r = view->Grid()->CellRect(day, hour);
        return view->Grid()->viewport()->grab().toImage().pixelColor(r.bottomLeft() + QPoint(8, -8));
    };
    EXPECT_EQ(colourAt(1, 1), MatchColor());  // BO teaches 7b on Monday 1 too
    EXPECT_NE(colourAt(3, 1), MatchColor());  // CE
    EXPECT_NE(colourAt(4, 1), MatchColor());  // AN
    // Back to none: no match colours.
    QTest::keyClick(match, Qt::Key_Up);
    EXPECT_NE(colourAt(1, 1), MatchColor());
}

} // namespace

// The view comes back at the size it was left and with its colour mode.
TEST_F(SingleGreloTest, KeepsItsSizeAndColourModeForTheNextShowing)
{
    ProgramSettings.sProgram.SaveWindowPosition = true;
    Open("7a");
    auto colourItem = [](TSingleGrelo& v, int text) -> QAction* {
        for (QAction* a : v.TableMenu()->actions())
            if (a->menu() && a->menu()->title() == GetUIText(96))
                for (QAction* c : a->menu()->actions())
                    if (c->text() == GetUIText(text)) return c;
        return nullptr;
    };
    QAction* classes = colourItem(*view, 87);
    ASSERT_NE(classes, nullptr);
    QMenu* colours = nullptr;
    for (QAction* a : view->TableMenu()->actions())
        if (a->menu() && a->menu()->title() == GetUIText(96)) colours = a->menu();
    colours->popup(view->mapToGlobal(QPoint(10, 10)));
    QTest::mouseClick(colours, Qt::LeftButton, {}, colours->actionGeometry(classes).center());
    ASSERT_TRUE(classes->isChecked());
    view->resize(850, 620);
    QCoreApplication::processEvents();
    view->reject();

    TSingleGrelo again(document);
    again.Open(Named(rtClas, "7a"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(again.size(), QSize(850, 620));
    ASSERT_NE(colourItem(again, 87), nullptr);
    EXPECT_TRUE(colourItem(again, 87)->isChecked());
    EXPECT_FALSE(colourItem(again, 606)->isChecked());
    again.reject();
}

// While a binding is dragged, a legend over the grid names the five colours
// and the information label what the colour under the mouse means; a drop
// that double-books a teacher is made, and the label says which hard fault
// it added.
TEST_F(SingleGreloTest, TheTintIsExplainedAndADropNamesTheHardFaultItMade)
{
    Open("7a");
    TBindingListBox* list = view->BindingList();
    ASSERT_EQ(list->count(), 2); // `pair` (AN, two hours), one row per hour
    bool legendShown = false;
    QString legend;
    onEnter = [&] {
        legendShown = view->TintLegend() && view->TintLegend()->isVisible();
        if (legendShown) legend = view->TintLegend()->text();
    };
    // Thursday 1 and 2: AN teaches 7b in the first hour, R1 is taken in the second.
    DragListRow(0, 4, 1);
    onEnter = nullptr;
    ASSERT_TRUE(legendShown);
    for (const char* words : {"kan ikke placeres", "nye hårde fejl", "flere bløde fejl", "fejlene uændret", "færre fejl"})
        EXPECT_TRUE(legend.contains(QString::fromUtf8(words))) << words;
    EXPECT_TRUE(refusalShown.startsWith(QString::fromUtf8("nye hårde fejl (hårde fejl +2,"))) << refusalShown.toStdString();
    ASSERT_TRUE(accepted);
    EXPECT_EQ(Lesson("7a", "AN", 2)->Day(), 4);
    // AN teaches 7b in the first hour, and room R1 holds 7b in the second.
    EXPECT_EQ(view->InfoLabel()->text(),
              QString::fromUtf8("Ny hård fejl: Lærer: Overbelægning, Lokale: Overbelægning (høj)"));
    EXPECT_FALSE(view->TintLegend()->isVisible());
    EXPECT_TRUE(TotalsMatchRecount(Data()));
    // A drop that adds no hard fault leaves the label to the day's figures.
    ClickUndo();
    const int steps = Steps();
    DragListRow(0, 2, 1);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_FALSE(view->InfoLabel()->text().startsWith(QString::fromUtf8("Ny hård fejl")));
}

// "Ret" (Shift+Insert) and a double click on a lesson open the binding
// editor on its binding; its edit reaches the document and the grid. The
// binding list's double click opens it too; a cancelled edit changes nothing.
TEST_F(SingleGreloTest, RetAndDoubleClicksOpenTheBindingEditor)
{
    TBindingEditor editor(nullptr, &document);
    view->EditBinding = [&editor](TTouple* t) { return editor.EditBinding(t); };
    Open("7b");
    TTouple* triple = Lesson("7b", "CE", 3);
    ASSERT_EQ(triple->Day(), 3);
    // Offered on a lesson, not on an empty cell.
    Click(2, 1);
    emit view->TableMenu()->aboutToShow();
    EXPECT_FALSE(view->EditAction()->isEnabled());
    Click(3, 2);
    emit view->TableMenu()->aboutToShow();
    EXPECT_TRUE(view->EditAction()->isEnabled());

    // Shift+Insert: CE becomes BO in the three hours, in the same place.
    driver.Then<TBindingEditor>([&](TBindingEditor* e) {
        EXPECT_EQ(e->OldStartTouple(), triple);
        e->TeacherCombo->setFocus();
        QTest::keyClick(e->TeacherCombo, Qt::Key_Up);
        QTest::mouseClick(e->BtnSave, Qt::LeftButton);
    });
    QTest::keyClick(view->Grid(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_TRUE(driver.Done());
    for (int h = 1; h <= 3; ++h) {
        TTouple* t = view->Model().GetTouple(3, h);
        ASSERT_NE(t, nullptr) << h;
        EXPECT_EQ(t->GetResName(rtTeacher), QStringLiteral("BO")) << h;
    }
    EXPECT_TRUE(TotalsMatchRecount(Data()));

    // A double click on a lesson; cancelled, the document stays as it was.
    const QByteArray edited = WriteTimetable(Data(), TTimetableExtras{});
    bool opened = false;
    driver.Then<TBindingEditor>([&](TBindingEditor* e) {
        opened = e->OldStartTouple() == StartOfBinding(Lesson("7b", "AN"));
        e->reject();
    });
    QTest::mouseDClick(Cells(), Qt::LeftButton, Qt::NoModifier, Cell(4, 1));
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(opened);
    EXPECT_EQ(WriteTimetable(Data(), TTimetableExtras{}), edited);
    // On an empty cell nothing opens.
    QTest::mouseDClick(Cells(), Qt::LeftButton, Qt::NoModifier, Cell(2, 1));
    EXPECT_TRUE(driver.Unexpected.isEmpty());

    // The list of unplaced bindings: `long` (CE, three hours).
    TBindingListBox* list = view->BindingList();
    ASSERT_GT(list->count(), 0);
    TTouple* longBinding = StartOfBinding(Lesson("7b", "CE", 3));
    ASSERT_FALSE(longBinding->Scheduled());
    opened = false;
    driver.Then<TBindingEditor>([&](TBindingEditor* e) {
        opened = e->OldStartTouple() == longBinding;
        e->reject();
    });
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(opened);
    EXPECT_EQ(WriteTimetable(Data(), TTimetableExtras{}), edited);
}

// The list menu's Copy -> "Andet" asks with the copies dialog; the number
// typed is made as one undo step, a cancel makes none.
TEST_F(SingleGreloTest, ListMenuCopyOtherAsksTheNumberOfCopies)
{
    Open("7a");
    TBindingListBox* list = view->BindingList();
    ASSERT_EQ(list->count(), 2); // `pair`
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    QAction* other = nullptr;
    for (QMenu* m : view->ListMenu()->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (a->text() == GetUIText(156)) other = a;
    ASSERT_NE(other, nullptr);
    const int lessons = Data().ToupleList.Count();
    const int steps = Steps();
    driver.Then<TChooseCopiesForm>([](TChooseCopiesForm* form) {
        EXPECT_EQ(form->Spin()->maximum(), 30); // 5 days x 6 hours
        QTest::keyClicks(form->Spin(), QStringLiteral("2"));
        QTest::keyClick(form->Spin(), Qt::Key_Return);
    });
    other->trigger();
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(Data().ToupleList.Count(), lessons + 2 * 2);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
    driver.Then<TChooseCopiesForm>([](TChooseCopiesForm* form) { QTest::keyClick(form->Spin(), Qt::Key_Escape); });
    other->trigger();
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(Data().ToupleList.Count(), lessons + 2 * 2);
    EXPECT_EQ(Steps(), steps + 1);
}

// The cell menu's keys work in the grid without opening the menu: Ctrl+Insert
// locks and unlocks, Delete takes the lesson off the grid.
TEST_F(SingleGreloTest, CtrlInsertLocksAndDeleteRemovesFromTheGrid)
{
    Open("7b");
    TTouple* first = Lesson("7b", "AN");
    ASSERT_EQ(first->Day(), 4);
    Click(4, 1);
    QTest::keyClick(view->Grid(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_TRUE(first->fUnmovable);
    QTest::keyClick(view->Grid(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_FALSE(first->fUnmovable);
    QTest::keyClick(view->Grid(), Qt::Key_Delete);
    EXPECT_FALSE(first->Scheduled());
    EXPECT_EQ(view->Model().GetTouple(4, 1), nullptr);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
    // Undone step by step, the file is as it was.
    while (Steps() > 0) ClickUndo();
    EXPECT_TRUE(document.Grelo()->SavetoFile(false));
    EXPECT_EQ(ReadAll(path), before);
}
