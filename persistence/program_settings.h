// The process-wide settings record: what the program remembers per user
// between runs, read at start and written when the settings are saved.
#pragma once

#include "persistence/schedule_labels.h"

#include <QRect>
#include <QSettings>
#include <QString>

struct TUserInfo {
    QString Name;       // the school's name (file headers, exports)
    QString Schoolcode; // the school's code (WinLD export)
};

struct TStartupSettings {
    bool AutoOpenLastSchedule = false;
    QString LastSchedule;
};

struct TProgramOptions {
    bool ConfirmTermination = true;
    bool ConfirmResDelete = true;
    bool ConfirmBindingDelete = true;
    QString Background;
    int BackGroundColor = 11759960; // red 88, green 113, blue 179
    bool SaveWindowPosition = true;
    bool APPMaximized = true;
    bool AutoSaveOnExit = false;
    bool AutoAppendTimeStampToFilename = true;
};

struct TBackupSettings {
    bool Active = true;
    int Interval = 10; // minutes
};

struct TFilPlacering {
    QString GreloFiler;     // timetable files and backups
    QString UdskriftsFiler; // print and export output
};

struct TGreloSettings {
    bool BindinglistShowAll = false;
};

// Folders derived from the record; the "B" forms end in a path separator.
// A folder of the record becomes the value here only when it exists.
struct TFolderValues {
    QString ProgramDir, ProgramDirB;
    QString DocumentsDir;
    QString GreloDir, GreloDirB; // GreloDirB is also the backup folder
    QString OutputDir, OutputDirB;
};

class TProgramSettings {
public:
    TUserInfo sUserInfo;
    TStartupSettings sStartup;
    TProgramOptions sProgram;
    TScheduleLabels sGrelo;
    TBackupSettings sBackup;
    TFilPlacering sFilPlacering;
    TGreloSettings sGreloSettings;

    // Main window placement, written on every save ("Vindue_..."), never read.
    QRect MainWindowRect;
    // Whether the last fill of the timetable placed every binding.
    bool TimetableFilled = false;

    TFolderValues Folders;

    // Reads every value (a missing or unusable one keeps the current value;
    // the folders fall back to the Documents folder) and the labels.
    void GetRegistrySettings(QSettings& s);
    // Writes "Version" and every value; the label keys are written anew.
    void SetRegistrySettings(QSettings& s) const;
    // The same through the program's settings store; false when the store
    // could not be written.
    void GetRegistrySettings();
    bool SetRegistrySettings() const;

    // Sets both folders of the record and takes each over into the folder
    // values when it exists; an empty folder means the Documents folder.
    void SetFolders(const QString& greloFiler, const QString& udskriftsFiler);
    void SetProgramDir(const QString& dir);

    // The user's Documents folder.
    static QString DocumentsFolder();
    static bool SameFolder(const QString& a, const QString& b);
};

extern TProgramSettings ProgramSettings;
