/*
 * Checks that TTableOptions saves each timetable display option under its own value name in the
 * settings store and reads it back, and that its other rules hold. OptionCases builds one
 * OptionCase per stored value. Each case has a change away from the default, the text expected in
 * the store and a getter that renders the option as text. The parameterised test saves, inspects
 * the raw store and then loads into a fresh object. Further tests cover defaults for missing or
 * unusable values, which line rows are saved, how the line array grows, show-order lookup with
 * widths and counts, and rejected arguments.
 */
#include "persistence/table_options.h"

#include "settings_sandbox.h"

#include <functional>

namespace {
// One stored option: the value name, a change that moves the option off its default, the exact
// text the store must hold after saving, and a getter that renders the option as text so options
// of any type compare the same way.
struct OptionCase {
    std::string name; // value name under 10/Grelo/Indstillinger
    std::function<void(TTableOptions&)> change;
    QString stored;
    std::function<QString(TTableOptions&)> get;
};

// Flags are expected in the store as "1" or "0". The getters use the same form, so a written flag
// and a read flag compare as text.
QString B(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }

std::vector<OptionCase> OptionCases()
{
    using O = TTableOptions;
    std::vector<OptionCase> cases;
    // Builds a case for a bool member through a pointer to member. The change assigns value, the
    // stored text is B(value) and the getter reads the same member, so one lambda covers every
    // plain flag.
    auto flag = [&cases](std::string name, bool O::*member, bool value) {
        cases.push_back({name, [member, value](O& o) { o.*member = value; }, B(value),
                         [member](O& o) { return B(o.*member); }});
    };
    flag("TextMode", &O::TextMode, true);
    flag("TextModeTeacher", &O::TextModeTeacher, true);
    // The value name and the member name differ here: the case ties "TextModeClass" in the store
    // to TextModeClas.
    flag("TextModeClass", &O::TextModeClas, true);
    flag("TextModeRoom", &O::TextModeRoom, true);
    // Both fit-to-window flags default to true (see EmptyStoreGivesTheDefaults), so these cases
    // set false to make the change visible.
    flag("SingleTableFitWidthToWindow", &O::NormalGridWidthFitWindow, false);
    flag("SingleTableFitHeightToWindow", &O::NormalGridHeightFitWindow, false);
    flag("ChainMode", &O::ChainMode, true);
    // 0x00FF00 is 65280 in decimal, the text the store must hold, and it differs from the default
    // of 255.
    cases.push_back({"FaultColor", [](O& o) { o.FaultColor = 0x00FF00; }, QStringLiteral("65280"),
                     [](O& o) { return QString::number(o.FaultColor); }});
    // 7 differs from the default line count of 4.
    cases.push_back({"SingleTableLinesCount", [](O& o) { o.NormalGridLinesCount = 7; }, QStringLiteral("7"),
                     [](O& o) { return QString::number(o.NormalGridLinesCount); }});
    // Hour 3 is below the 8 hours the test saves, so its line is written. Hours beyond the saved
    // count are covered in LinesOnlyForHoursWithALineAndOnlyUpToTheHours.
    cases.push_back({"TableLines3", [](O& o) { o.SetLine(3, true); }, B(true), [](O& o) { return B(o.GetLine(3)); }});

    // Each font member yields four value names: its prefix followed by FontName, FontSize,
    // StyleBold and StyleItalic. The single-table default is size 8, neither bold nor italic, so
    // size 11, bold and italic all change it. The assertion in RoundTripsUnderItsValueName checks
    // the same for the other two fonts.
    const std::pair<const char*, TFontChoice O::*> fonts[] = {
        {"SingleTable", &O::fSingleTableFont}, {"MultiTable", &O::fMultiTableFont}, {"Touple", &O::fToupleFont}};
    for (auto [prefix, font] : fonts) {
        const std::string p = prefix;
        cases.push_back({p + "FontName", [font](O& o) { (o.*font).Name = QStringLiteral("Courier New"); },
                         QStringLiteral("Courier New"), [font](O& o) { return (o.*font).Name; }});
        cases.push_back({p + "FontSize", [font](O& o) { (o.*font).Size = 11; }, QStringLiteral("11"),
                         [font](O& o) { return QString::number((o.*font).Size); }});
        cases.push_back({p + "StyleBold", [font](O& o) { (o.*font).Bold = true; }, B(true),
                         [font](O& o) { return B((o.*font).Bold); }});
        cases.push_back({p + "StyleItalic", [font](O& o) { (o.*font).Italic = true; }, B(true),
                         [font](O& o) { return B((o.*font).Italic); }});
    }

    // Five show-order arrays with six positions each give 60 cases for the field type and 60 for
    // its Show flag.
    const std::pair<const char*, TShowOrderArray O::*> orders[] = {{"Teacher", &O::fShowOrderTeacher},
                                                                    {"Class", &O::fShowOrderClas},
                                                                    {"Room", &O::fShowOrderRoom},
                                                                    {"Subject", &O::fShowOrderSubject},
                                                                    {"Touple", &O::fShowOrderTouple}};
    for (auto [kind, order] : orders) {
        for (size_t i = 0; i < 6; ++i) {
            // Positions are named from 1, so index 0 is stored as "#1". The suite's name generator
            // replaces the '#' for the test name.
            const std::string pos = "#" + std::to_string(i + 1);
            // Picks a type other than the default at this position, kept within 0..5 by the
            // modulo. Example: the teacher array's first default is type 1, so other is 2. The
            // default comes from a freshly built TTableOptions, not from the store.
            const int other = (static_cast<int>((O().*order)[i].ResType) + 1) % 6;
            cases.push_back({std::string("ShowOrder") + kind + pos,
                             [order, i, other](O& o) { (o.*order)[i].ResType = static_cast<TRessourceType>(other); },
                             QString::number(other),
                             [order, i](O& o) { return QString::number((o.*order)[i].ResType); }});
            // The opposite of the default Show flag, so the change is always visible.
            const bool flipped = !(O().*order)[i].Show;
            cases.push_back({std::string("ShowOrderShow") + kind + pos,
                             [order, i, flipped](O& o) { (o.*order)[i].Show = flipped; }, B(flipped),
                             [order, i](O& o) { return B((o.*order)[i].Show); }});
        }
    }
    // The names follow TRessourceType order, teacher 0 through period 5, because k is cast to that
    // type. Reordering them would pair names with the wrong widths.
    const char* widths[] = {"Teacher", "Class", "Room", "Subject", "Rule", "Period"};
    for (int k = 0; k < 6; ++k) {
        const auto kind = static_cast<TRessourceType>(k);
        // 150 differs from the default width of 100 that every type has.
        cases.push_back({std::string("ShowWidth") + widths[k], [kind](O& o) { o.SetShowWidth(kind, 150); },
                         QStringLiteral("150"), [kind](O& o) { return QString::number(o.GetShowWidth(kind)); }});
    }
    return cases;
}

// Lets gtest print a case by its value name instead of the raw bytes of a struct holding
// std::function members.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class TableOptionTest : public ::testing::TestWithParam<OptionCase> {
protected:
    // A member, so every test gets its own sandbox. Store() gives the raw store that the options
    // are saved to.
    TSettingsSandbox sandbox;
};

