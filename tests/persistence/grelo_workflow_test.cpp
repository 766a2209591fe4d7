// Closing with the unsaved-changes test, automatic backups and opening.
#include "grelo_sandbox.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {
// Backup files in the sandbox folder, which the sandbox also makes the backup folder. Their names
// are a dollar sign, digits and .bak.
QStringList Backups(const TGreloSandbox& box)
{
    return box.Files().filter(QRegularExpression(QStringLiteral("^\\$\\d+\\.bak$")));
}
} // namespace

// Each test starts with a small school saved as skema.grl and held by the sandbox. box is declared
// before commands and file because both are initialised from it.
class GreloCloseTest : public ::testing::Test {
protected:
    TGreloSandbox box;
    TGreloFileCommands commands{box.Holder()};
    QString file = box.Path(QStringLiteral("skema.grl"));

    void SetUp() override
    {
        TGrelo& g = box.OpenSchool(QStringLiteral("skema.grl"));
        // Saving right away makes the file match the document, so a close has nothing to ask
        // unless a test changes something.
        ASSERT_TRUE(g.SavetoFile(false));
    }
};

// A close after saving asks nothing, drops the document, remembers its name as the last schedule
// and leaves one backup.
TEST_F(GreloCloseTest, RightAfterSavingNothingIsAsked)
{
    ASSERT_TRUE(commands.Save());
    EXPECT_TRUE(commands.Close());
    EXPECT_TRUE(box.Ui.Asked().isEmpty());
    EXPECT_EQ(TGreloSandbox::Current(), nullptr);
    EXPECT_EQ(ProgramSettings.sStartup.LastSchedule, file);
    EXPECT_EQ(Backups(box).size(), 1) << "the close leaves its backup";
}

// The backup folder of the settings may be gone: the close makes it, and a
// folder that cannot be made costs no message box at every close.
TEST_F(GreloCloseTest, AMissingBackupFolderIsMadeAndOneThatCannotBeMadeShowsNothing)
{
    // This backup folder does not exist yet; the close must make it without any message or
    // question.
    ProgramSettings.Folders.GreloDirB = box.Path(QStringLiteral("backup/"));
    ASSERT_TRUE(commands.Save());
    EXPECT_TRUE(commands.Close());
    EXPECT_TRUE(box.Ui.Calls.empty());
    EXPECT_EQ(QDir(box.Path(QStringLiteral("backup"))).entryList(QDir::Files).size(), 1);

    ASSERT_TRUE(commands.Open(file));
    // A plain file named fil stands where a folder would have to be, so fil/backup cannot be made.
    TGreloSandbox::Write(box.Path(QStringLiteral("fil")), "a file, no folder");
    ProgramSettings.Folders.GreloDirB = box.Path(QStringLiteral("fil/backup/"));
    box.Ui.Calls.clear();
    EXPECT_TRUE(commands.Close());
    EXPECT_TRUE(box.Shown().isEmpty());
    EXPECT_TRUE(box.Ui.Asked().isEmpty()) << "the file is compared with the document instead";
}

TEST_F(GreloCloseTest, AfterAChangeTheUserDecides)
{
    const QByteArray saved = TGreloSandbox::Bytes(file);
    TGreloSandbox::ChangeSomething();

    // Answers are taken in order, one per question. A Cancel to AskSaveChanges makes Close return
    // false.
    box.Ui.Answers = {TAnswer::Cancel};
    EXPECT_FALSE(commands.Close());
    EXPECT_EQ(box.Ui.Asked(), QList<int>{GreloTexts::AskSaveChanges});
    ASSERT_NE(TGreloSandbox::Current(), nullptr) << "cancel keeps the document open";

    box.Ui.Calls.clear();
    // Yes to saving leads to the same-name question, whose parameter is the file name. Cancelling
    // there still keeps the document open.
    box.Ui.Answers = {TAnswer::Yes, TAnswer::Cancel};
    EXPECT_FALSE(commands.Close());
    EXPECT_EQ(box.Ui.Asked(), (QList<int>{GreloTexts::AskSaveChanges, GreloTexts::AskSameName}));
    EXPECT_EQ(TextParams[0], file);
    ASSERT_NE(TGreloSandbox::Current(), nullptr);

    box.Ui.Calls.clear();
    box.Ui.Answers = {TAnswer::No};
    EXPECT_TRUE(commands.Close());
    EXPECT_EQ(TGreloSandbox::Current(), nullptr);
    EXPECT_EQ(TGreloSandbox::Bytes(file), saved) << "No closes without saving";
}

