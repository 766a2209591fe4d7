// The page layouts of every print type drawn for the M sample school and
// written as PDF: the pages are turned into pictures (pdftoppm) and text
// (pdftotext) as a reader would see them.
#include "tests/printing/print_school_fixture.h"

#include "bindings/binding_creator.h"
#include "persistence/timetable_file.h"
#include "printing_ui/page_document.h"
#include "printing_ui/page_render.h"
#include "tests/support/offscreen_app.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Painting and fonts need a gui application; the shared helper supplies one.
QGuiApplication* EnsureGuiApp() { return EnsureOffscreenApp(); }
QGuiApplication* UnusedGuiApp()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return app;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "grelo_printing_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return app;
}

// Runs an external tool, waits up to a minute and returns only its standard output. A missing tool
// or a timeout gives an empty string.
QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A page's text with the spacing that the PDF reader puts between drawn
// texts taken out.
QString PageText(const QString& pdf, int page)
{
    // -f and -l limit the output to the one page, and -layout keeps the page's columns. The tests
    // only search this text for substrings.
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                             QString::number(page), QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// Reads the "Pages:" line of pdfinfo. It gives -1 when there is no such line, for example when
// pdfinfo is missing or fails.
int PdfPages(const QString& pdf)
{
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

// The share of the picture that is not white.
double Ink(const QImage& image)
{
    // A pixel with a grey value below 200 of 255 counts as ink. The divisor is at least 1, so an
    // empty image gives 0 instead of dividing by zero.
    qint64 dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200) ++dark;
    return double(dark) / std::max<qint64>(1, qint64(image.width()) * image.height());
}

class PageRenderTest : public ::testing::Test {
protected:
    // Loads the sample school once for the whole suite. The bindings hook is set only when nothing
    // has set it before.
    static void SetUpTestSuite()
    {
        EnsureGuiApp();
        if (!TKoData::RebuildBindingsHook) TKoData::RebuildBindingsHook = RebuildAllBindings;
        QFile f(QStringLiteral(GRELO_SOURCE_DIR "/samples/M_school.grl"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Loaded is shared by every test of the suite and freed in TearDownTestSuite.
        Loaded = new TLoadedTimetable(ReadTimetable(f.readAll(), TTimetableExtras()));
        ASSERT_TRUE(Loaded->Data);
    }
    static void TearDownTestSuite()
    {
        delete Loaded;
        Loaded = nullptr;
    }
    void SetUp() override
    {
        // Without the poppler tools each test is skipped, not failed.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "poppler-utils are not installed (make deps)";
        ASSERT_TRUE(Loaded && Loaded->Data);
    }
    TKoData& Data() { return *Loaded->Data; }
    // The first n resources of one kind, in the order AllOfKinds gives them; fewer when the school
    // has fewer.
    std::vector<TGreloObject*> First(TRessourceType kind, int n)
    {
        std::vector<TGreloObject*> out;
        for (TGreloObject* r : AllOfKinds(Data(), {kind}))
            if (static_cast<int>(out.size()) < n) out.push_back(r);
        return out;
    }
    // Renders, writes the PDF and checks that no page is blank.
    QString Render(int type, const std::vector<TGreloObject*>& selection, const TPrintOptions& options,
                   const QString& name)
    {
        TTableOptions table;
        TPrintSource source(Data(), selection, options, table, Loaded->Extras.Labels, false);
        TPageDocument doc;
        // Render builds the document, writes it as PDF and checks that the PDF has as many pages
        // as the document. It then rasterizes the PDF at 20 dpi and requires some ink on every
        // page.
        EXPECT_TRUE(RenderPrintDocument(source, type, doc));
        const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
        QString error;
        EXPECT_TRUE(doc.WritePdf(pdf, &error)) << qPrintable(error);
        const int pages = PdfPages(pdf);
        EXPECT_EQ(pages, doc.PageCount());
        RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"), pdf,
                                         dir.filePath(name)});
        for (int p = 1; p <= pages; ++p) {
            QImage img;
            // pdftoppm may pad page numbers in file names, so both name-1.png and name-01.png are
            // tried. The second pattern is already formatted, so arg(p) leaves it as it is.
            for (const QString& suffix : {QStringLiteral("-%1.png"), QStringLiteral("-%1.png").arg(p, 2, 10, QLatin1Char('0'))})
                if (img.isNull()) img.load(dir.filePath(name + suffix.arg(p)));
            EXPECT_FALSE(img.isNull()) << qPrintable(name) << " page " << p;
            EXPECT_GT(Ink(img), 0.001) << qPrintable(name) << " page " << p << " is blank";
        }
        // When GRELO_KEEP_PICTURES names a folder, a 70 dpi picture of the first page is kept
        // there as print_<name>.
        if (const QString keep = qEnvironmentVariable("GRELO_KEEP_PICTURES"); !keep.isEmpty())
            RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("70"), QStringLiteral("-png"),
                                             QStringLiteral("-l"), QStringLiteral("1"), pdf, keep + QStringLiteral("/print_") + name});
        return pdf;
    }
    // The first line of the first lesson of the resource's grid, as printed.
    QString KnownLesson(TGreloObject* r, const TPrintOptions& options)
    {
        TTableOptions table;
        TPrintSource source(Data(), {r}, options, table, Loaded->Extras.Labels, false);
        // Scans days, then hours, and returns the first line of at least two characters that
        // GetText gives for the resource's grid. The result is empty when there is none.
        const auto t = source.TimeTableOf(r);
        for (int d = 1; d <= t->Days(); ++d)
            for (int h = 1; h <= t->Hours(); ++h) {
                TTAnswer a;
                if (t->GetText(0, d, h, 0, a))
                    for (const QString& s : a.Txt)
                        if (s.size() >= 2) return s;
            }
        return QString();
    }

    static TLoadedTimetable* Loaded;
    QTemporaryDir tmp;
    QDir dir{tmp.path()};
};
TLoadedTimetable* PageRenderTest::Loaded = nullptr;

