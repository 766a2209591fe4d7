/*
 * Maps print types to captions, page kinds and HTML support, and keeps TPrintOptions in the
 * settings. The options hold one general block and one TPageOptions per page kind. Per-page values
 * live under the print key plus the page's key name. LoadFromRegistry reads each value with the
 * current one as the default, then clamps every range. SaveToRegistry writes the same names under
 * the same per-page conditions, so the two must change together.
 */
#include "printing/print_options.h"

#include "persistence/settings_store.h"

#include <algorithm>

namespace {
// Indexed by print type, so the entries must follow the type order.
const int kCaptions[PrintTypeCount] = {540, 383, 124, 440, 471, 205, 12, 48};

QString Path(const QString& sub, const char* field)
{
    // An empty sub gives values directly under the print key; the general options use that.
    const QString key = sub.isEmpty() ? GreloKeys::Print : GreloKeys::Print + QLatin1Char('/') + sub;
    return SettingsPathOf(key, QString::fromUtf8(field));
}

bool Has(int page, std::initializer_list<int> pages) { return std::find(pages.begin(), pages.end(), page) != pages.end(); }
} // namespace

// Out-of-range types get the same caption as the first type.
int PrintTypeCaption(int type) { return type >= 0 && type < PrintTypeCount ? kCaptions[type] : 540; }

bool PrintTypeHasHtml(int type) { return type >= 0 && type < PrintTypeCount && type != ptRessources && type != ptBook; }

int PrintTypePage(int type)
{
    switch (type) {
    case ptSingle: return ppSingle;
    case ptOverview: return ppMulti;
    case ptDayBased: return ppDayBased;
    case ptBook: return ppBook;
    // Types without page options give −1.
    default: return -1;
    }
}

int PrintPageType(int page)
{
    static const int types[PrintPageCount] = {ptSingle, ptOverview, ptDayBased, ptBook};
    // Out-of-range pages give the single type.
    return page >= 0 && page < PrintPageCount ? types[page] : ptSingle;
}

QString PrintPageKey(int page)
{
    static const char* keys[PrintPageCount] = {"Normalgrelo", "Oversigtsgrelo", "Daybased", "Grelobog"};
    // Out-of-range pages use the nearest key, so −1 gives "Normalgrelo".
    return QString::fromLatin1(keys[std::clamp(page, 0, PrintPageCount - 1)]);
}

TRessourceType ColorChoiceType(int index)
{
    static const TRessourceType types[ColorChoiceCount] = {rtAny, rtTeacher, rtClas, rtRoom, rtSubject};
    return index >= 0 && index < ColorChoiceCount ? types[index] : rtAny;
}

TColor ShadingColor(int index)
{
    // A grey with all three components equal: index 3 gives 51, that is 0x333333.
    const int v = 17 * std::clamp(index, 0, ShadingCount - 1);
    return v | (v << 8) | (v << 16);
}

// The single page allows one more hour-end entry: with 8 hours its HourEnd may reach 8, while
// other pages stop at 7.
int HourEndEntries(int page, int hours) { return page == ppSingle ? hours + 1 : hours; }

TPrintOptions::TPrintOptions(int days, int hours)
{
    for (int p = 0; p < PrintPageCount; ++p) {
        TPageOptions& o = Page(p);
        // HourEnd starts at hours, which ClampRanges leaves on the single page but lowers to hours
        // − 1 on the others.
        o.HourEnd = hours;
        o.DayEnd = days;
        // The book page starts in landscape.
        if (p == ppBook) o.Portrait = false;
    }
    ClampRanges(days, hours);
}

void TPrintOptions::ClampRanges(int days, int hours)
{
    // A floor of 1 keeps every upper bound below at 0 or more, since std::clamp needs lo ≤ hi.
    days = std::max(1, days);
    hours = std::max(1, hours);
    for (int p = 0; p < PrintPageCount; ++p) {
        TPageOptions& o = Page(p);
        o.HourStart = std::clamp(o.HourStart, 0, hours - 1);
        o.HourEnd = std::clamp(o.HourEnd, 0, HourEndEntries(p, hours) - 1);
        o.DayStart = std::clamp(o.DayStart, 0, days - 1);
        o.DayEnd = std::clamp(o.DayEnd, 0, days - 1);
        o.Shading = std::clamp(o.Shading, 0, ShadingCount - 1);
        o.PrinterType = std::clamp(o.PrinterType, 0, 3);
    }
    Type = std::clamp(Type, 0, PrintTypeCount - 1);
    General.FGColor = std::clamp(General.FGColor, 0, ColorChoiceCount - 1);
    General.BGColor = std::clamp(General.BGColor, 0, ColorChoiceCount - 1);
}

