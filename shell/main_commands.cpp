/*
 * The main window's command table: the menus, the tool bar order, and one TCommandRow per menu
 * item or button, each with its action, enable condition, flags and optional button data. The rows
 * are plain data. Their lambdas capture references to the application window, its window hooks
 * (TGreloWindows) and its open document, so they call those objects when the action is triggered.
 * TCommandTable reads this table to build the menus and the tool bar.
 */
#include "shell/main_commands.h"

#include "model/ui_texts.h"
#include "shell/main_window.h"
#include "controls/toolbar_icons.h"
#include "controls/ui_services.h"

#include <QAction>

namespace {
// A short alias, so the many rows below stay on few lines.
QString T(int n) { return GetUIText(n); }

// These strings serve as the menus' object names and as the Menu key of each row. A row whose Menu
// matches none of them has no menu to go into.
const QString File = QStringLiteral("FileMenu");
const QString ImportFrom = QStringLiteral("MenuItem_ImportFromTimetable");
const QString Input = QStringLiteral("MenuInput");
const QString Timetable = QStringLiteral("Grelo1");
const QString Tools = QStringLiteral("MenuTools");
const QString Help = QStringLiteral("MenuHelp");

using W = TEnabledWhen;
} // namespace

// The third field names the parent menu. Only ImportFrom has one, so it becomes a submenu of File,
// and it comes after File because its parent must already exist.
QList<TMenuEntry> TMainCommands::Menus()
{
    return {
        {File, T(192), {}},
        {Input, T(254), {}},
        {Timetable, T(593), {}},
        {Tools, T(628), {}},
        {Help, T(219), {}},
        {ImportFrom, T(244), File},
    };
}

// Each string is a row's .Button value, and "|" stands for a separator. A button shows only if a
// row with that Button name exists, so renaming one side needs the other renamed too.
QStringList TMainCommands::Buttons()
{
    return {QStringLiteral("OpenButton"),
            QStringLiteral("|"),
            QStringLiteral("SaveAsBtn"),
            QStringLiteral("|"),
            QStringLiteral("ToolButtonUndo"),
            QStringLiteral("|"),
            QStringLiteral("RessourcesBtn"),
            QStringLiteral("BindingsButton"),
            QStringLiteral("|"),
            QStringLiteral("SearchAndReplaceButton"),
            QStringLiteral("|"),
            QStringLiteral("SingleTableButton"),
            QStringLiteral("MultiTableButton"),
            QStringLiteral("|"),
            QStringLiteral("FillTableButton"),
            QStringLiteral("|"),
            QStringLiteral("LogicReportButton"),
            QStringLiteral("SchedulingProgressButton"),
            QStringLiteral("|"),
            QStringLiteral("PrintButton")};
}

