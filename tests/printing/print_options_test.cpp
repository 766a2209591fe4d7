// The print options: registry storage under their exact names (the
// overview's first-page flags crosswise), set-up files, ranges and the
// small rules of the page layouts.
#include "print_school_fixture.h"

#include "printing/print_setup_file.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

namespace {

TEST(PrintOptionsTest, RegistryRoundTripAndExactValueNames)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath(QStringLiteral("r.ini")), QSettings::IniFormat);
    TPrintOptions o(5, 8);
    o.Type = ptDayBased;
    o.General.Date = true;
    o.General.TeamMarking = true;
    o.Page(ppMulti).HourColumnFirstPageOnly = true; // hour header on page 1 only
    o.Page(ppMulti).DayColumnFirstPageOnly = false;
    o.Page(ppSingle).TopMargin = 33;
    o.Page(ppSingle).FreeTextValue = QStringLiteral("Skoleåret 2026/27");
    o.Page(ppBook).PrinterType = 3;
    o.Page(ppBook).PageBreak = true; // the book's own page break, beside the single timetable's
    o.SaveToRegistry(store);
    store.sync();

    // The two first-page flags of the overview are stored crosswise; the top margin under "Højremargin".
    auto value = [&](const QString& path) {
        for (const QString& k : store.allKeys())
            if (k.endsWith(path)) return store.value(k);
        return QVariant();
    };
    EXPECT_EQ(value(QStringLiteral("Oversigtsgrelo/Dagkolonne kun side 1")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("Oversigtsgrelo/Timekolonne kun side 1 ")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("Normalgrelo/Højremargin")).toInt(), 33);
    EXPECT_EQ(value(QStringLiteral("Grelobog/Printertype")).toInt(), 3);
    EXPECT_EQ(value(QStringLiteral("Grelobog/Sideskift efter grelo")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("Normalgrelo/Sideskift efter grelo")).toInt(), 0);

    TPrintOptions back(5, 8);
    back.LoadFromRegistry(store, 5, 8);
    EXPECT_EQ(back, o);
}

TEST(PrintOptionsTest, StoredRangesBeyondASmallerTimetableAreClamped)
{
    TPrintOptions o(6, 10);
    o.Page(ppMulti).HourEnd = 9;
    o.Page(ppMulti).DayEnd = 5;
    o.ClampRanges(5, 6);
    EXPECT_EQ(o.Page(ppMulti).HourEnd, 5);
    EXPECT_EQ(o.Page(ppMulti).DayEnd, 4);
    // The single timetable's end list has the extra "last hour with lessons" entry.
    o.Page(ppSingle).HourEnd = 9;
    o.ClampRanges(5, 6);
    EXPECT_EQ(o.Page(ppSingle).HourEnd, 6);
}

