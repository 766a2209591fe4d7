#include "ui/program_windows.h"

#include "model/kodata.h"
#include "model/teacher.h"
#include "ui/korvela_app.h"
#include "ui/open_document.h"
#include "ui/screenshot_tour.h"
#include "resources_ui/ressource_window.h"

#include <QObject>

// One block per window: make it, register its hook with main.Windows(), and
// add its screenshot step (ui/screenshot_tour.h).
TProgramWindows::TProgramWindows(TKorvelaApp& main, TOpenDocument& document)
{
    (void)main;
    (void)document;

    // The resource editor.
    {
        auto* editor = new TRessourceWindow(document);
        fWindows.emplace_back(editor);
        main.Windows().ShowRessource = [editor](TGreloObject* r) { editor->ShowFor(r); };
        AddScreenshotStep({.Name = QStringLiteral("ressource_window"), .Show = [editor, &document]() -> QWidget* {
                               // A teacher with blockings to show.
                               TGreloObject* shown = nullptr;
                               if (TKoData* d = document.IsOpen() ? document.Data() : nullptr)
                                   for (TTeacher* t : d->TeacherList)
                                       for (int day = 1; !shown && !t->StandardRessource && day <= d->Greloperiod(); ++day)
                                           for (int h = 1; !shown && h <= d->Grelotimer(); ++h)
                                               if (t->GetBlock(day, h) != 0) shown = t;
                               editor->ShowFor(shown);
                               return editor;
                           }});
    }
}

TProgramWindows::~TProgramWindows()
{
    while (!fWindows.empty()) fWindows.pop_back();
}
