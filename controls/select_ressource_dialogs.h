// The resource choosers: one resource of a kind, one of given resources,
// resources of several kinds, and several resources of one kind. None of
// them changes the document; the caller acts on the answer.
#pragma once

#include "model/grelo_object.h"

#include <QDialog>
#include <QList>
#include <QPair>

class QAction;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class TCtrlListBox;
class TKoData;

// The title of a kind in the choosers (teachers, classes, rooms, subjects,
// rules); empty for other kinds.
QString RessourceKindTitle(TRessourceType kind);

// Common part: the document the lists are filled from (nullptr: the current
// document's) and the selection-file dialogs, replaceable in tests.
class TRessourceChooserBase : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    void SetDocument(TKoData* data) { fData = data; }
    TKoData* Document() const;

protected:
    virtual QString ChooseSelectionFileToLoad();
    virtual QString ChooseSelectionFileToSave();
    // Fills the list with the kind's resources in document order.
    void FillList(TCtrlListBox* list, TRessourceType kind, bool excludeStandard) const;

private:
    TKoData* fData = nullptr;
};

// One resource of one kind ("Vælg ny").
class TSelectNewDlg : public TRessourceChooserBase {
    Q_OBJECT
public:
    explicit TSelectNewDlg(QWidget* parent = nullptr);

    TRessourceType RessourceType = rtTeacher;
    TGreloObject* Answer = nullptr;
    // The overview switches multiple selection on before showing and reads
    // the selected items itself.
    void SetMultiSelect(bool on);

    QLabel* Label1 = nullptr;
    TCtrlListBox* CtrlListBox = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QAction* MIResourceColors = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Choose();
};

// One of the resources the caller added ("Vælg ny").
class TChangeToRessourceDlg : public QDialog {
    Q_OBJECT
public:
    explicit TChangeToRessourceDlg(QWidget* parent = nullptr);

    // Adds the resource unless it is listed already; the label shows its kind.
    void AddItem(TGreloObject* item);
    void Clear();

    TRessourceType RT = rtTeacher;
    TGreloObject* Answer = nullptr;
    QListWidget* ListBox1 = nullptr;
    QLabel* ResLabel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Choose();
};

// Resources of one or several kinds in stacked groups (the overview's chooser).
class TFormVaelgGreloRessource : public TRessourceChooserBase {
    Q_OBJECT
public:
    explicit TFormVaelgGreloRessource(QWidget* parent = nullptr);
    ~TFormVaelgGreloRessource() override;

    // Shows the group of the kind (the class group also for rtClasGroup; for
    // rtAny subjects, rooms, classes and teachers) and remembers whether
    // built-in resources are left out.
    void SetShowParam(TRessourceType kind, bool excludeStandardRessources);
    // SetShowParam, then modal; returns the modal result.
    int Execute(TRessourceType kind, bool excludeStandardRessources);
    // Where the chooser is placed when shown (the overview grid's first data
    // cell and its right edge, in screen coordinates); invalid: centred on
    // its owner.
    void SetAnchor(const QRect& screenRect) { fAnchor = screenRect; }

    // After closing: the selected items of the teacher, class, room, subject
    // and rule lists, in that order, each in list order.
    QList<QPair<QString, TGreloObject*>> SelectedStrings;

    TRessourceType FRessourceType = rtAny;
    bool FExcludeStandardRessources = false;
    QGroupBox* GBTeacher = nullptr;
    QGroupBox* GBClas = nullptr;
    QGroupBox* GBRoom = nullptr;
    QGroupBox* GBSubject = nullptr;
    QGroupBox* GBRule = nullptr;
    TCtrlListBox* TeacherListBox = nullptr;
    TCtrlListBox* ClasListBox = nullptr;
    TCtrlListBox* RoomListBox = nullptr;
    TCtrlListBox* SubjectListBox = nullptr;
    TCtrlListBox* RuleListBox = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnOK = nullptr;
    QAction* MILoadSelections = nullptr;
    QAction* MISaveSelections = nullptr;
    QList<QAction*> ColourItems; // teacher, class, room, subject, rule

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QList<TCtrlListBox*> Lists() const;
    QList<QGroupBox*> Groups() const;
    void ApplyColourItems();

    QRect fAnchor;
    bool fPlacementRestored = false;
};

// Several resources of one kind; the caller fills the list and sets the
// selection, then shows the window beside a control.
class TFormVaelgFlereRessourcer : public TRessourceChooserBase {
    Q_OBJECT
public:
    explicit TFormVaelgFlereRessourcer(QWidget* parent = nullptr);

    // Sets the kind, caption and list title, places the window beside the
    // control (when given) and shows it modally; returns the modal result.
    int Execute(TRessourceType kind, QWidget* control, const QString& caption, const QString& listTitle);
    // Left at the control's left edge minus the window's width (at least 1),
    // top at the control's top (the lower edge of its button for an edit with
    // a button), but not lower than the screen height minus the window's
    // height minus 32.
    static QPoint PlaceBeside(const QRect& controlScreenRect, int buttonBottom, const QSize& windowSize,
                              int screenHeight);

    TRessourceType ResType = rtTeacher;
    QGroupBox* GBListbox = nullptr;
    TCtrlListBox* ListBox = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnOK = nullptr;
    QAction* MILoadSelections = nullptr;
    QAction* MISaveSelections = nullptr;
    QAction* MIResourceColors = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
