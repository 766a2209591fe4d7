// The file commands around a held document: open, save with a safety
// copy, save as, automatic backups and closing with the unsaved-changes test.
// Dialogs and the window's state come in as hooks so that the commands run
// without a window. The program's instance belongs to the open-document layer
// (document/open_document.h), which fills in the hooks.
#pragma once

#include <QString>
#include <functional>

class TGrelo;
class TGreloHolder;

class TGreloFileCommands {
public:
    // The commands open, save and close the document that holder holds.
    explicit TGreloFileCommands(TGreloHolder& holder) : fHolder(holder) {}
    TGreloFileCommands(const TGreloFileCommands&) = delete;
    TGreloFileCommands& operator=(const TGreloFileCommands&) = delete;

    // --- hooks (all optional) ---
    // The open dialog, starting in a folder; empty when cancelled.
    std::function<QString(const QString& folder)> ChooseOpenName;
    // The save-as dialog with its folder and proposed name; askOverwrite
    // tells whether it confirms replacing a file. Empty when cancelled.
    std::function<QString(const QString& folder, const QString& proposed, bool askOverwrite)> ChooseSaveName;
    // Lessons are parked outside the timetable on an editing table.
    std::function<bool()> LessonsParked;
    // An automatic planning run is active (the planner takes the backup
    // between rounds, see BackupPending).
    std::function<bool()> PlannerRunActive;
    // Clears the move history (undo) before saving at close.
    std::function<void()> ClearMoveHistory;
    // After a document was opened (the editor sizes its template objects).
    std::function<void(TGrelo&)> AfterOpen;

    // Seconds since the last backup; the window's timer adds to it.
    int TimesinceLastBackup = 0;
    // A backup fell due while the planner ran.
    bool BackupPending = false;
    // File name only; the folder is BackupFolder().
    QString LatestBackupName;
    // The file a document that was not read completely was kept as at its
    // first save: no later save deletes it as a spent safety copy.
    QString KeptOriginal;

    // The save command: a new time-stamped name, the old file kept as ".old"
    // until the new one is written. False when nothing was saved.
    bool Save();
    // The save-as command: the dialog, then Save with the chosen name.
    bool SaveAs();
    // Writes the document over its own file name with the ".old" safety copy
    // (Save without the name rule); false when nothing was saved.
    bool SaveWithSafetyCopy(TGrelo& grelo);
    // Closes the held document after the unsaved-changes test; false when
    // the user cancelled or the changes could not be saved.
    bool Close();
    // Closes the held document and opens another (dialog unless a name is
    // given); false when nothing was opened, no document being open then.
    bool Open(const QString& fileName = QString());
    // Writes the held document to the backup folder as "$<digits>.bak" and
    // deletes the previous backup; returns the new backup's path, or empty
    // when none was made. A folder that is missing is made. Quiet: a failure
    // tells nothing (the close test, which copes without a backup).
    QString Backup(bool quiet = false);
    // The window's timer: adds the seconds and makes a backup when due.
    void TimerTick(int seconds);
    // Keeps the latest backup from deletion by the next one (before an import
    // from another timetable).
    void KeepLatestBackup() { LatestBackupName += QLatin1Char('$'); }

    // The timetable folder of the settings (else the document's folder) with
    // a trailing separator.
    QString BackupFolder() const;

private:
    TGreloHolder& fHolder;
    QString fLastTickFileName;
};
