#include "binding_windows_fixture.h"
#include "tests/support/list_widget_texts.h"

#include "bindings_ui/binding_dialog.h"
#include "bindings_ui/binding_editor.h"
#include "bindings_ui/binding_list_box.h"
#include "bindings_ui/binding_scroll_box.h"
#include "bindings_ui/binding_status_report.h"
#include "persistence/timetable_file.h"
#include "controls/ctrl_list_box.h"
#include "controls/num_pad.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>

namespace {
// Clicks the entry of the resource in the list (with the keys held).
void ClickEntry(TCtrlListBox* list, const QString& name, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == name) {
            list->scrollToItem(list->item(i));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, list->visualItemRect(list->item(i)).center());
            return;
        }
    ADD_FAILURE() << "no entry " << name.toStdString();
}

QByteArray Bytes(const TKoData& d) { return WriteTimetable(d, TTimetableExtras{}); }

// "teacher class" of every lesson of the binding, sorted, for each hour.
QStringList Hours(TTouple* start)
{
    QStringList out;
    for (int h = 0; h < start->GetModuleSize(); ++h) {
        QStringList at;
        start->ForEachInBinding([&](TTouple* x) {
            if (x->StartOffSet() == h) at << x->GetResName(rtTeacher) + QLatin1Char(' ') + x->GetResName(rtClas);
        });
        at.sort();
        out << at.join(QStringLiteral(", "));
    }
    return out;
}
} // namespace

// Classes 1a, 1b and a teaching group 1ab of both; teachers AN, BO, CE;
// subjects da, ma; a room. CE already teaches 1a one single hour of ma.
class BindingDialogTest : public BindingWindowsFixture {
protected:
    BindingDialogTest()
    {
        TSchoolBuilder s;
        c1a = s.Class(QStringLiteral("1a"));
        c1b = s.Class(QStringLiteral("1b"));
        s.Group(QStringLiteral("1ab"), {c1a, c1b});
        an = s.Teacher(QStringLiteral("AN"));
        bo = s.Teacher(QStringLiteral("BO"));
        ce = s.Teacher(QStringLiteral("CE"));
        s.Subject(QStringLiteral("da"));
        ma = s.Subject(QStringLiteral("ma"));
        s.Room(QStringLiteral("r1"));
        existing = s.Binding(1, c1a, ce, nullptr, ma);
        s.Reset();
        Open(s);
        editor = std::make_unique<TBindingEditor>(nullptr, &document);
        dialog = std::make_unique<TBindingDialog>(nullptr, &document, editor.get());
        dialog->PrepareShowing(nullptr, nullptr);
        dialog->show();
        before = Bytes(Data());
    }
    ~BindingDialogTest() override
    {
        if (dialog && !dialog->SecondaryBindingBox->Empty()) dialog->SecondaryBindingBox->DisconnectIntoPrimary();
    }

    // Selects exactly the class and the teacher and presses n on the pad.
    void Make(const QString& clas, const QString& teacher, int n)
    {
        ClickEntry(dialog->ClasListBox, clas);
        ClickEntry(dialog->TeacherListBox, teacher);
        QTest::mouseClick(dialog->NumPadCtrl->Keys().at(n - 1), Qt::LeftButton);
    }
    int Lessons() { return Data().ToupleList.Count(); }

    TClas *c1a = nullptr, *c1b = nullptr;
    TTeacher *an = nullptr, *bo = nullptr, *ce = nullptr;
    TSubject* ma = nullptr;
    TTouple* existing = nullptr;
    std::unique_ptr<TBindingEditor> editor;
    std::unique_ptr<TBindingDialog> dialog;
    QByteArray before;
};

