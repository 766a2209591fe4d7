#include "ui/program_windows.h"

#include "ui/korvela_app.h"
#include "ui/open_document.h"

#include "ui/multi_grelo.h"
#include "ui/screenshot_tour.h"
#include "ui/search_and_replace.h"

#include <QComboBox>
#include <QObject>

// One block per window: make it, register its hook with main.Windows(), and
// add its screenshot step (ui/screenshot_tour.h).
TProgramWindows::TProgramWindows(TKorvelaApp& main, TOpenDocument& document)
{
    (void)main;
    (void)document;

    // Search and replace (modal).
    {
        auto* w = new TSearchAndReplace(document);
        fWindows.emplace_back(w);
        main.Windows().ShowSearchAndReplace = [w] { w->exec(); };
        AddScreenshotStep({QStringLiteral("search_and_replace"), [w]() -> QWidget* {
                               w->show();
                               // A search that lists something: the first teacher after the built-in one.
                               if (w->SearchLists[skTeacher]->count() > 2) w->SearchLists[skTeacher]->setCurrentIndex(2);
                               return w;
                           }});
    }

    // Overview (modal).
    {
        auto* w = new TMultiGrelo(document);
        fWindows.emplace_back(w);
        main.Windows().ShowMultiTable = [w](TGreloObject* r) { w->ShowMultiTable(r); };
        AddScreenshotStep({QStringLiteral("overview"), [w]() -> QWidget* {
                               w->LineUp(rtTeacher);
                               w->show();
                               // The blocking buttons as Alt shows them under a cell.
                               w->TableGrid->SetCurrent(1, 2);
                               w->PlaceBlockButtons(1, 2);
                               return w;
                           }});
    }
}

TProgramWindows::~TProgramWindows()
{
    while (!fWindows.empty()) fWindows.pop_back();
}
