/*
 * Holds the open timetable document (the TGrelo in fGrelo) together with its command, binding and
 * move histories and its file handling, and tells windows of each change through the changed
 * signal. Documents form a stack: each new one goes in front (gFront), and fBehind links it to the
 * previous one. OpenDocument returns the front document, or a program-wide fallback. Workflows
 * open a TBatch, so their Announce calls collect in fPending and go out as one signal when the
 * outermost batch ends. Documents replaced inside a batch wait in fRetired until then. The
 * histories and fFiles reach back through callbacks set in the constructor.
 */
#include "document/open_document.h"

#include "interchange/bell_time_import.h"
#include "interchange/csv_import_summary.h"
#include "interchange/csv_lessons.h"
#include "interchange/period_import.h"
#include "interchange/winld_exchange.h"
#include "model/clas.h"
#include "model/construction.h"
#include "model/kodata.h"
#include "model/touple.h"
#include "model/ui_texts.h"
#include "persistence/kdm.h"
#include "persistence/program_settings.h"
#include "persistence/schedule_labels.h"
#include "persistence/table_options.h"
#include "persistence/timetable_import.h"

#include <QScopeGuard>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>

#include <chrono>

namespace {
// Front of the document stack; nullptr while no document exists.
TOpenDocument* gFront = nullptr;

// UI texts of the workflows.
constexpr int CaptionConfirm = 100;
constexpr int CaptionError = 163;
constexpr int CaptionMessage = 248;
constexpr int CaptionImportReport = 243;
constexpr int AskReplaceFile = 421;       // %1 path
constexpr int AskDeleteAllBindings = 133;
constexpr int FlashWritingNew = 662;      // %1 path
constexpr int NewTimetableWritten = 595;
constexpr int CannotOpenFile = 78;        // %1 file
constexpr int CsvRead = 255;
constexpr int CsvBuilt = 243;
} // namespace

TOpenDocument::TOpenDocument(QObject* parent)
    : QObject(parent), fUndoHistory(*this), fBindingUndoHistory(*this), fMoves(*this), fFiles(*this)
{
    // The command history is capped here; UndoToBookmark lifts the cap only for the length of one
    // undo.
    fUndoHistory.SetMaxBookMarks(MaxCommandBookmarks);
    // Any history that restores a document sends it through AfterOpen, so the restored data gets
    // the interaction and the seed like a freshly opened one.
    fUndoHistory.OnRestored = [this](TGrelo& g) { AfterOpen(g); };
    fBindingUndoHistory.OnRestored = [this](TGrelo& g) { AfterOpen(g); };
    fBindingUndoHistory.SetMaxBookMarks(MaxBindingSteps);
    fMoves.GetBookMarkLibrary().OnRestored = [this](TGrelo& g) { AfterOpen(g); };
    fMoves.FAfterPlace = [this] { Announce(TDocumentChange::Placements); };
    // An undo replaces the document, which is announced with its history.
    fMoves.FAfterUndo = nullptr;
    fMoves.ChainMode = TableOptions.ChainMode;

    // fFiles asks about the document's state only through these callbacks, for example whether
    // holding boxes are in use or a planning run is active.
    fFiles.LessonsParked = [this] { return fHoldingBoxesInUse > 0; };
    fFiles.PlannerRunActive = [this] { return fPlannerRunActive; };
    fFiles.ClearMoveHistory = [this] {
        fUndoHistory.Clear();
        fMoves.Clear();
        Announce(TDocumentChange::Session);
    };
    fFiles.AfterOpen = [this](TGrelo& g) { AfterOpen(g); };

    // Pushes this document onto the stack in front of the current one.
    fBehind = gFront;
    gFront = this;
}

TOpenDocument::~TOpenDocument()
{
    // The histories' files go with the document.
    fUndoHistory.Clear();
    fBindingUndoHistory.Clear();
    fMoves.Clear();
    fRetired.clear();
    if (gFront == this) {
        gFront = fBehind;
    } else {
        // Gone out of turn: the one in front of it stands in front of the
        // one behind it now.
        for (TOpenDocument* d = gFront; d; d = d->fBehind)
            if (d->fBehind == this) {
                d->fBehind = fBehind;
                break;
            }
    }
    // The document itself goes last, after its histories and the retired documents.
    fGrelo.reset();
}

