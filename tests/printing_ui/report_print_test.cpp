// Report printing: cells under the header's columns, columns shrunk to the
// page, header captions in a smaller size when wider than their columns,
// the job name, and the pages as text.
#include "printing_ui/page_document.h"
#include "printing_ui/report_print.h"
#include "tests/support/offscreen_app.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Tests report printing through plain functions. ReportCells fits a row's values to the column
// count, and LayoutReport picks column widths in millimetres, a shrink factor, a header point size
// and the job name. RenderReport draws pages into a TPageDocument, which is written to PDF and
// read back with pdftotext. Layout and rendering need the offscreen application first.
TEST(ReportPrintTest, CellsJoinTheRestIntoTheLastColumnOrShowNotAvailable)
{
    // Extra values join the last cell with no separator, so a, b, c, d in three columns give a, b,
    // cd; missing values become <N/A>.
    EXPECT_EQ(ReportCells({"a", "b", "c", "d"}, 3), (QStringList{"a", "b", "cd"}));
    EXPECT_EQ(ReportCells({"a"}, 3), (QStringList{"a", "<N/A>", "<N/A>"}));
    EXPECT_EQ(ReportCells({"a", "b"}, 2), (QStringList{"a", "b"}));
}

TEST(ReportPrintTest, WideColumnsShrinkToThePageAndTheHeaderFollows)
{
    EnsureOffscreenApp();
    const QString wide(80, QLatin1Char('W'));
    const std::vector<QStringList> rows{{wide, wide, "x"}, {"kort", "kort", "y"}};
    const TReportLayout l = LayoutReport(rows, {"Et", "To", "En meget lang overskrift på en kolonne"}, "Fejlliste\nanden linje");
    int sum = 0;
    for (int w : l.ColumnsMm) sum += w;
    // Two 80-character columns do not fit, so the layout shrinks below 1.0; the sum stays near the
    // page width instead of far below it.
    EXPECT_LT(l.Shrink, 1.0);
    EXPECT_LE(sum, 211);
    EXPECT_GT(sum, 190); // shrunk in small steps, not more than needed
    EXPECT_LT(l.HeaderPoints, 10);
    // The job name is the title's first line; the text after the line break is left out.
    EXPECT_EQ(l.JobName, QStringLiteral("Fejlliste"));

    // A narrow report keeps a shrink of exactly 1.0 and the full 10-point header.
    const TReportLayout narrow = LayoutReport({{"a", "b"}}, {"Navn", "Kommentar"}, "T");
    EXPECT_DOUBLE_EQ(narrow.Shrink, 1.0);
    EXPECT_EQ(narrow.HeaderPoints, 10);
}

TEST(ReportPrintTest, LongReportsBreakPagesAndRepeatThePageHeader)
{
    EnsureOffscreenApp();
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "poppler-utils are not installed";
    std::vector<QStringList> rows;
    // 120 two-cell rows under three headers: each row gets <N/A> in the third column, and the rows
    // fill more than one page.
    for (int i = 0; i < 120; ++i) rows.push_back({QStringLiteral("Række %1").arg(i), "7a"});
    TPageDocument doc;
    RenderReport(rows, {"Binding", "Klasse", "Lærer"}, "Bindingsstatus\nM", "/skoler/m.grl", doc);
    ASSERT_GE(doc.PageCount(), 2);
    QTemporaryDir dir;
    ASSERT_TRUE(doc.WritePdf(dir.filePath("r.pdf")));
    QProcess p;
    const QString last = QString::number(doc.PageCount());
    // -f and -l both name the last page, and "-" sends the text to standard output, so only the
    // last page's text is read.
    p.start("pdftotext", {"-f", last, "-l", last, dir.filePath("r.pdf"), "-"});
    p.waitForFinished();
    const QString lastPage = QString::fromUtf8(p.readAllStandardOutput());
    // The last page repeats the page header: the file path and the title's first line appear next
    // to the last row.
    EXPECT_TRUE(lastPage.contains("/skoler/m.grl"));
    EXPECT_TRUE(lastPage.contains("Bindingsstatus"));
    EXPECT_TRUE(lastPage.contains("Række 119"));
    EXPECT_TRUE(lastPage.contains("<N/A>"));
}

} // namespace
