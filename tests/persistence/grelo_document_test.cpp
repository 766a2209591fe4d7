// The open document: loading and its failures, saving through a temporary
// file, the save command's safety copy and file-name stamps, and documents
// that were not read completely.
#include "persistence/value_writer.h"
#include "grelo_sandbox.h"

#include <QBuffer>
#include <QFileInfo>

namespace {
// Collects the text numbers of error calls ('E') in the order shown; information calls ('I') are
// skipped. Tests compare whole lists, so an extra or reordered error fails.
QList<int> ErrorTexts(const TRecordingInteraction& ui)
{
    QList<int> out;
    for (const auto& c : ui.Calls)
        if (c.Kind == 'E') out << c.Text;
    return out;
}
} // namespace

// ---------------------------------------------------------------------------
// File names

struct TStampCase {
    // newStamp asks for a fresh stamp; stamps is the time-stamp setting. With stamps off neither
    // stamp is touched; with stamps on and newStamp false a recognised stamp is only removed.
    const char* name;
    bool newStamp;
    bool stamps;
    const char* expected;
};
class TimeStampedFileNameTest : public ::testing::TestWithParam<TStampCase> {};

TEST_P(TimeStampedFileNameTest, OldStampGoesNewStampComes)
{
    const auto& c = GetParam();
    // A fixed time makes the expected names exact; the stamp is written as
    // _month-day_hour.minute.second_ from it.
    const QDateTime now(QDate(2025, 6, 1), QTime(9, 8, 7));
    EXPECT_EQ(TimeStampedFileName(QString::fromUtf8(c.name), c.newStamp, c.stamps, now), QString::fromUtf8(c.expected))
        << c.name;
}

// A valid stamp at the end of the base name is replaced or dropped; an invalid one stays part of
// the name and the new stamp follows it. A dot in a folder name is no extension, and any other
// extension becomes .grl.
INSTANTIATE_TEST_SUITE_P(
    Names, TimeStampedFileNameTest,
    ::testing::Values(
        TStampCase{"/s/skema_03-15_14.30.05_.grl", true, true, "/s/skema_06-01_09.08.07_.grl"},
        TStampCase{"/s/skema_03-15_14.30.05_.grl", false, true, "/s/skema.grl"},
        // Stamps written without seconds are recognised as well.
        TStampCase{"/s/skema_03-15_14.30_.grl", true, true, "/s/skema_06-01_09.08.07_.grl"},
        // Month 13, 30 February and hour 25 are no stamps: the tail stays.
        TStampCase{"/s/skema_13-15_14.30.05_.grl", true, true, "/s/skema_13-15_14.30.05__06-01_09.08.07_.grl"},
        TStampCase{"/s/skema_02-30_14.30.05_.grl", false, true, "/s/skema_02-30_14.30.05_.grl"},
        TStampCase{"/s/skema_03-15_25.30.05_.grl", false, true, "/s/skema_03-15_25.30.05_.grl"},
        TStampCase{"/s/v1.2/skema", true, true, "/s/v1.2/skema_06-01_09.08.07_.grl"},
        TStampCase{"/s/skema.old", false, true, "/s/skema.grl"},
        // With the setting off the name only gets its extension.
        TStampCase{"/s/skema_03-15_14.30.05_.grl", true, false, "/s/skema_03-15_14.30.05_.grl"},
        TStampCase{"/s/skema", true, false, "/s/skema.grl"}));

// ---------------------------------------------------------------------------
// Loading

class GreloLoadTest : public ::testing::Test {
protected:
    // Gives a scratch folder, the holder of the open document and a recorder of UI calls (box.Ui).
    TGreloSandbox box;

