// Undo by snapshot files: recording, the limit, going back and failures.
#include "planning/bookmark_library.h"
#include "tests/persistence/grelo_sandbox.h"

#include <QFileInfo>

namespace {
// Step files are those whose names contain ".book". The counts below compare them with the steps
// the library holds.
QStringList BookFiles(const TGreloSandbox& box) { return box.Files().filter(QStringLiteral(".book")); }
} // namespace

class BookMarkLibraryTest : public ::testing::Test {
protected:
    TGreloSandbox box;
    // Declared after box, so the sandbox exists before OpenSchool is called on it. Swapping the
    // two members would call into a sandbox not yet built.
    TGrelo& grelo = box.OpenSchool(QStringLiteral("skema.grl"));
};

TEST_F(BookMarkLibraryTest, RecordWritesTheDocumentToANewFileInTheTemporaryFolder)
{
    TBookMarkLibrary library{box.Holder()};
    ASSERT_FALSE(library.Suspended());
    TKoData& d = *grelo.MainData;
    TTouple* lesson = d.ToupleList[5];
    // The step records the resource's kind and its index in its list, plus the lesson's index:
    // RoomList[2] gives rtRoom and 2, and ToupleList[5] gives 5.
    PKorvelaBookMark b = library.RecordBookmark(QStringLiteral("flyt"), d.RoomList[2], lesson);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(QFileInfo(b->FileName).absolutePath(), QFileInfo(box.Path(QStringLiteral("x"))).absolutePath());
    // The file name is six digits, a dash, nine digits and ".book".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{6}-\\d{9}\\.book$")).match(QFileInfo(b->FileName).fileName()).hasMatch());
    // The step file holds the same bytes as the open document's saved form.
    EXPECT_EQ(TGreloSandbox::Bytes(b->FileName), grelo.FileBytes());
    EXPECT_EQ(b->Explanation, QStringLiteral("flyt"));
    EXPECT_EQ(b->RT, rtRoom);
    EXPECT_EQ(b->Ressource_ID, 2);
    EXPECT_EQ(b->Touple_ID, 5);

    // Two steps within the same millisecond still get files of their own.
    PKorvelaBookMark c = library.RecordBookmark(QString(), nullptr, nullptr);
    PKorvelaBookMark e = library.RecordBookmark(QString(), nullptr, nullptr);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(c->FileName, e->FileName);
    // Without a resource or a lesson, both indices are -1.
    EXPECT_EQ(c->Ressource_ID, -1);
    EXPECT_EQ(c->Touple_ID, -1);
    EXPECT_EQ(BookFiles(box).size(), 3);

    // Clear removes every step file as well as the steps.
    library.Clear();
    EXPECT_TRUE(BookFiles(box).isEmpty());
    EXPECT_FALSE(library.GetExistMovesToUndo());
}

// With a limit of 20, the 21st step drops step "0" and its file, and that first file must exist
// until then. Lowering the limit to 5 keeps the newest five, "16" to "20".
TEST_F(BookMarkLibraryTest, ALimitOfTwentyDropsTheOldestStepAndItsFile)
{
    TBookMarkLibrary library{box.Holder()};
    library.SetMaxBookMarks(20);
    QString first;
    for (int i = 0; i < 21; ++i) {
        PKorvelaBookMark b = library.RecordBookmark(QString::number(i), nullptr, nullptr);
        ASSERT_NE(b, nullptr);
        if (i == 0) first = b->FileName;
        if (i < 20) {
            EXPECT_TRUE(QFileInfo::exists(first)) << i;
        }
    }
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_EQ(library.GetCount(), 20);
    EXPECT_EQ(library.GetBookMark(0)->Explanation, QStringLiteral("1"));
    EXPECT_EQ(BookFiles(box).size(), 20);

    library.SetMaxBookMarks(5);
    EXPECT_EQ(library.GetCount(), 5);
    EXPECT_EQ(library.GetBookMark(0)->Explanation, QStringLiteral("16"));
    EXPECT_EQ(BookFiles(box).size(), 5);
}

