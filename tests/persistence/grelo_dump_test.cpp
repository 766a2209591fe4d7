// The text dump of a timetable file.
#include "persistence/grelo_dump.h"
#include "grelo_sandbox.h"

// A binding two lessons long is placed, saved and closed. The dump of the file is then read back
// as text and compared line by line; names the program supplies itself are taken from the file
// loaded again.
TEST(GreloDumpTest, DumpOfOneDoubleLessonListsBothLessonsLinked)
{
    TGreloSandbox box;
    const QString file = box.Path(QStringLiteral("a.grl"));
    {
        TGrelo g(file);
        TKoData& d = *g.MainData;
        auto* teacher = d.AddRessource<TTeacher>(QStringLiteral("A \"B\""));
        auto* clas = d.AddRessource<TClas>(QStringLiteral("Ærø"));
        auto* room = d.AddRessource<TRoom>(QStringLiteral("Lok,1"));
        auto* subject = d.AddRessource<TSubject>(QStringLiteral("da"));
        // The 2 gives the binding two lessons, so the dump counts two tuples, one primary and one
        // secondary binding, and shows ModuleSize = 2.
        TTouple* first = d.CreatePrimaryBinding(teacher, clas, room, 2, nullptr, nullptr, subject);
        RebuildAllBindings(d);
        d.ResetDeltaVars();
        // The test requires 0 from SetModule. Day 3, hour 4 places the first lesson there and the
        // second one at day 3, hour 5, as the second block shows.
        ASSERT_EQ(d.SetModule(first, 3, 4), 0);
        d.UpdateTotals();
        ASSERT_TRUE(g.SavetoFile(false));
    }
    // The inner scope has closed the document, so DumpTextFile works from the saved file alone and
    // writes its text beside it with .txt appended.
    ASSERT_TRUE(DumpTextFile(file));

    const QByteArray bytes = TGreloSandbox::Bytes(file + QStringLiteral(".txt"));
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_FALSE(bytes.contains("\n\n")) << "every line ends in CR LF";
    EXPECT_TRUE(bytes.contains("\xC6r\xF8")) << "text in the ANSI code page";
    // Latin-1 turns each byte into one character, so the class name compares with the one built
    // the same way below. The split leaves an empty last entry after the final CR LF.
    const QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));

    TGrelo g(file);
    ASSERT_TRUE(g.LoadFromFile(false));
    const TKoData& d = *g.MainData;
    const QString sep(63, QLatin1Char('-'));
    EXPECT_EQ(Str(lines.mid(0, 2)), Str(QStringList{QStringLiteral("FileVersion: KO2022_0"), sep}));
    // The list holds one teacher more than was added. The added one comes second and is written as
    // a quoted field with its quotes doubled, so A "B" becomes "A ""B""".
    EXPECT_EQ(Str(lines[2]), Str(QStringLiteral("Teachers: 2")));
    EXPECT_EQ(Str(lines[3]), Str(QStringLiteral("  ") + DumpQuotedName(d.TeacherList[0]->ResName) + QStringLiteral(",\"A \"\"B\"\"\"")));
    EXPECT_TRUE(lines[7].endsWith(QStringLiteral(",da")));
    // Only the room name, which contains a comma, is quoted; the subject da is not.
    EXPECT_TRUE(lines[9].endsWith(QStringLiteral(",\"Lok,1\"")));
    const qsizetype faults = lines.indexOf(QStringLiteral("Fault counts: "));
    ASSERT_GT(faults, 0);
    // After the header come the value count, then the totals from faults + 2 to faults + 35, then
    // a separator at faults + 36.
    EXPECT_EQ(Str(lines[faults + 1]), Str(QStringLiteral("MaxTotalValues: 37")));
    EXPECT_EQ(Str(lines[faults + 2]), Str(QStringLiteral("TotalClasFreePeriod: %1").arg(d.Total.ClasFreePeriod)));
    EXPECT_EQ(Str(lines[faults + 35]), Str(QStringLiteral("TotalTeacherLocationChangeIllegal: 0")));
    EXPECT_EQ(Str(lines[faults + 36]), Str(sep));
    EXPECT_EQ(Str(lines.mid(faults + 37, 4)),
              Str(QStringList{QStringLiteral("Number of Tuples: 2"), QStringLiteral("Number of Primary Bindings: 1"),
                           QStringLiteral("Number of Secondary Bindings: 1"), sep}));

    const QString clas = QString::fromLatin1(QByteArray("\xC6r\xF8"));
    const QStringList second = {
        QStringLiteral("Index =                   1"),
        QStringLiteral("StartTouple =            0"),
        QStringLiteral("PrimStartTouple =        0"),
        QStringLiteral("NextTouple =             -1"),
        QStringLiteral("ConcurrentTouple =       -1"),
        QStringLiteral("RessourceTouple =        -1"),
        QString(),
        QStringLiteral("StartOffset =            1"),
        QStringLiteral("PrimStartOffSet =        1"),
        QStringLiteral("Teacher =         A \"B\"   Ignore =     0"),
        QStringLiteral("Clas =          ") + clas + QStringLiteral("   Ignore =     0"),
        QStringLiteral("Room =          Lok,1   Ignore =     0"),
        // A binding's subject counts once: its later lessons ignore it.
        QStringLiteral("Subject =       da   Ignore =     1"),
        QStringLiteral("Rule =          ") + d.NoRule->ResName + QStringLiteral("   Ignore =      0"),
        QStringLiteral("Period =        ") + d.NoPeriod->ResName,
        QStringLiteral("Standard rule = "),
        QStringLiteral("Day =           3"),
        QStringLiteral("Hour =          5"),
        QStringLiteral("Unmovable =    0"),
        QStringLiteral("AutoLock =     0"),
        QStringLiteral("ModuleSize =   2"),
        QStringLiteral("Enabled =      1"),
        sep,
    };
    // The four count lines end at faults + 40, so the first lesson block starts at faults + 41.
    // Each block, separator included, is 23 lines long.
    const qsizetype firstLesson = faults + 41;
    EXPECT_EQ(Str(lines[firstLesson]), Str(QStringLiteral("Index =                   0")));
    // The first lesson points on to index 1 and, as the start of the binding, to itself as
    // StartTouple.
    EXPECT_EQ(Str(lines[firstLesson + 3]), Str(QStringLiteral("NextTouple =             1")));
    EXPECT_EQ(Str(lines[firstLesson + 1]), Str(QStringLiteral("StartTouple =            0")));
    EXPECT_EQ(Str(lines.mid(firstLesson + 23, second.size())), Str(second));
    EXPECT_EQ(lines.size(), firstLesson + 46 + 1) << "two lesson blocks and the empty rest after the last CR LF";
}

// A file that does not load gives false, writes no text file and shows exactly one message,
// UnknownFormat.
TEST(GreloDumpTest, FileThatCannotBeLoadedGivesNoDump)
{
    TGreloSandbox box;
    const QString file = box.Path(QStringLiteral("b.grl"));
    TGreloSandbox::Write(file, "not a timetable");
    EXPECT_FALSE(DumpTextFile(file));
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".txt")));
    EXPECT_EQ(box.Shown(), QList<int>{GreloTexts::UnknownFormat});
}