TEST_F(GreloCloseTest, YesSavesUnderTheSameNameAndClearsTheMoveHistory)
{
    TGreloSandbox::ChangeSomething();
    // FileBytes gives what a save would write, so the disk can be compared with it after the
    // close.
    const QByteArray changed = TGreloSandbox::Current()->FileBytes();
    int historyCleared = 0;
    commands.ClearMoveHistory = [&] { ++historyCleared; };
    // Yes to saving the changes and Yes to the same name give one save, and the move history is
    // cleared once.
    box.Ui.Answers = {TAnswer::Yes, TAnswer::Yes};
    EXPECT_TRUE(commands.Close());
    EXPECT_EQ(TGreloSandbox::Bytes(file), changed);
    EXPECT_EQ(historyCleared, 1);
    EXPECT_EQ(TGreloSandbox::Current(), nullptr);
}

TEST_F(GreloCloseTest, AutomaticSavingSavesWithoutAsking)
{
    // With AutoSaveOnExit set, the close saves the changed document without a single question.
    ProgramSettings.sProgram.AutoSaveOnExit = true;
    TGreloSandbox::ChangeSomething();
    const QByteArray changed = TGreloSandbox::Current()->FileBytes();
    EXPECT_TRUE(commands.Close());
    EXPECT_TRUE(box.Ui.Asked().isEmpty());
    EXPECT_EQ(TGreloSandbox::Bytes(file), changed);
}

TEST_F(GreloCloseTest, ChangesThatCannotBeSavedKeepTheDocumentOpen)
{
    TGreloSandbox::ChangeSomething();
    box.Ui.Answers = {TAnswer::Yes, TAnswer::Yes};
    // Every save goes through a device that refuses writes past the first 2000 bytes, so the save
    // fails partway and the close gives false.
    TGrelo::SaveDeviceHook = [](QIODevice& f) { return std::make_unique<TFailingDevice>(f, 2000); };
    EXPECT_FALSE(commands.Close());
    ASSERT_NE(TGreloSandbox::Current(), nullptr);

    // Save as, cancelled in its dialog, keeps it open as well.
    TGrelo::SaveDeviceHook = nullptr;
    // An empty name from the dialog counts as a cancelled save as. Answering No to the same-name
    // question leads to that dialog.
    commands.ChooseSaveName = [](const QString&, const QString&, bool) { return QString(); };
    box.Ui.Answers = {TAnswer::Yes, TAnswer::No};
    EXPECT_FALSE(commands.Close());
    EXPECT_NE(TGreloSandbox::Current(), nullptr);
}

TEST_F(GreloCloseTest, SaveAsTakesTheChosenNameWithTheTimetableExtension)
{
    QString folderShown, proposedShown;
    bool asksOverwrite = false;
    // Records what the dialog is given and returns a name with another extension, which the save
    // turns into kopi.grl.
    commands.ChooseSaveName = [&](const QString& folder, const QString& proposed, bool ask) {
        folderShown = folder;
        proposedShown = proposed;
        asksOverwrite = ask;
        return box.Path(QStringLiteral("kopi.txt"));
    };
    ASSERT_TRUE(commands.SaveAs());
    EXPECT_EQ(folderShown, QFileInfo(file).absolutePath());
    EXPECT_EQ(proposedShown, QStringLiteral("skema.grl"));
    EXPECT_TRUE(asksOverwrite) << "without time stamps the dialog confirms overwriting";
    EXPECT_EQ(TGreloSandbox::Current()->FileName(), box.Path(QStringLiteral("kopi.grl")));
    // The copy holds the same bytes as the file saved in SetUp.
    EXPECT_EQ(TGreloSandbox::Bytes(box.Path(QStringLiteral("kopi.grl"))), TGreloSandbox::Bytes(file));
}