TEST_F(BookMarkLibraryTest, GoingBackToStepThreeOfFiveRestoresItAndKeepsStepsZeroToTwo)
{
    TBookMarkLibrary library{box.Holder()};
    int restored = 0;
    library.OnRestored = [&](TGrelo&) { ++restored; };
    std::vector<std::vector<std::pair<int, int>>> states;
    for (int i = 0; i < 5; ++i) {
        PKorvelaBookMark b = library.RecordBookmark(QString::number(i), nullptr, nullptr);
        ASSERT_NE(b, nullptr);
        // The placements are taken after step i is recorded and before the change, so step i's
        // file holds states[i].
        states.push_back(TGreloSandbox::Placements());
        TGreloSandbox::ChangeSomething();
    }
    const QString step4 = library.GetBookMark(4)->FileName;

    // Going back to step 3 with deletion restores its snapshot and calls OnRestored once. It
    // removes steps 3 and 4 with their files, leaving three. The restored document keeps the
    // school's file name.
    ASSERT_TRUE(library.GotoBookMark(3, true));
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(library.GetCount(), 3);
    EXPECT_EQ(library.GetBookMark(2)->Explanation, QStringLiteral("2"));
    EXPECT_FALSE(QFileInfo::exists(step4));
    EXPECT_EQ(BookFiles(box).size(), 3);
    ASSERT_NE(TGreloSandbox::Current(), nullptr);
    EXPECT_EQ(TGreloSandbox::Current()->FileName(), box.Path(QStringLiteral("skema.grl")));
    EXPECT_EQ(TGreloSandbox::Placements(), states[3]);
    EXPECT_NE(states[3], states[4]);

    // Without deleting the history every step stays.
    ASSERT_TRUE(library.GotoBookMark(0, false));
    EXPECT_EQ(library.GetCount(), 3);
    EXPECT_EQ(TGreloSandbox::Placements(), states[0]);
    // Only three steps remain, so index 3 is out of range and the call fails.
    EXPECT_FALSE(library.GotoBookMark(3, false));
}

// The step file is overwritten with bytes that are not a document. Going back fails with the
// ReadFailed message, the current document stays the same object, and the step is kept.
TEST_F(BookMarkLibraryTest, AStepThatCannotBeReadLeavesTheDocumentAsItWas)
{
    TBookMarkLibrary library{box.Holder()};
    PKorvelaBookMark b = library.RecordBookmark(QString(), nullptr, nullptr);
    ASSERT_NE(b, nullptr);
    TGreloSandbox::Write(b->FileName, "broken");
    TGrelo* before = TGreloSandbox::Current();
    EXPECT_FALSE(library.GotoBookMark(0, true));
    EXPECT_EQ(TGreloSandbox::Current(), before);
    EXPECT_TRUE(box.Ui.Messages().contains(BookMarkTexts::ReadFailed));
    EXPECT_EQ(library.GetCount(), 1);
}

TEST_F(BookMarkLibraryTest, AStepThatCannotBeWrittenIsNotRecorded)
{
    TBookMarkLibrary library{box.Holder()};
    // Every save goes through a TFailingDevice, so writing the snapshot fails. No step is kept,
    // and CreateFailed is shown.
    TGrelo::SaveDeviceHook = [](QIODevice& f) { return std::make_unique<TFailingDevice>(f, 100); };
    EXPECT_EQ(library.RecordBookmark(QString(), nullptr, nullptr), nullptr);
    EXPECT_EQ(library.GetCount(), 0);
    EXPECT_TRUE(box.Ui.Messages().contains(BookMarkTexts::CreateFailed));
}

TEST_F(BookMarkLibraryTest, AfterAFailedWriteDeletedStepsKeepTheirFiles)
{
    TBookMarkLibrary library{box.Holder()};
    PKorvelaBookMark b = library.RecordBookmark(QString(), nullptr, nullptr);
    ASSERT_NE(b, nullptr);
    const QString file = b->FileName;
    // With this flag set, deleting a step removes it from the library but leaves its file on disk.
    WriteFailedThisSession = true;
    library.DeleteBookMark(0);
    EXPECT_EQ(library.GetCount(), 0);
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(BookMarkLibraryTest, WithoutATemporaryFolderNothingIsRecorded)
{
    // Set before the library is built, because it checks the temporary folder when constructed.
    // The missing folder suspends it, and InvalidTemp is the only message.
    qputenv("TMPDIR", box.Path(QStringLiteral("missing")).toUtf8());
    TBookMarkLibrary library{box.Holder()};
    EXPECT_TRUE(library.Suspended());
    EXPECT_EQ(box.Ui.Messages(), QStringList{BookMarkTexts::InvalidTemp});
    EXPECT_EQ(library.RecordBookmark(QString(), nullptr, nullptr), nullptr);
    EXPECT_FALSE(library.GetExistMovesToUndo());
}
