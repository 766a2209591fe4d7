// The resource editor as a user drives it: opened by the main window's
// command on a planned school, resources made, painted, refused and deleted
// with mouse and keys; the totals equal the independent recount after each
// step and the saved timetable holds exactly what was entered.
#include "model/clas.h"
#include "tests/model/fault_recount.h"
#include "model/room.h"
#include "model/rule.h"
#include "model/subject.h"
#include "model/location.h"
#include "model/teacher.h"
#include "model/touple.h"
#include "model/ui_texts.h"
#include "persistence/program_settings.h"
#include "planning_ui/fault_form.h"
#include "planning/fault_list.h"
#include "planning/logic_checks.h"
#include "planning_ui/logic_report_form.h"
#include "resources_ui/block_grid.h"
#include "resources/ressource_checks.h"
#include "resources_ui/ressource_window.h"
#include "resources_ui/colour_palette.h"
#include "bindings/binding_operations.h"
#include <QPlainTextEdit>
#include "tests/shell/main_window_fixture.h"
#include "shell/program_windows.h"
#include "controls/ctrl_list_box.h"
#include "controls/select_ressource_dialogs.h"

#include <QAbstractItemView>
#include <QMessageBox>

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QComboBox>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTreeWidget>
#include <set>
#include "persistence/settings_store.h"
#include "shell/new_schedule.h"
#include "shell/settings_form.h"
#include <gtest/gtest.h>

namespace {

// Drives the resource editor (TRessourceWindow) through the main window's fixture. Each test
// writes a school file, loads it, wires the program windows and opens the editor with the
// MenuRessourcer command. It then clicks tabs, list entries, grid cells, fields and menus as a
// planner would. Modal boxes and choosers are handled by the fixture's driver, which queues
// answers or handlers and records every text shown. After each model change TotalsMatchRecount
// compares the kept totals with a fresh count, and two tests compare the saved file byte for byte
// with one made by applying the same edits to the model of the original file.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, so comparisons on it fail rather than
    // stop the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class RessourceWindowTest : public MainWindowFixture {
protected:
    // Deleting asks for confirmation in every test except one, which turns it off itself.
    RessourceWindowTest() { ProgramSettings.sProgram.ConfirmResDelete = true; }
    // The program windows are freed first, while the main window and document they were built on
    // still exist.
    ~RessourceWindowTest() override { windows.reset(); }

    // The school opened in the main window and the editor opened by its command.
    TRessourceWindow& Open()
    {
        // path keeps the written school; later steps save to it and compare it with copies.
        path = WriteSchool(QStringLiteral("skole.grl"));
        EXPECT_TRUE(Window().LoadDocument(path, true));
        windows = std::make_unique<TProgramWindows>(Window(), document);
        Window().SetButtonsActive(true);
        // The editor may be a child of the main window or a top-level window, so both places are
        // searched.
        Trigger("MenuRessourcer");
        auto* editor = Window().findChild<TRessourceWindow*>();
        if (!editor)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* e = qobject_cast<TRessourceWindow*>(w)) editor = e;
        EXPECT_NE(editor, nullptr);
        EXPECT_TRUE(editor->isVisible());
        return *editor;
    }
    TKoData& Data() { return *document.Data(); }
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    void ShowPage(TRessourceWindow& e, int page)
    {
        // The click goes to the tab bar, so the page change runs through the same signals as a
        // user's click.
        QTabBar* bar = e.Pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(page).center());
        ASSERT_EQ(e.Pages->currentIndex(), page);
    }
    // Clicks the list's entry with these initials.
    void Select(TRessourceWindow& e, const QString& initials)
    {
        QListWidget* list = e.CurrentPage().List;
        // Entries are found by prefix, so a longer name with the same start could be found first;
        // the assertion after the click checks the exact resource shown.
        const auto found = list->findItems(initials, Qt::MatchStartsWith);
        ASSERT_FALSE(found.isEmpty()) << initials.toStdString();
        list->scrollToItem(found[0]);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(found[0]).center());
        ASSERT_EQ(e.Shown()->ResName, initials);
    }
    void PaintCell(TRessourceWindow& e, int value, int day, int hour)
    {
        TBlockPanel* panel = e.CurrentPage().Block;
        // The value's top button is clicked first, then the cell at (day, hour), so the click
        // paints that value with the grid's toggle rule.
        QTest::mouseClick(panel->TopButton[static_cast<size_t>(value)], Qt::LeftButton);
        TBlockGrid* grid = panel->GetBlockGrid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(day, hour).center());
    }
    void Type(QLineEdit* edit, const QString& text)
    {
        // Select all and Backspace clear the field by keys, so the change goes through the same
        // signals as typing.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // A teacher with a placed lesson (so it is in use), no class's main teacher.
    TTeacher* TeacherInUse()
    {
        for (TTouple* t : Data().ToupleList) {
            if (!t->fTeacher || t->fTeacher->StandardRessource || !t->Scheduled()) continue;
            bool main = false;
            for (TClas* c : Data().ClasList) main = main || c->MainTeacher == t->fTeacher;
            if (!main) return static_cast<TTeacher*>(t->fTeacher);
        }
        return nullptr;
    }
    // A check box is clicked on its box, not in the middle of its row.
    void ClickCheck(QWidget* box) { QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2)); }
    // Counts scheduled lessons, so a test can show the timetable is unchanged after its edits.
    int Placed()
    {
        int n = 0;
        for (TTouple* t : Data().ToupleList) n += t->Scheduled();
        return n;
    }

    // The next member choice gets these entries clicked (Ctrl+click) and OK.
    void ChooseMembers(const QStringList& names)
    {
        // The handler runs when the chooser opens. It records every offered name in offered and
        // Ctrl-clicks each entry whose selection differs from the wished one, so entries already
        // right are left alone. Then it presses OK.
        driver.Then<TFormVaelgFlereRessourcer>([names, this](TFormVaelgFlereRessourcer* c) {
            offered.clear();
            for (int i = 0; i < c->ListBox->count(); ++i) {
                QListWidgetItem* item = c->ListBox->item(i);
                offered << c->ListBox->RessourceAt(i)->ResName;
                if (item->isSelected() != names.contains(c->ListBox->RessourceAt(i)->ResName)) {
                    c->ListBox->scrollToItem(item);
                    QTest::mouseClick(c->ListBox->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                      c->ListBox->visualItemRect(item).center());
                }
            }
            QTest::mouseClick(c->BtnOK, Qt::LeftButton);
        });
    }

    // Types into a number field as the planner does and ends with Enter.
    void TypeNumber(QSpinBox* spin, const QString& text)
    {
        // Return ends the entry, so the limits are applied at once and a correction message comes
        // while the driver is waiting.
        spin->setFocus();
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Backspace);
        QTest::keyClicks(spin, text);
        QTest::keyClick(spin, Qt::Key_Return);
    }
    // Opens the list's context menu on the shown entry and clicks the action.
    void ListMenu(TRessourceWindow& e, QAction* action)
    {
        QListWidget* list = e.CurrentPage().List;
        // The context menu opens over the current entry.
        const QPoint at = list->visualItemRect(list->currentItem()).center();
        QContextMenuEvent ev(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &ev);
        ASSERT_TRUE(e.ListMenu->isVisible());
        QMenu* menu = e.ListMenu;
        // Actions not in the top menu are looked for in the columns sub-menu, which is opened by
        // clicking its entry.
        if (!menu->actions().contains(action)) {
            // In the "Rækker" sub-menu.
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                              menu->actionGeometry(e.MIColumns->menuAction()).center());
            menu = e.MIColumns;
            // The sub-menu opens on its own timing, so the test waits until it shows.
            ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
        }
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        // The top menu is hidden explicitly, so the next call starts from a closed menu.
        e.ListMenu->hide();
    }
    // The colours of the list entry's pixels.
    QSet<QRgb> EntryColours(QListWidget* list, TGreloObject* r)
    {
        // The viewport is grabbed once. Every pixel of each entry whose text is the resource's
        // name is collected, with coordinates scaled by the device pixel ratio. Alpha is forced to
        // opaque so the colours compare with qRgb values.
        const QImage image = list->viewport()->grab().toImage();
        QSet<QRgb> colours;
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text() != r->ResName) continue;
            const QRect rect = list->visualItemRect(list->item(i));
            const qreal dpr = image.devicePixelRatio();
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    colours.insert(image.pixel(int(x * dpr), int(y * dpr)) | 0xFF000000u);
        }
        return colours;
    }

    QString path;
    // Names offered by the last member chooser, filled by the ChooseMembers handler.
    QStringList offered;
    std::unique_ptr<TProgramWindows> windows;
};