// The full key for a value name; every option checked here lies under this one group.
QString OptionPath(const QString& name) { return QStringLiteral("10/Grelo/Indstillinger/") + name; }
} // namespace

// Reads the default, changes it, saves with 8 hours, checks the raw stored text, then loads into a
// fresh object and compares the two renderings.
TEST_P(TableOptionTest, RoundTripsUnderItsValueName)
{
    const OptionCase& c = GetParam();
    const QString name = QString::fromStdString(c.name);
    TTableOptions written;
    const QString before = c.get(written);
    c.change(written);
    // Without this guard, a case whose change left the default in place would pass even if saving
    // and loading did nothing.
    ASSERT_NE(c.get(written), before) << "the case must change the value";
    // 8 is the number of hours whose line rows are saved.
    ASSERT_TRUE(written.SaveToRegistry(8));

    // Checks the exact text under the value name, so a renamed key or a changed format fails here
    // even when loading still agrees with saving.
    EXPECT_EQ(sandbox.Store()->value(OptionPath(name)).toString(), c.stored) << c.name;
    // A fresh object, so the value must come from the store and not from state left in written.
    TTableOptions read;
    ASSERT_TRUE(read.LoadFromRegistry(8));
    EXPECT_EQ(c.get(read), c.get(written)) << c.name;
}
// Names each instance after its value name. gtest test names may hold only letters, digits and
// underscores, hence the replacement of '#'.
INSTANTIATE_TEST_SUITE_P(Table, TableOptionTest, ::testing::ValuesIn(OptionCases()),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), '#', '_');
                             return n;
                         });

