/*
 * Drives the main window end to end through the fixture. Documents are created, opened, saved,
 * closed and backed up by triggering the window's named actions, clicks and keys. Meanwhile the
 * driver answers each message box in the order queued and records its text. The fixture's stubs
 * stand in for the file dialogs (OpenNames, CsvSaveName, CsvOpenName) and the desktop viewer
 * (Opened). Each test then checks the sandbox files, the open document, the undo history and which
 * commands are enabled.
 */
#include "main_window_fixture.h"

#include "model/ui_texts.h"
#include "persistence/program_settings.h"
#include "persistence/settings_store.h"
#include "planning/bookmark_library.h"
#include "shell/new_schedule.h"
#include "shell/start_panel.h"

#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <stdexcept>

namespace {
// Rolling backups are recognised by name alone: a leading dollar sign and a .bak ending in the
// sandbox folder.
QStringList Backups(const TGreloSandbox& sandbox)
{
    QStringList out;
    for (const QString& f : sandbox.Files())
        if (f.startsWith(QLatin1Char('$')) && f.endsWith(QLatin1String(".bak"))) out << f;
    return out;
}

// Returning -1 tells no document apart from a document with no lessons.
int Lessons() { return OpenDocument().Grelo() ? OpenDocument().Grelo()->MainData->ToupleList.Count() : -1; }
} // namespace

class MainWindowTest : public MainWindowFixture {};

TEST_F(MainWindowTest, NewTimetableThroughTheDialogRefusesBadNamesAndWritesTheFile)
{
    Window();
    // The driver's steps run in order. The Then step fills the dialog when it appears, and each
    // Answer closes the next message box: first the two refusals, then the confirmation.
    driver
        .Then<TNewSchedule>([](TNewSchedule* d) {
            d->NewFileName->setText(QStringLiteral("a:b?c"));
            d->OKButton->click(); // refused, one message per character
            EXPECT_TRUE(d->isVisible());
            // The .txt ending is replaced, so the file written is Ny skole.grl in the sandbox
            // folder.
            d->NewFileName->setText(QStringLiteral("Ny skole.txt"));
            d->NewLessonsEdit->setValue(6);
            d->NewDaysEdit->setValue(10);
            d->OKButton->click();
        })
        .Answer(QMessageBox::Ok)  // ':'
        .Answer(QMessageBox::Ok)  // '?'
        .Answer(QMessageBox::Ok); // created
    Trigger("menuOpretnytgrelo");

    ASSERT_TRUE(driver.Done());
    // Each refused character gets its own text, in the order the characters occur in the name.
    EXPECT_EQ(driver.Texts, (QStringList{GetUIText(187, QStringLiteral(":")), GetUIText(187, QStringLiteral("?")),
                                         GetUIText(595)}));
    const QString path = sandbox.Path(QStringLiteral("Ny skole.grl"));
    ASSERT_NE(OpenDocument().Grelo(), nullptr);
    EXPECT_EQ(QFileInfo(OpenDocument().Grelo()->FileName()).absoluteFilePath(), QFileInfo(path).absoluteFilePath());
    EXPECT_TRUE(QFileInfo::exists(path));
    // Days set to 10 become Greloperiod, and lessons set to 6 become Grelotimer.
    EXPECT_EQ(OpenDocument().Grelo()->MainData->Greloperiod(), 10);
    EXPECT_EQ(OpenDocument().Grelo()->MainData->Grelotimer(), 6);
    // Read back: the file holds the chosen size.
    TGrelo back(path);
    ASSERT_TRUE(back.LoadFromFile(false));
    EXPECT_EQ(back.MainData->Greloperiod(), 10);
    EXPECT_EQ(back.MainData->Grelotimer(), 6);
    EXPECT_TRUE(Enabled("MenuGemgrelo"));
    EXPECT_FALSE(Enabled("FillTableButton")); // no lessons yet
}

TEST_F(MainWindowTest, NewTimetableOverAnExistingFileAsksFirst)
{
    const QString path = WriteSchool(QStringLiteral("skole.grl"));
    const QByteArray before = TGreloSandbox::Bytes(path);
    Window();
    driver
        .Then<TNewSchedule>([](TNewSchedule* d) {
            // No extension is given, so .grl is added. That names the existing file, and the
            // window asks before replacing it.
            d->NewFileName->setText(QStringLiteral("skole"));
            d->OKButton->click();
        })
        .Answer(QMessageBox::No);
    Trigger("menuOpretnytgrelo");
    ASSERT_TRUE(driver.Done());
    EXPECT_EQ(driver.Texts.value(0), GetUIText(421, path));
    // Answering No abandons the new timetable: nothing is open and the old file is byte for byte
    // the same.
    EXPECT_EQ(OpenDocument().Grelo(), nullptr);
    EXPECT_EQ(TGreloSandbox::Bytes(path), before);
}

