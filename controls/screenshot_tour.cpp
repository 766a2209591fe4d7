/*
 * Keeps one process-wide list of steps and walks it on the event loop, one step per timer
 * callback. A shared tour state holds the folder, the callback, the next index and the failure
 * count, and every queued lambda keeps it alive. Each step is shown, grabbed to a PNG after
 * SettleMs, closed or hidden, and the next step follows 50 ms later.
 */
#include "controls/screenshot_tour.h"

#include <QDir>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
std::vector<TScreenshotStep>& Steps()
{
    static std::vector<TScreenshotStep> steps;
    return steps;
}

struct TTour {
    QString Folder;
    std::function<void(int)> Done;
    size_t Next = 0;
    int Failed = 0;
};

void RunStep(const std::shared_ptr<TTour>& tour)
{
    if (tour->Next >= Steps().size()) {
        tour->Done(tour->Failed);
        return;
    }
    const TScreenshotStep& step = Steps()[tour->Next++];
    QWidget* shown = step.Show ? step.Show() : nullptr;
    if (!shown) {
        std::fprintf(stderr, "grelo: screenshot %s skipped\n", qPrintable(step.Name));
        // A skipped step is not counted as failed. The next step is queued instead of called, so
        // skips never recurse.
        QTimer::singleShot(0, [tour] { RunStep(tour); });
        return;
    }
    // If the widget is deleted during the wait, the QPointer becomes null. The picture is then
    // counted as failed and the dead widget is not touched.
    QPointer<QWidget> widget(shown);
    QTimer::singleShot(step.SettleMs, [tour, widget, name = step.Name, close = step.Close] {
        const QString file = QDir(tour->Folder).filePath(name + QStringLiteral(".png"));
        const bool saved = widget && widget->grab().save(file);
        if (!saved) ++tour->Failed;
        std::fprintf(stderr, "grelo: screenshot %s %s\n", qPrintable(file), saved ? "written" : "failed");
        if (close)
            close();
        else if (widget)
            widget->hide();
        QTimer::singleShot(50, [tour] { RunStep(tour); });
    });
}
} // namespace

void AddScreenshotStep(TScreenshotStep step) { Steps().push_back(std::move(step)); }

void RunScreenshotTour(const QString& folder, std::function<void(int failed)> done)
{
    QDir().mkpath(folder);
    auto tour = std::make_shared<TTour>();
    tour->Folder = folder;
    tour->Done = std::move(done);
    RunStep(tour);
}
