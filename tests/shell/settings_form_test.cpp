/*
 * Tests the settings dialog against a sandboxed settings store: values from an earlier run appear
 * in the widgets, OK writes them back, display options take effect while the dialog is open and
 * Cancel puts them back, and hour names obey the bell-time rules. A subclass replaces the calendar
 * and font dialogs so no modal window waits for input. Two derived fixtures attach a generated
 * school, once directly and once through the open-document layer, to test resizing, hour labels,
 * location changes, the moving mode and change notifications. A recording interaction collects
 * every message and question and supplies scripted answers.
 */
#include "shell/settings_form.h"

#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/kdm.h"
#include "persistence/name_list_files.h"
#include "tests/persistence/settings_sandbox.h"
#include "samples/school_generator.h"
#include "tests/support/list_widget_texts.h"
#include "tests/support/offscreen_app.h"
#include "document/open_document.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>

namespace {
// Counts scheduled bindings so resize tests can show that changing the timetable's size keeps
// every placement.
int PlacedLessons(const TKoData& data)
{
    int n = 0;
    for (TTouple* t : data.ToupleList) n += t->Scheduled() ? 1 : 0;
    return n;
}

// The dialogs that would wait for the user answer from the test.
class TTestSettingsForm : public TSettingsForm {
public:
    using TSettingsForm::TSettingsForm;
    // Names handed back by the calendar override; an empty list makes it act like a cancelled
    // dialog.
    QStringList CalendarNames;
    // Records the day count the form passes to the calendar; -1 means the calendar was never
    // opened.
    int CalendarDaysShown = -1;

protected:
    bool RunCalendar(int currentDays, QStringList& names) override
    {
        CalendarDaysShown = currentDays;
        names = CalendarNames;
        // A non-empty result counts as accepted, matching the real dialog's save and cancel
        // outcomes.
        return !names.isEmpty();
    }
    bool ChooseFont(TFontChoice& font) override
    {
        // Always chooses the same font, so a test can check that the choice reaches the table
        // options.
        font = {QStringLiteral("Courier New"), 12, true, false};
        return true;
    }
};

class SettingsFormTest : public ::testing::Test {
protected:
    SettingsFormTest() { EnsureOffscreenApp(); }

    // Stores values as an earlier run would have, then starts as the program does.
    void StoreEarlierRun()
    {
        // Writes straight into the sandbox's store before the form is built, so the form must read
        // every value back from it; paths go through UTF-8 because several keys contain non-ASCII
        // letters.
        auto s = sandbox.Store();
        auto set = [&s](const char* path, const QVariant& v) { s->setValue(QString::fromUtf8(path), v); };
        set("10/Version", QStringLiteral("10"));
        set("10/Program/Bekræft_Afslut", 0);
        set("10/Program/AutoAppendTimeStampToFilename", 0);
        set("10/Backup/AutomatiskBackupInterval", 20);
        set("10/Startup/Åben_Sidste_Grelo", 1);
        set("10/Startup/Sidste_Grelo", QStringLiteral("skole.grl"));
        set("10/Biblioteker/UdskriftsBibliotek", sandbox.Path());
        set("10/Grelo/Dagstrenge/0", QStringLiteral("Man"));
        set("10/Grelo/Dagstrenge/1", QStringLiteral("Tir"));
        set("10/Grelo/Timestrenge/0", QStringLiteral("08:00-08:45"));
        set("10/Grelo/Timestrenge/1", QStringLiteral("08:45-09:30"));
        set("10/Grelo/Indstillinger/ChainMode", 1);
        set("10/Grelo/Indstillinger/SingleTableLinesCount", 6);
        set("10/Grelo/Indstillinger/SingleTableFitWidthToWindow", 0);
        set("10/Grelo/Indstillinger/ShowOrderShowTeacher#4", 1);
    }