TEST_F(MainWindowTest, SaveKeepsASafetyCopyUntilWrittenAndStampsTheName)
{
    const QString path = WriteSchool(QStringLiteral("skole.grl"));
    Window().LoadDocument(path, true);
    TGreloSandbox::ChangeSomething();

    // Without time stamps the file is replaced; the old one waits as ".old"
    // while the new one is written.
    bool safetyCopyDuringSave = false;
    // The hook only observes. It checks for skole.old at the moment writing starts, then wraps the
    // file in a TFailingDevice whose limit is the largest qint64; the byte comparison below shows
    // the write completes.
    TGrelo::SaveDeviceHook = [&](QIODevice& file) -> std::unique_ptr<QIODevice> {
        safetyCopyDuringSave = QFileInfo::exists(sandbox.Path(QStringLiteral("skole.old")));
        return std::make_unique<TFailingDevice>(file, std::numeric_limits<qint64>::max());
    };
    ProgramSettings.sProgram.AutoAppendTimeStampToFilename = false;
    QTest::keyClick(&Window(), Qt::Key_S, Qt::ControlModifier); // Ctrl+S saves from any window
    // Cleared at once so the stamped save below writes through the normal device.
    TGrelo::SaveDeviceHook = nullptr;
    EXPECT_TRUE(safetyCopyDuringSave);
    // Once writing has finished, the safety copy is gone.
    EXPECT_FALSE(QFileInfo::exists(sandbox.Path(QStringLiteral("skole.old"))));
    EXPECT_EQ(TGreloSandbox::Bytes(path), OpenDocument().Grelo()->FileBytes());

    // With time stamps the document moves to a stamped name beside the old file.
    ProgramSettings.sProgram.AutoAppendTimeStampToFilename = true;
    TGreloSandbox::ChangeSomething();
    Trigger("MenuGemgrelo");
    const QString saved = QFileInfo(OpenDocument().Grelo()->FileName()).fileName();
    // The expected name is skole_, two two-digit groups joined by a dash, an underscore, three
    // two-digit groups joined by dots, then _.grl.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^skole_\\d\\d-\\d\\d_\\d\\d\\.\\d\\d\\.\\d\\d_\\.grl$"))
                    .match(saved)
                    .hasMatch())
        << saved.toStdString();
    EXPECT_TRUE(QFileInfo::exists(sandbox.Path(saved)));
    // The stamped save leaves the earlier file in place.
    EXPECT_TRUE(QFileInfo::exists(path));

    // Lessons on an editing table: Ctrl+S does not save.
    document.SetHoldingBoxesInUse(1);
    TGreloSandbox::ChangeSomething();
    const QByteArray before = TGreloSandbox::Bytes(sandbox.Path(saved));
    QTest::keyClick(&Window(), Qt::Key_S, Qt::ControlModifier);
    // Same bytes and no message: with a lesson held on an editing table, the blocked save is
    // silent.
    EXPECT_EQ(TGreloSandbox::Bytes(sandbox.Path(saved)), before);
    EXPECT_TRUE(driver.Texts.isEmpty());
}

TEST_F(MainWindowTest, CloseAsksOnlyAfterAChange)
{
    const QString path = WriteSchool(QStringLiteral("skole.grl"));
    const QByteArray original = TGreloSandbox::Bytes(path);

    // Unchanged: closes without a question; the Close command forgets the file.
    ASSERT_TRUE(Window().LoadDocument(path, true));
    Trigger("menuLukgrelo");
    EXPECT_EQ(OpenDocument().Grelo(), nullptr);
    EXPECT_TRUE(driver.Texts.isEmpty());
    EXPECT_TRUE(ProgramSettings.sStartup.LastSchedule.isEmpty());

    // Changed, "No": closed, the file as it was.
    ASSERT_TRUE(Window().LoadDocument(path, true));
    TGreloSandbox::ChangeSomething();
    driver.Answer(QMessageBox::No);
    Trigger("menuLukgrelo");
    // The single question comes wrapped by UIMessageText; answering No closes the document without
    // writing.
    EXPECT_EQ(driver.Texts, QStringList{UIMessageText(GetUIText(489))});
    driver.Texts.clear();
    EXPECT_EQ(OpenDocument().Grelo(), nullptr);
    EXPECT_EQ(TGreloSandbox::Bytes(path), original);

    // Changed, "Yes" and then "Cancel": stays open, but the undo history is gone.
    ASSERT_TRUE(Window().LoadDocument(path, true));
    driver.Answer(QMessageBox::Ok); // every binding placed
    Trigger("FillTableButton");     // records a bookmark
    // The fill leaves one bookmark, so the check after the Cancel can see the history emptied.
    ASSERT_EQ(Window().UndoHistory().GetCount(), 1);
    TGreloSandbox::ChangeSomething();
    // Answering Yes to the first box and Cancel to the second leaves the document open and the
    // file untouched, yet empties the undo history.
    driver.Answer(QMessageBox::Yes).Answer(QMessageBox::Cancel);
    Trigger("menuLukgrelo");
    ASSERT_TRUE(driver.Done());
    EXPECT_NE(OpenDocument().Grelo(), nullptr);
    EXPECT_EQ(Window().UndoHistory().GetCount(), 0);
    EXPECT_EQ(TGreloSandbox::Bytes(path), original);
}