TEST(PrintSetupFileTest, RoundTripsAndSkipsUnknownControls)
{
    TPrintOptions o(5, 8);
    o.General.Colors = true;
    o.General.BGColor = 3;
    o.Page(ppSingle).FreeTextValue = QStringLiteral("Årgang 7");
    o.Page(ppBook).Font.Name = QStringLiteral("Liberation Serif");
    o.Page(ppBook).Font.Size = 11;
    o.Page(ppBook).PageBreak = true;
    const QByteArray bytes = PrintSetupBytes(o);
    EXPECT_TRUE(bytes.contains("[TCheckBox]\r\nBookPageShift\r\nTRUE\r\n"));
    EXPECT_TRUE(bytes.startsWith("[TCheckBox]\r\nphDate\r\nFALSE\r\n"));
    EXPECT_TRUE(bytes.contains("[TFont]\r\nBookFont\r\nLiberation Serif\r\n11\r\nFALSE\r\nFALSE\r\n"));
    EXPECT_TRUE(bytes.contains("\xC5rgang 7")); // the code page

    TPrintOptions back(5, 8);
    const TPrintSetupRead r = ReadPrintSetupBytes(bytes, back);
    EXPECT_TRUE(r.Error.isEmpty());
    EXPECT_EQ(r.Skipped, 0);
    EXPECT_EQ(back, o);

    // A control that no longer exists and a foreign class are skipped; the rest is taken.
    TPrintOptions partly(5, 8);
    const TPrintSetupRead p = ReadPrintSetupBytes(
        "[TCheckBox]\r\nGoneBox\r\nTRUE\r\n[TLabel]\r\n[TCheckBox]\r\nphTime\r\nTRUE\r\n", partly);
    EXPECT_TRUE(partly.General.Time);
    EXPECT_EQ(p.Applied, 1);
    EXPECT_EQ(p.Skipped, 2);

    TPrintOptions bad(5, 8);
    EXPECT_EQ(ReadPrintSetupBytes("[TFont]\r\nOtherFont\r\nArial\r\n8\r\nFALSE\r\nFALSE\r\n", bad).Error,
              QStringLiteral("Illegal font read: OtherFont"));
    EXPECT_FALSE(ReadPrintSetupFile(QStringLiteral("/nonexistent/x.tps"), bad).Found);
}

TEST(PrintRulesTest, BookSheetOrderOfFiveUsedPages)
{
    EXPECT_EQ(BookPageCount(5), 8);
    EXPECT_EQ(BookPageCount(4), 4);
    EXPECT_EQ(BookSheetOrder(8, 0), (std::vector<int>{2, 7, 4, 5, 8, 1, 6, 3}));
    // Every printer type prints every book page once.
    for (int type = 0; type < 4; ++type) {
        std::vector<int> order = BookSheetOrder(12, type);
        std::sort(order.begin(), order.end());
        for (int i = 0; i < 12; ++i) EXPECT_EQ(order[size_t(i)], i + 1) << type;
    }
}

TEST(PrintRulesTest, ContrastOfTextOnBackground)
{
    EXPECT_TRUE(BlackTextOn(0xC8C8C8));   // grey 200
    EXPECT_FALSE(BlackTextOn(0x800000));  // dark blue (blue in the high byte)
    EXPECT_TRUE(BlackTextOn(0xFFFFFF));
    EXPECT_FALSE(BlackTextOn(0x000000));
}

TEST(PrintRulesTest, FreeResourcesAndRanges)
{
    TPrintSchool s;
    const std::vector<TGreloObject*> sel{s.an, s.bo, s.odd, s.a, s.b, s.r1, s.ma};
    // Monday 1: 7a, AN, R1 and MA are busy; BO has no lesson that day: not a free period, but a free position.
    auto names = [](const std::vector<TGreloObject*>& l) {
        QStringList n;
        for (auto* r : l) n << r->ResName;
        return n.join(QLatin1Char(','));
    };
    EXPECT_EQ(names(FreeRessourcesAt(s.data, sel, 1, 1, false)), QStringLiteral(""));
    EXPECT_EQ(names(FreeRessourcesAt(s.data, sel, 1, 1, true)), QStringLiteral("BO,<b>&,7b"));
    EXPECT_TRUE(names(FreeRessourcesAt(s.data, sel, 1, 3, false)).contains(QStringLiteral("R1")));

    TPageOptions standard;
    const TPrintRange r = PageRange(standard, ppSingle, 5, 6, 3);
    EXPECT_EQ(r.H1, 1);
    EXPECT_EQ(r.H2, 3);
    EXPECT_EQ(r.DayCount(), 5);
    TPageOptions defined;
    defined.HourStandard = false;
    defined.HourStart = 1;
    defined.HourEnd = 6; // the extra entry: last hour with lessons
    EXPECT_EQ(PageRange(defined, ppSingle, 5, 6, 3).H2, 3);
    EXPECT_EQ(PageRange(defined, ppMulti, 5, 6, 3).H2, 6);
}

} // namespace