TEST_F(RessourceWindowTest, NewTeacherFromTheTemplateWithPaintedBlockingsIsSavedExactly)
{
    TRessourceWindow& e = Open();
    // A copy of the school before any edit, from which the expected file is built at the end.
    const QString original = sandbox.Path(QStringLiteral("original.grl"));
    ASSERT_TRUE(QFile::copy(path, original));
    EXPECT_EQ(e.windowTitle(), GetUIText(470) + QStringLiteral(" - Lærer"));
    const int placed = Placed();
    ASSERT_GT(placed, 0);
    TTeacher* in = TeacherInUse();
    ASSERT_NE(in, nullptr);

    // The teacher in use becomes the template, by its list's context menu.
    Select(e, in->ResName);
    // The menu is popped up at a fixed point; only the action's rectangle inside it matters for
    // the click.
    e.ListMenu->popup(QPoint(10, 10));
    EXPECT_TRUE(e.MIStandard->isEnabled());
    QTest::mouseClick(e.ListMenu, Qt::LeftButton, Qt::NoModifier, e.ListMenu->actionGeometry(e.MIStandard).center());
    // Standard is the template flag the menu action sets.
    EXPECT_TRUE(in->Standard);
    {
        // The template's entry carries the corner mark.
        QListWidget* list = e.CurrentPage().List;
        const QRect rect = list->visualItemRect(list->currentItem());
        const QImage shot = list->viewport()->grab().toImage();
        // Pixels are read relative to the entry's top left: cyan at (3,3) and black at (9,0) make
        // up the corner mark.
        EXPECT_EQ(shot.pixelColor(rect.topLeft() + QPoint(3, 3)), QColor(0, 255, 255));
        EXPECT_EQ(shot.pixelColor(rect.topLeft() + QPoint(9, 0)), QColor(Qt::black));
    }
    // Set in the model, not in the form, so only copying from the template can bring them to the
    // new teacher.
    in->SimpleMaxLessons = 5; // a setting the new teacher takes over
    in->MaxFreePeriods = 3;

    Click(e.ResNew);
    // In insert mode New, Close and the list are locked until the entry is saved or cancelled.
    EXPECT_EQ(e.DatabaseMode(), dmInsert);
    EXPECT_FALSE(e.ResNew->isEnabled());
    EXPECT_FALSE(e.ResClose->isEnabled());
    EXPECT_FALSE(e.CurrentPage().List->isEnabled());
    TRessourceWindow::TPage& p = e.CurrentPage();
    EXPECT_TRUE(p.Initials->text().isEmpty());
    // The new entry's gap field starts from the template's 3.
    EXPECT_EQ(p.MaxFreePeriods->value(), 3);
    // The spaces around ZQ are typed too; the saved initials are plain "ZQ".
    QTest::keyClicks(p.Initials, QStringLiteral("  ZQ "));
    QTest::keyClicks(p.Name, QStringLiteral("Zacharias Quist"));
    // The grid starts with the template's cells; a click toggles the value.
    const int H = Data().Grelotimer();
    // The grid's value is the model's block value plus 3 (GetBlock(d, h) == v - 3 compares them).
    // A click on a cell that already holds v sets it back to 0, otherwise to v - 3. For example, a
    // template cell at bvMustNot - 3 becomes 0 after a bvMustNot click.
    auto toggled = [&](int v, int d, int h) { return in->GetBlock(d, h) == v - 3 ? 0 : v - 3; };
    const int e11 = toggled(bvMustNot, 1, 1), e23 = toggled(bvMustNot, 2, 3), e42 = toggled(bvShould, 4, 2),
              e5H = toggled(bvShouldNot, 5, H);
    PaintCell(e, bvMustNot, 1, 1);
    PaintCell(e, bvMustNot, 2, 3);
    PaintCell(e, bvShould, 4, 2);
    PaintCell(e, bvShouldNot, 5, H);
    // A close while entering is refused.
    e.close();
    EXPECT_TRUE(e.isVisible());
    // Saving ends the insert and shows the new teacher as the current entry.
    Click(e.ResSave);

    ASSERT_EQ(e.DatabaseMode(), dmBrowse);
    ASSERT_NE(e.Shown(), nullptr);
    auto* zq = static_cast<TTeacher*>(e.Shown());
    EXPECT_EQ(zq->ResName, QStringLiteral("ZQ"));
    EXPECT_EQ(zq->ResComment, QStringLiteral("Zacharias Quist"));
    EXPECT_FALSE(zq->Standard) << "a new resource is no template";
    EXPECT_EQ(zq->SimpleMaxLessons, 5);
    EXPECT_EQ(zq->GetBlock(1, 1), e11);
    EXPECT_EQ(zq->GetBlock(2, 3), e23);
    EXPECT_EQ(zq->GetBlock(4, 2), e42);
    EXPECT_EQ(zq->GetBlock(5, H), e5H);
    EXPECT_EQ(zq->GetBlock(3, 4), in->GetBlock(3, 4)) << "the template's other cells";
    EXPECT_EQ(e.CurrentPage().List->currentItem()->text(), QStringLiteral("ZQ"));
    EXPECT_TRUE(TotalsMatchRecount(Data()));
    EXPECT_EQ(Placed(), placed) << "the timetable stays as it was";

    // Blockings under placed lessons of the teacher in use.
    TTouple* lesson = nullptr;
    for (TTouple* t : Data().ToupleList)
        if (t->fTeacher == in && t->Scheduled()) lesson = t;
    ASSERT_NE(lesson, nullptr);
    Select(e, in->ResName);
    // Painting the cell of a placed lesson starts an edit; once saved, the forbidden value is
    // stored as bvRedBlocking and counted in the teacher red blocking total.
    PaintCell(e, bvMustNot, lesson->Day(), lesson->Hour());
    EXPECT_EQ(e.DatabaseMode(), dmEdit);
    Click(e.ResSave);
    EXPECT_EQ(in->GetBlock(lesson->Day(), lesson->Hour()), bvRedBlocking);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
    EXPECT_GE(Data().Total.TeacherRedBlocking, 1);

    // The file saved is the one the same edits make through the model on the
    // file as it was, byte for byte.
    ASSERT_TRUE(OpenDocument().Grelo()->SavetoFile(false));
    const QByteArray saved = FileBytes(path);
    ASSERT_TRUE(saved.contains("Zacharias Quist"));
    // The edits changed the file, so equality below is not reached trivially.
    ASSERT_NE(saved, FileBytes(original));
    // The expected file starts from the original: the template flag and its two settings, then ZQ
    // made from the template. The five cell changes go through ResChBlockingChanged with grid
    // values (model value + 3).
    TGrelo expected(original);
    ASSERT_TRUE(expected.LoadFromFile(false));
    TKoData& m = *expected.MainData;
    TTeacher* mIn = nullptr;
    for (TTeacher* t : m.TeacherList)
        if (t->ResName == in->ResName) mIn = t;
    ASSERT_NE(mIn, nullptr);
    mIn->Standard = true;
    mIn->SimpleMaxLessons = 5;
    mIn->MaxFreePeriods = 3;
    auto* mZq = new TTeacher(m.Greloperiod(), m.Grelotimer());
    mZq->AssignStandardValues(*mIn);
    mZq->ResName = QStringLiteral("ZQ");
    mZq->ResComment = QStringLiteral("Zacharias Quist");
    // A control count of 0 on the model copy, matching what the editor stores for a new resource.
    mZq->ResControlCount = 0;
    ASSERT_TRUE(m.TeacherList.AddUnique(mZq));
    // Faults are reset before the blocking changes, so the totals they feed start from the loaded
    // state.
    m.ResetFaults();
    m.ResChBlockingChanged(mZq, 1, 1, blBlocking, e11 + 3);
    m.ResChBlockingChanged(mZq, 2, 3, blBlocking, e23 + 3);
    m.ResChBlockingChanged(mZq, 4, 2, blBlocking, e42 + 3);
    m.ResChBlockingChanged(mZq, 5, H, blBlocking, e5H + 3);
    m.ResChBlockingChanged(mIn, lesson->Day(), lesson->Hour(), blBlocking, bvMustNot);
    const QString made = sandbox.Path(QStringLiteral("model.grl"));
    expected.SetFileName(made);
    ASSERT_TRUE(expected.SavetoFile(false));
    // The file the editor saved and the one the model made are equal byte for byte.
    EXPECT_EQ(FileBytes(made), saved);
}

// A workflow that closes the timetable (a CSV import, a new timetable) asks
// its questions before it announces the new document; the editor, open
// beside the main window, paints its lists meanwhile, and the resources it
// shows must still be there (freed, they crashed the program).
TEST_F(RessourceWindowTest, AnImportThatClosesTheTimetableLeavesTheOpenEditorWithSomethingToPaint)
{
    TRessourceWindow& editor = Open();
    ShowPage(editor, 0);
    int painted = 0;
    // Each message box, while open, repaints every visible item view of the editor. It then
    // presses OK, or rejects a box that has no OK button.
    const auto paintAndClose = [&](QMessageBox* box) {
        // The event loop of the message paints the editor as it stands.
        for (QAbstractItemView* view : editor.findChildren<QAbstractItemView*>()) {
            if (!view->isVisible()) continue;
            view->viewport()->repaint();
            ++painted;
        }
        box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
    };
    // What the reader says of the list, then that it cannot be opened.
    driver.Then<QMessageBox>(paintAndClose).Then<QMessageBox>(paintAndClose);
    // The CSV file does not exist: the import fails, and afterwards no document is open.
    EXPECT_FALSE(document.ImportCsv(sandbox.Path(QStringLiteral("mangler.csv"))));
    EXPECT_TRUE(driver.Done());
    EXPECT_GT(painted, 0);
    EXPECT_FALSE(document.IsOpen());
    // The editor has heard that the timetable is gone and paints nothing of it.
    for (QAbstractItemView* view : editor.findChildren<QAbstractItemView*>()) view->viewport()->repaint();
    // The editor shows no resource once the document is gone, and repainting after that reads
    // nothing from it.
    EXPECT_EQ(editor.Shown(), nullptr);
}

TEST_F(RessourceWindowTest, BadInitialsAreRefusedWithTheirMessageAndNothingChanges)
{
    TRessourceWindow& e = Open();
    const int teachers = Data().TeacherList.Count();
    const QString other = Data().TeacherList[1]->ResName;
    const QString clas = Data().ClasList[1]->ResName;

    Click(e.ResNew);
    // Each expected box gets its OK queued before the click that raises it.
    driver.Answer(QMessageBox::Ok);
    Click(e.ResSave); // empty
    driver.Answer(QMessageBox::Ok);
    Type(e.CurrentPage().Initials, other); // another teacher's
    Click(e.ResSave);
    // Two refusals in order, first for the empty initials and then for another teacher's initials,
    // and no teacher was added.
    EXPECT_EQ(driver.Texts, (QStringList{GetUIText(240), GetUIText(152)}));
    EXPECT_EQ(e.DatabaseMode(), dmInsert) << "the edit stays open";
    EXPECT_EQ(Data().TeacherList.Count(), teachers);

    // A class's initials are free for a teacher.
    Type(e.CurrentPage().Initials, clas);
    Click(e.ResSave);
    EXPECT_EQ(e.DatabaseMode(), dmBrowse);
    EXPECT_EQ(Data().TeacherList.Count(), teachers + 1);

    // Renaming to another's initials is refused too; Esc drops the edit.
    TTeacher* rename = Data().TeacherList[1]->ResName == clas ? Data().TeacherList[2] : Data().TeacherList[1];
    Select(e, rename->ResName);
    const QString before = e.Shown()->ResName;
    driver.Answer(QMessageBox::Ok);
    Type(e.CurrentPage().Initials, clas);
    Click(e.ResSave);
    EXPECT_EQ(e.DatabaseMode(), dmEdit);
    // Escape in edit mode drops the edit and restores the shown name; a second Escape, in browse
    // mode, closes.
    QTest::keyClick(&e, Qt::Key_Escape);
    EXPECT_EQ(e.DatabaseMode(), dmBrowse);
    EXPECT_EQ(e.Shown()->ResName, before);
    EXPECT_EQ(e.CurrentPage().Initials->text(), before);
    EXPECT_TRUE(e.isVisible());
    QTest::keyClick(&e, Qt::Key_Escape); // browse: closes
    EXPECT_FALSE(e.isVisible());
    EXPECT_TRUE(TotalsMatchRecount(Data()));
}

