/*
 * Round-trips TProgramSettings through the settings store of a TSettingsSandbox. A parameterised
 * table gives, for each stored value, its key, how to change it away from its default, the exact
 * text that must be stored, and how to read it back as text. Further tests cover the defaults of
 * an empty store, fallback on unusable stored values, boolean parsing, which keys get written,
 * folder handling, and labels. A final test covers the TKDM data module, which fills the global
 * ProgramSettings and TableOptions when constructed and stores them in WriteAtExit.
 */
#include "persistence/program_settings.h"

#include "persistence/kdm.h"
#include "settings_sandbox.h"

#include <QDir>
#include <functional>

namespace {
// One value of the settings record: where it is stored, how to give the
// record a value other than the default, the text that must be stored for it,
// and how to read it back from a record.
struct SettingCase {
    // Store key below group "10"; it may contain non-ASCII letters.
    const char* path;
    // Gets the test's existing folder, which the folder settings need.
    std::function<void(TProgramSettings&, const QString& folder)> change;
    std::function<QString(const QString& folder)> stored;
    // Returns the value as text, so that every setting type compares as a QString.
    std::function<QString(const TProgramSettings&)> get;
};

// Keys like "Bekræft_Afslut" are written in UTF-8 in the source and must be converted as such.
QString Fixed(const char* s) { return QString::fromUtf8(s); }

std::vector<SettingCase> SettingCases()
{
    using P = TProgramSettings;
    // Booleans are stored as "1" and "0".
    auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    return {
        {"10/Startup/Åben_Sidste_Grelo", [](P& p, auto&) { p.sStartup.AutoOpenLastSchedule = true; },
         [b](auto&) { return b(true); }, [b](const P& p) { return b(p.sStartup.AutoOpenLastSchedule); }},
        {"10/Startup/Sidste_Grelo",
         [](P& p, auto&) {
             // The last schedule is stored only while reopening is on (see
             // WritesVersionWindowAndLastScheduleOnlyWhenReopened), so this case switches
             // reopening on as well.
             p.sStartup.AutoOpenLastSchedule = true;
             p.sStartup.LastSchedule = QStringLiteral("C:/Skema/Åby skole.grl");
         },
         [](auto&) { return QStringLiteral("C:/Skema/Åby skole.grl"); },
         [](const P& p) { return p.sStartup.LastSchedule; }},
        {"10/Biblioteker/GreloBibliotek", [](P& p, const QString& f) { p.SetFolders(f, QString()); },
         [](const QString& f) { return f; }, [](const P& p) { return p.sFilPlacering.GreloFiler; }},
        {"10/Biblioteker/UdskriftsBibliotek", [](P& p, const QString& f) { p.SetFolders(QString(), f); },
         [](const QString& f) { return f; }, [](const P& p) { return p.sFilPlacering.UdskriftsFiler; }},
        {"10/Backup/AutomatiskBackup", [](P& p, auto&) { p.sBackup.Active = false; }, [b](auto&) { return b(false); },
         [b](const P& p) { return b(p.sBackup.Active); }},
        {"10/Backup/AutomatiskBackupInterval", [](P& p, auto&) { p.sBackup.Interval = 25; },
         [](auto&) { return QStringLiteral("25"); }, [](const P& p) { return QString::number(p.sBackup.Interval); }},
        {"10/Program/Bekræft_Afslut", [](P& p, auto&) { p.sProgram.ConfirmTermination = false; },
         [b](auto&) { return b(false); }, [b](const P& p) { return b(p.sProgram.ConfirmTermination); }},
        {"10/Program/Bekræft_Ressource_Sletning", [](P& p, auto&) { p.sProgram.ConfirmResDelete = false; },
         [b](auto&) { return b(false); }, [b](const P& p) { return b(p.sProgram.ConfirmResDelete); }},
        {"10/Program/Bekræft_Bindings_Sletning", [](P& p, auto&) { p.sProgram.ConfirmBindingDelete = false; },
         [b](auto&) { return b(false); }, [b](const P& p) { return b(p.sProgram.ConfirmBindingDelete); }},
        {"10/Program/BagGrundsBillede", [](P& p, auto&) { p.sProgram.Background = QStringLiteral("skærm.bmp"); },
         [](auto&) { return QStringLiteral("skærm.bmp"); }, [](const P& p) { return p.sProgram.Background; }},
        {"10/Program/BagGrundsFarve", [](P& p, auto&) { p.sProgram.BackGroundColor = 0x00FF8040; },
         [](auto&) { return QString::number(0x00FF8040); },
         [](const P& p) { return QString::number(p.sProgram.BackGroundColor); }},
        {"10/Program/GemVinduesPosition", [](P& p, auto&) { p.sProgram.SaveWindowPosition = false; },
         [b](auto&) { return b(false); }, [b](const P& p) { return b(p.sProgram.SaveWindowPosition); }},
        {"10/Program/Maksimeret", [](P& p, auto&) { p.sProgram.APPMaximized = false; },
         [b](auto&) { return b(false); }, [b](const P& p) { return b(p.sProgram.APPMaximized); }},
        {"10/Program/Automatisk_gemmefunktion", [](P& p, auto&) { p.sProgram.AutoSaveOnExit = true; },
         [b](auto&) { return b(true); }, [b](const P& p) { return b(p.sProgram.AutoSaveOnExit); }},
        {"10/Program/AutoAppendTimeStampToFilename",
         [](P& p, auto&) { p.sProgram.AutoAppendTimeStampToFilename = false; }, [b](auto&) { return b(false); },
         [b](const P& p) { return b(p.sProgram.AutoAppendTimeStampToFilename); }},
        {"10/Program/BindingListShowAll", [](P& p, auto&) { p.sGreloSettings.BindinglistShowAll = true; },
         [b](auto&) { return b(true); }, [b](const P& p) { return b(p.sGreloSettings.BindinglistShowAll); }},
    };
}

// Makes gtest print the case's key instead of raw bytes when a case fails.
void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.path; }

