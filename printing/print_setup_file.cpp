/*
 * Builds one table, once, that pairs each option control's class and name with a getter and a
 * setter over TPrintOptions. The same table drives the window's name lookups, the written file and
 * the read file. PrintSetupBytes walks the table in order, writing three lines per entry, and then
 * adds the four font blocks. ReadPrintSetupBytes splits the bytes into lines, picks out bracketed
 * class headers, and passes each name and value pair to SetControlValue; font blocks are applied
 * straight to the page fonts. Name lookups scan the table linearly.
 */
#include "printing/print_setup_file.h"

#include "persistence/windows_1252.h"

#include <QFile>
#include <QSaveFile>
#include <functional>

namespace {

// Get gives the value text as it is written to the file; Set returns false on unreadable text and
// then leaves the option unchanged.
struct TEntry {
    TSetupControl Control;
    std::function<QString(const TPrintOptions&)> Get;
    std::function<bool(TPrintOptions&, const QString&)> Set;
};

QString BoolText(bool b) { return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }
// Trims the text and compares it without regard to case, so " true " gives true; "1" or "yes"
// fails and leaves out as it was.
bool ParseBool(const QString& v, bool& out)
{
    const QString t = v.trimmed();
    if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) out = true;
    else if (t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) out = false;
    else return false;
    return true;
}
// Decimal only, after trimming: " 12 " gives 12, while "0x10" or "" fails and leaves out
// unchanged.
bool ParseInt(const QString& v, int& out)
{
    bool ok = false;
    const int i = v.trimmed().toInt(&ok, 10);
    if (ok) out = i;
    return ok;
}

// Each method captures a pointer to a member in the two lambdas, so one entry serves both writing
// and reading the same field.
class TTableBuilder {
public:
    std::vector<TEntry> Entries;

    void GenBool(TControlClass c, const char* name, bool TGeneralPrintOptions::*field)
    {
        Add(c, QString::fromLatin1(name), [field](const TPrintOptions& o) { return BoolText(o.General.*field); },
            [field](TPrintOptions& o, const QString& v) { return ParseBool(v, o.General.*field); });
    }
    void GenInt(TControlClass c, const char* name, int TGeneralPrintOptions::*field)
    {
        Add(c, QString::fromLatin1(name), [field](const TPrintOptions& o) { return QString::number(o.General.*field); },
            [field](TPrintOptions& o, const QString& v) { return ParseInt(v, o.General.*field); });
    }
    // A check box or radio button; `negate` for the second button of a pair
    // (its TRUE clears the flag, its FALSE sets it).
    void PageBool(TControlClass c, int page, const QString& name, bool TPageOptions::*field, bool negate = false)
    {
        // For a negated button the stored flag is flipped on both sides. With HourStandard true,
        // "HourDefine" writes "FALSE", and reading "TRUE" for it clears HourStandard. Both buttons
        // of a pair set one field, so the later entry read wins.
        Add(c, name, [=](const TPrintOptions& o) { return BoolText((o.Page(page).*field) != negate); },
            [=](TPrintOptions& o, const QString& v) {
                bool b = false;
                if (!ParseBool(v, b)) return false;
                o.Page(page).*field = b != negate;
                return true;
            });
    }
    void PageInt(TControlClass c, int page, const QString& name, int TPageOptions::*field)
    {
        Add(c, name, [=](const TPrintOptions& o) { return QString::number(o.Page(page).*field); },
            [=](TPrintOptions& o, const QString& v) { return ParseInt(v, o.Page(page).*field); });
    }
    void PageText(int page, const QString& name, QString TPageOptions::*field)
    {
        // Text is taken as it is, with no trimming, and Set never fails.
        Add(TControlClass::Edit, name, [=](const TPrintOptions& o) { return o.Page(page).*field; },
            [=](TPrintOptions& o, const QString& v) {
                o.Page(page).*field = v;
                return true;
            });
    }

private:
    void Add(TControlClass c, const QString& name, std::function<QString(const TPrintOptions&)> get,
             std::function<bool(TPrintOptions&, const QString&)> set)
    {
        // Push order is the file order and the order PrintSetupControls reports.
        Entries.push_back({{c, name}, std::move(get), std::move(set)});
    }
};

