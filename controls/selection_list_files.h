// Saving and loading the selection of resource list boxes as ".tsl" files
// (print selection, resource selection dialogs, binding dialog, lock dialog).
// Every item of such a list box carries its resource type (TRessourceType)
// in SelectionKindRole; its text is the resource name.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

class QListWidget;
class TInteraction;

constexpr int SelectionKindRole = Qt::UserRole + 40;

// Writes the selected items of every list box (teachers, classes, rooms and
// subjects only). False when the file could not be written.
bool SaveSelectionLists(const QString& path, const QList<QListWidget*>& lists);
// Clears every selection, then selects by the files' lines (missing files
// are skipped): each line selects the items of that name in the list box
// whose first item is of the line's type. A line with another prefix stops
// the load with "Ukendt resourcetype (måske defekt fil". Afterwards a list
// box without any selection selects its first item. False after a bad line.
bool LoadSelectionLists(const QStringList& paths, const QList<QListWidget*>& lists, TInteraction& interaction);
