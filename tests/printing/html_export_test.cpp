// The HTML export: file names, escaping, the framed set of pages, the single
// file of each type, the footer file and write failures; the pages opened in
// a headless browser.
#include "print_school_fixture.h"

#include "persistence/windows_1252.h"
#include "bindings/binding_creator.h"
#include "persistence/timetable_file.h"
#include "printing/html_export.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Reads the whole file as raw bytes; a file that can't be opened gives an empty array, so later
// checks fail on their content instead of stopping the test.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Pages are written in the Windows-1252 code page (a teacher page declares charset=windows-1252
// below), so they are decoded from it; reading them as UTF-8 would garble Æ, Ø and Å.
QString Text(const QString& path) { return Windows1252ToString(Bytes(path)); }

// One case: a resource name as UTF-16 and the file name stem the export should make of it, without
// the folder or the .html ending.
struct FileNameCase { const char16_t* name; const char* file; };
class HtmlFileNameTest : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(HtmlFileNameTest, KeepsLettersAndDigitsAndCodesTheRest)
{
    const FileNameCase& c = GetParam();
    EXPECT_EQ(HtmlRessourceFileName(QString::fromUtf16(c.name)), QString::fromUtf8(c.file));
}

// The expected names for "a/b" and "../x" hold no slash and no dot, so a resource name can't form
// a path that leaves the export folder.
INSTANTIATE_TEST_SUITE_P(Names, HtmlFileNameTest, ::testing::Values(
    FileNameCase{u"Hans Ærø", "Hans_20Ær_F8"}, FileNameCase{u"7a", "7a"}, FileNameCase{u"ÆØÅæøå", "ÆØÅ_E6_F8_E5"},
    FileNameCase{u"café", "caf_E9"}, FileNameCase{u"a/b", "a_2Fb"}, FileNameCase{u"Ω", "_03A9"},
    FileNameCase{u"../x", "_2E_2E_2Fx"}));

// Markup characters become named entities; Danish letters stay literal because the code page has
// them, while Ω, which it lacks, becomes a numeric character reference.
TEST(HtmlEscapeTest, MarkupBecomesEntitiesAndForeignLettersReferences)
{
    EXPECT_EQ(HtmlEscape(QStringLiteral("<b>&\"x\"")), QStringLiteral("&lt;b&gt;&amp;&quot;x&quot;"));
    EXPECT_EQ(HtmlEscape(QStringLiteral("Ærø")), QStringLiteral("Ærø"));
    EXPECT_EQ(HtmlEscape(QStringLiteral("Ω?")), QStringLiteral("&#937;?"));
}

// Each test gets a fresh sample school, options and temporary folder; the folder and all exported
// files go when tmp is destroyed.
class HtmlExportTest : public ::testing::Test {
protected:
    QString Out(const QString& name) const { return dir.filePath(name); }
    // Builds a print source from the selection and the fixture's current options, then writes the
    // export of the given print type to a file in the temporary folder.
    THtmlExportResult Export(const std::vector<TGreloObject*>& selection, int type, const QString& file,
                             const QString& footer = QString())
    {
        // The source is built anew on each call, so options changed between two exports in one
        // test apply to the second.
        const auto source = s.Source(selection, options);
        return WriteHtmlExport(*source, type, Out(file), footer);
    }
    TPrintSchool s;
    // As with the sample school further down, the two numbers are the period's days and the hours
    // per day: here 5 days of 6 hours.
    TPrintOptions options{5, 6};
    // tmp is declared before dir, so the folder exists when dir is built from its path; swapping
    // the members would hand dir an empty path.
    QTemporaryDir tmp;
    QDir dir{tmp.path()};
};

