/*
 * Drives the program's small dialogs offscreen against a generated small school and checks what
 * they list, show and answer. Each test builds one dialog, feeds it keys, clicks or chosen rows,
 * then compares its item texts, visibility, result and Answer with the school's resource lists.
 * Messages go to the fixture's recording interaction, either set on the dialog or installed as the
 * default for a scope. The chooser's screen placement, the about box and the colour-drawing list
 * box are checked the same way.
 */
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/program_settings.h"
#include "tests/persistence/settings_sandbox.h"
#include "samples/school_generator.h"
#include "shell/about_box.h"
#include "controls/ctrl_list_box.h"
#include "shell/new_schedule.h"
#include "tests/support/list_widget_texts.h"
#include "tests/support/offscreen_app.h"
#include "controls/select_ressource_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

// Each test gets its own settings sandbox, recording interaction and size S school, so edits to
// resources do not carry over between tests.
class SmallDialogsTest : public ::testing::Test {
protected:
    // The members are built before the body runs, so the school exists before the offscreen
    // application is ensured.
    SmallDialogsTest() : school(MakeSchool(TSchoolSize::S)) { EnsureOffscreenApp(); }
    TSettingsSandbox settings;
    TRecordingInteraction ui;
    std::unique_ptr<TKoData> school;
};