class TableOptionsStoreTest : public ::testing::Test {
protected:
    TSettingsSandbox sandbox;
};

// Loading with no values stored must leave every default in place.
TEST_F(TableOptionsStoreTest, EmptyStoreGivesTheDefaults)
{
    TTableOptions o;
    o.LoadFromRegistry(8);
    // Encodes each entry as ResType * 10 + Show, so 31 is type 3 shown and 40 is type 4 hidden.
    // The first four arrays hide their own type at position five, and every array hides type 5
    // last.
    auto order = [](const TShowOrderArray& a) {
        std::vector<int> out;
        for (const auto& r : a) out.push_back(r.ResType * 10 + r.Show);
        return out;
    };
    EXPECT_EQ(order(o.fShowOrderTeacher), (std::vector<int>{11, 31, 21, 40, 0, 50}));
    EXPECT_EQ(order(o.fShowOrderClas), (std::vector<int>{1, 31, 21, 40, 10, 50}));
    EXPECT_EQ(order(o.fShowOrderRoom), (std::vector<int>{1, 11, 31, 40, 20, 50}));
    EXPECT_EQ(order(o.fShowOrderSubject), (std::vector<int>{1, 11, 21, 40, 30, 50}));
    EXPECT_EQ(order(o.fShowOrderTouple), (std::vector<int>{1, 11, 31, 21, 41, 50}));
    EXPECT_EQ(o.fSingleTableFont, (TFontChoice{QStringLiteral("Arial"), 8, false, false}));
    EXPECT_EQ(o.FaultColor, 255);
    EXPECT_EQ(o.NormalGridLinesCount, 4);
    EXPECT_TRUE(o.NormalGridWidthFitWindow && o.NormalGridHeightFitWindow);
    EXPECT_EQ(o.TableType, ttSingle);
    for (int k = rtTeacher; k <= rtPeriod; ++k) EXPECT_EQ(o.GetShowWidth(static_cast<TRessourceType>(k)), 100);
}

