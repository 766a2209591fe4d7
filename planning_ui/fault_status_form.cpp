/*
 * Shows a gauge and a number for each scheduling counter row, laid out in five group boxes, plus
 * the fault sums, the rounds and the cooling. Its two modes are kept apart by fFileName. Empty
 * means the open timetable, whose totals or latest changes ShowDocument reads through
 * FaultStatusOf. A file name means figures that SetFileValue read from a file, shown with a Load
 * button instead of the totals/changes choice. Both modes end in Show, and done clears fFileName,
 * so each showing picks its mode again.
 */
#include "planning_ui/fault_status_form.h"

#include "model/kodata.h"
#include "model/ui_texts.h"
#include "document/open_document.h"
#include "controls/ui_services.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// A UI text number per counter row, in row order; several numbers recur, so some captions appear
// in more than one group.
constexpr int Labels[SchedulingCounterRows] = {205, 1000, 1001, 1002, 1003, 453, 47,  452, 46,  1004, 1005, 1006,
                                               584, 584,  576,  1007, 1008, 205, 608, 609, 1000, 1009, 1003, 453,
                                               47,  452,  46,   412,  1004, 1005, 453, 452, 412, 453,  452,  412};
// Maps a counter row to its group box: rows 0 to 11, 12 to 16, 17 to 29, 30 to 32, and 33 onward.
// Example: row 14 is group 1 and row 31 is group 3.
int Group(int row) { return row < 12 ? 0 : row < 17 ? 1 : row < 30 ? 2 : row < 33 ? 3 : 4; }
QString GroupCaption(int g)
{
    switch (g) {
    case 0: return GetUIText(90);
    case 1: return GetUIText(588);
    case 2: return GetUIText(612);
    // Groups 3 and 4 share their first two texts and differ only in the last.
    case 3: return GetUIText(477) + QStringLiteral(", ") + GetUIText(443) + QLatin1Char(' ') + GetUIText(222);
    default: return GetUIText(477) + QStringLiteral(", ") + GetUIText(443) + QLatin1Char(' ') + GetUIText(352);
    }
}
} // namespace