    // Loads the bytes as a file; the message numbers shown are in box.Ui.
    bool Load(const QByteArray& bytes, std::unique_ptr<TGrelo>& g)
    {
        const QString file = box.Path(QStringLiteral("in.grl"));
        TGreloSandbox::Write(file, bytes);
        // g is set before loading so a caller can still inspect the document, such as its
        // FileName, when LoadFromFile returns false.
        g = std::make_unique<TGrelo>(file);
        return g->LoadFromFile(true);
    }
    QByteArray SavedSchool()
    {
        TGrelo& g = box.OpenSchool(QStringLiteral("school.grl"));
        EXPECT_TRUE(g.SavetoFile(false));
        const QByteArray bytes = TGreloSandbox::Bytes(g.FileName());
        // Drops the open document so the bytes are later loaded into a fresh one.
        box.Holder().ReplaceGrelo(nullptr);
        return bytes;
    }
};

TEST_F(GreloLoadTest, SavedSchoolLoadsWithItsPlacementsTotalsAndOptions)
{
    TGrelo& saved = box.OpenSchool(QStringLiteral("school.grl"));
    // Two options away from their defaults make the equality below show the options came from the
    // file.
    saved.Extras.Options.PrioritySetting[3] = plSoft;
    saved.Extras.Options.MinutesEditValue = 42;
    int flashes = 0;
    // Show increments and Hide decrements, so 0 after a save or load means every flash was hidden.
    GreloUI().ShowFlash = [&](const QString&) { ++flashes; };
    GreloUI().HideFlash = [&] { --flashes; };
    ASSERT_TRUE(saved.SavetoFile(true));
    EXPECT_EQ(flashes, 0) << "every flash is hidden again";

    TGrelo loaded(saved.FileName());
    ASSERT_TRUE(loaded.LoadFromFile(true));
    EXPECT_EQ(flashes, 0);
    EXPECT_EQ(loaded.sFileVersion, QStringLiteral("KO2022_0"));
    EXPECT_EQ(loaded.GetFileType(), fitKo2022_0);
    EXPECT_EQ(loaded.Extras.Options, saved.Extras.Options);
    EXPECT_EQ(loaded.MainData->Total, saved.MainData->Total);
    ASSERT_EQ(loaded.MainData->ToupleList.Count(), saved.MainData->ToupleList.Count());
    for (int i = 0; i < saved.MainData->ToupleList.Count(); ++i)
        EXPECT_EQ(loaded.MainData->ToupleList[i]->Day(), saved.MainData->ToupleList[i]->Day()) << i;
    // A successful load records the file as the last schedule in the program settings.
    EXPECT_EQ(ProgramSettings.sStartup.LastSchedule, saved.FileName());
    EXPECT_FALSE(loaded.ReadIncomplete());
    // A clean load shows no message at all.
    EXPECT_TRUE(box.Ui.Calls.empty());
    EXPECT_EQ(loaded.GetFileSize(), QFileInfo(saved.FileName()).size());

    // A loaded document writes what it reads.
    loaded.SetFileName(box.Path(QStringLiteral("again.grl")));
    ASSERT_TRUE(loaded.SavetoFile(false));
    TGrelo again(loaded.FileName());
    ASSERT_TRUE(again.LoadFromFile(false));
    EXPECT_EQ(again.FileBytes(), TGreloSandbox::Bytes(loaded.FileName()));
}

TEST_F(GreloLoadTest, MissingFileShowsTextSeventyEight)
{
    TGrelo g(box.Path(QStringLiteral("none.grl")));
    EXPECT_FALSE(g.LoadFromFile(true));
    EXPECT_EQ(ErrorTexts(box.Ui), QList<int>{GreloTexts::CannotOpen});
    EXPECT_EQ(box.Ui.Calls[0].Caption, GreloTexts::CaptionError);
    // The message's parameter is the file name; GetFileSize gives -1 for a file that could not be
    // opened, and the loading flag is cleared.
    EXPECT_EQ(TextParams[0], g.FileName());
    EXPECT_EQ(g.GetFileSize(), -1);
    EXPECT_FALSE(GreloLoading());
}

