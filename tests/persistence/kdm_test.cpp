/*
 * Tests the settings store behind TKDM, run in the sandbox INI. Backslash key paths, either full
 * with a leading backslash or relative to the main key, land in slash-separated groups, reads fall
 * back to the caller's default, and only some value types are written. Form placements, the path
 * helpers AB, RB and GetGreloName, the file helpers for emptying folders and copying timetables,
 * and the after-open hook are checked as well.
 */
#include "persistence/kdm.h"

#include "model/kodata.h"
#include "persistence/form_placement_store.h"
#include "settings_sandbox.h"

#include <QDir>
#include <QFile>

namespace {
// Writes the whole file, failing the test if it cannot be opened.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
// Gives an empty array when the file cannot be opened, so a missing file reads as empty.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets its own settings sandbox, so values written by TKDM and read through Store stay
// within it.
class KdmStoreTest : public ::testing::Test {
protected:
    TSettingsSandbox sandbox;
};
} // namespace

TEST_F(KdmStoreTest, KeysByFullPathOrBelowTheMainKey)
{
    const QString full = QStringLiteral("\\Software\\Korvela\\grelo\\10\\Udskrift");
    // An int and a bool are stored as text, 3 as "3" and true as "1". The relative key Udskrift
    // lands in the same group as the full one.
    ASSERT_TRUE(TKDM::RegWriteValue(full, QStringLiteral("Kopier"), 3));
    ASSERT_TRUE(TKDM::RegWriteValue(QStringLiteral("Udskrift"), QStringLiteral("Farver"), true));
    ASSERT_TRUE(TKDM::RegWriteValue(QStringLiteral("Udskrift\\Sub"), QStringLiteral("Titel"), QStringLiteral("Æble")));

    auto s = sandbox.Store();
    EXPECT_EQ(s->value(QStringLiteral("10/Udskrift/Kopier")).toString(), QStringLiteral("3"));
    EXPECT_EQ(s->value(QStringLiteral("10/Udskrift/Farver")).toString(), QStringLiteral("1"));
    EXPECT_EQ(s->value(QStringLiteral("10/Udskrift/Sub/Titel")).toString(), QStringLiteral("Æble"));

    EXPECT_EQ(TKDM::RegReadValue(QStringLiteral("Udskrift"), QStringLiteral("Kopier"), 1), QVariant(3));
    EXPECT_EQ(TKDM::RegReadValue(full, QStringLiteral("Farver"), false), QVariant(true));
    EXPECT_EQ(TKDM::RegReadValue(full + QStringLiteral("\\Sub"), QStringLiteral("Titel"), QString()),
              QVariant(QStringLiteral("Æble")));
    // Without the leading backslash, the full path is still recognised.
    EXPECT_EQ(TKDM::RegReadValue(full.mid(1), QStringLiteral("Kopier"), 1), QVariant(3));
    // Another program's key is not this store's.
    EXPECT_FALSE(TKDM::RegWriteValue(QStringLiteral("\\Software\\Other\\x"), QStringLiteral("v"), 1));
    // Reading there gives the default 9.
    EXPECT_EQ(TKDM::RegReadValue(QStringLiteral("\\Software\\Other\\x"), QStringLiteral("v"), 9), QVariant(9));
}