TEST_F(BindingDialogTest, TwoClassesInParallelWithTwoTeachersAsADoubleLessonAndUndoBackToTheStart)
{
    EXPECT_EQ(dialog->NumPadCtrl->Keys().size(), 8);
    Make(QStringLiteral("1a"), QStringLiteral("AN"), 2);
    Make(QStringLiteral("1b"), QStringLiteral("BO"), 2);
    ASSERT_EQ(Lessons(), 5);
    TTouple* anDouble = Data().ToupleList[1];
    TTouple* boDouble = Data().ToupleList[3];
    EXPECT_EQ(Hours(anDouble), (QStringList{QStringLiteral("AN 1a"), QStringLiteral("AN 1a")}));
    EXPECT_EQ(Hours(boDouble), (QStringList{QStringLiteral("BO 1b"), QStringLiteral("BO 1b")}));

    // Both onto the table by Enter in the binding list, then connect.
    dialog->SecondaryBindingBox->Panel(0)->setFocus();
    EXPECT_FALSE(dialog->BtnConnectBinding->isEnabled());
    for (TTouple* t : {anDouble, boDouble}) {
        dialog->SecondaryBindingBox->SetLastFocusedPanel(dialog->SecondaryBindingBox->Panel(0));
        ASSERT_TRUE(dialog->BindingListBox->ShowTouple(t));
        QTest::keyClick(dialog->BindingListBox, Qt::Key_Return);
    }
    EXPECT_EQ(document.HoldingBoxesInUse(), 1);
    EXPECT_TRUE(dialog->BtnConnectBinding->isEnabled());
    // Closing is refused while lessons lie on the table.
    QTest::mouseClick(dialog->BtnClose, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(ui.Errors, std::vector<int>{650});
    QTest::mouseClick(dialog->BtnConnectBinding, Qt::LeftButton);

    TTouple* course = dialog->BindingListBox->CurrentBinding();
    ASSERT_NE(course, nullptr);
    EXPECT_EQ(Hours(course), (QStringList{QStringLiteral("AN 1a, BO 1b"), QStringLiteral("AN 1a, BO 1b")}));
    EXPECT_EQ(course->GetModuleSize(), 2);
    EXPECT_EQ(dialog->BindingListBox->RowLines(dialog->BindingListBox->currentRow()).size(), 2);
    EXPECT_EQ(document.HoldingBoxesInUse(), 0);
    EXPECT_FALSE(dialog->BtnConnectBinding->isEnabled());
    EXPECT_TRUE(TotalsMatchRecount(Data()));

    // Three steps: two bindings made, the table; newest first in the drop-down.
    ASSERT_EQ(dialog->UndoMenu->actions().size(), 3);
    EXPECT_TRUE(dialog->UndoMenu->actions()[0]->text().startsWith(GetUIText(41) + QStringLiteral(" \u2013 ")));
    EXPECT_TRUE(dialog->UndoMenu->actions()[2]->text().startsWith(GetUIText(105) + QStringLiteral(" [2] \u2013 AN 1a")))
        << dialog->UndoMenu->actions()[2]->text().toStdString();
    // The drop-down's oldest step goes back to the start and empties the history.
    dialog->UndoMenu->actions()[2]->trigger();
    EXPECT_EQ(Bytes(Data()), before);
    EXPECT_EQ(Lessons(), 1);
    EXPECT_FALSE(dialog->Undobutton->isEnabled());
    EXPECT_TRUE(TotalsMatchRecount(Data()));
}

TEST_F(BindingDialogTest, TheUndoButtonWalksBackOneStepAtATime)
{
    Make(QStringLiteral("1a"), QStringLiteral("AN"), 1);
    const QByteArray afterOne = Bytes(Data());
    Make(QStringLiteral("1b"), QStringLiteral("BO"), 3);
    Make(QStringLiteral("1a"), QStringLiteral("BO"), 2);
    EXPECT_EQ(Lessons(), 7);
    QTest::mouseClick(dialog->Undobutton, Qt::LeftButton);
    QTest::mouseClick(dialog->Undobutton, Qt::LeftButton);
    EXPECT_EQ(Bytes(Data()), afterOne);
    QTest::mouseClick(dialog->Undobutton, Qt::LeftButton);
    EXPECT_EQ(Bytes(Data()), before);
    EXPECT_FALSE(dialog->Undobutton->isEnabled());
}

TEST_F(BindingDialogTest, SeveralClassesMakeOneParallelBindingWithoutThePlaceholder)
{
    ClickEntry(dialog->ClasListBox, Data().NoClas->ResName);
    ClickEntry(dialog->ClasListBox, QStringLiteral("1a"), Qt::ControlModifier);
    ClickEntry(dialog->ClasListBox, QStringLiteral("1b"), Qt::ControlModifier);
    ClickEntry(dialog->TeacherListBox, QStringLiteral("AN"));
    EXPECT_EQ(dialog->ClasListBox->selectedItems().size(), 3);
    QTest::mouseClick(dialog->NumPadCtrl->Keys().at(1), Qt::LeftButton);
    ASSERT_EQ(Lessons(), 5);
    TTouple* made = dialog->BindingListBox->CurrentBinding();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Hours(made), (QStringList{QStringLiteral("AN 1a, AN 1b"), QStringLiteral("AN 1a, AN 1b")}));
    EXPECT_TRUE(ui.Errors.empty());
}

