/*
 * The print window, where the user picks a print type, resources from four lists and layout
 * options, then previews, prints or exports HTML. The options live in widgets whose object names
 * are the option keys. Options() looks up each entry of PrintSetupControls by name and reads its
 * value into a TPrintOptions, and SetOptions writes the values back, so the same names serve the
 * saved settings and the set-up files. The print type list and the option tabs follow each other,
 * guarded by fSyncing. Every output builds a TPrintSource from the document's data, the selected
 * resources and the options, then renders it, either on the preview's thread or here with a
 * progress dialog, before sending the pages to fPrinter. Prepare fills the lists and loads the
 * saved options; done saves them.
 */
#include "printing_ui/print_window.h"

#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/grelo_document.h"
#include "persistence/program_settings.h"
#include "persistence/table_options.h"
#include "printing/html_export.h"
#include "printing_ui/page_render.h"
#include "printing_ui/print_preview.h"
#include "printing/print_setup_file.h"
#include "printing/print_source.h"
#include "document/open_document.h"
#include "controls/selection_list_files.h"
#include "controls/ui_services.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Column i of the resource lists holds resources of kind kListKinds[i] under caption text
// kListCaptions[i]; the constructor and Prepare use the same index.
const TRessourceType kListKinds[4] = {rtTeacher, rtClas, rtRoom, rtSubject};
const int kListCaptions[4] = {612, 90, 477, 587};
// One prefix per option tab, in tab order: N(3, "Width") gives "BookWidth", the name of the Book
// tab's width control.
const char* const kPrefixes[PrintPageCount] = {"Single", "Multi", "DayBased", "Book"};

QString N(int page, const char* name) { return QString::fromLatin1(kPrefixes[page]) + QString::fromLatin1(name); }

// The value of a named option control as the set-up file writes it.
QString ValueOf(const QWidget* w)
{
    if (auto* c = qobject_cast<const QCheckBox*>(w)) return c->isChecked() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (auto* r = qobject_cast<const QRadioButton*>(w)) return r->isChecked() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (auto* s = qobject_cast<const QSpinBox*>(w)) return QString::number(s->value());
    if (auto* c = qobject_cast<const QComboBox*>(w)) return QString::number(c->currentIndex());
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    // For a group box, the value is the index of its checked radio button in findChildren order;
    // an empty string when none is checked or the widget is of another kind.
    if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        const auto radios = g->findChildren<QRadioButton*>();
        for (int i = 0; i < radios.size(); ++i)
            if (radios[i]->isChecked()) return QString::number(i);
    }
    return QString();
}

// The reverse of ValueOf. A radio button is only ever switched on: its partner in the same group
// goes off by itself when this one is checked.
void SetValueOf(QWidget* w, const QString& v)
{
    if (auto* c = qobject_cast<QCheckBox*>(w)) c->setChecked(v == QLatin1String("TRUE"));
    else if (auto* r = qobject_cast<QRadioButton*>(w)) {
        if (v == QLatin1String("TRUE")) r->setChecked(true);
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) s->setValue(v.toInt());
    else if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(std::clamp(v.toInt(), 0, c->count() - 1));
    else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(v);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        const auto radios = g->findChildren<QRadioButton*>();
        const int i = v.toInt();
        // An index outside the group's radio buttons leaves the group unchanged.
        if (i >= 0 && i < radios.size()) radios[i]->setChecked(true);
    }
}

} // namespace