TEST_F(KdmStoreTest, MissingOrUnusableValuesGiveTheDefault)
{
    {
        // The inner scope releases the store before TKDM reads.
        auto s = sandbox.Store();
        s->setValue(QStringLiteral("10/Udskrift/Kopier"), QStringLiteral("mange"));
        s->setValue(QStringLiteral("10/Udskrift/Liste"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    }
    // "mange" is no number, so the int default 2 comes back. A missing value gives 4, and a list
    // asked for as a string gives "x".
    EXPECT_EQ(TKDM::RegReadValue(QStringLiteral("Udskrift"), QStringLiteral("Kopier"), 2), QVariant(2));
    EXPECT_EQ(TKDM::RegReadValue(QStringLiteral("Udskrift"), QStringLiteral("Mangler"), 4), QVariant(4));
    EXPECT_EQ(TKDM::RegReadValue(QStringLiteral("Udskrift"), QStringLiteral("Liste"), QStringLiteral("x")),
              QVariant(QStringLiteral("x")));
    // Untyped default: strings stay strings, anything else is empty.
    EXPECT_EQ(TKDM::RegReadValue(QStringLiteral("Udskrift"), QStringLiteral("Kopier"), QVariant()),
              QVariant(QStringLiteral("mange")));
    EXPECT_FALSE(TKDM::RegReadValue(QStringLiteral("Udskrift"), QStringLiteral("Liste"), QVariant()).isValid());
}

TEST_F(KdmStoreTest, OtherValueTypesAreRefusedWithAMessage)
{
    // Messages TKDM shows within this scope go to rec.
    TRecordingInteraction rec;
    TDefaultInteractionScope scope(&rec);
    EXPECT_FALSE(TKDM::RegWriteValue(QStringLiteral("Udskrift"), QStringLiteral("Skala"), 1.5));
    EXPECT_FALSE(TKDM::RegWriteValue(QStringLiteral("Udskrift"), QStringLiteral("Liste"), QStringList{}));
    EXPECT_EQ(rec.Messages(), (QStringList{QStringLiteral("Wrong variant type for registry!"),
                                           QStringLiteral("Wrong variant type for registry!")}));
    // Neither refused value was written, and not even the key was created.
    EXPECT_FALSE(TKDM::RegValueExists(QStringLiteral("Udskrift"), QStringLiteral("Skala")));
    EXPECT_FALSE(TKDM::RegKeyExists(QStringLiteral("Udskrift")));
}

TEST_F(KdmStoreTest, ExistsAndDelete)
{
    // Return values are not checked here; the existence tests below do that.
    TKDM::RegWriteValue(QStringLiteral("Udskrift\\A"), QStringLiteral("x"), 1);
    TKDM::RegWriteValue(QStringLiteral("Udskrift"), QStringLiteral("y"), 2);
    EXPECT_TRUE(TKDM::RegKeyExists(QStringLiteral("Udskrift")));
    // GreloMainKey exists once anything is written below it.
    EXPECT_TRUE(TKDM::RegKeyExists(GreloMainKey));
    EXPECT_TRUE(TKDM::RegValueExists(QStringLiteral("Udskrift"), QStringLiteral("y")));
    TKDM::RegDeleteValue(QStringLiteral("Udskrift"), QStringLiteral("y"));
    EXPECT_FALSE(TKDM::RegValueExists(QStringLiteral("Udskrift"), QStringLiteral("y")));
    EXPECT_TRUE(TKDM::RegValueExists(QStringLiteral("Udskrift\\A"), QStringLiteral("x")));
    // Deleting a key also removes the values of its subkeys.
    TKDM::RegDeleteKey(QStringLiteral("Udskrift"));
    EXPECT_FALSE(TKDM::RegKeyExists(QStringLiteral("Udskrift")));
    EXPECT_FALSE(TKDM::RegValueExists(QStringLiteral("Udskrift\\A"), QStringLiteral("x")));
}

TEST_F(KdmStoreTest, FormPlacementsPerWindowName)
{
    // Each window name gets its own group below FormPlacements.
    TFormPlacementStore main(QStringLiteral("korvelaMain"));
    main.WriteGeometry(QRect(5, 6, 700, 500), true);
    main.WriteIntList(QStringLiteral("Panel"), {120, 80});
    TFormPlacementStore odd(QStringLiteral("a/b"));
    odd.WriteBool(QStringLiteral("Farve"), true);

    auto s = sandbox.Store();
    EXPECT_EQ(s->value(QStringLiteral("10/FormPlacements/korvelaMain/Width")).toInt(), 700);
    // The slash in a window name becomes an underscore, so the name stays one group.
    EXPECT_TRUE(s->contains(QStringLiteral("10/FormPlacements/a_b/Farve")));

    QRect r;
    bool maximized = false;
    ASSERT_TRUE(TFormPlacementStore(QStringLiteral("korvelaMain")).ReadGeometry(r, maximized));
    EXPECT_EQ(r, QRect(5, 6, 700, 500));
    EXPECT_TRUE(maximized);
    // Stored entries replace the default's first ones: {120, 80} over {1, 2, 3} gives {120, 80,
    // 3}.
    EXPECT_EQ(main.ReadIntList(QStringLiteral("Panel"), {1, 2, 3}), (QList<int>{120, 80, 3}));
    EXPECT_FALSE(TFormPlacementStore(QStringLiteral("TSingleGrelo")).ReadGeometry(r, maximized));
    // A width that is no number makes the whole geometry unreadable, even with a height present.
    // sync writes both to the file before TKDM reads.
    s->setValue(QStringLiteral("10/FormPlacements/TSingleGrelo/Width"), QStringLiteral("bred"));
    s->setValue(QStringLiteral("10/FormPlacements/TSingleGrelo/Height"), 300);
    s->sync();
    EXPECT_FALSE(TFormPlacementStore(QStringLiteral("TSingleGrelo")).ReadGeometry(r, maximized));
}

// An input path with the expected results of AB, RB and GetGreloName.
struct PathCase {
    const char* in;
    const char* ab;
    const char* rb;
    const char* name;
};
class PathHelperTest : public ::testing::TestWithParam<PathCase> {};
TEST_P(PathHelperTest, Helpers)
{
    const auto& c = GetParam();
    const QString in = QString::fromUtf8(c.in);
    EXPECT_EQ(TKDM::AB(in), QString::fromUtf8(c.ab));
    EXPECT_EQ(TKDM::RB(in), QString::fromUtf8(c.rb));
    EXPECT_EQ(TKDM::GetGreloName(in), QString::fromUtf8(c.name));
}
// AB adds '/' unless the path ends in '/' or a backslash or is empty. RB removes one such ending.
// GetGreloName gives the part after the last separator, which is empty when the path ends in one.
INSTANTIATE_TEST_SUITE_P(Paths, PathHelperTest,
                         ::testing::Values(PathCase{"", "", "", ""},
                                           PathCase{"C:\\Skema", "C:\\Skema/", "C:\\Skema", "Skema"},
                                           PathCase{"/home/u/", "/home/u/", "/home/u", ""},
                                           PathCase{"C:\\a\\", "C:\\a\\", "C:\\a", ""},
                                           PathCase{"d/skole.grl", "d/skole.grl/", "d/skole.grl", "skole.grl"}));

// Ordinary files go, while names starting with a dot and subfolders stay. An empty path gives
// false.
TEST(KdmFilesTest, EmptyDirKeepsDotFilesAndRefusesNoName)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("a.html")), "a");
    WriteFile(dir.filePath(QStringLiteral(".keep")), "k");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    EXPECT_TRUE(TKDM::Korvela_EmptyDir(dir.path()));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.html"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral(".keep"))));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("sub"))).exists());
    EXPECT_FALSE(TKDM::Korvela_EmptyDir(QString()));
}

