// The frame's document workflows without a window: new timetable, CSV
// import, import from another timetable, delete all bindings, fill and empty,
// resize, command undo, chain mode and a planning run.
#include "document_fixture.h"
#include "tests/model/fault_recount.h"

#include "model/ui_texts.h"
#include "interchange/period_import.h"
#include "persistence/program_settings.h"
#include "persistence/table_options.h"

#include <QFileInfo>
#include <limits>
#include <QRegularExpression>

namespace {
// Lets two paths be compared whether they were given relative or absolute.
QString Absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// Backup files in the sandbox: a dollar sign, digits, then ".bak".
QStringList Backups(const TGreloSandbox& sandbox)
{
    return sandbox.Files().filter(QRegularExpression(QStringLiteral("^\\$\\d+\\.bak$")));
}
} // namespace

// Opened and closed at once, a file is not "changed": not the bundled
// sample (written with the planner's figures and an older count), not a
// file a planning run saved, whose figures a read does not keep.
TEST_F(DocumentFixture, AFileOpenedAndClosedAtOnceAsksNothing)
{
    // The sample is copied into the sandbox so its bytes can be compared and nothing is written
    // next to the source.
    const QString sample = sandbox.Path(QStringLiteral("M_school.grl"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(GRELO_SOURCE_DIR "/samples/M_school.grl"), sample));
    const QString planned = sandbox.Path(QStringLiteral("lagt.grl"));
    {
        TGrelo g(planned);
        g.MainData = MakeSchool(TSchoolSize::S, 1);
        ApplyLabelsToDocument(ProgramSettings.sGrelo, *g.MainData);
        g.MainData->FillTables();
        g.MainData->ClassifyPhysicalHard(); // as a planning run leaves it
        ASSERT_TRUE(g.SavetoFile(false));
    }
    // Both files go through the same open, close and compare steps; SCOPED_TRACE names the one
    // that fails.
    for (const QString& file : {sample, planned}) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray bytes = TGreloSandbox::Bytes(file);
        ASSERT_TRUE(document.Open(file, true));
        // What opening said is cleared, so only what closing says is checked.
        ui.Forget();
        EXPECT_TRUE(document.Close());
        EXPECT_TRUE(ui.Said.empty()) << ui.Texts().size() << " texts, the first " << (ui.Said.empty() ? 0 : ui.Said[0].second);
        EXPECT_FALSE(document.IsOpen());
        // Closing saved nothing: the file holds the same bytes as before it was opened.
        EXPECT_EQ(TGreloSandbox::Bytes(file), bytes) << "nothing was saved";
    }
    // A change is still noticed.
    ASSERT_TRUE(document.Open(planned, true));
    // A change is made after opening, so closing must ask about saving.
    TGreloSandbox::ChangeSomething();
    ui.Forget();
    // Cancel to the save question refuses the close, so Close returns false and the question is
    // the only text.
    ui.Answers = {TAnswer::Cancel};
    EXPECT_FALSE(document.Close());
    EXPECT_EQ(ui.Texts(), std::vector<int>{GreloTexts::AskSaveChanges});
}