TEST_F(GreloLoadTest, FileWithoutVersionStringOrOfKindUnknownShowsText673)
{
    // A two-byte file that holds no valid string and an empty file both give UnknownFormat; Calls
    // is cleared each round so each check sees only its own message.
    for (const QByteArray& bytes : {QByteArray("\x02\x07", 2), QByteArray()}) {
        box.Ui.Calls.clear();
        std::unique_ptr<TGrelo> g;
        EXPECT_FALSE(Load(bytes, g));
        EXPECT_EQ(ErrorTexts(box.Ui), QList<int>{GreloTexts::UnknownFormat});
    }
    QByteArray unknown;
    QBuffer buffer(&unknown);
    buffer.open(QIODevice::WriteOnly);
    {
        TValueWriter w(buffer);
        w.WriteString(QStringLiteral("UNKNOWN"));
    }
    box.Ui.Calls.clear();
    std::unique_ptr<TGrelo> g;
    // A readable version string whose kind is fitUnknown is refused with the same text.
    EXPECT_FALSE(Load(unknown, g));
    EXPECT_EQ(ErrorTexts(box.Ui), QList<int>{GreloTexts::UnknownFormat});
}

TEST_F(GreloLoadTest, VersionOutsideTheTableIsReportedWithItsText)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        TValueWriter w(buffer);
        w.WriteString(QStringLiteral("KO1999_9"));
    }
    std::unique_ptr<TGrelo> g;
    EXPECT_FALSE(Load(bytes, g));
    ASSERT_EQ(box.Ui.Messages().size(), 1);
    EXPECT_TRUE(box.Ui.Messages()[0].startsWith(GetUIText(GreloTexts::ReadFailed, g->FileName()) + QLatin1Char('\n')));
    EXPECT_TRUE(box.Ui.Messages()[0].endsWith(QStringLiteral("Ukendt filformat: KO1999_9")));
    EXPECT_EQ(g->MainData->ToupleList.Count(), 0) << "a failed load leaves an empty model";
}

TEST_F(GreloLoadTest, FileCutInTheDocumentBlock)
{
    const QByteArray whole = SavedSchool();
    std::unique_ptr<TGrelo> g;
    // What was read before the error stays open, with the reader's message.
    EXPECT_TRUE(Load(whole.left(whole.size() * 2 / 3), g));
    EXPECT_TRUE(g->ReadIncomplete());
    EXPECT_EQ(box.Ui.Messages(), QStringList{QStringLiteral("Error reading from file! Error 7")});
    EXPECT_GT(g->MainData->TeacherList.Count(), 1);
}

// ---------------------------------------------------------------------------
// Saving

class GreloSaveTest : public ::testing::Test {
protected:
    TGreloSandbox box;
    // The commands act on whatever document the sandbox's holder has open.
    TGreloFileCommands commands{box.Holder()};
};

TEST_F(GreloSaveTest, SaveCommandReplacesTheFileAndDropsTheSafetyCopy)
{
    TGrelo& g = box.OpenSchool(QStringLiteral("skema.grl"));
    ASSERT_TRUE(g.SavetoFile(false));
    const QByteArray before = TGreloSandbox::Bytes(g.FileName());
    TGreloSandbox::ChangeSomething();
    commands.TimesinceLastBackup = 300;

    // A successful Save replaces the file in place, removes its safety copy so only skema.grl
    // remains, and resets the backup timer to 0.
    ASSERT_TRUE(commands.Save());
    EXPECT_EQ(g.FileName(), box.Path(QStringLiteral("skema.grl")));
    EXPECT_NE(TGreloSandbox::Bytes(g.FileName()), before);
    EXPECT_EQ(TGreloSandbox::Bytes(g.FileName()), g.FileBytes());
    EXPECT_EQ(box.Files(), QStringList{QStringLiteral("skema.grl")});
    EXPECT_EQ(commands.TimesinceLastBackup, 0);
}

