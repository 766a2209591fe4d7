// The print window (TUdskrifter): the print type, the resources to print,
// the general options and the options of each type's page; from here the
// user previews, prints, sets up the printer and exports HTML.
//
// Every option control carries the name the set-up files (".tps") use, so
// the options move between the controls, the registry store and the files
// through one table (printing/print_setup_file.h). The options are read when
// the window opens and written when it closes.
#pragma once

#include "printing/print_options.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QPrinter;
class TGreloObject;
class TOpenDocument;
class TPrintSource;
class TKoPrn;

class TUdskrifter : public QDialog {
    Q_OBJECT
public:
    explicit TUdskrifter(TOpenDocument& document, QWidget* parent = nullptr);
    ~TUdskrifter() override;

    // Fills the lists from the open document and reads the stored options.
    void Prepare();

    // The options as the controls show them.
    TPrintOptions Options() const;
    void SetOptions(const TPrintOptions& options);
    // Selected teachers, then classes, rooms, subjects; the count.
    int GetSelectedItems(std::vector<TGreloObject*>* target = nullptr) const;

    void ViewPrintClick();
    void PrintButtonClick();
    void PrinterSetupbuttonClick();
    void HTMLButtonClick();
    // Prints the single timetable of one resource at once on the printer,
    // with the stored print options (the normal view's Print Screen).
    void PrintTimetableOf(TGreloObject* ressource);
    // Prints the overview pages of the resources (the print list of this
    // job) at once on the printer, with the stored print options (the
    // overview's print chooser).
    void PrintOverviewOf(const std::vector<TGreloObject*>& printList);
    // Printing without the print dialog to a printer that writes a file that
    // exists asks first whether to replace it.
    bool MayReplaceOutputFile();
    // The list menu's saving of the selections (".tsl") and of the print
    // set-up (".tps"): the file dialog, then the file; a file that cannot be
    // written says so.
    void SaveSelections();
    void SavePrintSetup();
    // The save dialog of those two (a test answers it); empty: cancelled.
    std::function<QString(const QString& filter)> ChooseSaveFile;
    // The printer the window prints on (its last choice of printer and copies).
    QPrinter& Printer() const { return *fPrinter; }

    // Dialog hooks (tests script them): the HTML file (empty: cancel), the
    // preview shown (default: exec), the printer dialog (false: cancel).
    std::function<QString(const QString& proposed)> ChooseHtmlFile;
    std::function<void(TKoPrn&)> RunPreview;
    std::function<bool(QPrinter&, int pages)> ChoosePrinter;
    std::function<void(const QString& file)> OpenHtml;

    QListWidget* PrintTypeList;
    QListWidget* Lists[4]; // teachers, classes, rooms, subjects
    QLabel* Counts[4];
    QTabWidget* Pages;
    QPushButton* ViewPrint;
    QPushButton* PrintButton;
    QPushButton* PrinterSetupbutton;
    QPushButton* HTMLButton;
    QPushButton* CloseButton;

    void done(int result) override;

    // The resource lists drawn in their resources' colours (the list menu's
    // switch; off when the window is made).
    void SetListColors(bool on);
    bool ListColors() const { return fListColors; }

    // The preview of the current choice shown without waiting (the
    // screenshot tour); nullptr without a selection. Closed with the window.
    QWidget* ShowPreview();

private:
    QString ChooseFileToSave(const QString& filter);
    void TellNotWritten(const QString& file);
    QWidget* MakeGeneral();
    QWidget* MakePage(int page);
    void UpdateEnabling();
    void SelectType(int type);
    std::unique_ptr<TPrintSource> MakeSource(bool copy) const;
    std::unique_ptr<TKoPrn> MakePreview();
    void PrintDocument(TKoPrn* preview);
    void ContextMenu(QListWidget* list, const QPoint& at);

    TOpenDocument& fDocument;
    std::unique_ptr<QPrinter> fPrinter;
    int fDays = 5, fHours = 8;
    bool fSyncing = false;
    bool fListColors = false;
    std::unique_ptr<TKoPrn> fShownPreview;
};
