// Printouts read back as a reader sees them: every print type for the M
// sample, a part of the L school and a school of long names with teaching
// groups, written as PDF; the words of each page (pdftotext -bbox) must not
// lie on one another nor over the line of a cell's frame (the frames are
// recorded by playing the page pictures back). Also what the pages must
// show: the group of a group lesson, the start and finish marks, the hour
// names of the overview, the free-periods heading, the maximum free periods.
#include "tests/model/school_builder_fixture.h"
#include "tests/printing_ui/page_frames_fixture.h"

#include "bindings/binding_creator.h"
#include "model/clas.h"
#include "model/construction.h"
#include "model/room.h"
#include "model/teacher.h"
#include "model/ui_texts.h"
#include "persistence/timetable_file.h"
#include "printing/print_source.h"
#include "printing_ui/page_document.h"
#include "printing_ui/page_render.h"
#include "samples/school_generator.h"
#include "tests/support/offscreen_app.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// A school whose names are 6 to 10 characters long, with two teaching
// groups of 7A and 7B taught in parallel on Thursday, a class with
// advanced start and finish rules, blocked teacher hours and bell times.
struct TLongNameSchool {
    TLongNameSchool()
    {
        TClas* groups[2] = {school.Group(QStringLiteral("Tysk7hold"), {k7a, k7b}),
                            school.Group(QStringLiteral("Fransk7hld"), {k7a, k7b})};
        Tysk = groups[0];
        Fransk = groups[1];
        TTeacher* teachers[4] = {school.Teacher(QStringLiteral("Andersen")), school.Teacher(QStringLiteral("Kristensen")),
                                 school.Teacher(QStringLiteral("Mortensen")), school.Teacher(QStringLiteral("Jørgensen"))};
        TRoom* rooms[4] = {school.Room(QStringLiteral("Fysiklokal")), school.Room(QStringLiteral("Musiksal")),
                           school.Room(QStringLiteral("Gymnastik")), school.Room(QStringLiteral("Sløjdsal"))};
        TSubject* subjects[4] = {school.Subject(QStringLiteral("Matematik")), school.Subject(QStringLiteral("Tyskfag")),
                                 school.Subject(QStringLiteral("Fransk")), school.Subject(QStringLiteral("SLØJD"))};
        teachers[0]->ResComment = QStringLiteral("Lærer i tysk og musik på mellemtrinnet");
        TTouple* parallel = school.Join({{school.Binding(2, Tysk, teachers[0], rooms[1], subjects[1]), 0},
                                         {school.Binding(2, Fransk, teachers[1], rooms[0], subjects[2]), 0}});
        std::vector<std::tuple<TTouple*, int, int>> week;
        TClas* classes[3] = {k7a, k7b, k8x};
        for (int c = 0; c < 3; ++c)
            for (int d = 1; d <= 5; ++d)
                for (int h : {3 + c, 6 + c % 2})
                    week.emplace_back(school.Binding(1, classes[c], teachers[(c + d) % 4], rooms[(c + d + h) % 4],
                                                     subjects[(d + h) % 4]),
                                      d, h);
        // 7A may start the day only in hours 1 to 3 and finish only from hour 4.
        k7a->AdvParm = true;
        for (int d = 1; d <= 5; ++d) {
            k7a->SetMinLessons(d, 1);
            k7a->SetMaxLessons(d, 8);
            for (int h = 1; h <= 8; ++h) {
                k7a->SetAllowedStart(d, h, h > 3 ? 1 : 0);
                k7a->SetAllowedFinish(d, h, h < 4 ? 1 : 0);
            }
        }
        k7a->MaxFreePeriods = 3;
        teachers[0]->SetBlock(1, 1, -2);
        teachers[0]->SetBlock(2, 2, -1);
        teachers[0]->SetBlock(3, 3, 1);
        teachers[0]->SetBlock(5, 4, 2);
        school.Reset();
        EXPECT_TRUE(school.Place(parallel, 4, 1));
        for (const auto& [b, d, h] : week) EXPECT_TRUE(school.Place(b, d, h));
        labels.SetDayStrings({QStringLiteral("Mandag"), QStringLiteral("Tirsdag"), QStringLiteral("Onsdag"),
                              QStringLiteral("Torsdag"), QStringLiteral("Fredag")});
        labels.SetHourStrings({QStringLiteral("08:00-08:45"), QStringLiteral("08:50-09:35"), QStringLiteral("09:55-10:40"),
                               QStringLiteral("10:45-11:30"), QStringLiteral("12:00-12:45"), QStringLiteral("12:50-13:35"),
                               QStringLiteral("13:45-14:30"), QStringLiteral("14:35-15:20")});
    }
    TSchoolBuilder school{5, 8};
    TClas* k7a = school.Class(QStringLiteral("Klasse7A"));
    TClas* k7b = school.Class(QStringLiteral("Klasse7B"));
    TClas* k8x = school.Class(QStringLiteral("Klasse8X1"));
    TClas* Tysk = nullptr;
    TClas* Fransk = nullptr;
    TScheduleLabels labels;
};