TEST_F(HtmlExportTest, FramedSetHasFramePageSelectionPageAndAPagePerResource)
{
    // With a page break per resource, the export becomes a framed set: a frame page, a selection
    // page and one page per resource, all in a folder beside the frame page.
    options.Page(ppSingle).PageBreak = true;
    // Two teachers, a class and a room: four resources, hence four links below.
    const THtmlExportResult r = Export({s.an, s.odd, s.a, s.r1}, ptSingle, QStringLiteral("skole.html"));
    ASSERT_TRUE(r.Ok) << qPrintable(r.Error);

    const QString frame = Text(Out(QStringLiteral("skole.html")));
    // The set's folder is the frame file's stem with a leading underscore: skole.html gives
    // _skole/.
    EXPECT_TRUE(frame.contains(QStringLiteral("<iframe src=\"_skole/select.html\"")));
    const QString select = Text(Out(QStringLiteral("_skole/select.html")));
    // Classes come first, then teachers and rooms; links and names as the files are named.
    const qsizetype classes = select.indexOf(QStringLiteral("<P>Klasser<BR>"));
    const qsizetype teachers = select.indexOf(QStringLiteral("<P>Lærere<BR>"));
    const qsizetype rooms = select.indexOf(QStringLiteral("<P>Lokaler<BR>"));
    // The selection lists teachers first, yet classes head the page, so the order comes from the
    // resource kind and not from the selection.
    EXPECT_TRUE(classes >= 0 && classes < teachers && teachers < rooms) << qPrintable(select);
    EXPECT_FALSE(select.contains(QStringLiteral("<P>Fag")));
    EXPECT_TRUE(select.contains(QStringLiteral("<A href=\"_teacher/Hans_20Ær_F8.html\" target=\"timetable\">Hans Ærø</A>")));
    EXPECT_TRUE(select.contains(QStringLiteral(">&lt;b&gt;&amp;</A>")));
    // The markup name appears only escaped, never as a live tag.
    EXPECT_FALSE(select.contains(QStringLiteral("<b>&")));

    // Every link of the selection page names a file that was written.
    const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    int links = 0;
    // links is incremented after each body run, so at the end it counts every match.
    for (auto m = href.globalMatch(select); m.hasNext(); ++links)
        EXPECT_TRUE(QFile::exists(Out(QStringLiteral("_skole/") + m.next().captured(1))));
    EXPECT_EQ(links, 4);

    const QString teacher = Text(Out(QStringLiteral("_skole/_teacher/Hans_20Ær_F8.html")));
    EXPECT_TRUE(teacher.contains(QStringLiteral("<B>Hans Ærø, Matematik &amp; fysik</B>")));
    EXPECT_TRUE(teacher.contains(QStringLiteral("charset=windows-1252")));
    EXPECT_TRUE(teacher.contains(QStringLiteral("7a")));
    // Written in the code page with CR LF: "Æ" is one byte, no bare line feed.
    const QByteArray bytes = Bytes(Out(QStringLiteral("_skole/_teacher/Hans_20Ær_F8.html")));
    EXPECT_TRUE(bytes.contains("Hans \xC6r\xF8"));
    // Equal counts mean every line feed follows a carriage return.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
}

TEST_F(HtmlExportTest, StandardHoursStopAtTheLastHourWithALesson)
{
    ASSERT_TRUE(Export({s.a, s.b}, ptSingle, QStringLiteral("en.html")).Ok);
    const QString page = Text(Out(QStringLiteral("en.html")));
    const qsizetype second = page.indexOf(QStringLiteral("<B>7b</B>"));
    ASSERT_GT(second, 0);
    // The page is split at 7b's title: everything before it is 7a's table, the rest is 7b's.
    const QString first = page.left(second), empty = page.mid(second);
    // 7a has lessons up to hour 3: a day header row and three hour rows; 7b only its day header row.
    EXPECT_EQ(first.count(QStringLiteral("<TR VALIGN")), 4);
    EXPECT_EQ(empty.count(QStringLiteral("<TR VALIGN")), 1);
    // Even with no lessons, 7b's header row still names the days.
    EXPECT_TRUE(empty.contains(QStringLiteral("Fredag")));

    // "Definér" prints the chosen hours, empty or not.
    options.Page(ppSingle).HourStandard = false;
    options.Page(ppSingle).HourStart = 0;
    options.Page(ppSingle).HourEnd = 4;
    ASSERT_TRUE(Export({s.b}, ptSingle, QStringLiteral("defineret.html")).Ok);
    EXPECT_EQ(Text(Out(QStringLiteral("defineret.html"))).count(QStringLiteral("<TR VALIGN")), 6);
}

