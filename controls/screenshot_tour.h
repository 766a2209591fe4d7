// Pictures of the windows for the documentation (scripts/screenshot.sh).
// A window's code registers a step where the window is created; with the
// environment variable GRELO_SCREENSHOT_DIR set, the program, once its
// document is open, saves the main window as main_window.png and then runs
// the steps in order: Show opens its window without waiting (show(), never
// exec()) on the open document and returns the widget to picture; once it
// has had time to paint it is saved as <folder>/<Name>.png, and Close puts
// the window away again. Then the program ends.
#pragma once

#include <QString>
#include <functional>

class QWidget;

struct TScreenshotStep {
    QString Name;                   // file name without ".png", e.g. "normal_view"
    std::function<QWidget*()> Show; // nullptr: the step is skipped
    std::function<void()> Close;    // without one the widget is hidden
    int SettleMs = 400;             // time to lay out and paint before the picture
};

void AddScreenshotStep(TScreenshotStep step);
// Runs every registered step on the UI thread's event loop; done gets the
// number of pictures that could not be taken.
void RunScreenshotTour(const QString& folder, std::function<void(int failed)> done);