TEST_F(BindingDialogTest, RefusalsChangeNothingAndSayWhy)
{
    // Nothing chosen but the placeholders: no binding of nothing.
    for (TCtrlListBox* l : dialog->Lists) {
        l->scrollToItem(l->item(0));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(0)).center());
        ASSERT_TRUE(l->RessourceAt(l->currentRow())->StandardRessource);
    }
    QTest::mouseClick(dialog->NumPadCtrl->Keys().at(0), Qt::LeftButton);
    EXPECT_EQ(ui.Errors, std::vector<int>{381});
    EXPECT_EQ(Bytes(Data()), before);
    ui.Errors.clear();
    // Two lists with several entries.
    ClickEntry(dialog->ClasListBox, QStringLiteral("1a"));
    ClickEntry(dialog->ClasListBox, QStringLiteral("1b"), Qt::ControlModifier);
    ClickEntry(dialog->TeacherListBox, QStringLiteral("AN"));
    ClickEntry(dialog->TeacherListBox, QStringLiteral("BO"), Qt::ControlModifier);
    QTest::mouseClick(dialog->NumPadCtrl->Keys().at(1), Qt::LeftButton);
    EXPECT_EQ(ui.Errors, std::vector<int>{379});
    // A block longer than the day (a digit typed on a list; the day has 8 hours).
    ClickEntry(dialog->TeacherListBox, QStringLiteral("AN"));
    dialog->TeacherListBox->setFocus();
    const int current = dialog->TeacherListBox->currentRow();
    QTest::keyClick(dialog->TeacherListBox, Qt::Key_9);
    EXPECT_EQ(ui.Errors, (std::vector<int>{379, 850}));
    // The digit did not reach the list.
    EXPECT_EQ(dialog->TeacherListBox->currentRow(), current);
    EXPECT_EQ(Bytes(Data()), before);
    EXPECT_FALSE(dialog->Undobutton->isEnabled());
    // A typed digit that fits makes the binding.
    ClickEntry(dialog->ClasListBox, QStringLiteral("1b"));
    dialog->TeacherListBox->setFocus();
    QTest::keyClick(dialog->TeacherListBox, Qt::Key_3);
    EXPECT_EQ(Lessons(), 4);
}