// fPrinter is kept for the window's life, so the printer, range and copies chosen in one dialog
// are still there at the next print.
TUdskrifter::TUdskrifter(TOpenDocument& document, QWidget* parent)
    : QDialog(parent), fDocument(document), fPrinter(std::make_unique<QPrinter>())
{
    setObjectName(QStringLiteral("Udskrifter"));
    setWindowTitle(GetUIText(435));
    auto* main = new QHBoxLayout(this);

    // The print types and the commands.
    auto* left = new QVBoxLayout;
    PrintTypeList = new QListWidget(this);
    PrintTypeList->setObjectName(QStringLiteral("PrintTypeList"));
    // The row number is the print type: currentRow() is used as the type throughout.
    for (int t = 0; t < PrintTypeCount; ++t) PrintTypeList->addItem(GetUIText(PrintTypeCaption(t)));
    PrintTypeList->setMaximumWidth(170);
    left->addWidget(PrintTypeList, 1);
    auto button = [&](const char* name, int text) {
        auto* b = new QPushButton(GetUIText(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        left->addWidget(b);
        return b;
    };
    ViewPrint = button("ViewPrint", 53);
    PrintButton = button("PrintButton", 435);
    PrinterSetupbutton = button("PrinterSetupbutton", 999);
    HTMLButton = button("HTMLButton", 997);
    CloseButton = button("CloseButton", 93);
    main->addLayout(left);

    // The resource lists.
    auto* lists = new QGridLayout;
    // Each column has a multi-selection list, a label showing selected over total, and buttons for
    // All and None; any change of selection updates the counts and the buttons.
    for (int i = 0; i < 4; ++i) {
        lists->addWidget(new QLabel(GetUIText(kListCaptions[i]), this), 0, i);
        Lists[i] = new QListWidget(this);
        Lists[i]->setObjectName(QStringLiteral("List%1").arg(i));
        Lists[i]->setSelectionMode(QAbstractItemView::MultiSelection);
        Lists[i]->setContextMenuPolicy(Qt::CustomContextMenu);
        Lists[i]->setMinimumWidth(90);
        lists->addWidget(Lists[i], 1, i);
        Counts[i] = new QLabel(this);
        Counts[i]->setObjectName(QStringLiteral("Count%1").arg(i));
        lists->addWidget(Counts[i], 2, i);
        auto* row = new QHBoxLayout;
        auto* all = new QPushButton(GetUIText(16), this);
        all->setObjectName(QStringLiteral("All%1").arg(i));
        auto* none = new QPushButton(GetUIText(998), this);
        none->setObjectName(QStringLiteral("None%1").arg(i));
        for (QPushButton* b : {all, none}) b->setAutoDefault(false);
        row->addWidget(all);
        row->addWidget(none);
        lists->addLayout(row, 3, i);
        QListWidget* list = Lists[i];
        connect(all, &QPushButton::clicked, list, &QListWidget::selectAll);
        connect(none, &QPushButton::clicked, list, &QListWidget::clearSelection);
        connect(list, &QListWidget::itemSelectionChanged, this, [this] { UpdateEnabling(); });
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) { ContextMenu(list, at); });
    }
    main->addLayout(lists, 2);

    // The options.
    auto* right = new QVBoxLayout;
    right->addWidget(MakeGeneral());
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    // Captions in the same order as kPrefixes, because MakePage(p) names its controls with N(p,
    // ...).
    const int pageCaptions[PrintPageCount] = {540, 383, 124, 48};
    for (int p = 0; p < PrintPageCount; ++p) Pages->addTab(MakePage(p), GetUIText(pageCaptions[p]));
    right->addWidget(Pages, 1);
    main->addLayout(right, 3);

    // fSyncing stops the row change and the tab change from setting each other off in turn. A type
    // with no tab of its own (PrintTypePage < 0) leaves the current tab as it is.
    connect(PrintTypeList, &QListWidget::currentRowChanged, this, [this](int type) {
        if (fSyncing) return;
        fSyncing = true;
        if (PrintTypePage(type) >= 0) Pages->setCurrentIndex(PrintTypePage(type));
        fSyncing = false;
        UpdateEnabling();
    });
    connect(Pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (fSyncing) return;
        fSyncing = true;
        PrintTypeList->setCurrentRow(PrintPageType(page));
        fSyncing = false;
        UpdateEnabling();
    });
    connect(ViewPrint, &QPushButton::clicked, this, &TUdskrifter::ViewPrintClick);
    connect(PrintButton, &QPushButton::clicked, this, &TUdskrifter::PrintButtonClick);
    connect(PrinterSetupbutton, &QPushButton::clicked, this, &TUdskrifter::PrinterSetupbuttonClick);
    connect(HTMLButton, &QPushButton::clicked, this, &TUdskrifter::HTMLButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
}

TUdskrifter::~TUdskrifter() = default;

// Options shared by every print type; their names have no tab prefix.
QWidget* TUdskrifter::MakeGeneral()
{
    auto* box = new QGroupBox(GetUIText(435), this);
    auto* g = new QGridLayout(box);
    auto check = [&](const char* name, int text, int row, int col) {
        auto* c = new QCheckBox(GetUIText(text), box);
        c->setObjectName(QString::fromLatin1(name));
        g->addWidget(c, row, col);
        return c;
    };
    check("phDate", 950, 0, 0);
    check("phTime", 951, 0, 1);
    check("phFileName", 952, 0, 2);
    check("PrintBlockings", 953, 1, 0);
    auto* texts = check("ShowBindingText", 954, 1, 1);
    check("DrawBlank", 956, 1, 2);
    auto* teacher = check("ShowBindingTextTeacher", 606, 2, 0);
    auto* clas = check("ShowBindingTextClas", 87, 2, 1);
    auto* room = check("ShowBindingTextRoom", 473, 2, 2);
    auto* team = check("TeamMarking", 957, 3, 0);
    check("ShowBellTimes", 958, 3, 1);
    check("ShowOnlyUserLockedBindings", 959, 3, 2);
    auto* colors = check("ColorOnRessources", 955, 4, 0);
    // Both colour lists get the same five entries; the option stores the chosen index.
    auto combo = [&](const char* name) {
        auto* c = new QComboBox(box);
        c->setObjectName(QString::fromLatin1(name));
        for (int text : {996, 606, 87, 473, 573}) c->addItem(GetUIText(text));
        return c;
    };
    auto* fg = combo("FGColorCombo");
    auto* bg = combo("BGColorCombo");
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(new QLabel(GetUIText(960), box));
    colorRow->addWidget(fg);
    colorRow->addWidget(new QLabel(GetUIText(961), box));
    colorRow->addWidget(bg);
    g->addLayout(colorRow, 4, 1, 1, 2);
    // The three per-resource text boxes are usable only while the binding text box is both enabled
    // and checked.
    auto textsChanged = [=] {
        for (QCheckBox* c : {teacher, clas, room}) c->setEnabled(texts->isEnabled() && texts->isChecked());
    };
    connect(texts, &QCheckBox::toggled, this, textsChanged);
    connect(colors, &QCheckBox::toggled, this, [=](bool on) {
        fg->setEnabled(on);
        bg->setEnabled(on);
    });
    // Disabled to match the unchecked colour box; UpdateEnabling later sets them from its real
    // state.
    fg->setEnabled(false);
    bg->setEnabled(false);
    // Team marking needs room for every line of a cell.
    connect(team, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            if (auto* a = findChild<QCheckBox*>(QStringLiteral("SingleAutoFieldSize"))) a->setChecked(true);
    });
    return box;
}