// The dialog confirmed the name as typed; the extension that makes it a
// timetable name can turn it into another existing file, which is asked about.
TEST_F(GreloCloseTest, SaveAsAsksBeforeTheExtensionReplacesAnotherFile)
{
    const QString other = box.Path(QStringLiteral("kopi.grl"));
    // An unrelated file already holds the name that the .grl extension will produce.
    TGreloSandbox::Write(other, "en anden plan");
    commands.ChooseSaveName = [&](const QString&, const QString&, bool) { return box.Path(QStringLiteral("kopi.txt")); };
    // No to AskReplaceFile means nothing is written and the document keeps its name.
    box.Ui.Answers = {TAnswer::No};
    EXPECT_FALSE(commands.SaveAs());
    EXPECT_EQ(box.Ui.Asked(), QList<int>{GreloTexts::AskReplaceFile});
    EXPECT_EQ(TextParams[0], other);
    EXPECT_EQ(TGreloSandbox::Bytes(other), QByteArray("en anden plan"));
    EXPECT_EQ(TGreloSandbox::Current()->FileName(), file) << "the document keeps its name";

    box.Ui.Calls.clear();
    box.Ui.Answers = {TAnswer::Yes};
    ASSERT_TRUE(commands.SaveAs());
    EXPECT_EQ(TGreloSandbox::Bytes(other), TGreloSandbox::Bytes(file));

    // Typed with the extension already, the dialog's own question was enough.
    box.Ui.Calls.clear();
    // This time the dialog returns the .grl name itself, so no question of its own follows.
    commands.ChooseSaveName = [&](const QString&, const QString&, bool) { return other; };
    ASSERT_TRUE(commands.SaveAs());
    EXPECT_TRUE(box.Ui.Asked().isEmpty());
}

// A write-protected timetable is not replaced by a writable copy.
TEST_F(GreloCloseTest, SavingOverAReadOnlyFileFailsAndLeavesItAsItWas)
{
    const QByteArray before = TGreloSandbox::Bytes(file);
    // Read bits only: no one may write the file.
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(file, readOnly));
    TGreloSandbox::ChangeSomething();
    // SaveWithSafetyCopy must fail with CannotCreate. It must leave no changed file, no changed
    // permission and no skema.old copy.
    EXPECT_FALSE(commands.SaveWithSafetyCopy(*TGreloSandbox::Current()));
    EXPECT_EQ(box.Shown(), QList<int>{GreloTexts::CannotCreate});
    EXPECT_EQ(TGreloSandbox::Bytes(file), before);
    EXPECT_FALSE(QFile::permissions(file) & QFileDevice::WriteOwner) << "still write-protected";
    EXPECT_FALSE(QFileInfo::exists(box.Path(QStringLiteral("skema.old"))));
    // Gives write permission back once the checks are done.
    QFile::setPermissions(file, readOnly | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

TEST_F(GreloCloseTest, WithLessonsParkedNoBackupIsWrittenAndAChangeIsStillNoticed)
{
    bool parked = true;
    // LessonsParked decides whether Backup may write; the test flips it through the captured flag.
    commands.LessonsParked = [&] { return parked; };
    ASSERT_TRUE(commands.Backup().isEmpty());
    EXPECT_TRUE(Backups(box).isEmpty());

    // An old backup equal to the file must not hide a later change.
    parked = false;
    // This backup, taken while not parked, equals the saved file.
    ASSERT_FALSE(commands.Backup().isEmpty());
    parked = true;
    TGreloSandbox::ChangeSomething();
    box.Ui.Answers = {TAnswer::Cancel};
    EXPECT_FALSE(commands.Close());
    EXPECT_EQ(box.Ui.Asked(), QList<int>{GreloTexts::AskSaveChanges});

    // Unchanged, the same close asks nothing.
    box.Ui.Calls.clear();
    // Saving makes the file match the document again, so the parked close has no reason to ask.
    ASSERT_TRUE(TGreloSandbox::Current()->SavetoFile(false));
    EXPECT_TRUE(commands.Close());
    EXPECT_TRUE(box.Ui.Asked().isEmpty());
}

// The same saved school, grouped as backup tests.
class GreloBackupTest : public GreloCloseTest {};

TEST_F(GreloBackupTest, EachBackupReplacesThePreviousOne)
{
    const QString first = commands.Backup();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(file).absolutePath());
    EXPECT_TRUE(SameFileContents(first, file));
    TGreloSandbox::ChangeSomething();
    const QString second = commands.Backup();
    ASSERT_FALSE(second.isEmpty());
    // Each backup gets a new name and the earlier one is deleted, so only one remains.
    EXPECT_NE(first, second);
    EXPECT_EQ(Backups(box), QStringList{QFileInfo(second).fileName()});
    EXPECT_FALSE(SameFileContents(second, file));

    // Before an import the latest backup is kept from deletion.
    commands.KeepLatestBackup();
    // KeepLatestBackup spares the current backup from the next one, so the count grows by one each
    // time.
    ASSERT_FALSE(commands.Backup().isEmpty());
    EXPECT_EQ(Backups(box).size(), 2);

    // Backups in quick succession (often within one clock tick) never
    // overwrite a kept one.
    for (int kept = 3; kept <= 8; ++kept) {
        commands.KeepLatestBackup();
        ASSERT_FALSE(commands.Backup().isEmpty());
        EXPECT_EQ(Backups(box).size(), kept);
    }
}