TEST_F(HtmlExportTest, FreeTextAndCommentsAreEscaped)
{
    // Free text is user input and ends up in the page, so it is escaped like names.
    options.Page(ppSingle).FreeText = true;
    options.Page(ppSingle).FreeTextValue = QStringLiteral("<script>alert(1)</script> & co");
    ASSERT_TRUE(Export({s.an}, ptSingle, QStringLiteral("fri.html")).Ok);
    const QString page = Text(Out(QStringLiteral("fri.html")));
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt; &amp; co")));

    // The name list puts names and comments in table cells; both are escaped there too.
    ASSERT_TRUE(Export({s.an, s.odd}, ptNameList, QStringLiteral("navne.html")).Ok);
    const QString names = Text(Out(QStringLiteral("navne.html")));
    EXPECT_TRUE(names.contains(QStringLiteral(">&lt;b&gt;&amp;</td>")));
    EXPECT_TRUE(names.contains(QStringLiteral(">Matematik &amp; fysik</td>")));
}

TEST_F(HtmlExportTest, EveryTypeWithHtmlWritesOneFileHoldingItsLessons)
{
    struct TypeCase { int type; const char* mustHold; };
    // Each type is paired with text only that type's page is expected to show; the free positions
    // list names the markup teacher in escaped form.
    for (const TypeCase c : {TypeCase{ptSingle, "MA"}, TypeCase{ptOverview, "MA"}, TypeCase{ptDayBased, "MA"},
                             TypeCase{ptNameList, "BO"}, TypeCase{ptFreePeriods, "Fredag"},
                             TypeCase{ptAllFreePositions, "&lt;b&gt;&amp;"}}) {
        // The type's number goes into the file name, so each pass writes a file of its own.
        const QString name = QStringLiteral("type%1.html").arg(c.type);
        const THtmlExportResult r = Export({s.an, s.bo, s.odd, s.a}, c.type, name);
        ASSERT_TRUE(r.Ok) << c.type;
        // Without a page break, the export writes exactly one file and no framed set.
        EXPECT_EQ(r.Files, QStringList{Out(name)}) << c.type;
        const QString page = Text(Out(name));
        EXPECT_TRUE(page.contains(QString::fromUtf8(c.mustHold))) << c.type;
        // Trimmed so the CR LF after the closing tag doesn't affect the check.
        EXPECT_TRUE(page.trimmed().endsWith(QStringLiteral("</HTML>"))) << c.type;
    }
    // The book type has no HTML form, so its export reports failure.
    EXPECT_FALSE(Export({s.a}, ptBook, QStringLiteral("bog.html")).Ok);
}

TEST_F(HtmlExportTest, FooterLinesGoBeforeTheBodyEndOfEveryPage)
{
    const QString footer = Out(QStringLiteral("HTML_LINK.TXT"));
    QFile f(footer);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The footer's lines already end in CR LF, and the pages are expected to keep them unchanged.
    f.write("<A HREF=\"http://skolen.dk\">Skolen</A>\r\n<P>slut</P>\r\n");
    f.close();
    options.Page(ppSingle).PageBreak = true;
    ASSERT_TRUE(Export({s.a, s.bo}, ptSingle, QStringLiteral("fod.html"), footer).Ok);
    // Every page of the framed set, the class and the teacher alike, carries the footer between
    // the closing FONT tag and the end of the body.
    for (const QString& page : {QStringLiteral("_fod/_class/7a.html"), QStringLiteral("_fod/_teacher/BO.html")})
        EXPECT_TRUE(Text(Out(page)).contains(
            QStringLiteral("</FONT>\r\n<A HREF=\"http://skolen.dk\">Skolen</A>\r\n<P>slut</P>\r\n</BODY>")))
            << qPrintable(page);
}

