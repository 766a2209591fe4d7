/*
 * Runs the program's settings dialog. The constructor builds eight tab pages. Each non-spontaneous
 * show fills them from the program settings, the live table options and the open timetable data
 * (fData, which may be null). Some controls act on the table options at once: chain mode, display
 * order, fonts and partition lines. The reject override puts back the options copied at show time,
 * except the chain mode, and fLoading stops handlers from writing back while FormShow fills the
 * controls. OK first checks the day length, then stores each group of controls, wraps the location
 * changes in a schedule snapshot, may resize the timetable, announces the change and accepts.
 */
#include "shell/settings_form.h"

#include "interchange/bell_time_import.h"

#include "model/interaction.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/name_list_files.h"
#include "persistence/schedule_labels.h"
#include "shell/day_name_calendar_form.h"
#include "document/open_document.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Captions of this window.
const QString kTabConfirm = QStringLiteral("Bekræft");
const QString kTabBackup = QStringLiteral("Backup");
const QString kTabMoving = QStringLiteral("Flytning");
const QString kTabDisplay = QStringLiteral("Grelovisning");
const QString kTabPeriods = QStringLiteral("Greloindstilling");
const QString kTabProgram = QStringLiteral("Program");
const QString kTabPartition = QStringLiteral("Greloinddeling");
const QString kTabLocations = QStringLiteral("Matrikelskift");

// The kinds of timetable on the display page, in tab order.
const TRessourceType kShowKinds[] = {rtTeacher, rtClas, rtRoom, rtSubject, rtTouple};
// Tab captions for tbShowKind, index for index with kShowKinds; SelectedShowKind clamps to 0..4,
// so both arrays must keep five entries in the same order.
const char* const kShowKindNames[] = {"Lærer", "Klasse", "Lokale", "Fag", "Lektionsliste"};
// Lesson fields by resource type 0..5.
const char* const kFieldNames[] = {"Lærer", "Klasse", "Lokale", "Fag", "Regel", "Periode"};
// Preview text per field, indexed by resource type like kFieldNames; the empty rule and period
// samples are replaced by MMM when painted.
const char* const kFieldSamples[] = {"AN", "7a", "L12", "Da", "", ""};

// Turns this file's UTF-8 literals, which hold non-ASCII letters, into QString.
QString U(const char* s) { return QString::fromUtf8(s); }

// A stored size of zero or less becomes 1 point, so setPointSize never gets a non-positive value.
QFont ToFont(const TFontChoice& f)
{
    QFont font(f.Name);
    font.setPointSize(std::max(1, f.Size));
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    return font;
}

// Inverse of ToFont. A font with no point size (Qt reports -1 for pixel-sized fonts) is stored as
// 8 points.
TFontChoice FromFont(const QFont& font)
{
    return {font.family(), font.pointSize() > 0 ? font.pointSize() : 8, font.bold(), font.italic()};
}

// Removes file-dialog style filters ("*.ths|*.ths") to Qt's form.
QString QtFilter(const QString& filter)
{
    // The text after the first bar is the pattern and the text before it the caption: "Text|*.txt"
    // becomes "Text (*.txt)". A filter with no bar gives an empty pattern, "Text ()".
    const QString pattern = filter.section(QLatin1Char('|'), 1, 1);
    return QStringLiteral("%1 (%2)").arg(filter.section(QLatin1Char('|'), 0, 0), pattern);
}
} // namespace

// A sample cell: the shown fields of one kind of timetable at their widths,
// in one of the table fonts.
class TShowOrderPreview : public QWidget {
public:
    // Holds a reference to the dialog's live table options plus a member pointer naming one of its
    // three fonts. Each repaint therefore shows the current order and font without copying, and
    // the options must outlive the widget.
    TShowOrderPreview(const TTableOptions& options, TFontChoice TTableOptions::*font, QWidget* parent)
        : QWidget(parent), fOptions(options), fFont(font)
    {
        setMinimumHeight(28);
    }
    // Only the two table previews change kind (from UpdatePreviews); the lesson-list preview is
    // fixed to rtTouple when it is made.
    void SetKind(TRessourceType kind)
    {
        fKind = kind;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const QFont font = ToFont(fOptions.*fFont);
        p.setFont(font);
        // The width of "wwww" in the painted font goes to GetShowOrder as its last argument, so
        // the cell widths returned depend on the chosen font.
        const int wwww = QFontMetrics(font).horizontalAdvance(QStringLiteral("wwww"));
        int x = 2;
        // Positions count from 1. Hidden fields and fields with no width leave no gap, because x
        // moves on only after a cell is drawn.
        for (int pos = 1; pos <= TTableOptions::ShowPositions; ++pos) {
            int w = 0;
            bool show = false;
            const TRessourceType t = fOptions.GetShowOrder(fKind, pos, w, show, wwww);
            if (!show || w <= 0) continue;
            // Types outside rtTeacher..rtPeriod, and the empty rule and period samples, are all
            // drawn as MMM.
            QString text = t >= rtTeacher && t <= rtPeriod ? U(kFieldSamples[t]) : QString();
            if (text.isEmpty()) text = QStringLiteral("MMM");
            // The cell spans the widget height less a 2-pixel margin at top and bottom. The frame
            // is shrunk by one pixel so its right and bottom edges stay inside the cell, and the
            // text is inset 2 pixels on each side.
            const QRect cell(x, 2, w, height() - 4);
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            p.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
            x += w;
        }
    }

private:
    // A reference to the options the dialog edits, not a copy.
    const TTableOptions& fOptions;
    TFontChoice TTableOptions::*fFont;
    TRessourceType fKind = rtTeacher;
};

namespace {
// Draws the separator line below the hours that have one.
class TPartitionDelegate : public QStyledItemDelegate {
public:
    // Reads the same live options as the dialog, so toggling a line only needs a viewport repaint
    // to show.
    TPartitionDelegate(const TTableOptions& options, QObject* parent) : QStyledItemDelegate(parent), fOptions(options)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // Rows are hours counted from 1, so row 0 looks up hour 1. With no line set, only the
        // default painting is done.
        if (!fOptions.fLines.GetOrZero(index.row() + 1, 1)) return;
        const QRect r = option.rect;
        // A 3-pixel black bar along the bottom of every cell in the row, drawn across all day
        // columns.
        painter->fillRect(QRect(r.left(), r.bottom() - 3, r.width(), 3), Qt::black);
    }

private:
    const TTableOptions& fOptions;
};

// The width field of the display rows: 1 to 999.
class TWidthDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Used only for column 1 of the display grid. The spin box limits typed widths to 1..999, and
    // ShowOrderChanged clamps again for values set another way.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* e = new QSpinBox(parent);
        e->setRange(1, 999);
        return e;
    }
};
} // namespace

