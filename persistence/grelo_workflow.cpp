#include "persistence/grelo_workflow.h"

#include "model/ui_texts.h"
#include "persistence/grelo_document.h"
#include "persistence/kdm.h"
#include "persistence/program_settings.h"

#include <QDateTime>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>

namespace {
bool SamePath(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty()) return false;
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// A file whose write permission is taken away (read-only): it is not saved over.
bool IsReadOnlyFile(const QString& name)
{
    const QFileInfo info(name);
    return info.exists() && info.isFile() && !(info.permissions() & QFileDevice::WriteOwner);
}

// A safety name that no file has yet: "x.old2", "x.old3", ...
QString FreeSafetyName(const QString& name)
{
    for (int n = 2;; ++n) {
        const QString candidate = ChangeFileExt(name, QStringLiteral(".old%1").arg(n));
        if (!QFileInfo::exists(candidate)) return candidate;
    }
}
} // namespace

QString TGreloFileCommands::BackupFolder() const
{
    QString folder = ProgramSettings.Folders.GreloDirB;
    if (folder.isEmpty() && fHolder.HeldGrelo()) folder = QFileInfo(fHolder.HeldGrelo()->FileName()).absolutePath();
    return TKDM::AB(folder);
}

bool TGreloFileCommands::Save()
{
    TGrelo* g = fHolder.HeldGrelo();
    if (!g) return false;
    g->SetFileName(TimeStampedFileName(g->FileName(), true));
    return SaveWithSafetyCopy(*g);
}

bool TGreloFileCommands::SaveWithSafetyCopy(TGrelo& g)
{
    const TGreloUI& ui = GreloUI();
    const QString name = g.FileName();
    // A document that was not read completely keeps the file it came from.
    const bool incomplete = g.ReadIncomplete();
    const bool overOriginal = incomplete && SamePath(name, g.LoadedFrom()) && QFileInfo::exists(name);
    QString safety = ChangeFileExt(name, QStringLiteral(".old"));
    if (overOriginal && QFileInfo::exists(safety)) safety = FreeSafetyName(name);

    // A read-only file stays as it is: the safety copy's rename and the new
    // file's write would otherwise replace it with a writable one.
    if (IsReadOnlyFile(name)) {
        TextParams[0] = DriveOf(name);
        ui.Ui().Error(GreloTexts::CaptionError, GreloTexts::CannotCreate);
        return false;
    }
    bool renamed = false;
    if (QFileInfo::exists(name) && !QFileInfo::exists(safety)) renamed = QFile::rename(name, safety);
    if (overOriginal && !renamed) {
        TextParams[0] = DriveOf(name);
        ui.Ui().Error(GreloTexts::CaptionError, GreloTexts::CannotCreate);
        return false;
    }
    if (!g.SavetoFile(true)) {
        // The save never touches the target before it is complete, so the
        // previous file gets its name back.
        if (renamed && !QFileInfo::exists(name)) QFile::rename(safety, name);
        return false;
    }
    if (incomplete) {
        TextParams[0] = overOriginal ? safety : g.LoadedFrom();
        if (overOriginal) KeptOriginal = QFileInfo(safety).absoluteFilePath();
        ui.Ui().Inform(GreloTexts::CaptionWarning, GreloTexts::OriginalKept);
        g.MarkReadComplete();
    } else if (QFileInfo::exists(safety) && !WriteFailedThisSession && !SamePath(safety, KeptOriginal)) {
        QFile::remove(safety);
    }
    TimesinceLastBackup = 0;
    return true;
}

bool TGreloFileCommands::SaveAs()
{
    TGrelo* g = fHolder.HeldGrelo();
    if (!g || !ChooseSaveName) return false;
    const QString folder = QFileInfo(g->FileName()).absolutePath();
    const QString proposed = QFileInfo(TimeStampedFileName(g->FileName(), true)).fileName();
    const QString chosen =
        ChooseSaveName(folder, proposed, !ProgramSettings.sProgram.AutoAppendTimeStampToFilename);
    if (chosen.isEmpty()) return false;
    const QString target = ChangeFileExt(chosen, QStringLiteral(".grl"));
    // The dialog asked about the name as typed; when the timetable extension
    // turns it into the name of another file that exists, that is asked here.
    if (!ProgramSettings.sProgram.AutoAppendTimeStampToFilename && !SamePath(target, chosen) &&
        QFileInfo::exists(target)) {
        TextParams[0] = target;
        if (GreloUI().Ui().Ask(GreloTexts::CaptionConfirm, GreloTexts::AskReplaceFile, TButtons::YesNo) !=
            TAnswer::Yes)
            return false;
    }
    g->SetFileName(target);
    return Save();
}

