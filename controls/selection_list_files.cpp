/*
 * Saves and restores which items of list widgets are selected, using selection-list files. Each
 * item carries its resource kind under SelectionKindRole, and a list's kind is taken from its
 * first item. Saving writes the selected items whose kind reads as a number, as kind and text
 * pairs. Loading clears every selection, then selects each item whose text matches an entry of the
 * list's kind.
 */
#include "controls/selection_list_files.h"

#include "model/interaction.h"
#include "persistence/selection_list_file.h"

#include <QListWidget>

namespace {
int KindOfList(const QListWidget* list)
{
    // An empty list, or one whose first item has no numeric kind, gets -1.
    if (!list || list->count() == 0) return -1;
    bool ok = false;
    const int kind = list->item(0)->data(SelectionKindRole).toInt(&ok);
    return ok ? kind : -1;
}
} // namespace

bool SaveSelectionLists(const QString& path, const QList<QListWidget*>& lists)
{
    std::vector<TSelectionEntry> entries;
    for (const QListWidget* list : lists) {
        if (!list) continue;
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem* item = list->item(i);
            if (!item->isSelected()) continue;
            bool ok = false;
            const int kind = item->data(SelectionKindRole).toInt(&ok);
            if (ok) entries.push_back({static_cast<TRessourceType>(kind), item->text()});
        }
    }
    return WriteSelectionListFile(path, entries);
}

bool LoadSelectionLists(const QStringList& paths, const QList<QListWidget*>& lists, TInteraction& interaction)
{
    for (QListWidget* list : lists)
        if (list) list->clearSelection();
    bool good = true;
    for (const QString& path : paths) {
        const TSelectionListRead read = ReadSelectionListFile(path);
        if (!read.Found) continue;
        for (const TSelectionEntry& e : read.Entries) {
            for (QListWidget* list : lists) {
                if (KindOfList(list) != e.Kind) continue;
                for (int i = 0; i < list->count(); ++i)
                    if (list->item(i)->text() == e.Name) list->item(i)->setSelected(true);
            }
        }
        // Selections already made from this file are kept. Later files are not read, and the
        // result is false.
        if (read.BadLine > 0) {
            interaction.ShowMessage(SelectionListUnknownTypeText);
            good = false;
            break;
        }
    }
    // Every non-empty list ends with at least one selected item, the first one when nothing
    // matched.
    for (QListWidget* list : lists)
        if (list && list->count() > 0 && list->selectedItems().isEmpty()) list->item(0)->setSelected(true);
    return good;
}
