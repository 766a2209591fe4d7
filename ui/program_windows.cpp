#include "ui/program_windows.h"

#include "ui/korvela_app.h"
#include "ui/open_document.h"

#include <QObject>

// One block per window: make it, register its hook with main.Windows(), and
// add its screenshot step (ui/screenshot_tour.h).
TProgramWindows::TProgramWindows(TKorvelaApp& main, TOpenDocument& document)
{
    (void)main;
    (void)document;
}

TProgramWindows::~TProgramWindows()
{
    while (!fWindows.empty()) fWindows.pop_back();
}