void TPrintOptions::LoadFromRegistry(QSettings& s, int days, int hours)
{
    // The empty sub-key puts the general values directly under the print key.
    const QString g;
    Type = ReadSettingInt(s, Path(g, "Type"), Type);
    TGeneralPrintOptions& o = General;
    o.Date = ReadSettingBool(s, Path(g, "Dato"), o.Date);
    o.Time = ReadSettingBool(s, Path(g, "Tid"), o.Time);
    o.FileName = ReadSettingBool(s, Path(g, "Filnavn"), o.FileName);
    o.Blockings = ReadSettingBool(s, Path(g, "Blokeringer"), o.Blockings);
    o.BindingTexts = ReadSettingBool(s, Path(g, "Bindingstekster"), o.BindingTexts);
    o.Colors = ReadSettingBool(s, Path(g, "Farver"), o.Colors);
    o.FGColor = ReadSettingInt(s, Path(g, "FGColor"), o.FGColor);
    o.BGColor = ReadSettingInt(s, Path(g, "BGColor"), o.BGColor);
    o.DrawBlank = ReadSettingBool(s, Path(g, "Tomme greloer"), o.DrawBlank);
    o.TeamMarking = ReadSettingBool(s, Path(g, "Team markering"), o.TeamMarking);
    o.ShowBellTimes = ReadSettingBool(s, Path(g, "VisRingetider"), o.ShowBellTimes);

    for (int p = 0; p < PrintPageCount; ++p) {
        TPageOptions& po = Page(p);
        const QString k = PrintPageKey(p);
        // Each read passes the field as the default, so a missing value keeps what the object
        // held.
        auto b = [&](const char* name, bool& field) { field = ReadSettingBool(s, Path(k, name), field); };
        auto i = [&](const char* name, int& field) { field = ReadSettingInt(s, Path(k, name), field); };
        b("Timetype", po.HourStandard);
        i("Timestart", po.HourStart);
        i("Timeslut", po.HourEnd);
        b("Dagtype", po.DayStandard);
        i("Dagstart", po.DayStart);
        i("Dagslut", po.DayEnd);
        b("Timekolonne", po.HourColumn);
        b("Dagkolonne", po.DayColumn);
        i("Baggrundsfarve", po.Shading);
        // The book page stores no free text.
        if (p != ppBook) {
            b("Fritekst", po.FreeText);
            po.FreeTextValue = ReadSettingString(s, Path(k, "Fritekstvalue"), po.FreeTextValue);
        }
        if (Has(p, {ppMulti, ppDayBased})) b("Fritekst kun side 1", po.FreeTextFirstPageOnly);
        if (Has(p, {ppSingle, ppBook})) {
            b("Lokaltekster", po.LocalTexts);
            b("Globaltekster", po.GlobalTexts);
            b("Ressourcer før grelo", po.RessourceBefore);
        }
        if (p == ppSingle) {
            b("Lærernavne på klasseudskrifter", po.TeacherLegend);
            b("Grelotid på udskrifter", po.ComputeTime);
            b("Sideskift efter grelo", po.PageBreak);
        }
        if (p == ppMulti) {
            b("Ressourcenavne mellem dage", po.NamesBetweenDays);
            // Stored crosswise: the value named after the day column holds
            // the hour header's flag and the reverse.
            b("Dagkolonne kun side 1", po.HourColumnFirstPageOnly);
            // The stored name ends in a space, and SaveToRegistry uses the same name.
            b("Timekolonne kun side 1 ", po.DayColumnFirstPageOnly);
        }
        i("Feltstørrelse", po.FieldSize);
        b("Automatisk feltstørrelse", po.AutoFieldSize);
        b("Fonttypestyring", po.ManualFont);
        po.Font.Name = ReadSettingString(s, Path(k, "Fontnavn"), po.Font.Name);
        i("Fontstørrelse", po.Font.Size);
        b("FontstyleBold", po.Font.Bold);
        b("FontstyleItalic", po.Font.Italic);
        if (p != ppBook) {
            i("Venstremargin", po.LeftMargin);
            // The value named "Højremargin" holds the top margin.
            i("Højremargin", po.TopMargin);
        }
        b("Udskriftsretning", po.Portrait);
        if (p == ppBook) {
            i("Grelobogsvidde", po.BookWidth);
            i("Grelobogshøjde", po.BookHeight);
            i("Printertype", po.PrinterType);
            i("Ydre margin", po.OuterMargin);
            i("Indre margin", po.InnerMargin);
            i("Top margin", po.BookTopMargin);
            // A book page per timetable: kept under the book's key with the
            // single timetable's value name.
            b("Sideskift efter grelo", po.PageBreak);
        }
        // The field size is kept within 0 to 999, and a font size below 1 falls back to 8.
        po.FieldSize = std::clamp(po.FieldSize, 0, 999);
        if (po.Font.Size < 1) po.Font.Size = 8;
    }
    // Stored values may lie outside the current days and hours, so the ranges are clamped last.
    ClampRanges(days, hours);
}