TEST_F(RessourceWindowTest, AResourceInUseIsNotDeletedAndAFreeOneIs)
{
    TRessourceWindow& e = Open();
    TTeacher* in = TeacherInUse();
    ASSERT_NE(in, nullptr);
    const int teachers = Data().TeacherList.Count();
    Select(e, in->ResName);
    // Yes answers the confirmation and OK the refusal that follows; the first text asks about the
    // teacher by initials and name.
    driver.Answer(QMessageBox::Yes).Answer(QMessageBox::Ok);
    Click(e.ResDelete);
    ASSERT_EQ(driver.Texts.size(), 2);
    EXPECT_EQ(driver.Texts[0], GetUIText(18, in->ResName, in->ResComment));
    EXPECT_TRUE(driver.Texts[1].startsWith(in->ResName)) << "names what keeps it";
    EXPECT_EQ(Data().TeacherList.Count(), teachers);

    // A new teacher with an attractor wish, then deleted: the totals lose its share.
    Click(e.ResNew);
    QTest::keyClicks(e.CurrentPage().Initials, QStringLiteral("FRI"));
    // One Must cell counts one in the teacher red attractor total, which the delete takes back.
    PaintCell(e, bvMust, 3, 3);
    Click(e.ResSave);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
    const int red = Data().Total.TeacherRedAttractor;
    // Only the confirmation is answered: a resource without lessons is deleted without a refusal.
    driver.Answer(QMessageBox::Yes);
    Click(e.ResDelete);
    EXPECT_EQ(Data().TeacherList.Count(), teachers);
    EXPECT_EQ(Data().Total.TeacherRedAttractor, red - 1);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
    EXPECT_TRUE(e.CurrentPage().List->findItems(QStringLiteral("FRI"), Qt::MatchExactly).isEmpty());

    // A built-in resource cannot be deleted at all.
    Select(e, Data().TeacherList[0]->ResName);
    EXPECT_FALSE(e.ResDelete->isEnabled());
    EXPECT_FALSE(e.CurrentPage().Block->isVisible());
}

TEST_F(RessourceWindowTest, AClassInAdvancedModeGetsAllowedStartHours)
{
    TRessourceWindow& e = Open();
    ShowPage(e, 1);
    EXPECT_EQ(e.windowTitle(), GetUIText(470) + QStringLiteral(" - Klasse"));
    TClas* c = nullptr;
    // The last ordinary class that is not a group is taken.
    for (TClas* x : Data().ClasList)
        if (!x->StandardRessource && !x->GetIsHold()) c = x;
    ASSERT_NE(c, nullptr);
    Select(e, c->ResName);
    TBlockPanel* panel = e.CurrentPage().Block;
    EXPECT_FALSE(panel->ButtonVisible(mvAllowMeet));
    // Ticking Advanced starts an edit and shows the allow buttons.
    ClickCheck(e.CurrentPage().Advanced);
    EXPECT_EQ(e.DatabaseMode(), dmEdit);
    EXPECT_TRUE(panel->ButtonVisible(mvAllowMeet));
    // Cells the grid shows unmarked get the marks.
    TBlockGrid* grid = panel->GetBlockGrid();
    ASSERT_EQ(grid->GetData(3, 2, blAllowMeet), bvNeutral);
    // AllowGo at (3,1) may already be set; the click toggles it, so the expectation follows its
    // state before.
    const bool finishBefore = grid->GetData(3, 1, blAllowGo) == mvAllowGo;
    PaintCell(e, mvAllowMeet, 3, 2);
    PaintCell(e, mvAllowGo, 3, 1); // toggles
    PaintCell(e, bvMustNot, 2, 2);
    // The day's own limits: day 3 chosen in the grid with the pointer.
    TRessourceWindow::TPage& p = e.CurrentPage();
    // A pointer click on day 3 makes it the grid's current day, whose limits the min and max
    // fields edit.
    PaintCell(e, bvMouse, 3, 4);
    ASSERT_EQ(grid->Col(), 3);
    p.MaxLessons->setFocus();
    p.MaxLessons->selectAll();
    QTest::keyClicks(p.MaxLessons, QStringLiteral("5"));
    p.MinLessons->setFocus();
    p.MinLessons->selectAll();
    QTest::keyClicks(p.MinLessons, QStringLiteral("2"));
    // Day 4 becomes current before Present is ticked, so the tick applies to day 4.
    PaintCell(e, bvMouse, 4, 1);
    // present4 is the state the tick will give, read from the box before the click.
    const bool present4 = !p.Present->isChecked();
    ClickCheck(p.Present);
    // The box's caption also changes on the click.
    EXPECT_EQ(p.Present->text(), GetUIText(388));
    Click(e.ResSave);
    EXPECT_EQ(c->GetMinLessons(3), 2);
    EXPECT_EQ(c->GetMaxLessons(3), 5);
    EXPECT_EQ(c->GetMustBePresent(4), present4);
    EXPECT_TRUE(c->AdvParm);
    // In the class, 0 marks an allowed hour: (3,2), painted, reads 0, and (3,1) reads 0 only when
    // the toggle turned its mark on.
    EXPECT_EQ(c->GetAllowedStart(3, 2), 0);
    EXPECT_EQ(c->GetAllowedFinish(3, 1) == 0, !finishBefore);
    EXPECT_EQ(grid->GetData(3, 2, blAllowMeet), mvAllowMeet) << "shown again from the class";
    EXPECT_EQ(grid->GetData(3, 1, blAllowGo) == mvAllowGo, !finishBefore);
    // The forbidden cell is stored as bvRedBlocking.
    EXPECT_EQ(c->GetBlock(2, 2), bvRedBlocking);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
    EXPECT_EQ(e.CurrentPage().MinLabel->text(), GetUIText(372));
}

TEST_F(RessourceWindowTest, RuleAndColourFilesGoOutAndComeBackAndDamagedOnesChangeNothing)
{
    TRessourceWindow& e = Open();
    // Page 5 holds the rules.
    ShowPage(e, 5);
    Click(e.ResNew);
    QTest::keyClicks(e.CurrentPage().Initials, QStringLiteral("MORGEN"));
    PaintCell(e, bvMustNot, 1, 1);
    PaintCell(e, bvMustNot, 2, 1);
    Click(e.ResSave);
    ASSERT_EQ(e.DatabaseMode(), dmBrowse);
    TRule* rule = static_cast<TRule*>(e.Shown());
    EXPECT_TRUE(TotalsMatchRecount(Data()));

    const QString rules = sandbox.Path(QStringLiteral("regler.trd"));
    // Both choosers return the same path, so loading reads back what saving wrote.
    e.ChooseSaveFile = [&](const QString&) { return rules; };
    e.ChooseOpenFile = [&](const QString&) { return rules; };
    e.MISaveRules->trigger();
    const QByteArray text = FileBytes(rules);
    EXPECT_TRUE(text.startsWith(QStringLiteral("ScheduleSize;%1;%2\r\n").arg(Data().Greloperiod()).arg(Data().Grelotimer()).toLatin1()))
        << text.toStdString();
    // The first value, day 1 hour 1, is the painted forbidden cell, written as -2.
    EXPECT_TRUE(text.contains("Rule;MORGEN;\r\n-2;"));

    // Loading the file after changing the rule puts the saved cells back.
    Select(e, QStringLiteral("MORGEN"));
    // Painting the same value on (2,1) again toggles it back to 0.
    PaintCell(e, bvMustNot, 2, 1);
    Click(e.ResSave);
    EXPECT_EQ(rule->GetBlock(2, 1), 0);
    // Loading the file puts (2,1) back to bvRedBlocking without a new rule being made.
    e.MILoadRules->trigger();
    EXPECT_EQ(rule->GetBlock(2, 1), bvRedBlocking);
    EXPECT_TRUE(TotalsMatchRecount(Data()));

    // A damaged rule file: its message, nothing changed.
    QFile bad(rules);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The value line holds an x where a number is needed.
    bad.write("ScheduleSize;5;8\r\nRule;NY;\r\n0;0;x;\r\n");
    bad.close();
    const int ruleCount = Data().RuleList.Count();
    driver.Answer(QMessageBox::Ok);
    e.MILoadRules->trigger();
    ASSERT_EQ(driver.Texts.size(), 1);
    // The message names the full path and the line.
    EXPECT_TRUE(driver.Texts[0].startsWith(QStringLiteral("Error reading file \"") + rules + QStringLiteral("\" line ")))
        << driver.Texts[0].toStdString();
    // No rule named NY was added.
    EXPECT_EQ(Data().RuleList.Count(), ruleCount);

    // Colours: saved, changed, loaded back; a damaged file changes nothing.
    TTeacher* t = Data().TeacherList[1];
    t->Color = 0x123456;
    const QString colours = sandbox.Path(QStringLiteral("farver.tcs"));
    e.ChooseSaveFile = [&](const QString&) { return colours; };
    e.ChooseOpenFile = [&](const QString&) { return colours; };
    e.MISaveColours->trigger();
    // Each colour line is kind tag, initials and the colour in decimal.
    EXPECT_TRUE(FileBytes(colours).startsWith(QStringLiteral("T;%1;%2\r\n").arg(t->ResName).arg(0x123456).toLatin1()));
    t->Color = 0;
    e.MILoadColours->trigger();
    EXPECT_EQ(t->Color, 0x123456);
    QFile damaged(colours);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The teacher line is sound; the class line's colour is not a number, so even the teacher's 7
    // is not applied.
    damaged.write("T;" + t->ResName.toLatin1() + ";7\r\nC;X;notanumber\r\n");
    damaged.close();
    driver.Answer(QMessageBox::Ok);
    e.MILoadColours->trigger();
    EXPECT_EQ(t->Color, 0x123456) << "a damaged file changes nothing";
    // One box for the damaged rule file and one for the damaged colour file.
    EXPECT_EQ(driver.Texts.size(), 2);
}

