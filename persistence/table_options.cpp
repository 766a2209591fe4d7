/*
 * Implements the display options: default field orders and widths, lookups by timetable kind and
 * position, saving and loading in the settings store under GreloKeys::TableOptions, and the day
 * and hour labels block of timetable files. Tables of member pointers (kOrders, kFonts) and the
 * width names let load and save walk the same value names in the same order, so both sides stay in
 * step. Widths are kept per field kind in fShowWidth, indexed by the kind's integer value, and are
 * shared by every timetable that shows that field. TableOptions is the single process-wide
 * instance.
 */
#include "persistence/table_options.h"

#include "model/interaction.h"
#include "persistence/schedule_labels.h"
#include "persistence/settings_store.h"
#include "persistence/value_reader.h"
#include "persistence/value_writer.h"

#include <algorithm>

TTableOptions TableOptions;

namespace {
// Pairs the i-th type code with the i-th Show flag; the codes are cast straight to TRessourceType.
TShowOrderArray MakeOrder(std::array<int, 6> types, std::array<bool, 6> shown)
{
    TShowOrderArray a;
    for (size_t i = 0; i < a.size(); ++i) a[i] = {static_cast<TRessourceType>(types[i]), shown[i]};
    return a;
}

// The first three positions shown, the other three hidden.
constexpr std::array<bool, 6> kThreeShown{true, true, true, false, false, false};

// Value-name part of each order and of each width.
struct TOrderName {
    TShowOrderArray TTableOptions::*Order;
    const char* Name;
};
// Each order's value names are "ShowOrder<Name>#<position>" and "ShowOrderShow<Name>#<position>";
// only these five orders are saved.
const TOrderName kOrders[] = {
    {&TTableOptions::fShowOrderTeacher, "Teacher"}, {&TTableOptions::fShowOrderClas, "Class"},
    {&TTableOptions::fShowOrderRoom, "Room"},       {&TTableOptions::fShowOrderSubject, "Subject"},
    {&TTableOptions::fShowOrderTouple, "Touple"},
};
// Read by the kind's integer value in the loops that run from rtTeacher to rtPeriod, so the order
// of the names must follow those kinds.
const char* const kWidthNames[] = {"Teacher", "Class", "Room", "Subject", "Rule", "Period"};

struct TFontName {
    TFontChoice TTableOptions::*Font;
    const char* Name;
};
const TFontName kFonts[] = {
    {&TTableOptions::fSingleTableFont, "SingleTable"},
    {&TTableOptions::fMultiTableFont, "MultiTable"},
    {&TTableOptions::fToupleFont, "Touple"},
};

// Full value path inside the table options key, e.g. "10/Grelo/Indstillinger/TextMode".
QString PathOf(const QString& name) { return SettingsPathOf(GreloKeys::TableOptions, name); }
QString PathOf(const char* name) { return PathOf(QString::fromLatin1(name)); }
} // namespace

TTableOptions::TTableOptions(int hours)
{
    // A negative hour count is clamped to zero rows.
    fLines.SetSize(std::max(hours, 0), 1);
    fShowOrderTeacher = MakeOrder({1, 3, 2, 4, 0, 5}, kThreeShown);
    fShowOrderClas = MakeOrder({0, 3, 2, 4, 1, 5}, kThreeShown);
    fShowOrderRoom = MakeOrder({0, 1, 3, 4, 2, 5}, kThreeShown);
    fShowOrderSubject = MakeOrder({0, 1, 2, 4, 3, 5}, kThreeShown);
    // The lesson-list order shows its first five positions; its sixth is the one SetShowPeriod and
    // GetShowPeriod switch.
    fShowOrderTouple = MakeOrder({0, 1, 3, 2, 4, 5}, {true, true, true, true, true, false});
    // All nine widths start at 100, which ToPixels reads as 100 percent of the "wwww" width.
    fShowWidth.fill(100);
}

bool TTableOptions::GetLine(int hour)
{
    // Hour 0 and negative hours never reach the matrix: reading gives false and writing is
    // ignored.
    if (hour < 1) return false;
    return fLines.GetSafeElement(hour, 1);
}

void TTableOptions::SetLine(int hour, bool line)
{
    if (hour < 1) return;
    fLines.SetSafeElement(hour, 1, line);
}