TEST_F(BindingDialogTest, AConnectTheCreatorRefusesLeavesTheTableAndTheDocument)
{
    Make(QStringLiteral("1a"), QStringLiteral("AN"), 1);
    Make(QStringLiteral("1a"), QStringLiteral("BO"), 1);
    TTouple* first = Data().ToupleList[1];
    TTouple* second = Data().ToupleList[2];
    const QByteArray made = Bytes(Data());
    // 1a on hour 1 and hour 3: a gap inside the block.
    drags.Target = dialog->SecondaryBindingBox->Panel(0);
    auto dragOnto = [&](TTouple* t, int panel) {
        drags.Target = dialog->SecondaryBindingBox->Panel(panel);
        drags.At = QPoint(10, 5);
        ASSERT_TRUE(dialog->BindingListBox->ShowTouple(t));
        const QRect r = dialog->BindingListBox->visualItemRect(dialog->BindingListBox->item(dialog->BindingListBox->currentRow()));
        QTest::mousePress(dialog->BindingListBox->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QTest::mouseMove(dialog->BindingListBox->viewport(), r.center() + QPoint(0, 12));
        QTest::mouseRelease(dialog->BindingListBox->viewport(), Qt::LeftButton, Qt::NoModifier, r.center() + QPoint(0, 12));
    };
    dragOnto(first, 0);
    dragOnto(second, 2);
    ASSERT_EQ(dialog->SecondaryBindingBox->Panel(0)->Count(), 1);
    ASSERT_EQ(dialog->SecondaryBindingBox->Panel(2)->Count(), 1);
    ui.Forget();
    QTest::keyClick(dialog->SecondaryBindingBox->Panel(2), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(ui.Said.empty()); // the creator said why
    EXPECT_EQ(dialog->SecondaryBindingBox->Panel(0)->Count(), 1);
    EXPECT_EQ(dialog->SecondaryBindingBox->Panel(2)->Count(), 1);
    EXPECT_EQ(Lessons(), 3);
    // Del takes each lesson back into a binding of its own.
    QTest::keyClick(dialog->SecondaryBindingBox->Panel(2), Qt::Key_Delete);
    QTest::keyClick(dialog->SecondaryBindingBox->Panel(0), Qt::Key_Delete);
    EXPECT_TRUE(dialog->SecondaryBindingBox->Empty());
    EXPECT_EQ(document.HoldingBoxesInUse(), 0);
    EXPECT_EQ(Bytes(Data()), made);
}

// Hidden with a class chosen in its filter, the dialog hears that another
// document came (an open, an undo): it keeps nothing of the one that went
// (it read the freed classes while rebuilding its filter).
TEST_F(BindingDialogTest, HiddenItForgetsTheChosenResourcesOfADocumentThatWent)
{
    QTest::mouseClick(dialog->ToggleOf(rtClas), Qt::LeftButton);
    ClickEntry(dialog->ClasListBox, QStringLiteral("1b"));
    ASSERT_TRUE(dialog->ToggleOf(rtClas)->isChecked());
    dialog->hide();
    TSchoolBuilder other;
    other.Class(QStringLiteral("9z"));
    other.Reset();
    Open(other, QStringLiteral("andet.grl"));
    EXPECT_EQ(dialog->ClasListBox->count(), 0);
    // Shown again, it lists the new document's classes.
    dialog->PrepareShowing(nullptr, nullptr);
    dialog->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Items(dialog->ClasListBox).contains(QStringLiteral("9z")));
    EXPECT_FALSE(Items(dialog->ClasListBox).contains(QStringLiteral("1b")));
}

TEST_F(BindingDialogTest, TogglesControlAndCtrlAddsListsToTheFilter)
{
    Make(QStringLiteral("1a"), QStringLiteral("AN"), 1);
    Make(QStringLiteral("1b"), QStringLiteral("AN"), 2);
    Make(QStringLiteral("1b"), QStringLiteral("BO"), 1);
    // Every binding while no toggle is down.
    EXPECT_EQ(dialog->BindingListBox->count(), 5);
    ClickEntry(dialog->TeacherListBox, QStringLiteral("AN"));
    QTest::mouseClick(dialog->ToggleOf(rtTeacher), Qt::LeftButton);
    EXPECT_EQ(dialog->BindingListCaption(), GetUIText(643) + QStringLiteral(" (Lærere)"));
    EXPECT_EQ(dialog->BindingListBox->count(), 3); // AN's single and double
    // Ctrl adds the classes to the filter: AN's lessons of 1b.
    QTest::mouseClick(dialog->ToggleOf(rtClas), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(dialog->ToggleOf(rtTeacher)->isChecked());
    EXPECT_TRUE(dialog->ToggleOf(rtClas)->isChecked());
    ClickEntry(dialog->ClasListBox, QStringLiteral("1b"));
    EXPECT_EQ(dialog->BindingListCaption(), GetUIText(643) + QStringLiteral(" (Filter)"));
    ASSERT_EQ(dialog->BindingListBox->count(), 2);
    EXPECT_EQ(dialog->BindingListBox->RowLines(0), QStringList{QStringLiteral("AN 1b - - -")});
    // A teaching group that contains the selected class comes along.
    TTouple* groupLesson = nullptr;
    document.Change(TDocumentChange::Bindings, [&](TKoData& d) {
        groupLesson = d.CreatePrimaryBinding(an, d.ClasList[3], d.NoRoom, 1, d.NoPeriod, d.NoRule, d.NoSubject);
    });
    EXPECT_TRUE(dialog->BindingListBox->ShowTouple(groupLesson));
    // A plain click on a toggle makes it the only one down again.
    QTest::mouseClick(dialog->ToggleOf(rtClas), Qt::LeftButton);
    EXPECT_FALSE(dialog->ToggleOf(rtTeacher)->isChecked());
    EXPECT_EQ(dialog->BindingListCaption(), GetUIText(643) + QStringLiteral(" (Klasser)"));
}

TEST_F(BindingDialogTest, CopyDeleteAndActiveFromTheBindingListMenu)
{
    Make(QStringLiteral("1b"), QStringLiteral("BO"), 2);
    TTouple* made = dialog->BindingListBox->CurrentBinding();
    ASSERT_NE(made, nullptr);
    const QByteArray afterMake = Reread(Saved());
    // Copy x 3.
    emit dialog->BindingMenu->aboutToShow();
    dialog->ActCopy.at(2)->trigger();
    EXPECT_EQ(Lessons(), 3 + 3 * 2);
    EXPECT_TRUE(dialog->UndoMenu->actions()[0]->text().startsWith(GetUIText(110) + QStringLiteral(" x 3 \u2013 ")));
    EXPECT_TRUE(TotalsMatchRecount(Data()));
    // "Andet..." asks for the number; 0 does nothing.
    dialog->ChooseCopies = [](int maximum) {
        EXPECT_EQ(maximum, 40);
        return 0;
    };
    dialog->ActCopy.back()->trigger();
    EXPECT_EQ(Lessons(), 9);
    // Delete with Del on the list; Ins deactivates.
    ASSERT_TRUE(dialog->BindingListBox->ShowTouple(made));
    dialog->BindingListBox->setFocus();
    QTest::keyClick(dialog->BindingListBox, Qt::Key_Delete);
    EXPECT_EQ(Lessons(), 7);
    TTouple* current = dialog->BindingListBox->CurrentBinding();
    ASSERT_NE(current, nullptr);
    const bool wasEnabled = current->Enabled();
    QTest::keyClick(dialog->BindingListBox, Qt::Key_Insert);
    EXPECT_NE(current->Enabled(), wasEnabled);
    // A placed binding cannot be deleted and cannot go onto the table.
    document.Change(TDocumentChange::Placements, [&](TKoData& d) {
        d.ResetDeltaVars();
        EXPECT_EQ(d.SetModule(existing, 1, 1), 0);
        d.UpdateTotals();
    });
    ASSERT_TRUE(dialog->BindingListBox->ShowTouple(existing));
    emit dialog->BindingMenu->aboutToShow();
    EXPECT_FALSE(dialog->ActDelete->isEnabled());
    EXPECT_TRUE(dialog->ActRemove->isEnabled());
    ui.Forget();
    QTest::keyClick(dialog->BindingListBox, Qt::Key_Return);
    EXPECT_EQ(ui.Errors, std::vector<int>{644});
    EXPECT_TRUE(dialog->SecondaryBindingBox->Empty());
    // Back to the binding just made, step by step.
    // Back to the binding just made, step by step: Active, Delete, Copy.
    for (int i = 0; i < 3; ++i) QTest::mouseClick(dialog->Undobutton, Qt::LeftButton);
    EXPECT_EQ(Lessons(), 3);
    EXPECT_FALSE(Data().ToupleList[0]->Scheduled());
    EXPECT_EQ(Hours(dialog->BindingListBox->CurrentBinding()), (QStringList{QStringLiteral("BO 1b"), QStringLiteral("BO 1b")}));
    ASSERT_EQ(dialog->UndoMenu->actions().size(), 1);
    EXPECT_EQ(Saved(), afterMake);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
}

TEST_F(BindingDialogTest, EditOpensTheEditorOnTheCurrentBinding)
{
    Make(QStringLiteral("1b"), QStringLiteral("BO"), 2);
    TTouple* made = dialog->BindingListBox->CurrentBinding();
    bool opened = false;
    driver.Then<TBindingEditor>([&](TBindingEditor* e) {
        opened = true;
        EXPECT_EQ(e->OldStartTouple(), made);
        e->TeacherCombo->setFocus();
        // BO -> CE
        QTest::keyClick(e->TeacherCombo, Qt::Key_Down);
        QTest::mouseClick(e->BtnSave, Qt::LeftButton);
    });
    const int row = dialog->BindingListBox->currentRow();
    QTest::mouseDClick(dialog->BindingListBox->viewport(), Qt::LeftButton, Qt::NoModifier,
                       dialog->BindingListBox->visualItemRect(dialog->BindingListBox->item(row)).center());
    EXPECT_TRUE(opened);
    TTouple* now = dialog->BindingListBox->CurrentBinding();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(Hours(now), (QStringList{QStringLiteral("CE 1b"), QStringLiteral("CE 1b")}));
    EXPECT_TRUE(dialog->UndoMenu->actions()[0]->text().startsWith(GetUIText(155) + QStringLiteral(" \u2013 ")));
    QTest::mouseClick(dialog->Undobutton, Qt::LeftButton);
    EXPECT_EQ(Hours(dialog->BindingListBox->CurrentBinding()), (QStringList{QStringLiteral("BO 1b"), QStringLiteral("BO 1b")}));
}

// The panes' widths are kept between starts; the dialog made again from them
// is as wide as it was, not a few pixels wider each time.
TEST_F(BindingDialogTest, ItKeepsItsWidthFromOneStartToTheNext)
{
    dialog->resize(1000, dialog->height());
    QCoreApplication::processEvents();
    int width = dialog->width();
    for (int start = 0; start < 3; ++start) {
        dialog->hide(); // stores the panes
        dialog = std::make_unique<TBindingDialog>(nullptr, &document, editor.get());
        dialog->PrepareShowing(nullptr, nullptr);
        dialog->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog->width(), width) << "start " << start;
        width = dialog->width();
    }
}

// Ctrl with plus or minus on a resource list makes its group a row taller
// or shorter; on the room list it acts on the subject group the other way.
TEST_F(BindingDialogTest, CtrlPlusAndMinusResizeTheListsGroups)
{
    dialog->resize(1000, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto heights = [this] {
        QCoreApplication::processEvents();
        std::vector<int> h;
        for (TCtrlListBox* l : dialog->Lists) h.push_back(l->height());
        return h;
    };
    const std::vector<int> start = heights();
    const int row = dialog->TeacherListBox->ItemHeight();
    dialog->TeacherListBox->setFocus();
    for (int i = 0; i < 3; ++i) QTest::keyClick(dialog->TeacherListBox, Qt::Key_Plus, Qt::ControlModifier);
    const std::vector<int> taller = heights();
    EXPECT_GE(taller[0] - start[0], 2 * row) << "three rows asked for";
    EXPECT_LT(taller[1], start[1]);
    for (int i = 0; i < 3; ++i) QTest::keyClick(dialog->TeacherListBox, Qt::Key_Minus, Qt::ControlModifier);
    const std::vector<int> back = heights();
    EXPECT_NEAR(back[0], start[0], 2);

    // The room list: minus makes the subject group taller.
    dialog->RoomListBox->setFocus();
    for (int i = 0; i < 2; ++i) QTest::keyClick(dialog->RoomListBox, Qt::Key_Minus, Qt::ControlModifier);
    const std::vector<int> subjects = heights();
    EXPECT_GT(subjects[2], back[2]);
    EXPECT_LT(subjects[3], back[3]);
    // Nothing else changed: no selection, no lesson.
    EXPECT_EQ(Bytes(Data()), before);
}

// Types the name into the file chooser and presses Enter.
static void TypeFileName(QFileDialog* d, const QString& name)
{
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit) {
        ADD_FAILURE() << "no file name field";
        d->reject();
        return;
    }
    d->activateWindow();
    edit->setFocus();
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
    if (d->isVisible()) {
        ADD_FAILURE() << "Enter did not close the chooser";
        d->reject();
    }
}

// The list menu saves the selected resources as a selection file and loads
// them back after the selection changed.
TEST_F(BindingDialogTest, TheListMenuSavesAndLoadsTheSelection)
{
    const QString file = sandbox.Path(QStringLiteral("valg"));
    ClickEntry(dialog->ClasListBox, QStringLiteral("1b"));
    ClickEntry(dialog->TeacherListBox, QStringLiteral("BO"));
    auto selected = [](TCtrlListBox* l) {
        QStringList names;
        for (QListWidgetItem* i : l->selectedItems()) names << i->text();
        return names;
    };
    auto menuItem = [this](TCtrlListBox* list, QAction* action) {
        // Over a selected entry, so that the right click keeps the selection.
        QListWidgetItem* over = list->selectedItems().isEmpty() ? list->item(0) : list->selectedItems().first();
        const QPoint at = list->visualItemRect(over).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &event);
        ASSERT_TRUE(dialog->RessourceMenu->isVisible());
        QTest::mouseClick(dialog->RessourceMenu, Qt::LeftButton, {}, dialog->RessourceMenu->actionGeometry(action).center());
    };
    const QStringList classes = selected(dialog->ClasListBox), teachers = selected(dialog->TeacherListBox);
    ASSERT_TRUE(classes.contains(QStringLiteral("1b")));
    driver.Then<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
        TypeFileName(d, file);
    });
    menuItem(dialog->TeacherListBox, dialog->ActSaveSel);
    ASSERT_TRUE(driver.Done());
    ASSERT_TRUE(QFile::exists(file + QStringLiteral(".tsl")));
    const QStringList savedClasses = selected(dialog->ClasListBox), savedTeachers = selected(dialog->TeacherListBox);

    ClickEntry(dialog->ClasListBox, QStringLiteral("1a"));
    ClickEntry(dialog->TeacherListBox, QStringLiteral("CE"));
    ASSERT_NE(selected(dialog->TeacherListBox), savedTeachers);
    driver.Then<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
        TypeFileName(d, file + QStringLiteral(".tsl"));
    });
    menuItem(dialog->ClasListBox, dialog->ActLoadSel);
    ASSERT_TRUE(driver.Done());
    EXPECT_TRUE(driver.Texts.isEmpty()) << driver.Texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(selected(dialog->ClasListBox), savedClasses);
    EXPECT_EQ(selected(dialog->TeacherListBox), savedTeachers);
    EXPECT_EQ(Bytes(Data()), before);
}

