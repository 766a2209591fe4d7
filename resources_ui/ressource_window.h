// The resource editor: where the planner creates, edits and deletes
// teachers, classes, teaching groups, subjects, rooms and rules, sets their
// limits and paints their blockings. One page per kind, each with the list of
// its resources, the fields of the shown one and (but for subjects) a
// blocking grid. The fields and the grid hold the pending edit; saving
// writes it into the resource through the model's operations inside the
// open document, so the fault totals stay exact and open views follow.
#pragma once

#include "model/grelo_object.h"
#include "model/ressource_list.h"
#include "document/open_document.h"

#include <QDialog>
#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TBlockPanel;
class TMemoUndoStep;
class TKoData;
class TOpenDocument;
class TRessourceObject;

enum TDataMode { dmNew, dmInsert, dmEdit, dmBrowse, dmUpdate };

class TRessourceWindow : public QDialog {
    Q_OBJECT
public:
    explicit TRessourceWindow(TOpenDocument& document, QWidget* parent = nullptr);
    ~TRessourceWindow() override;

    // Shows the window (not modal) on the resource's page with the resource
    // selected; nullptr: the page and entry last shown.
    void ShowFor(TGreloObject* ressource);

    // One page of the editor.
    struct TPage {
        TRessourceType Kind = rtTeacher; // rtClasGroup for the teaching groups
        QWidget* Widget = nullptr;
        QListWidget* List = nullptr;
        QLineEdit* Initials = nullptr;
        QLineEdit* Name = nullptr;
        QSpinBox* ControlCount = nullptr; // teachers, classes, rooms
        QPlainTextEdit* Memo = nullptr;
        QCheckBox* Advanced = nullptr;    // teachers, classes
        QSpinBox* MaxFreePeriods = nullptr;
        QSpinBox* MinLessons = nullptr;
        QSpinBox* MaxLessons = nullptr;
        QLabel* MinLabel = nullptr;
        QLabel* MaxLabel = nullptr;
        QWidget* Settings = nullptr;      // hidden while a standard resource is shown
        TBlockPanel* Block = nullptr;     // but for subjects
        QCheckBox* Present = nullptr;     // "Møde": the simple value, or the day's in advanced mode
        QSpinBox* LocationChanges = nullptr;
        QSpinBox* GapMin = nullptr;
        QSpinBox* GapMax = nullptr;
        QLineEdit* TimeSpan = nullptr;
        QSpinBox* LatestStart = nullptr;
        QSpinBox* EarliestFinish = nullptr;
        QLabel* LatestStartLabel = nullptr;
        QLabel* EarliestFinishLabel = nullptr;
        QFormLayout* Form = nullptr;         // initials, name, members, memo, colour
        QPushButton* ColourButton = nullptr; // shows and chooses the resource's colour
        TMemoUndoStep* MemoStep = nullptr;
        QComboBox* MainTeacher = nullptr;
        QSpinBox* Location = nullptr;
        QLineEdit* Members = nullptr;     // teaching groups and rooms: the members' initials
        QPushButton* MembersButton = nullptr; // opens the member choice
        QLabel* MembersLabel = nullptr;
        QLineEdit* LocationGroup = nullptr;   // rooms: the buildings of a group's members
        QLabel* TimeSpanLabel = nullptr;
        QLabel* LocationChangesLabel = nullptr;
        QLabel* LocationLabel = nullptr;
        QComboBox* SubjectGroup = nullptr;     // "Faggruppe"
        QCheckBox* SubjectRepetition = nullptr;
        QWidget* SubjectPriority = nullptr;    // subjects: red (high) or blue repetition
        QWidget* RoomPriority = nullptr;       // rooms: "Høj" or "Lav"
        QRadioButton* PriorityHigh = nullptr;  // the red repetition, or "Høj"
        QRadioButton* PriorityLow = nullptr;   // the blue repetition, or "Lav"
        // The kind's further settings: each shows its value from a resource
        // and stores it back (true when the value changed).
        struct TField {
            QWidget* Control = nullptr;
            std::function<void(TGreloObject*)> Load;
            std::function<bool(TGreloObject*)> Store;
        };
        std::vector<TField> Fields;
        int Columns = 1; // of the list ("Rækker")
    };
    static constexpr int PageCount = 6;
    TPage& Page(int index) { return fPages[static_cast<size_t>(index)]; }
    TPage& CurrentPage();
    TRessourceType DataBaseType() const;
    TDataMode DatabaseMode() const { return fMode; }
    // The last selected entry of each page.
    const TLastIndex& LastIndex() const { return fLastIndex; }
    // A new timetable: every page starts at its first entry again, on the
    // teacher page.
    void ForgetListPositions();
    // The timetable is about to change its days or hours: a pending edit is
    // dropped and the window hidden.
    void HideForResize();
    // The limits of the fields and the grids' size from the open timetable's
    // days and hours (after a load or a resize).
    void UpdateComponentEditValues();
    // The resource the page shows (nullptr while a new one is entered).
    TGreloObject* Shown() const { return fShown; }

