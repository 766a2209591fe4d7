// The open document: the one timetable that every window reads and changes,
// what belongs to it (the command bookmarks, the views' move history, the
// file commands) and the frame's state around it (editing tables in use, a
// planning run, a pending backup). It announces every change with its kind
// to any number of listeners. QtCore only: the windows sit on top of it.
//
// A window
//   - reaches the document through Data() (or Grelo()),
//   - changes it through the model's operations inside Change(kinds, edit),
//     through the move history (Moves()) or through a workflow below, so that
//     the change is announced once it is complete,
//   - and listens:  connect(&doc, &TOpenDocument::changed, this,
//                           [this](TDocumentChanges c) { if (c & TDocumentChange::Placements) ... });
//   It never asks another window to refresh.
//
// Everything here runs on the thread that made the object (the UI thread);
// an announcement made on another thread is carried over to it.
#pragma once

#include "persistence/grelo_document.h"
#include "persistence/grelo_workflow.h"
#include "planning/bookmark_library.h"
#include "planning/move_library.h"
#include "planning/planning_run.h"

#include <QFlags>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TKoData;
class TTouple;
class TCsvLessonList;
struct TCsvReport;

// What changed in the open document.
enum class TDocumentChange : unsigned {
    Placements = 0x01,    // bindings placed, moved or taken off, and so the fault totals
    Resources = 0x02,     // resources added, deleted or edited (names, colours, blockings, rules)
    Bindings = 0x04,      // lessons and bindings made, deleted, connected or split
    LabelsAndSize = 0x08, // days and hours, their names, the allowed location changes
    Replaced = 0x10,      // another document is open, or none: read everything again
    PlanningState = 0x20, // a planning run started, ended a round or stopped; the planner's levels
    Session = 0x40,       // file name, undo histories, editing tables, backups: the frame's status and commands
};
Q_DECLARE_FLAGS(TDocumentChanges, TDocumentChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDocumentChanges)

// A step of the undo history: the text its list shows and the owner's tag
// (the main window stores the image of the command's tool button, -1 for a
// menu item).
struct TCommandStep {
    QString Explanation;
    int Tag = -1;
};

// What the new-timetable dialog gave: the file name as entered, and the size.
struct TNewTimetableChoice {
    QString FileName;
    int Days = 5;
    int Lessons = 8;
};

class TOpenDocument : public QObject, private TGreloHolder {
    Q_OBJECT
public:
    // Command bookmarks kept at most.
    static constexpr int MaxCommandBookmarks = 20;

    // Becomes the program's open document (OpenDocument())
    // while it lives; the one it stands in front of comes back when it goes.
    // Made last, gone first.
    explicit TOpenDocument(QObject* parent = nullptr);
    ~TOpenDocument() override;
    TOpenDocument(const TOpenDocument&) = delete;
    TOpenDocument& operator=(const TOpenDocument&) = delete;

    // --- the document (nullptr: none is open) ---
    TGrelo* Grelo() const { return fGrelo.get(); }
    TKoData* Data() const;
    bool IsOpen() const { return fGrelo != nullptr; }
    // The layer as the holder of its document, for the engine's commands
    // that open, restore or close it (each replacement is announced).
    TGreloHolder& Holder() { return *this; }
    // Makes grelo the open document (nullptr: none), announcing it.
    TGrelo* Replace(std::unique_ptr<TGrelo> grelo) { return Hold(std::move(grelo)); }

    // --- what belongs to it ---
    // Command bookmarks of the frame's commands (at most MaxCommandBookmarks).
    TBookMarkLibrary& UndoHistory() { return fUndoHistory; }
    // The undo steps of the binding dialog and the status report (at most
    // MaxBindingSteps; the dialog clears it each time it is shown).
    static constexpr int MaxBindingSteps = 20;
    TBookMarkLibrary& BindingUndoHistory() { return fBindingUndoHistory; }
    // The views' move history. Its notifications are the layer's: listen to
    // changed() instead of setting FAfterPlace or FAfterUndo.
    TMoveLibrary& Moves() { return fMoves; }
    // Save, save as, backups and the close test. The window sets the dialogs
    // (ChooseOpenName, ChooseSaveName); the other hooks are the layer's.
    TGreloFileCommands& Files() { return fFiles; }
    // A window's own undo history: a document it restores is set up as an
    // opened one (the user's interaction, the planner's seed).
    void AttachHistory(TBookMarkLibrary& history);

    // --- the frame's state ---
    // Editing tables that hold lessons; while above 0 no backup is taken and
    // Ctrl+S does not save.
    int HoldingBoxesInUse() const { return fHoldingBoxesInUse; }
    void SetHoldingBoxesInUse(int count);
    // An automatic planning run is in progress: backups wait for its pause.
    bool PlannerRunActive() const { return fPlannerRunActive; }
    void SetPlannerRunActive(bool active);
    // A backup fell due while the planner ran.
    bool BackupPending() const { return fFiles.BackupPending; }
    // Moving a binding onto an occupied place pushes the blocking binding off
    // (the program setting "ChainMode"); reaches the move history at once.
    bool ChainMode() const { return fMoves.ChainMode; }
    void SetChainMode(bool on);
    // Takes the setting over again after the table options were read.
    void FollowSettings();
    // Every opened document seeds its planner from the clock (the start-up
    // switch "-RANDOM"); demonstration files keep their seed.
    bool SeedFromClock = false;

    // --- announcements ---
    // Tells every listener (once the outermost batch ends, if one is open).
    void Announce(TDocumentChanges kinds);
    // Announcements made while a batch is open come out once, together, when
    // the outermost batch ends.
    class TBatch {
    public:
        explicit TBatch(TOpenDocument& document) : fDocument(document) { ++fDocument.fBatchDepth; }
        ~TBatch() { fDocument.EndBatch(); }
        TBatch(const TBatch&) = delete;
        TBatch& operator=(const TBatch&) = delete;