TEST_F(MainWindowTest, WindowRequestOpensTheWindowAndReopensTheCaller)
{
    ASSERT_TRUE(Window().LoadDocument(WriteSchool(QStringLiteral("skole.grl")), true));
    QList<int> opened;
    // The stub stands in for the single table view. On its first call it does what a view does
    // when it wants another window: it registers itself with OpenMe to be shown again, sets the
    // request kind and posts the request.
    Window().Windows().ShowSingleTable = [&](TGreloObject*, int, int) {
        opened << srSingleTable;
        if (opened.size() == 1) {
            // The view asks for search and replace and to be shown again.
            OpenMe(srSingleTable);
            ShowRequestKind = srSearch;
            PostShowRequest();
        }
    };
    Window().Windows().ShowSearchAndReplace = [&] { opened << srSearch; };
    Window().SetButtonsActive(true);

    ShowRequestKind = srSingleTable;
    PostShowRequest();
    // The expected sequence is three calls: the first request opens the table, its own request
    // opens search, then the table is reopened.
    ASSERT_TRUE(WaitFor([&] { return opened.size() == 3; }));
    // One more pass of events shows that no fourth call follows and that the request state has
    // been reset.
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, (QList<int>{srSingleTable, srSearch, srSingleTable}));
    EXPECT_TRUE(Window().WantsToShow().isEmpty());
    EXPECT_EQ(ShowRequestKind, srNone);
    // One bookmark per opened window, named after its button.
    ASSERT_EQ(Window().UndoHistory().GetCount(), 3);
    EXPECT_EQ(Window().UndoHistory().GetBookMark(1)->Explanation, GetUIText(502));
    EXPECT_EQ(Window().UndoHistory().GetBookMark(1)->Tag, 5);
}

// A view asks for the overview of a teacher; before the request is served,
// an import from another timetable (given up at its file dialog) reads the
// timetable back from its backup, so the teacher asked for is gone: the
// overview opens without it instead of reading it.
TEST_F(MainWindowTest, AWindowRequestOutlivedByItsResourceOpensTheWindowWithoutIt)
{
    ASSERT_TRUE(Window().LoadDocument(WriteSchool(QStringLiteral("skole.grl")), true));
    QList<TGreloObject*> shown;
    bool opened = false;
    Window().Windows().ShowMultiTable = [&](TGreloObject* r) {
        opened = true;
        shown << r;
    };
    Window().SetButtonsActive(true);
    // The request holds a raw pointer to this teacher. It is posted but not yet served when the
    // import runs.
    TGreloObject* teacher = OpenDocument().Data()->TeacherList[1];
    ShowRequestKind = srMultiTable;
    ShowRequestRessource = teacher;
    PostShowRequest();
    // QAction::trigger runs the import at once, so the reload from backup happens before the event
    // loop delivers the request.
    Trigger("MenuItem_ImportFromTimetable_Colors"); // no file chosen
    ASSERT_TRUE(WaitFor([&] { return opened; }));
    ASSERT_NE(OpenDocument().Data(), nullptr);
    ASSERT_EQ(shown.size(), 1);
    // Nothing of the timetable read back can be at the freed teacher's place,
    // unless the allocator gave the place to a new object of the document.
    EXPECT_TRUE(shown[0] == nullptr || OpenDocument().Data()->TeacherList.Contains(shown[0]));
    EXPECT_EQ(ShowRequestKind, srNone);
}

TEST_F(MainWindowTest, BackupTimerWritesOneRollingBackupAndPausesForEditingTables)
{
    ProgramSettings.sBackup.Active = true;
    ProgramSettings.sBackup.Interval = 1;
    ASSERT_TRUE(Window().LoadDocument(WriteSchool(QStringLiteral("skole.grl")), true));
    // With Interval 1, 59 ticks are not enough and the 60th writes the first backup, so one
    // interval unit is sixty ticks here.
    for (int i = 0; i < 59; ++i) Window().MainTimerTick();
    EXPECT_TRUE(Backups(sandbox).isEmpty());
    Window().MainTimerTick();
    const QStringList first = Backups(sandbox);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(sandbox.Bytes(sandbox.Path(first[0])), OpenDocument().Grelo()->FileBytes());
    // Status panel 2 reports the backup state, and its text changes while a lesson is held.
    EXPECT_EQ(Window().StatusText(2), GetUIText(32) + QStringLiteral(": ") + GetUIText(5));

    document.SetHoldingBoxesInUse(1);
    // After 61 ticks, more than a full interval, no new backup is written while an editing table
    // holds a lesson.
    for (int i = 0; i < 61; ++i) Window().MainTimerTick();
    EXPECT_EQ(Backups(sandbox), first);
    EXPECT_EQ(Window().StatusText(2), GetUIText(32) + QStringLiteral(": ") + GetUIText(246));

    // The next backup replaces the previous one.
    document.SetHoldingBoxesInUse(0);
    TGreloSandbox::ChangeSomething();
    // A single tick after the pause is enough, because the overdue backup is written at once. It
    // replaces the previous file, so there is still only one.
    Window().MainTimerTick();
    const QStringList second = Backups(sandbox);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(sandbox.Bytes(sandbox.Path(second[0])), OpenDocument().Grelo()->FileBytes());
}