// Builds one option tab. Controls are named with the tab's prefix, and `row` moves down as
// controls are added, so which controls a tab has decides where the later ones sit.
QWidget* TUdskrifter::MakePage(int p)
{
    auto* page = new QWidget(this);
    auto* g = new QGridLayout(page);
    int row = 0;
    auto check = [&](const QString& name, int text, int r, int col, int span = 1) {
        auto* c = new QCheckBox(GetUIText(text), page);
        c->setObjectName(name);
        g->addWidget(c, r, col, 1, span);
        return c;
    };
    auto spin = [&](const QString& name, int text, int min, int max, int r, int col) {
        auto* s = new QSpinBox(page);
        s->setObjectName(name);
        s->setRange(min, max);
        auto* l = new QHBoxLayout;
        if (text) l->addWidget(new QLabel(GetUIText(text), page));
        l->addWidget(s);
        g->addLayout(l, r, col);
        return s;
    };
    // Hour and day ranges: "Standard" or "Definér" with start and end lists.
    auto range = [&](const char* what, int caption, int count, bool extraEnd) {
        auto* box = new QGroupBox(GetUIText(caption), page);
        auto* l = new QGridLayout(box);
        auto* standard = new QRadioButton(GetUIText(962), box);
        standard->setObjectName(N(p, what) + QStringLiteral("Standard"));
        auto* define = new QRadioButton(GetUIText(963), box);
        define->setObjectName(N(p, what) + QStringLiteral("Define"));
        auto* start = new QComboBox(box);
        start->setObjectName(N(p, what) + QStringLiteral("Start"));
        auto* end = new QComboBox(box);
        end->setObjectName(N(p, what) + QStringLiteral("End"));
        for (int i = 1; i <= count; ++i) {
            start->addItem(QString::number(i));
            end->addItem(QString::number(i));
        }
        if (extraEnd) end->addItem(GetUIText(19));
        l->addWidget(standard, 0, 0);
        l->addWidget(define, 1, 0);
        l->addWidget(start, 1, 1);
        l->addWidget(end, 1, 2);
        auto enable = [=] {
            start->setEnabled(define->isChecked());
            end->setEnabled(define->isChecked());
        };
        connect(define, &QRadioButton::toggled, this, enable);
        enable();
        // A start beyond the end moves the end with it, and the reverse.
        connect(start, &QComboBox::currentIndexChanged, this, [=](int i) {
            if (end->currentIndex() < i) end->setCurrentIndex(i);
        });
        connect(end, &QComboBox::currentIndexChanged, this, [=](int i) {
            // The end list may be one entry longer than the start list: choosing that last end
            // entry, index 8 with eight start entries, moves the start to index 7.
            if (start->currentIndex() > i) start->setCurrentIndex(std::min(i, start->count() - 1));
        });
        return box;
    };
    // Only the Single tab's hour range gets the extra end entry.
    g->addWidget(range("Hour", 284, fHours, p == ppSingle), row, 0);
    g->addWidget(range("Day", 129, fDays, false), row++, 1);
    check(N(p, "HourColumn"), 978, row, 0);
    check(N(p, "DayColumn"), 979, row++, 1);
    if (p == ppMulti) {
        // The overview's headers may stand on the first page only.
        check(N(p, "HourColumnFirstPage"), 981, row, 0);
        check(N(p, "DayColumnFirstPage"), 981, row++, 1);
    }

    // Entry i is a grey of 17 * i for red, green and blue: entry 3 is 51, 51, 51. The option
    // stores the index.
    auto* shading = new QComboBox(page);
    shading->setObjectName(N(p, "Shading"));
    for (int i = 0; i < ShadingCount; ++i) {
        QPixmap swatch(24, 12);
        const int v = 17 * i;
        swatch.fill(QColor(v, v, v));
        shading->addItem(QIcon(swatch), QString::number(v));
    }
    auto* shadingRow = new QHBoxLayout;
    shadingRow->addWidget(new QLabel(GetUIText(961), page));
    shadingRow->addWidget(shading);
    g->addLayout(shadingRow, row, 0);
    // The DayBased tab asks for lines per field, 1..999; the others ask for a field size, 0..99,
    // in the same place.
    QSpinBox* field = p == ppDayBased ? spin(N(p, "LinesPerField"), 985, 1, 999, row, 1)
                                      : spin(N(p, "FieldSize"), 984, 0, 99, row, 1);
    ++row;
    auto* autoField = check(N(p, "AutoFieldSize"), 964, row++, 1);
    // valueChanged is also emitted when SetOptions changes the value, so that too unchecks the
    // automatic size.
    connect(field, &QSpinBox::valueChanged, this, [autoField] { autoField->setChecked(false); });

    auto* fontBox = new QGroupBox(GetUIText(986), page);
    auto* fl = new QHBoxLayout(fontBox);
    auto* fontAuto = new QRadioButton(GetUIText(964), fontBox);
    fontAuto->setObjectName(N(p, "FontAuto"));
    auto* fontManual = new QRadioButton(GetUIText(968), fontBox);
    fontManual->setObjectName(N(p, "FontManual"));
    auto* fontButton = new QPushButton(GetUIText(987), fontBox);
    fontButton->setObjectName(N(p, "FontButton"));
    fontButton->setAutoDefault(false);
    fl->addWidget(fontAuto);
    fl->addWidget(fontManual);
    fl->addWidget(fontButton);
    // The font is not held by a widget but by a dynamic property of this dialog named N(p,
    // "Font"). The round trip through Options and SetOptions updates that property. pointSize() is
    // -1 for a font sized in pixels, and such a font is stored as 2 points.
    connect(fontButton, &QPushButton::clicked, this, [this, p] {
        TPrintOptions o = Options();
        TFontChoice& f = o.Page(p).Font;
        bool ok = false;
        QFont start(f.Name, f.Size);
        start.setBold(f.Bold);
        start.setItalic(f.Italic);
        const QFont chosen = QFontDialog::getFont(&ok, start, this);
        if (!ok) return;
        f = TFontChoice{chosen.family(), std::max(2, chosen.pointSize()), chosen.bold(), chosen.italic()};
        SetOptions(o);
        if (auto* manual = findChild<QRadioButton*>(N(p, "FontManual"))) manual->setChecked(true);
    });
    g->addWidget(fontBox, row, 0);

    auto* orientation = new QGroupBox(page);
    auto* ol = new QHBoxLayout(orientation);
    auto* portrait = new QRadioButton(GetUIText(969), orientation);
    portrait->setObjectName(N(p, "Portrait"));
    auto* landscape = new QRadioButton(GetUIText(970), orientation);
    landscape->setObjectName(N(p, "Landscape"));
    ol->addWidget(portrait);
    ol->addWidget(landscape);
    g->addWidget(orientation, row++, 1);

    // The Book tab has no free text, and its margins are set further down in millimetre spin boxes
    // of its own.
    if (p != ppBook) {
        spin(N(p, "LeftMargin"), 988, 0, 200, row, 0);
        spin(N(p, "TopMargin"), 989, 0, 200, row++, 1);
        check(N(p, "FreeText"), 971, row, 0);
        auto* text = new QLineEdit(page);
        text->setObjectName(N(p, "FreeTextValue"));
        g->addWidget(text, row++, 1);
    }
    if (p == ppMulti || p == ppDayBased) check(N(p, "FreeTextFirstPage"), 981, row++, 0);
    if (p == ppSingle || p == ppBook) {
        check(N(p, "LocalTexts"), 972, row, 0);
        check(N(p, "GlobalTexts"), 973, row++, 1);
    }
    if (p == ppSingle) {
        check(N(p, "RessourceBefore"), 974, row, 0);
        check(QStringLiteral("SingleShowTeacherLegendCheckbox"), 975, row++, 1);
        check(N(p, "ComputeTime"), 976, row, 0);
        check(QStringLiteral("SinglePageShift"), 977, row++, 1);
    }
    if (p == ppMulti) {
        check(N(p, "NamesBetweenDays"), 983, row++, 0, 2);
    }
    if (p == ppBook) {
        check(QStringLiteral("BookRat"), 995, row, 0);
        check(N(p, "CuttingFrame"), 994, row++, 1);
        check(QStringLiteral("BookPageShift"), 977, row++, 0, 2);
        spin(N(p, "Width"), 990, 50, 600, row, 0);
        spin(N(p, "Height"), 991, 50, 600, row++, 1);
        spin(N(p, "TopMargin"), 989, 0, 100, row, 0);
        spin(N(p, "OuterMargin"), 992, 0, 100, row++, 1);
        spin(N(p, "InnerMargin"), 993, 0, 100, row, 0);
        // Four radio buttons, stored as the index of the checked one; PrintDocument prints the
        // book in two passes when this index is below 3.
        auto* printerType = new QGroupBox(GetUIText(438), page);
        printerType->setObjectName(N(p, "PrinterType"));
        auto* pl = new QGridLayout(printerType);
        for (int i = 0; i < 4; ++i)
            pl->addWidget(new QRadioButton(GetUIText(437) + QStringLiteral(" %1").arg(i + 1), printerType), i % 2, i / 2);
        g->addWidget(printerType, row++, 1);
    }
    g->setRowStretch(row, 1);
    return page;
}