// Tabs are added in the order of TPage's values, since ShowPage passes the enum straight to
// setCurrentIndex; putting a tab elsewhere would shift every page after it. The controls get their
// values in FormShow, not here.
TSettingsForm::TSettingsForm(QWidget* parent, TProgramSettings& settings, TTableOptions& options)
    : QDialog(parent), fSettings(settings), fOptions(options)
{
    setObjectName(QStringLiteral("TSettingsForm"));
    setWindowTitle(GetUIText(418));
    fPages = new QTabWidget(this);
    fPages->setObjectName(QStringLiteral("pcSettings"));
    fPages->addTab(MakeConfirmPage(), kTabConfirm);
    fPages->addTab(MakeBackupPage(), kTabBackup);
    fPages->addTab(MakeMovingPage(), kTabMoving);
    fPages->addTab(MakeDisplayPage(), kTabDisplay);
    fPages->addTab(MakePeriodsPage(), kTabPeriods);
    fPages->addTab(MakeProgramPage(), kTabProgram);
    fPages->addTab(MakePartitionPage(), kTabPartition);
    fPages->addTab(MakeLocationsPage(), kTabLocations);

    // OK runs OKButtonClick, which can return without closing. Cancel goes through the reject
    // override, which restores the table options.
    auto* ok = new QPushButton(GetUIText(414), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(GetUIText(50), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(ok, &QPushButton::clicked, this, &TSettingsForm::OKButtonClick);
    connect(cancel, &QPushButton::clicked, this, &TSettingsForm::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fPages);
    layout->addLayout(buttons);
}

TSettingsForm::~TSettingsForm() = default;

// Uses an explicitly set interaction first, then the open data's, then the default, so questions
// can still be asked with no timetable open.
TInteraction& TSettingsForm::Interaction() const
{
    if (fInteraction) return *fInteraction;
    return fData ? fData->Interaction() : DefaultInteraction();
}

// The tab index equals the TPage value because of the order in the constructor.
void TSettingsForm::ShowPage(TPage page) { fPages->setCurrentIndex(page); }

// --- pages ------------------------------------------------------------------

QWidget* TSettingsForm::MakeConfirmPage()
{
    auto* page = new QWidget;
    // These boxes are only read in OKButtonClick; nothing changes before OK.
    cbConfirmResDelete = new QCheckBox(U("Bekræft sletning af ressourcer"), page);
    cbConfirmResDelete->setObjectName(QStringLiteral("cbConfirmResDelete"));
    cbConfirmBindingDelete = new QCheckBox(U("Bekræft sletning af bindinger"), page);
    cbConfirmBindingDelete->setObjectName(QStringLiteral("cbConfirmBindingDelete"));
    cbConfirmTermination = new QCheckBox(U("Bekræft afslutning af programmet"), page);
    cbConfirmTermination->setObjectName(QStringLiteral("cbConfirmTermination"));
    auto* l = new QVBoxLayout(page);
    l->addWidget(cbConfirmResDelete);
    l->addWidget(cbConfirmBindingDelete);
    l->addWidget(cbConfirmTermination);
    l->addStretch();
    return page;
}

QWidget* TSettingsForm::MakeBackupPage()
{
    auto* page = new QWidget;
    cbBackupActive = new QCheckBox(U("Aktiver automatisk backup"), page);
    cbBackupActive->setObjectName(QStringLiteral("cbBackupActive"));
    seBackupInterval = new QSpinBox(page);
    seBackupInterval->setObjectName(QStringLiteral("seBackupInterval"));
    // A value of 0 turns backup off: UpdateBackupControls then unchecks and disables the active
    // box.
    seBackupInterval->setRange(0, 30);
    // Only the arrows change the interval.
    if (auto* edit = seBackupInterval->findChild<QLineEdit*>()) edit->setReadOnly(true);
    // Each interval change re-evaluates whether backup can be active.
    connect(seBackupInterval, &QSpinBox::valueChanged, this, [this] { UpdateBackupControls(); });
    auto* l = new QGridLayout(page);
    l->addWidget(cbBackupActive, 0, 0, 1, 2);
    l->addWidget(new QLabel(U("Interval i minutter"), page), 1, 0);
    l->addWidget(seBackupInterval, 1, 1);
    l->setRowStretch(2, 1);
    return page;
}

QWidget* TSettingsForm::MakeMovingPage()
{
    auto* page = new QWidget;
    // The group carries the same caption as the tab.
    auto* group = new QGroupBox(kTabMoving, page);
    rbMoveInGrelo = new QRadioButton(U("I grelo"), group);
    rbMoveInGrelo->setObjectName(QStringLiteral("rbMoveInGrelo"));
    rbMoveViaList = new QRadioButton(U("Via bindingsliste"), group);
    rbMoveViaList->setObjectName(QStringLiteral("rbMoveViaList"));
    auto* gl = new QVBoxLayout(group);
    gl->addWidget(rbMoveInGrelo);
    gl->addWidget(rbMoveViaList);
    // The chain mode changes at once.
    connect(rbMoveViaList, &QRadioButton::toggled, this, [this](bool on) {
        // Ignored while FormShow checks a radio button, so loading writes nothing back. Only
        // rbMoveViaList is connected; checking the other button unchecks it and fires
        // toggled(false).
        if (fLoading) return;
        // Applied at once to the options and the open document; reject keeps this value instead of
        // restoring it.
        fOptions.ChainMode = on;
        if (fOpenDocument) fOpenDocument->SetChainMode(on);
    });
    auto* l = new QVBoxLayout(page);
    l->addWidget(group);
    l->addStretch();
    return page;
}

QWidget* TSettingsForm::MakeDisplayPage()
{
    auto* page = new QWidget;
    tbShowKind = new QTabBar(page);
    tbShowKind->setObjectName(QStringLiteral("tbShowKind"));
    // Tab i stands for kShowKinds[i].
    for (const char* name : kShowKindNames) tbShowKind->addTab(U(name));
    // Switching kind reloads the grid from the options. Earlier edits were already stored by
    // StoreShowOrder, so none are lost.
    connect(tbShowKind, &QTabBar::currentChanged, this, [this] { LoadShowOrder(); });

    // One row per display position. Column 0 holds the checkable field name, column 1 the width.
    gridShowOrder = new QTableWidget(TTableOptions::ShowPositions, 2, page);
    gridShowOrder->setObjectName(QStringLiteral("gridShowOrder"));
    gridShowOrder->setHorizontalHeaderLabels({U("Vis"), U("Bredde %")});
    gridShowOrder->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridShowOrder->setSelectionMode(QAbstractItemView::SingleSelection);
    gridShowOrder->setItemDelegateForColumn(1, new TWidthDelegate(gridShowOrder));
    gridShowOrder->horizontalHeader()->setStretchLastSection(true);
    // Every item change, including a check toggle, stores the whole grid for the selected kind.
    connect(gridShowOrder, &QTableWidget::itemChanged, this, &TSettingsForm::ShowOrderChanged);

    btnShowUp = new QPushButton(U("Op"), page);
    btnShowUp->setObjectName(QStringLiteral("btnShowUp"));
    btnShowDown = new QPushButton(U("Ned"), page);
    btnShowDown->setObjectName(QStringLiteral("btnShowDown"));
    connect(btnShowUp, &QPushButton::clicked, this, [this] { MoveShowOrderRow(-1); });
    connect(btnShowDown, &QPushButton::clicked, this, [this] { MoveShowOrderRow(1); });

    // The three previews share fOptions and differ only in font. The lesson-list preview always
    // shows rtTouple; the other two follow the selected kind.
    pbSingle = new TShowOrderPreview(fOptions, &TTableOptions::fSingleTableFont, page);
    pbSingle->setObjectName(QStringLiteral("pbSingle"));
    pbMulti = new TShowOrderPreview(fOptions, &TTableOptions::fMultiTableFont, page);
    pbMulti->setObjectName(QStringLiteral("pbMulti"));
    pbTouple = new TShowOrderPreview(fOptions, &TTableOptions::fToupleFont, page);
    pbTouple->setObjectName(QStringLiteral("pbTouple"));
    pbTouple->SetKind(rtTouple);

    auto* fontSingle = new QPushButton(U("Skrift i grelo..."), page);
    fontSingle->setObjectName(QStringLiteral("btnSingleFont"));
    auto* fontMulti = new QPushButton(U("Skrift i oversigt..."), page);
    fontMulti->setObjectName(QStringLiteral("btnMultiFont"));
    auto* fontTouple = new QPushButton(U("Skrift i lektionsliste..."), page);
    fontTouple->setObjectName(QStringLiteral("btnToupleFont"));
    // Each button passes the member pointer of its own font, so one FontClick serves all three.
    connect(fontSingle, &QPushButton::clicked, this, [this] { FontClick(&TTableOptions::fSingleTableFont); });
    connect(fontMulti, &QPushButton::clicked, this, [this] { FontClick(&TTableOptions::fMultiTableFont); });
    connect(fontTouple, &QPushButton::clicked, this, [this] { FontClick(&TTableOptions::fToupleFont); });

    auto* cell = new QGroupBox(U("Celler i grelo"), page);
    cbFitWidth = new QCheckBox(U("Tilpas bredden til vinduet"), cell);
    cbFitWidth->setObjectName(QStringLiteral("cbFitWidth"));
    cbFitHeight = new QCheckBox(U("Tilpas højden til vinduet"), cell);
    cbFitHeight->setObjectName(QStringLiteral("cbFitHeight"));
    seLinesCount = new QSpinBox(cell);
    seLinesCount->setObjectName(QStringLiteral("seLinesCount"));
    // Limits cell text lines to 1..20; stored into the options only on OK.
    seLinesCount->setRange(1, 20);
    auto* cl = new QGridLayout(cell);
    cl->addWidget(cbFitWidth, 0, 0, 1, 2);
    cl->addWidget(cbFitHeight, 1, 0, 1, 2);
    cl->addWidget(new QLabel(U("Tekstlinjer pr. celle"), cell), 2, 0);
    cl->addWidget(seLinesCount, 2, 1);

    auto* l = new QGridLayout(page);
    l->addWidget(tbShowKind, 0, 0, 1, 2);
    // The grid spans rows 1 to 3, beside the up and down buttons.
    l->addWidget(gridShowOrder, 1, 0, 3, 1);
    l->addWidget(btnShowUp, 1, 1);
    l->addWidget(btnShowDown, 2, 1);
    l->addWidget(new QLabel(U("Grelo"), page), 4, 0);
    l->addWidget(pbSingle, 5, 0);
    l->addWidget(fontSingle, 5, 1);
    l->addWidget(new QLabel(U("Oversigt"), page), 6, 0);
    l->addWidget(pbMulti, 7, 0);
    l->addWidget(fontMulti, 7, 1);
    l->addWidget(new QLabel(U("Lektionsliste"), page), 8, 0);
    l->addWidget(pbTouple, 9, 0);
    l->addWidget(fontTouple, 9, 1);
    l->addWidget(cell, 10, 0, 1, 2);
    return page;
}

QWidget* TSettingsForm::MakePeriodsPage()
{
    auto* page = new QWidget;
    seLessonsPerDay = new QSpinBox(page);
    seLessonsPerDay->setObjectName(QStringLiteral("seLessonsPerDay"));
    // Lessons per day run 1..40 and days 1..255. Both are disabled with no timetable open (see
    // UpdateLimits).
    seLessonsPerDay->setRange(1, 40);
    seDays = new QSpinBox(page);
    seDays->setObjectName(QStringLiteral("seDays"));
    seDays->setRange(1, 255);
    // The lessons-per-day value caps how many hour names can be added and sets the partition row
    // count, so both are refreshed.
    connect(seLessonsPerDay, &QSpinBox::valueChanged, this, [this] {
        UpdateHourControls();
        LoadPartition();
    });
    btnCalendar = new QPushButton(U("Kalender..."), page);
    btnCalendar->setObjectName(QStringLiteral("btnCalendar"));
    connect(btnCalendar, &QPushButton::clicked, this, &TSettingsForm::CalendarClick);
    cbBeregnGrelotid = new QCheckBox(U("Brug ringetiede til beregning af grelotid"), page);
    cbBeregnGrelotid->setObjectName(QStringLiteral("cbBeregnGrelotid"));
    // Turning calculation on can ask a question and prune hour names (CheckBellTimes).
    connect(cbBeregnGrelotid, &QCheckBox::toggled, this, &TSettingsForm::BeregnGrelotidToggled);

    // Object names are plain ASCII, hence Latin-1.
    auto makeButton = [page](const char* text, const char* name) {
        auto* b = new QPushButton(U(text), page);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    lbHours = new QListWidget(page);
    lbHours->setObjectName(QStringLiteral("lbHours"));
    edHour = new QLineEdit(page);
    edHour->setObjectName(QStringLiteral("edHour"));
    btnAddHour = makeButton("Tilføj", "btnAddHour");
    btnDeleteHour = makeButton("Slet", "btnDeleteHour");
    btnReplaceHour = makeButton("Erstat", "btnReplaceHour");
    btnHourUp = makeButton("Op", "btnHourUp");
    btnHourDown = makeButton("Ned", "btnHourDown");
    lbDays = new QListWidget(page);
    lbDays->setObjectName(QStringLiteral("lbDays"));
    edDay = new QLineEdit(page);
    edDay->setObjectName(QStringLiteral("edDay"));
    btnAddDay = makeButton("Tilføj", "btnAddDay");
    btnDeleteDay = makeButton("Slet", "btnDeleteDay");
    btnDayUp = makeButton("Op", "btnDayUp");
    btnDayDown = makeButton("Ned", "btnDayDown");

    connect(edHour, &QLineEdit::textChanged, this, [this] { UpdateHourControls(); });
    // Enter adds only when the Add button is enabled, so the same rules apply as for a click.
    connect(edHour, &QLineEdit::returnPressed, this, [this] {
        if (btnAddHour->isEnabled()) AddHourClick();
    });
    connect(lbHours, &QListWidget::currentRowChanged, this, [this] { UpdateHourControls(); });
    connect(btnAddHour, &QPushButton::clicked, this, &TSettingsForm::AddHourClick);
    connect(btnReplaceHour, &QPushButton::clicked, this, &TSettingsForm::ReplaceHourClick);
    connect(btnDeleteHour, &QPushButton::clicked, this, [this] { DeleteSelected(lbHours); });
    connect(btnHourUp, &QPushButton::clicked, this, [this] { MoveSelected(lbHours, -1); });
    connect(btnHourDown, &QPushButton::clicked, this, [this] { MoveSelected(lbHours, 1); });
    connect(edDay, &QLineEdit::textChanged, this, [this] { UpdateDayControls(); });
    connect(edDay, &QLineEdit::returnPressed, this, [this] {
        if (btnAddDay->isEnabled()) AddDayClick();
    });
    connect(lbDays, &QListWidget::currentRowChanged, this, [this] { UpdateDayControls(); });
    connect(btnAddDay, &QPushButton::clicked, this, &TSettingsForm::AddDayClick);
    connect(btnDeleteDay, &QPushButton::clicked, this, [this] { DeleteSelected(lbDays); });
    connect(btnDayUp, &QPushButton::clicked, this, [this] { MoveSelected(lbDays, -1); });
    connect(btnDayDown, &QPushButton::clicked, this, [this] { MoveSelected(lbDays, 1); });

    // Loading and saving the names as plain text files.
    auto menuOn = [this](QListWidget* list) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QListWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
            QMenu menu(this);
            QAction* loadHours = menu.addAction(U("Hent timenavne..."));
            QAction* saveHours = menu.addAction(U("Gem timenavne..."));
            menu.addSeparator();
            QAction* loadDays = menu.addAction(U("Hent dagnavne..."));
            QAction* saveDays = menu.addAction(U("Gem dagnavne..."));
            // exec blocks and returns null when the menu is dismissed, which matches no branch.
            QAction* chosen = menu.exec(list->viewport()->mapToGlobal(at));
            if (chosen == loadHours) {
                const QString f = ChooseOpenFile(HourNameFileFilter);
                if (!f.isEmpty()) LoadHourNameFile(f);
            } else if (chosen == saveHours) {
                const QString f = ChooseSaveFile(HourNameFileFilter);
                if (!f.isEmpty()) SaveHourNameFile(f);
            } else if (chosen == loadDays) {
                const QString f = ChooseOpenFile(DayNameFileFilter);
                if (!f.isEmpty()) LoadDayNameFile(f);
            } else if (chosen == saveDays) {
                const QString f = ChooseSaveFile(DayNameFileFilter);
                if (!f.isEmpty()) SaveDayNameFile(f);
            }
        });
    };
    menuOn(lbHours);
    menuOn(lbDays);

    auto* size = new QGridLayout;
    size->addWidget(new QLabel(GetUIText(284), page), 0, 0);
    size->addWidget(seLessonsPerDay, 0, 1);
    size->addWidget(new QLabel(GetUIText(129), page), 1, 0);
    size->addWidget(seDays, 1, 1);
    size->addWidget(btnCalendar, 1, 2);
    size->addWidget(cbBeregnGrelotid, 2, 0, 1, 3);

    // Lays out one group. The list spans one row per button plus one, the buttons go down the
    // right, and the edit field runs along the bottom across both columns. With five hour buttons
    // the list covers rows 0 to 5 and the edit sits on row 6.
    auto column = [page](const QString& title, QListWidget* list, QLineEdit* edit, std::vector<QPushButton*> buttons) {
        auto* box = new QGroupBox(title, page);
        auto* l = new QGridLayout(box);
        l->addWidget(list, 0, 0, static_cast<int>(buttons.size()) + 1, 1);
        for (size_t i = 0; i < buttons.size(); ++i) l->addWidget(buttons[i], static_cast<int>(i), 1);
        l->addWidget(edit, static_cast<int>(buttons.size()) + 1, 0, 1, 2);
        return box;
    };
    auto* lists = new QHBoxLayout;
    // UI text 284 titles both the lessons spin box and the hour group, and 129 both the days spin
    // box and the day group.
    lists->addWidget(column(GetUIText(284), lbHours, edHour,
                            {btnAddHour, btnReplaceHour, btnDeleteHour, btnHourUp, btnHourDown}));
    lists->addWidget(column(GetUIText(129), lbDays, edDay, {btnAddDay, btnDeleteDay, btnDayUp, btnDayDown}));

    auto* l = new QVBoxLayout(page);
    l->addLayout(size);
    l->addLayout(lists);
    return page;
}