TEST_F(RessourceWindowTest, TeachingGroupsGetMembersAndNeverContainThemselves)
{
    TRessourceWindow& e = Open();
    // Page 2 holds the teaching groups.
    ShowPage(e, 2);
    QStringList classes;
    for (TClas* c : Data().ClasList)
        if (!c->StandardRessource && !c->GetIsHold()) classes << c->ResName;
    ASSERT_GE(classes.size(), 3);

    // Without members: refused.
    Click(e.ResNew);
    QTest::keyClicks(e.CurrentPage().Initials, QStringLiteral("G1"));
    driver.Answer(QMessageBox::Ok);
    // A group without members is refused with its message, and the insert stays open.
    Click(e.ResSave);
    EXPECT_EQ(driver.Texts, QStringList{GetUIText(376)});
    EXPECT_EQ(e.DatabaseMode(), dmInsert);

    // The handler is queued before the members button opens the chooser.
    ChooseMembers({classes[0], classes[1]});
    Click(e.CurrentPage().MembersButton);
    ASSERT_TRUE(driver.Done());
    // Members are shown joined by commas with no spaces.
    EXPECT_EQ(e.CurrentPage().Members->text(), classes[0] + QLatin1Char(',') + classes[1]);
    Click(e.ResSave);
    ASSERT_EQ(e.DatabaseMode(), dmBrowse);
    auto* g1 = static_cast<TClas*>(e.Shown());
    EXPECT_EQ(g1->ResName, QStringLiteral("G1"));
    ASSERT_EQ(g1->fHoldMedlemmer.size(), 2u);
    EXPECT_FALSE(e.CurrentPage().List->findItems(QStringLiteral("G1"), Qt::MatchExactly).isEmpty());
    EXPECT_TRUE(TotalsMatchRecount(Data()));

    // A second group holding the first, then the first told to hold the second.
    Click(e.ResNew);
    QTest::keyClicks(e.CurrentPage().Initials, QStringLiteral("G2"));
    ChooseMembers({QStringLiteral("G1"), classes[2]});
    Click(e.CurrentPage().MembersButton);
    // G1 is offered as a member of G2.
    EXPECT_TRUE(offered.contains(QStringLiteral("G1")));
    Click(e.ResSave);
    ASSERT_EQ(e.DatabaseMode(), dmBrowse);
    Select(e, QStringLiteral("G1"));
    // G1 is asked to take G2 while G2 already holds G1, so the save is refused and G1 keeps its
    // two members.
    ChooseMembers({classes[0], classes[1], QStringLiteral("G2")});
    Click(e.CurrentPage().MembersButton);
    EXPECT_EQ(e.DatabaseMode(), dmEdit);
    driver.Answer(QMessageBox::Ok);
    Click(e.ResSave);
    EXPECT_EQ(driver.Texts.last(), GetUIText(928));
    EXPECT_EQ(g1->fHoldMedlemmer.size(), 2u) << "nothing changed";
    // Cancel drops the refused edit.
    Click(e.ResCancel);
    EXPECT_EQ(e.DatabaseMode(), dmBrowse);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
}

TEST_F(RessourceWindowTest, ARoomBecomesAGroupOfTheRoomsChosen)
{
    TRessourceWindow& e = Open();
    ShowPage(e, 4);
    QStringList plain;
    TRoom* group = nullptr;
    // The first plain room becomes the group, and the rest are candidate members.
    for (TRoom* r : Data().RoomList)
        if (!r->StandardRessource && !r->IsGroup && !r->FGroup) {
            if (!group) group = r;
            else plain << r->ResName;
        }
    ASSERT_NE(group, nullptr);
    ASSERT_GE(plain.size(), 2);
    Select(e, group->ResName);
    ChooseMembers({plain[0], plain[1]});
    Click(e.CurrentPage().MembersButton);
    EXPECT_FALSE(offered.contains(group->ResName)) << "a room is no member of itself";
    EXPECT_EQ(e.DatabaseMode(), dmEdit);
    Click(e.ResSave);
    ASSERT_EQ(e.DatabaseMode(), dmBrowse);
    EXPECT_TRUE(group->IsGroup);
    int members = 0;
    // Membership is read from each room's FGroup, not from the form.
    for (TRoom* r : Data().RoomList) members += r->FGroup == group;
    EXPECT_EQ(members, 2);
    EXPECT_EQ(e.CurrentPage().Members->text(), plain[0] + QLatin1Char(',') + plain[1]);
    EXPECT_TRUE(TotalsMatchRecount(Data()));

    // A member's own member field is not offered.
    Select(e, plain[0]);
    EXPECT_FALSE(e.CurrentPage().MembersButton->isVisibleTo(&e));
}

TEST_F(RessourceWindowTest, SettingsAndBlockingsAreCopiedToTheSelectedClasses)
{
    TRessourceWindow& e = Open();
    ShowPage(e, 1);
    std::vector<TClas*> classes;
    for (TClas* c : Data().ClasList)
        if (!c->StandardRessource && !c->GetIsHold()) classes.push_back(c);
    ASSERT_GE(classes.size(), 4u);
    TClas* source = classes[0];
    TRessourceWindow::TPage& p = e.CurrentPage();

    // The source gets its values first.
    Select(e, source->ResName);
    // A value that differs from the source's current one, so the copy is seen to act.
    const int freePeriods = source->MaxFreePeriods == 4 ? 5 : 4;
    p.MaxFreePeriods->setFocus();
    p.MaxFreePeriods->selectAll();
    QTest::keyClicks(p.MaxFreePeriods, QString::number(freePeriods));
    // Two Must cells on day 2 give the source grid values worth copying.
    PaintCell(e, bvMust, 2, 1);
    PaintCell(e, bvMust, 2, 2);
    Click(e.ResSave);
    ASSERT_EQ(source->MaxFreePeriods, freePeriods);
    // The stored values after the toggles, compared with the targets below.
    const int cell21 = source->GetBlock(2, 1), cell22 = source->GetBlock(2, 2);

    // Two classes, then the source with Ctrl, shown last.
    auto ctrlClick = [&](TClas* c) {
        QListWidget* list = p.List;
        QListWidgetItem* item = list->findItems(c->ResName, Qt::MatchExactly).value(0);
        ASSERT_NE(item, nullptr);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualItemRect(item).center());
    };
    // classes[1] is selected plainly, classes[2] added, classes[3] added and removed again, and
    // the source added last, so it is shown with three selected.
    Select(e, classes[1]->ResName);
    ctrlClick(classes[2]);
    TClas* untouched = classes[3];
    ctrlClick(untouched);
    ctrlClick(untouched); // and off again
    ctrlClick(source);
    ASSERT_EQ(e.Shown(), source);
    ASSERT_EQ(p.List->selectedItems().size(), 3);
    const int otherFree = untouched->MaxFreePeriods;

    // Opens the copy menu on a widget and clicks its copy-to-selected action.
    auto contextMenu = [&](QWidget* w, const QPoint& at) {
        QContextMenuEvent ev(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
        QCoreApplication::sendEvent(w, &ev);
        ASSERT_TRUE(e.CopyMenu->isVisible());
        QTest::mouseClick(e.CopyMenu, Qt::LeftButton, Qt::NoModifier,
                          e.CopyMenu->actionGeometry(e.MICopyToMany).center());
    };
    // The free-period field is copied to the other selected classes; the deselected class keeps
    // its value.
    contextMenu(p.MaxFreePeriods, QPoint(5, 5));
    EXPECT_EQ(classes[1]->MaxFreePeriods, freePeriods);
    EXPECT_EQ(classes[2]->MaxFreePeriods, freePeriods);
    EXPECT_EQ(untouched->MaxFreePeriods, otherFree);
    EXPECT_TRUE(TotalsMatchRecount(Data()));

    // The grid's selected cells: day 2, hours 1 and 2, dragged with the pointer.
    TBlockPanel* panel = p.Block;
    // With the pointer chosen, a drag from (2,1) to (2,2) selects cells without painting them.
    QTest::mouseClick(panel->TopButton[bvMouse], Qt::LeftButton);
    TBlockGrid* grid = panel->GetBlockGrid();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(2, 1).center());
    QTest::mouseMove(grid->viewport(), grid->CellRect(2, 2).center());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(2, 2).center());
    // The selection spans (2,1) to (2,2).
    ASSERT_EQ(grid->Selection(), QRect(QPoint(2, 1), QPoint(2, 2)));
    contextMenu(grid->viewport(), grid->CellRect(2, 2).center()); // as the platform delivers it
    for (TClas* c : {classes[1], classes[2]}) {
        EXPECT_EQ(c->GetBlock(2, 1), cell21) << c->ResName.toStdString();
        EXPECT_EQ(c->GetBlock(2, 2), cell22);
    }
    EXPECT_TRUE(TotalsMatchRecount(Data()));
}

TEST_F(RessourceWindowTest, KeysAndTheListMenuOpenTheResourcesOtherWindows)
{
    TGreloObject* timetable = nullptr;
    TGreloObject* overview = nullptr;
    TGreloObject* bindings = nullptr;
    TRessourceWindow& e = Open();
    // The other windows only note what they were asked for.
    Window().Windows().ShowSingleTable = [&](TGreloObject* r, int, int) { timetable = r; };
    Window().Windows().ShowMultiTable = [&](TGreloObject* r) { overview = r; };
    Window().Windows().ShowBindingWindow = [&](TGreloObject* r, TTouple*) { bindings = r; };
    TTeacher* t = Data().TeacherList[1];
    Select(e, t->ResName);
    // Alt+F11 asks for the timetable and Alt+F12 for the overview; the test waits because the
    // requests may arrive later.
    QTest::keyClick(&e, Qt::Key_F11, Qt::AltModifier);
    EXPECT_TRUE(WaitFor([&] { return timetable == t; }));
    QTest::keyClick(&e, Qt::Key_F12, Qt::AltModifier);
    EXPECT_TRUE(WaitFor([&] { return overview == t; }));
    // The bindings action in the list menu asks for the bindings window of the same teacher.
    e.ListMenu->popup(QPoint(10, 10));
    QTest::mouseClick(e.ListMenu, Qt::LeftButton, Qt::NoModifier, e.ListMenu->actionGeometry(e.MIBindings).center());
    EXPECT_TRUE(WaitFor([&] { return bindings == t; }));

    // A rule has no timetable of its own.
    ShowPage(e, 5);
    // The last rule is selected.
    Select(e, Data().RuleList[Data().RuleList.Count() - 1]->ResName);
    timetable = nullptr;
    QTest::keyClick(&e, Qt::Key_F11, Qt::AltModifier);
    // Pending events are processed, so a request sent late would have arrived before the check
    // finds none.
    QCoreApplication::processEvents();
    EXPECT_EQ(timetable, nullptr);
    EXPECT_FALSE(e.MITimetable->isEnabled());
}