// Each item keeps its resource kind under SelectionKindRole and the resource pointer under
// Qt::UserRole, which GetSelectedItems and SetListColors read back. Without data the lists stay
// empty.
void TUdskrifter::Prepare()
{
    const TKoData* data = fDocument.Data();
    fSyncing = true;
    for (int i = 0; i < 4; ++i) {
        Lists[i]->clear();
        if (!data) continue;
        for (TGreloObject* r : AllOfKinds(*data, {kListKinds[i]})) {
            auto* item = new QListWidgetItem(r->ResName, Lists[i]);
            item->setData(SelectionKindRole, static_cast<int>(kListKinds[i]));
            item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(r)));
        }
    }
    fSyncing = false;
    SetListColors(fListColors);
    // Without a document the ranges assume 5 days and 8 hours.
    const int days = data ? data->Greloperiod() : 5, hours = data ? data->Grelotimer() : 8;
    if (days != fDays || hours != fHours) {
        // The range lists follow the timetable's size.
        fDays = days;
        fHours = hours;
        for (int p = 0; p < PrintPageCount; ++p) {
            // what[0] picks hour or day lists. For hour lists what[4] tells "HourEnd" ('E') from
            // "HourStart" ('S'). On the Single tab the last hour end entry is text 19 rather than
            // a number.
            for (const char* what : {"HourStart", "HourEnd", "DayStart", "DayEnd"}) {
                auto* c = findChild<QComboBox*>(N(p, what));
                if (!c) continue;
                const bool hour = what[0] == 'H';
                const int count = hour ? (what[4] == 'E' ? HourEndEntries(p, hours) : hours) : days;
                c->clear();
                for (int i = 1; i <= count; ++i)
                    c->addItem(hour && p == ppSingle && what[4] == 'E' && i == count ? GetUIText(19) : QString::number(i));
            }
        }
    }
    // Loaded after the range lists are rebuilt, so the saved indexes are held within the new
    // entries.
    TPrintOptions o(days, hours);
    o.LoadFromRegistry(days, hours);
    SetOptions(o);
    UpdateEnabling();
}