QWidget* TSettingsForm::MakeProgramPage()
{
    auto* page = new QWidget;
    cbAutoOpenLast = new QCheckBox(U("Åbn den senest brugte grelo ved start"), page);
    cbAutoOpenLast->setObjectName(QStringLiteral("cbAutoOpenLast"));
    cbAutoSaveOnExit = new QCheckBox(U("Gem automatisk, når grelo lukkes"), page);
    cbAutoSaveOnExit->setObjectName(QStringLiteral("cbAutoSaveOnExit"));
    cbSaveWindowPosition = new QCheckBox(U("Husk vinduernes placering"), page);
    cbSaveWindowPosition->setObjectName(QStringLiteral("cbSaveWindowPosition"));
    cbTimeStamp = new QCheckBox(U("Tilføj dato og klokkeslæt til filnavnet ved gemning"), page);
    cbTimeStamp->setObjectName(QStringLiteral("cbTimeStamp"));
    lbFolderKinds = new QListWidget(page);
    lbFolderKinds->setObjectName(QStringLiteral("lbFolderKinds"));
    // Row 0 and row 1 match the order of fFolders built in FormShow and of the SetFolders
    // arguments in OK.
    lbFolderKinds->addItems({U("Grelofiler"), U("Udskriftsfiler")});
    edFolder = new QLineEdit(page);
    edFolder->setObjectName(QStringLiteral("edFolder"));
    auto* browse = new QPushButton(U("Gennemse..."), page);
    browse->setObjectName(QStringLiteral("btnBrowseFolder"));
    connect(lbFolderKinds, &QListWidget::currentRowChanged, this, &TSettingsForm::FolderKindChanged);
    // textEdited fires only on user typing, so the setText in FolderKindChanged does not write
    // back. A typed path goes into the slot of the selected kind.
    connect(edFolder, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int row = lbFolderKinds->currentRow();
        if (row >= 0 && row < fFolders.size()) fFolders[row] = text;
    });
    connect(browse, &QPushButton::clicked, this, &TSettingsForm::BrowseFolderClick);
    auto* l = new QGridLayout(page);
    l->addWidget(cbAutoOpenLast, 0, 0, 1, 2);
    l->addWidget(cbAutoSaveOnExit, 1, 0, 1, 2);
    l->addWidget(cbSaveWindowPosition, 2, 0, 1, 2);
    l->addWidget(cbTimeStamp, 3, 0, 1, 2);
    l->addWidget(lbFolderKinds, 4, 0, 1, 2);
    l->addWidget(edFolder, 5, 0);
    l->addWidget(browse, 5, 1);
    return page;
}

