/*
 * Runs the document's logic checks through TLogicReport and lists the findings in three columns:
 * the resource with its kind, the description, and a mark when the finding names a binding.
 * Prepare fills fFindings and the view; RunLogicReport then shows the view modally. When the user
 * double-clicks a binding finding, it posts a show request for that binding. A header click
 * re-sorts fFindings by that column and rebuilds the view, so the tree rows always follow
 * fFindings order and a row index picks out its finding.
 */
#include "planning_ui/logic_report_form.h"

#include "model/grelo_object.h"
#include "model/ui_texts.h"
#include "persistence/grelo_document.h"
#include "printing_ui/report_print.h"
#include "document/open_document.h"
#include "controls/ui_services.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TLogicReport::TLogicReport(TOpenDocument& document, QWidget* parent) : QDialog(parent), fDocument(document)
{
    setObjectName(QStringLiteral("LogicReport"));
    setWindowTitle(GetUIText(320));
    auto* top = new QVBoxLayout(this);
    fList = new QTreeWidget(this);
    fList->setObjectName(QStringLiteral("Findings"));
    fList->setRootIsDecorated(false);
    fList->setWordWrap(true);
    fList->setHeaderLabels({GetUIText(469), GetUIText(185), GetUIText(1036)});
    fList->header()->setSectionsClickable(true);
    fList->header()->setStretchLastSection(false);
    // Only the description column stretches; columns 0 and 2 keep the widths set below.
    fList->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    fList->setColumnWidth(0, 170);
    fList->setColumnWidth(2, 70);
    top->addWidget(fList, 1);
    connect(fList->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        fSortIndex = section;
        Fill();
    });
    connect(fList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // The row index is valid in fFindings because Fill adds items in fFindings order.
        const int row = fList->indexOfTopLevelItem(item);
        if (row < 0 || row >= static_cast<int>(fFindings.size())) return;
        // Only a finding about a binding leads somewhere.
        if (!fFindings[static_cast<size_t>(row)].Binding) return;
        // Read by RunLogicReport once exec returns; accept is the only path that sets it, since
        // Close rejects.
        fChosen = &fFindings[static_cast<size_t>(row)];
        accept();
    });
    connect(fList, &QTreeWidget::currentItemChanged, this, [this] { UpdateCount(); });
    auto* buttons = new QHBoxLayout;
    top->addLayout(buttons);
    fCount = new QLabel(this);
    fCount->setObjectName(QStringLiteral("Count"));
    fPrint = new QPushButton(GetUIText(435), this);
    fPrint->setObjectName(QStringLiteral("PrintButton"));
    fPrint->setAutoDefault(false);
    auto* close = new QPushButton(GetUIText(93), this);
    close->setObjectName(QStringLiteral("Close"));
    buttons->addWidget(fCount);
    buttons->addStretch();
    buttons->addWidget(fPrint);
    buttons->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(fPrint, &QPushButton::clicked, this, [this] { PrintList(); });
    resize(720, 420);
}

// Clears the old findings and choice first. Only a check of the whole document (null ressource)
// shows the progress flash; one resource is checked without it. With no document the list stays
// empty and 0 is returned.
int TLogicReport::Prepare(unsigned kinds, TGreloObject* ressource)
{
    fFindings.clear();
    fChosen = nullptr;
    if (TKoData* d = fDocument.Data()) {
        TLogicRequest request;
        request.Kinds = kinds;
        request.Ressource = ressource;
        if (!ressource) {
            StartFlashProgress(GetUIText(17) + QStringLiteral("..."), false);
            request.Progress = [](double f) { SetFlashProgress(f); };
        }
        fFindings = RunLogicChecks(*d, request);
        if (!ressource) HideFlash();
    }
    Fill();
    return static_cast<int>(fFindings.size());
}

// goTo is reset first. With no findings, the window is never shown and false comes back, after a
// message unless quiet.
bool TLogicReport::RunLogicReport(unsigned kinds, TGreloObject* ressource, bool quiet, bool& goTo)
{
    goTo = false;
    if (Prepare(kinds, ressource) == 0) {
        if (!quiet) UIMessageBox(GetUIText(393), GetUIText(248), TButtons::Ok);
        return false;
    }
    if (exec() == QDialog::Accepted && fChosen) {
        goTo = true;
        ShowRequestKind = srBinding;
        ShowRequestRessource = fChosen->Ressource;
        ShowRequestTouple = fChosen->Binding;
        PostShowRequest();
    }
    return true;
}

void TLogicReport::Fill()
{
    // Sorts by the last clicked column, 0 until a header is clicked, and rebuilds every item.
    SortLogicFindings(fFindings, fSortIndex);
    fList->clear();
    QList<QTreeWidgetItem*> items;
    for (const TFaultObject& f : fFindings) {
        const QString who = f.Ressource ? RessourceKindName(f.Ressource) + QLatin1Char(' ') + f.Ressource->ResName : QString();
        auto* item = new QTreeWidgetItem(QStringList{who, f.Desc, f.Binding ? QStringLiteral("\u25A3") : QString()});
        item->setToolTip(1, f.Desc);
        items << item;
    }
    fList->addTopLevelItems(items);
    // The first finding becomes current, so the count reads "1:n" at once.
    if (!items.isEmpty()) fList->setCurrentItem(items.first());
    UpdateCount();
}

void TLogicReport::PrintList()
{
    // One line per finding as listed: the resource with its kind and the
    // finding, under the window's caption and columns.
    std::vector<QStringList> rows;
    rows.reserve(fFindings.size());
    for (const TFaultObject& f : fFindings)
        rows.push_back({f.Ressource ? RessourceKindName(f.Ressource) + QLatin1Char(' ') + f.Ressource->ResName : QString(),
                        f.Desc});
    QStringList header;
    for (int c = 0; c < fList->columnCount(); ++c) header << fList->headerItem()->text(c);
    const TGrelo* g = fDocument.Grelo();
    // The report takes the document's file name as native path, or an empty string when no
    // document is open.
    PreviewReport(rows, header, windowTitle(), g ? QDir::toNativeSeparators(g->FileName()) : QString(), this);
}

// Shows "row:total" with a 1-based row: the third of 12 findings gives "3:12". An empty list gives
// "0", and no current item among n gives "0:n".
void TLogicReport::UpdateCount()
{
    const int n = fList->topLevelItemCount();
    const int row = fList->currentItem() ? fList->indexOfTopLevelItem(fList->currentItem()) + 1 : 0;
    fCount->setText(n == 0 ? QStringLiteral("0") : QString::number(row) + QLatin1Char(':') + QString::number(n));
}