// Starts from the defaults for the current size, and each control found by name gives its value. A
// missing control leaves its default.
TPrintOptions TUdskrifter::Options() const
{
    TPrintOptions o(fDays, fHours);
    for (const TSetupControl& c : PrintSetupControls())
        if (const QWidget* w = findChild<QWidget*>(c.Name)) SetControlValue(o, c.Name, ValueOf(w));
    // The radio pairs: the chosen one of each pair wins.
    for (const TSetupControl& c : PrintSetupControls())
        if (auto* r = findChild<QRadioButton*>(c.Name); r && r->isChecked()) SetControlValue(o, c.Name, QStringLiteral("TRUE"));
    // With no row current, currentRow() is -1 and the type becomes 0.
    o.Type = std::max(0, PrintTypeList->currentRow());
    for (int p = 0; p < PrintPageCount; ++p) {
        const QFont f = property(qPrintable(N(p, "Font"))).value<QFont>();
        // A tab whose property has an empty family keeps the default font of TPrintOptions.
        if (!f.family().isEmpty()) o.Page(p).Font = TFontChoice{f.family(), std::max(2, f.pointSize()), f.bold(), f.italic()};
    }
    return o;
}

// Every control found by name gets its value. The fonts go into the dialog's properties, and the
// type selects both the list row and its tab.
void TUdskrifter::SetOptions(const TPrintOptions& o)
{
    for (const TSetupControl& c : PrintSetupControls())
        if (QWidget* w = findChild<QWidget*>(c.Name)) {
            const QString v = ControlValue(o, c.Name);
            // Of a radio pair only the chosen one is set.
            if (qobject_cast<QRadioButton*>(w) && v != QLatin1String("TRUE")) continue;
            SetValueOf(w, v);
        }
    for (int p = 0; p < PrintPageCount; ++p) {
        const TFontChoice& f = o.Page(p).Font;
        QFont font(f.Name, f.Size);
        font.setBold(f.Bold);
        font.setItalic(f.Italic);
        setProperty(qPrintable(N(p, "Font")), font);
    }
    fSyncing = true;
    // A stored type beyond the list selects the last type, and a negative one selects the first.
    PrintTypeList->setCurrentRow(std::clamp(o.Type, 0, PrintTypeCount - 1));
    if (PrintTypePage(o.Type) >= 0) Pages->setCurrentIndex(PrintTypePage(o.Type));
    fSyncing = false;
    UpdateEnabling();
}

// Counts the selected items across all four lists; with a target, it also appends their resources
// column by column, in list order.
int TUdskrifter::GetSelectedItems(std::vector<TGreloObject*>* target) const
{
    int count = 0;
    for (QListWidget* list : Lists)
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected()) {
                ++count;
                if (target) target->push_back(static_cast<TGreloObject*>(list->item(i)->data(Qt::UserRole).value<void*>()));
            }
    return count;
}

