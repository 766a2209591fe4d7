// The lock dialog ("Masselåsning af greloer") and the freeze dialog ("Frys
// mødetider"): three multi-select lists of teachers, classes and rooms, and
// the buttons that lock or unlock the placed lessons of the chosen resources,
// or freeze or release their daily start and end.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <vector>

class QAction;
class QListWidget;
class QPushButton;
class TGreloObject;
class TOpenDocument;

class TResourceListsDialog : public QDialog {
    Q_OBJECT
public:
    // Fills the lists from the open document and shows the dialog (modal
    // unless wait is false).
    void ShowLists(bool wait = true);

    // 0 teachers, 1 classes, 2 rooms.
    QListWidget* List(int kind) const { return fLists[static_cast<size_t>(kind)]; }
    QPushButton* OnButton() const { return fOn; }
    QPushButton* OffButton() const { return fOff; }
    // The resource behind a list entry.
    TGreloObject* Ressource(int kind, int row) const;

    // The lists' menu: the lock dialog's "Load Selections" and "Save
    // selections" (selection files, nullptr in the freeze dialog), and
    // "Use colors" in both.
    QAction* MILoadSelections = nullptr;
    QAction* MISaveSelections = nullptr;
    QAction* MIUseColours = nullptr;
    // The file dialogs of the selection files (empty: cancelled); tests
    // replace them.
    std::function<QString()> ChooseLoadFile;
    std::function<QString()> ChooseSaveFile;

protected:
    enum class TMode { Lock, Freeze };
    TResourceListsDialog(TOpenDocument& document, TMode mode, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void Fill();
    void Repaint();
    void Act(bool value);
    void LoadSelections();
    void SaveSelections();
    std::vector<TGreloObject*> Selected() const;

    TOpenDocument& fDocument;
    TMode fMode;
    std::array<QListWidget*, 3> fLists{};
    std::array<std::vector<TGreloObject*>, 3> fRessources;
    QPushButton* fOn = nullptr;
    QPushButton* fOff = nullptr;
    bool fPlacementRestored = false;
};

class TAutoLockForm : public TResourceListsDialog {
    Q_OBJECT
public:
    explicit TAutoLockForm(TOpenDocument& document, QWidget* parent = nullptr);
};

class TAutoFrysMoedetiderForm : public TResourceListsDialog {
    Q_OBJECT
public:
    explicit TAutoFrysMoedetiderForm(TOpenDocument& document, QWidget* parent = nullptr);
};