// Every command of the main window. Flags: cfBookmark records a command
// bookmark first; cfKeepEnabled leaves the other commands enabled meanwhile;
// cfDirect runs the action as it is (it does both itself). Available: the
// window the command opens is registered (TGreloWindows).
std::vector<TCommandRow> TMainCommands::Rows(TKorvelaApp& app)
{
    // References to the window's own members, which the action lambdas capture so that they call
    // this window's hooks and document.
    TGreloWindows& w = app.fWindows;
    TOpenDocument& doc = app.fDocument;
    // Returns a predicate bound to the hook by reference. Availability is checked whenever the
    // table asks, not when the row is built, so hooks assigned to fWindows later still count.
    auto has = [](const auto& hook) { return [&hook] { return static_cast<bool>(hook); }; };
    // A separator is a row with the name "-" and no action.
    auto separator = [](const QString& menu) { return TCommandRow{.Menu = menu, .Name = QStringLiteral("-")}; };

    // The File rows. Rows with cfDirect run their action without RunCommand's bookmark, disabling
    // and exception catch, because the methods they call (such as GemGrelo, GemGreloSom and
    // Opretnytgrelo) do their own enabling. Rows without .Enabled or .Available take the
    // TCommandRow defaults. The Pendo imports differ: the period import needs an open document,
    // while the bell-time import has cfKeepEnabled and keeps the other commands enabled while it
    // runs.
    std::vector<TCommandRow> rows = {
        // --- File ---
        {.Menu = File, .Name = "menuOpretnytgrelo", .Text = T(115), .Flags = cfDirect,
         .Action = [&app](QAction*) { app.Opretnytgrelo(); }},
        {.Menu = File, .Name = "menuHentGrelo", .Text = T(295), .Shortcut = QKeySequence(Qt::CTRL | Qt::Key_O),
         .Action = [&app](QAction*) { app.OpenCommand(); },
         .Button = "OpenButton", .Hint = T(230), .Image = tiOpen, .ButtonEnabled = W::Enabled},
        // Ctrl+S is the window's own key, caught before any window sees it.
        {.Menu = File, .Name = "MenuGemgrelo", .Text = T(494), .KeyText = "Ctrl+S", .Enabled = W::DocumentOpen,
         .Flags = cfDirect, .Action = [&app](QAction*) { app.GemGrelo(); }},
        {.Menu = File, .Name = "MenuGemgrelosom", .Text = T(485), .Enabled = W::DocumentOpen, .Flags = cfDirect,
         .Action = [&app](QAction*) { app.GemGreloSom(); },
         .Button = "SaveAsBtn", .Hint = T(485), .Image = tiSaveAs, .ButtonEnabled = W::EnabledDocumentOpen},
        {.Menu = File, .Name = "menuLukgrelo", .Text = T(94), .Enabled = W::DocumentOpen,
         .Action = [&app](QAction*) { app.CloseCommand(); }},
        separator(File),
        {.Menu = File, .Name = "MenuItem_WinLD_Import", .Text = "Import von WinLD",
         .Available = has(w.ImportWinLD), .Action = [&app](QAction*) { app.WinLDImportCommand(); }},
        {.Menu = File, .Name = "MenuItem_WinLD_Export", .Text = "Export nach WinLD", .Enabled = W::EnabledDocumentOpen,
         .Available = has(w.ExportWinLD), .Action = [&w](QAction*) { w.ExportWinLD(); }},
        {.Menu = File, .Name = "MenuItem_CSV_Import", .Text = T(368), .Enabled = W::Enabled,
         .Action = [&app](QAction*) { app.CsvImport(); }},
        {.Menu = File, .Name = "MenuItem_CSV_Export", .Text = T(367), .Enabled = W::EnabledDocumentOpen,
         .Action = [&app](QAction*) { app.CsvExport(false, true); }},
        {.Menu = File, .Name = "MenuItem_CSV_Import_Periods", .Text = "Importer periodebetegnelser fra Pendo",
         .Enabled = W::DocumentOpen, .Available = has(w.ImportPeriods),
         .Action = [&w](QAction*) { w.ImportPeriods(); }},
        {.Menu = File, .Name = "MenuItem_CSV_Import_BellTime", .Text = "Importer ringetider fra Pendo",
         .Flags = cfKeepEnabled, .Available = has(w.ImportBellTimes),
         .Action = [&w](QAction*) { w.ImportBellTimes(); }},
    };
    // Import from another timetable: the item's tag chooses what is copied.
    struct TImportItem {
        // The object name of the menu item.
        const char* Name;
        QString Text;
        // The value passed to ImportFromOtherTimetable, which decides what is copied.
        int Tag;
        // False gives the row cfHidden. The item exists but does not show.
        bool Visible;
    };
    // The tags are not in menu order: rooms 2, classes 1, teachers 0, subjects 3, rules 4, periods
    // 5, colours 6. Each item keeps its own tag, so reordering the lines does not change what an
    // item imports.
    const TImportItem imports[] = {
        {"MenuItem_ImportFromTimetable_Rooms", T(477), 2, true},
        {"MenuItem_ImportFromTimetable_Clases", T(418) + QStringLiteral(", ") + T(90), 1, true},
        {"MenuItem_ImportFromTimetable_Teachers", QStringLiteral("Lærerindstillinger fra andet grelo"), 0, false},
        {"MenuItem_ImportFromTimetable_Subjects", QStringLiteral("Fag fra andet grelo"), 3, false},
        {"MenuItem_ImportFromTimetable_Rules", QStringLiteral("Regler fra andet grelo"), 4, false},
        {"MenuItem_ImportFromTimetable_Periods", QStringLiteral("Perioder fra andet grelo"), 5, false},
        {"MenuItem_ImportFromTimetable_Colors", T(290), 6, true},
    };
    for (const TImportItem& item : imports) {
        // Copied into a local so that the lambda captures the number by value. The loop variable's
        // storage ends with the loop.
        const int tag = item.Tag;
        // The tag is also stored as the row's Data, so it travels with the action.
        rows.push_back({.Menu = ImportFrom, .Name = QLatin1String(item.Name), .Text = item.Text,
                        .Flags = item.Visible ? cfNone : cfHidden, .Data = tag,
                        .Action = [&doc, tag](QAction*) { doc.ImportFromOtherTimetable(tag); }});
    }
    // The rows after the import submenu: the rest of File, then Input, Timetable, Tools and Help.
    // The MenuBindinger row passes -srBinding so that OpenRequested treats the call as the command
    // itself, since the row's cfBookmark already took the bookmark. The Faggrelo1 and
    // MenuSchedulingProgress rows use cfDirect because SingleTableCommand and PlannerCommand
    // record the bookmark and disable the other commands themselves.
    const std::vector<TCommandRow> more = {
        {.Menu = File, .Name = "MenuItem_CSV_Export_UniC", .Text = "Eksporter CSV-fil til itslearning (Intra)",
         .Enabled = W::EnabledDocumentOpen, .Flags = cfHidden, .Action = [&app](QAction*) { app.CsvExport(false, false); }},
        {.Menu = File, .Name = "MenuItem_CSV_Export_Daytext", .Text = "Eksporter til fagdagsgrelo og UC-system",
         .Enabled = W::EnabledDocumentOpen, .Flags = cfHidden, .Action = [&app](QAction*) { app.CsvExport(true, true); }},
        {.Menu = File, .Name = "MenuItem_ExportToMordal", .Text = "Export nach Mordal", .Enabled = W::EnabledDocumentOpen,
         .Flags = cfKeepEnabled, .Available = has(w.ExportMordal), .Action = [&w](QAction*) { w.ExportMordal(); }},
        {.Menu = File, .Name = "MenuItem_ICalendar_Export", .Text = T(369), .Enabled = W::EnabledDocumentOpen,
         .Available = has(w.ShowCalendarExport), .Action = [&w](QAction*) { w.ShowCalendarExport(); }},
        separator(File),
        {.Menu = File, .Name = "menuUdskriv", .Text = T(435), .Enabled = W::DocumentOpen, .Available = has(w.ShowPrint),
         .Action = [&w](QAction*) { w.ShowPrint(); },
         .Button = "PrintButton", .Hint = T(232), .Image = tiPrint, .ButtonEnabled = W::EnabledHasLessons},
        separator(File),
        {.Menu = File, .Name = "FileExitItem", .Text = T(173), .Shortcut = QKeySequence(Qt::ALT | Qt::Key_X),
         .Flags = cfDirect, .Action = [&app](QAction*) { app.close(); }},

        // --- Input ---
        {.Menu = Input, .Name = "MenuRessourcer", .Text = T(472), .Enabled = W::DocumentOpen, .Flags = cfBookmark,
         .Available = has(w.ShowRessource), .Action = [&w](QAction*) { w.ShowRessource(nullptr); },
         .Button = "RessourcesBtn", .Hint = T(233), .Image = tiRessources, .ButtonEnabled = W::EnabledDocumentOpen},
        {.Menu = Input, .Name = "MenuBindinger", .Text = T(643), .Enabled = W::EnabledDocumentOpen, .Flags = cfBookmark,
         .Available = has(w.ShowBindingWindow),
         .Action = [&app](QAction*) { app.OpenRequested(-srBinding, nullptr, nullptr); },
         .Button = "BindingsButton", .Hint = T(224), .Image = tiBindings, .ButtonEnabled = W::EnabledDocumentOpen},
        // The question comes first; the bookmark only when the user goes on.
        {.Menu = Input, .Name = "MainMenuDeleteAllBindings", .Text = T(133), .Enabled = W::HasLessons,
         .Action = [&app, &doc](QAction* sender) { doc.DeleteAllBindings(app.CommandStep(sender)); }},

        // --- Timetable ---
        {.Menu = Timetable, .Name = "Faggrelo1", .Text = T(541), .Enabled = W::HasLessons, .Flags = cfDirect,
         .Available = has(w.ShowSingleTable), .Action = [&app](QAction* sender) { app.SingleTableCommand(sender); },
         .Button = "SingleTableButton", .Hint = T(235), .Image = tiSingleTable, .ButtonEnabled = W::EnabledHasLessons},
        {.Menu = Timetable, .Name = "Oversigtsgrelo1", .Text = T(384), .Enabled = W::HasLessons, .Flags = cfBookmark,
         .Available = has(w.ShowMultiTable), .Action = [&w](QAction*) { w.ShowMultiTable(nullptr); },
         .Button = "MultiTableButton", .Hint = T(229), .Image = tiMultiTable, .ButtonEnabled = W::EnabledHasLessons},
        {.Menu = Timetable, .Name = "MenuSchedulingProgress", .Text = T(428), .Enabled = W::EnabledPlannable,
         .Flags = cfDirect, .Available = has(w.ShowPlanner),
         .Action = [&app](QAction* sender) { app.PlannerCommand(sender); },
         .Button = "SchedulingProgressButton", .Hint = T(231), .Image = tiPlanner, .ButtonEnabled = W::EnabledPlannable},

        // --- Tools ---
        {.Menu = Tools, .Name = "MenuLogicReport", .Text = T(320), .Enabled = W::HasLessons,
         .Available = has(w.ShowLogicReport), .Action = [&w](QAction*) { w.ShowLogicReport(); },
         .Button = "LogicReportButton", .Hint = T(228), .Image = tiLogicReport, .ButtonEnabled = W::EnabledHasLessons},
        {.Menu = Tools, .Name = "MenuFillTables", .Text = T(250), .Enabled = W::HasLessons, .Flags = cfBookmark,
         .Action = [&doc](QAction*) { doc.FillTables(); },
         .Button = "FillTableButton", .Hint = T(226), .Image = tiFillTable, .ButtonEnabled = W::EnabledHasLessons},
        {.Menu = Tools, .Name = "MenuEmptyTables", .Text = T(159), .Enabled = W::HasLessons, .Flags = cfBookmark,
         .Action = [&doc](QAction*) { doc.EmptyTables(); }},
        {.Menu = Tools, .Name = "MenuAutoLock", .Text = T(310), .Enabled = W::HasLessons, .Flags = cfBookmark,
         .Available = has(w.ShowAutoLock), .Action = [&w](QAction*) { w.ShowAutoLock(); }},
        {.Menu = Tools, .Name = "MenuAutoFreeze", .Text = T(21), .Enabled = W::HasLessons,
         .Flags = cfBookmark | cfKeepEnabled, .Available = has(w.ShowAutoFreeze),
         .Action = [&w](QAction*) { w.ShowAutoFreeze(); }},
        {.Menu = Tools, .Name = "MenuFaultList", .Text = T(1019), .Enabled = W::HasLessons,
         .Available = has(w.ShowFaultList), .Action = [&w](QAction*) { w.ShowFaultList(); }},
        {.Menu = Tools, .Name = "MenuFaultStatus", .Text = T(1018), .Enabled = W::DocumentOpen,
         .Available = has(w.ShowFaultStatus), .Action = [&w](QAction*) { w.ShowFaultStatus(); }},
        separator(Tools),
        {.Menu = Tools, .Name = "MenuOptions", .Text = T(418), .Enabled = W::Enabled,
         .Action = [&app](QAction*) { app.SettingsCommand(); }},
        {.Menu = Tools, .Name = "MenuItemUndo", .Text = T(354), .Enabled = W::EnabledUndoable, .Flags = cfDirect,
         .Action = [&app](QAction*) { app.ShowUndoList(); },
         .Button = "ToolButtonUndo", .Hint = T(354), .Image = tiUndo, .ButtonEnabled = W::EnabledUndoable},
        {.Menu = Tools, .Name = "MISearch", .Text = T(502), .Enabled = W::EnabledDocumentOpen, .Flags = cfBookmark,
         .Available = has(w.ShowSearchAndReplace), .Action = [&w](QAction*) { w.ShowSearchAndReplace(); },
         .Button = "SearchAndReplaceButton", .Hint = T(502), .Image = tiSearch, .ButtonEnabled = W::EnabledDocumentOpen},

        // --- Help ---
        {.Menu = Help, .Name = "HelpIndex", .Text = T(220), .Flags = cfDirect, .Action = [&app](QAction*) { app.HelpCommand(); }},
        {.Menu = Help, .Name = "AboutItem", .Text = T(0), .Action = [&app](QAction*) { app.AboutCommand(); }},
        // Shown when extra.mnu adds items below it.
        {.Menu = Help, .Name = "MenuSeparator", .Flags = cfSeparator | cfHidden},
    };
    // The rows are appended in table order, so the menus list their items in this same order.
    rows.insert(rows.end(), more.begin(), more.end());
    // The rows are returned by value, and each holds its own copies of the lambdas.
    return rows;
}