TEST_F(DocumentFixture, NewTimetableIsWrittenInTheTimetableFolderWithItsSize)
{
    // The dialog's name may carry a folder and an extension: only the name counts.
    document.ChooseNewTimetable = [] {
        return TNewTimetableChoice{QStringLiteral("andet sted/Ny skole.txt"), 10, 6};
    };
    // The folder and extension from the dialog are dropped: the file is made in the timetable
    // folder under the name with the timetable extension.
    ASSERT_TRUE(document.NewTimetable());
    const QString path = sandbox.Path(QStringLiteral("Ny skole.grl"));
    ASSERT_TRUE(document.IsOpen());
    EXPECT_EQ(Absolute(document.Grelo()->FileName()), Absolute(path));
    EXPECT_EQ(document.Data()->Greloperiod(), 10);
    EXPECT_EQ(document.Data()->Grelotimer(), 6);
    EXPECT_EQ(ui.Texts(), std::vector<int>{595});
    // Reading the file back shows the size was written, not only held in memory.
    TGrelo back(path);
    ASSERT_TRUE(back.LoadFromFile(false));
    EXPECT_EQ(back.MainData->Greloperiod(), 10);
    EXPECT_EQ(back.MainData->Grelotimer(), 6);

    // Over an existing file it asks first; No leaves the file as it was.
    const QByteArray before = TGreloSandbox::Bytes(path);
    ui.Forget();
    // No to the question about overwriting the existing file.
    ui.Answers = {TAnswer::No};
    EXPECT_FALSE(document.NewTimetable());
    EXPECT_EQ(ui.Texts(), std::vector<int>{421});
    // The question's parameter is the full path of the existing file.
    EXPECT_EQ(TextParams[0], path);
    // After No nothing is open and the file's bytes are unchanged.
    EXPECT_FALSE(document.IsOpen());
    EXPECT_EQ(TGreloSandbox::Bytes(path), before);

    // A cancelled dialog makes nothing.
    document.ChooseNewTimetable = [] { return std::optional<TNewTimetableChoice>(); };
    EXPECT_FALSE(document.NewTimetable());
    EXPECT_FALSE(document.IsOpen());
}

TEST_F(DocumentFixture, CsvImportBuildsATimetableSavesItAndReadsItBack)
{
    // A document is open first, so the import must replace it.
    OpenSchool();
    const QString csv = QStringLiteral(GRELO_SOURCE_DIR "/samples/M_school.csv");
    document.ChooseCsvFile = [csv](const QString&) { return csv; };
    document.ChooseNewTimetable = [] { return TNewTimetableChoice{QStringLiteral("fra liste"), 5, 8}; };
    ASSERT_TRUE(document.ImportCsv());

    const QString path = sandbox.Path(QStringLiteral("fra liste.grl"));
    ASSERT_TRUE(document.IsOpen());
    EXPECT_EQ(Absolute(document.Grelo()->FileName()), Absolute(path));
    // The open document was read back from the file just written, not kept from the build.
    EXPECT_EQ(Absolute(document.Grelo()->LoadedFrom()), Absolute(path)) << "read again from its file";
    EXPECT_EQ(ProgramSettings.sStartup.LastSchedule, path);
    // Three texts, in this order, during the import.
    EXPECT_EQ(ui.Texts(), (std::vector<int>{255, 595, 243}));
    EXPECT_GT(document.Data()->ToupleList.Count(), 100);
    // The file on disk and the bytes the open document was read from are the same.
    EXPECT_EQ(TGreloSandbox::Bytes(path), document.Grelo()->FileBytes());
}

