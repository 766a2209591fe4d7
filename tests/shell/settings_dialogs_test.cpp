/*
 * Tests the calendar form that turns a date range into day names, the functions that save and
 * reload the selection of several list widgets, and the functions that keep a window's geometry
 * and a set of checkable actions by name. Each test builds its widgets directly, drives them
 * through accessors or simulated input, and checks both widget state and return values; the
 * fixture's sandbox directory receives the files written.
 */
#include "model/interaction.h"
#include "persistence/program_settings.h"
#include "persistence/selection_list_file.h"
#include "tests/persistence/settings_sandbox.h"
#include "shell/day_name_calendar_form.h"
#include "controls/form_placement.h"
#include "tests/support/list_widget_texts.h"
#include "tests/support/offscreen_app.h"
#include "controls/selection_list_files.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {
class SettingsDialogsTest : public ::testing::Test {
protected:
    // Widgets can only be built once an application object exists, so the constructor ensures one
    // before any test body runs.
    SettingsDialogsTest() { EnsureOffscreenApp(); }
    TSettingsSandbox sandbox;
};

// Every item carries the list's kind under SelectionKindRole, which is what lets the save and load
// functions pair each list with its lines. The caller owns the returned list; the items are owned
// by it.
QListWidget* MakeList(TRessourceType kind, QStringList names)
{
    auto* list = new QListWidget;
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const QString& n : names) {
        auto* item = new QListWidgetItem(n, list);
        item->setData(SelectionKindRole, static_cast<int>(kind));
    }
    return list;
}

} // namespace

TEST_F(SettingsDialogsTest, CalendarFormCountsAndBuildsNames)
{
    TDayNameCalendarForm form;
    // Both dates snap forward from the Saturday to Monday 1 September, while the count label shows
    // the passed 7 until a date is edited.
    form.Prepare(7, QDate(2025, 8, 30)); // a Saturday
    EXPECT_EQ(form.StartDate()->date(), QDate(2025, 9, 1));
    EXPECT_EQ(form.EndDate()->date(), QDate(2025, 9, 1));
    EXPECT_EQ(form.CountLabel()->text(), QStringLiteral("7")); // the timetable's days until something changes

    form.EndDate()->setDate(QDate(2025, 9, 7));
    // 1 to 7 September without weekends counts Monday to Friday, so 5; ticking weekends adds the
    // 6th and 7th for 7.
    EXPECT_EQ(form.CountLabel()->text(), QStringLiteral("5"));
    form.Weekends()->setChecked(true);
    EXPECT_EQ(form.CountLabel()->text(), QStringLiteral("7"));
    // An end date before the start gives 0 days, and with nothing to name the save button is
    // disabled.
    form.EndDate()->setDate(QDate(2025, 8, 31));
    EXPECT_EQ(form.CountLabel()->text(), QStringLiteral("0"));
    EXPECT_FALSE(form.SaveButton()->isEnabled());

    form.Weekends()->setChecked(false);
    form.EndDate()->setDate(QDate(2025, 9, 8));
    ASSERT_TRUE(form.SaveButton()->isEnabled());
    form.SaveButton()->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Weekdays from 1 to 8 September are 1 to 5 and 8, so six names, formatted as shown.
    EXPECT_EQ(form.Names().size(), 6);
    EXPECT_EQ(form.Names().first(), QStringLiteral("Mo 01-09-2025"));
    EXPECT_EQ(form.Names().last(), QStringLiteral("Mo 08-09-2025"));

    // The dates take typed digits: day, month and year.
    form.Prepare(5, QDate(2025, 9, 3));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Clicking near the left edge puts the cursor in the first section and Home makes sure of it,
    // so the eight digits fill day, month and year in turn.
    QTest::mouseClick(form.EndDate(), Qt::LeftButton, {}, QPoint(6, form.EndDate()->height() / 2));
    QTest::keyClick(form.EndDate(), Qt::Key_Home);
    QTest::keyClicks(form.EndDate(), QStringLiteral("12092025"));
    EXPECT_EQ(form.EndDate()->date(), QDate(2025, 9, 12));
    EXPECT_EQ(form.CountLabel()->text(), QStringLiteral("8")); // Wednesday 3 to Friday 12 September
    // The cancel button has no accessor and is found by object name; after a rejected run the
    // names from the earlier accepted run are gone.
    form.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_TRUE(form.Names().isEmpty());
}