// F4 lists the faults of every kind, F12 runs the logic report of every
// kind (closing it keeps the editor), F11 goes to search and replace and the
// editor comes back after it. The timetable stays as it was.
TEST_F(RessourceWindowTest, FunctionKeysShowFaultsLogicReportAndSearch)
{
    TRessourceWindow& e = Open();
    const int placed = Placed();
    std::set<TRessourceType> kinds;
    // The handler collects the resource kinds listed, checks that Go to is disabled and rejects
    // the form.
    driver.Then<TFaultForm>([&](TFaultForm* faults) {
        for (const TFaultObject& f : faults->Faults()) kinds.insert(f.Ressource->Kind());
        EXPECT_FALSE(faults->GoToButton()->isEnabled());
        faults->reject();
    });
    QTest::keyClick(&e, Qt::Key_F4);
    EXPECT_TRUE(driver.Done());
    // The expected kinds come from ListFaults with all counters, apart from the form.
    TFaultListRequest request;
    request.Counters = AllFaultCounters();
    std::set<TRessourceType> expected;
    for (const TFaultObject& f : ListFaults(Data(), request)) expected.insert(f.Ressource->Kind());
    EXPECT_EQ(kinds, expected);

    // With findings the report shows them, else a message says there are none.
    bool report = false;
    // Without findings a message is expected and answered; with findings the report dialog must
    // list some.
    if (RunLogicChecks(Data(), TLogicRequest{}).empty()) {
        driver.Answer(QMessageBox::Ok);
        report = true;
    } else {
        driver.Then<TLogicReport>([&](TLogicReport* r) {
            report = r->List()->topLevelItemCount() > 0;
            r->reject();
        });
    }
    QTest::keyClick(&e, Qt::Key_F12);
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(report);
    EXPECT_TRUE(e.isVisible());

    bool search = false;
    Window().Windows().ShowSearchAndReplace = [&] { search = true; };
    QTest::keyClick(&e, Qt::Key_F11);
    EXPECT_TRUE(WaitFor([&] { return search; }));
    EXPECT_TRUE(WaitFor([&] { return e.isVisible(); })) << "the editor comes back after search and replace";
    EXPECT_EQ(Placed(), placed);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
}

TEST_F(RessourceWindowTest, TheTemplatesSettingsGoToTheSelectedTeachersButNotToItself)
{
    TRessourceWindow& e = Open();
    TTeacher* tmpl = Data().TeacherList[1];
    TTeacher* a = Data().TeacherList[2];
    TTeacher* b = Data().TeacherList[3];
    Select(e, tmpl->ResName);
    // The first teacher is made the template through its list menu.
    e.ListMenu->popup(QPoint(10, 10));
    QTest::mouseClick(e.ListMenu, Qt::LeftButton, Qt::NoModifier, e.ListMenu->actionGeometry(e.MIStandard).center());
    ASSERT_TRUE(tmpl->Standard);
    tmpl->MaxFreePeriods = 7;
    tmpl->SimpleMaxLessons = 4;
    const QString name = tmpl->ResName;

    QListWidget* list = e.CurrentPage().List;
    Select(e, a->ResName);
    // Ctrl-clicks add b and the template to a's selection, three entries in all.
    for (TTeacher* t : {b, tmpl}) {
        QListWidgetItem* item = list->findItems(t->ResName, Qt::MatchStartsWith).value(0);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualItemRect(item).center());
    }
    ASSERT_EQ(list->selectedItems().size(), 3);
    e.ListMenu->popup(QPoint(10, 10));
    ASSERT_TRUE(e.MICopyStandard->isEnabled());
    // One Yes for the confirmation; the check below confirms it was the only box.
    driver.Answer(QMessageBox::Yes);
    QTest::mouseClick(e.ListMenu, Qt::LeftButton, Qt::NoModifier,
                      e.ListMenu->actionGeometry(e.MICopyStandard).center());
    EXPECT_EQ(driver.Texts, QStringList{GetUIText(666)});
    for (TTeacher* t : {a, b}) {
        EXPECT_EQ(t->MaxFreePeriods, 7);
        EXPECT_EQ(t->SimpleMaxLessons, 4);
        EXPECT_FALSE(t->Standard);
    }
    // The template is among the selected, yet keeps its name and its template flag.
    EXPECT_EQ(tmpl->ResName, name);
    EXPECT_TRUE(tmpl->Standard);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
}

TEST_F(RessourceWindowTest, ATeachersTimeSpanIsHoursAndMinutesOrRefused)
{
    ProgramSettings.sGrelo.BeregnGrelotid = true; // the field counts only with clock times
    TRessourceWindow& e = Open();
    TTeacher* t = Data().TeacherList[1];
    Select(e, t->ResName);
    TRessourceWindow::TPage& p = e.CurrentPage();
    driver.Answer(QMessageBox::Ok);
    // 7:75 is refused with its message, and the edit stays open.
    Type(p.TimeSpan, QStringLiteral("7:75"));
    Click(e.ResSave);
    EXPECT_EQ(driver.Texts, QStringList{GetUIText(258)});
    EXPECT_EQ(e.DatabaseMode(), dmEdit);
    Type(p.TimeSpan, QStringLiteral("7:30"));
    // One gap a week: no gap-run range, and the range goes back to 0.
    p.GapMin->setValue(2);
    p.MaxFreePeriods->setFocus();
    p.MaxFreePeriods->selectAll();
    QTest::keyClicks(p.MaxFreePeriods, QStringLiteral("1"));
    EXPECT_FALSE(p.GapMin->isEnabled());
    EXPECT_EQ(p.GapMin->value(), 0);
    Click(e.ResSave);
    ASSERT_EQ(e.DatabaseMode(), dmBrowse);
    EXPECT_DOUBLE_EQ(t->MaxTimeSpanOfHours, 7.5);
    EXPECT_EQ(t->MaxFreePeriods, 1);
    // The saved range is 0, as the form showed.
    EXPECT_EQ(t->OptimalFreePeriodsMinLessons, 0);
    // The field shows the saved 7.5 hours as TimeSpanText formats it.
    EXPECT_EQ(e.CurrentPage().TimeSpan->text(), TimeSpanText(7.5));
    EXPECT_TRUE(TotalsMatchRecount(Data()));
}

TEST_F(RessourceWindowTest, NumbersOutsideTheirLimitsAreCorrectedWithAMessage)
{
    TRessourceWindow& e = Open();
    TTeacher* t = Data().TeacherList[1];
    Select(e, t->ResName);
    QSpinBox* free = e.CurrentPage().MaxFreePeriods;
    // The upper limit is (hours - 2) x days; with 8 hours and 5 days that is 30.
    const int max = (Data().Grelotimer() - 2) * Data().Greloperiod();
    ASSERT_EQ(free->maximum(), max) << "the week's gaps are bounded by the timetable's size";
    const struct {
        const char* typed;
        int value;
    } cases[] = {{"500", max}, {"", 0}, {"x", max / 2}};
    for (const auto& c : cases) {
        driver.Answer(QMessageBox::Ok);
        TypeNumber(free, QString::fromLatin1(c.typed));
        EXPECT_EQ(free->value(), c.value) << c.typed;
        EXPECT_EQ(free->text(), QString::number(c.value));
        ASSERT_FALSE(driver.Texts.isEmpty()) << c.typed;
        // Every correction shows the range and the value set.
        EXPECT_EQ(driver.Texts.last(),
                  GetUIText(241, QStringLiteral("0"), QString::number(max), QString::number(c.value)));
    }
    EXPECT_EQ(driver.Texts.size(), 3);
    TypeNumber(free, QStringLiteral("3")); // within the limits: no message
    EXPECT_EQ(driver.Texts.size(), 3);
    Click(e.ResSave);
    EXPECT_EQ(t->MaxFreePeriods, 3);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
}

TEST_F(RessourceWindowTest, TheTimeSpanFieldNeedsClockTimesAndALocationGroupShowsItsBuildings)
{
    TRessourceWindow& e = Open();
    TTeacher* t = Data().TeacherList[1];
    // The setting is read when an entry is selected, so another teacher is selected first to make
    // the field update.
    for (const bool clock : {false, true}) {
        ProgramSettings.sGrelo.BeregnGrelotid = clock;
        Select(e, Data().TeacherList[2]->ResName);
        Select(e, t->ResName);
        EXPECT_EQ(e.CurrentPage().TimeSpan->isEnabled(), clock);
        EXPECT_EQ(e.CurrentPage().TimeSpanLabel->isEnabled(), clock);
    }

    // A room group of rooms in buildings 2 and 5.
    ShowPage(e, 4);
    std::vector<TRoom*> rooms;
    for (TRoom* r : Data().RoomList)
        if (!r->StandardRessource && !r->IsGroup && !r->FGroup) rooms.push_back(r);
    ASSERT_GE(rooms.size(), 3u);
    // Two plain rooms are put in buildings 2 and 5, then chosen as members of rooms[0].
    rooms[1]->SetLocation(2);
    rooms[2]->SetLocation(5);
    Select(e, rooms[0]->ResName);
    ChooseMembers({rooms[1]->ResName, rooms[2]->ResName});
    Click(e.CurrentPage().MembersButton);
    TLocationGroup buildings;
    buildings.Add(2);
    buildings.Add(5);
    // The group's buildings are listed as a TLocationGroup of 2 and 5 would write them.
    EXPECT_EQ(e.CurrentPage().LocationGroup->text(), buildings.ToString());
    EXPECT_FALSE(e.CurrentPage().LocationGroup->isEnabled()) << "never edited";
    // While the group is edited, its entry has the editing colour.
    QListWidget* list = e.CurrentPage().List;
    EXPECT_TRUE(EntryColours(list, rooms[0]).contains(qRgb(70, 90, 143)));
    Click(e.ResSave);
    ASSERT_TRUE(rooms[0]->IsGroup);
    EXPECT_TRUE(TotalsMatchRecount(Data()));

    // The list marks the group and its members at the right end.
    EXPECT_TRUE(EntryColours(list, rooms[0]).contains(qRgb(120, 190, 120)));
    EXPECT_FALSE(EntryColours(list, rooms[0]).contains(qRgb(255, 210, 90)));
    EXPECT_TRUE(EntryColours(list, rooms[1]).contains(qRgb(255, 210, 90)));
    EXPECT_FALSE(EntryColours(list, rooms[1]).contains(qRgb(120, 190, 120)));

    // A member has no member field, nor its caption.
    Select(e, rooms[1]->ResName);
    EXPECT_FALSE(e.CurrentPage().MembersLabel->isVisibleTo(&e));
    EXPECT_FALSE(e.CurrentPage().MembersButton->isVisibleTo(&e));
    Select(e, rooms[0]->ResName);
    EXPECT_TRUE(e.CurrentPage().MembersLabel->isVisibleTo(&e));
}

