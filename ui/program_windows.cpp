#include "ui/program_windows.h"

#include "bindings/binding_dialog.h"
#include "bindings/binding_editor.h"
#include "bindings/binding_status_report.h"
#include "model/kodata.h"
#include "ui/korvela_app.h"
#include "ui/open_document.h"
#include "ui/screenshot_tour.h"

#include <QObject>

// One block per window: make it, register its hook with main.Windows(), and
// add its screenshot step (ui/screenshot_tour.h).
TProgramWindows::TProgramWindows(TKorvelaApp& main, TOpenDocument& document)
{
    (void)main;
    (void)document;

    // The binding editor, the status report and the binding dialog.
    {
        auto* editor = new TBindingEditor(nullptr, &document);
        auto* report = new TBindingStatusReport(nullptr, &document, editor);
        auto* dialog = new TBindingDialog(nullptr, &document, editor);
        dialog->SetStatusReport(report);
        fWindows.emplace_back(editor);
        fWindows.emplace_back(report);
        fWindows.emplace_back(dialog);
        main.Windows().ShowBindingWindow = [dialog](TGreloObject* r, TTouple* t) { dialog->ShowBindingWindow(r, t); };
        main.Windows().EditBinding = [editor](TTouple* t) { return editor->EditBinding(t); };
        // Pictures on the open sample school: its first teacher and its first binding.
        auto firstTeacher = [&document]() -> TGreloObject* {
            TKoData* d = document.Data();
            return d && d->TeacherList.Count() > 1 ? d->TeacherList[1] : nullptr;
        };
        AddScreenshotStep({QStringLiteral("binding_dialog"), [dialog, firstTeacher]() -> QWidget* {
                               dialog->PrepareShowing(firstTeacher(), nullptr);
                               dialog->show();
                               return dialog;
                           },
                           [dialog] { dialog->hide(); }});
        AddScreenshotStep({QStringLiteral("binding_editor"), [editor, &document]() -> QWidget* {
                               TKoData* d = document.Data();
                               TTouple* longest = nullptr;
                               if (d)
                                   for (TTouple* t : d->ToupleList)
                                       if (t->StartTouple() == t && (!longest || t->GetModuleSize() > longest->GetModuleSize()))
                                           longest = t;
                               if (!editor->BeginEdit(longest)) return nullptr;
                               editor->show();
                               return editor;
                           },
                           [editor] {
                               editor->reject();
                               editor->EndEdit();
                           }});
        AddScreenshotStep({QStringLiteral("binding_status_report"), [report, firstTeacher]() -> QWidget* {
                               report->PrepareShowing(firstTeacher());
                               report->show();
                               return report;
                           },
                           [report] { report->hide(); }});
    }
}

TProgramWindows::~TProgramWindows()
{
    while (!fWindows.empty()) fWindows.pop_back();
}