TOpenDocument& OpenDocument()
{
    if (gFront) return *gFront;
    // The fallback registers itself as front in its constructor, so later calls reach it through
    // gFront.
    static TOpenDocument program;
    return program;
}

// Null when no document is open.
TKoData* TOpenDocument::Data() const { return fGrelo ? fGrelo->MainData.get() : nullptr; }

TInteraction& TOpenDocument::Ui() const { return GreloUI().Ui(); }

// ---------------------------------------------------------------------------
// Announcements

void TOpenDocument::Announce(TDocumentChanges kinds)
{
    if (!kinds) return;
    if (QThread::currentThread() != thread()) {
        // A call from another thread, such as a planning run's, is posted back, so changed is
        // always emitted on the document's own thread.
        QMetaObject::invokeMethod(this, [this, kinds] { Announce(kinds); }, Qt::QueuedConnection);
        return;
    }
    if (fBatchDepth > 0) {
        // Inside a batch the kinds are merged; for example, Placements and then Bindings produce
        // one signal that carries both.
        fPending |= kinds;
        return;
    }
    emit changed(kinds);
}

void TOpenDocument::EndBatch()
{
    // Only the outermost batch, when the depth returns to zero, sends the collected kinds.
    if (--fBatchDepth > 0) return;
    if (fPending) {
        const TDocumentChanges kinds = fPending;
        // fPending is cleared before the emit; with the depth at zero, announcements made by slots
        // go out on their own instead of repeating these kinds.
        fPending = {};
        emit changed(kinds);
    }
    // Retired documents are freed only after the windows have heard of the replacement.
    fRetired.clear();
}

bool TOpenDocument::Change(TDocumentChanges kinds, const std::function<void(TKoData&)>& edit)
{
    TKoData* d = Data();
    // Without a document the edit is not run and the result is false.
    if (!d) return false;
    TBatch batch(*this);
    Announce(kinds); // held back until the edit is done, even when it throws
    edit(*d);
    return true;
}

void TOpenDocument::ReplaceGrelo(std::unique_ptr<TGrelo> grelo)
{
    // The document that goes lives until every window has heard of the
    // replacement: inside a workflow (a batch) message boxes may let windows
    // paint from it before the announcement comes.
    if (fGrelo) fRetired.push_back(std::move(fGrelo));
    fGrelo = std::move(grelo);
    Announce(TDocumentChange::Replaced | TDocumentChange::Session);
    // Outside a batch the announcement has already been emitted, so the old document can go at
    // once.
    if (fBatchDepth == 0) fRetired.clear();
}

std::unique_ptr<TGrelo> TOpenDocument::ReleaseGrelo()
{
    std::unique_ptr<TGrelo> released = std::move(fGrelo);
    // The caller takes ownership, and the windows hear that no document is open any more.
    if (released) Announce(TDocumentChange::Replaced | TDocumentChange::Session);
    return released;
}

// ---------------------------------------------------------------------------
// The frame's state

void TOpenDocument::SetHoldingBoxesInUse(int count)
{
    if (count == fHoldingBoxesInUse) return;
    fHoldingBoxesInUse = std::max(0, count);
    Announce(TDocumentChange::Session);
}

void TOpenDocument::SetPlannerRunActive(bool active)
{
    if (active == fPlannerRunActive) return;
    fPlannerRunActive = active;
    Announce(TDocumentChange::PlanningState | TDocumentChange::Session);
}

void TOpenDocument::SetChainMode(bool on)
{
    // Writes the global option and the move history together, so the two stay in step.
    TableOptions.ChainMode = on;
    fMoves.ChainMode = on;
}

// Reloads the move history's chain mode after TableOptions has changed, as NewTimetable does after
// loading them.
void TOpenDocument::FollowSettings() { fMoves.ChainMode = TableOptions.ChainMode; }

// ---------------------------------------------------------------------------
// Workflows

void TOpenDocument::AttachHistory(TBookMarkLibrary& history)
{
    // Gives a history held elsewhere the same restore path as this document's own histories.
    history.OnRestored = [this](TGrelo& g) { AfterOpen(g); };
}