TEST_F(RessourceWindowTest, EachPageComesBackToItsLastEntryUntilANewTimetable)
{
    TRessourceWindow& e = Open();
    // Row 3 on the teacher page and row 2 on the class page become each page's last entry.
    const QString teacher = e.CurrentPage().List->item(3)->text();
    Select(e, teacher);
    ShowPage(e, 1);
    const QString clas = e.CurrentPage().List->item(2)->text();
    Select(e, clas);
    ShowPage(e, 2);
    EXPECT_EQ(e.CurrentPage().List->currentRow(), 0) << "the teaching groups keep their own";
    ShowPage(e, 0);
    EXPECT_EQ(e.Shown()->ResName, teacher);
    ShowPage(e, 1);
    EXPECT_EQ(e.Shown()->ResName, clas);
    // LastIndex keeps the last row per page.
    EXPECT_EQ(e.LastIndex().Teacher, 3);
    EXPECT_EQ(e.LastIndex().Clas, 2);

    // Closed and opened again by the main window's command.
    QTest::keyClick(&e, Qt::Key_Escape);
    ASSERT_FALSE(e.isVisible());
    // Reopened by the command, the editor returns to the class page and its class.
    Trigger("MenuRessourcer");
    EXPECT_EQ(e.Pages->currentIndex(), 1);
    EXPECT_EQ(e.Shown()->ResName, clas);
    QTest::keyClick(&e, Qt::Key_Escape);

    // A new timetable starts on the teacher page at the first entry.
    driver.Then<TNewSchedule>([](TNewSchedule* n) {
        QTest::keyClicks(n->NewFileName, QStringLiteral("ny"));
        QTest::mouseClick(n->OKButton, Qt::LeftButton);
    });
    driver.Answer(QMessageBox::Ok); // the new timetable is made
    Trigger("menuOpretnytgrelo");
    // With a new timetable every page starts again at its first entry, and the editor shows the
    // teacher page.
    EXPECT_EQ(e.Pages->currentIndex(), 0);
    EXPECT_EQ(e.LastIndex().Clas, 0);
    EXPECT_EQ(e.LastIndex().Teacher, 0);
}

TEST_F(RessourceWindowTest, ANewTimetableAskedForWithTheEditorOpenLeavesItsMenuSound)
{
    // The old timetable is closed while the new one's name is asked for; the
    // editor, open with an edit pending, drops the edit and shows its list
    // again before the new one is there, and must not read a document then.
    TRessourceWindow& e = Open();
    // The first round cancels the new timetable and the second makes one.
    for (const bool made : {false, true}) {
        SCOPED_TRACE(made ? "made" : "given up");
        // A round that ends with no document reloads the school and reopens the editor.
        if (!e.isVisible()) {
            ASSERT_TRUE(Window().LoadDocument(path, true));
            Trigger("MenuRessourcer");
        }
        Select(e, Data().TeacherList[2]->ResName);
        Type(e.CurrentPage().Name, QStringLiteral("ændret")); // an edit not yet stored
        ASSERT_EQ(e.DatabaseMode(), dmEdit);
        driver.Then<TNewSchedule>([made](TNewSchedule* n) {
            if (made) {
                QTest::keyClicks(n->NewFileName, QStringLiteral("ny"));
                QTest::mouseClick(n->OKButton, Qt::LeftButton);
            } else {
                // Escape cancels the dialog.
                QTest::keyClick(n, Qt::Key_Escape);
            }
        });
        if (made) driver.Answer(QMessageBox::Ok);
        Trigger("menuOpretnytgrelo");
        // The old document is closed either way; only a made timetable leaves one open.
        ASSERT_EQ(document.IsOpen(), made);
        if (made) {
            EXPECT_TRUE(e.ResNew->isEnabled()) << "a new timetable can have resources added";
            EXPECT_EQ(e.CurrentPage().List->count(), Data().TeacherList.Count());
        } else {
            // Without a document, New and copying from the template are disabled.
            EXPECT_FALSE(e.ResNew->isEnabled());
            EXPECT_FALSE(e.MICopyStandard->isEnabled());
        }
        if (e.isVisible()) QTest::keyClick(&e, Qt::Key_Escape);
    }
}

TEST_F(RessourceWindowTest, ALongerWeekHidesTheEditorDropsItsEditAndWidensItsLimits)
{
    TRessourceWindow& e = Open();
    TTeacher* t = Data().TeacherList[1];
    Select(e, t->ResName);
    const QString name = t->ResComment;
    Type(e.CurrentPage().Name, QStringLiteral("ændret"));
    ASSERT_EQ(e.DatabaseMode(), dmEdit);
    const int days = Data().Greloperiod(), lessons = Data().Grelotimer();
    // The handler raises the days by one and presses OK.
    driver.Then<TSettingsForm>([](TSettingsForm* f) {
        auto* spin = f->findChild<QSpinBox*>(QStringLiteral("seDays"));
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_Up);
        QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    });
    Trigger("MenuOptions");
    ASSERT_EQ(Data().Greloperiod(), days + 1);
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(e.DatabaseMode(), dmBrowse);
    EXPECT_EQ(t->ResComment, name) << "the pending edit was dropped";
    TRessourceWindow::TPage& p = e.CurrentPage();
    // The limits follow the new week. With 8 lessons and 5 days grown to 6, the free periods reach
    // 36 and the control count 48, while the day's lessons stay at 8.
    EXPECT_EQ(p.MaxFreePeriods->maximum(), (lessons - 2) * (days + 1));
    EXPECT_EQ(p.ControlCount->maximum(), lessons * (days + 1));
    EXPECT_EQ(p.MaxLessons->maximum(), lessons);
    Trigger("MenuRessourcer");
    ASSERT_TRUE(e.isVisible());
    // The grid has a header column plus one column per day, days + 2 in all.
    EXPECT_EQ(p.Block->GetBlockGrid()->ColCount(), days + 2);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
}

TEST_F(RessourceWindowTest, ListColumnsAndColoursComeFromTheMenuAndColumnsAndPlaceOutliveTheWindow)
{
    // Window placement is saved, so it can be checked in a second window.
    ProgramSettings.sProgram.SaveWindowPosition = true;
    TRessourceWindow& e = Open();
    QListWidget* list = e.CurrentPage().List;
    Select(e, Data().TeacherList[1]->ResName);
    const int narrow = list->width();
    // The third entry of the columns sub-menu sets three columns and widens the list.
    ListMenu(e, e.MIColumns->actions().at(2));
    EXPECT_EQ(e.CurrentPage().Columns, 3);
    EXPECT_GT(list->width(), narrow);
    // Three entries side by side.
    EXPECT_EQ(list->visualItemRect(list->item(0)).top(), list->visualItemRect(list->item(2)).top());
    EXPECT_LT(list->visualItemRect(list->item(0)).top(), list->visualItemRect(list->item(3)).top());
    // The column count is stored under the window's settings.
    EXPECT_EQ(ReadSettingInt(*OpenGreloSettings(),
                             SettingsPathOf(QStringLiteral("ResWindowSettings"), QStringLiteral("ResTeacherlistboxRows")),
                             0),
              3);

    // "Use colors": the entries in their resources' colours.
    TTeacher* coloured = Data().TeacherList[2];
    document.Change(TDocumentChange::Resources, [&](TKoData&) { coloured->Color = 0x0000FF; }); // red as 0x00BBGGRR
    list->viewport()->update();
    // Before the colour mode is on, the entry shows no red.
    EXPECT_FALSE(EntryColours(list, coloured).contains(qRgb(255, 0, 0)));
    ListMenu(e, e.MIUseColours);
    EXPECT_TRUE(EntryColours(list, coloured).contains(qRgb(255, 0, 0)));

    // Placement and columns come back in another run of the window.
    e.setGeometry(QRect(QPoint(40, 50), QSize(1000, 820)));
    const QSize size = e.size();
    QTest::keyClick(&e, Qt::Key_Escape);
    // A second window on the same document reads the stored size, columns and colour mode.
    TRessourceWindow again(document);
    again.ShowFor(nullptr);
    EXPECT_EQ(again.size(), size);
    EXPECT_NE(size, QSize(820, 600)) << "not the first showing's size";
    EXPECT_EQ(again.Page(0).Columns, 3);
    // The class page keeps its own count of 1.
    EXPECT_EQ(again.Page(1).Columns, 1);
    EXPECT_TRUE(again.MIUseColours->isChecked()) << "the colour mode outlives the window";
    EXPECT_TRUE(EntryColours(again.CurrentPage().List, coloured).contains(qRgb(255, 0, 0)));
    again.hide();
}