class ProgramSettingTest : public ::testing::TestWithParam<SettingCase> {
protected:
    TSettingsSandbox sandbox;
};
} // namespace

// Starts from the defaults of the empty store, applies the case, writes, checks the stored text
// under the key, then reads into a fresh record and compares.
TEST_P(ProgramSettingTest, RoundTripsUnderItsValueName)
{
    const SettingCase& c = GetParam();
    const QString folder = sandbox.Path() + QStringLiteral("/Skemaer æøå");
    // The folder is created first, since the folder cases store an existing directory.
    ASSERT_TRUE(QDir().mkpath(folder));

    TProgramSettings written;
    written.GetRegistrySettings(); // defaults from the empty store
    const QString before = c.get(written);
    c.change(written, folder);
    // Without this guard a case that leaves the default in place would pass without proving
    // anything about the write.
    ASSERT_NE(c.get(written), before) << "the case must change the value";
    ASSERT_TRUE(written.SetRegistrySettings());

    EXPECT_EQ(sandbox.Store()->value(Fixed(c.path)).toString(), c.stored(folder)) << c.path;
    TProgramSettings read;
    read.GetRegistrySettings();
    EXPECT_EQ(c.get(read), c.get(written)) << c.path;
}
// Cases are named valueN by their index, because the keys contain '/' and non-ASCII letters that
// gtest does not allow in test names.
INSTANTIATE_TEST_SUITE_P(Table, ProgramSettingTest, ::testing::ValuesIn(SettingCases()),
                         [](const auto& info) { return "value" + std::to_string(info.index); });

class ProgramSettingsStoreTest : public ::testing::Test {
protected:
    TSettingsSandbox sandbox;
};

TEST_F(ProgramSettingsStoreTest, EmptyStoreGivesTheDefaults)
{
    TProgramSettings p;
    // Set before loading, to show that loading from an empty store does not replace them.
    p.sGrelo.SetDayStrings({QStringLiteral("Bevares")});
    p.GetRegistrySettings();
    const QString docs = TProgramSettings::DocumentsFolder();
    EXPECT_TRUE(p.sBackup.Active);
    EXPECT_EQ(p.sBackup.Interval, 10);
    EXPECT_TRUE(p.sProgram.AutoAppendTimeStampToFilename);
    EXPECT_TRUE(p.sProgram.ConfirmTermination);
    EXPECT_TRUE(p.sProgram.ConfirmResDelete);
    EXPECT_TRUE(p.sProgram.ConfirmBindingDelete);
    // The default background colour when nothing usable is stored.
    EXPECT_EQ(p.sProgram.BackGroundColor, 11759960);
    EXPECT_FALSE(p.sStartup.AutoOpenLastSchedule);
    EXPECT_EQ(p.sFilPlacering.GreloFiler, docs);
    EXPECT_EQ(p.sFilPlacering.UdskriftsFiler, docs);
    EXPECT_EQ(p.Folders.GreloDir, docs);
    // The B forms are the folders with a trailing '/'.
    EXPECT_EQ(p.Folders.GreloDirB, docs + QLatin1Char('/'));
    EXPECT_EQ(p.Folders.OutputDirB, docs + QLatin1Char('/'));
    // Without the main key the labels are left as they were.
    EXPECT_EQ(p.sGrelo.DayStrings(), QStringList{QStringLiteral("Bevares")});
}

