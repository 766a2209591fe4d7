// The main window's command table: its menus, one row per command (menu item
// and tool button) and the order of the tool bar.
#pragma once

#include "shell/command_table.h"

class TKorvelaApp;

struct TMainCommands {
    static QList<TMenuEntry> Menus();
    static std::vector<TCommandRow> Rows(TKorvelaApp& app);
    // Tool bar: Open | SaveAs | Undo | Resources, Bindings | Search |
    // Single, Multi | Fill | Logic, Planner | Print.
    static QStringList Buttons();
};
