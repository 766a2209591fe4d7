// The status count of one teacher, class, room or subject: for every pair of
// subject and partner (for a subject: class and teacher) how many of its
// lessons there are (found), how many hours of the bindings they fill, and
// the module sizes of the bindings that carry them. Below the table a binding
// list shows the bindings of the focused cell. The user steps through the
// resources of the kind and works on bindings with the binding dialog's undo
// history (only steps recorded since the report was shown are offered).
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <functional>
#include <vector>

class QAction;
class QHeaderView;
class QMenu;
class QPushButton;
class QScrollArea;
class QStandardItemModel;
class QToolButton;
class TBindingEditor;
class TBindingListBox;
class TGreloObject;
class TKoData;
class TOpenDocument;
class TTouple;

// A cell of a row that can take the focus (found, module-size items).
class TReportCell : public QLabel {
    Q_OBJECT
public:
    TReportCell(const QString& text, QWidget* parent);
    int Row = 0;
    int Index = 0; // among the row's focusable cells
    TTouple* Binding = nullptr; // the module-size item's binding; nil for the found cell
signals:
    void focused(TReportCell* cell);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class TBindingStatusReport : public QDialog {
    Q_OBJECT
public:
    static constexpr int RowHeight = 25;

    explicit TBindingStatusReport(QWidget* parent = nullptr, TOpenDocument* document = nullptr,
                                  TBindingEditor* editor = nullptr);
    ~TBindingStatusReport() override;

    // Shows the report on the resource modally.
    void ShowFor(TGreloObject* ressource);
    // What a showing does before the window appears (tour and tests).
    void PrepareShowing(TGreloObject* ressource);
    // Builds the rows for the resource (only while shown).
    void SetRessource(TGreloObject* ressource);
    TGreloObject* Ressource() const { return FRessource; }

    // One row as the user sees it.
    struct TRow {
        QString First, Second;
        int Found = 0;
        int Hours = 0;
        std::vector<std::pair<QString, TTouple*>> Items; // " 2/ " and its binding
        bool EnabledTouple = true;
        QWidget* Widget = nullptr;
        std::vector<TReportCell*> Cells; // found, then the items
        QString Key;
        QStringList Texts() const;
    };
    const std::vector<TRow>& Rows() const { return fRows; }
    TReportCell* FocusedCell() const { return fFocused; }
    // Frames the cell and lists the bindings it stands for.
    void FocusCell(int row, int index);
    // The sort column (program-wide, kept between showings).
    static int SortColumn;
    void SortBy(int column);

    // The footer's figures.
    QLabel* HoursLabel = nullptr;
    QLabel* DisabledLabel = nullptr;
    QLabel* ControlLabel = nullptr;
    QHeaderView* Header = nullptr;
    TBindingListBox* BindingListBox = nullptr;
    QPushButton *BtnPrevious = nullptr, *BtnNext = nullptr, *BtnPrint = nullptr, *BtnPrintAll = nullptr,
                *BtnClose = nullptr;
    QToolButton* Undobutton = nullptr;
    QMenu* UndoMenu = nullptr;
    QMenu* BindingMenu = nullptr;
    QAction *ActEdit = nullptr, *ActDelete = nullptr, *ActRemove = nullptr, *ActDisbandSecondary = nullptr,
            *ActDisbandSingles = nullptr, *ActTextMode = nullptr, *ActShowPeriod = nullptr, *ActActive = nullptr;
    std::vector<QAction*> ActCopy;
    // The copies dialog of "other" (0: nothing).
    std::function<int(int maximum)> ChooseCopies;
    int UndoButtonZeroCount = 0;

    // "Udskriv": the rows shown, in their order, under the header's columns
    // and a title of the caption and the footer's figures. "Alle drucken":
    // the same for every resource of the kind, one after another, from the
    // first after the kind's placeholder; the window closes afterwards.
    void PrintShown();
    void PrintAll();
    // What a print gives to the printer.
    struct TPrintPage {
        std::vector<QStringList> Rows;
        QStringList Header;
        QString Title;
    };
    TPrintPage PageShown() const;
    // Prints one page; false when it failed (the text says why). Without it
    // "Udskriv" shows the print preview and "Alle drucken" asks for the
    // printer once and prints every page on it.
    std::function<bool(const TPrintPage& page, QString& error)> PrintPage;
    // Restores undo step no and deletes it with every later one.
    void UndoTo(int no);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TKoData* Data() const;
    void BuildMenu();
    void Layout();
    void ClearRows();
    void UpdateUndoButton();
    void Command(const QString& text, const std::function<bool(TKoData&, TTouple*)>& act, bool refusedWhileTable,
                 bool record = true);
    void MoveFocus(int key);
    void Step(bool next);

    QPointer<TOpenDocument> fDocument;
    QPointer<TBindingEditor> fEditor;
    TGreloObject* FRessource = nullptr;
    std::vector<TRow> fRows;
    QScrollArea* ScrollBox = nullptr;
    QWidget* fTable = nullptr;
    QStandardItemModel* fHeaderModel = nullptr;
    TReportCell* fFocused = nullptr;
    std::vector<TTouple*> fCellBindings;
    bool fBuilding = false;
};