TEST_F(SmallDialogsTest, NewTimetableNameWithForbiddenCharactersKeepsTheDialogOpen)
{
    TNewSchedule d;
    d.SetInteraction(&ui);
    bool accepted = false;
    d.OnAccepted = [&accepted] { accepted = true; };
    d.show();
    // The name holds two forbidden characters, so each of the three refused attempts records two
    // messages, ':' before '?', giving six in all.
    d.NewFileName->setText(QStringLiteral("7a: uge?"));
    d.OKButton->click();
    // Cancel checks the name like OK and is refused too; Escape then is as well.
    d.CancelButton->click(); // also refused
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(accepted);
    const QStringList expected{GetUIText(187, QStringLiteral(":")), GetUIText(187, QStringLiteral("?"))};
    EXPECT_EQ(ui.Messages(), expected + expected + expected);

    // Characters above 255 are fine.
    d.NewFileName->setText(QStringLiteral("Skole \u0141\u20AC"));
    // Return in the name edit accepts the dialog once the name holds no forbidden character.
    QTest::keyClick(d.NewFileName, Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(accepted);
}

TEST_F(SmallDialogsTest, NewTimetableNumbersCannotBeTypedAndStopAtTheirLimits)
{
    TNewSchedule d;
    // Defaults before any input: 8 lessons and 5 days.
    EXPECT_EQ(d.Lessons(), 8);
    EXPECT_EQ(d.Days(), 5);
    for (QSpinBox* box : {d.NewLessonsEdit, d.NewDaysEdit}) {
        EXPECT_TRUE(box->findChild<QLineEdit*>()->isReadOnly());
        // The spin boxes' edits are read-only, so typed digits are ignored and only stepping
        // changes the values.
        QTest::keyClicks(box->findChild<QLineEdit*>(), QStringLiteral("9"));
    }
    EXPECT_EQ(d.Lessons(), 8);
    // Lessons stop at 40, and days at 1 and 366: stepping past a limit leaves the value unchanged.
    d.NewLessonsEdit->setValue(40);
    d.NewLessonsEdit->stepUp();
    d.NewDaysEdit->setValue(1);
    d.NewDaysEdit->stepDown();
    EXPECT_EQ(d.Lessons(), 40);
    EXPECT_EQ(d.Days(), 1);
    d.NewDaysEdit->setValue(366);
    d.NewDaysEdit->stepUp();
    EXPECT_EQ(d.Days(), 366);
}

TEST_F(SmallDialogsTest, ChangeToRessourceListsEachResourceOnceAndAnswersTheChosen)
{
    TChangeToRessourceDlg d;
    TGreloObject* a = school->RoomList[1];
    TGreloObject* b = school->RoomList[2];
    d.AddItem(a);
    d.AddItem(b);
    // A second AddItem of the same resource adds no row; rows keep first-added order, and room
    // items set RT to rtRoom.
    d.AddItem(a);
    EXPECT_EQ(Items(d.ListBox1), (QStringList{a->ResName, b->ResName}));
    EXPECT_EQ(d.RT, rtRoom);
    EXPECT_EQ(d.ResLabel->text(), GetUIText(477));
    d.show();
    // Row 1 is b, so Return answers b and accepts.
    d.ListBox1->setCurrentRow(1);
    QTest::keyClick(&d, Qt::Key_Return);
    EXPECT_EQ(d.Answer, b);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(SmallDialogsTest, SelectNewListsTheKindInDocumentOrderAndAnswersTheSelected)
{
    TSelectNewDlg d;
    d.SetDocument(school.get());
    d.RessourceType = rtSubject;
    d.show();
    // One row per subject in document order, with row 0 current on showing, so row 3 answers
    // SubjectList[3].
    ASSERT_EQ(d.CtrlListBox->count(), school->SubjectList.Count());
    EXPECT_EQ(d.Label1->text(), GetUIText(587));
    EXPECT_EQ(d.CtrlListBox->currentRow(), 0);
    for (int i = 0; i < school->SubjectList.Count(); ++i)
        EXPECT_EQ(d.CtrlListBox->item(i)->text(), school->SubjectList[i]->ResName);
    d.CtrlListBox->setCurrentRow(3);
    d.OkButton->click();
    EXPECT_EQ(d.Answer, school->SubjectList[3]);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

// A selection file that cannot be written (its folder is gone) says so.
TEST_F(SmallDialogsTest, SavingSelectionsWhereNoFileCanBeWrittenSaysSo)
{
    // Overriding the file chooser lets the test give the save path without a file dialog.
    class TChooser : public TFormVaelgGreloRessource {
    public:
        QString Target;
        QString ChooseSelectionFileToSave() override { return Target; }
    } d;
    // The scope makes ui the default interaction, so the save error is recorded in ui.Calls.
    TDefaultInteractionScope scope(&ui);
    d.SetDocument(school.get());
    d.SetShowParam(rtAny, true);
    d.show();
    // The "mangler" folder does not exist under the sandbox, so the save fails with one 'E' call
    // of text 751.
    d.Target = settings.Path() + QStringLiteral("/mangler/valg.tsl");
    d.MISaveSelections->trigger();
    ASSERT_EQ(ui.Calls.size(), 1u);
    EXPECT_EQ(ui.Calls[0].Kind, 'E');
    EXPECT_EQ(ui.Calls[0].Text, 751);
    EXPECT_TRUE(GetUIText(751).contains(QStringLiteral("mangler"))) << GetUIText(751).toStdString();
    // Where it can be written, nothing is said.
    d.Target = settings.Path() + QStringLiteral("/valg.tsl");
    d.MISaveSelections->trigger();
    EXPECT_EQ(ui.Calls.size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(d.Target));
}

TEST_F(SmallDialogsTest, ChooserForSeveralKindsShowsItsGroupsAndCollectsTheSelection)
{
    TFormVaelgGreloRessource d;
    d.SetDocument(school.get());
    d.SetShowParam(rtAny, true);
    d.show();
    // For rtAny with true, the rule group is hidden and the four resource groups are shown.
    EXPECT_TRUE(d.GBRule->isHidden());
    for (QGroupBox* g : {d.GBTeacher, d.GBClas, d.GBRoom, d.GBSubject}) EXPECT_FALSE(g->isHidden());
    // Without the built-in "none" resources.
    EXPECT_EQ(d.TeacherListBox->count(), school->TeacherList.Count() - 1);
    EXPECT_FALSE(Items(d.RoomListBox).contains(QStringLiteral("-")));
    // On showing, TeacherList[1] is already selected.
    EXPECT_EQ(Selected(d.TeacherListBox), QStringList{school->TeacherList[1]->ResName});

    // Ctrl+A selects everything, and again nothing.
    d.ClasListBox->setFocus();
    // Ctrl+A toggles: the first press selects every class, the second clears them, leaving no
    // class in the result.
    QTest::keyClick(d.ClasListBox, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Selected(d.ClasListBox).size(), d.ClasListBox->count());
    QTest::keyClick(d.ClasListBox, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(Selected(d.ClasListBox).isEmpty());

    // Room row 2 answers RoomList[3], one index above the row, and RoomList[1] was already
    // selected; the result lists the teacher, then the rooms, then the subject.
    d.RoomListBox->item(2)->setSelected(true);
    d.BtnOK->click();
    ASSERT_EQ(d.SelectedStrings.size(), 4);
    EXPECT_EQ(d.SelectedStrings[0].second, school->TeacherList[1]);
    EXPECT_EQ(d.SelectedStrings[1].second, school->RoomList[1]);
    EXPECT_EQ(d.SelectedStrings[2].second, school->RoomList[3]);
    EXPECT_EQ(d.SelectedStrings[3].first, school->SubjectList[1]->ResName);

    // One kind: only its group.
    d.SetShowParam(rtClasGroup, false);
    EXPECT_FALSE(d.GBClas->isHidden());
    EXPECT_TRUE(d.GBTeacher->isHidden());
}

// Worked numbers: x = 500 - 200 = 300; 50 - 200 is below 1 and becomes 1; y is the edit button's
// 121 when given, and 900 is capped at 1000 - 300 - 32 = 668.
TEST(ChooserPlacementTest, BesideTheControlButOnTheScreen)
{
    const QSize window(200, 300);
    // Left of the control.
    EXPECT_EQ(TFormVaelgFlereRessourcer::PlaceBeside(QRect(500, 100, 80, 20), -1, window, 1000), QPoint(300, 100));
    // Never left of the screen, below an edit's button.
    EXPECT_EQ(TFormVaelgFlereRessourcer::PlaceBeside(QRect(50, 100, 80, 20), 121, window, 1000), QPoint(1, 121));
    // Not lower than the screen height less the window's and 32.
    EXPECT_EQ(TFormVaelgFlereRessourcer::PlaceBeside(QRect(500, 900, 80, 20), -1, window, 1000), QPoint(300, 668));
}

// ResetFirstActivation makes the next box the first, which acts as a splash with its close label
// hidden.
TEST_F(SmallDialogsTest, AboutBoxShowsTheDealerAndHasNoCloseLabelAsSplash)
{
    QTemporaryDir folder;
    {
        QFile dealer(QDir(folder.path()).filePath(QStringLiteral("vakdeal.dat")));
        ASSERT_TRUE(dealer.open(QIODevice::WriteOnly));
        // Byte F8 comes back as U+00F8, and the CR LF stays in the label text.
        dealer.write("Skoleforhandleren A/S\r\nN\xf8rregade 1");
    }
    TAboutBox::ResetFirstActivation();
    TAboutBox splash(nullptr, folder.path());
    splash.show();
    EXPECT_TRUE(splash.LblClose->isHidden());
    EXPECT_EQ(splash.DealerInformationLbl->text(), QStringLiteral("Skoleforhandleren A/S\r\nN\u00f8rregade 1"));
    EXPECT_TRUE(splash.VersionLbl->text().startsWith(QStringLiteral("Version ")));
    splash.close();

    QTemporaryDir empty;
    // A later box in a folder without the dealer file shows the close label and an empty dealer
    // text; clicking the label closes it.
    TAboutBox later(nullptr, empty.path());
    later.show();
    EXPECT_FALSE(later.LblClose->isHidden());
    EXPECT_TRUE(later.DealerInformationLbl->text().isEmpty());
    QTest::mouseClick(&later, Qt::LeftButton, Qt::NoModifier, later.LblClose->geometry().center());
    EXPECT_FALSE(later.isVisible());
}

TEST_F(SmallDialogsTest, CtrlListBoxReportsChangesAndDrawsResourceColours)
{
    TCtrlListBox list;
    int changes = 0;
    list.OnChange = [&changes] { ++changes; };
    // Colour 0x0000FF must draw as red (255, 0, 0), so the stored value holds red in its low byte.
    school->TeacherList[1]->Color = 0x0000FF; // red
    school->TeacherList[2]->Color = 0xFFFFFF;
    list.AddRessource(school->TeacherList[1]);
    list.AddRessource(school->TeacherList[2]);
    list.resize(200, 100);
    list.show();
    list.setCurrentRow(1);
    // Repeating the current row reports nothing, so three calls give two changes.
    list.setCurrentRow(1);
    list.setCurrentRow(0);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(list.LastSel(), 0);
    // Clear resets LastSel to -1.
    list.Clear();
    EXPECT_EQ(list.LastSel(), -1);

    list.AddRessource(school->TeacherList[1]);
    list.UseColourDrawing();
    list.doItemsLayout();
    const QImage image = list.viewport()->grab().toImage();
    // The middle of the item's left quarter: the resource's colour.
    const QRect item = list.visualItemRect(list.item(0));
    // The sample point lies in the item's left quarter, 3 pixels above its centre, where the
    // colour is drawn.
    EXPECT_EQ(QColor(image.pixel(item.left() + item.width() / 4, item.center().y() - 3)), QColor(255, 0, 0));
}
