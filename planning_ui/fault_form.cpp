/*
 * Shows a dialog listing the faults of the open timetable, one row per fault, and lets the user
 * filter, sort and print them and pick one to go to. Prepare or ShowFaultList set the kinds and
 * the optional resource. Rebuild then asks ListFaults for faults using ListedCounters and the kind
 * boxes, and Fill sorts fFaults in place and turns it into rows in the same order. That order lets
 * done map the current row back to fFaults as fSelected, which ShowFaultList returns on accept.
 * Header clicks only re-sort; ticking hard only or closing the filter panel re-lists.
 */
#include "planning_ui/fault_form.h"

#include "controls/counter_caption.h"

#include "model/grelo_object.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/grelo_document.h"
#include "persistence/scheduling_levels.h"
#include "printing_ui/report_print.h"
#include "document/open_document.h"
#include "controls/ui_services.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>


TFaultForm::TFaultForm(TOpenDocument& document, QWidget* parent) : QDialog(parent), fDocument(document)
{
    setObjectName(QStringLiteral("FaultForm"));
    setWindowTitle(GetUIText(1019));
    auto* top = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    top->addLayout(body, 1);
    fList = new QTreeWidget(this);
    fList->setObjectName(QStringLiteral("FaultList"));
    fList->setRootIsDecorated(false);
    fList->setUniformRowHeights(true);
    // Six columns, in the order Fill and PrintList fill them: resource, day, hour, description,
    // found, allowed.
    fList->setHeaderLabels({GetUIText(469), GetUIText(123), GetUIText(282), GetUIText(185), GetUIText(203), GetUIText(13)});
    fList->header()->setSectionsClickable(true);
    fList->header()->setSortIndicatorShown(true);
    body->addWidget(fList, 1);
    // A header click re-sorts the faults already listed by that column; it does not ask for them
    // again.
    connect(fList->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        fSortSection = section;
        Fill();
    });
    connect(fList, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (fGoTo->isEnabled()) accept();
    });
    connect(fList, &QTreeWidget::currentItemChanged, this, [this] { UpdateCount(); });

    // The filter panel: a group per kind, a box per counter.
    fFilterPanel = new QWidget(this);
    auto* filter = new QVBoxLayout(fFilterPanel);
    filter->setContentsMargins(0, 0, 0, 0);
    // Builds one kind's group: the bold include box across both columns of row 0, then the counter
    // boxes two per row from row 1, each registered under its counter number. Example: the fourth
    // counter, n = 3, goes to row 2, column 1.
    auto group = [&](int caption, QCheckBox*& include, const std::vector<std::vector<TBugIndex>>& lists) {
        // The counters in two columns, so that the open panel fits a small
        // screen (every box of the three kinds in well under 1000 pixels).
        auto* box = new QGroupBox(fFilterPanel);
        auto* l = new QGridLayout(box);
        l->setVerticalSpacing(0);
        l->setContentsMargins(6, 2, 6, 2);
        include = new QCheckBox(GetUIText(caption), box);
        include->setChecked(true);
        QFont bold = include->font();
        bold.setBold(true);
        include->setFont(bold);
        l->addWidget(include, 0, 0, 1, 2);
        int n = 0;
        for (const auto& counters : lists)
            for (TBugIndex c : counters) {
                auto* check = new QCheckBox(CounterCaption(c), box);
                check->setChecked(true);
                check->setObjectName(QStringLiteral("Counter%1").arg(int(c)));
                fCounterBoxes[int(c)] = check;
                l->addWidget(check, 1 + n / 2, n % 2);
                ++n;
            }
        filter->addWidget(box);
    };
    group(90, fIncludeClasses, {ClassFaultCounters(), SubjectRuleFaultCounters()});
    group(612, fIncludeTeachers, {TeacherFaultCounters()});
    group(477, fIncludeRooms, {RoomFaultCounters()});
    filter->addStretch();
    fFilterPanel->hide();
    body->addWidget(fFilterPanel);

    auto* buttons = new QHBoxLayout;
    top->addLayout(buttons);
    fCount = new QLabel(this);
    fCount->setObjectName(QStringLiteral("Count"));
    fHardOnly = new QCheckBox(GetUIText(1022), this);
    fHardOnly->setObjectName(QStringLiteral("HardOnly"));
    fFilterButton = new QPushButton(GetUIText(529), this);
    fFilterButton->setObjectName(QStringLiteral("FilterButton"));
    fGoTo = new QPushButton(GetUIText(1020), this);
    fGoTo->setObjectName(QStringLiteral("GoTo"));
    fPrint = new QPushButton(GetUIText(435), this);
    fPrint->setObjectName(QStringLiteral("PrintButton"));
    // Never the default button, so a Return handed on to the dialog does not print.
    fPrint->setAutoDefault(false);
    auto* close = new QPushButton(GetUIText(93), this);
    close->setObjectName(QStringLiteral("Close"));
    buttons->addWidget(fCount);
    buttons->addStretch();
    buttons->addWidget(fHardOnly);
    buttons->addWidget(fFilterButton);
    buttons->addWidget(fPrint);
    buttons->addWidget(fGoTo);
    buttons->addWidget(close);
    connect(fGoTo, &QPushButton::clicked, this, [this] {
        if (fList->currentItem()) accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(fPrint, &QPushButton::clicked, this, [this] { PrintList(); });
    // Hard only replaces the counter choice (see ListedCounters), so the filter button is off
    // while it is ticked.
    connect(fHardOnly, &QCheckBox::toggled, this, [this](bool on) {
        fFilterButton->setEnabled(!on);
        Rebuild();
    });
    connect(fFilterButton, &QPushButton::clicked, this, [this] {
        const bool open = fFilterPanel->isHidden();
        fFilterPanel->setVisible(open);
        fFilterButton->setText(GetUIText(open ? 530 : 529));
        // The open panel takes room beside the list, up to 1000 pixels in all.
        if (open && isVisible())
            resize(std::max(width(), std::min(1000, width() + fFilterPanel->sizeHint().width())), height());
        if (!open) Rebuild(); // closing the panel lists by the new filter
    });
    resize(760, 460);
}

// Null for a counter that has no box.
QCheckBox* TFaultForm::CounterBox(TBugIndex counter) const
{
    auto it = fCounterBoxes.find(int(counter));
    return it == fCounterBoxes.end() ? nullptr : it->second;
}

// Precedence: nothing without data; every counter of the resource's kind when one resource is
// listed, whatever the boxes; the hard and kept counters for hard only with all kinds; otherwise
// the ticked boxes, in ascending counter number.
std::vector<TBugIndex> TFaultForm::ListedCounters() const
{
    const TKoData* d = fDocument.Data();
    if (!d) return {};
    if (fRessource) return FaultCountersOfKind(fRessource);
    if (fHardOnly->isChecked() && fKinds == fkAllKinds) return HardAndKeptCounters(*d);
    std::vector<TBugIndex> counters;
    for (const auto& [c, box] : fCounterBoxes)
        if (box->isChecked()) counters.push_back(static_cast<TBugIndex>(c));
    return counters;
}

void TFaultForm::Prepare(unsigned kinds, TGreloObject* ressource, bool goToAllowed)
{
    fKinds = kinds;
    fRessource = ressource;
    // Forgets the fault chosen last time.
    fSelected.reset();
    fGoTo->setEnabled(goToAllowed);
    // "Only hard faults" is offered for all kinds and all resources.
    fHardOnly->setVisible(!ressource && kinds == fkAllKinds);
    // Hidden means unticked, so an earlier tick cannot narrow this listing; unticking also
    // re-enables the filter button.
    if (fHardOnly->isHidden()) fHardOnly->setChecked(false);
    Rebuild();
}

// Returns the remembered fault only when the dialog was accepted; Close or Escape give nullopt.
std::optional<TFaultObject> TFaultForm::ShowFaultList(unsigned kinds, TGreloObject* ressource, bool goToAllowed)
{
    Prepare(kinds, ressource, goToAllowed);
    if (exec() == QDialog::Accepted) return fSelected;
    return std::nullopt;
}

void TFaultForm::Rebuild()
{
    fFaults.clear();
    TKoData* d = fDocument.Data();
    if (d) {
        TFaultListRequest request;
        request.Counters = ListedCounters();
        request.Ressource = fRessource;
        unsigned kinds = fKinds;
        // For all resources, unticked include boxes drop their kind bits. Example: all kinds with
        // the class box unticked asks for teachers and rooms only.
        if (!fRessource) {
            if (!fIncludeClasses->isChecked()) kinds &= ~unsigned(fkClasses);
            if (!fIncludeTeachers->isChecked()) kinds &= ~unsigned(fkTeachers);
            if (!fIncludeRooms->isChecked()) kinds &= ~unsigned(fkRooms);
            // Listing the whole timetable shows a progress flash, fed by ListFaults and hidden
            // afterwards; a single resource is listed without it.
            StartFlashProgress(GetUIText(17) + QStringLiteral("..."), false);
            request.Progress = [](double f) { SetFlashProgress(f); };
        }
        request.Kinds = kinds;
        fFaults = ListFaults(*d, request);
        if (!fRessource) HideFlash();
    }
    Fill();
}

void TFaultForm::Fill()
{
    // Sorts fFaults itself, so row i always shows fFaults[i]; done and PrintList rely on that.
    SortFaults(fFaults, fSortSection);
    fList->header()->setSortIndicator(fSortSection, Qt::AscendingOrder);
    fList->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<int>(fFaults.size()));
    for (const TFaultObject& f : fFaults) {
        items << new QTreeWidgetItem(QStringList{f.Ressource ? f.Ressource->ResName : QString(), f.Day, f.Hour, f.Desc,
                                                 f.Found, f.Allowed});
    }
    fList->addTopLevelItems(items);
    for (int c = 0; c < fList->columnCount(); ++c) fList->resizeColumnToContents(c);
    if (!items.isEmpty()) fList->setCurrentItem(items.first());
    UpdateCount();
}