TEST_F(RessourceWindowTest, PrioritiesAreChoicesAndTheSubjectGroupAList)
{
    TRessourceWindow& e = Open();
    ShowPage(e, 4);
    TRoom* room = nullptr;
    for (TRoom* r : Data().RoomList)
        if (!r->StandardRessource && !r->RoomPriority_B) room = r;
    ASSERT_NE(room, nullptr);
    Select(e, room->ResName);
    TRessourceWindow::TPage& rooms = e.CurrentPage();
    EXPECT_EQ(rooms.PriorityHigh->text(), QStringLiteral("Høj"));
    EXPECT_TRUE(rooms.PriorityHigh->isChecked());
    // Clicking Low starts an edit; after the save RoomPriority_B is true, so true stands for low.
    QTest::mouseClick(rooms.PriorityLow, Qt::LeftButton, Qt::NoModifier, QPoint(8, rooms.PriorityLow->height() / 2));
    EXPECT_EQ(e.DatabaseMode(), dmEdit);
    Click(e.ResSave);
    EXPECT_TRUE(room->RoomPriority_B);
    EXPECT_TRUE(rooms.PriorityLow->isChecked());
    EXPECT_TRUE(TotalsMatchRecount(Data()));

    ShowPage(e, 3);
    TSubject* subject = Data().SubjectList[1];
    Select(e, subject->ResName);
    TRessourceWindow::TPage& subjects = e.CurrentPage();
    const bool high = subject->fHighPriority;
    EXPECT_EQ(subjects.SubjectGroup->currentData().toInt(), subject->fSubjectGroup);
    // A group other than the current one.
    const int group = subject->fSubjectGroup == 3 ? 4 : 3;
    subjects.SubjectGroup->setFocus();
    // Home selects the first entry and each Down moves one, so the combo lands on entry group; the
    // saved value equal to group shows that entry i is group i.
    QTest::keyClick(subjects.SubjectGroup, Qt::Key_Home);
    for (int i = 0; i < group; ++i) QTest::keyClick(subjects.SubjectGroup, Qt::Key_Down);
    QRadioButton* other = high ? subjects.PriorityLow : subjects.PriorityHigh;
    QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, QPoint(8, other->height() / 2));
    Click(e.ResSave);
    EXPECT_EQ(subject->fSubjectGroup, group);
    EXPECT_EQ(subject->fHighPriority, !high);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
}

TEST_F(RessourceWindowTest, EverySettingIsCopiedToTheSelectedResources)
{
    TRessourceWindow& e = Open();
    ShowPage(e, 1);
    std::vector<TClas*> classes;
    for (TClas* c : Data().ClasList)
        if (!c->StandardRessource && !c->GetIsHold()) classes.push_back(c);
    ASSERT_GE(classes.size(), 3u);
    TClas* source = classes[0];
    TRessourceWindow::TPage& p = e.CurrentPage();
    Select(e, source->ResName);
    // A start that differs from the current one.
    const int start = source->SimpleLatestStart == 2 ? 3 : 2;
    TypeNumber(p.LatestStart, QString::number(start));
    p.MainTeacher->setFocus();
    // End picks the last entry of the main-teacher list.
    QTest::keyClick(p.MainTeacher, Qt::Key_End);
    Click(e.ResSave);
    ASSERT_EQ(source->SimpleLatestStart, start);
    TTeacher* main = source->MainTeacher;
    ASSERT_NE(main, nullptr);

    QListWidget* list = p.List;
    // classes[1] is selected plainly, then the others with Ctrl, the source last, so the source is
    // shown.
    for (TClas* c : {classes[1], classes[2], source}) {
        QListWidgetItem* item = list->findItems(c->ResName, Qt::MatchExactly).value(0);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, c == classes[1] ? Qt::NoModifier : Qt::ControlModifier,
                          list->visualItemRect(item).center());
    }
    ASSERT_EQ(e.Shown(), source);
    // Opens the copy menu at (5, 5) on a field and clicks its copy-to-selected action.
    auto copy = [&](QWidget* w) {
        QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(w, &ev);
        ASSERT_TRUE(e.CopyMenu->isVisible());
        QTest::mouseClick(e.CopyMenu, Qt::LeftButton, Qt::NoModifier, e.CopyMenu->actionGeometry(e.MICopyToMany).center());
    };
    // Two fields are copied one after the other to the same two classes.
    copy(p.LatestStart);
    copy(p.MainTeacher);
    for (TClas* c : {classes[1], classes[2]}) {
        EXPECT_EQ(c->SimpleLatestStart, start) << c->ResName.toStdString();
        EXPECT_EQ(c->MainTeacher, main);
    }
    EXPECT_TRUE(TotalsMatchRecount(Data()));

    // The rooms' priority.
    ShowPage(e, 4);
    std::vector<TRoom*> rooms;
    for (TRoom* r : Data().RoomList)
        if (!r->StandardRessource) rooms.push_back(r);
    ASSERT_GE(rooms.size(), 2u);
    // Set in the model, so rooms[0] is low and rooms[1] high before the copy.
    rooms[0]->RoomPriority_B = true;
    rooms[1]->RoomPriority_B = false;
    TRessourceWindow::TPage& rp = e.CurrentPage();
    Select(e, rooms[1]->ResName);
    QListWidgetItem* item = rp.List->findItems(rooms[0]->ResName, Qt::MatchExactly).value(0);
    // The Ctrl-click adds rooms[0] and makes it shown, so it is the copy's source.
    QTest::mouseClick(rp.List->viewport(), Qt::LeftButton, Qt::ControlModifier, rp.List->visualItemRect(item).center());
    ASSERT_EQ(e.Shown(), rooms[0]);
    copy(rp.RoomPriority);
    EXPECT_TRUE(rooms[1]->RoomPriority_B);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
}

} // namespace

// The colour button of every page: the palette marks the resource's colour,
// a click on a cell is the pending edit's colour, saving stores it; the file
// saved is the one the same colours set through the model make, byte for byte.
TEST_F(RessourceWindowTest, EveryPageChoosesTheResourcesColourFromThePaletteAndTheFileKeepsIt)
{
    TRessourceWindow& e = Open();
    const QString original = sandbox.Path(QStringLiteral("original.grl"));
    ASSERT_TRUE(QFile::copy(path, original));
    struct TChosen {
        int page;
        TRessourceType kind;
        QString name;
        int cell;
    };
    std::vector<TChosen> chosen;
    // On each page, the first entry that is not built in gets a palette colour.
    for (int page = 0; page < TRessourceWindow::PageCount; ++page) {
        ShowPage(e, page);
        QListWidget* list = e.CurrentPage().List;
        TGreloObject* r = nullptr;
        for (int i = 0; i < list->count() && !r; ++i) {
            // The entry keeps its resource's pointer as a quintptr in UserRole.
            auto* x = reinterpret_cast<TGreloObject*>(list->item(i)->data(Qt::UserRole).value<quintptr>());
            if (!x->StandardRessource) r = x;
        }
        ASSERT_NE(r, nullptr) << "page " << page;
        Select(e, r->ResName);
        QPushButton* button = e.CurrentPage().ColourButton;
        ASSERT_TRUE(button->isVisible());
        ASSERT_TRUE(button->isEnabled());
        // Page 0 takes cell 1, page 1 cell 3, and so on.
        const int cell = 1 + page * 2; // maroon, olive, purple, ...
        // Starts at -2, which the palette never reports, so a handler that did not run cannot pass
        // for "no mark" (-1).
        int marked = -2;
        driver.Then<TColourChooser>([&](TColourChooser* c) {
            marked = c->Palette->Selected();
            QTest::mouseClick(c->Palette, Qt::LeftButton, Qt::NoModifier, c->Palette->CellRect(cell).center());
        });
        Click(button);
        ASSERT_TRUE(driver.Done());
        // The expected mark is the colour's index in GridColours, or -1 when the colour is not
        // there.
        EXPECT_EQ(marked, std::find(GridColours.begin(), GridColours.end(), r->Color) != GridColours.end()
                              ? int(std::find(GridColours.begin(), GridColours.end(), r->Color) - GridColours.begin())
                              : -1);
        EXPECT_EQ(e.DatabaseMode(), dmEdit);
        EXPECT_EQ(e.PendingColour(), GridColours[static_cast<size_t>(cell)]);
        EXPECT_NE(r->Color, GridColours[static_cast<size_t>(cell)]) << "not stored before saving";
        Click(e.ResSave);
        EXPECT_EQ(r->Color, GridColours[static_cast<size_t>(cell)]);
        chosen.push_back({page, r->Kind(), r->ResName, cell});
    }

    // The palette marks the stored colour; "Ingen farve" and cancelling the
    // edit leave it.
    ShowPage(e, 0);
    TGreloObject* teacher = e.Shown();
    driver.Then<TColourChooser>([&](TColourChooser* c) {
        // The teacher's stored colour, cell 1, is marked when the chooser opens.
        EXPECT_EQ(c->Palette->Selected(), 1);
        Click(c->NoneButton);
    });
    Click(e.CurrentPage().ColourButton);
    // No colour gives a pending 0; Cancel then leaves the stored cell-1 colour.
    EXPECT_EQ(e.PendingColour(), 0);
    Click(e.ResCancel);
    EXPECT_EQ(teacher->Color, GridColours[1]);
    // Another colour from the system's chooser.
    driver.Then<TColourChooser>([&](TColourChooser* c) {
        // The hook gives the colour a system chooser would return.
        c->ChooseOther = [](const QColor&) { return QColor(10, 20, 30); };
        Click(c->OtherButton);
    });
    Click(e.CurrentPage().ColourButton);
    Click(e.ResSave);
    // The colour is packed as 0x00BBGGRR: 10 | 20 << 8 | 30 << 16 = 1971210.
    EXPECT_EQ(teacher->Color, 10 | (20 << 8) | (30 << 16));
    // A cell of -1 marks the custom colour for the model copy below.
    chosen.front().cell = -1;
    EXPECT_TRUE(driver.Unexpected.isEmpty()) << driver.Unexpected.join(QLatin1Char('\n')).toStdString();

    ASSERT_TRUE(OpenDocument().Grelo()->SavetoFile(false));
    const QByteArray saved = FileBytes(path);
    TGrelo expected(original);
    ASSERT_TRUE(expected.LoadFromFile(false));
    // The expected file is the original with each chosen resource's colour set through the model.
    for (const TChosen& c : chosen) {
        TGreloObject* r = nullptr;
        for (TGreloObject* x : *expected.MainData->GetListFromRessource(c.kind))
            if (x->ResName == c.name) r = x;
        ASSERT_NE(r, nullptr) << c.name.toStdString();
        r->Color = c.cell < 0 ? (10 | (20 << 8) | (30 << 16)) : GridColours[static_cast<size_t>(c.cell)];
    }
    const QString made = sandbox.Path(QStringLiteral("model.grl"));
    expected.SetFileName(made);
    ASSERT_TRUE(expected.SavetoFile(false));
    EXPECT_EQ(FileBytes(made), saved);
}