    private:
        TOpenDocument& fDocument;
    };
    // Runs an edit of the open document and announces kinds when it is done
    // (also when it throws). False, and nothing runs, when none is open.
    bool Change(TDocumentChanges kinds, const std::function<void(TKoData&)>& edit);

    // --- dialogs of the workflows (set by the window; tests script them) ---
    // The new-timetable dialog; nothing when cancelled.
    std::function<std::optional<TNewTimetableChoice>()> ChooseNewTimetable;
    // The CSV open dialog, starting in a folder; empty when cancelled.
    std::function<QString(const QString& folder)> ChooseCsvFile;

    // --- workflows ---
    // Reads a file as the open document (the open command, the start-up, the
    // imports, dropped files); false when it could not be read, none being
    // open then. rememberAsLast: the file becomes the last document.
    bool Open(const QString& fileName, bool rememberAsLast);
    // Closes with the unsaved-changes test; the undo histories go with the
    // document. False when the user cancelled.
    bool Close();
    // The save command (time-stamped name, ".old" safety copy) and save as.
    bool Save();
    bool SaveAs();
    // An automatic backup now: its path, or empty when none was taken.
    QString Backup();
    // New timetable: close, the dialog, the file in the timetable folder
    // (asking before replacing one), its size, written at once. True when the
    // new timetable was written.
    bool NewTimetable();
    // CSV import: close, the CSV dialog (none when the file is given), a new
    // timetable built from the list, saved and read again. True when a
    // timetable was built.
    bool ImportCsv(const QString& fileName = QString());
    // WinLD import: close, then the WinLD file's lessons (carried over into a
    // lesson list on the way) built into a new timetable as the CSV import
    // builds one. True when a timetable was built.
    bool ImportWinLD(const QString& winldFile);
    // Period names from the administration system's file: the names the open
    // timetable has no period of become periods. The number added, or -1
    // when the file was refused (nothing changed).
    int ImportPeriods(const QString& fileName);
    // Bell times from an hour-name file become the hour names of the labels
    // (the open timetable, if any, keeps its placement). False when the file
    // was refused (nothing changed).
    bool ImportBellTimes(const QString& fileName);
    // Import from another timetable: a backup of the open document is the
    // target, the chosen timetable the source; tag 1 class settings, 2 rooms,
    // 6 colours. The placement is kept; the report is shown.
    bool ImportFromOtherTimetable(int tag);
    // Asks UI text 133; on Yes records the step and frees every lesson.
    bool DeleteAllBindings(const TCommandStep& step);
    // Places every enabled binding that is not placed.
    bool FillTables();
    // The constructive placement of the unplaced bindings: the most
    // constrained first, bindings in the way moved (locked ones stay);
    // progress hears the part of its time limit used, a few times a second.
    bool Construct(const std::function<void(double share)>& progress = {});
    // Takes every binding off the grid (after the model's question) and
    // starts the planner's cooling again.
    bool EmptyTables();
    // Days and hours of the timetable (the settings window's OK).
    bool Resize(int days, int lessons);
    // Records a command bookmark of the open document; nullptr when none was.
    PKorvelaBookMark RecordCommandBookmark(const TCommandStep& step);
    // Goes back to command bookmark number; the present state is recorded
    // first as `present`, so that the undo itself can be undone.
    bool UndoToBookmark(int number, const TCommandStep& present);
    // Glues a single lesson into a binding through the move history.
    void GlueSingleToupleToBinding(TTouple* target, TTouple* source);

    // --- planning (the planner window) ---
    // A run on the open document. Its planner threads' messages come to this
    // object's thread; every round end announces Placements | PlanningState,
    // takes a backup that fell due meanwhile and then calls onRoundEnd.
    std::unique_ptr<TPlanningRun> NewPlanningRun(TPlanningRunSettings settings,
                                                 std::function<void(const TRoundReport&)> onRoundEnd = {});
    // Starts it and marks the run active until it stops (its last round, or
    // the run going away); false when refused.
    bool StartPlanning(TPlanningRun& run, const TPlanningBudget& budget);

signals:
    void changed(TDocumentChanges kinds);

private:
    // TGreloHolder: every replacement of the document is announced.
    TGrelo* HeldGrelo() const override { return fGrelo.get(); }
    void ReplaceGrelo(std::unique_ptr<TGrelo> grelo) override;
    std::unique_ptr<TGrelo> ReleaseGrelo() override;

    TInteraction& Ui() const;
    void EndBatch();
    void AfterOpen(TGrelo& grelo);
    // The import of a lesson list named fileName (read calls the reader):
    // the new-timetable dialog, the timetable built, saved and read again.
    bool ImportLessonList(const QString& fileName,
                          const std::function<bool(TCsvLessonList&, const TCsvReport&)>& read);
    void PlanningRoundEnded(const TRoundReport& report);

    std::unique_ptr<TGrelo> fGrelo;
    // Documents replaced inside a batch, freed once it has been announced.
    std::vector<std::unique_ptr<TGrelo>> fRetired;
    TBookMarkLibrary fUndoHistory;
    TBookMarkLibrary fBindingUndoHistory;
    TMoveLibrary fMoves;
    TGreloFileCommands fFiles;
    int fHoldingBoxesInUse = 0;
    bool fPlannerRunActive = false;
    int fBatchDepth = 0;
    TDocumentChanges fPending;

    TOpenDocument* fBehind = nullptr;
};

// The program's open document: the one made last that still lives, else one
// made on first use for the whole run.
TOpenDocument& OpenDocument();