TEST_F(HtmlExportTest, AFolderThatCannotBeMadeEndsTheExportWithItsName)
{
    // A plain file named like the set's folder, so creating the folder fails.
    QFile blocker(Out(QStringLiteral("_x")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should go
    blocker.close();
    options.Page(ppSingle).PageBreak = true;
    const THtmlExportResult r = Export({s.a}, ptSingle, QStringLiteral("x.html"));
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Error.contains(QStringLiteral("_x")));
    // The frame page is missing, so the failed folder stopped the export before the frame page was
    // written.
    EXPECT_FALSE(QFile::exists(Out(QStringLiteral("x.html"))));
}

TEST_F(HtmlExportTest, AFileThatCannotBeWrittenEndsTheExportWithTheSystemsReason)
{
    // A folder at the page's path makes opening the page for writing fail.
    ASSERT_TRUE(QDir().mkpath(Out(QStringLiteral("taken.html")))); // a folder where the page should go
    const THtmlExportResult r = Export({s.a}, ptSingle, QStringLiteral("taken.html"));
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Error.endsWith(QStringLiteral("taken.html"))) << qPrintable(r.Error);
    EXPECT_FALSE(r.Reason.isEmpty()); // the user learns why, not only which file
    // Nothing was written, so the result lists no files.
    EXPECT_TRUE(r.Files.isEmpty());
}

// The framed set in a real browser: Danish letters and a name with markup
// show as themselves. Keeps the browser's picture of a page under docs/.
TEST_F(HtmlExportTest, BrowserShowsDanishLettersAndMarkupLiterally)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty()) GTEST_SKIP() << "chromium is not installed (make deps)";
    // The comment is shown after the name in the page's header, so a teacher page shows both.
    s.odd->ResComment = QStringLiteral("Æble Øl Ål");
    options.Page(ppSingle).PageBreak = true;
    ASSERT_TRUE(Export({s.an, s.odd, s.a}, ptSingle, QStringLiteral("skole.html")).Ok);
    // Runs headless Chromium with its profile inside the temporary folder, waits up to a minute
    // and returns what it prints.
    auto run = [&](const QStringList& extra, const QString& page) {
        QProcess p;
        p.start(chromium, QStringList{"--headless", "--no-sandbox", "--disable-gpu", "--user-data-dir=" + Out("profile")}
                              + extra + QStringList{QUrl::fromLocalFile(page).toString()});
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString dom = run({QStringLiteral("--dump-dom")}, Out(QStringLiteral("_skole/_teacher/_3Cb_3E_26.html")));
    // Entities in the serialised DOM mean the browser took the name as text; had it parsed the
    // name as markup, a b element would appear, which the next check rules out.
    EXPECT_TRUE(dom.contains(QStringLiteral("&lt;b&gt;&amp;, Æble Øl Ål"))) << qPrintable(dom.left(2000));
    EXPECT_FALSE(dom.contains(QStringLiteral("<b>&amp;")));
    const QString select = run({QStringLiteral("--dump-dom")}, Out(QStringLiteral("_skole/select.html")));
    EXPECT_TRUE(select.contains(QStringLiteral(">Hans Ærø</a>"))) << qPrintable(select);

}