TEST_F(MainWindowTest, FailingViewCommandIsReportedAndTheProgramGoesOn)
{
    ASSERT_TRUE(Window().LoadDocument(WriteSchool(QStringLiteral("skole.grl")), true));
    // The view throws; the window is expected to catch it, show one message and re-enable its
    // commands.
    Window().Windows().ShowSingleTable = [](TGreloObject*, int, int) { throw std::runtime_error("view failed"); };
    Window().SetButtonsActive(true);
    driver.Answer(QMessageBox::Ok);
    Trigger("SingleTableButton");
    EXPECT_EQ(driver.Texts,
              QStringList{QStringLiteral("Oops... something unexpected happened. Please try again! [Main: 1.2]")});
    EXPECT_NE(OpenDocument().Grelo(), nullptr);
    EXPECT_TRUE(Enabled("SingleTableButton"));
    EXPECT_TRUE(Enabled("FillTableButton"));
    // The bookmark recorded for opening the view stays, although the view failed.
    EXPECT_EQ(Window().UndoHistory().GetCount(), 1);

    // Any other command the same: reported, commands enabled again.
    Window().Windows().ShowSearchAndReplace = [] { throw std::runtime_error("search failed"); };
    Window().SetButtonsActive(true);
    driver.Answer(QMessageBox::Ok);
    Trigger("MISearch");
    ASSERT_EQ(driver.Texts.size(), 2);
    // Other commands report through OopsText, with the action's object name as the place.
    EXPECT_TRUE(driver.Texts[1].startsWith(OopsText(QStringLiteral("MISearch")))) << driver.Texts[1].toStdString();
    EXPECT_TRUE(Enabled("SearchAndReplaceButton"));
}

TEST_F(MainWindowTest, CommandsFollowTheDocumentAndItsWindows)
{
    Window();
    // No document: open and new only; no window, no command.
    EXPECT_TRUE(Enabled("OpenButton"));
    EXPECT_TRUE(Enabled("menuOpretnytgrelo"));
    EXPECT_TRUE(Enabled("MenuOptions"));
    // Without a document only opening, creating and options are usable.
    for (const char* off : {"MenuGemgrelo", "SaveAsBtn", "menuLukgrelo", "FillTableButton", "MenuItem_CSV_Export",
                            "ToolButtonUndo", "MainMenuDeleteAllBindings"})
        EXPECT_FALSE(Enabled(off)) << off;

    ASSERT_TRUE(Window().LoadDocument(WriteSchool(QStringLiteral("skole.grl")), true));
    Window().SetButtonsActive(true);
    for (const char* on : {"MenuGemgrelo", "SaveAsBtn", "FillTableButton", "MenuItem_CSV_Export", "MenuEmptyTables"})
        EXPECT_TRUE(Enabled(on)) << on;
    // Windows that do not exist yet keep their commands disabled.
    for (const char* off : {"SingleTableButton", "Faggrelo1", "PrintButton", "RessourcesBtn", "SchedulingProgressButton"})
        EXPECT_FALSE(Enabled(off)) << off;
    // Disabled while a command runs, except what needs no enabling.
    Window().SetButtonsActive(false);
    // SetButtonsActive(false) disables the document commands while a command runs, but
    // MenuGemgrelosom stays enabled.
    EXPECT_FALSE(Enabled("SaveAsBtn"));
    EXPECT_TRUE(Enabled("MenuGemgrelosom"));

    // The planner needs more than one day and hour together.
    Window().Windows().ShowPlanner = [](std::function<void()>) {};
    Window().SetButtonsActive(true);
    EXPECT_TRUE(Enabled("SchedulingProgressButton"));
    // Shrunk to one day and one hour, the planner command and its menu item are disabled on the
    // next refresh.
    OpenDocument().Grelo()->MainData->AdjustToSize(1, 1);
    Window().SetButtonsActive(true);
    EXPECT_FALSE(Enabled("SchedulingProgressButton"));
    EXPECT_FALSE(Enabled("MenuSchedulingProgress"));
}