// Shows "row:total" with a 1-based row, e.g. the third of 12 rows as 3:12. It shows 0:12 when no
// row is current and a bare 0 for an empty list.
void TFaultForm::UpdateCount()
{
    const int n = fList->topLevelItemCount();
    if (n == 0) {
        fCount->setText(QStringLiteral("0"));
        return;
    }
    const int row = fList->currentItem() ? fList->indexOfTopLevelItem(fList->currentItem()) + 1 : 0;
    fCount->setText(QString::number(row) + QLatin1Char(':') + QString::number(n));
}

void TFaultForm::PrintList()
{
    // One line per row as listed: the resource with its kind, day, hour, the
    // fault and the two values, under the window's caption and columns.
    std::vector<QStringList> rows;
    rows.reserve(fFaults.size());
    for (const TFaultObject& f : fFaults) {
        // Unlike the list, the printed resource column also names the resource's kind.
        const QString who = f.Ressource ? RessourceKindName(f.Ressource) + QLatin1Char(' ') + f.Ressource->ResName : QString();
        rows.push_back({who, f.Day, f.Hour, f.Desc, f.Found, f.Allowed});
    }
    QStringList header;
    for (int c = 0; c < fList->columnCount(); ++c) header << fList->headerItem()->text(c);
    const TGrelo* g = fDocument.Grelo();
    PreviewReport(rows, header, windowTitle(), g ? QDir::toNativeSeparators(g->FileName()) : QString(), this);
}

// Return or Enter goes to the current fault when that is allowed; otherwise the dialog handles the
// key as usual.
void TFaultForm::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && fGoTo->isEnabled() &&
        fList->currentItem()) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Runs on accept and reject alike, so SelectedFault holds the last row even after Close;
// ShowFaultList discards it then. A row outside fFaults clears it.
void TFaultForm::done(int result)
{
    // The current row is remembered when the window closes.
    QTreeWidgetItem* item = fList->currentItem();
    const int row = item ? fList->indexOfTopLevelItem(item) : -1;
    if (row >= 0 && row < static_cast<int>(fFaults.size())) fSelected = fFaults[static_cast<size_t>(row)];
    else fSelected.reset();
    QDialog::done(result);
}