void TOpenDocument::AfterOpen(TGrelo& grelo)
{
    grelo.MainData->SetInteraction(&Ui());
    // Demo documents keep their seed; other documents take the current clock count as their seed
    // when SeedFromClock is set.
    if (SeedFromClock && !grelo.Extras.Header.IsDemo())
        grelo.MainData->Seed(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

bool TOpenDocument::Open(const QString& fileName, bool rememberAsLast)
{
    TBatch batch(*this);
    QString& lastSchedule = ProgramSettings.sStartup.LastSchedule;
    // The last-schedule setting is put back when loading fails, and also when rememberAsLast is
    // false.
    const QString last = lastSchedule;
    TGrelo* g = Hold(std::make_unique<TGrelo>(fileName));
    if (!g->LoadFromFile(true)) {
        // A failed load leaves no document open.
        ReplaceGrelo(nullptr);
        lastSchedule = last;
        return false;
    }
    lastSchedule = rememberAsLast ? fileName : last;
    AfterOpen(*g);
    return true;
}

bool TOpenDocument::Close()
{
    if (!IsOpen()) return true;
    TBatch batch(*this);
    // When fFiles refuses to close, the histories stay as they are.
    if (!fFiles.Close()) return false;
    // Bookmarks belong to the closed document: going back to one of them
    // later would put its contents under another document's name.
    fUndoHistory.Clear();
    fBindingUndoHistory.Clear();
    fMoves.Clear();
    return true;
}

bool TOpenDocument::Save()
{
    const bool saved = fFiles.Save();
    Announce(TDocumentChange::Session);
    return saved;
}

bool TOpenDocument::SaveAs()
{
    const bool saved = fFiles.SaveAs();
    Announce(TDocumentChange::Session);
    return saved;
}

QString TOpenDocument::Backup()
{
    const QString path = fFiles.Backup();
    Announce(TDocumentChange::Session);
    return path;
}

bool TOpenDocument::NewTimetable()
{
    TBatch batch(*this);
    // An open document must close first; refusing to close it ends the workflow.
    if (IsOpen() && !Close()) return false;
    // Without a chooser there is nothing to ask, so no new timetable is made.
    if (!ChooseNewTimetable) return false;
    const std::optional<TNewTimetableChoice> choice = ChooseNewTimetable();
    if (!choice) return false;
    const QString name = QFileInfo(choice->FileName).fileName();
    // Only the file part of the chosen name is kept; it goes into the Grelo folder with a .grl
    // extension, so plan.txt becomes plan.grl there.
    const QString path = ChangeFileExt(TKDM::AB(ProgramSettings.Folders.GreloDir) + name, QStringLiteral(".grl"));
    TextParams[0] = path;
    // Any answer but Yes, whether No or Cancel, leaves the existing file alone and ends the
    // workflow.
    if (QFileInfo::exists(path) && Ui().Ask(CaptionConfirm, AskReplaceFile, TButtons::YesNoCancel) != TAnswer::Yes)
        return false;
    TGrelo* g = Hold(std::make_unique<TGrelo>(path));
    g->MainData->AdjustToSize(choice->Days, choice->Lessons);
    ApplyLabelsToDocument(ProgramSettings.sGrelo, *g->MainData);
    AfterOpen(*g);
    // Set again right before the flash text that uses it as %1.
    TextParams[0] = path;
    GreloUI().Flash(GetUIText(FlashWritingNew));
    const bool written = g->SavetoFile(false);
    // The flash is hidden whether or not the write succeeded.
    GreloUI().Unflash();
    // The options and the message follow only when the file was written.
    if (written) {
        TKDM::AfterGreloOpen(*g->MainData);
        TableOptions.LoadFromRegistry(g->MainData->Grelotimer());
        FollowSettings();
        Ui().Inform(CaptionMessage, NewTimetableWritten);
    }
    return written;
}

bool TOpenDocument::ImportCsv(const QString& fileName)
{
    TBatch batch(*this);
    // Any open document is closed first; refusing to close it aborts the import.
    if (!Close()) return false;
    QString file = fileName;
    // An empty name opens the chooser; if the name is still empty afterwards, the import is
    // abandoned.
    if (file.isEmpty() && ChooseCsvFile) file = ChooseCsvFile(ProgramSettings.Folders.GreloDir);
    if (file.isEmpty()) return false;
    return ImportLessonList(
        file, [&file](TCsvLessonList& list, const TCsvReport& report) { return ReadCsvLessons(file, list, report); });
}

bool TOpenDocument::ImportWinLD(const QString& winldFile)
{
    TBatch batch(*this);
    if (!Close() || winldFile.isEmpty()) return false;
    const bool built = ImportLessonList(winldFile, [&winldFile](TCsvLessonList& list, const TCsvReport& report) {
        return ReadWinLDLessons(winldFile, list, report);
    });
    if (const TKoData* d = Data(); built && d)
        if (const int tagged = WinLDTagCount(*d); tagged > 0)
            Ui().ShowMessage(WinLDTexts::TagWarning + QString::number(tagged));
    return built;
}

bool TOpenDocument::ImportLessonList(const QString& fileName,
                                     const std::function<bool(TCsvLessonList&, const TCsvReport&)>& readList)
{
    TCsvLessonList list;
    TCsvReport report;
    // Reader errors become messages, and reader progress shows in the flash panel.
    report.Error = [this](const QString& message) { Ui().ShowMessage(message); };
    report.Status = [](const QString& message) { GreloUI().Flash(message); };
    const bool read = readList(list, report);
    GreloUI().Unflash();
    bool built = false;
    if (!read) {
        TextParams[0] = fileName;
        Ui().Error(CaptionError, CannotOpenFile);
    } else {
        // The lines read otherwise than they stand, in one report of at most
        // 20 lines.
        if (!list.Notes.isEmpty()) {
            constexpr int shown = 20;
            QStringList lines = list.Notes.mid(0, shown);
            // For example, 25 notes show the first 20, followed by text 731 with the count 5.
            if (list.Notes.size() > shown) lines << GetUIText(731, QString::number(list.Notes.size() - shown));
            Ui().ShowMessage(GetUIText(730, fileName) + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
        }
        Ui().Inform(CaptionMessage, CsvRead);
        // NewTimetable asks for the size and the file; when it is cancelled, the list was read but
        // built stays false.
        if (NewTimetable()) {
            TKoData& d = *Data();
            BuildTimetableFromCsv(d, list);
            // After the build, the size is applied again using the document's own period and timer
            // counts.
            d.AdjustToSize(d.Greloperiod(), d.Grelotimer());
            built = true;
            Ui().Inform(CaptionMessage, CsvBuilt);
            // What was made, what the list held that was not taken over, and
            // the rooms no plan can keep free of double bookings.
            Ui().ShowReport(CaptionMessage, CsvImportSummaryText(SummarizeCsvImport(d, list)));
        }
    }
    list.Clear();
    // Runs whenever a document is open, whether or not the build succeeded.
    if (TGrelo* g = Grelo()) {
        g->MainData->ResetFaults();
        // The document is read again from its file, as after an open; when
        // the file could not be written (the user was told why), the built
        // timetable stays open instead, to be saved elsewhere.
        if (g->SavetoFile(false)) {
            // The path is taken before ReplaceGrelo drops the document, because Open needs it
            // afterwards.
            const QString path = g->FileName();
            ReplaceGrelo(nullptr);
            Open(path, true);
        }
    }
    // Sent within the batch, so windows hear of the build together with the replacement.
    if (built) Announce(TDocumentChange::Resources | TDocumentChange::Bindings | TDocumentChange::Placements);
    return built;
}

int TOpenDocument::ImportPeriods(const QString& fileName)
{
    TKoData* d = Data();
    // -1 means there is no document, no file name or an unreadable file; otherwise the result is
    // the number of periods added, which may be 0.
    if (!d || fileName.isEmpty()) return -1;
    GreloUI().Flash(PeriodImportTexts::Loading + fileName);
    QStringList names;
    const bool read = ReadPeriodFile(fileName, names, Ui());
    GreloUI().Unflash();
    if (!read) return -1;
    const int added = AddPeriods(*d, names);
    if (added > 0) Announce(TDocumentChange::Resources);
    // The second number counts distinct names that were not added; for example, 5 distinct names
    // with 3 added gives 3 and 2.
    Ui().ShowMessage(PeriodsImportedText(added, DistinctNames(names) - added));
    return added;
}

bool TOpenDocument::ImportBellTimes(const QString& fileName)
{
    TKoData* d = Data();
    TBatch batch(*this);
    if (fileName.isEmpty() || !::ImportBellTimes(ProgramSettings.sGrelo, d, fileName, Ui())) return false;
    // The clock spans of the hours, and with them the fault totals, follow.
    TDocumentChanges kinds = TDocumentChange::LabelsAndSize;
    // Without a document, only labels and size are announced.
    if (d) kinds |= TDocumentChange::Placements;
    Announce(kinds);
    return true;
}

bool TOpenDocument::ImportFromOtherTimetable(int tag)
{
    if (!IsOpen()) return false;
    TBatch batch(*this);
    // The backup of the current work is the document that the import goes into.
    const QString backup = Backup();
    if (backup.isEmpty()) return false;
    // The next backup must not delete this one: it is the target.
    fFiles.KeepLatestBackup();
    const QString name = fGrelo->FileName();
    QString& lastSchedule = ProgramSettings.sStartup.LastSchedule;
    const QString last = lastSchedule;
    CloseTable(*this);
    std::unique_ptr<TGrelo> source;
    const QString file = fFiles.ChooseOpenName ? fFiles.ChooseOpenName(ProgramSettings.Folders.GreloDir) : QString();
    // The source is opened like a document, then released so that it can be read beside the
    // target.
    if (!file.isEmpty() && Open(file, false)) source = ReleaseGrelo();
    // The backup is reopened in place of the closed document.
    const bool loaded = Open(backup, false);
    // The open document stays the one that was worked on.
    lastSchedule = last;
    if (!loaded) return false;
    // The name is set back, so that saving writes to the original file and not to the backup.
    fGrelo->SetFileName(name);
    // When no source was chosen or it failed to open, the backup stays open under the original
    // name and the result is false.
    if (!source) return false;
    TKoData& d = *Data();
    d.PreserveSchedule(false);
    QStringList report;
    // Tags 1, 2 and 6 choose what to import; any other tag imports nothing but still shows the
    // empty report.
    switch (tag) {
    case 1: ImportClassSettings(d, *source->MainData, report); break;
    case 2: ImportRooms(d, *source->MainData, report); break;
    case 6: ImportColours(d, *source->MainData, report); break;
    default: break;
    }
    // The source is freed before the report box opens.
    source.reset();
    Ui().ShowReport(CaptionImportReport, report.join(QLatin1Char('\n')));
    d.RestoreSnapshot(d.SnapShotList, d);
    Announce(TDocumentChange::Resources | TDocumentChange::Placements);
    return true;
}

bool TOpenDocument::DeleteAllBindings(const TCommandStep& step)
{
    // Only Yes continues.
    if (!IsOpen() || Ui().Ask(CaptionConfirm, AskDeleteAllBindings, TButtons::YesNoCancel) != TAnswer::Yes)
        return false;
    TBatch batch(*this);
    // The bookmark is recorded before the change, so an undo brings the bindings back.
    RecordCommandBookmark(step);
    Change(TDocumentChange::Bindings | TDocumentChange::Placements, [](TKoData& d) {
        d.SnapShotList.clear();
        d.EmptyTables(true, false);
        ProgramSettings.sGreloSettings.BindinglistShowAll = false;
        while (d.ToupleList.Count() > 0) d.FreeTouple(d.ToupleList[d.ToupleList.Count() - 1]);
        d.ResetFaults();
    });
    return true;
}

bool TOpenDocument::FillTables()
{
    return Change(TDocumentChange::Placements,
                  [](TKoData& d) { ProgramSettings.sGreloSettings.BindinglistShowAll = d.FillTables(); });
}

bool TOpenDocument::Construct(const std::function<void(double share)>& progress)
{
    // While the window paints during the placement, the timetable is half
    // built: the backup timer and saving wait as they do for a planning run.
    const auto restore = qScopeGuard([this, wasActive = fPlannerRunActive] { fPlannerRunActive = wasActive; });
    fPlannerRunActive = true;
    return Change(TDocumentChange::Placements, [&progress](TKoData& d) {
        TConstructionOptions options;
        options.Progress = progress;
        const TConstructionResult r = ConstructTimetable(d, options);
        // Told as the first-free-position placement tells it.
        ProgramSettings.sGreloSettings.BindinglistShowAll = r.Unplaced.empty();
        if (r.Unplaced.empty()) {
            d.Interaction().Inform(248, 602);
            return;
        }
        // %1 is the number of unplaced entries and %2 the class of the first one, or empty when it
        // has no class.
        TextParams[0] = QString::number(r.Unplaced.size());
        TextParams[1] = r.Unplaced.front()->fClas ? r.Unplaced.front()->fClas->ResName : QString();
        d.Interaction().Error(248, 194);
    });
}

bool TOpenDocument::EmptyTables()
{
    return Change(TDocumentChange::Placements | TDocumentChange::PlanningState, [](TKoData& d) {
        d.EmptyTables(false, false);
        ProgramSettings.sGreloSettings.BindinglistShowAll = false;
        d.BugFixParameter = 1.0f;
    });
}

bool TOpenDocument::Resize(int days, int lessons)
{
    return Change(TDocumentChange::LabelsAndSize | TDocumentChange::Placements,
                  [days, lessons](TKoData& d) { d.AdjustToSize(days, lessons); });
}

PKorvelaBookMark TOpenDocument::RecordCommandBookmark(const TCommandStep& step)
{
    if (!IsOpen()) return nullptr;
    // The tag, which is the toolbar image index, is set only when a bookmark was actually made.
    PKorvelaBookMark bookmark = fUndoHistory.RecordBookmark(step.Explanation, nullptr, nullptr);
    if (bookmark) bookmark->Tag = step.Tag;
    Announce(TDocumentChange::Session);
    return bookmark;
}

bool TOpenDocument::UndoToBookmark(int number, const TCommandStep& present)
{
    if (!IsOpen() || !fUndoHistory.GetBookMark(number)) return false;
    TBatch batch(*this);
    // Nothing is trimmed meanwhile; the undo itself can be undone.
    fUndoHistory.SetMaxBookMarks(0);
    RecordCommandBookmark(present);
    const bool restored = fUndoHistory.GotoBookMark(number, false);
    // The cap is restored after the jump, so trimming resumes with the next recorded bookmark.
    fUndoHistory.SetMaxBookMarks(MaxCommandBookmarks);
    return restored;
}

void TOpenDocument::GlueSingleToupleToBinding(TTouple* target, TTouple* source)
{
    TBatch batch(*this);
    fMoves.GlueSingleToupleToBinding(target, source);
    Announce(TDocumentChange::Bindings | TDocumentChange::Placements);
}

// ---------------------------------------------------------------------------
// Planning

std::unique_ptr<TPlanningRun> TOpenDocument::NewPlanningRun(TPlanningRunSettings settings,
                                                             std::function<void(const TRoundReport&)> onRoundEnd)
{
    TKoData* d = Data();
    if (!d) return nullptr;
    auto run = std::make_unique<TPlanningRun>(*d, std::move(settings));
    // The run's posted calls are queued to the document's thread.
    run->Post = [this](std::function<void()> call) {
        QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
    };
    // The document's own handling runs first, then the caller's callback, if any.
    run->OnRoundEnd = [this, onRoundEnd = std::move(onRoundEnd)](const TRoundReport& r) {
        PlanningRoundEnded(r);
        if (onRoundEnd) onRoundEnd(r);
    };
    // A stopped run clears the active flag, which announces the new planning state.
    run->OnStopped = [this] { SetPlannerRunActive(false); };
    return run;
}

bool TOpenDocument::StartPlanning(TPlanningRun& run, const TPlanningBudget& budget)
{
    TBatch batch(*this);
    // The flag is raised before Start. If Start fails, the flag is lowered again inside the same
    // batch, and windows get a single signal for both changes.
    SetPlannerRunActive(true);
    if (run.Start(budget)) return true;
    SetPlannerRunActive(false);
    return false;
}

void TOpenDocument::PlanningRoundEnded(const TRoundReport& report)
{
    TBatch batch(*this);
    Announce(TDocumentChange::Placements | TDocumentChange::PlanningState);
    // A backup that fell due during the round is taken in the pause.
    if (fFiles.BackupPending && !report.Finished) {
        fPlannerRunActive = false;
        Backup();
        fPlannerRunActive = true;
    }
}
