/*
 * The calendar export dialog. The document's calendar resources are split by type into three
 * multi-select lists of classes, teachers and rooms. Each list has a count label and select-all
 * and select-none buttons. Each list item keeps its resource pointer as an integer in
 * Qt::UserRole, and RessourceOf turns it back. Any change of selection recounts all three lists
 * and enables the export only while something is chosen. Choosing the period kind fills both date
 * pickers from the timetable's dated days, or refuses and falls back to the week kind. The export
 * checks the options, asks for a folder, writes the calendars and closes the dialog only on
 * success.
 */
#include "interchange_ui/calendar_form.h"

#include "interchange/calendar_export.h"
#include "interchange_ui/exchange_file_dialogs.h"
#include "model/interaction.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/program_settings.h"
#include "persistence/schedule_labels.h"
#include "controls/typed_date_edit.h"
#include "controls/ui_services.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// UI texts of the dialog.
constexpr int Heading = 510;        // "Vælg ressourcer"
constexpr int Classes = 90;
constexpr int Teachers = 612;
constexpr int Rooms = 477;
constexpr int PeriodGroup = 425;
constexpr int FirstDate = 199;
constexpr int LastDate = 268;
constexpr int KindGroup = 65;
constexpr int Week = 68;
constexpr int WeekHint = 69;
constexpr int Period = 66;
constexpr int PeriodHint = 67;
constexpr int ExportButton = 179;
constexpr int CloseButton = 93;
constexpr int SelectedCount = 1050; // %1 entries chosen
constexpr int SelectAll = 1051;
constexpr int SelectNone = 1052;

// The folder chosen last in this run; the next export starts there.
QString& LastFolder()
{
    // A static local, so every dialog in the process shares it. It stays empty until a folder is
    // chosen, and it is set even when the export that follows fails.
    static QString folder;
    return folder;
}

// Reverses the store in MakeList, where the pointer went in as a quintptr. The item must come from
// one of these lists.
TGreloObject* RessourceOf(const QListWidgetItem* item)
{
    return reinterpret_cast<TGreloObject*>(item->data(Qt::UserRole).value<quintptr>());
}

// Keeps the order of all, and keeps only the entries whose RessourceTypeOf is kind.
std::vector<TGreloObject*> Only(const std::vector<TGreloObject*>& all, TRessourceType kind)
{
    std::vector<TGreloObject*> out;
    for (TGreloObject* r : all)
        if (RessourceTypeOf(r) == kind) out.push_back(r);
    return out;
}
} // namespace