// The import ends with what it made, that the list's days and hours are not
// taken over, and the rooms the list uses for several lessons at one hour.
TEST_F(DocumentFixture, CsvImportSummarySaysWhatWasMadeAndNamesTheCrowdedRooms)
{
    OpenSchool();
    // Two classes, three teachers; HAL holds two lessons at day 1 hour 1 and
    // three at day 2 hour 3; R1 one at a time; one line without a place.
    const QString csv = sandbox.Path(QStringLiteral("liste.csv"));
    // Eight lesson lines under one header line; the last line has no day and no hour.
    TGreloSandbox::Write(csv, "[PERIODEBETEGNELSE;L\xC6RERBETEGNELSE;KLASSEBETEGNELSE;FAGBETEGNELSE;LOKALEBETEGNELSE;$DAG;$LEKTION]\r\n"
                              "\xC5R;AN;7a;IDR;HAL;1;1\r\n"
                              "\xC5R;BO;7b;IDR;HAL;1;1\r\n"
                              "\xC5R;AN;7a;IDR;HAL;2;3\r\n"
                              "\xC5R;BO;7b;IDR;HAL;2;3\r\n"
                              "\xC5R;CE;7b;IDR;HAL;2;3\r\n"
                              "\xC5R;AN;7a;DA;R1;1;2\r\n"
                              "\xC5R;AN;7a;DA;R1;2;2\r\n"
                              "\xC5R;CE;7b;DA;R1;;\r\n");
    document.ChooseNewTimetable = [] { return TNewTimetableChoice{QStringLiteral("fra liste"), 5, 8}; };
    // A named list is imported without the file dialog.
    ASSERT_TRUE(document.ImportCsv(csv));
    ASSERT_EQ(ui.Reports.size(), 1u);
    // Exactly one report, with text 248 as its title.
    EXPECT_EQ(ui.Reports[0].first, 248);
    // 7a: IDR/HAL/AN twice (one double), DA/R1/AN twice (one double); 7b:
    // IDR/HAL/BO twice (one double), IDR/HAL/CE once, DA/R1/CE once.
    const QStringList expected = {
        GetUIText(1385, "2", "3", "2"), GetUIText(1386, "2", "1"), GetUIText(1387, "5", "8"),
        GetUIText(1388, "7"), QString(), GetUIText(1389), GetUIText(1390, "HAL", "3", "2"), GetUIText(1391)};
    EXPECT_EQ(ui.Reports[0].second, expected.join('\n'));
    // Eight lessons: one for each line of the list.
    EXPECT_EQ(document.Data()->ToupleList.Count(), 8);
    // The list's days and hours are not used: no lesson is placed.
    for (const TTouple* t : document.Data()->ToupleList) EXPECT_FALSE(t->Scheduled());

    // The sample list's hall and labs are named; its class rooms are not.
    ui.Forget();
    document.ChooseNewTimetable = [] { return TNewTimetableChoice{QStringLiteral("fra sample"), 5, 8}; };
    ASSERT_TRUE(document.ImportCsv(QStringLiteral(GRELO_SOURCE_DIR "/samples/M_school.csv")));
    ASSERT_EQ(ui.Reports.size(), 1u);
    const QString summary = ui.Reports[0].second;
    EXPECT_TRUE(summary.contains(QStringLiteral("\nHAL: "))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("\nLAB"))) << summary.toStdString();
    // A room not named, as the test's comment says of the class rooms, does not start a line of
    // its own in the summary.
    EXPECT_FALSE(summary.contains(QStringLiteral("\n0A: "))) << summary.toStdString();
    // The counts expected in the summary are taken from the document the import opened: its
    // starts, then all its lessons.
    EXPECT_TRUE(summary.contains(GetUIText(1387, QString::number([&] {
                                               int n = 0;
                                               for (const TTouple* t : document.Data()->ToupleList) n += t->IsStart();
                                               return n;
                                           }()),
                                           QString::number(document.Data()->ToupleList.Count()))))
        << summary.toStdString();
}

// The built timetable is kept open when its file cannot be written: the user
// is told, and nothing that was read is lost for an empty file.
TEST_F(DocumentFixture, CsvImportWhoseSaveFailsKeepsTheBuiltTimetableOpen)
{
    OpenSchool();
    const QString csv = QStringLiteral(GRELO_SOURCE_DIR "/samples/M_school.csv");
    document.ChooseCsvFile = [csv](const QString&) { return csv; };
    document.ChooseNewTimetable = [] { return TNewTimetableChoice{QStringLiteral("fra liste"), 5, 8}; };
    // The new, empty timetable is written; the built one is not.
    int saves = 0;
    // Each save writes through a device that fails after the given number of bytes. Because of
    // short-circuiting, the counter grows only for saves of the target file, so the second such
    // save, the built timetable, fails after 100 bytes and every other save is not limited.
    TGrelo::SaveDeviceHook = [&saves](QIODevice& f) {
        const auto* file = qobject_cast<QFileDevice*>(&f);
        const bool built = file && file->fileName().endsWith(QStringLiteral("fra liste.grl")) && ++saves == 2;
        return std::make_unique<TFailingDevice>(f, built ? 100 : std::numeric_limits<qint64>::max());
    };
    const bool built = document.ImportCsv();
    // The hook is cleared before any assertion, so a failure cannot leave it set for later tests.
    TGrelo::SaveDeviceHook = nullptr;
    ASSERT_TRUE(built);
    EXPECT_EQ(saves, 2);
    // The failed save reports both errors, flush first.
    EXPECT_EQ(ui.Errors, (std::vector<int>{GreloTexts::FlushFailed, GreloTexts::WriteFailed}));
    ASSERT_TRUE(document.IsOpen());
    EXPECT_GT(document.Data()->ToupleList.Count(), 100) << "the built timetable, not the empty file";
    // The built document's totals agree with a fresh recount.
    EXPECT_TRUE(TotalsMatchRecount(*document.Data()));
}