// Writes without clamping, under the same names and conditions that LoadFromRegistry reads.
void TPrintOptions::SaveToRegistry(QSettings& s) const
{
    const QString g;
    WriteSettingInt(s, Path(g, "Type"), Type);
    const TGeneralPrintOptions& o = General;
    WriteSettingBool(s, Path(g, "Dato"), o.Date);
    WriteSettingBool(s, Path(g, "Tid"), o.Time);
    WriteSettingBool(s, Path(g, "Filnavn"), o.FileName);
    WriteSettingBool(s, Path(g, "Blokeringer"), o.Blockings);
    WriteSettingBool(s, Path(g, "Bindingstekster"), o.BindingTexts);
    WriteSettingBool(s, Path(g, "Farver"), o.Colors);
    WriteSettingInt(s, Path(g, "FGColor"), o.FGColor);
    WriteSettingInt(s, Path(g, "BGColor"), o.BGColor);
    WriteSettingBool(s, Path(g, "Tomme greloer"), o.DrawBlank);
    WriteSettingBool(s, Path(g, "Team markering"), o.TeamMarking);
    WriteSettingBool(s, Path(g, "VisRingetider"), o.ShowBellTimes);

    for (int p = 0; p < PrintPageCount; ++p) {
        const TPageOptions& po = Page(p);
        const QString k = PrintPageKey(p);
        auto b = [&](const char* name, bool field) { WriteSettingBool(s, Path(k, name), field); };
        auto i = [&](const char* name, int field) { WriteSettingInt(s, Path(k, name), field); };
        b("Timetype", po.HourStandard);
        i("Timestart", po.HourStart);
        i("Timeslut", po.HourEnd);
        b("Dagtype", po.DayStandard);
        i("Dagstart", po.DayStart);
        i("Dagslut", po.DayEnd);
        b("Timekolonne", po.HourColumn);
        b("Dagkolonne", po.DayColumn);
        i("Baggrundsfarve", po.Shading);
        if (p != ppBook) {
            b("Fritekst", po.FreeText);
            WriteSettingString(s, Path(k, "Fritekstvalue"), po.FreeTextValue);
        }
        if (Has(p, {ppMulti, ppDayBased})) b("Fritekst kun side 1", po.FreeTextFirstPageOnly);
        if (Has(p, {ppSingle, ppBook})) {
            b("Lokaltekster", po.LocalTexts);
            b("Globaltekster", po.GlobalTexts);
            b("Ressourcer før grelo", po.RessourceBefore);
        }
        if (p == ppSingle) {
            b("Lærernavne på klasseudskrifter", po.TeacherLegend);
            b("Grelotid på udskrifter", po.ComputeTime);
            b("Sideskift efter grelo", po.PageBreak);
        }
        if (p == ppMulti) {
            b("Ressourcenavne mellem dage", po.NamesBetweenDays);
            // The same crosswise storage as in loading.
            b("Dagkolonne kun side 1", po.HourColumnFirstPageOnly);
            b("Timekolonne kun side 1 ", po.DayColumnFirstPageOnly);
        }
        i("Feltstørrelse", po.FieldSize);
        b("Automatisk feltstørrelse", po.AutoFieldSize);
        b("Fonttypestyring", po.ManualFont);
        WriteSettingString(s, Path(k, "Fontnavn"), po.Font.Name);
        i("Fontstørrelse", po.Font.Size);
        b("FontstyleBold", po.Font.Bold);
        b("FontstyleItalic", po.Font.Italic);
        if (p != ppBook) {
            i("Venstremargin", po.LeftMargin);
            // The same value name that loading reads into the top margin.
            i("Højremargin", po.TopMargin);
        }
        b("Udskriftsretning", po.Portrait);
        if (p == ppBook) {
            i("Grelobogsvidde", po.BookWidth);
            i("Grelobogshøjde", po.BookHeight);
            i("Printertype", po.PrinterType);
            i("Ydre margin", po.OuterMargin);
            i("Indre margin", po.InnerMargin);
            i("Top margin", po.BookTopMargin);
            b("Sideskift efter grelo", po.PageBreak);
        }
    }
}

// Opens the program's settings and reads them with the given days and hours as bounds.
void TPrintOptions::LoadFromRegistry(int days, int hours)
{
    const std::unique_ptr<QSettings> s = OpenGreloSettings();
    LoadFromRegistry(*s, days, hours);
}

void TPrintOptions::SaveToRegistry() const
{
    const std::unique_ptr<QSettings> s = OpenGreloSettings();
    SaveToRegistry(*s);
    // Flushes at once rather than waiting for the settings object to close.
    s->sync();
}