// Options that put every kind of text on the pages: the header line, titles
// with long free texts, blockings, team marks, colours, time rows, legends.
TPrintOptions Crowded(int days, int hours)
{
    TPrintOptions o(days, hours);
    o.General.Date = o.General.Time = o.General.FileName = true;
    o.General.Blockings = true;
    o.General.TeamMarking = true;
    o.General.Colors = true;
    o.General.BGColor = 2; // the class's colour behind the text
    for (TPageOptions& p : o.Pages) {
        p.FreeText = true;
        p.FreeTextValue = QStringLiteral("Skoleåret 2026/27 – gælder fra uge 33 for alle klasser og hold på skolen");
        p.RessourceBefore = true;
        p.TeacherLegend = true;
        p.ComputeTime = true;
    }
    return o;
}

std::vector<TGreloObject*> FirstOfEach(const TKoData& data, int n)
{
    std::vector<TGreloObject*> out;
    for (TRessourceType kind : {rtTeacher, rtClas, rtRoom, rtSubject}) {
        const auto all = AllOfKinds(data, {kind});
        out.insert(out.end(), all.begin(), all.begin() + std::min<ptrdiff_t>(n, static_cast<ptrdiff_t>(all.size())));
    }
    return out;
}

class PrintFitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        EnsureOffscreenApp();
        if (!TKoData::RebuildBindingsHook) TKoData::RebuildBindingsHook = RebuildAllBindings;
        QFile f(QStringLiteral(GRELO_SOURCE_DIR "/samples/M_school.grl"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        M = new TLoadedTimetable(ReadTimetable(f.readAll(), TTimetableExtras()));
        ASSERT_TRUE(M->Data);
        // The L school placed quickly: double bookings left in give crowded cells.
        L = MakeSchool(TSchoolSize::L).release();
        TConstructionOptions quick;
        quick.Seconds = 2;
        quick.TabuSteps = 0;
        quick.RepairPasses = 0;
        quick.EffortPerBinding = 50;
        ConstructTimetable(*L, quick);
        Long = new TLongNameSchool;
    }
    static void TearDownTestSuite()
    {
        delete M;
        delete L;
        delete Long;
    }

    // Renders, writes the PDF and reads it back; every page is checked for
    // words on words and words over frames. Returns the page count.
    int Check(const TKoData& data, const TScheduleLabels& labels, const std::vector<TGreloObject*>& selection,
              int type, const TPrintOptions& options, const QString& name)
    {
        SCOPED_TRACE(qPrintable(name));
        TTableOptions table;
        TPrintSource source(data, selection, options, table, labels, false);
        TPageDocument doc;
        EXPECT_TRUE(RenderPrintDocument(source, type, doc));
        const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
        QString error;
        EXPECT_TRUE(doc.WritePdf(pdf, &error)) << qPrintable(error);
        if (const QString keep = qEnvironmentVariable("GRELO_KEEP_PDF"); !keep.isEmpty())
            QFile::copy(pdf, QDir(keep).filePath(name + QStringLiteral(".pdf")));
        // The pictures of docs/printing: the first page at 70 dpi.
        if (const QString keep = qEnvironmentVariable("GRELO_KEEP_PICTURES"); !keep.isEmpty() && name == QLatin1String("long_names")) {
            QProcess p;
            p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("70"), QStringLiteral("-png"),
                                                 QStringLiteral("-l"), QStringLiteral("1"), pdf, keep + QStringLiteral("/print_") + name});
            p.waitForFinished(60000);
        }
        Words = PdfWords(pdf);
        Drawn = RecordPages(doc);
        EXPECT_EQ(Words.size(), size_t(doc.PageCount()));
        // A box may reach 0.05 mm over a line: the rounding of the PDF's points.
        const double slack = 0.5;
        for (size_t p = 0; p < Words.size() && p < Drawn.size(); ++p) {
            EXPECT_FALSE(Words[p].empty()) << "page " << p + 1 << " has no text";
            const QStringList over = OverlapFaults(Words[p], slack);
            EXPECT_TRUE(over.isEmpty()) << "page " << p + 1 << ": " << over.size() << " words on others, e.g.\n"
                                        << qPrintable(over.mid(0, 5).join(QLatin1Char('\n')));
            const QStringList cross = CrossingFaults(Words[p], Drawn[p].Frames, slack);
            EXPECT_TRUE(cross.isEmpty()) << "page " << p + 1 << ": " << cross.size() << " words over frames, e.g.\n"
                                         << qPrintable(cross.mid(0, 5).join(QLatin1Char('\n')));
        }
        return doc.PageCount();
    }
    // The words of page p joined by spaces, as a reader reads them.
    QString PageText(size_t p) const
    {
        QStringList t;
        if (p < Words.size())
            for (const TWord& w : Words[p]) t << w.Text;
        return t.join(QLatin1Char(' '));
    }

    static TLoadedTimetable* M;
    static TKoData* L;
    static TLongNameSchool* Long;
    QTemporaryDir tmp;
    QDir dir{tmp.path()};
    std::vector<std::vector<TWord>> Words;
    std::vector<TDrawnPage> Drawn;
};
TLoadedTimetable* PrintFitTest::M = nullptr;
TKoData* PrintFitTest::L = nullptr;
TLongNameSchool* PrintFitTest::Long = nullptr;