TEST_F(GreloSaveTest, WithTimeStampsEverySaveGetsANewNameAndTheOldFileStays)
{
    ProgramSettings.sProgram.AutoAppendTimeStampToFilename = true;
    TGrelo& g = box.OpenSchool(QStringLiteral("skema_01-02_03.04.05_.grl"));
    ASSERT_TRUE(g.SavetoFile(false));
    const QByteArray before = TGreloSandbox::Bytes(g.FileName());
    TGreloSandbox::ChangeSomething();

    ASSERT_TRUE(commands.Save());
    const QString stamped = QFileInfo(g.FileName()).fileName();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^skema_\\d\\d-\\d\\d_\\d\\d\\.\\d\\d\\.\\d\\d_\\.grl$"))
                    .match(stamped)
                    .hasMatch())
        << qPrintable(stamped);
    EXPECT_NE(stamped, QStringLiteral("skema_01-02_03.04.05_.grl"));
    EXPECT_EQ(TGreloSandbox::Bytes(box.Path(QStringLiteral("skema_01-02_03.04.05_.grl"))), before);
    EXPECT_FALSE(box.Files().join(QLatin1Char(' ')).contains(QStringLiteral(".old")));
}

TEST_F(GreloSaveTest, DiskFillingUpDuringTheSaveLeavesThePreviousFileReadable)
{
    TGrelo& g = box.OpenSchool(QStringLiteral("skema.grl"));
    ASSERT_TRUE(g.SavetoFile(false));
    const QByteArray before = TGreloSandbox::Bytes(g.FileName());
    TGreloSandbox::ChangeSomething();
    // Every save device is wrapped in a TFailingDevice, so writing fails during Save.
    TGrelo::SaveDeviceHook = [](QIODevice& file) { return std::make_unique<TFailingDevice>(file, 5000); };

    EXPECT_FALSE(commands.Save());
    // Two errors in order, FlushFailed then WriteFailed, with the folder as the message's
    // parameter; the earlier file keeps its bytes, no extra file remains, and it still loads.
    EXPECT_EQ(ErrorTexts(box.Ui), (QList<int>{GreloTexts::FlushFailed, GreloTexts::WriteFailed}));
    EXPECT_EQ(TextParams[0], QFileInfo(g.FileName()).absolutePath()) << "the message names the folder as the drive";
    EXPECT_TRUE(WriteFailedThisSession);
    EXPECT_EQ(TGreloSandbox::Bytes(g.FileName()), before);
    EXPECT_EQ(box.Files(), QStringList{QStringLiteral("skema.grl")})
        << "no safety copy and no temporary file stay behind";
    TGrelo reread(g.FileName());
    EXPECT_TRUE(reread.LoadFromFile(false));

    // After a failed write the session keeps its safety copies.
    TGrelo::SaveDeviceHook = nullptr;
    // Once a write has failed this session, a good save keeps the previous file as skema.old
    // instead of removing it.
    EXPECT_TRUE(commands.Save());
    EXPECT_EQ(TGreloSandbox::Bytes(box.Path(QStringLiteral("skema.old"))), before);
}

TEST_F(GreloSaveTest, FileThatCannotBeCreatedGetsTheSafetyCopysNameBack)
{
    TGrelo& g = box.OpenSchool(QStringLiteral("skema.grl"));
    ASSERT_TRUE(g.SavetoFile(false));
    const QByteArray before = TGreloSandbox::Bytes(g.FileName());
    // A hook returning no device makes creating the file fail.
    TGrelo::SaveDeviceHook = [](QIODevice&) { return std::unique_ptr<QIODevice>(); };

    EXPECT_FALSE(commands.Save());
    // Only CannotCreate is shown, the session flag stays false, and the previous file is back
    // under its own name with no skema.old left.
    EXPECT_EQ(ErrorTexts(box.Ui), QList<int>{GreloTexts::CannotCreate});
    EXPECT_FALSE(WriteFailedThisSession);
    EXPECT_EQ(TGreloSandbox::Bytes(g.FileName()), before);
    EXPECT_FALSE(QFileInfo::exists(box.Path(QStringLiteral("skema.old"))));
}

TEST_F(GreloSaveTest, FlushToAStreamThatRefusesBytesFails)
{
    TGrelo& g = box.OpenSchool(QStringLiteral("skema.grl"));
    QByteArray sink;
    QBuffer buffer(&sink);
    buffer.open(QIODevice::WriteOnly);
    // FlushToStream on its own reports FlushFailed alone and sets the session flag.
    TFailingDevice device(buffer, 100);
    EXPECT_FALSE(g.FlushToStream(device));
    EXPECT_TRUE(WriteFailedThisSession);
    EXPECT_EQ(ErrorTexts(box.Ui), QList<int>{GreloTexts::FlushFailed});
}