// F4 (fault list) and F12 (logic report) from any list, F11 (search and
// replace, one undo step) from the binding list; all three refused while a
// lesson lies on the editing table. A logic report that goes to a lesson
// closes the dialog.
TEST_F(BindingDialogTest, F11F4AndF12OpenTheirWindowsExceptWhileLessonsLieOnTheTable)
{
    int search = 0, faults = 0, logic = 0;
    bool goTo = false;
    dialog->ShowSearchAndReplace = [&] { ++search; };
    dialog->ShowFaultList = [&] { ++faults; };
    dialog->RunLogicReport = [&] {
        ++logic;
        return goTo;
    };
    dialog->TeacherListBox->setFocus();
    QTest::keyClick(dialog->TeacherListBox, Qt::Key_F4);
    QTest::keyClick(dialog->TeacherListBox, Qt::Key_F12);
    EXPECT_EQ(faults, 1);
    EXPECT_EQ(logic, 1);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(dialog->BindingListBox->ShowTouple(existing));
    dialog->BindingListBox->setFocus();
    emit dialog->BindingMenu->aboutToShow();
    EXPECT_TRUE(dialog->ActSearch->isEnabled());
    QTest::keyClick(dialog->BindingListBox, Qt::Key_F11);
    EXPECT_EQ(search, 1);
    ASSERT_EQ(dialog->UndoMenu->actions().size(), 1);
    EXPECT_TRUE(dialog->UndoMenu->actions()[0]->text().startsWith(GetUIText(502)));

    // A lesson on the table: each key is refused and says why.
    QTest::keyClick(dialog->BindingListBox, Qt::Key_Return);
    ASSERT_FALSE(dialog->SecondaryBindingBox->Empty());
    ui.Forget();
    for (Qt::Key key : {Qt::Key_F4, Qt::Key_F11, Qt::Key_F12}) QTest::keyClick(dialog->BindingListBox, key);
    EXPECT_EQ(ui.Errors, (std::vector<int>{650, 650, 650}));
    EXPECT_EQ(search + faults + logic, 3);

    // The table emptied, a report that goes to a lesson closes the dialog.
    emit dialog->TableMenu->aboutToShow();
    dialog->ActDisbandTable->trigger();
    ASSERT_TRUE(dialog->SecondaryBindingBox->Empty());
    goTo = true;
    dialog->TeacherListBox->setFocus();
    QTest::keyClick(dialog->TeacherListBox, Qt::Key_F12);
    EXPECT_EQ(logic, 2);
    EXPECT_FALSE(dialog->isVisible());
}