// Built on first use by a function-local static; the 15 general entries come first, then one block
// per page in page order.
const std::vector<TEntry>& Table()
{
    static const std::vector<TEntry> table = [] {
        using C = TControlClass;
        TTableBuilder t;
        t.GenBool(C::CheckBox, "phDate", &TGeneralPrintOptions::Date);
        t.GenBool(C::CheckBox, "phTime", &TGeneralPrintOptions::Time);
        t.GenBool(C::CheckBox, "phFileName", &TGeneralPrintOptions::FileName);
        t.GenBool(C::CheckBox, "PrintBlockings", &TGeneralPrintOptions::Blockings);
        t.GenBool(C::CheckBox, "ShowBindingText", &TGeneralPrintOptions::BindingTexts);
        t.GenBool(C::CheckBox, "ShowBindingTextTeacher", &TGeneralPrintOptions::BindingTextTeacher);
        t.GenBool(C::CheckBox, "ShowBindingTextClas", &TGeneralPrintOptions::BindingTextClas);
        t.GenBool(C::CheckBox, "ShowBindingTextRoom", &TGeneralPrintOptions::BindingTextRoom);
        t.GenBool(C::CheckBox, "ColorOnRessources", &TGeneralPrintOptions::Colors);
        t.GenInt(C::ComboBox, "FGColorCombo", &TGeneralPrintOptions::FGColor);
        t.GenInt(C::ComboBox, "BGColorCombo", &TGeneralPrintOptions::BGColor);
        t.GenBool(C::CheckBox, "DrawBlank", &TGeneralPrintOptions::DrawBlank);
        t.GenBool(C::CheckBox, "TeamMarking", &TGeneralPrintOptions::TeamMarking);
        t.GenBool(C::CheckBox, "ShowBellTimes", &TGeneralPrintOptions::ShowBellTimes);
        t.GenBool(C::CheckBox, "ShowOnlyUserLockedBindings", &TGeneralPrintOptions::OnlyUserLocked);

        // Indexed by page number, so names read "SingleHourStandard", "MultiHourStandard",
        // "DayBasedHourStandard", "BookHourStandard".
        static const char* prefixes[PrintPageCount] = {"Single", "Multi", "DayBased", "Book"};
        for (int p = 0; p < PrintPageCount; ++p) {
            const QString x = QString::fromLatin1(prefixes[p]);
            auto n = [&x](const char* s) { return x + QString::fromLatin1(s); };
            t.PageBool(C::RadioButton, p, n("HourStandard"), &TPageOptions::HourStandard);
            t.PageBool(C::RadioButton, p, n("HourDefine"), &TPageOptions::HourStandard, true);
            t.PageInt(C::ComboBox, p, n("HourStart"), &TPageOptions::HourStart);
            t.PageInt(C::ComboBox, p, n("HourEnd"), &TPageOptions::HourEnd);
            t.PageBool(C::RadioButton, p, n("DayStandard"), &TPageOptions::DayStandard);
            t.PageBool(C::RadioButton, p, n("DayDefine"), &TPageOptions::DayStandard, true);
            t.PageInt(C::ComboBox, p, n("DayStart"), &TPageOptions::DayStart);
            t.PageInt(C::ComboBox, p, n("DayEnd"), &TPageOptions::DayEnd);
            t.PageBool(C::CheckBox, p, n("HourColumn"), &TPageOptions::HourColumn);
            t.PageBool(C::CheckBox, p, n("DayColumn"), &TPageOptions::DayColumn);
            t.PageInt(C::ComboBox, p, n("Shading"), &TPageOptions::Shading);
            // Both branches set FieldSize; only the control class and name differ for the
            // day-based page.
            if (p == ppDayBased) t.PageInt(C::SpinEdit, p, n("LinesPerField"), &TPageOptions::FieldSize);
            else t.PageInt(C::UpDown, p, n("FieldSize"), &TPageOptions::FieldSize);
            t.PageBool(C::CheckBox, p, n("AutoFieldSize"), &TPageOptions::AutoFieldSize);
            // FontAuto is the negated half of the ManualFont pair, so it comes first and
            // FontManual is read after it.
            t.PageBool(C::RadioButton, p, n("FontAuto"), &TPageOptions::ManualFont, true);
            t.PageBool(C::RadioButton, p, n("FontManual"), &TPageOptions::ManualFont);
            // The book page gets no LeftMargin or TopMargin entry; its top margin is BookTopMargin
            // under the name "BookTopMargin" further down, so no name appears twice.
            if (p != ppBook) {
                t.PageInt(C::SpinEdit, p, n("LeftMargin"), &TPageOptions::LeftMargin);
                t.PageInt(C::SpinEdit, p, n("TopMargin"), &TPageOptions::TopMargin);
            }
            t.PageBool(C::RadioButton, p, n("Portrait"), &TPageOptions::Portrait);
            t.PageBool(C::RadioButton, p, n("Landscape"), &TPageOptions::Portrait, true);
            if (p != ppBook) {
                t.PageBool(C::CheckBox, p, n("FreeText"), &TPageOptions::FreeText);
                t.PageText(p, n("FreeTextValue"), &TPageOptions::FreeTextValue);
            }
            if (p == ppMulti || p == ppDayBased)
                t.PageBool(C::CheckBox, p, n("FreeTextFirstPage"), &TPageOptions::FreeTextFirstPageOnly);
            if (p == ppSingle || p == ppBook) {
                t.PageBool(C::CheckBox, p, n("LocalTexts"), &TPageOptions::LocalTexts);
                t.PageBool(C::CheckBox, p, n("GlobalTexts"), &TPageOptions::GlobalTexts);
            }
            if (p == ppSingle) {
                t.PageBool(C::CheckBox, p, n("RessourceBefore"), &TPageOptions::RessourceBefore);
                // These two names are given whole rather than built from the prefix.
                t.PageBool(C::CheckBox, p, QStringLiteral("SingleShowTeacherLegendCheckbox"),
                           &TPageOptions::TeacherLegend);
                t.PageBool(C::CheckBox, p, n("ComputeTime"), &TPageOptions::ComputeTime);
                t.PageBool(C::CheckBox, p, QStringLiteral("SinglePageShift"), &TPageOptions::PageBreak);
            }
            if (p == ppMulti) {
                t.PageBool(C::CheckBox, p, n("HourColumnFirstPage"), &TPageOptions::HourColumnFirstPageOnly);
                t.PageBool(C::CheckBox, p, n("DayColumnFirstPage"), &TPageOptions::DayColumnFirstPageOnly);
                t.PageBool(C::CheckBox, p, n("NamesBetweenDays"), &TPageOptions::NamesBetweenDays);
            }
            if (p == ppBook) {
                // On the book page, RessourceBefore is stored under "BookRat".
                t.PageBool(C::CheckBox, p, QStringLiteral("BookRat"), &TPageOptions::RessourceBefore);
                t.PageInt(C::SpinEdit, p, n("Width"), &TPageOptions::BookWidth);
                t.PageInt(C::SpinEdit, p, n("Height"), &TPageOptions::BookHeight);
                t.PageInt(C::SpinEdit, p, n("TopMargin"), &TPageOptions::BookTopMargin);
                t.PageInt(C::SpinEdit, p, n("OuterMargin"), &TPageOptions::OuterMargin);
                t.PageInt(C::SpinEdit, p, n("InnerMargin"), &TPageOptions::InnerMargin);
                t.PageInt(C::RadioGroup, p, n("PrinterType"), &TPageOptions::PrinterType);
                t.PageBool(C::CheckBox, p, n("CuttingFrame"), &TPageOptions::CuttingFrame);
                t.PageBool(C::CheckBox, p, QStringLiteral("BookPageShift"), &TPageOptions::PageBreak);
            }
        }
        return t.Entries;
    }();
    return table;
}