// The M sample with the options a school starts with: the page counts are
// those the layouts had before texts were fitted to their cells.
TEST_F(PrintFitTest, EveryTypeOfTheMSampleFitsItsCellsOnAsManyPagesAsBefore)
{
    const TKoData& data = *M->Data;
    const auto all = AllOfKinds(data, {rtTeacher, rtClas, rtRoom, rtSubject});
    const TPrintOptions o(data.Greloperiod(), data.Grelotimer());
    struct Pages { int type; int pages; };
    for (const Pages c : {Pages{ptSingle, 48}, Pages{ptOverview, 19}, Pages{ptDayBased, 20}, Pages{ptNameList, 3},
                          Pages{ptBook, 24}})
        EXPECT_EQ(Check(data, M->Extras.Labels, all, c.type, o, QStringLiteral("M_%1").arg(c.type)), c.pages)
            << "type " << c.type;
    for (int type : {ptRessources, ptFreePeriods, ptAllFreePositions})
        Check(data, M->Extras.Labels, all, type, o, QStringLiteral("M_%1").arg(type));
}

TEST_F(PrintFitTest, EveryTypeFitsWithEveryTextOnForTheMAndLSchools)
{
    const TKoData& m = *M->Data;
    const auto mSel = FirstOfEach(m, 12);
    const auto lSel = FirstOfEach(*L, 15);
    TScheduleLabels lLabels;
    for (int type = 0; type < PrintTypeCount; ++type) {
        Check(m, M->Extras.Labels, mSel, type, Crowded(m.Greloperiod(), m.Grelotimer()), QStringLiteral("Mc_%1").arg(type));
        Check(*L, lLabels, lSel, type, Crowded(L->Greloperiod(), L->Grelotimer()), QStringLiteral("L_%1").arg(type));
    }
}

// Names of 6 to 10 characters in fields made for 4, parallel group lessons,
// bell times: in every type, with the plain and the crowded options, and
// with small and large fonts chosen by hand.
TEST_F(PrintFitTest, LongNamesAndGroupsFitInEveryType)
{
    const TKoData& data = Long->school.Data();
    const auto all = AllOfKinds(data, {rtTeacher, rtClas, rtRoom, rtSubject});
    // The classes and groups with their marks, in colour, under the title line.
    TPrintOptions classes(5, 8);
    classes.General.Blockings = classes.General.Colors = true;
    classes.Page(ppSingle).RessourceBefore = true;
    classes.Page(ppSingle).FreeText = true;
    classes.Page(ppSingle).FreeTextValue = QStringLiteral("Skoleåret 2026/27");
    Check(data, Long->labels, AllOfKinds(data, {rtClas}), ptSingle, classes, QStringLiteral("long_names"));
    for (int type = 0; type < PrintTypeCount; ++type) {
        Check(data, Long->labels, all, type, TPrintOptions(5, 8), QStringLiteral("long_%1").arg(type));
        TPrintOptions crowded = Crowded(5, 8);
        Check(data, Long->labels, all, type, crowded, QStringLiteral("long_crowded_%1").arg(type));
        for (int points : {5, 14}) {
            for (TPageOptions& p : crowded.Pages) {
                p.ManualFont = true;
                p.Font.Size = points;
                p.AutoFieldSize = true;
            }
            Check(data, Long->labels, all, type, crowded, QStringLiteral("long_%1pt_%2").arg(points).arg(type));
        }
    }
}