QWidget* TSettingsForm::MakePartitionPage()
{
    auto* page = new QWidget;
    // Starts with 8 rows; LoadPartition sets the row count to the lessons per day. The 6 columns
    // get short day names 1 to 6. Cells are not editable; a double click or Space toggles a line.
    gridPartition = new QTableWidget(8, 6, page);
    gridPartition->setObjectName(QStringLiteral("gridPartition"));
    gridPartition->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridPartition->setItemDelegate(new TPartitionDelegate(fOptions, gridPartition));
    connect(gridPartition, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { TogglePartitionLine(row); });
    // WidgetShortcut means Space acts only while the grid has focus.
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), gridPartition);
    space->setContext(Qt::WidgetShortcut);
    connect(space, &QShortcut::activated, this, [this] { TogglePartitionLine(gridPartition->currentRow()); });
    auto* l = new QVBoxLayout(page);
    l->addWidget(gridPartition);
    return page;
}

QWidget* TSettingsForm::MakeLocationsPage()
{
    auto* page = new QWidget;
    cbUseMultiLocations = new QCheckBox(U("Skolen har flere matrikler"), page);
    cbUseMultiLocations->setObjectName(QStringLiteral("cbUseMultiLocations"));
    lbLocationHours = new QListWidget(page);
    lbLocationHours->setObjectName(QStringLiteral("lbLocationHours"));
    // In MultiSelection each click toggles one hour, and the selection is the allowed-change state
    // read in OK.
    lbLocationHours->setSelectionMode(QAbstractItemView::MultiSelection);
    connect(cbUseMultiLocations, &QCheckBox::toggled, this, &TSettingsForm::UseMultiLocationsToggled);
    auto* l = new QVBoxLayout(page);
    l->addWidget(cbUseMultiLocations);
    l->addWidget(new QLabel(U("Tilladte matrikelskift efter timerne:"), page));
    l->addWidget(lbLocationHours);
    return page;
}