// SetGridColor selects a palette colour and fires the change; another colour
// selects nothing and fires nothing.
TEST_F(RessourceWindowTest, SetGridColorSelectsOnlyTheSixteenPaletteColours)
{
    TColourPalette palette;
    std::vector<TColor> fired;
    QObject::connect(&palette, &TColourPalette::changed, [&](TColor c) { fired.push_back(c); });
    // A palette colour is selected and fired once; a colour not in the palette selects nothing and
    // fires nothing.
    EXPECT_TRUE(SetGridColor(&palette, 0x00FFFF)); // yellow
    EXPECT_EQ(palette.Selected(), 11);
    EXPECT_FALSE(SetGridColor(&palette, 0x123456));
    EXPECT_EQ(palette.Selected(), -1);
    EXPECT_EQ(fired, std::vector<TColor>{0x00FFFF});
    // The keys move the choice within the grid.
    palette.Select(0, false);
    // From cell 0 Left stays on 0.
    QTest::keyClick(&palette, Qt::Key_Left);
    EXPECT_EQ(palette.Selected(), 0);
    // Down then Right from 0 lands on 5, so a row holds four of the sixteen cells; the move fires
    // the new colour.
    QTest::keyClick(&palette, Qt::Key_Down);
    QTest::keyClick(&palette, Qt::Key_Right);
    EXPECT_EQ(palette.Selected(), 5);
    EXPECT_EQ(fired.back(), GridColours[5]);
}

// A class in advanced mode: "Seneste møde" and "Tidligste fri" show the
// grid's current day and set its allow layers; the placeholder room shows
// no fields of its own.
TEST_F(RessourceWindowTest, AdvancedClassDayStartAndFinishFieldsAndThePlaceholderRoomShowsNoFields)
{
    TRessourceWindow& e = Open();
    ShowPage(e, 1);
    TClas* c = nullptr;
    for (TClas* x : Data().ClasList)
        if (!x->StandardRessource && !x->GetIsHold() && !x->AdvParm) c = x;
    ASSERT_NE(c, nullptr);
    Select(e, c->ResName);
    TRessourceWindow::TPage& p = e.CurrentPage();
    EXPECT_EQ(p.LatestStartLabel->text(), GetUIText(269));
    const int simpleStart = c->SimpleLatestStart;
    ClickCheck(p.Advanced);
    ASSERT_TRUE(p.LatestStart->isVisible());
    ASSERT_TRUE(p.EarliestFinish->isVisible());
    // In advanced mode the fields take the labels for the day's latest start and earliest finish.
    EXPECT_EQ(p.LatestStartLabel->text(), GetUIText(271));
    EXPECT_EQ(p.EarliestFinishLabel->text(), GetUIText(154));
    EXPECT_TRUE(p.LatestStartLabel->isVisible());
    // Day 2 chosen in the grid: its latest start is 3, its earliest finish 5.
    PaintCell(e, bvMouse, 2, 1);
    EXPECT_EQ(p.LatestStart->value(), simpleStart) << "from the allow layer of day 2";
    // On day 2 the start becomes 3 and the finish 5, written into the grid's allow layers.
    TypeNumber(p.LatestStart, QStringLiteral("3"));
    TypeNumber(p.EarliestFinish, QStringLiteral("5"));
    TBlockGrid* grid = p.Block->GetBlockGrid();
    const int H = Data().Grelotimer();
    // Day 2 then shows meet marks on hours 1 to 3 and go marks on hours 5 to H.
    for (int h = 1; h <= H; ++h) {
        EXPECT_EQ(grid->GetData(2, h, blAllowMeet) == mvAllowMeet, h <= 3) << h;
        EXPECT_EQ(grid->GetData(2, h, blAllowGo) == mvAllowGo, h >= 5) << h;
    }
    // Another day shows its own values; painting a start cell updates the field.
    PaintCell(e, bvMouse, 4, 1);
    EXPECT_EQ(p.LatestStart->value(), simpleStart);
    // Painting a meet mark on day 4 at hour simpleStart + 2 moves that day's field to it.
    PaintCell(e, mvAllowMeet, 4, simpleStart + 2);
    EXPECT_EQ(p.LatestStart->value(), simpleStart + 2);
    Click(e.ResSave);
    EXPECT_EQ(c->SimpleLatestStart, simpleStart) << "the simple value is not the day's";
    EXPECT_EQ(c->GetLatestAllowedStart(2), 3);
    // Stored 0 is marked and 1 unmarked: on day 2, hour 4 is outside both marks and hour 5 is the
    // first go mark.
    EXPECT_EQ(c->GetAllowedStart(2, 4), 1);
    EXPECT_EQ(c->GetAllowedFinish(2, 4), 1);
    EXPECT_EQ(c->GetAllowedFinish(2, 5), 0);
    EXPECT_EQ(c->GetAllowedStart(4, simpleStart + 2), 0);
    EXPECT_TRUE(TotalsMatchRecount(Data()));

    // The placeholder room: no members, buildings, text or colour to show.
    ShowPage(e, 4);
    // RoomList[0] is the placeholder room.
    Select(e, Data().RoomList[0]->ResName);
    TRessourceWindow::TPage& rooms = e.CurrentPage();
    EXPECT_FALSE(rooms.Members->isVisible());
    EXPECT_FALSE(rooms.MembersLabel->isVisible());
    EXPECT_FALSE(rooms.LocationGroup->isVisible());
    EXPECT_FALSE(rooms.Memo->isVisible());
    EXPECT_FALSE(rooms.ColourButton->isVisible());
    EXPECT_FALSE(rooms.Settings->isVisible());
    EXPECT_FALSE(rooms.Block->isVisible());
    // A real room shows them again.
    TRoom* room = nullptr;
    for (TRoom* r : Data().RoomList)
        if (!r->StandardRessource && !r->FGroup) room = r;
    ASSERT_NE(room, nullptr);
    Select(e, room->ResName);
    EXPECT_TRUE(rooms.Members->isVisible());
    EXPECT_TRUE(rooms.Memo->isVisible());
    EXPECT_TRUE(rooms.ColourButton->isVisible());
}

// A changed text of a resource is one step of the move history: undo brings
// the old text back.
TEST_F(RessourceWindowTest, ASavedMemoIsAnUndoStepAndUndoBringsTheOldTextBack)
{
    TRessourceWindow& e = Open();
    TTeacher* t = Data().TeacherList[1];
    const QString name = t->ResName;
    const std::optional<QStringList> before = t->ResMemo;
    Select(e, name);
    // The number of undo steps before the memo is changed.
    const int steps = document.Moves().GetBookMarkLibrary().GetCount();
    QPlainTextEdit* memo = e.CurrentPage().Memo;
    memo->setFocus();
    // Ctrl+End puts the cursor at the end of the memo, so the typed text is appended.
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(memo, QStringLiteral(" Tirsdag fri"));
    EXPECT_EQ(document.Moves().GetBookMarkLibrary().GetCount(), steps) << "nothing before saving";
    Click(e.ResSave);
    ASSERT_TRUE(t->ResMemo.has_value());
    EXPECT_TRUE(t->ResMemo->join(QLatin1Char('\n')).endsWith(QStringLiteral(" Tirsdag fri")));
    ASSERT_EQ(document.Moves().GetBookMarkLibrary().GetCount(), steps + 1);
    // The new step's explanation contains UI text 1253 built with the teacher's initials.
    EXPECT_TRUE(document.Moves().GetBookMarkLibrary().GetBookMark(steps)->Explanation.contains(GetUIText(1253, name)));
    // A save that leaves the text is no step.
    ClickCheck(e.CurrentPage().Present);
    Click(e.ResSave);
    EXPECT_EQ(document.Moves().GetBookMarkLibrary().GetCount(), steps + 1);

    // After the undo the teacher is found again by name rather than through the earlier pointer.
    document.Moves().UndoLast();
    TTeacher* again = nullptr;
    for (TTeacher* x : Data().TeacherList)
        if (x->ResName == name) again = x;
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ResMemo, before);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
}

// Refusing to delete a resource in use names the binding, or the count and
// the first of them.
TEST_F(RessourceWindowTest, ARefusedDeleteNamesTheBindingsThatUseTheResource)
{
    TRessourceWindow& e = Open();
    // With no confirmation asked, the refusal is the only box.
    ProgramSettings.sProgram.ConfirmResDelete = false;
    TTeacher* in = TeacherInUse();
    ASSERT_NE(in, nullptr);
    const std::vector<const TTouple*> bindings = BindingsUsing(Data(), in);
    ASSERT_GT(bindings.size(), 1u);
    // Each binding listed is a start lesson or a lesson without a start.
    for (const TTouple* b : bindings) {
        EXPECT_TRUE(b->IsStart() || !b->StartTouple());
    }
    Select(e, in->ResName);
    driver.Answer(QMessageBox::Ok);
    Click(e.ResDelete);
    ASSERT_EQ(driver.Texts.size(), 1);
    // For several bindings the message gives the count and the first binding's text, with
    // whitespace simplified.
    EXPECT_EQ(driver.Texts[0], GetUIText(1257, in->ResName, QString::number(bindings.size()),
                                         BindingText(bindings.front()).simplified()));
    EXPECT_TRUE(driver.Texts[0].contains(in->ResName));
    EXPECT_TRUE(Data().TeacherList.Contains(in));

    // A rule given to the lessons of one binding names that binding. A new
    // rule blocks no hour: the totals do not move.
    TRule* single = nullptr;
    TTouple* binding = Data().ToupleList[0];
    // The rule is made and given to every lesson of binding 0 inside a single document change.
    document.Change(TDocumentChange::Resources, [&](TKoData& d) {
        single = new TRule(d.Greloperiod(), d.Grelotimer());
        single->ResName = QStringLiteral("ENE");
        ASSERT_TRUE(d.RuleList.AddUnique(single));
        binding->ForEachInBinding([&](TTouple* t) { t->fRule = single; });
    });
    ASSERT_EQ(BindingsUsing(Data(), single).size(), 1u);
    ShowPage(e, 5);
    Select(e, single->ResName);
    driver.Answer(QMessageBox::Ok);
    Click(e.ResDelete);
    ASSERT_EQ(driver.Texts.size(), 2);
    // For a single binding the message names that binding, and the rule stays in the list.
    EXPECT_EQ(driver.Texts[1], GetUIText(1256, QStringLiteral("ENE"), BindingText(BindingsUsing(Data(), single).front()).simplified()));
    EXPECT_TRUE(Data().RuleList.Contains(single));
    EXPECT_TRUE(TotalsMatchRecount(Data()));
}