    template <class T>
    T* Get(TSettingsForm& form, const char* name)
    {
        // A missing widget records a failure naming it, which makes a renamed object name easy to
        // find.
        T* w = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    TSettingsSandbox sandbox;
    // Captures each message and question the form raises and answers questions from its Answers
    // list.
    TRecordingInteraction rec;
};
} // namespace

TEST_F(SettingsFormTest, OpensWithTheStoredValues)
{
    StoreEarlierRun();
    TKDM kdm;
    TSettingsForm form;
    form.SetInteraction(&rec);
    form.show();

    // The stored 0 unticks the box, while the resource-delete confirmation has no stored value and
    // stays ticked.
    EXPECT_FALSE(Get<QCheckBox>(form, "cbConfirmTermination")->isChecked());
    EXPECT_TRUE(Get<QCheckBox>(form, "cbConfirmResDelete")->isChecked());
    EXPECT_EQ(Get<QSpinBox>(form, "seBackupInterval")->value(), 20);
    EXPECT_TRUE(Get<QCheckBox>(form, "cbBackupActive")->isChecked());
    // The stored ChainMode of 1 selects moving via the binding list.
    EXPECT_TRUE(Get<QRadioButton>(form, "rbMoveViaList")->isChecked());
    EXPECT_EQ(Get<QSpinBox>(form, "seLinesCount")->value(), 6);
    EXPECT_FALSE(Get<QCheckBox>(form, "cbFitWidth")->isChecked());
    // Width fitting was stored as 0, but nothing was stored for height fitting, which stays
    // ticked.
    EXPECT_TRUE(Get<QCheckBox>(form, "cbFitHeight")->isChecked());
    // The stored entry with suffix #4 shows up as the checked first cell of row 3 in this grid.
    EXPECT_EQ(Get<QTableWidget>(form, "gridShowOrder")->item(3, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(Items(Get<QListWidget>(form, "lbHours")), (QStringList{"08:00-08:45", "08:45-09:30"}));
    EXPECT_EQ(Items(Get<QListWidget>(form, "lbDays")), (QStringList{"Man", "Tir"}));
    EXPECT_TRUE(Get<QCheckBox>(form, "cbAutoOpenLast")->isChecked());
    EXPECT_FALSE(Get<QCheckBox>(form, "cbTimeStamp")->isChecked());
    auto* kinds = Get<QListWidget>(form, "lbFolderKinds");
    // The first folder kind shows the documents folder, and switching to row 1 shows the path
    // stored for it in the earlier run.
    EXPECT_EQ(Get<QLineEdit>(form, "edFolder")->text(), TProgramSettings::DocumentsFolder());
    kinds->setCurrentRow(1);
    EXPECT_EQ(Get<QLineEdit>(form, "edFolder")->text(), sandbox.Path());
    // Without a timetable the size and the locations cannot be changed.
    EXPECT_FALSE(Get<QSpinBox>(form, "seLessonsPerDay")->isEnabled());
    EXPECT_FALSE(Get<QCheckBox>(form, "cbUseMultiLocations")->isEnabled());
    // Opening the form without a document raises no message or question.
    EXPECT_TRUE(rec.Calls.empty());
}

TEST_F(SettingsFormTest, OkWritesTheSettingsBack)
{
    StoreEarlierRun();
    TKDM kdm;
    TSettingsForm form;
    form.SetInteraction(&rec);
    form.show();

    Get<QCheckBox>(form, "cbConfirmResDelete")->setChecked(false);
    Get<QCheckBox>(form, "cbConfirmTermination")->setChecked(true);
    Get<QSpinBox>(form, "seBackupInterval")->setValue(15);
    Get<QCheckBox>(form, "cbTimeStamp")->setChecked(true);
    Get<QCheckBox>(form, "cbAutoOpenLast")->setChecked(false);
    Get<QCheckBox>(form, "cbFitWidth")->setChecked(true);
    Get<QSpinBox>(form, "seLinesCount")->setValue(3);
    Get<QRadioButton>(form, "rbMoveInGrelo")->setChecked(true);
    Get<QLineEdit>(form, "edHour")->setText(QStringLiteral("Frokost"));
    Get<QPushButton>(form, "btnAddHour")->click();
    Get<QLineEdit>(form, "edDay")->setText(QStringLiteral("Ons"));
    Get<QPushButton>(form, "btnAddDay")->click();
    // OK closes the dialog as accepted and writes every setting to the store, where booleans and
    // numbers read back as strings such as "0" and "1".
    Get<QPushButton>(form, "OKButton")->click();

    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    auto s = sandbox.Store();
    auto stored = [&s](const char* path) { return s->value(QString::fromUtf8(path)).toString(); };
    EXPECT_EQ(stored("10/Program/Bekræft_Ressource_Sletning"), QStringLiteral("0"));
    EXPECT_EQ(stored("10/Program/Bekræft_Afslut"), QStringLiteral("1"));
    EXPECT_EQ(stored("10/Program/AutoAppendTimeStampToFilename"), QStringLiteral("1"));
    EXPECT_EQ(stored("10/Backup/AutomatiskBackupInterval"), QStringLiteral("15"));
    EXPECT_EQ(stored("10/Backup/AutomatiskBackup"), QStringLiteral("1"));
    EXPECT_EQ(stored("10/Startup/Åben_Sidste_Grelo"), QStringLiteral("0"));
    // Unticking auto-open of the last file also clears the stored file name.
    EXPECT_EQ(stored("10/Startup/Sidste_Grelo"), QString());
    // Added names go after the two loaded ones, at index 2.
    EXPECT_EQ(stored("10/Grelo/Timestrenge/2"), QStringLiteral("Frokost"));
    EXPECT_EQ(stored("10/Grelo/Dagstrenge/2"), QStringLiteral("Ons"));
    EXPECT_EQ(stored("10/Grelo/Indstillinger/SingleTableLinesCount"), QStringLiteral("3"));
    EXPECT_EQ(stored("10/Grelo/Indstillinger/SingleTableFitWidthToWindow"), QStringLiteral("1"));
    // Choosing to move within the timetable stores ChainMode as 0.
    EXPECT_EQ(stored("10/Grelo/Indstillinger/ChainMode"), QStringLiteral("0"));
    EXPECT_EQ(stored("10/Grelo/Indstillinger/ShowOrderShowTeacher#4"), QStringLiteral("1"));
    EXPECT_FALSE(ProgramSettings.sProgram.ConfirmResDelete);
    // The two stored hour names plus the added one make 3.
    EXPECT_EQ(ProgramSettings.sGrelo.NoHourNames(), 3);
}

// Without a stored interval the backup box starts ticked; an interval of 0 unticks and disables
// it, and raising the interval re-enables the box without ticking it again.
TEST_F(SettingsFormTest, BackupIntervalZeroDisablesAndClearsBackup)
{
    TSettingsForm form;
    form.SetInteraction(&rec);
    form.show();
    auto* active = Get<QCheckBox>(form, "cbBackupActive");
    auto* interval = Get<QSpinBox>(form, "seBackupInterval");
    ASSERT_TRUE(active->isChecked());
    interval->setValue(0);
    EXPECT_FALSE(active->isEnabled());
    EXPECT_FALSE(active->isChecked());
    interval->setValue(5);
    EXPECT_TRUE(active->isEnabled());
    active->setChecked(true);
    // Going back to 0 after re-ticking must still store backup as inactive with interval 0.
    interval->setValue(0);
    Get<QPushButton>(form, "OKButton")->click();
    EXPECT_FALSE(ProgramSettings.sBackup.Active);
    EXPECT_EQ(ProgramSettings.sBackup.Interval, 0);
}

// Changes to the show-order grid, widths, font and moving mode go straight into the global table
// options while the dialog is open; Cancel restores everything except the moving mode and writes
// nothing to the store.
TEST_F(SettingsFormTest, DisplayChangesTakeEffectAtOnceAndCancelPutsThemBack)
{
    TTestSettingsForm form;
    form.SetInteraction(&rec);
    form.show();
    auto* grid = Get<QTableWidget>(form, "gridShowOrder");
    Get<QTabBar>(form, "tbShowKind")->setCurrentIndex(1); // class timetables
    // Each grid row keeps its resource kind under Qt::UserRole, and row 0 of the class tab is the
    // teacher column.
    ASSERT_EQ(grid->item(0, 0)->data(Qt::UserRole).toInt(), rtTeacher);

    grid->item(0, 0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(TableOptions.fShowOrderClas[0].Show);
    grid->item(1, 1)->setData(Qt::EditRole, 5000); // subject width, limited to 999
    EXPECT_EQ(TableOptions.GetShowWidth(rtSubject), 999);
    EXPECT_EQ(grid->item(1, 1)->data(Qt::EditRole).toInt(), 999);
    // With row 0 current, moving down swaps it with row 1: the subject goes first and the teacher,
    // still hidden, goes second.
    grid->setCurrentCell(0, 0);
    Get<QPushButton>(form, "btnShowDown")->click();
    EXPECT_EQ(TableOptions.fShowOrderClas[0].ResType, rtSubject);
    EXPECT_EQ(TableOptions.fShowOrderClas[1], (TShowOrderRecord{rtTeacher, false}));
    Get<QPushButton>(form, "btnSingleFont")->click();
    EXPECT_EQ(TableOptions.fSingleTableFont.Name, QStringLiteral("Courier New"));
    Get<QRadioButton>(form, "rbMoveViaList")->setChecked(true);
    EXPECT_TRUE(TableOptions.ChainMode);

    Get<QPushButton>(form, "CancelButton")->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    // The comparison with a default-constructed options object holds because this test starts from
    // the defaults.
    const TTableOptions defaults;
    EXPECT_EQ(TableOptions.fShowOrderClas, defaults.fShowOrderClas);
    EXPECT_EQ(TableOptions.fShowWidth, defaults.fShowWidth);
    EXPECT_EQ(TableOptions.fSingleTableFont, defaults.fSingleTableFont);
    EXPECT_TRUE(TableOptions.ChainMode); // the moving mode is taken at once
    // Nothing was saved, so the version key an OK would write is absent.
    EXPECT_FALSE(sandbox.Store()->contains(QStringLiteral("10/Version")));
}

TEST_F(SettingsFormTest, PartitionLinesToggleOnDoubleClick)
{
    TSettingsForm form;
    form.SetInteraction(&rec);
    form.show();
    auto* grid = Get<QTableWidget>(form, "gridPartition");
    ASSERT_EQ(grid->rowCount(), 8);
    emit grid->cellDoubleClicked(2, 4);
    EXPECT_TRUE(TableOptions.GetLine(3));
    emit grid->cellDoubleClicked(2, 0);
    EXPECT_FALSE(TableOptions.GetLine(3));
}

TEST_F(SettingsFormTest, BellTimeRulesForHourNames)
{
    // Two bell times out of order plus one name that is not a bell time.
    ProgramSettings.sGrelo.SetHourStrings({QStringLiteral("09:00-09:45"), QStringLiteral("08:00-08:45"),
                                           QStringLiteral("Frokost")});
    TSettingsForm form;
    form.SetInteraction(&rec);
    form.show();
    auto* beregn = Get<QCheckBox>(form, "cbBeregnGrelotid");
    auto* hours = Get<QListWidget>(form, "lbHours");
    auto* edit = Get<QLineEdit>(form, "edHour");
    auto* add = Get<QPushButton>(form, "btnAddHour");

    // Not all names are bell times: refusing keeps them and unticks the box.
    rec.Answers = {TAnswer::No};
    // Ticking the box asks once because not every name is a bell time; answering No leaves the box
    // unticked and all three names in place.
    beregn->setChecked(true);
    EXPECT_EQ(rec.Asked(), QList<int>{520});
    EXPECT_FALSE(beregn->isChecked());
    EXPECT_EQ(hours->count(), 3);

    // Accepting removes them and sorts by start time.
    rec.Answers = {TAnswer::Yes};
    // Answering Yes drops the non-bell name and sorts the rest by start time.
    beregn->setChecked(true);
    EXPECT_TRUE(beregn->isChecked());
    EXPECT_EQ(Items(hours), (QStringList{"08:00-08:45", "09:00-09:45"}));

    // 08:30-09:10 overlaps 08:00-08:45, so adding is refused.
    edit->setText(QStringLiteral("08:30-09:10"));
    EXPECT_FALSE(add->isEnabled());
    // Single-digit hours do not pass the bell-time format; the tooltip gives the reason and is
    // cleared again once the text is valid.
    edit->setText(QStringLiteral("8:45-9:00"));
    EXPECT_FALSE(add->isEnabled());
    EXPECT_EQ(edit->toolTip(), GetUIText(259));
    edit->setText(QStringLiteral("08:45-09:00"));
    EXPECT_TRUE(add->isEnabled());
    EXPECT_TRUE(edit->toolTip().isEmpty());
    // The new time fits between the two existing ones and is inserted in sorted position.
    add->click();
    EXPECT_EQ(Items(hours), (QStringList{"08:00-08:45", "08:45-09:00", "09:00-09:45"}));
    hours->setCurrentRow(1);
    // With bell times the order follows the times, so moving a row up is disabled.
    EXPECT_FALSE(Get<QPushButton>(form, "btnHourUp")->isEnabled()); // sorted, not by hand

    // Replacing tests against every hour but the selected one.
    edit->setText(QStringLiteral("08:50-09:00"));
    // Row 1 (08:45-09:00) is selected and left out of the test, so 08:50-09:00 fits, while
    // 08:40-09:00 still overlaps 08:00-08:45.
    EXPECT_TRUE(Get<QPushButton>(form, "btnReplaceHour")->isEnabled());
    edit->setText(QStringLiteral("08:40-09:00"));
    EXPECT_FALSE(Get<QPushButton>(form, "btnReplaceHour")->isEnabled());

    // No more names than lessons per day.
    beregn->setChecked(false);
    // Bell times are off again and the list is filled to eight names; one more is then refused.
    for (int i = hours->count(); i < 8; ++i) hours->addItem(QString::number(i));
    hours->setCurrentRow(0);
    edit->setText(QStringLiteral("ekstra"));
    EXPECT_FALSE(add->isEnabled());
}

TEST_F(SettingsFormTest, HourNameFileRunsTheBellTimeTest)
{
    const QString path = sandbox.Path() + QStringLiteral("/timer.ths");
    ASSERT_TRUE(SaveNameListFile(path, {QStringLiteral("08:00-08:45"), QStringLiteral("Pause")}));
    ProgramSettings.sGrelo.BeregnGrelotid = true;
    TSettingsForm form;
    form.SetInteraction(&rec);
    form.show();
    // Bell times are on before loading, so loading the file asks the same question; answering
    // Cancel keeps both loaded names and unticks the box.
    rec.Answers = {TAnswer::Cancel};
    ASSERT_TRUE(form.LoadHourNameFile(path));
    EXPECT_EQ(rec.Asked(), QList<int>{520});
    EXPECT_EQ(form.HourNames(), (QStringList{"08:00-08:45", "Pause"}));
    EXPECT_FALSE(Get<QCheckBox>(form, "cbBeregnGrelotid")->isChecked());
    // A missing file fails to load and leaves the two names from the earlier load.
    EXPECT_FALSE(form.LoadHourNameFile(sandbox.Path() + QStringLiteral("/mangler.ths")));
    EXPECT_EQ(form.HourNames().size(), 2);
}

TEST_F(SettingsFormTest, CalendarNamesBecomeTheDays)
{
    TTestSettingsForm form;
    form.SetInteraction(&rec);
    form.CalendarNames = {QStringLiteral("Mo 01-09-2025"), QStringLiteral("Di 02-09-2025"),
                          QStringLiteral("Mi 03-09-2025")};
    form.show();
    // The form passes 5 as the current day count; the three returned names become the day names
    // and the day count follows them.
    Get<QPushButton>(form, "btnCalendar")->click();
    EXPECT_EQ(form.CalendarDaysShown, 5);
    EXPECT_EQ(form.DayNames(), form.CalendarNames);
    EXPECT_EQ(Get<QSpinBox>(form, "seDays")->value(), 3);
}

class SettingsFormDocumentTest : public SettingsFormTest {
protected:
    // Builds a small generated school and routes its interaction to the recorder; calls raised
    // during setup are cleared so each test sees only the form's. The resize hooks just count
    // their calls.
    void SetUp() override
    {
        data = MakeSchool(TSchoolSize::S);
        data->FillTables();
        data->SetInteraction(&rec);
        rec.Calls.clear();
        form.SetDocument(data.get());
        form.BeforeResize = [this] { ++beforeResize; };
        form.AfterResize = [this](TKoData&) { ++afterResize; };
        form.show();
    }
    std::unique_ptr<TKoData> data;
    // Declared after data, so the form is destroyed first while the document it points to still
    // exists.
    TSettingsForm form;
    int beforeResize = 0, afterResize = 0;
};

// A lesson count below the longest binding is refused on OK with one error message whose parameter
// is that length (for a longest binding of 3 and a value of 2, the parameter is "3"); the form
// stays open and no resize starts.
TEST_F(SettingsFormDocumentTest, LessonsPerDayNotBelowTheLongestBinding)
{
    const int longest = data->GetLargestModuleSize();
    ASSERT_GT(longest, 1);
    auto* lessons = Get<QSpinBox>(form, "seLessonsPerDay");
    EXPECT_TRUE(lessons->isEnabled());
    EXPECT_EQ(lessons->value(), data->Grelotimer());
    lessons->setValue(longest - 1);
    Get<QPushButton>(form, "OKButton")->click();
    ASSERT_EQ(rec.Calls.size(), 1u);
    EXPECT_EQ(rec.Calls[0].Kind, 'E');
    EXPECT_EQ(rec.Calls[0].Caption, 163);
    EXPECT_EQ(rec.Calls[0].Text, 170);
    EXPECT_EQ(TextParams[0], QString::number(longest));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(beforeResize, 0);
}

TEST_F(SettingsFormDocumentTest, ShrinkingAsksAndNoKeepsTheSize)
{
    const int hours = data->Grelotimer(), days = data->Greloperiod();
    // One day fewer shrinks the timetable; answering No keeps both sizes and skips the resize, yet
    // OK still closes the form.
    Get<QSpinBox>(form, "seDays")->setValue(days - 1);
    rec.Answers = {TAnswer::No};
    Get<QPushButton>(form, "OKButton")->click();
    EXPECT_EQ(rec.Asked(), QList<int>{664});
    EXPECT_EQ(data->Greloperiod(), days);
    EXPECT_EQ(data->Grelotimer(), hours);
    EXPECT_EQ(beforeResize, 0);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(SettingsFormDocumentTest, GrowingLessonsAsksAndResizes)
{
    const int hours = data->Grelotimer();
    const int placed = PlacedLessons(*data);
    // One more lesson per day asks once; with no answer scripted the resize goes ahead, runs each
    // hook once and keeps every placed binding placed.
    Get<QSpinBox>(form, "seLessonsPerDay")->setValue(hours + 1);
    Get<QPushButton>(form, "OKButton")->click();
    EXPECT_EQ(rec.Asked(), QList<int>{665});
    EXPECT_EQ(data->Grelotimer(), hours + 1);
    EXPECT_EQ(beforeResize, 1);
    EXPECT_EQ(afterResize, 1);
    EXPECT_EQ(PlacedLessons(*data), placed);
}

TEST_F(SettingsFormDocumentTest, LabelsReachTheDocumentAndThePlacementStays)
{
    const int placed = PlacedLessons(*data);
    ASSERT_GT(placed, 0);
    auto* hours = Get<QListWidget>(form, "lbHours");
    // One label per lesson, zero-padded from 08:00-08:45 on, each starting on the hour and lasting
    // 45 minutes, so every label is a valid bell time.
    for (int h = 0; h < data->Grelotimer(); ++h)
        hours->addItem(QStringLiteral("%1:00-%1:45").arg(8 + h, 2, 10, QLatin1Char('0')));
    Get<QCheckBox>(form, "cbBeregnGrelotid")->setChecked(true);
    Get<QPushButton>(form, "OKButton")->click();
    // OK gives the document a time-span function; two consecutive lessons run from the first start
    // to the second end, such as 09:00 to 10:45, which is 1.75 hours.
    ASSERT_TRUE(data->TimeSpanOfHours);
    EXPECT_DOUBLE_EQ(data->TimeSpanOfHours(1, 2), 1.75);
    EXPECT_TRUE(ProgramSettings.sGrelo.BeregnGrelotid);
    EXPECT_EQ(PlacedLessons(*data), placed);
}

TEST_F(SettingsFormDocumentTest, LocationChanges)
{
    auto* use = Get<QCheckBox>(form, "cbUseMultiLocations");
    auto* list = Get<QListWidget>(form, "lbLocationHours");
    ASSERT_TRUE(use->isEnabled());
    ASSERT_FALSE(use->isChecked());
    EXPECT_FALSE(list->isEnabled());
    // Turning multiple locations on shows one information message and enables the list of hours.
    use->setChecked(true);
    ASSERT_EQ(rec.Calls.size(), 1u);
    EXPECT_EQ(rec.Calls[0].Kind, 'I');
    EXPECT_EQ(rec.Calls[0].Text, 299);
    EXPECT_TRUE(list->isEnabled());
    // The list shows the timetable's allowed changes (after even hours in the sample school).
    ASSERT_TRUE(data->GetAllowedLocationChange(2));
    // List row i stands for the change after hour i+1, so row 1 mirrors change 2 and row 2 mirrors
    // change 3.
    EXPECT_TRUE(list->item(1)->isSelected());
    EXPECT_FALSE(list->item(2)->isSelected());
    list->item(1)->setSelected(false);
    list->item(2)->setSelected(true);
    // OK takes the new selection: change 3 becomes allowed and change 2 no longer is.
    Get<QPushButton>(form, "OKButton")->click();
    EXPECT_TRUE(data->UseMultiLocations);
    EXPECT_TRUE(data->GetAllowedLocationChange(3));
    EXPECT_FALSE(data->GetAllowedLocationChange(2));

    // Turning them off again asks first; refusing keeps them on.
    form.show();
    ASSERT_TRUE(use->isChecked());
    EXPECT_TRUE(list->item(2)->isSelected());
    rec.Calls.clear();
    rec.Answers = {TAnswer::No};
    // Unticking asks first; answering No puts the tick back, and only after Yes does OK switch
    // multiple locations off and clear the allowed changes.
    use->setChecked(false);
    EXPECT_EQ(rec.Asked(), QList<int>{302});
    EXPECT_TRUE(use->isChecked());
    rec.Answers = {TAnswer::Yes};
    use->setChecked(false);
    Get<QPushButton>(form, "OKButton")->click();
    EXPECT_FALSE(data->UseMultiLocations);
    EXPECT_FALSE(data->GetAllowedLocationChange(3));
}

// With the open-document layer: the moving mode reaches the views' move
// history the moment it is clicked, and OK resizes through the layer, which
// tells every window.
class SettingsFormLayerTest : public SettingsFormTest {
protected:
    void SetUp() override
    {
        // The school is placed into the open-document layer, which the form receives along with
        // its data; the changed signal's flags are OR-ed into heard so a test can check which
        // kinds of change were announced.
        auto g = std::make_unique<TGrelo>(QStringLiteral("skole.grl"));
        g->MainData = MakeSchool(TSchoolSize::S);
        g->MainData->FillTables();
        g->MainData->SetInteraction(&rec);
        OpenDocument().Replace(std::move(g));
        document.Moves().FRecordBookmarks = false;
        rec.Calls.clear();
        form.SetInteraction(&rec);
        form.SetOpenDocument(&document);
        form.SetDocument(document.Data());
        QObject::connect(&document, &TOpenDocument::changed, &form, [this](TDocumentChanges k) { heard |= k; });
        form.show();
    }
    // Two placed one-hour bindings of one class on different days.
    std::pair<TTouple*, TTouple*> SameClassPair() const
    {
        // Keeps only start bindings that are placed, movable, one hour long, not concurrent or
        // resource bindings, and belong to a class that is neither the empty class nor held.
        std::vector<TTouple*> singles;
        for (TTouple* t : document.Data()->ToupleList)
            if (t->IsStart() && t->Scheduled() && !t->Unmovable() && t->GetModuleSize() == 1 && !t->fConcurrentTouple &&
                !t->fRessourceTouple && t->Clas() != document.Data()->NoClas && !t->Clas()->GetIsHold())
                singles.push_back(t);
        // Returns the first pair from one class on different days, or a pair of null pointers when
        // none exists.
        for (TTouple* a : singles)
            for (TTouple* b : singles)
                if (a != b && a->Clas() == b->Clas() && a->Day() != b->Day()) return {a, b};
        return {};
    }

    TOpenDocument document;
    TSettingsForm form;
    TDocumentChanges heard;
};

TEST_F(SettingsFormLayerTest, MovingViaTheBindingListPushesTheBlockingBindingOffAtOnce)
{
    auto [a, b] = SameClassPair();
    ASSERT_NE(a, nullptr);
    const int day = b->Day(), hour = b->Hour();
    TMoveLibrary& moves = document.Moves();
    moves.PlaceTouple(a, 0, 0);
    // Moving in the timetable: the occupied place refuses the binding.
    Get<QRadioButton>(form, "rbMoveInGrelo")->click();
    moves.PlaceTouple(a, day, hour);
    EXPECT_FALSE(a->Scheduled());
    EXPECT_EQ(b->Day(), day);

    // Via the binding list, taken at once (the window is still open): the
    // binding in the way goes off the grid.
    Get<QRadioButton>(form, "rbMoveViaList")->click();
    ASSERT_TRUE(form.isVisible());
    EXPECT_TRUE(TableOptions.ChainMode);
    moves.PlaceTouple(a, day, hour);
    EXPECT_EQ(a->Day(), day);
    EXPECT_EQ(a->Hour(), hour);
    EXPECT_FALSE(b->Scheduled());
}

TEST_F(SettingsFormLayerTest, OkResizesThroughTheLayerAndEveryWindowHearsOfIt)
{
    const int hours = document.Data()->Grelotimer();
    Get<QSpinBox>(form, "seLessonsPerDay")->setValue(hours + 1);
    // Resizing through the layer announces both the label-and-size change and the placement
    // change.
    Get<QPushButton>(form, "OKButton")->click();
    EXPECT_EQ(rec.Asked(), QList<int>{665});
    EXPECT_EQ(document.Data()->Grelotimer(), hours + 1);
    EXPECT_TRUE(heard.testFlag(TDocumentChange::LabelsAndSize));
    EXPECT_TRUE(heard.testFlag(TDocumentChange::Placements));
}