// --- showing ------------------------------------------------------------------

void TSettingsForm::showEvent(QShowEvent* event)
{
    // Only a show requested by the program reloads the controls. A spontaneous show from the
    // window system, such as restoring from minimized, keeps unsaved edits.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void TSettingsForm::FormShow()
{
    // While set, the chain-mode, calculation and multi-location handlers do nothing, so filling
    // the controls asks no questions and changes no data.
    fLoading = true;
    // The copy reject restores; fHaveOptionsAtOpen stops reject from restoring before any show has
    // made one.
    fOptionsAtOpen = fOptions;
    fHaveOptionsAtOpen = true;
    const TProgramOptions& p = fSettings.sProgram;
    cbConfirmResDelete->setChecked(p.ConfirmResDelete);
    cbConfirmBindingDelete->setChecked(p.ConfirmBindingDelete);
    cbConfirmTermination->setChecked(p.ConfirmTermination);

    // The interval goes first because its change signal can uncheck the active box. The explicit
    // update covers an interval equal to the old value, which emits no signal.
    seBackupInterval->setValue(fSettings.sBackup.Interval);
    cbBackupActive->setChecked(fSettings.sBackup.Active);
    UpdateBackupControls();

    (fOptions.ChainMode ? rbMoveViaList : rbMoveInGrelo)->setChecked(true);

    cbFitWidth->setChecked(fOptions.NormalGridWidthFitWindow);
    cbFitHeight->setChecked(fOptions.NormalGridHeightFitWindow);
    seLinesCount->setValue(fOptions.NormalGridLinesCount);

    {
        // The flag is loaded without its handler, and it must be set before SetListNames, which
        // sorts the hour list when calculation is on.
        const QSignalBlocker block(cbBeregnGrelotid);
        cbBeregnGrelotid->setChecked(fSettings.sGrelo.BeregnGrelotid);
    }
    SetListNames(lbHours, fSettings.sGrelo.HourStrings());
    SetListNames(lbDays, fSettings.sGrelo.DayStrings());
    edHour->clear();
    edDay->clear();

    cbAutoOpenLast->setChecked(fSettings.sStartup.AutoOpenLastSchedule);
    cbAutoSaveOnExit->setChecked(p.AutoSaveOnExit);
    cbSaveWindowPosition->setChecked(p.SaveWindowPosition);
    cbTimeStamp->setChecked(p.AutoAppendTimeStampToFilename);
    // Folders are edited in this copy and reach the settings only on OK.
    fFolders = {fSettings.sFilPlacering.GreloFiler, fSettings.sFilPlacering.UdskriftsFiler};
    lbFolderKinds->setCurrentRow(0);
    // Called directly because setCurrentRow(0) emits nothing when row 0 is already current.
    FolderKindChanged(0);

    // Must come before LoadLocations, which takes the hour count from seLessonsPerDay when no
    // timetable is open.
    UpdateLimits();
    LoadShowOrder();
    LoadLocations();
    fLoading = false;
    UpdateHourControls();
    UpdateDayControls();
}

void TSettingsForm::UpdateLimits()
{
    // With no timetable, the spin boxes show 8 lessons and 5 days and are disabled.
    const bool open = fData != nullptr;
    {
        // Blocked so setting both values does not rerun the partition and hour updates, which are
        // called once below.
        const QSignalBlocker b1(seLessonsPerDay), b2(seDays);
        seLessonsPerDay->setValue(open ? fData->Grelotimer() : 8);
        seDays->setValue(open ? fData->Greloperiod() : 5);
    }
    seLessonsPerDay->setEnabled(open);
    seDays->setEnabled(open);
    LoadPartition();
    UpdateHourControls();
}

// --- backup -------------------------------------------------------------------

void TSettingsForm::UpdateBackupControls()
{
    // An interval of 0 forces the active box off and disables it; any positive interval enables it
    // without checking it.
    const bool any = seBackupInterval->value() > 0;
    if (!any) cbBackupActive->setChecked(false);
    cbBackupActive->setEnabled(any);
}

// --- display ------------------------------------------------------------------

TRessourceType TSettingsForm::SelectedShowKind() const
{
    // Clamping keeps the index valid when the tab bar reports -1 (no current tab).
    const int i = std::clamp(tbShowKind->currentIndex(), 0, 4);
    return kShowKinds[i];
}

void TSettingsForm::LoadShowOrder()
{
    const TRessourceType kind = SelectedShowKind();
    // Blocked so setItem does not fire itemChanged and store a half-built grid.
    const QSignalBlocker block(gridShowOrder);
    for (int pos = 1; pos <= TTableOptions::ShowPositions; ++pos) {
        int width = 0;
        bool show = false;
        const TRessourceType t = fOptions.GetShowOrder(kind, pos, width, show);
        // The field type travels in UserRole with its item, so moving rows moves the type, and
        // StoreShowOrder writes each row as the position it now holds.
        auto* name = new QTableWidgetItem(t >= rtTeacher && t <= rtPeriod ? U(kFieldNames[t]) : QString());
        name->setData(Qt::UserRole, static_cast<int>(t));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        name->setCheckState(show ? Qt::Checked : Qt::Unchecked);
        auto* w = new QTableWidgetItem;
        w->setData(Qt::EditRole, width);
        w->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        gridShowOrder->setItem(pos - 1, 0, name);
        gridShowOrder->setItem(pos - 1, 1, w);
    }
    UpdatePreviews();
}

void TSettingsForm::ShowOrderChanged(QTableWidgetItem* item)
{
    if (item && item->column() == 1) {
        // Width edits are clamped to 1..999. The corrected value is written back with signals
        // blocked, so this handler is not re-entered.
        const int w = std::clamp(item->data(Qt::EditRole).toInt(), 1, 999);
        if (item->data(Qt::EditRole).toInt() != w) {
            const QSignalBlocker block(gridShowOrder);
            item->setData(Qt::EditRole, w);
        }
    }
    StoreShowOrder();
}

// Rewrites every position of the selected kind from the rows, position row+1. It stops at the
// first row missing an item, as before LoadShowOrder has filled the grid.
void TSettingsForm::StoreShowOrder()
{
    const TRessourceType kind = SelectedShowKind();
    for (int row = 0; row < TTableOptions::ShowPositions; ++row) {
        const QTableWidgetItem* name = gridShowOrder->item(row, 0);
        const QTableWidgetItem* width = gridShowOrder->item(row, 1);
        if (!name || !width) return;
        fOptions.SetShowOrder(kind, row + 1, std::clamp(width->data(Qt::EditRole).toInt(), 1, 999),
                              name->checkState() == Qt::Checked,
                              static_cast<TRessourceType>(name->data(Qt::UserRole).toInt()));
    }
    UpdatePreviews();
}

void TSettingsForm::MoveShowOrderRow(int delta)
{
    // Swaps both cells of two neighbouring rows with takeItem, so the item objects move with their
    // type and check state. For example, Up on row 2 swaps rows 2 and 1, selects row 1, and one
    // store writes all positions.
    const int row = gridShowOrder->currentRow();
    const int to = row + delta;
    if (row < 0 || to < 0 || to >= TTableOptions::ShowPositions) return;
    {
        const QSignalBlocker block(gridShowOrder);
        for (int col = 0; col < 2; ++col) {
            QTableWidgetItem* a = gridShowOrder->takeItem(row, col);
            QTableWidgetItem* b = gridShowOrder->takeItem(to, col);
            gridShowOrder->setItem(row, col, b);
            gridShowOrder->setItem(to, col, a);
        }
    }
    gridShowOrder->setCurrentCell(to, 0);
    StoreShowOrder();
}

void TSettingsForm::UpdatePreviews()
{
    // When the lesson-list kind is selected, the grelo and overview previews show the teacher
    // order; pbTouple just repaints, since it always draws rtTouple.
    const TRessourceType kind = SelectedShowKind() == rtTouple ? rtTeacher : SelectedShowKind();
    pbSingle->SetKind(kind);
    pbMulti->SetKind(kind);
    pbTouple->update();
}

void TSettingsForm::FontClick(TFontChoice TTableOptions::*font)
{
    // The chosen font goes into the options at once; Cancel undoes it through the show-time copy.
    TFontChoice f = fOptions.*font;
    if (!ChooseFont(f)) return;
    fOptions.*font = f;
    UpdatePreviews();
}

// --- day and hour names -------------------------------------------------------

QStringList TSettingsForm::HourNames() const
{
    QStringList out;
    for (int i = 0; i < lbHours->count(); ++i) out << lbHours->item(i)->text();
    return out;
}

QStringList TSettingsForm::DayNames() const
{
    QStringList out;
    for (int i = 0; i < lbDays->count(); ++i) out << lbDays->item(i)->text();
    return out;
}

// Replaces a list's names. The hour list is re-sorted when calculation is on, and both control
// sets are refreshed, since either list may be passed.
void TSettingsForm::SetListNames(QListWidget* list, const QStringList& names)
{
    list->clear();
    list->addItems(names);
    if (list == lbHours && cbBeregnGrelotid->isChecked()) SortHourList();
    UpdateHourControls();
    UpdateDayControls();
}

void TSettingsForm::SortHourList()
{
    QStringList names = HourNames();
    // The stable sort puts names that parse as bell times first, ordered by start, and keeps the
    // original order of equal starts and of unparsable names, which go last. For A (start 9), B
    // (unparsable) and C (start 8) the result is C, A, B.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        TBellTime x, y;
        const bool va = ParseBellTime(a, x), vb = ParseBellTime(b, y);
        if (va != vb) return va;
        return va && x.Start < y.Start;
    });
    // The selection is restored by text; with duplicate names the first match is selected.
    const QString current = lbHours->currentItem() ? lbHours->currentItem()->text() : QString();
    const QSignalBlocker block(lbHours);
    lbHours->clear();
    lbHours->addItems(names);
    if (!current.isEmpty()) {
        const auto found = lbHours->findItems(current, Qt::MatchExactly);
        if (!found.isEmpty()) lbHours->setCurrentItem(found.first());
    }
}

