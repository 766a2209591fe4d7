/*
 * Saves and restores a window's normal geometry and maximised flag, and the ticked state of a list
 * of actions, through a TFormPlacementStore keyed by a name. Restoring checks the stored rectangle
 * against the screens' available areas, so a window is not moved to where no screen shows it.
 */
#include "controls/form_placement.h"

#include "persistence/form_placement_store.h"
#include "persistence/program_settings.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
QString NameOf(const QWidget* w, const QString& name) { return name.isEmpty() ? w->objectName() : name; }

bool OnSomeScreen(const QRect& r)
{
    for (const QScreen* s : QGuiApplication::screens())
        if (s->availableGeometry().intersects(r)) return true;
    return false;
}
} // namespace

void SaveFormPlacement(const QWidget* window, const QString& name)
{
    if (!window) return;
    // normalGeometry is stored rather than geometry, so a maximised window keeps the size it
    // returns to when it is restored to normal.
    TFormPlacementStore(NameOf(window, name)).WriteGeometry(window->normalGeometry(), window->isMaximized());
}

bool RestoreFormPlacement(QWidget* window, const QString& name)
{
    if (!window || !ProgramSettings.sProgram.SaveWindowPosition) return false;
    QRect r;
    bool maximized = false;
    if (!TFormPlacementStore(NameOf(window, name)).ReadGeometry(r, maximized)) return false;
    // Touching any screen is enough, so a rectangle that is only partly visible is still used as
    // stored.
    if (OnSomeScreen(r)) window->setGeometry(r);
    else window->resize(r.size());
    if (maximized) window->setWindowState(window->windowState() | Qt::WindowMaximized);
    return true;
}

void SaveCheckedActions(const QString& name, const QList<QAction*>& actions)
{
    QList<bool> checked;
    for (const QAction* a : actions) checked << (a && a->isChecked());
    TFormPlacementStore(name).WriteBoolList(QStringLiteral("Checked"), checked);
}

void RestoreCheckedActions(const QString& name, const QList<QAction*>& actions)
{
    QList<bool> current;
    for (const QAction* a : actions) current << (a && a->isChecked());
    // The current ticks are passed as the fallback list; stored[i] is then read for each checkable
    // action.
    const QList<bool> stored = TFormPlacementStore(name).ReadBoolList(QStringLiteral("Checked"), current);
    for (int i = 0; i < actions.size(); ++i)
        if (actions[i] && actions[i]->isCheckable()) actions[i]->setChecked(stored[i]);
}