TEST_F(PageRenderTest, SingleTimetableAPagePerResourceWithItsLessons)
{
    TPrintOptions o(Data().Greloperiod(), Data().Grelotimer());
    // With the page break each class gets its own page, so page i must show class i's name, one of
    // its lessons and the first day's long name.
    o.Page(ppSingle).PageBreak = true;
    o.Page(ppSingle).RessourceBefore = true;
    const auto sel = First(rtClas, 3);
    ASSERT_EQ(sel.size(), 3u);
    const QString pdf = Render(ptSingle, sel, o, QStringLiteral("single"));
    EXPECT_EQ(PdfPages(pdf), 3);
    for (int i = 0; i < 3; ++i) {
        const QString text = PageText(pdf, i + 1);
        EXPECT_TRUE(text.contains(sel[size_t(i)]->ResName)) << qPrintable(text);
        const QString lesson = KnownLesson(sel[size_t(i)], o);
        ASSERT_FALSE(lesson.isEmpty());
        EXPECT_TRUE(text.contains(lesson)) << qPrintable(lesson) << " not on page " << i + 1;
        EXPECT_TRUE(text.contains(Loaded->Extras.Labels.DayName(1, fLong)));
    }
    // Without the page break the three small timetables share pages.
    o.Page(ppSingle).PageBreak = false;
    // Without the page break the three timetables fit on fewer than three pages.
    EXPECT_LT(PdfPages(Render(ptSingle, sel, o, QStringLiteral("single_together"))), 3);
}

TEST_F(PageRenderTest, EveryOtherTypeHasTheExpectedPagesAndText)
{
    TPrintOptions o(Data().Greloperiod(), Data().Grelotimer());
    const auto classes = First(rtClas, 4);
    const auto teachers = First(rtTeacher, 4);
    const int days = Data().Greloperiod();
    struct TypeCase { int type; std::vector<TGreloObject*> sel; int pages; QString mustHold; };
    // The day-based print makes one page per day; every other type fits its selection on one page.
    // mustHold is text that the first page must contain.
    const TypeCase cases[] = {
        {ptOverview, classes, 1, KnownLesson(classes[0], o)},
        {ptDayBased, teachers, days, KnownLesson(teachers[0], o)},
        {ptRessources, teachers, 1, teachers[1]->ResName},
        {ptNameList, teachers, 1, teachers[3]->ResName},
        {ptFreePeriods, classes, 1, Loaded->Extras.Labels.DayName(days, fLong)},
        {ptAllFreePositions, teachers, 1, Loaded->Extras.Labels.DayName(1, fLong)},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.type);
        const QString pdf = Render(c.type, c.sel, o, QStringLiteral("type%1").arg(c.type));
        EXPECT_EQ(PdfPages(pdf), c.pages);
        EXPECT_TRUE(PageText(pdf, 1).contains(c.mustHold)) << qPrintable(c.mustHold);
    }
}

TEST_F(PageRenderTest, TimetableBookPrintsTwoBookPagesASide)
{
    TPrintOptions o(Data().Greloperiod(), Data().Grelotimer());
    o.Page(ppBook).PageBreak = true;
    o.Page(ppBook).RessourceBefore = true;
    o.Page(ppBook).CuttingFrame = true;
    const auto sel = First(rtClas, 5);
    // Five book pages make a book of eight: four printed sides.
    const QString pdf = Render(ptBook, sel, o, QStringLiteral("book"));
    // Five used pages round up to a book of eight, printed two book pages a side: 8 / 2 = 4 sides.
    EXPECT_EQ(PdfPages(pdf), 4);
    // Printer type 1 puts book pages 2 and 7 on the first side: the second class is there.
    EXPECT_TRUE(PageText(pdf, 1).contains(sel[1]->ResName));
}

TEST_F(PageRenderTest, CancelStopsAfterTheCurrentResource)
{
    TPrintOptions o(Data().Greloperiod(), Data().Grelotimer());
    o.Page(ppSingle).PageBreak = true;
    const auto sel = First(rtTeacher, 20);
    TTableOptions table;
    TPrintSource source(Data(), sel, o, table, Loaded->Extras.Labels, false);
    std::atomic<bool> cancel{false};
    std::vector<double> progress;
    TRenderControl control;
    control.Cancel = &cancel;
    // Progress is reported once per resource as done over total. The second report sets cancel, so
    // rendering stops after two resources, with two pages and reports of 1/20 and 2/20.
    control.Progress = [&](double f) {
        progress.push_back(f);
        if (progress.size() == 2) cancel = true;
    };
    TPageDocument doc;
    // A cancelled render returns false and keeps the pages made so far.
    EXPECT_FALSE(RenderPrintDocument(source, ptSingle, doc, control));
    EXPECT_EQ(doc.PageCount(), 2);
    EXPECT_EQ(progress, (std::vector<double>{1.0 / 20, 2.0 / 20}));
}

} // namespace
