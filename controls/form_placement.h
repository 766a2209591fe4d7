// Window placement of the participating windows (main window, resource
// editor, normal view), kept per window name below "FormPlacements", plus the
// ticked state of a window's menu items (colour modes).
#pragma once

#include <QList>
#include <QString>

class QAction;
class QWidget;

// The window's object name when no name is given.
void SaveFormPlacement(const QWidget* window, const QString& name = QString());
// Restores size, position and the maximised state when the program keeps
// window positions (SaveWindowPosition) and a placement was stored. A stored
// position that lies on no screen is not used; the size still is.
bool RestoreFormPlacement(QWidget* window, const QString& name = QString());

void SaveCheckedActions(const QString& name, const QList<QAction*>& actions);
void RestoreCheckedActions(const QString& name, const QList<QAction*>& actions);