const TShowOrderArray* TTableOptions::ShowOrderOf(TRessourceType scheduleType) const
{
    switch (scheduleType) {
    case rtTeacher: return &fShowOrderTeacher;
    case rtClas: return &fShowOrderClas;
    case rtRoom: return &fShowOrderRoom;
    case rtSubject: return &fShowOrderSubject;
    case rtTouple: return &fShowOrderTouple;
    default: return nullptr;
    }
}

TShowOrderArray* TTableOptions::ShowOrderOf(TRessourceType scheduleType)
{
    // Delegates to the const overload; casting away const is valid because this object is not
    // const here.
    return const_cast<TShowOrderArray*>(static_cast<const TTableOptions*>(this)->ShowOrderOf(scheduleType));
}

int TTableOptions::GetShowWidth(TRessourceType kind) const
{
    const int k = static_cast<int>(kind);
    // Kinds outside 0..8 give width 0 instead of reading past the array.
    return k >= 0 && k < static_cast<int>(fShowWidth.size()) ? fShowWidth[static_cast<size_t>(k)] : 0;
}

void TTableOptions::SetShowWidth(TRessourceType kind, int width)
{
    const int k = static_cast<int>(kind);
    if (k >= 0 && k < static_cast<int>(fShowWidth.size())) fShowWidth[static_cast<size_t>(k)] = width;
}

TRessourceType TTableOptions::GetShowOrder(TRessourceType scheduleType, int position, int& width, bool& show,
                                           int wwwwPixels) const
{
    const TShowOrderArray* order = ShowOrderOf(scheduleType);
    if (!order || position < 1 || position > ShowPositions) {
        DefaultInteraction().ShowMessage(QStringLiteral("GetShowOrderArray called with wrong param!"));
        width = 0;
        show = false;
        return rtAny;
    }
    const TShowOrderRecord& r = (*order)[static_cast<size_t>(position - 1)];
    show = r.Show;
    // With wwwwPixels 24 a stored width of 100 gives 100 * 24 / 100 = 24 pixels; with 0 the stored
    // value is returned unchanged.
    width = ToPixels(GetShowWidth(r.ResType), wwwwPixels);
    return r.ResType;
}

void TTableOptions::SetShowOrder(TRessourceType scheduleType, int position, int width, bool doShow,
                                 TRessourceType showResType)
{
    TShowOrderArray* order = ShowOrderOf(scheduleType);
    if (!order || position < 1 || position > ShowPositions) {
        DefaultInteraction().ShowMessage(QStringLiteral("SetShowOrder called with wrong param!"));
        return;
    }
    (*order)[static_cast<size_t>(position - 1)] = {showResType, doShow};
    // The width is stored per field kind, not per position, so it also changes the width of that
    // field in every other order.
    SetShowWidth(showResType, width);
}

int TTableOptions::GetShowCount(TRessourceType scheduleType) const
{
    if (scheduleType == rtAny) return ShowPositions;
    const TShowOrderArray* order = ShowOrderOf(scheduleType);
    if (!order) return 0;
    // Counts only the Show flags; hidden positions are not counted.
    return static_cast<int>(std::count_if(order->begin(), order->end(), [](const auto& r) { return r.Show; }));
}

int TTableOptions::GetMinWidth(TRessourceType scheduleType, int wwwwPixels) const
{
    // rtAny gives the smallest of the four resource orders; the lesson-list order is left out.
    if (scheduleType == rtAny) {
        int m = GetMinWidth(rtTeacher, wwwwPixels);
        for (TRessourceType t : {rtClas, rtRoom, rtSubject}) m = std::min(m, GetMinWidth(t, wwwwPixels));
        return m;
    }
    const TShowOrderArray* order = ShowOrderOf(scheduleType);
    if (!order) return 0;
    // Takes the field at position 1 only, whether it is shown or not.
    return ToPixels(GetShowWidth((*order)[0].ResType), wwwwPixels);
}

