#include "ui/program_windows.h"

#include "ui/korvela_app.h"
#include "ui/open_document.h"
#include "ui/screenshot_tour.h"
#include "ui/single_grelo.h"
#include "ui/ui_services.h"
#include "model/kodata.h"

#include <QObject>

// One block per window: make it, register its hook with main.Windows(), and
// add its screenshot step (ui/screenshot_tour.h).
TProgramWindows::TProgramWindows(TKorvelaApp& main, TOpenDocument& document)
{
    (void)main;
    (void)document;

    // The normal view.
    {
        auto view = std::make_unique<TSingleGrelo>(document);
        TSingleGrelo* v = view.get();
        main.Windows().ShowSingleTable = [v](TGreloObject* r, int day, int hour) { v->ShowSingleTable(r, day, hour); };
        main.Windows().ResetNormalViewRessource = [v] { v->ResetSingleTimeTableRessource(); };
        v->RequestAvailable = [&main](int kind) {
            const TGreloWindows& w = main.Windows();
            switch (kind) {
            case srRessource: return bool(w.ShowRessource);
            case srBinding: return bool(w.ShowBindingWindow);
            case srMultiTable: return bool(w.ShowMultiTable);
            case srSearch: return bool(w.ShowSearchAndReplace);
            default: return false;
            }
        };
        // A class whose week shows fault frames, and a teacher with a crowded cell.
        auto pick = [&document](bool clas) -> TGreloObject* {
            TKoData* data = document.Data();
            if (!data) return nullptr;
            TGreloObject* best = nullptr;
            int bestScore = -1;
            TTimeTable model(data);
            TRessourceList* list = data->GetListFromRessource(clas ? rtClas : rtTeacher);
            for (int i = 0; list && i < list->Count(); ++i) {
                TGreloObject* r = (*list)[i];
                if (r->StandardRessource) continue;
                model.SetRessource(r);
                int score = 0;
                for (int d = 1; d <= model.Days(); ++d)
                    for (int h = 1; h <= model.Hours(); ++h) {
                        TTouple* t = model.GetTouple(d, h);
                        if (!t) continue;
                        if (clas) score += data->ClasTrouble(t, d, h) ? 1 : 0;
                        else score += model.GetDifferentBindings(d, h) > 1 ? 1 : 0;
                    }
                if (score > bestScore) bestScore = score, best = r;
            }
            return best;
        };
        for (const bool clas : {true, false}) {
            TScreenshotStep step;
            step.Name = clas ? QStringLiteral("normal_view_class") : QStringLiteral("normal_view_teacher");
            step.Show = [v, pick, clas]() -> QWidget* {
                v->resize(1000, 640);
                v->Open(pick(clas));
                return v;
            };
            step.Close = [v] { v->hide(); };
            step.SettleMs = 600;
            AddScreenshotStep(step);
        }
        fWindows.push_back(std::move(view));
    }
}

TProgramWindows::~TProgramWindows()
{
    while (!fWindows.empty()) fWindows.pop_back();
}
