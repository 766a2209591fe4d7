// A QApplication on the offscreen platform for widget tests; created once
// for the whole test program unless one exists already. Call it before the
// first widget is made (in a fixture's constructor when widgets are members).
#pragma once

#include <QApplication>
#include <QByteArray>

inline QApplication* EnsureOffscreenApp()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "grelo_ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

// Fontconfig keeps its caches until the process ends; the leak checker of the
// sanitizer builds is told so (weak: another definition may take its place).
#if defined(__SANITIZE_ADDRESS__) || (defined(__has_feature) && __has_feature(address_sanitizer))
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
#endif