// Compares names with case, and the first match in table order is returned; unknown names give
// nullptr.
const TEntry* Find(const QString& name)
{
    for (const TEntry& e : Table())
        if (e.Control.Name == name) return &e;
    return nullptr;
}

// The order of the font blocks in the file.
const int kFontOrder[PrintPageCount] = {ppSingle, ppMulti, ppBook, ppDayBased};
} // namespace

// A copy of each table entry's class and name, made once and kept in table order.
const std::vector<TSetupControl>& PrintSetupControls()
{
    static const std::vector<TSetupControl> controls = [] {
        std::vector<TSetupControl> c;
        for (const TEntry& e : Table()) c.push_back(e.Control);
        return c;
    }();
    return controls;
}

// The reader identifies classes by comparing against these strings; a value outside the enum gives
// an empty string.
QString ControlClassName(TControlClass c)
{
    switch (c) {
    case TControlClass::CheckBox: return QStringLiteral("TCheckBox");
    case TControlClass::UpDown: return QStringLiteral("TUpDown");
    case TControlClass::SpinEdit: return QStringLiteral("TSpinEdit");
    case TControlClass::Edit: return QStringLiteral("TEdit");
    case TControlClass::ComboBox: return QStringLiteral("TComboBox");
    case TControlClass::RadioButton: return QStringLiteral("TRadioButton");
    case TControlClass::RadioGroup: return QStringLiteral("TRadioGroup");
    }
    return QString();
}

QString ControlValue(const TPrintOptions& options, const QString& name)
{
    const TEntry* e = Find(name);
    return e ? e->Get(options) : QString();
}

bool SetControlValue(TPrintOptions& options, const QString& name, const QString& value)
{
    const TEntry* e = Find(name);
    return e && e->Set(options, value);
}

QString SetupFontName(int page)
{
    static const char* names[PrintPageCount] = {"SingleFont", "MultiFont", "DayBasedFont", "BookFont"};
    // The page is clamped, so -1 gives "SingleFont" and 9 gives "BookFont".
    return QString::fromLatin1(names[std::clamp(page, 0, PrintPageCount - 1)]);
}