TEST_F(MainWindowTest, DeleteAllBindingsCanBeUndone)
{
    ASSERT_TRUE(Window().LoadDocument(WriteSchool(QStringLiteral("skole.grl")), true));
    Window().SetButtonsActive(true);
    const int lessons = Lessons();
    ASSERT_GT(lessons, 0);
    // Answering Yes confirms the deletion.
    driver.Answer(QMessageBox::Yes);
    Trigger("MainMenuDeleteAllBindings");
    EXPECT_EQ(Lessons(), 0);
    ASSERT_EQ(Window().UndoHistory().GetCount(), 1);
    EXPECT_TRUE(Enabled("ToolButtonUndo"));
    // With no bindings left, the delete command is disabled.
    EXPECT_FALSE(Enabled("MainMenuDeleteAllBindings"));

    // Undoing to bookmark 0 restores every lesson. The undo is itself recorded, so the history
    // grows to two.
    Window().UndoToBookmark(0);
    EXPECT_EQ(Lessons(), lessons);
    // The undo itself was recorded, so it can be undone as well.
    ASSERT_EQ(Window().UndoHistory().GetCount(), 2);
    // The explanation joins two texts with a bar.
    EXPECT_EQ(Window().UndoHistory().GetBookMark(1)->Explanation, GetUIText(354) + QStringLiteral("|") + GetUIText(133));
}

TEST_F(MainWindowTest, DroppedFilesSetThePictureRefuseOthersAndOpenTimetables)
{
    const QString timetable = WriteSchool(QStringLiteral("skole.grl"));
    const QString picture = sandbox.Path(QStringLiteral("baggrund.bmp"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture, "BMP"));
    const QString text = sandbox.Path(QStringLiteral("noter.txt"));
    TGreloSandbox::Write(text, "x");
    Window();

    QMimeData mime;
    // Three URLs arrive in one drop: a picture, a plain text file and a timetable, each handled by
    // its kind.
    mime.setUrls({QUrl::fromLocalFile(picture), QUrl::fromLocalFile(text), QUrl::fromLocalFile(timetable)});
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // One message is expected, for the text file, which is neither a picture nor a timetable.
    driver.Answer(QMessageBox::Ok);
    Window().Drop(&drop);
    // The timetable may open after the drop returns, so events are processed until it is open. On
    // timeout, the collected messages are printed.
    ASSERT_TRUE(WaitFor([] { return OpenDocument().Grelo() != nullptr; })) << driver.Texts.join(QLatin1Char('|')).toStdString();

    EXPECT_FALSE(Window().BackPic().isNull());
    EXPECT_EQ(ProgramSettings.sProgram.Background, picture);
    EXPECT_EQ(driver.Texts, QStringList{GetUIText(652)});
    EXPECT_EQ(QFileInfo(OpenDocument().Grelo()->FileName()).absoluteFilePath(), QFileInfo(timetable).absoluteFilePath());
}

TEST_F(MainWindowTest, ImportColoursFromAnotherTimetableKeepsTheDocument)
{
    const QString target = WriteSchool(QStringLiteral("skole.grl"));
    // The source timetable differs only in teacher 1's colour.
    WriteSchool(QStringLiteral("andet.grl"), [](TKoData& d) { d.TeacherList[1]->Color = 0x0000FF; });
    ASSERT_TRUE(Window().LoadDocument(target, true));
    const QString teacher = OpenDocument().Grelo()->MainData->TeacherList[1]->ResName;
    // The queued answer of the open dialog picks the source file.
    Window().OpenNames << sandbox.Path(QStringLiteral("andet.grl"));
    driver.Answer(QMessageBox::Ok);
    Trigger("MenuItem_ImportFromTimetable_Colors");

    ASSERT_TRUE(driver.Done());
    ASSERT_NE(OpenDocument().Grelo(), nullptr);
    // Only the colour changes: the document keeps its file name, the teacher's name and
    // LastSchedule.
    EXPECT_EQ(OpenDocument().Grelo()->FileName(), target);
    EXPECT_EQ(OpenDocument().Grelo()->MainData->TeacherList[1]->ResName, teacher);
    EXPECT_EQ(OpenDocument().Grelo()->MainData->TeacherList[1]->Color, 0x0000FF);
    EXPECT_EQ(ProgramSettings.sStartup.LastSchedule, target);
    // The backup taken first survives the next one.
    EXPECT_EQ(Backups(sandbox).size(), 1);
    Window().DoBackup();
    EXPECT_EQ(Backups(sandbox).size(), 2);
}

TEST_F(MainWindowTest, CsvExportWritesThePlacedLessons)
{
    ASSERT_TRUE(Window().LoadDocument(WriteSchool(QStringLiteral("skole.grl")), true));
    Window().SetButtonsActive(true);
    // The .txt name is changed to .csv, so the file is looked for as ud.csv.
    Window().CsvSaveName = sandbox.Path(QStringLiteral("ud.txt"));
    driver.Answer(QMessageBox::Ok);
    Trigger("MenuItem_CSV_Export");
    EXPECT_EQ(driver.Texts, QStringList{GetUIText(180)});
    const QByteArray csv = TGreloSandbox::Bytes(sandbox.Path(QStringLiteral("ud.csv")));
    EXPECT_TRUE(csv.startsWith("[$ID;PERIODEBETEGNELSE;")) << csv.left(60).toStdString();
    // More than ten CRLF-ended lines show that lessons were written after the header.
    EXPECT_GT(csv.count("\r\n"), 10);
}