void TSettingsForm::UpdateHourControls()
{
    // Does nothing until the periods page has created its list and Add button.
    if (!lbHours || !btnAddHour) return;
    const bool beregn = cbBeregnGrelotid->isChecked();
    const QString text = edHour->text();
    const int row = lbHours->currentRow();
    const bool selected = row >= 0 && row < lbHours->count();
    // There is room only while the names number fewer than the lessons per day. With 8 lessons and
    // 8 names, Add is off while Replace still works.
    const bool room = lbHours->count() < seLessonsPerDay->value();
    if (beregn) {
        TValidateScheduleLabels v;
        v.SetHourStrings(HourNames());
        // In calculation mode a validator over the current names decides. It gets index 0 for a
        // new entry and the 1-based row for a replacement, and the tooltip shows UI text 259 while
        // the typed text is not a valid interval.
        edHour->setToolTip(TScheduleLabels::isHourNameTimeIntervalValid(text) ? QString() : GetUIText(259));
        btnAddHour->setEnabled(room && v.AcceptsBellTime(text, 0));
        btnReplaceHour->setEnabled(selected && v.AcceptsBellTime(text, row + 1));
    } else {
        edHour->setToolTip(QString());
        btnAddHour->setEnabled(room && !text.isEmpty());
        btnReplaceHour->setEnabled(selected && !text.isEmpty());
    }
    btnDeleteHour->setEnabled(selected);
    // Moving is off in calculation mode because the list is kept sorted by start time.
    btnHourUp->setEnabled(!beregn && selected && row > 0);
    btnHourDown->setEnabled(!beregn && selected && row + 1 < lbHours->count());
}

void TSettingsForm::UpdateDayControls()
{
    if (!lbDays || !btnAddDay) return;
    const int row = lbDays->currentRow();
    const bool selected = row >= 0 && row < lbDays->count();
    btnAddDay->setEnabled(!edDay->text().isEmpty());
    btnDeleteDay->setEnabled(selected);
    btnDayUp->setEnabled(selected && row > 0);
    btnDayDown->setEnabled(selected && row + 1 < lbDays->count());
}

void TSettingsForm::AddHourClick()
{
    // Re-evaluates the rules first, so Enter or a stale enabled state cannot add a name the rules
    // reject.
    UpdateHourControls();
    if (!btnAddHour->isEnabled()) return;
    lbHours->addItem(edHour->text());
    // The new row is selected before sorting, so SortHourList keeps it selected at its sorted
    // place.
    lbHours->setCurrentRow(lbHours->count() - 1);
    if (cbBeregnGrelotid->isChecked()) SortHourList();
    edHour->clear();
    UpdateHourControls();
}