// Each count label shows selected over total, such as "3 / 20". The commands need a selection, and
// HTML export also needs a type that has it.
void TUdskrifter::UpdateEnabling()
{
    for (int i = 0; i < 4; ++i)
        Counts[i]->setText(QStringLiteral("%1 / %2").arg(Lists[i]->selectedItems().size()).arg(Lists[i]->count()));
    const int type = PrintTypeList->currentRow();
    const bool any = GetSelectedItems() > 0;
    ViewPrint->setEnabled(any);
    PrintButton->setEnabled(any);
    HTMLButton->setEnabled(any && PrintTypeHasHtml(type));
    // Resource sheets show no cells.
    for (const char* name : {"PrintBlockings", "ShowBindingText", "DrawBlank"})
        if (auto* c = findChild<QCheckBox*>(QString::fromLatin1(name))) c->setEnabled(type != ptRessources);
    auto* texts = findChild<QCheckBox*>(QStringLiteral("ShowBindingText"));
    for (const char* name : {"ShowBindingTextTeacher", "ShowBindingTextClas", "ShowBindingTextRoom"})
        if (auto* c = findChild<QCheckBox*>(QString::fromLatin1(name))) c->setEnabled(texts && texts->isEnabled() && texts->isChecked());
    const bool colors = findChild<QCheckBox*>(QStringLiteral("ColorOnRessources"))->isChecked();
    findChild<QComboBox*>(QStringLiteral("FGColorCombo"))->setEnabled(colors);
    findChild<QComboBox*>(QStringLiteral("BGColorCombo"))->setEnabled(colors);
}

// Returns null without data. The preview passes copy = true; printing and export here pass false.
// File name and memo are added only when the document has a Grelo.
std::unique_ptr<TPrintSource> TUdskrifter::MakeSource(bool copy) const
{
    const TKoData* data = fDocument.Data();
    if (!data) return nullptr;
    std::vector<TGreloObject*> selection;
    GetSelectedItems(&selection);
    auto source = std::make_unique<TPrintSource>(*data, selection, Options(), TableOptions, ProgramSettings.sGrelo, copy);
    if (TGrelo* g = fDocument.Grelo()) {
        source->FileName = QDir::toNativeSeparators(g->FileName());
        source->GlobalMemo = g->Extras.Memo;
    }
    return source;
}

std::unique_ptr<TKoPrn> TUdskrifter::MakePreview()
{
    // The preview is not a child of this window, which waits disabled meanwhile.
    auto preview = std::make_unique<TKoPrn>(MakeSource(true), PrintTypeList->currentRow(), parentWidget());
    // Printing from the preview passes the preview itself, so its finished pages are printed
    // without rendering again.
    preview->PrintHook = [this](TKoPrn& p) { PrintDocument(&p); };
    preview->PrintSetupHook = [this](TKoPrn& p) {
        if (ChoosePrinter) ChoosePrinter(*fPrinter, p.PageCount());
        else {
            QPrintDialog dialog(fPrinter.get(), &p);
            // The dialog's page range runs from 1 to the page count, and is at least 1 while no
            // page exists yet.
            dialog.setMinMax(1, std::max(1, p.PageCount()));
            dialog.exec();
        }
    };
    return preview;
}

// The preview is destroyed when this function returns, which stops and joins its render thread.
// RunPreview, when set, runs the preview in place of exec().
void TUdskrifter::ViewPrintClick()
{
    if (GetSelectedItems() == 0) {
        UIMessageBox(GetUIText(381), GetUIText(248), TButtons::Ok);
        return;
    }
    const std::unique_ptr<TKoPrn> made = MakePreview();
    TKoPrn& preview = *made;
    setEnabled(false);
    if (RunPreview) RunPreview(preview);
    else preview.exec(); // over most of the screen, or as the user left it last time
    setEnabled(true);
    raise();
}

// With a preview its pages are reused. Otherwise they are rendered here, on the GUI thread, under
// a window-modal progress dialog. Pressing Cancel sets the flag from inside Progress,
// RenderPrintDocument returns false, and nothing is printed.
void TUdskrifter::PrintDocument(TKoPrn* preview)
{
    const int type = PrintTypeList->currentRow();
    TPageDocument rendered;
    const TPageDocument* doc = preview ? &preview->Document() : nullptr;
    if (!doc) {
        QProgressDialog progress(GetUIText(211), GetUIText(50), 0, 100, this);
        progress.setWindowModality(Qt::WindowModal);
        std::atomic<bool> cancel{false};
        TRenderControl control;
        control.Cancel = &cancel;
        control.Progress = [&](double f) {
            progress.setValue(static_cast<int>(std::lround(f * 100)));
            if (progress.wasCanceled()) cancel = true;
        };
        if (!RenderPrintDocument(*MakeSource(false), type, rendered, control)) return;
        doc = &rendered;
    }
    bool go = true;
    if (ChoosePrinter) go = ChoosePrinter(*fPrinter, doc->PageCount());
    else {
        QPrintDialog dialog(fPrinter.get(), this);
        dialog.setMinMax(1, std::max(1, doc->PageCount()));
        go = dialog.exec() == QDialog::Accepted;
    }
    if (!go) return;
    fPrinter->setDocName(doc->Title);
    // The range chosen in the printer dialog; both are 0 unless the user picked a page range.
    const int from = fPrinter->printRange() == QPrinter::PageRange ? fPrinter->fromPage() : 0;
    const int to = fPrinter->printRange() == QPrinter::PageRange ? fPrinter->toPage() : 0;
    const int copies = fPrinter->copyCount();
    const bool collate = fPrinter->collateCopies();
    const int printerType = Options().Page(ppBook).PrinterType;
    // A file is written in one pass: a second pass would replace the fronts
    // with the backs.
    const bool toFile = !fPrinter->outputFileName().isEmpty();
    // The two-pass book: a 7-page book gives half = 3, so pages 1–3 print first and pages 4–7
    // after the user has turned the stack. This path uses neither from nor to.
    if (type == ptBook && printerType < 3 && doc->PageCount() > 1 && !toFile) {
        // Fronts first; the user turns the stack; then the backs.
        const int half = doc->PageCount() / 2;
        fPrinter->setDocName(BookJobTitle(doc->Title, 1));
        doc->PrintTo(*fPrinter, 1, half, copies, collate);
        UIMessageBox(GetUIText(457), GetUIText(248), TButtons::Ok, TMessageKind::Warning);
        fPrinter->setDocName(BookJobTitle(doc->Title, 2));
        doc->PrintTo(*fPrinter, half + 1, doc->PageCount(), copies, collate);
        return;
    }
    // A book printed in one pass gets the " 1+2" title.
    if (type == ptBook) fPrinter->setDocName(BookJobTitle(doc->Title, 0));
    doc->PrintTo(*fPrinter, from, to, copies, collate);
}