TEST_F(DocumentFixture, CsvImportOfAMissingListSaysSoAndOpensNothing)
{
    OpenSchool();
    const QString missing = sandbox.Path(QStringLiteral("mangler.csv"));
    document.ChooseCsvFile = [missing](const QString&) { return missing; };
    // Records whether the new-timetable dialog was reached.
    bool dialogShown = false;
    document.ChooseNewTimetable = [&dialogShown] {
        dialogShown = true;
        return std::optional<TNewTimetableChoice>();
    };
    EXPECT_FALSE(document.ImportCsv());
    // Error 78 with the missing path as its parameter.
    EXPECT_EQ(ui.Errors, std::vector<int>{78});
    EXPECT_EQ(TextParams[0], missing);
    // The missing list is found before the dialog is shown.
    EXPECT_FALSE(dialogShown);
    EXPECT_FALSE(document.IsOpen());
}

TEST_F(DocumentFixture, CsvImportOfANamedListAsksForNoFileAndWinLDImportBuildsTheSameWay)
{
    OpenSchool();
    // Any call to the file dialog fails the test, since the list is named.
    document.ChooseCsvFile = [](const QString&) {
        ADD_FAILURE() << "no file dialog for a named list";
        return QString();
    };
    document.ChooseNewTimetable = [] { return TNewTimetableChoice{QStringLiteral("fra liste"), 5, 8}; };
    ASSERT_TRUE(document.ImportCsv(QStringLiteral(GRELO_SOURCE_DIR "/samples/M_school.csv")));
    EXPECT_EQ(QFileInfo(document.Grelo()->FileName()).fileName(), QStringLiteral("fra liste.grl"));
    EXPECT_GT(document.Data()->ToupleList.Count(), 100);

    // The WinLD import closes, builds and reads back like the CSV import.
    const QString winld = sandbox.Path(QStringLiteral("winld.txt"));
    TGreloSandbox::Write(winld, "\"1\",\"7a\",\"DA\",\"AB\",\"2\",\"\",\"R1\",\"\",\"\",\"SC\",\"\",\"\",\"\",\"\",\"1\"\r\n");
    document.ChooseNewTimetable = [] { return TNewTimetableChoice{QStringLiteral("fra winld"), 5, 8}; };
    // The listener is attached just before the WinLD import, so it hears only that import.
    TListener listener(document);
    ui.Forget();
    ASSERT_TRUE(document.ImportWinLD(winld));
    // The same three texts in the same order as the CSV import.
    EXPECT_EQ(ui.Texts(), (std::vector<int>{255, 595, 243}));
    EXPECT_TRUE(ui.Messages.isEmpty()) << ui.Messages.join(QLatin1Char('\n')).toStdString();
    const QString path = sandbox.Path(QStringLiteral("fra winld.grl"));
    EXPECT_EQ(Absolute(document.Grelo()->LoadedFrom()), Absolute(path)) << "read again from its file";
    EXPECT_EQ(document.Data()->ToupleList.Count(), 3);
    // One announcement for the whole close, build and reread, not one per step.
    EXPECT_EQ(listener.Heard.size(), 1u) << "one announcement when the import is done";
    EXPECT_TRUE(listener.All() & TDocumentChange::Replaced);
    EXPECT_EQ(listener.Lessons.back(), 3);
}