void TSettingsForm::ReplaceHourClick()
{
    UpdateHourControls();
    if (!btnReplaceHour->isEnabled()) return;
    // Replace is enabled only with a selected row, so currentItem is set here.
    lbHours->currentItem()->setText(edHour->text());
    if (cbBeregnGrelotid->isChecked()) SortHourList();
    UpdateHourControls();
}

void TSettingsForm::AddDayClick()
{
    if (edDay->text().isEmpty()) return;
    lbDays->addItem(edDay->text());
    lbDays->setCurrentRow(lbDays->count() - 1);
    edDay->clear();
    UpdateDayControls();
}

void TSettingsForm::DeleteSelected(QListWidget* list)
{
    const int row = list->currentRow();
    if (row < 0) return;
    delete list->takeItem(row);
    // Selects the same row, or the new last row; an empty list gets -1, meaning no selection.
    list->setCurrentRow(std::min(row, list->count() - 1));
    UpdateHourControls();
    UpdateDayControls();
}

void TSettingsForm::MoveSelected(QListWidget* list, int delta)
{
    // Calculation mode keeps the hour list sorted, so manual moves are refused there.
    if (list == lbHours && cbBeregnGrelotid->isChecked()) return;
    const int row = list->currentRow();
    const int to = row + delta;
    if (row < 0 || to < 0 || to >= list->count()) return;
    QListWidgetItem* item = list->takeItem(row);
    list->insertItem(to, item);
    list->setCurrentRow(to);
    UpdateHourControls();
    UpdateDayControls();
}

// Switches the hour names to calculation mode. If any name fails the interval check, a question is
// asked: any answer but Yes unchecks the box without signals and returns false, while Yes deletes
// the failing names. The list is then sorted.
bool TSettingsForm::CheckBellTimes()
{
    QStringList bad;
    for (const QString& name : HourNames())
        if (!TScheduleLabels::isHourNameTimeIntervalValid(name)) bad << name;
    if (!bad.isEmpty()) {
        if (Interaction().Ask(663, 520, TButtons::YesNoCancel) != TAnswer::Yes) {
            const QSignalBlocker block(cbBeregnGrelotid);
            cbBeregnGrelotid->setChecked(false);
            UpdateHourControls();
            return false;
        }
        // Runs backwards so deleting a row does not shift rows not yet checked.
        for (int i = lbHours->count() - 1; i >= 0; --i)
            if (!TScheduleLabels::isHourNameTimeIntervalValid(lbHours->item(i)->text())) delete lbHours->takeItem(i);
    }
    SortHourList();
    UpdateHourControls();
    return true;
}

void TSettingsForm::BeregnGrelotidToggled(bool on)
{
    // Loading sets the box without checks; FormShow blocks its signal as well.
    if (fLoading) return;
    if (on) CheckBellTimes();
    else UpdateHourControls();
}

void TSettingsForm::SetBeregnGrelotid(bool on)
{
    // setChecked emits nothing when the state is unchanged, so an already-on box is rechecked
    // directly. Otherwise the toggled signal runs BeregnGrelotidToggled.
    if (cbBeregnGrelotid->isChecked() == on) {
        if (on) CheckBellTimes();
        return;
    }
    cbBeregnGrelotid->setChecked(on);
}

bool TSettingsForm::LoadHourNameFile(const QString& path)
{
    QStringList names;
    // A failed load leaves the list untouched and returns false.
    if (!LoadNameListFile(path, names)) return false;
    SetListNames(lbHours, names);
    // SetListNames only sorts; this also asks about names that are not valid intervals and removes
    // them.
    if (cbBeregnGrelotid->isChecked()) CheckBellTimes();
    return true;
}

bool TSettingsForm::LoadDayNameFile(const QString& path)
{
    QStringList names;
    if (!LoadNameListFile(path, names)) return false;
    SetListNames(lbDays, names);
    return true;
}

bool TSettingsForm::SaveHourNameFile(const QString& path) const { return SaveNameListFile(path, HourNames()); }

bool TSettingsForm::SaveDayNameFile(const QString& path) const { return SaveNameListFile(path, DayNames()); }

void TSettingsForm::DoRegisterBellTimes()
{
    // The mode is stored together with the names, so RegisterBellTimes gets both from the same
    // settings.
    fSettings.sGrelo.BeregnGrelotid = cbBeregnGrelotid->isChecked();
    RegisterBellTimes(fSettings.sGrelo, HourNames(), DayNames(), fData);
}

void TSettingsForm::CalendarClick()
{
    QStringList names;
    // A cancelled calendar or an empty result changes nothing.
    if (!RunCalendar(seDays->value(), names) || names.isEmpty()) return;
    SetListNames(lbDays, names);
    // The day count follows the number of names, capped at the spin box maximum: 300 names give
    // 255 days.
    seDays->setValue(std::min(static_cast<int>(names.size()), seDays->maximum()));
}

// --- program folders ----------------------------------------------------------

void TSettingsForm::FolderKindChanged(int row)
{
    // An invalid row shows an empty path.
    edFolder->setText(row >= 0 && row < fFolders.size() ? fFolders[row] : QString());
}

void TSettingsForm::BrowseFolderClick()
{
    const int row = lbFolderKinds->currentRow();
    if (row < 0 || row >= fFolders.size()) return;
    // Browsing starts at the current folder; a cancel returns an empty path and changes nothing.
    // Both the copy and the edit are updated, since setText does not fire textEdited.
    const QString dir = ChooseFolder(fFolders[row]);
    if (dir.isEmpty()) return;
    fFolders[row] = dir;
    edFolder->setText(dir);
}

// --- partition and locations --------------------------------------------------

void TSettingsForm::LoadPartition()
{
    // Skipped until the partition page exists. The headers use the names stored in the settings,
    // not the contents of the hour and day lists.
    if (!gridPartition) return;
    const int hours = seLessonsPerDay->value();
    gridPartition->setRowCount(hours);
    QStringList rows, cols;
    for (int h = 1; h <= hours; ++h) rows << fSettings.sGrelo.HourName(h);
    for (int d = 1; d <= gridPartition->columnCount(); ++d) cols << fSettings.sGrelo.ShortDayName(d);
    gridPartition->setVerticalHeaderLabels(rows);
    gridPartition->setHorizontalHeaderLabels(cols);
    gridPartition->viewport()->update();
}

void TSettingsForm::TogglePartitionLine(int row)
{
    if (row < 0 || row >= gridPartition->rowCount()) return;
    // Toggles the line for hour row+1 in the options at once; the viewport repaint redraws the
    // delegate's bars.
    fOptions.SetLine(row + 1, !fOptions.GetLine(row + 1));
    gridPartition->viewport()->update();
}

void TSettingsForm::LoadLocations()
{
    lbLocationHours->clear();
    const bool open = fData != nullptr;
    // One row per hour: the timetable's count when one is open, otherwise the spin box value.
    // Selections come only from the open data.
    const int hours = open ? fData->Grelotimer() : seLessonsPerDay->value();
    for (int h = 1; h <= hours; ++h) {
        lbLocationHours->addItem(fSettings.sGrelo.HourName(h));
        if (open) lbLocationHours->item(h - 1)->setSelected(fData->GetAllowedLocationChange(h));
    }
    {
        // Blocked so loading does not run the toggle handler's question or notice.
        const QSignalBlocker block(cbUseMultiLocations);
        cbUseMultiLocations->setChecked(open && fData->UseMultiLocations);
    }
    cbUseMultiLocations->setEnabled(open);
    lbLocationHours->setEnabled(cbUseMultiLocations->isChecked());
}