// The M sample school as a framed set: every link of the selection page
// names a page that exists, and the browser shows the Danish names of the
// teachers (HØ, PØ, ÅP) as themselves. Keeps the browser's picture of a
// class page under docs/ when asked to.
TEST(HtmlExportSchoolTest, SampleSchoolFramedSetInTheBrowser)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty()) GTEST_SKIP() << "chromium is not installed (make deps)";
    // Installs RebuildAllBindings as the hook only when none is set, so a hook that is already in
    // place stays.
    if (!TKoData::RebuildBindingsHook) TKoData::RebuildBindingsHook = RebuildAllBindings;
    QFile grl(QStringLiteral(GRELO_SOURCE_DIR "/samples/M_school.grl"));
    ASSERT_TRUE(grl.open(QIODevice::ReadOnly));
    // The sample file is read from its raw bytes with default extras; the labels it carries feed
    // the print source below.
    const TLoadedTimetable loaded = ReadTimetable(grl.readAll(), TTimetableExtras());
    ASSERT_TRUE(loaded.Data);
    TPrintOptions options(loaded.Data->Greloperiod(), loaded.Data->Grelotimer());
    options.Page(ppSingle).PageBreak = true;
    options.Page(ppSingle).FreeText = true;
    options.Page(ppSingle).FreeTextValue = QStringLiteral("Skoleåret 2026/27");
    TTableOptions table;
    // Every teacher, class and room of the school is selected, so the selection page should link
    // to each of them.
    TPrintSource source(*loaded.Data, AllOfKinds(*loaded.Data, {rtTeacher, rtClas, rtRoom}), options, table,
                        loaded.Extras.Labels, false);
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    const THtmlExportResult r = WriteHtmlExport(source, ptSingle, dir.filePath(QStringLiteral("skema.html")), QString());
    ASSERT_TRUE(r.Ok) << qPrintable(r.Error);

    const QString select = Text(dir.filePath(QStringLiteral("_skema/select.html")));
    const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    int links = 0;
    for (auto m = href.globalMatch(select); m.hasNext(); ++links) {
        const QString link = m.next().captured(1);
        // Links are relative to the set's folder, so each is resolved under _skema/.
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("_skema/") + link))) << qPrintable(link);
    }
    // One link per selected resource: no resource lacks a link and none is linked twice.
    EXPECT_EQ(links, static_cast<int>(source.Selection().size()));

    auto dump = [&](const QString& page, const QStringList& extra = {}) {
        QProcess p;
        p.start(chromium, QStringList{"--headless", "--no-sandbox", "--disable-gpu",
                                      "--user-data-dir=" + dir.filePath("profile")} +
                              extra + QStringList{QUrl::fromLocalFile(page).toString()});
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString selectDom = dump(dir.filePath(QStringLiteral("_skema/select.html")), {"--dump-dom"});
    for (const char* name : {">HØ</a>", ">PØ</a>", ">ÅP</a>"})
        EXPECT_TRUE(selectDom.contains(QString::fromUtf8(name))) << name;
    // The browser follows a link with a Danish letter to its page.
    const QString teacher = dump(dir.filePath(QStringLiteral("_skema/_teacher/ÅP.html")), {"--dump-dom"});
    EXPECT_TRUE(teacher.contains(QStringLiteral("Skoleåret 2026/27"))) << qPrintable(teacher.left(500));
    // Lower case, because the browser's DOM serialisation writes tag names in lower case while the
    // export writes <B>.
    EXPECT_TRUE(teacher.contains(QStringLiteral("<b>ÅP")));

    // The picture is taken only when GRELO_KEEP_PICTURES is set; it overwrites the image under
    // docs/.
    if (qEnvironmentVariableIsSet("GRELO_KEEP_PICTURES"))
        dump(dir.filePath(QStringLiteral("_skema/_class/0.a.html").replace(QStringLiteral("0.a"), HtmlRessourceFileName("0.a"))),
             {QStringLiteral("--screenshot=" GRELO_SOURCE_DIR "/docs/html_export_browser.png"), "--window-size=1000,520"});
}

} // namespace