TEST_F(DocumentFixture, PeriodAndBellTimeImportsAnnounceWhatTheyChanged)
{
    OpenSchool();
    TListener listener(document);
    const QString periods = sandbox.Path(QStringLiteral("perioder.csv"));
    TGreloSandbox::Write(periods, "betegnelse;startdato;slutdato\r\nVinter;x;y\r\n");
    // The first import adds one period; reading the same file again adds none.
    EXPECT_EQ(document.ImportPeriods(periods), 1);
    EXPECT_EQ(document.ImportPeriods(periods), 0);
    // Only the import that changed something is announced.
    EXPECT_EQ(listener.Heard, std::vector<TDocumentChanges>{TDocumentChange::Resources});
    EXPECT_EQ(ui.Messages, QStringList({PeriodsImportedText(1, 0), PeriodsImportedText(0, 1)}));

    const QString hours = sandbox.Path(QStringLiteral("timer.ths"));
    TGreloSandbox::Write(hours, "08:00-08:45\r\n08:50-09:35\r\n");
    ui.Forget();
    ASSERT_TRUE(document.ImportBellTimes(hours));
    EXPECT_EQ(ui.Messages, QStringList{GetUIText(1362, QStringLiteral("2"), QStringLiteral("2"), hours)});
    EXPECT_EQ(listener.Heard.back(), TDocumentChange::LabelsAndSize | TDocumentChange::Placements);
    // The second line of the file becomes hour 2.
    EXPECT_EQ(ProgramSettings.sGrelo.HourName(2), QStringLiteral("08:50-09:35"));

    // Refused files change nothing and are not announced.
    const size_t heard = listener.Heard.size();
    // A missing periods file gives -1; a missing bell-time file gives false; neither is announced.
    EXPECT_EQ(document.ImportPeriods(sandbox.Path(QStringLiteral("mangler.csv"))), -1);
    EXPECT_FALSE(document.ImportBellTimes(sandbox.Path(QStringLiteral("mangler.ths"))));
    EXPECT_EQ(listener.Heard.size(), heard);
    EXPECT_EQ(ui.Errors, (std::vector<int>{78, 78}));
}

TEST_F(DocumentFixture, ImportOfColoursKeepsTheDocumentItsPlacementAndTheBackupItStartedFrom)
{
    // The other file differs in the second teacher's colour only.
    const QString other =
        WriteSchool(QStringLiteral("andet.grl"), [](TKoData& d) { d.TeacherList[1]->Color = 0x0000FF; });
    OpenSchool();
    const QString target = document.Grelo()->FileName();
    // What the sandbox reports as placements before the import, compared afterwards.
    const auto placements = TGreloSandbox::Placements();
    document.Files().ChooseOpenName = [other](const QString&) { return other; };

    // The document keeps its own file name; only the colour is taken over.
    ASSERT_TRUE(document.ImportFromOtherTimetable(6));
    EXPECT_EQ(document.Grelo()->FileName(), target);
    EXPECT_EQ(document.Data()->TeacherList[1]->Color, 0x0000FF);
    EXPECT_EQ(TGreloSandbox::Placements(), placements);
    EXPECT_EQ(ProgramSettings.sStartup.LastSchedule, target);
    ASSERT_EQ(ui.Reports.size(), 1u);
    EXPECT_EQ(ui.Reports[0].first, 243);
    // The backup taken first survives the next one.
    EXPECT_EQ(Backups(sandbox).size(), 1);
    document.Backup();
    // A later backup adds a file rather than replacing the one the import took.
    EXPECT_EQ(Backups(sandbox).size(), 2);

    // Without a source the document stays as it was.
    document.Files().ChooseOpenName = [](const QString&) { return QString(); };
    // An empty name from the chooser ends the import with false and leaves document and placements
    // as they were.
    EXPECT_FALSE(document.ImportFromOtherTimetable(6));
    ASSERT_TRUE(document.IsOpen());
    EXPECT_EQ(document.Grelo()->FileName(), target);
    EXPECT_EQ(TGreloSandbox::Placements(), placements);
}