TICalendarForm::TICalendarForm(const TKoData& data, const TScheduleLabels& labels, TInteraction& ui, QWidget* parent,
                               const QDate& today)
    : QDialog(parent), fData(data), fLabels(labels), fUi(ui), fToday(today)
{
    setObjectName(QStringLiteral("TICalendarForm"));
    setWindowTitle(GetUIText(CalendarTexts::Caption));

    // Fetched once and then split three ways; a resource of any other type appears in no list.
    const std::vector<TGreloObject*> all = CalendarRessources(data);
    auto* lists = new QHBoxLayout;
    lists->addWidget(MakeList(Classes, lbClasses, lblClassCount, btnAllClasses, btnNoClasses, Only(all, rtClas),
                              QStringLiteral("Classes")));
    lists->addWidget(MakeList(Teachers, lbTeachers, lblTeacherCount, btnAllTeachers, btnNoTeachers,
                              Only(all, rtTeacher), QStringLiteral("Teachers")));
    lists->addWidget(MakeList(Rooms, lbRooms, lblRoomCount, btnAllRooms, btnNoRooms, Only(all, rtRoom),
                              QStringLiteral("Rooms")));
    auto* ressources = new QGroupBox(GetUIText(Heading), this);
    ressources->setObjectName(QStringLiteral("gbRessources"));
    ressources->setLayout(lists);

    // Both pickers start at fToday. PeriodChosen compares against fToday to tell untouched pickers
    // from chosen dates.
    dtFirst = new TTypedDateEdit(fToday, this);
    dtFirst->setObjectName(QStringLiteral("dtFirst"));
    dtLast = new TTypedDateEdit(fToday, this);
    dtLast->setObjectName(QStringLiteral("dtLast"));
    auto* period = new QGroupBox(GetUIText(PeriodGroup), this);
    period->setObjectName(QStringLiteral("gbPeriod"));
    auto* dates = new QFormLayout(period);
    dates->addRow(GetUIText(FirstDate), dtFirst);
    dates->addRow(GetUIText(LastDate), dtLast);

    rbWeek = new QRadioButton(GetUIText(Week), this);
    rbWeek->setObjectName(QStringLiteral("rbWeek"));
    rbWeek->setToolTip(GetUIText(WeekHint));
    // Week is the default kind. The toggled handler is connected only later, and only rbPeriod has
    // one, so this line triggers nothing.
    rbWeek->setChecked(true);
    rbPeriod = new QRadioButton(GetUIText(Period), this);
    rbPeriod->setObjectName(QStringLiteral("rbPeriod"));
    rbPeriod->setToolTip(GetUIText(PeriodHint));
    auto* kind = new QGroupBox(GetUIText(KindGroup), this);
    kind->setObjectName(QStringLiteral("gbKind"));
    auto* kinds = new QVBoxLayout(kind);
    kinds->addWidget(rbWeek);
    kinds->addWidget(rbPeriod);
    kinds->addStretch();

    btnExport = new QPushButton(GetUIText(ExportButton), this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExport->setDefault(true);
    btnClose = new QPushButton(GetUIText(CloseButton), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnExport);
    buttons->addWidget(btnClose);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(period, 1);
    bottom->addWidget(kind, 1);
    bottom->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ressources, 1);
    layout->addLayout(bottom);

    // Only turning the period kind on reacts. Going back to week leaves the dates as they are.
    connect(rbPeriod, &QRadioButton::toggled, this, [this](bool on) {
        if (on) PeriodChosen();
    });
    connect(btnExport, &QPushButton::clicked, this, &TICalendarForm::ExportClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Fills the three count labels once. Nothing is selected yet, so the export button starts
    // disabled.
    SelectionChanged();
}

// Builds one list column and hands its widgets back through the reference parameters, which are
// the dialog's members. This is how lbClasses and the others get set before SelectionChanged first
// reads them.
QWidget* TICalendarForm::MakeList(int caption, QListWidget*& list, QLabel*& count, QPushButton*& all,
                                  QPushButton*& none, const std::vector<TGreloObject*>& ressources,
                                  const QString& name)
{
    auto* column = new QWidget(this);
    auto* title = new QLabel(GetUIText(caption), column);
    list = new QListWidget(column);
    list->setObjectName(QStringLiteral("lb") + name);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    for (TGreloObject* r : ressources) {
        auto* item = new QListWidgetItem(r->ResName, list);
        // Items show ResName. Two resources with the same name stay apart because each item
        // carries its own pointer.
        item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(r)));
    }
    title->setBuddy(list);
    count = new QLabel(column);
    count->setObjectName(QStringLiteral("lbl") + name + QStringLiteral("Count"));
    all = new QPushButton(GetUIText(SelectAll), column);
    all->setObjectName(QStringLiteral("btnAll") + name);
    none = new QPushButton(GetUIText(SelectNone), column);
    none->setObjectName(QStringLiteral("btnNo") + name);
    // The lambdas capture this plain pointer, so the select-all and select-none buttons act on
    // this column's list.
    QListWidget* l = list;
    connect(all, &QPushButton::clicked, this, [l] { l->selectAll(); });
    connect(none, &QPushButton::clicked, this, [l] { l->clearSelection(); });
    connect(list, &QListWidget::itemSelectionChanged, this, &TICalendarForm::SelectionChanged);

    auto* head = new QHBoxLayout;
    head->addWidget(title);
    head->addStretch();
    head->addWidget(count);
    auto* pair = new QHBoxLayout;
    pair->addWidget(all);
    pair->addWidget(none);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(head);
    layout->addWidget(list, 1);
    layout->addLayout(pair);
    return column;
}