// Class 7A on Thursday has two lessons of its groups in the same hours:
// each line names its group.
TEST_F(PrintFitTest, AGroupLessonNamesItsGroup)
{
    TPrintOptions o(5, 8);
    Check(Long->school.Data(), Long->labels, {Long->k7a}, ptSingle, o, QStringLiteral("groups"));
    ASSERT_EQ(Words.size(), 1u);
    // Both hours show both groups, each group on a line of its own in the cell.
    int cellsWithBoth = 0;
    for (const TWord& tysk : Words[0]) {
        if (tysk.Text != Long->Tysk->ResName) continue;
        const QRectF* cell = nullptr;
        for (const QRectF& f : Drawn[0].Frames)
            if (f.contains(tysk.Box) && (!cell || f.width() < cell->width())) cell = &f;
        ASSERT_TRUE(cell);
        for (const TWord& fransk : Words[0])
            if (fransk.Text == Long->Fransk->ResName && cell->contains(fransk.Box) &&
                std::abs(tysk.Box.top() - fransk.Box.top()) > tysk.Box.height() * 0.9)
                ++cellsWithBoth;
    }
    EXPECT_EQ(cellsWithBoth, 2) << qPrintable(PageText(0));
    // A class's own lesson names no group: 7B's page has its group lessons but 8X1's none.
    Check(Long->school.Data(), Long->labels, {Long->k8x}, ptSingle, o, QStringLiteral("own"));
    EXPECT_FALSE(PageText(0).contains(QStringLiteral("hold"))) << qPrintable(PageText(0));
}

// With "Blokeringer", 7A's hours after 3 carry the start-not-allowed mark at
// the cell's left edge (red in colour), its hours before 4 the
// finish-not-allowed mark at the right edge (blue); without it, none.
TEST_F(PrintFitTest, StartAndFinishMarksOfAClassWithAdvancedRules)
{
    TPrintOptions o(5, 8);
    o.General.Colors = true;
    o.General.Blockings = true;
    Check(Long->school.Data(), Long->labels, {Long->k7a}, ptSingle, o, QStringLiteral("marks"));
    ASSERT_EQ(Drawn.size(), 1u);
    int red = 0, blue = 0;
    const int printedHours = 6; // 7A's last lesson is in hour 6
    for (const TDrawnPage::TMark& mark : Drawn[0].Marks) {
        const bool isRed = mark.Color == QColor(255, 0, 0), isBlue = mark.Color == QColor(0, 0, 255);
        if (!isRed && !isBlue) continue;
        // Inside a cell, against its left (start) or right (finish) side.
        const QRectF* cell = nullptr;
        for (const QRectF& f : Drawn[0].Frames)
            if (f.contains(mark.Box) && (!cell || f.width() < cell->width())) cell = &f;
        ASSERT_TRUE(cell);
        if (isRed) EXPECT_LT(mark.Box.left() - cell->left(), 5.0);
        else EXPECT_LT(cell->right() - mark.Box.right(), 5.0);
        EXPECT_GT(mark.Box.height(), cell->height() * 0.8);
        (isRed ? red : blue)++;
    }
    EXPECT_EQ(red, 5 * (printedHours - 3));
    EXPECT_EQ(blue, 5 * 3);
    o.General.Blockings = false;
    Check(Long->school.Data(), Long->labels, {Long->k7a}, ptSingle, o, QStringLiteral("no_marks"));
    for (const TDrawnPage::TMark& mark : Drawn[0].Marks)
        EXPECT_FALSE(mark.Color == QColor(255, 0, 0) || mark.Color == QColor(0, 0, 255));
}

// What the other pages must say: the overview's hour names (bell times, or
// the hour's number when bell times are not printed), the resource sheet's
// maximum free periods, the free-periods heading.
TEST_F(PrintFitTest, HourNamesHeadingsAndSheetLines)
{
    const TKoData& data = Long->school.Data();
    TPrintOptions o(5, 8);
    Check(data, Long->labels, {Long->k7a, Long->k7b}, ptOverview, o, QStringLiteral("overview"));
    EXPECT_TRUE(PageText(0).contains(QStringLiteral("08:50-09:35"))) << qPrintable(PageText(0));
    o.General.ShowBellTimes = false;
    Check(data, Long->labels, {Long->k7a, Long->k7b}, ptOverview, o, QStringLiteral("overview_numbers"));
    EXPECT_FALSE(PageText(0).contains(QStringLiteral("08:50")));

    Check(data, Long->labels, {Long->k7a}, ptRessources, o, QStringLiteral("sheet"));
    EXPECT_TRUE(PageText(0).contains(GetUIText(361) + QStringLiteral(": 3"))) << qPrintable(PageText(0));

    for (int type : {ptFreePeriods, ptAllFreePositions}) {
        Check(data, Long->labels, {Long->k7a, Long->k7b}, type, o, QStringLiteral("free_%1").arg(type));
        const QString heading = GetUIText(type == ptFreePeriods ? 1400 : 1401);
        EXPECT_TRUE(PageText(0).startsWith(heading.section(QLatin1Char(' '), 0, 2))) << qPrintable(PageText(0));
    }
}

} // namespace