// ---------------------------------------------------------------------------
// A document read only in part

class IncompleteReadTest : public ::testing::Test {
protected:
    TGreloSandbox box;
    TGreloFileCommands commands{box.Holder()};
    QString file = box.Path(QStringLiteral("skema.grl"));
    // The cut bytes written to skema.grl before opening, to compare with any safety copy.
    QByteArray original;

    void SetUp() override
    {
        // Saves the whole school, drops it, cuts the file to two thirds and opens it through the
        // commands, so each test starts with a document read only in part.
        TGrelo& g = box.OpenSchool(QStringLiteral("skema.grl"));
        ASSERT_TRUE(g.SavetoFile(false));
        box.Holder().ReplaceGrelo(nullptr);
        // A file cut off inside its document block.
        const QByteArray whole = TGreloSandbox::Bytes(file);
        original = whole.left(whole.size() * 2 / 3);
        TGreloSandbox::Write(file, original);
        ASSERT_TRUE(commands.Open(file));
    }
    // Like ErrorTexts, for information calls ('I').
    QList<int> Informed() const
    {
        QList<int> out;
        for (const auto& c : box.Ui.Calls)
            if (c.Kind == 'I') out << c.Text;
        return out;
    }
};

TEST_F(IncompleteReadTest, FirstSaveKeepsTheOriginalAsSafetyCopyAndSaysSo)
{
    EXPECT_EQ(box.Ui.Messages(), QStringList{QStringLiteral("Error reading from file! Error 7")});
    ASSERT_TRUE(TGreloSandbox::Current()->ReadIncomplete());
    TGreloSandbox::ChangeSomething();

    // The first save keeps the cut original as skema.old and says so once with OriginalKept,
    // naming that copy.
    ASSERT_TRUE(commands.Save());
    const QString old = box.Path(QStringLiteral("skema.old"));
    EXPECT_EQ(TGreloSandbox::Bytes(old), original);
    EXPECT_EQ(Informed(), QList<int>{GreloTexts::OriginalKept});
    EXPECT_EQ(TextParams[0], old);

    // Later saves neither say it again nor delete the kept original as a
    // spent safety copy: it holds what the document lost.
    box.Ui.Calls.clear();
    TGreloSandbox::ChangeSomething();
    ASSERT_TRUE(commands.Save());
    ASSERT_TRUE(commands.Save());
    EXPECT_EQ(TGreloSandbox::Bytes(old), original);
    EXPECT_EQ(TGreloSandbox::Bytes(file), TGreloSandbox::Current()->FileBytes());
    EXPECT_TRUE(Informed().isEmpty());
}

TEST_F(IncompleteReadTest, AnExistingSafetyCopyIsNotOverwritten)
{
    // An existing skema.old is left as it is; the cut original goes to skema.old2, which the
    // message names.
    TGreloSandbox::Write(box.Path(QStringLiteral("skema.old")), "older");
    ASSERT_TRUE(commands.Save());
    EXPECT_EQ(TGreloSandbox::Bytes(box.Path(QStringLiteral("skema.old"))), QByteArray("older"));
    EXPECT_EQ(TGreloSandbox::Bytes(box.Path(QStringLiteral("skema.old2"))), original);
    EXPECT_EQ(TextParams[0], box.Path(QStringLiteral("skema.old2")));
}

TEST_F(IncompleteReadTest, UnderANewNameTheOriginalStaysWhereItIs)
{
    ProgramSettings.sProgram.AutoAppendTimeStampToFilename = true;
    // With stamps on the save goes to a new name, so the cut original is never replaced and the
    // message names the file itself.
    ASSERT_TRUE(commands.Save());
    EXPECT_NE(TGreloSandbox::Current()->FileName(), file);
    EXPECT_EQ(TGreloSandbox::Bytes(file), original);
    EXPECT_EQ(Informed(), QList<int>{GreloTexts::OriginalKept});
    EXPECT_EQ(TextParams[0], file);
}
