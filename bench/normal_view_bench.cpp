// Normal view figures on the planned L school, on the offscreen platform:
// the time from a drop on the grid (a placed binding of the shown class moved
// to another cell, through the move history and the layer's announcement) to
// the end of the grid's repaint, and the time to compute the drag tint of a
// whole week for a three-hour binding; beside them the shares of a drop: the
// undo step it records and the repaint alone. Each figure is the median over many
// drops or bindings; settings and undo files live in a temporary folder.
#include "bindings/binding_creator.h"
#include "model/kodata.h"
#include "model/touple.h"
#include "persistence/grelo_document.h"
#include "persistence/program_settings.h"
#include "persistence/schedule_labels.h"
#include "persistence/settings_store.h"
#include "samples/school_generator.h"
#include "views/drop_trial.h"
#include "document/open_document.h"
#include "views_ui/normal_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    SetGreloSettingsFile(dir.filePath(QStringLiteral("grelo.ini")));
    qputenv("TMPDIR", dir.path().toUtf8());
    ProgramSettings.SetFolders(dir.path(), dir.path());
    TKoData::RebuildBindingsHook = RebuildAllBindings;
    TSilentInteraction silent;
    SetDefaultInteraction(&silent);

    const QString name = SchoolSizeName(TSchoolSize::L);
    const QString path = dir.filePath(QStringLiteral("bench.grl"));
    {
        TGrelo g(path);
        g.MainData = MakeSchool(TSchoolSize::L, 1);
        ApplyLabelsToDocument(ProgramSettings.sGrelo, *g.MainData);
        // The sample schools hold no three-hour bindings: each of the first
        // classes gets one with its main teacher, placed by the fill.
        TKoData& d = *g.MainData;
        for (int i = 1; i < d.ClasList.Count() && i <= 20; ++i) {
            TClas* c = d.ClasList[i];
            if (c->fHoldMedlemmer.empty() && c->MainTeacher)
                d.CreatePrimaryBinding(c->MainTeacher, c, d.NoRoom, 3, d.NoPeriod, d.NoRule, d.NoSubject);
        }
        d.FillTables();
        if (!g.SavetoFile(false)) return 1;
    }
    TOpenDocument document;
    if (!document.Open(path, false)) return 1;
    TKoData& data = *document.Data();

    TSingleGrelo view(document);
    view.resize(1000, 640);
    TClas* clas = data.ClasList.Count() > 1 ? data.ClasList[1] : nullptr;
    if (!clas) return 1;
    view.Open(clas);
    QApplication::processEvents();
    QWidget* cells = view.Grid()->viewport();
    TTouple* moved = nullptr;

    // Drop to repaint: a one-hour binding of the class moved around the week
    // by plain drops delivered to the grid, each followed by a full repaint.
    std::vector<double> drops;
    for (int round = 0; round < 60; ++round) {
        moved = nullptr;
        for (int d = 1; d <= view.Model().Days() && !moved; ++d)
            for (int h = 1; h <= view.Model().Hours() && !moved; ++h) {
                TTouple* t = view.Model().GetTouple(d, h);
                if (t && t->GetModuleSize() == 1 && !t->fUnmovable) moved = t;
            }
        if (!moved) break;
        const int toDay = 1 + (round % data.Greloperiod()), toHour = 1 + (round * 3) % data.Grelotimer();
        if (view.Model().GetToupleAtLine(toDay, toHour, 0) == moved) continue;
        // A refused drop would wait for its message: only drops that land.
        TViewDrop drop;
        drop.Source = moved;
        drop.FromGrid = true;
        drop.Day = toDay;
        drop.Hour = toHour;
        drop.Target = view.Model().GetToupleAtLine(toDay, toHour, 0);
        drop.Ressource = clas;
        if (TViewEditing(document).TestDrop(drop) != 0) continue;
        // Picked with Space on its cell, put with Space on the target: the
        // view's own drop of a lesson from the grid.
        const int fromDay = moved->Day(), fromHour = moved->Hour();
        view.Grid()->SetCurrent(fromDay, fromHour);
        QKeyEvent pick(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(view.Grid(), &pick);
        view.Grid()->SetCurrent(toDay, toHour);
        const int steps = document.Moves().GetBookMarkLibrary().GetCount();
        QKeyEvent put(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        const auto t0 = Clock::now();
        QCoreApplication::sendEvent(view.Grid(), &put);
        cells->repaint();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (document.Moves().GetBookMarkLibrary().GetCount() > steps && view.LastRefusal() == 0) drops.push_back(ms);
    }

    // The undo step a drop records (the move history's bookmark file), for
    // the share of recording in a drop.
    std::vector<double> marks;
    for (int round = 0; round < 10; ++round) {
        const auto t0 = Clock::now();
        document.Moves().AddBookMark(QStringLiteral("bench"));
        marks.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }

    // The repaint alone (no change), for the share of drawing in a drop.
    std::vector<double> paints;
    for (int round = 0; round < 30; ++round) {
        view.Grid()->InvalidateGrid();
        const auto t0 = Clock::now();
        cells->repaint();
        paints.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }

    // The tint of a whole week for the three-hour bindings of the school.
    std::vector<double> tints;
    TDropTrial trial(data, document.ChainMode());
    int tried = 0, landed = 0, triedCells = 0;
    for (TTouple* t : data.ToupleList) {
        if (!t->IsStart() || t->GetModuleSize() != 3 || t->fUnmovable) continue;
        const auto t0 = Clock::now();
        const std::vector<TDropTrialResult> week = trial.TryWeek(t);
        tints.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        for (const TDropTrialResult& r : week) landed += r.Outcome != TDropOutcome::Refused ? 1 : 0;
        triedCells += static_cast<int>(week.size());
        if (++tried >= 40) break;
    }

    std::printf("normal_view_drop_to_repaint_ms %s %.2f ms\n", qPrintable(name), Median(drops));
    std::printf("normal_view_drop_to_repaint_max_ms %s %.2f ms\n", qPrintable(name),
                drops.empty() ? 0.0 : *std::max_element(drops.begin(), drops.end()));
    std::printf("normal_view_undo_step_ms %s %.2f ms\n", qPrintable(name), Median(marks));
    std::printf("normal_view_repaint_ms %s %.2f ms\n", qPrintable(name), Median(paints));
    std::printf("normal_view_drops %s %d count\n", qPrintable(name), static_cast<int>(drops.size()));
    std::printf("drag_tint_week_3h_ms %s %.2f ms\n", qPrintable(name), Median(tints));
    std::printf("drag_tint_week_3h_max_ms %s %.2f ms\n", qPrintable(name),
                tints.empty() ? 0.0 : *std::max_element(tints.begin(), tints.end()));
    std::printf("drag_tint_bindings %s %d count\n", qPrintable(name), tried);
    std::printf("drag_tint_cells_landing %s %d of %d cells\n", qPrintable(name), landed, triedCells);
    SetDefaultInteraction(nullptr);
    return 0;
}