QString TGreloFileCommands::Backup(bool quiet)
{
    TGrelo* g = fHolder.HeldGrelo();
    if (!g) {
        TimesinceLastBackup = 0;
        return QString();
    }
    if (LessonsParked && LessonsParked()) return QString();
    if (PlannerRunActive && PlannerRunActive()) {
        BackupPending = true;
        return QString();
    }
    TGreloUI& ui = GreloUI();
    const QString folder = BackupFolder();
    QDir().mkpath(folder);
    // A quiet backup's messages go nowhere.
    TSilentInteraction silent;
    TInteraction* const shown = ui.Interaction;
    if (quiet) ui.Interaction = &silent;
    const auto restore = qScopeGuard([&] { ui.Interaction = shown; });
    const QString previous = LatestBackupName.isEmpty() ? QString() : folder + LatestBackupName;
    // Two backups within one clock tick must not share a name: the second
    // would overwrite the first, even one kept from the rotation.
    QDateTime stamp = QDateTime::currentDateTime();
    do {
        LatestBackupName = QLatin1Char('$') + stamp.toString(QStringLiteral("yyyyMMddHHmmsszzz")) +
                           QStringLiteral(".bak");
        stamp = stamp.addMSecs(1);
    } while (QFileInfo::exists(folder + LatestBackupName) || SamePath(folder + LatestBackupName, previous));
    const QString path = folder + LatestBackupName;
    ui.Flash(GetUIText(GreloTexts::FlashBackup));
    TGrelo backup(path);
    const bool saved = backup.SaveCopyOf(*g, true);
    ui.Unflash();
    TimesinceLastBackup = 0;
    BackupPending = false;
    if (!saved) {
        TextParams[0] = path;
        ui.Ui().Error(GreloTexts::CaptionWarning, GreloTexts::BackupFailed);
        return QString();
    }
    if (!WriteFailedThisSession && !previous.isEmpty() && !SamePath(previous, path) &&
        !SamePath(previous, g->FileName()) && QFileInfo::exists(path) && QFileInfo::exists(previous))
        QFile::remove(previous);
    return path;
}

void TGreloFileCommands::TimerTick(int seconds)
{
    TGrelo* g = fHolder.HeldGrelo();
    if (!g) return;
    if (g->FileName() != fLastTickFileName) {
        fLastTickFileName = g->FileName();
        TimesinceLastBackup = 0;
    }
    TimesinceLastBackup += seconds;
    if (ProgramSettings.sBackup.Active && TimesinceLastBackup >= ProgramSettings.sBackup.Interval * 60) Backup();
}

bool TGreloFileCommands::Close()
{
    TGrelo* g = fHolder.HeldGrelo();
    if (!g) return true;
    const TGreloUI& ui = GreloUI();
    const QString backup = Backup(true);
    // Unchanged when the document writes what it wrote when it was read or
    // saved. Otherwise the file is compared with the new backup, or, without
    // one (lessons parked, planner running, failure), with what the document
    // would write now, not with an older backup that may predate the changes.
    bool unchanged = g->SameAsWhenClean();
    if (!unchanged && !backup.isEmpty()) {
        unchanged = SameFileContents(g->FileName(), backup);
    } else if (!unchanged) {
        QFile file(g->FileName());
        const QByteArray now = g->FileBytes();
        unchanged = !now.isEmpty() && file.open(QIODevice::ReadOnly) && file.readAll() == now &&
                    file.error() == QFileDevice::NoError;
    }
    if (!unchanged) {
        const bool autoSave = ProgramSettings.sProgram.AutoSaveOnExit;
        bool save = autoSave;
        if (!autoSave) {
            const TAnswer a = ui.Ui().Ask(GreloTexts::CaptionConfirm, GreloTexts::AskSaveChanges, TButtons::YesNoCancel);
            if (a == TAnswer::Cancel) return false;
            save = a == TAnswer::Yes;
        }
        if (save) {
            if (ClearMoveHistory) ClearMoveHistory();
            TextParams[0] = g->FileName();
            bool saved = false;
            if (autoSave) {
                saved = Save();
            } else {
                const TAnswer a = ui.Ui().Ask(GreloTexts::CaptionConfirm, GreloTexts::AskSameName, TButtons::YesNoCancel);
                if (a == TAnswer::Cancel) return false;
                saved = a == TAnswer::Yes ? Save() : SaveAs();
            }
            // Changes that could not be saved keep the document open.
            if (!saved) return false;
        }
    }
    ProgramSettings.sStartup.LastSchedule = g->FileName();
    CloseTable(fHolder);
    return true;
}

bool TGreloFileCommands::Open(const QString& fileName)
{
    if (!Close()) return false;
    QString name = fileName;
    if (name.isEmpty()) {
        if (!ChooseOpenName) return false;
        name = ChooseOpenName(ProgramSettings.Folders.GreloDir);
        if (name.isEmpty()) return false;
    }
    TGrelo* g = fHolder.Hold(std::make_unique<TGrelo>(name));
    if (!g->LoadFromFile(true)) {
        fHolder.ReplaceGrelo(nullptr);
        return false;
    }
    ProgramSettings.sStartup.LastSchedule = name;
    if (AfterOpen) AfterOpen(*g);
    return true;
}
