#include "ui/program_windows.h"

#include "model/kodata.h"
#include "model/teacher.h"
#include "printing/print_window.h"
#include "resources_ui/ressource_window.h"
#include "ui/korvela_app.h"
#include "ui/open_document.h"
#include "ui/screenshot_tour.h"

#include <QListWidget>
#include <QObject>

// One block per window: make it, register its hook with main.Windows(), and
// add its screenshot step (ui/screenshot_tour.h).
TProgramWindows::TProgramWindows(TKorvelaApp& main, TOpenDocument& document)
{
    {
        // The print window: modal from the main window's print command.
        auto print = std::make_unique<TUdskrifter>(document, &main);
        TUdskrifter* w = print.get();
        main.Windows().ShowPrint = [w] {
            w->Prepare();
            w->exec();
        };
        AddScreenshotStep({QStringLiteral("print_window"), [w]() -> QWidget* {
                               w->Prepare();
                               for (int i = 0; i < 2; ++i)
                                   for (int r = 0; r < std::min(3, w->Lists[i]->count()); ++r) w->Lists[i]->item(r)->setSelected(true);
                               w->show();
                               return w;
                           },
                           [w] { w->hide(); }});
        AddScreenshotStep({QStringLiteral("print_preview"), [w]() -> QWidget* { return w->ShowPreview(); },
                           [w] { w->done(0); }});
        print.release(); // owned by the main window
    }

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
