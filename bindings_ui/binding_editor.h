// The binding editor: changes one binding in place. Its lessons lie on an
// editing table, one panel per hour, while the user changes the resources of
// each primary binding (a resource chosen in a list goes to every lesson of
// the selected lesson's primary binding; a rule only to its start lesson),
// moves lessons between hours, marks part classes and writes the binding
// text. While the editor is open the binding is off the grid. OK connects the
// lessons again into one binding and puts it back where the old one stood
// (unplaced when it no longer fits there); Cancel restores every lesson field
// by field as it was.
#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class TBindingScrollBox;
class TGreloObject;
class TKoData;
class TOpenDocument;
class TTouple;

// One lesson of the edited binding and the full copy made when editing began.
struct TRecordToupleData {
    TTouple* SourceTouple = nullptr;
    std::unique_ptr<TTouple> SaveTouple;
    // Copies SaveTouple back into SourceTouple (fields, links and flags).
    void ResetTouple() const;
};

class TBindingEditor : public QDialog {
    Q_OBJECT
public:
    // document: the open document (nullptr: OpenDocument()).
    explicit TBindingEditor(QWidget* parent = nullptr, TOpenDocument* document = nullptr);
    ~TBindingEditor() override;

    // Edits the binding of the lesson in a modal window. True when it was
    // closed with OK and a new binding was made (NewStartTouple()).
    bool EditBinding(TTouple* touple);
    // The two halves of EditBinding around the modal showing (the screenshot
    // tour shows the editor without waiting between them).
    bool BeginEdit(TTouple* touple);
    bool EndEdit();
    TTouple* NewStartTouple() const { return FNewStartTouple; }
    TTouple* OldStartTouple() const { return FOldStartTouple; }

    // The controls, as the user sees them.
    TBindingScrollBox* SecondaryBindingBox = nullptr;
    QComboBox* TeacherCombo = nullptr;
    QComboBox* ClasCombo = nullptr;
    QComboBox* RoomCombo = nullptr;
    QComboBox* SubjectCombo = nullptr;
    QComboBox* RuleCombo = nullptr;
    QComboBox* PeriodCombo = nullptr;
    QPlainTextEdit* MemoBox = nullptr;
    QCheckBox* CBIsPartClas = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnCancel = nullptr;

    // Whether the resource of a list entry is available for the selected
    // lesson's primary binding at the hours it stood on (every entry while
    // the binding was not placed); unavailable entries are drawn embossed.
    bool EntryAvailable(TGreloObject* ressource) const;

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* ComboOf(int kind) const;
    void FillCombos();
    void ShowSelected();
    void ChooseRessource(QComboBox* combo, int index);
    TTouple* SelectedTouple() const;
    void RestoreRecords();

    QPointer<TOpenDocument> fDocument;
    QGroupBox* fTableGroup = nullptr;
    std::vector<TRecordToupleData> fRecords;
    TTouple* FNewStartTouple = nullptr;
    TTouple* FOldStartTouple = nullptr;
    int FStartDay = 0;
    int FStartHour = 0;
    bool fPlaced = false;
    bool fWasUnmovable = false;
    TKoData* fData = nullptr;
    std::vector<std::pair<TTouple*, std::pair<int, int>>> fPrevious;
    bool fFilling = false;
};