void TUdskrifter::PrintButtonClick()
{
    if (GetSelectedItems() == 0) {
        UIMessageBox(GetUIText(381), GetUIText(248), TButtons::Ok);
        return;
    }
    PrintDocument(nullptr);
}

// Prints one resource's single timetable straight to fPrinter, with no dialog, using the saved
// options rather than this window's controls. A null or invalid resource prints nothing.
void TUdskrifter::PrintTimetableOf(TGreloObject* ressource)
{
    const TKoData* data = fDocument.Data();
    if (!data || !ressource || !data->RessourceValid(ressource)) return;
    const int days = data->Greloperiod(), hours = data->Grelotimer();
    TPrintOptions o(days, hours);
    o.LoadFromRegistry(days, hours);
    o.Type = ptSingle;
    TPrintSource source(*data, {ressource}, o, TableOptions, ProgramSettings.sGrelo, false);
    if (TGrelo* g = fDocument.Grelo()) {
        source.FileName = QDir::toNativeSeparators(g->FileName());
        source.GlobalMemo = g->Extras.Memo;
    }
    TPageDocument doc;
    if (!RenderPrintDocument(source, ptSingle, doc)) return;
    if (!MayReplaceOutputFile()) return;
    fPrinter->setDocName(doc.Title);
    doc.PrintTo(*fPrinter);
}

// True when printing to a printer or to a file that does not exist yet; otherwise the user is
// asked, and only Yes allows the file to be replaced.
bool TUdskrifter::MayReplaceOutputFile()
{
    const QString file = fPrinter->outputFileName();
    if (file.isEmpty() || !QFileInfo::exists(file)) return true;
    return UIMessageBox(GetUIText(421, QDir::toNativeSeparators(file)), GetUIText(100), TButtons::YesNo,
                        TMessageKind::Question) == TAnswer::Yes;
}

// Invalid or null resources are dropped; if none is left, nothing is printed. The job title is
// always text 449.
void TUdskrifter::PrintOverviewOf(const std::vector<TGreloObject*>& printList)
{
    const TKoData* data = fDocument.Data();
    if (!data) return;
    std::vector<TGreloObject*> valid;
    for (TGreloObject* r : printList)
        if (r && data->RessourceValid(r)) valid.push_back(r);
    if (valid.empty()) return;
    const int days = data->Greloperiod(), hours = data->Grelotimer();
    TPrintOptions o(days, hours);
    o.LoadFromRegistry(days, hours);
    o.Type = ptOverview;
    TPrintSource source(*data, valid, o, TableOptions, ProgramSettings.sGrelo, false);
    if (TGrelo* g = fDocument.Grelo()) {
        source.FileName = QDir::toNativeSeparators(g->FileName());
        source.GlobalMemo = g->Extras.Memo;
    }
    TPageDocument doc;
    if (!RenderPrintDocument(source, ptOverview, doc)) return;
    if (!MayReplaceOutputFile()) return;
    fPrinter->setDocName(GetUIText(449));
    doc.PrintTo(*fPrinter);
}

// Copies, range and collation are reset before the dialog opens, so the set-up starts from one
// uncollated copy of all pages. ChoosePrinter is told 0 pages.
void TUdskrifter::PrinterSetupbuttonClick()
{
    fPrinter->setCopyCount(1);
    fPrinter->setPrintRange(QPrinter::AllPages);
    fPrinter->setCollateCopies(false);
    if (ChoosePrinter) ChoosePrinter(*fPrinter, 0);
    else QPrintDialog(fPrinter.get(), this).exec();
}