int TTableOptions::GetNormWidth(TRessourceType scheduleType, int wwwwPixels) const
{
    // rtAny uses the minimum width of the class order.
    if (scheduleType == rtAny) return GetMinWidth(rtClas, wwwwPixels);
    const TShowOrderArray* order = ShowOrderOf(scheduleType);
    if (!order) return 0;
    // Sums only shown fields: with the defaults, a teacher timetable shows three fields of width
    // 100, so wwwwPixels 20 gives 3 * 20 = 60.
    int sum = 0;
    for (const TShowOrderRecord& r : *order)
        if (r.Show) sum += ToPixels(GetShowWidth(r.ResType), wwwwPixels);
    return sum;
}

bool TTableOptions::LoadFromRegistry(QSettings& s, int hours)
{
    TextMode = ReadSettingBool(s, PathOf("TextMode"), TextMode);
    TextModeTeacher = ReadSettingBool(s, PathOf("TextModeTeacher"), TextModeTeacher);
    TextModeClas = ReadSettingBool(s, PathOf("TextModeClass"), TextModeClas);
    TextModeRoom = ReadSettingBool(s, PathOf("TextModeRoom"), TextModeRoom);
    // Each read passes the current value as its default, so a missing or unreadable value leaves
    // the option as it is.
    FaultColor = ReadSettingInt(s, PathOf("FaultColor"), FaultColor);
    // Only hours with a line are stored: a missing flag means no line.
    for (int h = 1; h <= hours; ++h)
        SetLine(h, ReadSettingBool(s, PathOf(QStringLiteral("TableLines%1").arg(h)), false));
    for (const TFontName& f : kFonts) {
        TFontChoice& font = this->*(f.Font);
        const QString n = QString::fromLatin1(f.Name);
        font.Name = ReadSettingString(s, PathOf(n + QStringLiteral("FontName")), font.Name);
        const int size = ReadSettingInt(s, PathOf(n + QStringLiteral("FontSize")), font.Size);
        // A size of zero or below is ignored and the current size is kept; the line count below
        // follows the same rule.
        if (size > 0) font.Size = size;
        font.Bold = ReadSettingBool(s, PathOf(n + QStringLiteral("StyleBold")), font.Bold);
        font.Italic = ReadSettingBool(s, PathOf(n + QStringLiteral("StyleItalic")), font.Italic);
    }
    NormalGridWidthFitWindow = ReadSettingBool(s, PathOf("SingleTableFitWidthToWindow"), NormalGridWidthFitWindow);
    NormalGridHeightFitWindow =
        ReadSettingBool(s, PathOf("SingleTableFitHeightToWindow"), NormalGridHeightFitWindow);
    const int lines = ReadSettingInt(s, PathOf("SingleTableLinesCount"), NormalGridLinesCount);
    if (lines > 0) NormalGridLinesCount = lines;
    for (const TOrderName& o : kOrders) {
        TShowOrderArray& order = this->*(o.Order);
        const QString n = QString::fromLatin1(o.Name);
        for (int p = 1; p <= ShowPositions; ++p) {
            TShowOrderRecord& r = order[static_cast<size_t>(p - 1)];
            // A stored code outside rtTeacher..rtPeriod is ignored, and the position keeps its
            // current kind.
            const int t = ReadSettingInt(s, PathOf(QStringLiteral("ShowOrder%1#%2").arg(n).arg(p)), r.ResType);
            // Only the lesson fields teacher..period can be shown.
            if (t >= rtTeacher && t <= rtPeriod) r.ResType = static_cast<TRessourceType>(t);
            r.Show = ReadSettingBool(s, PathOf(QStringLiteral("ShowOrderShow%1#%2").arg(n).arg(p)), r.Show);
        }
    }
    for (int k = rtTeacher; k <= rtPeriod; ++k) {
        const QString name = QStringLiteral("ShowWidth") + QString::fromLatin1(kWidthNames[k]);
        // Widths are taken without a range check.
        fShowWidth[static_cast<size_t>(k)] = ReadSettingInt(s, PathOf(name), fShowWidth[static_cast<size_t>(k)]);
    }
    ChainMode = ReadSettingBool(s, PathOf("ChainMode"), ChainMode);
    // Always reports success; failed reads fall back to defaults instead.
    return true;
}