TEST_F(MainWindowTest, CsvImportReportsTheLinesReadOtherwiseThanTheyStand)
{
    // One whole line, then 22 that stop after the subject.
    const QString csv = sandbox.Path(QStringLiteral("kort.csv"));
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The header names seven columns, and only the first data line fills them all.
        f.write("[PERIODEBETEGNELSE;L\xC6RERBETEGNELSE;KLASSEBETEGNELSE;FAGBETEGNELSE;LOKALEBETEGNELSE;$DAG;$LEKTION]\n"
                "\xC5R;AN;7a;DA;7A;0;0\n");
        for (int i = 0; i < 22; ++i) f.write("\xC5R;AN;7a;DA\n");
    }
    Window();
    Window().SetButtonsActive(true);
    Window().CsvOpenName = csv;
    driver.Answer(QMessageBox::Ok) // the report
        .Answer(QMessageBox::Ok)   // read: now a new timetable
        .Then<TNewSchedule>([](TNewSchedule* d) {
            d->NewFileName->setText(QStringLiteral("fra_liste"));
            d->OKButton->click();
        })
        .Answer(QMessageBox::Ok)  // created
        .Answer(QMessageBox::Ok)  // imported
        .Answer(QMessageBox::Ok); // what was made
    Trigger("MenuItem_CSV_Import");
    ASSERT_TRUE(driver.Done());
    ASSERT_FALSE(driver.Texts.isEmpty());
    // The first 20 notes, each naming file and line, and how many more.
    QStringList report = {GetUIText(730, csv)};
    for (int line = 3; line < 23; ++line)
        report << QStringLiteral("Bem\u00E6rk: %1 -> line %2: 4 fields, but column '$LEKTION' is field 7; "
                                 "the missing fields are read as empty")
                      .arg(csv)
                      .arg(line);
    report << GetUIText(731, QStringLiteral("2"));
    EXPECT_EQ(driver.Texts[0], UIMessageText(report.join(QLatin1Char('\n'))));
    EXPECT_EQ(driver.Texts.value(1), GetUIText(255));
    ASSERT_NE(OpenDocument().Grelo(), nullptr);
    // One complete line plus 22 short ones give 23 lessons.
    EXPECT_EQ(Lessons(), 23) << "the short lines are lessons too";
}

TEST_F(MainWindowTest, FlashPanelStandsInForTheStatusBar)
{
    TKorvelaApp& w = Window();
    // While the flash panel shows, the status bar is hidden.
    StartFlashProgress(QStringLiteral("Udskriver"), true);
    EXPECT_TRUE(w.FlashVisible());
    EXPECT_TRUE(w.statusBar()->isHidden());
    // A progress of 0.424 gives position 42.
    SetFlashProgress(0.424);
    EXPECT_EQ(w.FlashPosition(), 42);
    // Reaching 1.0 ends the progress: the panel hides and the status bar returns.
    SetFlashProgress(1.0);
    EXPECT_FALSE(w.FlashVisible());
    EXPECT_FALSE(w.statusBar()->isHidden());
    ShowFlash(QStringLiteral("Indlæser"));
    EXPECT_EQ(w.FlashText(), QStringLiteral("Indlæser"));
    HideFlash();
    EXPECT_FALSE(w.FlashVisible());
}

TEST_F(MainWindowTest, ClosingTheProgramConfirmsAndWritesTheSettings)
{
    ProgramSettings.sProgram.ConfirmTermination = true;
    ProgramSettings.sBackup.Interval = 17;
    Window();
    driver.Answer(QMessageBox::No);
    // With confirmation on, answering No vetoes the close: close() returns false and the window
    // stays.
    EXPECT_FALSE(Window().close());
    EXPECT_TRUE(Window().isVisible());
    EXPECT_EQ(driver.Texts, QStringList{GetUIText(280)});

    driver.Answer(QMessageBox::Yes);
    EXPECT_TRUE(Window().close());
    // An accepted close writes the settings, read back here from the settings store under the
    // backup interval key.
    EXPECT_EQ(OpenGreloSettings()->value(QStringLiteral("10/Backup/AutomatiskBackupInterval")).toInt(), 17);
}