void TUdskrifter::HTMLButtonClick()
{
    const int type = PrintTypeList->currentRow();
    if (GetSelectedItems() == 0) {
        UIMessageBox(GetUIText(381), GetUIText(248), TButtons::Ok);
        return;
    }
    if (!PrintTypeHasHtml(type)) return;
    // The proposed file name comes from the tab caption: 383 for the overview, 124 for the
    // day-based print, the type's own caption from ptFreePeriods on, and 540 for the others.
    const int proposedText = type == ptOverview ? 383 : type == ptDayBased ? 124 : type >= ptFreePeriods ? PrintTypeCaption(type) : 540;
    const QString proposed = GetUIText(proposedText) + QStringLiteral(".html");
    const QString file = ChooseHtmlFile ? ChooseHtmlFile(proposed)
                                        : QFileDialog::getSaveFileName(this, QString(), proposed, QStringLiteral("HTML (*.html)"));
    if (file.isEmpty()) return;
    // The footer file is looked for next to the application.
    const QString footer = QDir(QCoreApplication::applicationDirPath()).filePath(HtmlFooterFileName);
    const THtmlExportResult r = WriteHtmlExport(*MakeSource(false), type, file, footer);
    if (!r.Ok) {
        // A reason, when there is one, follows the error text on a line of its own.
        const QString why = r.Reason.isEmpty() ? QString() : QStringLiteral("\n") + r.Reason;
        UIMessageBox(GetUIText(751, r.Error) + why, GetUIText(248), TButtons::Ok, TMessageKind::Error);
        return;
    }
    // OpenHtml, when set, replaces opening the file with the system's default handler.
    if (OpenHtml) OpenHtml(file);
    else QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

// ChooseSaveFile, when set, replaces the file dialog.
QString TUdskrifter::ChooseFileToSave(const QString& filter)
{
    return ChooseSaveFile ? ChooseSaveFile(filter) : QFileDialog::getSaveFileName(this, QString(), QString(), filter);
}

void TUdskrifter::SaveSelections()
{
    const QString f = ChooseFileToSave(QStringLiteral("*.tsl"));
    // A cancelled dialog writes nothing; only a failed write reports the file.
    if (!f.isEmpty() && !SaveSelectionLists(f, {Lists[0], Lists[1], Lists[2], Lists[3]})) TellNotWritten(f);
}

void TUdskrifter::SavePrintSetup()
{
    const QString f = ChooseFileToSave(QStringLiteral("*.tps"));
    if (!f.isEmpty() && !WritePrintSetupFile(f, Options())) TellNotWritten(f);
}

void TUdskrifter::TellNotWritten(const QString& file)
{
    UIMessageBox(GetUIText(751, QDir::toNativeSeparators(file)), GetUIText(163), TButtons::Ok, TMessageKind::Error);
}

// The same menu appears on every list, and its actions apply to all four lists and to the whole
// set of options.
void TUdskrifter::ContextMenu(QListWidget* list, const QPoint& at)
{
    QMenu menu(this);
    const QList<QListWidget*> all{Lists[0], Lists[1], Lists[2], Lists[3]};
    menu.addAction(GetUIText(491), this, [this] { SaveSelections(); });
    menu.addAction(GetUIText(292), this, [this, all] {
        const QString f = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("*.tsl"));
        if (!f.isEmpty()) LoadSelectionLists({f}, all, MessageBoxes());
        // Loading selections changes which items are selected, so the counts and buttons are
        // updated afterwards.
        UpdateEnabling();
    });
    QAction* colors = menu.addAction(GetUIText(1405), this, [this] { SetListColors(!fListColors); });
    colors->setObjectName(QStringLiteral("ListColorsAction"));
    colors->setCheckable(true);
    colors->setChecked(fListColors);
    menu.addAction(GetUIText(980), this, [this] { SavePrintSetup(); });
    menu.addAction(GetUIText(982), this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("*.tps"));
        if (f.isEmpty()) return;
        // Reading starts from the current options, so values the file does not contain keep their
        // present state. What was read is applied even when an error is reported.
        TPrintOptions o = Options();
        const TPrintSetupRead r = ReadPrintSetupFile(f, o);
        SetOptions(o);
        if (!r.Error.isEmpty()) UIMessageBox(r.Error, GetUIText(248), TButtons::Ok, TMessageKind::Error);
    });
    menu.exec(list->mapToGlobal(at));
}

// An item with no resource, or with colour 0, keeps the list's default colours.
void TUdskrifter::SetListColors(bool on)
{
    fListColors = on;
    for (QListWidget* list : Lists)
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            const auto* r = static_cast<const TGreloObject*>(item->data(Qt::UserRole).value<void*>());
            if (!on || !r || r->Color == 0) {
                item->setData(Qt::BackgroundRole, QVariant());
                item->setData(Qt::ForegroundRole, QVariant());
                continue;
            }
            const TColor c = r->Color;
            // The colour holds red in its low byte, then green, then blue: 0x0000FF gives pure
            // red.
            item->setBackground(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
            item->setForeground(BlackTextOn(c) ? Qt::black : Qt::white);
        }
}

// Opens a modeless preview kept in fShownPreview, replacing and destroying any earlier one, and
// returns once its rendering has ended. Without a selection it opens nothing and returns nullptr.
QWidget* TUdskrifter::ShowPreview()
{
    if (GetSelectedItems() == 0) return nullptr;
    fShownPreview = MakePreview();
    fShownPreview->resize(900, 700);
    fShownPreview->show();
    fShownPreview->WaitForRendering();
    return fShownPreview.get();
}

// The kept preview is destroyed first, which stops its thread; then the current options are saved.
void TUdskrifter::done(int result)
{
    fShownPreview.reset();
    Options().SaveToRegistry();
    QDialog::done(result);
}