bool TTableOptions::SaveToRegistry(QSettings& s, int hours) const
{
    WriteSettingBool(s, PathOf("TextMode"), TextMode);
    WriteSettingBool(s, PathOf("TextModeTeacher"), TextModeTeacher);
    WriteSettingBool(s, PathOf("TextModeClass"), TextModeClas);
    WriteSettingBool(s, PathOf("TextModeRoom"), TextModeRoom);
    WriteSettingInt(s, PathOf("FaultColor"), FaultColor);
    for (int h = 1; h <= hours; ++h) {
        const QString path = PathOf(QStringLiteral("TableLines%1").arg(h));
        // Deleting instead of writing 0 keeps the store in line with the load rule that a missing
        // flag means no line; flags for hours above the given count are left untouched.
        if (fLines.GetOrZero(h, 1)) WriteSettingBool(s, path, true);
        else s.remove(path);
    }
    for (const TFontName& f : kFonts) {
        const TFontChoice& font = this->*(f.Font);
        const QString n = QString::fromLatin1(f.Name);
        WriteSettingString(s, PathOf(n + QStringLiteral("FontName")), font.Name);
        WriteSettingInt(s, PathOf(n + QStringLiteral("FontSize")), font.Size);
        WriteSettingBool(s, PathOf(n + QStringLiteral("StyleBold")), font.Bold);
        WriteSettingBool(s, PathOf(n + QStringLiteral("StyleItalic")), font.Italic);
    }
    WriteSettingBool(s, PathOf("SingleTableFitWidthToWindow"), NormalGridWidthFitWindow);
    WriteSettingBool(s, PathOf("SingleTableFitHeightToWindow"), NormalGridHeightFitWindow);
    WriteSettingInt(s, PathOf("SingleTableLinesCount"), NormalGridLinesCount);
    for (const TOrderName& o : kOrders) {
        const TShowOrderArray& order = this->*(o.Order);
        const QString n = QString::fromLatin1(o.Name);
        for (int p = 1; p <= ShowPositions; ++p) {
            const TShowOrderRecord& r = order[static_cast<size_t>(p - 1)];
            // The kind is written as its integer value, which the load range check reads back.
            WriteSettingInt(s, PathOf(QStringLiteral("ShowOrder%1#%2").arg(n).arg(p)), r.ResType);
            WriteSettingBool(s, PathOf(QStringLiteral("ShowOrderShow%1#%2").arg(n).arg(p)), r.Show);
        }
    }
    for (int k = rtTeacher; k <= rtPeriod; ++k)
        WriteSettingInt(s, PathOf(QStringLiteral("ShowWidth") + QString::fromLatin1(kWidthNames[k])),
                        fShowWidth[static_cast<size_t>(k)]);
    WriteSettingBool(s, PathOf("ChainMode"), ChainMode);
    return true;
}

bool TTableOptions::LoadFromRegistry(int hours)
{
    auto s = OpenGreloSettings();
    return LoadFromRegistry(*s, hours);
}

bool TTableOptions::SaveToRegistry(int hours) const
{
    auto s = OpenGreloSettings();
    // The inner result is ignored; success is judged by the store's status after sync.
    SaveToRegistry(*s, hours);
    s->sync();
    return s->status() == QSettings::NoError;
}

void TTableOptions::WriteStream(TValueWriter& writer, const TScheduleLabels& labels) const
{
    // Day names first, then hour names, each as a count followed by the strings; no field of this
    // object is written.
    for (const QStringList* names : {&labels.DayStrings(), &labels.HourStrings()}) {
        writer.WriteInteger(names->size());
        for (const QString& name : *names) writer.WriteString(name);
    }
    writer.WriteBoolean(labels.BeregnGrelotid);
}

void TTableOptions::ReadStream(TValueReader& reader, TFileIDTypes kind, TScheduleLabels& labels)
{
    auto readList = [&reader]() {
        QStringList names;
        const int n = reader.ReadCount(1);
        for (int i = 0; i < n; ++i) names << reader.ReadString();
        return names;
    };
    const QStringList days = readList();
    const QStringList hours = readList();
    if (!days.isEmpty()) labels.SetDayStrings(days);
    if (!hours.isEmpty()) labels.SetHourStrings(hours);
    // Files of kinds before fitKo2015_2 have no flag, so BeregnGrelotid keeps its current value.
    if (kind >= fitKo2015_2) labels.BeregnGrelotid = reader.ReadBoolean();
}
