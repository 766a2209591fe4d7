#include "ui/program_windows.h"

#include "interchange/exchange_commands.h"
#include "ui/korvela_app.h"
#include "ui/open_document.h"
#include "ui/screenshot_tour.h"

#include <QObject>
#include <QPointer>

// One block per window: make it, register its hook with main.Windows(), and
// add its screenshot step (ui/screenshot_tour.h).
TProgramWindows::TProgramWindows(TKorvelaApp& main, TOpenDocument& document)
{
    (void)main;
    (void)document;

    // Exchange with other systems: calendar export, WinLD and MPL files,
    // period and bell-time imports (interchange/exchange_commands.h).
    {
        auto exchange = std::make_unique<TExchangeCommands>(document, &main);
        QPointer<TExchangeCommands> x(exchange.get());
        TGreloWindows& w = main.Windows();
        w.ShowCalendarExport = [x] { if (x) x->ShowCalendarExport(); };
        w.ExportWinLD = [x] { if (x) x->ExportWinLD(); };
        w.ImportWinLD = [x] { return x ? x->ImportWinLD() : QString(); };
        w.ExportMordal = [x] { if (x) x->ExportMordal(); };
        w.ImportPeriods = [x] { if (x) x->ImportPeriods(); };
        w.ImportBellTimes = [x] { if (x) x->ImportBellTimes(); };
        AddScreenshotStep({QStringLiteral("calendar_export"),
                           [x]() -> QWidget* { return x ? x->ShowCalendarFormModeless() : nullptr; },
                           [x] { if (x) x->CloseCalendarForm(); }});
        fWindows.push_back(std::move(exchange));
    }
}

TProgramWindows::~TProgramWindows()
{
    while (!fWindows.empty()) fWindows.pop_back();
}