// "Sekundær binding" splits a binding of several primary bindings; a single
// chain has nothing to split into.
TEST_F(BindingDialogTest, SecondaryBindingIsOfferedOnlyForACompositeBinding)
{
    ASSERT_TRUE(dialog->BindingListBox->ShowTouple(existing));
    emit dialog->BindingMenu->aboutToShow();
    EXPECT_FALSE(dialog->ActDisbandSecondary->isEnabled());
    EXPECT_TRUE(dialog->ActDisbandSingles->isEnabled());

    ClickEntry(dialog->ClasListBox, QStringLiteral("1a"));
    ClickEntry(dialog->ClasListBox, QStringLiteral("1b"), Qt::ControlModifier);
    ClickEntry(dialog->TeacherListBox, QStringLiteral("AN"));
    QTest::mouseClick(dialog->NumPadCtrl->Keys().at(1), Qt::LeftButton);
    TTouple* both = dialog->BindingListBox->CurrentBinding();
    ASSERT_NE(both, nullptr);
    ASSERT_EQ(Hours(both), (QStringList{QStringLiteral("AN 1a, AN 1b"), QStringLiteral("AN 1a, AN 1b")}));
    emit dialog->BindingMenu->aboutToShow();
    ASSERT_TRUE(dialog->ActDisbandSecondary->isEnabled());
    dialog->ActDisbandSecondary->trigger();
    // One double hour per class.
    QStringList bindings;
    for (TTouple* t : Data().ToupleList)
        if (t->StartTouple() == t && t->Teacher() == an) bindings << Hours(t).join(QLatin1Char('/'));
    bindings.sort();
    EXPECT_EQ(bindings, (QStringList{QStringLiteral("AN 1a/AN 1a"), QStringLiteral("AN 1b/AN 1b")}));
    EXPECT_TRUE(TotalsMatchRecount(Data()));
}