TEST_F(DocumentFixture, DeleteAllBindingsAsksRecordsAStepAndCanBeUndone)
{
    OpenSchool();
    const int lessons = document.Data()->ToupleList.Count();
    // No to the question: nothing is deleted and no undo step is recorded.
    ui.Answers = {TAnswer::No};
    EXPECT_FALSE(document.DeleteAllBindings({QStringLiteral("Slet"), 4}));
    EXPECT_EQ(document.Data()->ToupleList.Count(), lessons);
    EXPECT_EQ(document.UndoHistory().GetCount(), 0);

    // Turned on so the test can see the deletion turn it off.
    ProgramSettings.sGreloSettings.BindinglistShowAll = true;
    EXPECT_TRUE(document.DeleteAllBindings({QStringLiteral("Slet"), 4}));
    EXPECT_EQ(document.Data()->ToupleList.Count(), 0);
    EXPECT_FALSE(ProgramSettings.sGreloSettings.BindinglistShowAll);
    // One undo step carrying the explanation and tag that were passed.
    ASSERT_EQ(document.UndoHistory().GetCount(), 1);
    EXPECT_EQ(document.UndoHistory().GetBookMark(0)->Explanation, QStringLiteral("Slet"));
    EXPECT_EQ(document.UndoHistory().GetBookMark(0)->Tag, 4);

    const QString name = document.Grelo()->FileName();
    // The undo brings back every lesson under the same file name.
    EXPECT_TRUE(document.UndoToBookmark(0, {QStringLiteral("Fortryd|Slet"), 2}));
    EXPECT_EQ(document.Data()->ToupleList.Count(), lessons);
    EXPECT_EQ(document.Grelo()->FileName(), name);
    // The undo is a step of its own, and the limit is back.
    ASSERT_EQ(document.UndoHistory().GetCount(), 2);
    EXPECT_EQ(document.UndoHistory().GetBookMark(1)->Explanation, QStringLiteral("Fortryd|Slet"));
    EXPECT_EQ(document.UndoHistory().MaxBookMarks(), TOpenDocument::MaxCommandBookmarks);
}

TEST_F(DocumentFixture, EmptyingStartsTheCoolingAgainAndFillingPlacesEveryBinding)
{
    OpenSchool();
    // Set below 1 so the test can see emptying put it back to 1.
    document.Data()->BugFixParameter = 0.4f;
    ASSERT_TRUE(document.EmptyTables());
    EXPECT_EQ(document.Data()->BugFixParameter, 1.0f);
    // After emptying, every binding is either unplaced or unmovable.
    for (TTouple* t : document.Data()->ToupleList) EXPECT_FALSE(t->Scheduled() && !t->Unmovable());

    ASSERT_TRUE(document.FillTables());
    int unplaced = 0;
    for (TTouple* t : document.Data()->ToupleList)
        if (t->IsStart() && t->Enabled() && !t->Scheduled()) ++unplaced;
    EXPECT_EQ(unplaced, 0);
}

TEST_F(DocumentFixture, CloseTakesTheUndoHistoriesWithTheDocument)
{
    OpenSchool();
    // One command step and one move, so both histories hold one bookmark before closing.
    document.RecordCommandBookmark({QStringLiteral("trin"), -1});
    document.Moves().PlaceTouple(MovableBinding(), 0, 0);
    ASSERT_EQ(document.UndoHistory().GetCount(), 1);
    ASSERT_EQ(document.Moves().GetBookMarkLibrary().GetCount(), 1);
    ui.Answers = {TAnswer::No}; // the changed document is not saved
    ASSERT_TRUE(document.Close());
    EXPECT_EQ(OpenDocument().Grelo(), nullptr);
    EXPECT_EQ(document.UndoHistory().GetCount(), 0);
    // Closing empties both the command history and the move history.
    EXPECT_EQ(document.Moves().GetBookMarkLibrary().GetCount(), 0);
}

TEST_F(DocumentFixture, ChainModeFollowsTheSettingAtOnce)
{
    OpenSchool();
    document.SetChainMode(true);
    EXPECT_TRUE(document.Moves().ChainMode);
    // Setting chain mode updates both the move history and the table options.
    EXPECT_TRUE(TableOptions.ChainMode);
    // Table options read again (a new timetable reads them from the store).
    TableOptions.ChainMode = false;
    // FollowSettings copies the table options back into the move history.
    document.FollowSettings();
    EXPECT_FALSE(document.Moves().ChainMode);
}