    QTabWidget* Pages = nullptr;
    QPushButton* ResNew = nullptr;
    QPushButton* ResSave = nullptr;
    QPushButton* ResCancel = nullptr;
    QPushButton* ResDelete = nullptr;
    QPushButton* ResClose = nullptr;
    QMenu* ListMenu = nullptr; // the lists' context menu
    QAction* MIStandard = nullptr;
    QAction* MIRemoveStandard = nullptr;
    QAction* MISaveRules = nullptr;
    QAction* MILoadRules = nullptr;
    QAction* MISaveColours = nullptr;
    QAction* MILoadColours = nullptr;
    QAction* MICopyStandard = nullptr; // "Kopier standardindstillinger"
    QMenu* MIColumns = nullptr;        // "Rækker": 1..8 list columns
    QAction* MIUseColours = nullptr;   // "Use colors"
    QAction* MITimetable = nullptr;
    QAction* MIMultitable = nullptr;
    QAction* MIBindings = nullptr;
    // "Copy to many" of the settings fields and the blocking grids.
    QMenu* CopyMenu = nullptr;
    QAction* MICopyToMany = nullptr;

    // The file dialogs of the rule and colour files (empty: cancelled);
    // tests replace them.
    std::function<QString(const QString& filter)> ChooseOpenFile;
    std::function<QString(const QString& filter)> ChooseSaveFile;
    // The member choice of a teaching group or room group: the candidates,
    // the preselected ones; returns false when cancelled, else fills `chosen`.
    std::function<bool(const std::vector<TGreloObject*>& candidates, const std::vector<TGreloObject*>& preselected,
                       std::vector<TGreloObject*>& chosen, bool rooms)>
        ChooseMembers;
    // F4 in browse mode: the fault list of every resource kind. F12: the
    // logic report of every kind, true when the user chose to go to a
    // finding (the editor then closes). F11: search and replace, after
    // which the editor comes back. The program sets the two hooks.
    std::function<void()> ShowFaultList;
    std::function<bool()> RunLogicReport;
    // The pending edit's colour (0: none).
    TColor PendingColour() const { return fColour; }

public slots:
    void ResNewClick();
    bool ResSaveClick();
    void ResCancelClick();
    void ResDeleteClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildPage(int index, TRessourceType kind, int caption);
    void FillList(TPage& page);
    void SetListColumns(TPage& page, int columns);
    void ShowData();
    void ShowRessource(TGreloObject* r);
    void ClearFields(TPage& page);
    void Edited();
    void SetMode(TDataMode mode);
    void UpdateEnabling();
    void UpdateTitle();
    void PageChanged();
    void AdvancedClicked(bool on);
    bool Put();
    void ListContextMenu(const QPoint& pos);
    void MembersClick();
    // field < 0: the blocking grid's selected cells.
    void AddCopyMenu(QWidget* control, int field);
    void AddFields(TPage& page, QFormLayout* form);
    void CopyToMany();
    void CopyStandardValues();
    // Asks the main window for another window on the shown resource.
    void Request(int kind);
    void ShowMembers();
    void ColourClick();
    void ShowColour();
    // In advanced mode the latest start and earliest finish fields set the
    // allow layers of the grid's current day.
    void DayStartChanged(int latest);
    void DayFinishChanged(int earliest);
    void SetDayLayer(int layer, TBlockVal value, const std::function<bool(int)>& inside);
    bool StoreMembers(TKoData& d, TGreloObject* target);
    void SaveRules();
    void LoadRules();
    void SaveColours();
    void LoadColours();
    TKoData* Data() const;
    bool Change(TDocumentChanges kinds, const std::function<void(TKoData&)>& edit);
    TGreloObject* Selected() const;

    TOpenDocument& fDocument;
    std::array<TPage, PageCount> fPages;
    TLastIndex fLastIndex;
    bool fUseColours = false;
    TColor fColour = 0;
    bool fSettingDay = false; // a day's start or finish field is writing the grid
    bool fPlacementRestored = false;
    TDataMode fMode = dmBrowse;
    TGreloObject* fShown = nullptr;
    bool fAdvanced = false; // the pending edit's mode of a teacher or class
    int fCopyField = -1;
    bool fOwnChange = false;
    std::vector<TGreloObject*> fMembers;
    // The pending edit's values per day (index 1..days) of a teacher or class
    // in advanced mode; the fields show those of the grid's current day.
    std::vector<int> fDayMin, fDayMax;
    std::vector<char> fDayPresent;
    int CurrentDay();
    void ShowDayValues(); // the pending edit's members (teaching group, room group)
};