// The lists' hints: for teachers and classes the lessons (and with the
// disabled ones), counted when the hint shows, so bindings just made count.
TEST_F(BindingDialogTest, TheHintsCountTheLessonsOfBindingsJustMade)
{
    auto hint = [](TCtrlListBox* list, const QString& name) {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text() != name) continue;
            list->scrollToItem(list->item(i));
            const QPoint at = list->visualItemRect(list->item(i)).center();
            QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(list->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        }
        return QStringLiteral("no entry ") + name;
    };
    EXPECT_EQ(hint(dialog->TeacherListBox, QStringLiteral("BO")), QStringLiteral("BO 0 (0)"));
    EXPECT_EQ(hint(dialog->ClasListBox, QStringLiteral("1a")), QStringLiteral("1a 1 (1)"));
    Make(QStringLiteral("1b"), QStringLiteral("BO"), 2);
    EXPECT_EQ(hint(dialog->TeacherListBox, QStringLiteral("BO")), QStringLiteral("BO 2 (2)"));
    EXPECT_EQ(hint(dialog->ClasListBox, QStringLiteral("1b")), QStringLiteral("1b 2 (2)"));
    // Deactivated, its lessons count only in parentheses.
    dialog->BindingListBox->setFocus();
    QTest::keyClick(dialog->BindingListBox, Qt::Key_Insert);
    EXPECT_EQ(hint(dialog->TeacherListBox, QStringLiteral("BO")), QStringLiteral("BO 0 (2)"));
    // Subjects and rules: the name and the comment.
    EXPECT_EQ(hint(dialog->SubjectListBox, QStringLiteral("ma")), QStringLiteral("ma: "));
    QToolTip::hideText();
}

