// The overview of all teachers of the planned L school on the offscreen
// platform, in a 1280 x 1024 window: lining the teachers up (every column's
// grid model and the free positions of every shown binding), painting the
// visible cells, and painting again after scrolling to the last columns and
// the last day. Each figure is the best of several rounds.
#include "model/kodata.h"
#include "persistence/grelo_document.h"
#include "samples/school_generator.h"
#include "views_ui/overview.h"
#include "document/open_document.h"

#include <QApplication>
#include <QPixmap>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {
using Clock = std::chrono::steady_clock;

template <class F>
double BestMs(int rounds, F&& run)
{
    double best = 1e18;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = Clock::now();
        run();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return best;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    const QString path = folder.filePath(QStringLiteral("L_school.grl"));
    {
        TGrelo g(path);
        g.MainData = MakeSchool(TSchoolSize::L);
        g.MainData->FillTables();
        if (!g.SavetoFile(false)) return 1;
    }
    TOpenDocument document;
    if (!document.Open(path, false)) return 1;
    const QString name = SchoolSizeName(TSchoolSize::L);

    TMultiGrelo view(document);
    view.resize(1280, 1024);
    view.show();
    QCoreApplication::processEvents();
    QWidget* cells = view.TableGrid->viewport();

    const double build = BestMs(5, [&] { view.LineUp(rtTeacher); });
    const double paint = BestMs(5, [&] { (void)cells->grab(); });
    const double scrolled = BestMs(5, [&] {
        view.TableGrid->horizontalScrollBar()->setValue(view.TableGrid->horizontalScrollBar()->maximum());
        view.TableGrid->verticalScrollBar()->setValue(view.TableGrid->verticalScrollBar()->maximum());
        (void)cells->grab();
        view.TableGrid->horizontalScrollBar()->setValue(0);
        view.TableGrid->verticalScrollBar()->setValue(0);
    });
    const double both = BestMs(5, [&] {
        view.LineUp(rtTeacher);
        (void)cells->grab();
    });
    int teachers = 0;
    for (int c = 0; c < view.Columns().Count(); ++c) teachers += view.Columns().Ressource(c) != nullptr;

    std::printf("overview_teachers_columns %s %d columns\n", qPrintable(name), teachers);
    std::printf("overview_teachers_line_up_ms %s %.2f ms\n", qPrintable(name), build);
    std::printf("overview_teachers_paint_ms %s %.2f ms\n", qPrintable(name), paint);
    std::printf("overview_teachers_scroll_paint_ms %s %.2f ms\n", qPrintable(name), scrolled);
    std::printf("overview_teachers_build_and_paint_ms %s %.2f ms\n", qPrintable(name), both);
    return 0;
}