TEST_F(SettingsDialogsTest, SelectionListsSaveAndLoad)
{
    std::unique_ptr<QListWidget> teachers(MakeList(rtTeacher, {"AB", "CD", "EF"}));
    std::unique_ptr<QListWidget> classes(MakeList(rtClas, {"7a", "7b"}));
    teachers->item(1)->setSelected(true);
    teachers->item(2)->setSelected(true);
    classes->item(1)->setSelected(true);
    const QString path = sandbox.Path() + QStringLiteral("/valg.tsl");
    ASSERT_TRUE(SaveSelectionLists(path, {teachers.get(), classes.get()}));

    teachers->clearSelection();
    classes->item(0)->setSelected(true);
    TRecordingInteraction rec;
    // The first path does not exist; the lists still end up with the selection stored in the
    // second file and no message is shown.
    ASSERT_TRUE(LoadSelectionLists({sandbox.Path() + QStringLiteral("/mangler.tsl"), path},
                                   {teachers.get(), classes.get()}, rec));
    // Loading replaces the selection rather than adding to it: the teachers cleared before loading
    // get CD and EF back, and 7a, selected before loading, is no longer selected.
    EXPECT_EQ(Selected(teachers.get()), (QStringList{"CD", "EF"}));
    EXPECT_EQ(Selected(classes.get()), QStringList{"7b"});
    EXPECT_TRUE(rec.Calls.empty());
}

TEST_F(SettingsDialogsTest, SelectionListWithUnknownTypeStopsWithTheError)
{
    const QString path = sandbox.Path() + QStringLiteral("/defekt.tsl");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The middle line carries a type letter matching neither list's kind, between a teacher
        // line and a class line.
        f.write("T;EF\r\nQ;x\r\nC;7b\r\n");
    }
    std::unique_ptr<QListWidget> teachers(MakeList(rtTeacher, {"AB", "EF"}));
    std::unique_ptr<QListWidget> classes(MakeList(rtClas, {"7a", "7b"}));
    classes->item(1)->setSelected(true);
    TRecordingInteraction rec;
    EXPECT_FALSE(LoadSelectionLists({path}, {teachers.get(), classes.get()}, rec));
    EXPECT_EQ(rec.Messages(), QStringList{SelectionListUnknownTypeText});
    // The teacher line before the unknown type is still applied.
    EXPECT_EQ(Selected(teachers.get()), QStringList{"EF"});
    // Cleared first, nothing read for it: the first item is selected.
    EXPECT_EQ(Selected(classes.get()), QStringList{"7a"});
}

// Placement is saved under the widget's object name, so a second widget with the same name
// receives it, but only while window positions are kept.
TEST_F(SettingsDialogsTest, WindowPlacementPerNameOnlyWhenPositionsAreKept)
{
    QWidget w;
    w.setObjectName(QStringLiteral("TRessourceWindow"));
    w.setGeometry(40, 50, 320, 240);
    SaveFormPlacement(&w);
    QAction a(nullptr), b(nullptr);
    a.setCheckable(true);
    b.setCheckable(true);
    b.setChecked(true);
    SaveCheckedActions(QStringLiteral("TSingleGrelo"), {&a, &b});

    QWidget other;
    other.setObjectName(QStringLiteral("TRessourceWindow"));
    other.resize(100, 100);
    ProgramSettings.sProgram.SaveWindowPosition = false;
    EXPECT_FALSE(RestoreFormPlacement(&other));
    EXPECT_EQ(other.size(), QSize(100, 100));
    ProgramSettings.sProgram.SaveWindowPosition = true;
    ASSERT_TRUE(RestoreFormPlacement(&other));
    EXPECT_EQ(other.size(), QSize(320, 240));
    // The second argument replaces the object name as key, and nothing was saved under that key.
    EXPECT_FALSE(RestoreFormPlacement(&other, QStringLiteral("TBindingDialog")));

    // The checked states are flipped before restoring so the test shows the stored states
    // overwrite the current ones.
    b.setChecked(false);
    a.setChecked(true);
    RestoreCheckedActions(QStringLiteral("TSingleGrelo"), {&a, &b});
    EXPECT_FALSE(a.isChecked());
    EXPECT_TRUE(b.isChecked());
}