// A large school at the dialog's first size: every list wraps row by row in
// full-width columns and scrolls only downwards, and most of each list is in view.
class BindingDialogListsTest : public BindingWindowsFixture {};

TEST_F(BindingDialogListsTest, ALargeSchoolsListsScrollOnlyDownwardsAndShowMostEntries)
{
    TSchoolBuilder s;
    for (int i = 0; i < 55; ++i) s.Class(QStringLiteral("%1.%2").arg(i / 3 + 1).arg(QChar(u'a' + i % 3)));
    for (int i = 0; i < 40; ++i) s.Teacher(QStringLiteral("L%1").arg(i + 1));
    for (int i = 0; i < 20; ++i) s.Subject(QStringLiteral("F%1").arg(i + 1));
    for (int i = 0; i < 45; ++i) s.Room(QStringLiteral("%1%2").arg(QChar(u'A' + i % 5)).arg(i / 5 + 1));
    s.Reset();
    Open(s);
    TBindingDialog dialog(nullptr, &document);
    dialog.PrepareShowing(nullptr, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
    for (TCtrlListBox* l : {dialog.TeacherListBox, dialog.ClasListBox, dialog.SubjectListBox, dialog.RoomListBox}) {
        const QRect view = l->viewport()->rect();
        int inView = 0;
        for (int i = 0; i < l->count(); ++i) {
            const QRect r = l->visualItemRect(l->item(i));
            // Never beside the view: nothing to scroll sideways to.
            EXPECT_GE(r.left(), 0) << l->objectName().toStdString() << " " << i;
            EXPECT_LE(r.right(), view.right()) << l->objectName().toStdString() << " " << i;
            // Each entry fills its column, however short its name.
            EXPECT_GE(r.width(), l->gridSize().width() - 1) << l->objectName().toStdString() << " " << i;
            inView += view.contains(r) ? 1 : 0;
        }
        EXPECT_GE(inView * 3, l->count() * 2) << l->objectName().toStdString();
        // The last entry is reached by scrolling down.
        l->scrollToItem(l->item(l->count() - 1));
        EXPECT_TRUE(view.contains(l->visualItemRect(l->item(l->count() - 1)))) << l->objectName().toStdString();
    }
}
