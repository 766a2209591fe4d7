// What the main window shows while no timetable is open: the three ways in
// (a new timetable, opening one, importing a CSV lesson list) as buttons, and
// the timetables opened lately, each opened by a click or Enter. The panel
// runs the main window's own commands; it keeps the list of recent files in
// the settings store.
#pragma once

#include <QFrame>
#include <QStringList>

#include <functional>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QLabel;

// The timetable files opened lately, newest first, at most MaxRecentFiles;
// kept under "Startup/Seneste_Grelo_Filer" in the settings store.
constexpr int MaxRecentFiles = 8;
QStringList ReadRecentFiles();
// Puts the file first (once) and writes the list back.
void RememberRecentFile(const QString& fileName);

class TStartPanel : public QFrame {
public:
    explicit TStartPanel(QWidget* parent);

    std::function<void()> NewTimetable, OpenTimetable, ImportCsv;
    std::function<void(const QString& fileName)> OpenRecent;

    // Reads the recent files again, leaving out files no longer there.
    void Refresh();
    // The buttons follow their commands (a running command disables them).
    void SetEnabledCommands(bool newEnabled, bool openEnabled, bool csvEnabled);

    QPushButton* btnNew = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnCsv = nullptr;
    QListWidget* lbRecent = nullptr;
    QLabel* lblNoRecent = nullptr;

private:
    void OpenItem(QListWidgetItem* item);
};
