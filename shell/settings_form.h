// The settings window: confirmations, backup, moving, timetable display,
// timetable periods with day and hour names, program folders, partition
// lines and location changes. Showing it loads every control from the
// settings record, the labels, the table options and the open timetable; OK
// applies and writes the settings; "Fortryd" and Escape discard.
#pragma once

#include "persistence/program_settings.h"
#include "persistence/table_options.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabBar;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class TInteraction;
class TOpenDocument;
class TKoData;
class TShowOrderPreview;

class TSettingsForm : public QDialog {
    Q_OBJECT
public:
    enum TPage { pgConfirm, pgBackup, pgMoving, pgDisplay, pgPeriods, pgProgram, pgPartition, pgLocations };

    explicit TSettingsForm(QWidget* parent = nullptr, TProgramSettings& settings = ProgramSettings,
                           TTableOptions& options = TableOptions);
    ~TSettingsForm() override;

    // The open timetable, or nullptr; the period and location controls are
    // enabled only with one.
    void SetDocument(TKoData* data) { fData = data; }
    TKoData* Document() const { return fData; }
    // Where questions and messages go (the document's, or the default).
    void SetInteraction(TInteraction* interaction) { fInteraction = interaction; }
    // The open-document layer: OK resizes the timetable through it and
    // announces the new labels, and the moving mode reaches its move history
    // at once. Without it the form works on the document alone.
    void SetOpenDocument(TOpenDocument* document) { fOpenDocument = document; }
    void ShowPage(TPage page);

    // Loads every control (run on every showing).
    void FormShow();
    // After a load or a resize: the period fields show the timetable's size.
    void UpdateLimits();

    // Used by the bell-time import: tick or untick the span check box (with
    // its question), load an hour-name file into the list, and take the two
    // lists into the labels at once.
    void SetBeregnGrelotid(bool on);
    bool LoadHourNameFile(const QString& path);
    bool LoadDayNameFile(const QString& path);
    bool SaveHourNameFile(const QString& path) const;
    bool SaveDayNameFile(const QString& path) const;
    void DoRegisterBellTimes();

    QStringList HourNames() const;
    QStringList DayNames() const;

    // Called before the timetable is resized (the owner hides the resource
    // editor) and after (the owner refreshes the editing limits).
    std::function<void()> BeforeResize;
    std::function<void(TKoData&)> AfterResize;

public slots:
    void OKButtonClick();
    // "Fortryd" and Escape: the display options go back to what they were.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

    // Dialogs, replaceable in tests.
    virtual QString ChooseOpenFile(const QString& filter);
    virtual QString ChooseSaveFile(const QString& filter);
    virtual QString ChooseFolder(const QString& start);
    virtual bool ChooseFont(TFontChoice& font);
    virtual bool RunCalendar(int currentDays, QStringList& names);

private:
    TInteraction& Interaction() const;
    QWidget* MakeConfirmPage();
    QWidget* MakeBackupPage();
    QWidget* MakeMovingPage();
    QWidget* MakeDisplayPage();
    QWidget* MakePeriodsPage();
    QWidget* MakeProgramPage();
    QWidget* MakePartitionPage();
    QWidget* MakeLocationsPage();

    // Display page
    TRessourceType SelectedShowKind() const;
    void LoadShowOrder();
    void ShowOrderChanged(QTableWidgetItem* item);
    void MoveShowOrderRow(int delta);
    void StoreShowOrder();
    void UpdatePreviews();
    void FontClick(TFontChoice TTableOptions::*font);

    // Periods page
    void UpdateBackupControls();
    void UpdateHourControls();
    void UpdateDayControls();
    void AddHourClick();
    void ReplaceHourClick();
    void DeleteSelected(QListWidget* list);
    void MoveSelected(QListWidget* list, int delta);
    void AddDayClick();
    void BeregnGrelotidToggled(bool on);
    // With the span check box ticked: asks to remove names that are no bell
    // times; false (and the box unticked) unless the answer was Yes.
    bool CheckBellTimes();
    void SortHourList();
    void SetListNames(QListWidget* list, const QStringList& names);
    void CalendarClick();

    // Program page
    void FolderKindChanged(int row);
    void BrowseFolderClick();

    // Partition and locations
    void LoadPartition();
    void TogglePartitionLine(int row);
    void LoadLocations();
    void UseMultiLocationsToggled(bool on);

    TProgramSettings& fSettings;
    TTableOptions& fOptions;
    TKoData* fData = nullptr;
    TOpenDocument* fOpenDocument = nullptr;
    TInteraction* fInteraction = nullptr;
    // The display options as they were when the window opened; "Fortryd"
    // puts them back (the chain mode is taken at once and stays).
    TTableOptions fOptionsAtOpen;
    bool fHaveOptionsAtOpen = false;
    QStringList fFolders; // timetable files, print files
    bool fLoading = false;

    QTabWidget* fPages = nullptr;
    // Confirm
    QCheckBox* cbConfirmResDelete = nullptr;
    QCheckBox* cbConfirmBindingDelete = nullptr;
    QCheckBox* cbConfirmTermination = nullptr;
    // Backup
    QCheckBox* cbBackupActive = nullptr;
    QSpinBox* seBackupInterval = nullptr;
    // Moving
    QRadioButton* rbMoveInGrelo = nullptr;
    QRadioButton* rbMoveViaList = nullptr;
    // Display
    QTabBar* tbShowKind = nullptr;
    QTableWidget* gridShowOrder = nullptr;
    QPushButton* btnShowUp = nullptr;
    QPushButton* btnShowDown = nullptr;
    TShowOrderPreview* pbSingle = nullptr;
    TShowOrderPreview* pbMulti = nullptr;
    TShowOrderPreview* pbTouple = nullptr;
    QCheckBox* cbFitWidth = nullptr;
    QCheckBox* cbFitHeight = nullptr;
    QSpinBox* seLinesCount = nullptr;
    // Periods
    QSpinBox* seLessonsPerDay = nullptr;
    QSpinBox* seDays = nullptr;
    QPushButton* btnCalendar = nullptr;
    QCheckBox* cbBeregnGrelotid = nullptr;
    QListWidget* lbHours = nullptr;
    QLineEdit* edHour = nullptr;
    QPushButton* btnAddHour = nullptr;
    QPushButton* btnDeleteHour = nullptr;
    QPushButton* btnReplaceHour = nullptr;
    QPushButton* btnHourUp = nullptr;
    QPushButton* btnHourDown = nullptr;
    QListWidget* lbDays = nullptr;
    QLineEdit* edDay = nullptr;
    QPushButton* btnAddDay = nullptr;
    QPushButton* btnDeleteDay = nullptr;
    QPushButton* btnDayUp = nullptr;
    QPushButton* btnDayDown = nullptr;
    // Program
    QCheckBox* cbAutoOpenLast = nullptr;
    QCheckBox* cbAutoSaveOnExit = nullptr;
    QCheckBox* cbSaveWindowPosition = nullptr;
    QCheckBox* cbTimeStamp = nullptr;
    QListWidget* lbFolderKinds = nullptr;
    QLineEdit* edFolder = nullptr;
    // Partition
    QTableWidget* gridPartition = nullptr;
    // Locations
    QCheckBox* cbUseMultiLocations = nullptr;
    QListWidget* lbLocationHours = nullptr;
};