TShowFaultStatusForm::TShowFaultStatusForm(TOpenDocument& document, QWidget* parent)
    : QDialog(parent), fDocument(document)
{
    setObjectName(QStringLiteral("ShowFaultStatusForm"));
    setWindowTitle(GetUIText(1018));
    auto* top = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    top->addLayout(columns);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    std::array<QGridLayout*, 5> grids{};
    for (int g = 0; g < 5; ++g) {
        auto* box = new QGroupBox(GroupCaption(g), this);
        grids[static_cast<size_t>(g)] = new QGridLayout(box);
        grids[static_cast<size_t>(g)]->setVerticalSpacing(1);
        (g < 2 ? left : right)->addWidget(box);
    }
    left->addStretch();
    right->addStretch();
    for (int row = 0; row < SchedulingCounterRows; ++row) {
        QGridLayout* grid = grids[static_cast<size_t>(Group(row))];
        const int line = grid->rowCount();
        auto* gauge = new QProgressBar(this);
        // The gauges end at 50; Show clamps larger values, while the number beside each gauge
        // shows the real one.
        gauge->setRange(0, 50);
        gauge->setTextVisible(false);
        gauge->setFixedSize(90, 10);
        auto* number = new QLabel(QStringLiteral("0"), this);
        number->setObjectName(QStringLiteral("Counter%1").arg(row));
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        number->setMinimumWidth(40);
        auto* name = new QLabel(GetUIText(Labels[row]), this);
        name->setMinimumWidth(150); // the gauges of every group in one line
        grid->addWidget(name, line, 0);
        if (row == 12 || row == 13) {
            // The two subject-repetition rows: high and low priority.
            auto* mark = new QLabel(GetUIText(row == 12 ? 222 : 352), this);
            mark->setForegroundRole(QPalette::PlaceholderText);
            name->setToolTip(GetUIText(row == 12 ? 1258 : 1259));
            // The mark shares the name's tooltip, so hovering over either explains the row.
            mark->setToolTip(name->toolTip());
            grid->addWidget(mark, line, 0, Qt::AlignRight);
        }
        grid->addWidget(gauge, line, 1);
        grid->addWidget(number, line, 2);
        fGauges[static_cast<size_t>(row)] = gauge;
        fNumbers[static_cast<size_t>(row)] = number;
    }
    auto* sums = new QGridLayout;
    top->addLayout(sums);
    auto label = [this](const char* name) {
        auto* l = new QLabel(QStringLiteral("0"), this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    fKeep = label("KeepSum");
    fHard = label("HardSum");
    fSoft = label("SoftSum");
    fNone = label("NoneSum");
    fRounds = label("Rounds");
    fCooling = label("Cooling");
    // Two rows of four label pairs: entry c goes to row c/4, columns 2*(c%4) and the next.
    // Example: cooling, c = 5, is row 1, columns 2 and 3.
    const std::pair<int, QLabel*> cells[] = {{1032, fKeep}, {1030, fHard}, {1031, fSoft},
                                             {1033, fNone}, {1016, fRounds}, {1017, fCooling}};
    int c = 0;
    for (const auto& [text, l] : cells) {
        sums->addWidget(new QLabel(GetUIText(text), this), c / 4, (c % 4) * 2);
        sums->addWidget(l, c / 4, (c % 4) * 2 + 1);
        ++c;
    }
    fExplain = new QLabel(GetUIText(1260), this);
    fExplain->setObjectName(QStringLiteral("DeltasExplanation"));
    fExplain->setWordWrap(true);
    // Hidden until changes are shown.
    fExplain->hide();
    top->addWidget(fExplain);
    auto* bottom = new QHBoxLayout;
    top->addLayout(bottom);
    fChoice = new QWidget(this);
    auto* choice = new QHBoxLayout(fChoice);
    choice->setContentsMargins(0, 0, 0, 0);
    fTotals = new QRadioButton(GetUIText(1034), fChoice);
    fTotals->setObjectName(QStringLiteral("Totals"));
    fDeltas = new QRadioButton(GetUIText(1035), fChoice);
    fDeltas->setObjectName(QStringLiteral("Deltas"));
    fDeltas->setToolTip(GetUIText(1260));
    fTotals->setChecked(true);
    choice->addWidget(fTotals);
    choice->addWidget(fDeltas);
    // One connection serves both buttons: checking either one toggles Totals, since the two are
    // exclusive.
    connect(fTotals, &QRadioButton::toggled, this, [this] { ShowDocument(); });
    fLoad = new QPushButton(GetUIText(1021), this);
    fLoad->setObjectName(QStringLiteral("Load"));
    auto* close = new QPushButton(GetUIText(93), this);
    close->setObjectName(QStringLiteral("Close"));
    bottom->addWidget(fChoice);
    bottom->addStretch();
    bottom->addWidget(fLoad);
    bottom->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(fLoad, &QPushButton::clicked, this, [this] {
        // The file name is copied before accept, because done clears fFileName.
        const QString file = fFileName;
        accept();
        // Without OpenTimetable, the document is closed first and opened only if closing
        // succeeded.
        if (OpenTimetable) OpenTimetable(file);
        else if (fDocument.Close()) fDocument.Open(file, true);
    });
}

void TShowFaultStatusForm::Show(const TFaultStatus& s)
{
    for (int row = 0; row < SchedulingCounterRows; ++row) {
        const int v = s.Counters[static_cast<size_t>(row)];
        // Example: 73 fills the gauge at 50 and -2 leaves it empty; the number shows 73 or -2.
        fGauges[static_cast<size_t>(row)]->setValue(std::clamp(v, 0, 50));
        fNumbers[static_cast<size_t>(row)]->setText(QString::number(v));
    }
    fKeep->setText(QString::number(s.Keep));
    fHard->setText(QString::number(s.Hard));
    fSoft->setText(QString::number(s.Soft));
    fNone->setText(QString::number(s.None));
    fRounds->setText(QString::number(StatusRounds(s)));
    fCooling->setText(QString::number(StatusCoolingPercent(s.BugFixParameter)));
}

void TShowFaultStatusForm::ShowDocument()
{
    // Does nothing while a file's figures are shown, so toggling cannot overwrite them.
    if (!fFileName.isEmpty()) return;
    const bool deltas = fDeltas->isChecked();
    fExplain->setVisible(deltas);
    if (TKoData* d = fDocument.Data()) Show(FaultStatusOf(*d, deltas, fDocument.Grelo()->Extras.Options));
    // A change carries its sign: +2 came, -1 went.
    if (deltas)
        for (QLabel* number : fNumbers)
            if (number->text().toInt() > 0) number->setText(QLatin1Char('+') + number->text());
}

void TShowFaultStatusForm::ShowOpenTimetable(bool wait)
{
    // Clearing the file name first puts the window in open-timetable mode, which ShowDocument
    // requires.
    fFileName.clear();
    setWindowTitle(GetUIText(1018));
    fChoice->show();
    fLoad->hide();
    ShowDocument();
    // With wait it runs modally; otherwise it is shown and this returns at once.
    if (wait) exec();
    else show();
}

bool TShowFaultStatusForm::SetFileValue(const QString& fileName, bool wait)
{
    TFaultStatus status;
    // Each failure shows its own message with the file name and leaves the window unshown.
    switch (ReadFaultStatusFile(fileName, status)) {
    case TFaultStatusRead::CannotOpen:
        UIMessageBox(GetUIText(1037, fileName), GetUIText(1018), TButtons::Ok, TMessageKind::Error);
        return false;
    case TFaultStatusRead::Unreadable:
        UIMessageBox(GetUIText(1038, fileName), GetUIText(1018), TButtons::Ok, TMessageKind::Error);
        return false;
    case TFaultStatusRead::Read: break;
    }
    // A readable file without figures gets a plain message, not an error.
    if (!status.HasFigures) {
        UIMessageBox(GetUIText(1043, fileName), GetUIText(1018), TButtons::Ok);
        return false;
    }
    // Set first, so that ShowDocument leaves these figures alone while the window is open.
    fFileName = fileName;
    setWindowTitle(GetUIText(1018) + QStringLiteral(" - ") + QFileInfo(fileName).fileName());
    fChoice->hide();
    fExplain->hide();
    fLoad->setVisible(OfferLoad);
    Show(status);
    if (wait) exec();
    else show();
    return true;
}

void TShowFaultStatusForm::done(int result)
{
    QDialog::done(result);
    fFileName.clear(); // closing forgets the file
}