TEST_F(DocumentFixture, APlanningRunAnnouncesEveryRoundAndTakesADueBackupInItsPause)
{
    OpenSchool();
    TListener view(document);
    int rounds = 0;
    bool finished = false;
    TPlanningRunSettings how;
    // Two threads planning anew.
    how.Threads = 2;
    how.Plan = TPlanChoice::New;
    // The callback counts rounds and keeps whether the last report said the run finished.
    std::unique_ptr<TPlanningRun> run = document.NewPlanningRun(how, [&](const TRoundReport& r) {
        ++rounds;
        finished = r.Finished;
    });
    ASSERT_NE(run, nullptr);
    TPlanningBudget budget;
    budget.Rounds = 3;
    // Stopping at zero hard faults is off, so the run does all three rounds.
    budget.StopAtZeroHard = false;
    ASSERT_TRUE(document.StartPlanning(*run, budget));
    EXPECT_TRUE(document.PlannerRunActive());
    // A backup that falls due while the planner works waits for its pause.
    EXPECT_TRUE(document.Backup().isEmpty());
    EXPECT_TRUE(document.BackupPending());
    EXPECT_TRUE(Backups(sandbox).isEmpty());

    // Waits for the report that says the run finished.
    ASSERT_TRUE(ProcessEventsUntil([&finished] { return finished; }));
    EXPECT_EQ(rounds, 3);
    EXPECT_FALSE(document.PlannerRunActive());
    EXPECT_FALSE(document.BackupPending());
    // The pending backup was taken once the run stopped working, so one file exists and nothing is
    // pending.
    EXPECT_EQ(Backups(sandbox).size(), 1);
    int roundAnnouncements = 0;
    for (TDocumentChanges k : view.Heard)
        if (k.testFlag(TDocumentChange::Placements) && k.testFlag(TDocumentChange::PlanningState)) ++roundAnnouncements;
    // Each of the three rounds is announced with both placement and planning-state flags.
    EXPECT_EQ(roundAnnouncements, 3);
}

TEST_F(DocumentFixture, ARefusedPlanningRunShowsItsTextAndIsNotActive)
{
    OpenSchool();
    TPlanningRunSettings how;
    how.Fill = TFillStrategy::Leave;
    // With nothing placed and the fill strategy Leave, the run has nothing to plan.
    document.Data()->EmptyTables(true, false); // nothing placed: nothing to plan
    ui.Forget();
    std::unique_ptr<TPlanningRun> run = document.NewPlanningRun(how);
    // A refused start returns false and leaves no active run.
    EXPECT_FALSE(document.StartPlanning(*run, TPlanningBudget{}));
    EXPECT_FALSE(document.PlannerRunActive());
    // The refusal is shown to the user as text 407.
    EXPECT_EQ(ui.Texts(), std::vector<int>{407});
}

TEST_F(DocumentFixture, APlanningRunThatGoesAwayMidRoundLeavesNoRunActive)
{
    OpenSchool();
    TPlanningRunSettings how;
    how.Threads = 2;
    how.Plan = TPlanChoice::New;
    int reports = 0;
    std::unique_ptr<TPlanningRun> run = document.NewPlanningRun(how, [&reports](const TRoundReport&) { ++reports; });
    TPlanningBudget budget;
    // Without stopping at zero hard faults the run is still working when it is destroyed.
    budget.StopAtZeroHard = false;
    ASSERT_TRUE(document.StartPlanning(*run, budget));
    run.reset(); // the planner window closes while its threads work
    EXPECT_FALSE(document.PlannerRunActive());
    // Once the run is gone the document asks the scripted user again.
    EXPECT_EQ(&document.Data()->Interaction(), &ui);
    // What the threads posted before they ended finds the run gone.
    QCoreApplication::processEvents();
    // Events are processed twice, so anything posted during the first pass is also delivered
    // before the reports are counted.
    QCoreApplication::processEvents();
    // No report reaches the callback of the destroyed run.
    EXPECT_EQ(reports, 0);
}