// Turning off multi-location while the data has it on asks first. Any answer but Yes or Ok sets
// the box back without signals and keeps the list enabled. Turning it on shows a notice. The data
// changes only on OK.
void TSettingsForm::UseMultiLocationsToggled(bool on)
{
    if (!fLoading && fData) {
        if (!on && fData->UseMultiLocations) {
            const TAnswer a = Interaction().Ask(663, 302, TButtons::YesNo);
            if (a != TAnswer::Yes && a != TAnswer::Ok) {
                const QSignalBlocker block(cbUseMultiLocations);
                cbUseMultiLocations->setChecked(true);
                on = true;
            }
        } else if (on && !fData->UseMultiLocations) {
            Interaction().Inform(248, 299);
        }
    }
    lbLocationHours->setEnabled(on);
}

// --- closing ------------------------------------------------------------------

void TSettingsForm::reject()
{
    // Restores the show-time options but keeps the current chain mode, which was already applied
    // to the open document.
    if (fHaveOptionsAtOpen) {
        const bool chain = fOptions.ChainMode;
        fOptions = fOptionsAtOpen;
        fOptions.ChainMode = chain;
    }
    QDialog::reject();
}

void TSettingsForm::OKButtonClick()
{
    const int lessons = seLessonsPerDay->value();
    const int days = seDays->value();
    // 1. No day shorter than the longest binding.
    if (fData) {
        const int longest = fData->GetLargestModuleSize();
        if (lessons < longest) {
            TextParams[0] = QString::number(longest);
            Interaction().Error(163, 170);
            return;
        }
    }
    // 2. The record's check boxes.
    TProgramOptions& p = fSettings.sProgram;
    p.ConfirmResDelete = cbConfirmResDelete->isChecked();
    p.ConfirmBindingDelete = cbConfirmBindingDelete->isChecked();
    p.ConfirmTermination = cbConfirmTermination->isChecked();
    p.AutoSaveOnExit = cbAutoSaveOnExit->isChecked();
    p.SaveWindowPosition = cbSaveWindowPosition->isChecked();
    p.AutoAppendTimeStampToFilename = cbTimeStamp->isChecked();
    fSettings.sStartup.AutoOpenLastSchedule = cbAutoOpenLast->isChecked();
    // With auto-open off, the remembered last schedule is dropped too.
    if (!fSettings.sStartup.AutoOpenLastSchedule) fSettings.sStartup.LastSchedule.clear();
    // 3. The labels, with the placement kept.
    DoRegisterBellTimes();
    // 4. Backup, folders, grid cells; the table options are saved.
    fSettings.sBackup.Interval = seBackupInterval->value();
    // Backup counts as active only with a positive interval.
    fSettings.sBackup.Active = cbBackupActive->isChecked() && seBackupInterval->value() > 0;
    // value() gives an empty string for a missing index.
    fSettings.SetFolders(fFolders.value(0), fFolders.value(1));
    fOptions.NormalGridWidthFitWindow = cbFitWidth->isChecked();
    fOptions.NormalGridHeightFitWindow = cbFitHeight->isChecked();
    fOptions.NormalGridLinesCount = seLinesCount->value();
    // Saves the table options for the new number of lessons per day.
    fOptions.SaveToRegistry(lessons);
    // 5. Locations.
    if (fData) {
        std::vector<TSnapshotRecord> snapshot;
        // The schedule is captured before the location data may be reset and is put back after the
        // new settings are applied.
        fData->SnapshotSchedule(snapshot, *fData);
        const bool on = cbUseMultiLocations->isChecked();
        if (fData->UseMultiLocations && !on) fData->ResetLocationData();
        fData->UseMultiLocations = on;
        // Only when on are the allowed changes written; list row h-1 is hour h.
        if (on)
            for (int h = 1; h <= lbLocationHours->count(); ++h)
                fData->SetAllowedLocationChange(h, lbLocationHours->item(h - 1)->isSelected());
        fData->RestoreSnapshot(snapshot, *fData);
    }
    // 6. The size of the timetable.
    if (fData && (lessons != fData->Grelotimer() || days != fData->Greloperiod())) {
        // Shrinking either size asks one question and adding lessons asks another. When both
        // apply, both must be answered Yes. For 8 to 10 lessons with 5 to 4 days, both questions
        // are asked. A No keeps the old size, but OK still stores the other settings and closes.
        bool resize = true;
        if (lessons < fData->Grelotimer() || days < fData->Greloperiod())
            resize = Interaction().Ask(663, 664, TButtons::YesNo) == TAnswer::Yes;
        if (resize && lessons > fData->Grelotimer())
            resize = Interaction().Ask(663, 665, TButtons::YesNo) == TAnswer::Yes;
        if (resize) {
            // The resize goes through the open document when it holds this data, otherwise
            // straight to the data. The optional hooks run before and after, and UpdateLimits then
            // shows the new size.
            if (BeforeResize) BeforeResize();
            if (fOpenDocument && fOpenDocument->Data() == fData) fOpenDocument->Resize(days, lessons);
            else fData->AdjustToSize(days, lessons);
            if (AfterResize) AfterResize(*fData);
            UpdateLimits();
        }
    }
    // The labels and the location changes reach every window.
    if (fOpenDocument && fData && fOpenDocument->Data() == fData)
        fOpenDocument->Announce(TDocumentChange::LabelsAndSize);
    // The settings are written out once, after all groups above are stored.
    fSettings.SetRegistrySettings();
    // 7.
    accept();
}

// --- dialogs ------------------------------------------------------------------

QString TSettingsForm::ChooseOpenFile(const QString& filter)
{
    // The open and save dialogs both start in the timetable folder, with the filter converted to
    // Qt's form.
    return QFileDialog::getOpenFileName(this, QString(), fSettings.Folders.GreloDir, QtFilter(filter));
}

QString TSettingsForm::ChooseSaveFile(const QString& filter)
{
    return QFileDialog::getSaveFileName(this, QString(), fSettings.Folders.GreloDir, QtFilter(filter));
}

QString TSettingsForm::ChooseFolder(const QString& start)
{
    return QFileDialog::getExistingDirectory(this, QString(), start);
}

bool TSettingsForm::ChooseFont(TFontChoice& font)
{
    bool ok = false;
    // A cancelled font dialog leaves the passed font unchanged and returns false.
    const QFont chosen = QFontDialog::getFont(&ok, ToFont(font), this);
    if (ok) font = FromFont(chosen);
    return ok;
}

bool TSettingsForm::RunCalendar(int currentDays, QStringList& names)
{
    // Runs the calendar dialog modally, prepared with the current day count; the names are handed
    // back only when it is accepted.
    TDayNameCalendarForm form(this);
    form.Prepare(currentDays);
    if (form.exec() != QDialog::Accepted) return false;
    names = form.Names();
    return true;
}