// Each key holds a value of the wrong sort: a word for a boolean, a word and a decimal number for
// integers, lists for a boolean and a path, and an empty folder. Each one must fall back to its
// default.
TEST_F(ProgramSettingsStoreTest, UnusableValuesGiveTheDefaults)
{
    {
        auto s = sandbox.Store();
        s->setValue(QStringLiteral("10/Backup/AutomatiskBackup"), QStringLiteral("måske"));
        s->setValue(QStringLiteral("10/Backup/AutomatiskBackupInterval"), QStringLiteral("ti"));
        s->setValue(QStringLiteral("10/Program/BagGrundsFarve"), QStringLiteral("1.5e3"));
        s->setValue(QStringLiteral("10/Program/Bekræft_Afslut"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
        s->setValue(QStringLiteral("10/Startup/Sidste_Grelo"), QStringList{QStringLiteral("x"), QStringLiteral("y")});
        s->setValue(QStringLiteral("10/Biblioteker/GreloBibliotek"), QString());
    }
    TProgramSettings p;
    p.GetRegistrySettings();
    EXPECT_TRUE(p.sBackup.Active);
    EXPECT_EQ(p.sBackup.Interval, 10);
    EXPECT_EQ(p.sProgram.BackGroundColor, 11759960);
    EXPECT_TRUE(p.sProgram.ConfirmTermination);
    EXPECT_EQ(p.sStartup.LastSchedule, QString());
    EXPECT_EQ(p.sFilPlacering.GreloFiler, TProgramSettings::DocumentsFolder());
}

// "0" and "false" read as false. " 7 " reads as true, so surrounding spaces are ignored and a
// nonzero integer counts as true.
TEST_F(ProgramSettingsStoreTest, BooleansAcceptIntegersAndWords)
{
    {
        auto s = sandbox.Store();
        s->setValue(QStringLiteral("10/Program/Maksimeret"), QStringLiteral("0"));
        s->setValue(QStringLiteral("10/Program/GemVinduesPosition"), QStringLiteral("false"));
        s->setValue(QStringLiteral("10/Program/Automatisk_gemmefunktion"), QStringLiteral(" 7 "));
    }
    TProgramSettings p;
    p.GetRegistrySettings();
    EXPECT_FALSE(p.sProgram.APPMaximized);
    EXPECT_FALSE(p.sProgram.SaveWindowPosition);
    EXPECT_TRUE(p.sProgram.AutoSaveOnExit);
}

// Reopening stays at its default (off), so the last schedule is written as empty even though one
// is set. The window rectangle is stored as left, top, width and height.
TEST_F(ProgramSettingsStoreTest, WritesVersionWindowAndLastScheduleOnlyWhenReopened)
{
    TProgramSettings p;
    p.GetRegistrySettings();
    p.sStartup.LastSchedule = QStringLiteral("skole.grl");
    p.MainWindowRect = QRect(10, 20, 800, 600);
    ASSERT_TRUE(p.SetRegistrySettings());
    auto s = sandbox.Store();
    EXPECT_EQ(s->value(QStringLiteral("10/Version")).toString(), QStringLiteral("10"));
    EXPECT_EQ(s->value(QStringLiteral("10/Startup/Sidste_Grelo")).toString(), QString());
    EXPECT_EQ(s->value(QStringLiteral("10/Startup/Vindue_Venstre")).toInt(), 10);
    EXPECT_EQ(s->value(QStringLiteral("10/Startup/Vindue_Top")).toInt(), 20);
    EXPECT_EQ(s->value(QStringLiteral("10/Startup/Vindue_Vidde")).toInt(), 800);
    EXPECT_EQ(s->value(QString::fromUtf8("10/Startup/Vindue_Højde")).toInt(), 600);
}

// Storing the documents folder itself writes no key. Setting the folder back to the documents
// folder after another folder was stored leaves that earlier value in the store.
TEST_F(ProgramSettingsStoreTest, DocumentsFolderIsNotWrittenAndEarlierValueStays)
{
    const QString docs = TProgramSettings::DocumentsFolder();
    TProgramSettings p;
    p.GetRegistrySettings();
    ASSERT_TRUE(p.SetRegistrySettings());
    EXPECT_FALSE(sandbox.Store()->contains(QStringLiteral("10/Biblioteker/GreloBibliotek")));

    p.SetFolders(sandbox.Path(), QString());
    ASSERT_TRUE(p.SetRegistrySettings());
    p.SetFolders(docs, docs);
    ASSERT_TRUE(p.SetRegistrySettings());
    EXPECT_EQ(sandbox.Store()->value(QStringLiteral("10/Biblioteker/GreloBibliotek")).toString(), sandbox.Path());
}

// The record keeps a stored folder that does not exist, but the working Folders fall back to the
// documents folder. The output folder does exist, so it is used together with its trailing-'/'
// form.
TEST_F(ProgramSettingsStoreTest, MissingFolderStaysInRecordButIsNotUsed)
{
    const QString missing = sandbox.Path() + QStringLiteral("/findes-ikke");
    {
        auto s = sandbox.Store();
        s->setValue(QStringLiteral("10/Biblioteker/GreloBibliotek"), missing);
        s->setValue(QStringLiteral("10/Biblioteker/UdskriftsBibliotek"), sandbox.Path());
    }
    TProgramSettings p;
    p.GetRegistrySettings();
    EXPECT_EQ(p.sFilPlacering.GreloFiler, missing);
    EXPECT_EQ(p.Folders.GreloDir, TProgramSettings::DocumentsFolder());
    EXPECT_EQ(p.Folders.OutputDir, sandbox.Path());
    EXPECT_EQ(p.Folders.OutputDirB, sandbox.Path() + QLatin1Char('/'));
}

// A new account may have no documents folder: it is made, so that the first
// save and backup have somewhere to go.
TEST_F(ProgramSettingsStoreTest, AMissingDocumentsFolderIsMadeWhenNothingElseIsSet)
{
    // The documents folder is pointed at a path inside the sandbox that does not exist yet, and no
    // other folder is given.
    TProgramSettings p;
    p.Folders.DocumentsDir = sandbox.Path() + QStringLiteral("/Dokumenter");
    ASSERT_FALSE(QFileInfo::exists(p.Folders.DocumentsDir));
    p.SetFolders(QString(), QString());
    EXPECT_TRUE(QFileInfo(p.Folders.DocumentsDir).isDir());
    EXPECT_EQ(p.Folders.GreloDir, p.Folders.DocumentsDir);
    EXPECT_EQ(p.Folders.OutputDirB, p.Folders.DocumentsDir + QLatin1Char('/'));
}

// The reading record's day name must be replaced by the stored labels.
TEST_F(ProgramSettingsStoreTest, LabelsTravelWithTheSettings)
{
    TProgramSettings p;
    p.sGrelo.SetDayStrings({QStringLiteral("Man"), QStringLiteral("Tir")});
    p.sGrelo.SetHourStrings({QStringLiteral("08:00-08:45")});
    ASSERT_TRUE(p.SetRegistrySettings());
    TProgramSettings read;
    read.sGrelo.SetDayStrings({QStringLiteral("gammel")});
    read.GetRegistrySettings();
    EXPECT_EQ(read.sGrelo.DayStrings(), p.sGrelo.DayStrings());
    EXPECT_EQ(read.sGrelo.HourStrings(), p.sGrelo.HourStrings());
}

// Constructing TKDM loads the store into the global ProgramSettings and TableOptions.
TEST_F(ProgramSettingsStoreTest, DataModuleReadsAtStartAndWritesAtExit)
{
    {
        auto s = sandbox.Store();
        s->setValue(QStringLiteral("10/Backup/AutomatiskBackupInterval"), 5);
        s->setValue(QStringLiteral("10/Grelo/Indstillinger/TableLines2"), 1);
        s->setValue(QStringLiteral("10/Grelo/Indstillinger/TableLines9"), 1); // beyond the 8 hours read at start
    }
    TKDM kdm;
    EXPECT_EQ(ProgramSettings.sBackup.Interval, 5);
    EXPECT_TRUE(TableOptions.GetLine(2));
    EXPECT_FALSE(TableOptions.GetLine(9));

    ProgramSettings.sProgram.ConfirmTermination = false;
    TableOptions.SetLine(2, false);
    TableOptions.SetLine(10, true);
    ASSERT_TRUE(kdm.WriteAtExit(10));
    auto s = sandbox.Store();
    EXPECT_EQ(s->value(QString::fromUtf8("10/Program/Bekræft_Afslut")).toString(), QStringLiteral("0"));
    EXPECT_FALSE(s->contains(QStringLiteral("10/Grelo/Indstillinger/TableLines2")));
    EXPECT_FALSE(s->contains(QStringLiteral("10/Grelo/Indstillinger/TableLines9")));
    EXPECT_EQ(s->value(QStringLiteral("10/Grelo/Indstillinger/TableLines10")).toString(), QStringLiteral("1"));
}