// Each value stored here is unusable for its option: text where a number or flag is expected, a
// size of 0, a list as a name, field type 42, -1, and a negative line count. Loading must fall
// back to the default each time.
TEST_F(TableOptionsStoreTest, UnusableValuesGiveTheDefaults)
{
    {
        auto s = sandbox.Store();
        s->setValue(OptionPath(QStringLiteral("FaultColor")), QStringLiteral("rød"));
        s->setValue(OptionPath(QStringLiteral("TextMode")), QStringLiteral("ja"));
        s->setValue(OptionPath(QStringLiteral("ToupleFontSize")), QStringLiteral("0"));
        s->setValue(OptionPath(QStringLiteral("SingleTableFontName")), QStringList{QStringLiteral("A"), QStringLiteral("B")});
        s->setValue(OptionPath(QStringLiteral("ShowOrderTeacher#1")), 42); // no such lesson field
        s->setValue(OptionPath(QStringLiteral("ShowOrderClass#2")), -1);
        s->setValue(OptionPath(QStringLiteral("SingleTableLinesCount")), QStringLiteral("-3"));
    }
    TTableOptions o;
    o.LoadFromRegistry(8);
    EXPECT_EQ(o.FaultColor, 255);
    EXPECT_FALSE(o.TextMode);
    EXPECT_EQ(o.fToupleFont.Size, 8);
    EXPECT_EQ(o.fSingleTableFont.Name, QStringLiteral("Arial"));
    // 42 is no field type, so teacher position 1 keeps its default, the class.
    EXPECT_EQ(o.fShowOrderTeacher[0].ResType, rtClas);
    // Class position 2 keeps its default, type 3 (31 in the defaults above).
    EXPECT_EQ(o.fShowOrderClas[1].ResType, rtSubject);
    EXPECT_EQ(o.NormalGridLinesCount, 4);
}

// Saving writes a TableLines key only for hours that have a line and lie below the given hour
// count. It also removes the key of an hour whose line was cleared.
TEST_F(TableOptionsStoreTest, LinesOnlyForHoursWithALineAndOnlyUpToTheHours)
{
    TTableOptions o;
    o.SetLine(2, true);
    o.SetLine(5, true);
    o.SetLine(12, true);
    ASSERT_TRUE(o.SaveToRegistry(10));
    {
        auto s = sandbox.Store();
        EXPECT_TRUE(s->contains(OptionPath(QStringLiteral("TableLines2"))));
        EXPECT_FALSE(s->contains(OptionPath(QStringLiteral("TableLines3"))));
        EXPECT_FALSE(s->contains(OptionPath(QStringLiteral("TableLines12")))); // beyond the hours saved
    }
    o.SetLine(5, false);
    ASSERT_TRUE(o.SaveToRegistry(10));
    // The second save must delete the key for hour 5, not leave the earlier "1" in place.
    EXPECT_FALSE(sandbox.Store()->contains(OptionPath(QStringLiteral("TableLines5"))));

    TTableOptions read;
    // Set before loading to show that an hour with no stored key is read as no line rather than
    // kept.
    read.SetLine(4, true); // not stored: read as no line
    read.LoadFromRegistry(10);
    EXPECT_TRUE(read.GetLine(2));
    EXPECT_FALSE(read.GetLine(4));
    EXPECT_FALSE(read.GetLine(5));
}

// The line array starts with 8 rows and grows to the hour asked for, by GetLine as well as
// SetLine. A negative hour does not grow it, and hour 0 reads as no line.
TEST(TableOptionsTest, LinesGrowWhenAnHourBeyondTheSizeIsUsed)
{
    TTableOptions o;
    ASSERT_EQ(o.LineRows(), 8);
    EXPECT_FALSE(o.GetLine(12));
    EXPECT_EQ(o.LineRows(), 12);
    o.SetLine(15, true);
    EXPECT_EQ(o.LineRows(), 15);
    EXPECT_TRUE(o.GetLine(15));
    EXPECT_FALSE(o.GetLine(0));
    o.SetLine(-1, true);
    EXPECT_EQ(o.LineRows(), 15);
}