TEST_F(GreloBackupTest, AFailedBackupWarnsAndKeepsThePreviousOne)
{
    const QString first = commands.Backup();
    // A null save device makes writing the backup fail.
    TGrelo::SaveDeviceHook = [](QIODevice&) { return std::unique_ptr<QIODevice>(); };
    box.Ui.Calls.clear();
    EXPECT_TRUE(commands.Backup().isEmpty());
    ASSERT_FALSE(box.Ui.Calls.empty());
    EXPECT_EQ(box.Ui.Calls.back().Text, GreloTexts::BackupFailed);
    EXPECT_EQ(box.Ui.Calls.back().Caption, GreloTexts::CaptionWarning);
    EXPECT_EQ(Backups(box), QStringList{QFileInfo(first).fileName()});
}

// With Interval 1, a first tick of 30 brings the count to 30 with nothing written. A second tick
// brings it to 60, writes a backup and sets the count back to 0.
TEST_F(GreloBackupTest, TimerMakesABackupWhenDueAndDefersItWhilePlanning)
{
    ProgramSettings.sBackup.Active = true;
    ProgramSettings.sBackup.Interval = 1;
    commands.TimerTick(30);
    EXPECT_TRUE(Backups(box).isEmpty());
    commands.TimerTick(30);
    EXPECT_EQ(Backups(box).size(), 1);
    EXPECT_EQ(commands.TimesinceLastBackup, 0);

    bool planning = true;
    commands.PlannerRunActive = [&] { return planning; };
    // While the planner runs, a due backup is only marked pending.
    commands.TimerTick(60);
    EXPECT_TRUE(commands.BackupPending);
    EXPECT_EQ(Backups(box).size(), 1);

    // Another file name starts the count again.
    planning = false;
    // After a new file name, one tick of 30 leaves the count at 30, not 30 more than before.
    TGreloSandbox::Current()->SetFileName(box.Path(QStringLiteral("andet.grl")));
    commands.TimerTick(30);
    EXPECT_EQ(commands.TimesinceLastBackup, 30);
}

// Opening without a name asks ChooseOpenName, starting in the timetable folder. A missing file
// shows CannotOpen and opens nothing.
TEST(GreloOpenTest, AFileThatCannotBeReadLeavesNoDocumentOpen)
{
    TGreloSandbox box;
    TGreloFileCommands commands{box.Holder()};
    QString folderShown;
    commands.ChooseOpenName = [&](const QString& folder) {
        folderShown = folder;
        return box.Path(QStringLiteral("mangler.grl"));
    };
    EXPECT_FALSE(commands.Open());
    EXPECT_EQ(folderShown, ProgramSettings.Folders.GreloDir);
    EXPECT_EQ(TGreloSandbox::Current(), nullptr);
    EXPECT_EQ(box.Shown(), QList<int>{GreloTexts::CannotOpen});

    TGrelo& g = box.OpenSchool(QStringLiteral("skema.grl"));
    ASSERT_TRUE(g.SavetoFile(false));
    // The totals are copied before the document is dropped, so they can be compared with the ones
    // after opening.
    const TBugCounters totals = g.MainData->Total;
    // Drops the held document so that Open starts with none.
    box.Holder().ReplaceGrelo(nullptr);
    int opened = 0;
    commands.AfterOpen = [&](TGrelo&) { ++opened; };
    ASSERT_TRUE(commands.Open(box.Path(QStringLiteral("skema.grl"))));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(TGreloSandbox::Current()->MainData->Total, totals);
    EXPECT_EQ(ProgramSettings.sStartup.LastSchedule, box.Path(QStringLiteral("skema.grl")));
}