TEST(KdmFilesTest, CopyGreloCreatesFolderAndReplacesOnlyWhenComplete)
{
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("skole.grl"));
    WriteFile(src, "new");
    // The backup folder does not exist yet; CopyGrelo makes it.
    const QString dest = dir.filePath(QStringLiteral("backup/skole.grl"));
    ASSERT_TRUE(TKDM::CopyGrelo(src, dest));
    EXPECT_EQ(ReadFile(dest), QByteArray("new"));

    WriteFile(src, "newer");
    ASSERT_TRUE(TKDM::CopyGrelo(src, dest));
    EXPECT_EQ(ReadFile(dest), QByteArray("newer"));

    // Onto itself: nothing is lost.
    ASSERT_TRUE(TKDM::CopyGrelo(src, src));
    EXPECT_EQ(ReadFile(src), QByteArray("newer"));
    // A missing source leaves the destination alone; only one folder level is made.
    EXPECT_FALSE(TKDM::CopyGrelo(dir.filePath(QStringLiteral("mangler.grl")), dest));
    EXPECT_EQ(ReadFile(dest), QByteArray("newer"));
    // Two missing folder levels are more than CopyGrelo makes.
    EXPECT_FALSE(TKDM::CopyGrelo(src, dir.filePath(QStringLiteral("x/y/skole.grl"))));
}

TEST(KdmFilesTest, AfterOpenCallsTheSettingsHook)
{
    TKoData data;
    TKoData* seen = nullptr;
    // The hook is not tied to this test and its lambda refers to a local, so it is reset before
    // the check can fail.
    TKDM::OnAfterGreloOpen = [&seen](TKoData& d) { seen = &d; };
    TKDM::AfterGreloOpen(data);
    TKDM::OnAfterGreloOpen = nullptr;
    EXPECT_EQ(seen, &data);
}