QByteArray PrintSetupBytes(const TPrintOptions& options)
{
    QStringList lines;
    for (const TEntry& e : Table()) {
        // Three lines per entry: the bracketed class, the name, then the value.
        lines << QLatin1Char('[') + ControlClassName(e.Control.Class) + QLatin1Char(']') << e.Control.Name
              << e.Get(options);
    }
    // Fonts follow kFontOrder (single, overview, book, day-based), which differs from page order
    // and from the order of SetupFontName's names.
    for (int page : kFontOrder) {
        const TFontChoice& f = options.Page(page).Font;
        lines << QStringLiteral("[TFont]") << SetupFontName(page) << f.Name << QString::number(f.Size)
              << BoolText(f.Bold) << BoolText(f.Italic);
    }
    QByteArray bytes;
    for (const QString& l : lines) {
        // An edit field's text stays on its own line.
        QString one = l;
        // A free text "a\nb" is written as "a b", so reading the file back gives the spaces and
        // not the line break.
        one.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        bytes += StringToWindows1252(one);
        bytes += "\r\n";
    }
    return bytes;
}

bool WritePrintSetupFile(const QString& path, const TPrintOptions& options)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = PrintSetupBytes(options);
    // On a short write the temporary file is discarded and false is returned.
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

TPrintSetupRead ReadPrintSetupBytes(const QByteArray& bytes, TPrintOptions& options)
{
    TPrintSetupRead r;
    // Any bytes count as found, even empty ones; only ReadPrintSetupFile reports a missing file.
    r.Found = true;
    QStringList lines;
    // Splitting on LF and dropping a trailing CR accepts both CR LF and bare LF endings. The empty
    // piece after the last line break has no '[' and is passed over.
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        lines << Windows1252ToString(line);
    }
    int i = 0;
    // Takes the next line as the following field of the current block and advances past it; false
    // at the end of the lines.
    auto next = [&](QString& out) {
        if (i >= lines.size()) return false;
        out = lines[i++];
        return true;
    };
    while (i < lines.size()) {
        const QString& line = lines[i++];
        // Any line with a '[' opens a block, and lines without one are passed over. "[TCheckBox]"
        // gives "TCheckBox"; with no ']' the rest of the line is taken.
        const int open = line.indexOf(QLatin1Char('['));
        if (open < 0) continue;
        const int close = line.indexOf(QLatin1Char(']'), open + 1);
        const QString cls = line.mid(open + 1, close < 0 ? -1 : close - open - 1);
        if (cls == QLatin1String("TFont")) {
            QString name, face, size, bold, italic;
            // A block cut short by the end of the bytes stops the read; entries already applied
            // stay applied.
            if (!next(name)) break;
            int page = -1;
            for (int p = 0; p < PrintPageCount; ++p)
                if (SetupFontName(p) == name) page = p;
            // An unknown font name ends the read at once with Error set; nothing after it is read.
            if (page < 0) {
                r.Error = QStringLiteral("Illegal font read: ") + name;
                return r;
            }
            if (!next(face) || !next(size) || !next(bold) || !next(italic)) break;
            TFontChoice& f = options.Page(page).Font;
            f.Name = face;
            int s = f.Size;
            // The size is taken only if it is a positive integer; an unreadable size, bold or
            // italic keeps the current value, yet the block still counts as applied.
            if (ParseInt(size, s) && s > 0) f.Size = s;
            ParseBool(bold, f.Bold);
            ParseBool(italic, f.Italic);
            ++r.Applied;
            continue;
        }
        bool known = false;
        // Checks every enum value from CheckBox through RadioGroup against the header.
        for (int c = 0; c <= static_cast<int>(TControlClass::RadioGroup); ++c)
            if (ControlClassName(static_cast<TControlClass>(c)) == cls) known = true;
        // Only the header line is consumed here; its following lines are then scanned for '[' like
        // any other line.
        if (!known) {
            // Another class: its block is skipped.
            ++r.Skipped;
            continue;
        }
        QString name, value;
        // The name is trimmed but the value is not; ParseBool and ParseInt trim for themselves,
        // while an edit field keeps its spaces.
        if (!next(name) || !next(value)) break;
        // An unknown name and an unreadable value both count as skipped.
        if (SetControlValue(options, name.trimmed(), value)) ++r.Applied;
        else ++r.Skipped;
    }
    return r;
}

TPrintSetupRead ReadPrintSetupFile(const QString& path, TPrintOptions& options)
{
    QFile f(path);
    // A missing or unopenable file gives a default result with Found false and leaves the options
    // untouched.
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return {};
    return ReadPrintSetupBytes(f.readAll(), options);
}