// GetShowOrder takes a position counted from 1. It returns the field type there and fills the
// width and Show flag through the out parameters.
TEST(TableOptionsTest, ShowOrderWidthsAndCounts)
{
    TTableOptions o;
    int width = 0;
    bool show = false;
    EXPECT_EQ(o.GetShowOrder(rtTeacher, 1, width, show), rtClas);
    EXPECT_TRUE(show);
    EXPECT_EQ(width, 100);

    // Widths belong to the field type, in every kind of timetable.
    o.SetShowOrder(rtRoom, 4, 250, true, rtSubject);
    EXPECT_EQ(o.GetShowOrder(rtRoom, 4, width, show), rtSubject);
    EXPECT_TRUE(show);
    EXPECT_EQ(width, 250);
    // Teacher position 2 holds the subject by default, so it reports the width just set through
    // the room timetable.
    EXPECT_EQ(o.GetShowOrder(rtTeacher, 2, width, show), rtSubject);
    EXPECT_EQ(width, 250);
    // In pixels: percent of the width of "wwww".
    o.GetShowOrder(rtTeacher, 2, width, show, 30);
    // 250 percent of 30 is 75.
    EXPECT_EQ(width, 75);

    // The room array shows three fields by default; setting position 4 to a shown subject makes
    // four. The touple array shows five of its six.
    EXPECT_EQ(o.GetShowCount(rtRoom), 4);
    EXPECT_EQ(o.GetShowCount(rtTouple), 5);
    EXPECT_EQ(o.GetShowCount(rtAny), 6);
    // Teacher: class 100 + subject 250 + room 100 shown.
    EXPECT_EQ(o.GetNormWidth(rtTeacher), 450);
    // With 40 as the base, class and room give 40 each and the subject's 250 percent gives 100.
    EXPECT_EQ(o.GetNormWidth(rtTeacher, 40), 40 + 100 + 40);
    EXPECT_EQ(o.GetMinWidth(rtTeacher), 100);
    o.SetShowWidth(rtClas, 60);
    EXPECT_EQ(o.GetMinWidth(rtAny), 60); // teacher timetables start with the class
    EXPECT_EQ(o.GetNormWidth(rtAny), o.GetMinWidth(rtClas));

    // The period field is the hidden last entry of the touple array, and SetShowPeriod switches
    // its Show flag.
    o.SetShowPeriod(true);
    EXPECT_TRUE(o.fShowOrderTouple[5].Show);
    EXPECT_TRUE(o.GetShowPeriod());
}

// Field types without a show-order array, and positions outside 1..6, are reported through the
// interaction with a fixed text. They change nothing.
TEST(TableOptionsTest, WrongKindOrPositionIsReportedAndChangesNothing)
{
    TRecordingInteraction rec;
    TDefaultInteractionScope scope(&rec);
    TTableOptions o;
    const TTableOptions before = o;
    int width = 7;
    bool show = true;
    EXPECT_EQ(o.GetShowOrder(rtRule, 1, width, show), rtAny);
    // On a wrong call the out parameters are cleared, not left at their earlier 7 and true.
    EXPECT_EQ(width, 0);
    EXPECT_FALSE(show);
    o.GetShowOrder(rtTeacher, 7, width, show);
    o.SetShowOrder(rtPeriod, 1, 50, true, rtRule);
    o.SetShowOrder(rtClas, 0, 50, true, rtRule);
    // The two Get calls and the two Set calls give one message each, in call order.
    EXPECT_EQ(rec.Messages(), (QStringList{QStringLiteral("GetShowOrderArray called with wrong param!"),
                                           QStringLiteral("GetShowOrderArray called with wrong param!"),
                                           QStringLiteral("SetShowOrder called with wrong param!"),
                                           QStringLiteral("SetShowOrder called with wrong param!")}));
    EXPECT_EQ(o.fShowOrderClas, before.fShowOrderClas);
    EXPECT_EQ(o.fShowWidth, before.fShowWidth);
}

// The free periods allowed are days times (hours - 2): 5 * 6 = 30, 5 * 1 = 5, and with 2 hours
// there are none. Positions are days times hours: 5 * 8 = 40.
TEST(TableOptionsTest, FreePeriodAndPositionLimits)
{
    EXPECT_EQ(TTableOptions::MaxFreePeriods(5, 8), 30);
    EXPECT_EQ(TTableOptions::MaxFreePeriods(5, 2), 0);
    EXPECT_EQ(TTableOptions::MaxFreePeriods(5, 3), 5);
    EXPECT_EQ(TTableOptions::MaxPositions(5, 8), 40);
}
