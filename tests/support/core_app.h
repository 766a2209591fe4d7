// A QCoreApplication for tests without widgets that need an event loop
// (queued calls); created once for the whole test program unless one exists.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

inline QCoreApplication* EnsureCoreApp()
{
    if (QCoreApplication* app = QCoreApplication::instance()) return app;
    static int argc = 1;
    static char name[] = "grelo_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return app;
}

// Processes events until the condition holds (false after the time limit).
template <class Pred>
bool ProcessEventsUntil(Pred pred, int ms = 60000)
{
    const QDeadlineTimer deadline(ms);
    QTimer wake; // the wait for events ends at least this often
    wake.start(20);
    while (!pred()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}