void TICalendarForm::SelectionChanged()
{
    int chosen = 0;
    // Pairs each list with its label and sums the selections. For example, 2 classes, 0 teachers
    // and 3 rooms show 2, 0 and 3, and chosen becomes 5, which enables the export.
    for (auto [list, count] : {std::pair{lbClasses, lblClassCount}, std::pair{lbTeachers, lblTeacherCount},
                               std::pair{lbRooms, lblRoomCount}}) {
        const int n = static_cast<int>(list->selectedItems().size());
        count->setText(GetUIText(SelectedCount, QString::number(n)));
        chosen += n;
    }
    btnExport->setEnabled(chosen > 0);
}

std::vector<TGreloObject*> TICalendarForm::SelectedRessources() const
{
    std::vector<TGreloObject*> out;
    // Walks the items by index, so the result follows list order rather than the order of
    // clicking. Teachers come first here, although the classes column comes first on screen.
    for (const QListWidget* list : {lbTeachers, lbClasses, lbRooms})
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected()) out.push_back(RessourceOf(list->item(i)));
    return out;
}

void TICalendarForm::PeriodChosen()
{
    QDate first, last;
    // With no dated days, an error is shown and the kind goes back to week. Checking rbWeek
    // unchecks rbPeriod, and the toggled(false) that follows is ignored.
    if (!CalendarDayDates(fData, fLabels, &first, &last)) {
        UIMessageBox(GetUIText(CalendarTexts::NotPeriod) + QLatin1Char('\n') +
                         GetUIText(CalendarTexts::UndatedDayNames),
                     GetUIText(CalendarTexts::CaptionError), TButtons::Ok, TMessageKind::Error);
        rbWeek->setChecked(true);
        return;
    }
    // Dates the user chose stay; the pickers that still show today take the
    // timetable's first and last day.
    if (dtFirst->date() == fToday && dtLast->date() == fToday) {
        dtFirst->setDate(first);
        dtLast->setDate(last);
    }
}

void TICalendarForm::ExportClick()
{
    // The week radio sets IsWeekdayPeriod. The options are checked before the folder is asked for,
    // so a refusal asks nothing and leaves the dialog open.
    TICalendarOptions options;
    options.StartDate = dtFirst->date();
    options.EndDate = dtLast->date();
    options.IsWeekdayPeriod = rbWeek->isChecked();
    const QString refusal = CalendarCheckMessage(fData, fLabels, options);
    if (!refusal.isEmpty()) {
        UIMessageBox(refusal, GetUIText(CalendarTexts::CaptionError), TButtons::Ok, TMessageKind::Error);
        return;
    }
    const QString folder = ChooseFolder();
    // A cancelled folder choice leaves the dialog open and writes nothing.
    if (folder.isEmpty()) return;
    LastFolder() = folder;
    options.Folder = folder;
    options.Ressources = SelectedRessources();
    // If the export fails, the dialog stays open and fFolder keeps its earlier value.
    if (!ExportCalendars(fData, fLabels, options, fUi)) return;
    // Set only after a successful export, which is the only path that reaches accept().
    fFolder = folder;
    accept();
}

// Virtual and protected, so the folder question can be replaced. The first export of a run starts
// in the program's GreloDir, and later ones start in the last folder chosen.
QString TICalendarForm::ChooseFolder()
{
    const QString start = LastFolder().isEmpty() ? ProgramSettings.Folders.GreloDir : LastFolder();
    TCalendarFolderDialog dialog(start, fUi, this);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.Folder();
}
