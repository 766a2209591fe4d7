// Printing figures on the filled L school: every single timetable (teachers,
// classes, rooms and subjects, a page each) drawn on pages, and the same
// written to a PDF file. Each figure is the best of three runs.
#include "model/kodata.h"
#include "persistence/schedule_labels.h"
#include "persistence/table_options.h"
#include "printing_ui/page_document.h"
#include "printing_ui/page_render.h"
#include "printing/print_source.h"
#include "samples/school_generator.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

// Qt needs a platform plugin even with no window. The offscreen plugin is set only when the
// environment names none, so a caller's choice stands. It has to be set before QGuiApplication is
// built.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    using Clock = std::chrono::steady_clock;
    auto data = MakeSchool(TSchoolSize::L);
    data->FillTables();
    const QString name = SchoolSizeName(TSchoolSize::L);
    TPrintOptions options(data->Greloperiod(), data->Grelotimer());
    // With page breaks on single pages, each teacher, class, room and subject timetable starts on
    // a page of its own.
    options.Page(ppSingle).PageBreak = true;
    const auto selection = AllOfKinds(*data, {rtTeacher, rtClas, rtRoom, rtSubject});
    TTableOptions table(data->Grelotimer());
    TScheduleLabels labels;
    labels.SetDayStrings({"Mandag", "Tirsdag", "Onsdag", "Torsdag", "Fredag"});
    TPrintSource source(*data, selection, options, table, labels, false);
    QTemporaryDir dir;
    // Both figures start out of reach, so the first round always sets them, and each later round
    // can only lower them: the best of three.
    double render = 1e18, pdf = 1e18;
    int pages = 0;
    for (int round = 0; round < 3; ++round) {
        TPageDocument doc;
        const auto t0 = Clock::now();
        // Only the drawing onto pages lies between t0 and t1.
        RenderPrintDocument(source, ptSingle, doc);
        const auto t1 = Clock::now();
        // The PDF goes into a temporary directory that QTemporaryDir removes when it goes out of
        // scope, so repeated runs leave no files behind.
        doc.WritePdf(dir.filePath(QStringLiteral("alle.pdf")));
        const auto t2 = Clock::now();
        render = std::min(render, std::chrono::duration<double, std::milli>(t1 - t0).count());
        // The PDF figure is measured from t0, so it includes the render: for example 120 ms of
        // drawing plus 80 ms of writing gives 200 ms.
        pdf = std::min(pdf, std::chrono::duration<double, std::milli>(t2 - t0).count());
        // The page count is taken from the last round's document.
        pages = doc.PageCount();
    }
    std::printf("print_single_pages %s %d pages\n", qPrintable(name), pages);
    std::printf("print_single_render_ms %s %.1f ms\n", qPrintable(name), render);
    std::printf("print_single_pdf_ms %s %.1f ms\n", qPrintable(name), pdf);
    return 0;
}