// With no timetable open the window shows the ways in and the recent files;
// each is reached by a click and by the keys, and runs the command it names.
TEST_F(MainWindowTest, WithoutATimetableTheWindowShowsTheWaysInAndTheRecentFiles)
{
    const QString path = WriteSchool(QStringLiteral("skole.grl"));
    auto* panel = Window().findChild<TStartPanel*>(QStringLiteral("StartPanel"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    for (QPushButton* b : {panel->btnNew, panel->btnOpen, panel->btnCsv}) {
        EXPECT_TRUE(b->isVisible() && b->isEnabled()) << b->objectName().toStdString();
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << "text not clipped";
    }
    EXPECT_EQ(panel->btnNew->text(), GetUIText(1372));
    EXPECT_FALSE(panel->lbRecent->isVisible());
    // With no recent files yet, the empty-list label shows instead of the list.
    EXPECT_TRUE(panel->lblNoRecent->isVisible());

    // Open by a click: the panel gives way to the timetable.
    Window().OpenNames = {path};
    // The stubbed open dialog returns path, so the click opens it and the panel hides.
    QTest::mouseClick(panel->btnOpen, Qt::LeftButton);
    ASSERT_NE(OpenDocument().Grelo(), nullptr);
    EXPECT_FALSE(panel->isVisible());

    // Closed again: the file is first among the recent ones.
    Trigger("menuLukgrelo");
    ASSERT_EQ(OpenDocument().Grelo(), nullptr);
    ASSERT_TRUE(panel->isVisible());
    ASSERT_EQ(panel->lbRecent->count(), 1);
    EXPECT_TRUE(panel->lbRecent->isVisible());
    EXPECT_FALSE(panel->lblNoRecent->isVisible());
    // Each recent entry keeps the full path in Qt::UserRole, and its text starts with the base
    // name.
    EXPECT_EQ(QFileInfo(panel->lbRecent->item(0)->data(Qt::UserRole).toString()), QFileInfo(path));
    EXPECT_TRUE(panel->lbRecent->item(0)->text().startsWith(QStringLiteral("skole")));

    // Enter on the list opens it.
    panel->lbRecent->setFocus();
    QTest::keyClick(panel->lbRecent, Qt::Key_Return);
    ASSERT_NE(OpenDocument().Grelo(), nullptr);
    EXPECT_EQ(QFileInfo(OpenDocument().Grelo()->FileName()), QFileInfo(path));
    Trigger("menuLukgrelo");

    // A file gone since is not offered.
    const QString other = WriteSchool(QStringLiteral("anden.grl"));
    // The other file goes first in the list and is then deleted. Reopening and closing path
    // rebuilds the list without it, leaving one entry.
    Window().LoadDocument(other, true);
    Trigger("menuLukgrelo");
    ASSERT_EQ(panel->lbRecent->count(), 2);
    EXPECT_EQ(QFileInfo(panel->lbRecent->item(0)->data(Qt::UserRole).toString()), QFileInfo(other));
    QFile::remove(other);
    Window().LoadDocument(path, true);
    Trigger("menuLukgrelo");
    ASSERT_EQ(panel->lbRecent->count(), 1);

    // The new timetable's button by the keys: its dialog opens.
    bool asked = false;
    driver.Then<TNewSchedule>([&asked](TNewSchedule* d) {
        asked = true;
        // reject() ends the dialog with no timetable made.
        d->reject();
    });
    panel->btnNew->setFocus();
    QTest::keyClick(panel->btnNew, Qt::Key_Space);
    ASSERT_TRUE(driver.Done());
    EXPECT_TRUE(asked);
    EXPECT_EQ(OpenDocument().Grelo(), nullptr);

    // The CSV list's button asks for the list; cancelled, nothing opens.
    Window().CsvOpenName.clear();
    QTest::mouseClick(panel->btnCsv, Qt::LeftButton);
    EXPECT_EQ(OpenDocument().Grelo(), nullptr);
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(MainWindowTest, HelpOpensTheDocumentBesideTheProgram)
{
    // The guide is looked for beside the program folder, set here to the sandbox.
    ProgramSettings.SetProgramDir(sandbox.Path(QString()));
    TGreloSandbox::Write(sandbox.Path(QStringLiteral("grelo.pdf")), "%PDF-1.4");
    Trigger("HelpIndex");
    ASSERT_EQ(Window().Opened.size(), 1);
    EXPECT_EQ(QFileInfo(Window().Opened[0].toLocalFile()).fileName(), QStringLiteral("grelo.pdf"));

    // F1 asks for help from any window, an open dialog's text box too.
    QDialog dialog(&Window());
    auto* edit = new QLineEdit(&dialog);
    dialog.show();
    edit->setFocus();
    // F1 reaches the help command from a dialog's text box and types nothing into it.
    QTest::keyClick(edit, Qt::Key_F1);
    ASSERT_EQ(Window().Opened.size(), 2);
    EXPECT_EQ(Window().Opened[1], Window().Opened[0]);
    EXPECT_TRUE(edit->text().isEmpty());

    // Without the document beside the program the user is told where it was looked for.
    QFile::remove(sandbox.Path(QStringLiteral("grelo.pdf")));
    driver.Answer(QMessageBox::Ok);
    QTest::keyClick(edit, Qt::Key_F1);
    EXPECT_EQ(Window().Opened.size(), 2);
    ASSERT_EQ(driver.Texts.size(), 1);
    EXPECT_TRUE(driver.Texts[0].contains(QStringLiteral("grelo.pdf"))) << driver.Texts[0].toStdString();
    // The message names the folder that was searched, in native separators.
    EXPECT_EQ(driver.Texts[0], GetUIText(1380, QDir::toNativeSeparators(QDir(sandbox.Path(QString())).absolutePath())));
}

TEST_F(MainWindowTest, HelpFindsTheInstalledGuideAndNamesItsFolderWhenItIsGone)
{
    // The installed layout: the program in bin/, the guide in share/grelo/.
    QDir(sandbox.Path(QString())).mkpath(QStringLiteral("bin"));
    QDir(sandbox.Path(QString())).mkpath(QStringLiteral("share/grelo"));
    // The program folder is bin. With nothing beside it, the guide in share/grelo next to bin is
    // found.
    ProgramSettings.SetProgramDir(sandbox.Path(QStringLiteral("bin")));
    const QString guide = sandbox.Path(QStringLiteral("share/grelo/grelo.pdf"));
    TGreloSandbox::Write(guide, "%PDF-1.4");
    Trigger("HelpIndex");
    ASSERT_EQ(Window().Opened.size(), 1);
    EXPECT_EQ(QFileInfo(Window().Opened[0].toLocalFile()).canonicalFilePath(), QFileInfo(guide).canonicalFilePath());

    // One beside the program goes first.
    const QString beside = sandbox.Path(QStringLiteral("bin/grelo.pdf"));
    TGreloSandbox::Write(beside, "%PDF-1.4");
    Trigger("HelpIndex");
    // With both present, the guide in bin is opened.
    ASSERT_EQ(Window().Opened.size(), 2);
    EXPECT_EQ(QFileInfo(Window().Opened[1].toLocalFile()).canonicalFilePath(), QFileInfo(beside).canonicalFilePath());

    QFile::remove(beside);
    QFile::remove(guide);
    driver.Answer(QMessageBox::Ok);
    Trigger("HelpIndex");
    EXPECT_EQ(Window().Opened.size(), 2);
    ASSERT_EQ(driver.Texts.size(), 1);
    // With both gone, the message names share/grelo, not bin.
    EXPECT_EQ(driver.Texts[0], GetUIText(1380, QDir::toNativeSeparators(QFileInfo(guide).absolutePath())));
}

TEST_F(MainWindowTest, AChangeMadeByAnotherWindowReachesTheCommandsAndTheStatusBar)
{
    ASSERT_TRUE(Window().LoadDocument(WriteSchool(QStringLiteral("skole.grl")), true));
    Window().SetButtonsActive(true);
    ASSERT_TRUE(Enabled("FillTableButton"));
    ASSERT_FALSE(Enabled("ToolButtonUndo"));

    // Another window deletes every binding through the open document; the
    // main window is not told, it hears.
    driver.Answer(QMessageBox::Yes);
    // The change goes through the open document, not the window, and the commands update without a
    // SetButtonsActive call.
    ASSERT_TRUE(document.DeleteAllBindings({QStringLiteral("Slet"), -1}));
    EXPECT_FALSE(Enabled("FillTableButton"));
    EXPECT_FALSE(Enabled("MainMenuDeleteAllBindings"));
    EXPECT_TRUE(Enabled("ToolButtonUndo"));

    // An editing table takes a lesson: the backup panel says so at once.
    ProgramSettings.sBackup.Active = true;
    document.SetHoldingBoxesInUse(1);
    // No timer tick is needed: holding a lesson updates the backup status panel immediately.
    EXPECT_EQ(Window().StatusText(2), GetUIText(32) + QStringLiteral(": ") + GetUIText(246));
}

TEST_F(MainWindowTest, ToolBarHoldsTheButtonsInTheirOrder)
{
    QStringList order;
    for (QAction* a : Window().findChild<QToolBar*>(QStringLiteral("SpeedPanel"))->actions())
        order << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    EXPECT_EQ(order, (QStringList{"OpenButton", "|", "SaveAsBtn", "|", "ToolButtonUndo", "|", "RessourcesBtn",
                                  "BindingsButton", "|", "SearchAndReplaceButton", "|", "SingleTableButton",
                                  "MultiTableButton", "|", "FillTableButton", "|", "LogicReportButton",
                                  "SchedulingProgressButton", "|", "PrintButton"}));
}

TEST(StatusNameTest, LongNamesAreCutAfterTheThirdCharacter)
{
    // One pixel per character.
    auto width = [](const QString& s) { return static_cast<int>(s.size()); };
    // Eight characters fit in 9, so the name comes back unchanged.
    EXPECT_EQ(ShortenStatusName(QStringLiteral("C:/a.grl"), 9, width), QStringLiteral("C:/a.grl"));
    // The 24-character path is cut after C:/ with an ellipsis, keeping the tail skole.grl: 15
    // characters within 16.
    EXPECT_EQ(ShortenStatusName(QStringLiteral("C:/skoler/2025/skole.grl"), 16, width), QStringLiteral("C:/...skole.grl"));
    // Even when none of the tail fits, the three leading characters and the ellipsis stay: six
    // characters against a width of 3.
    EXPECT_EQ(ShortenStatusName(QStringLiteral("C:/skoler/skole.grl"), 3, width), QStringLiteral("C:/..."));
}
