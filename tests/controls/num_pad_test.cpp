/*
 * Exercises the numeric pad control on the offscreen platform: how the "+10" key pages the ten
 * keys through values above ten, which keys are enabled on each page, what the click callback
 * receives, the key size worked out for an area, where the keys are placed, and which keyboard
 * presses the pad consumes in each handle mode. The tests observe the pad only through Keys(),
 * Plus10Key(), the static AutoSizeFor and HandleKeyDown, with clicks caught by OnNumKeyClick and
 * unconsumed presses by SaveFormOnKeyDown. Every widget is built only after the offscreen
 * application exists, which the fixture or the parameterised test ensures.
 */
#include "controls/num_pad.h"
#include "tests/support/offscreen_app.h"

#include <QKeyEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {
// Key captions in the order of Keys(), so a comparison with Range checks both the values and their
// order.
QStringList Captions(const TNumPadCtrl& pad)
{
    QStringList out;
    for (const QPushButton* k : pad.Keys()) out << k->text();
    return out;
}

// Decimal strings from `from` to `to`, both included; an empty list when `from` is greater than
// `to`.
QStringList Range(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i) out << QString::number(i);
    return out;
}
} // namespace

// Only ensures the offscreen application before any pad is built; every test makes its own pad.
class NumPadTest : public ::testing::Test {
protected:
    NumPadTest() { EnsureOffscreenApp(); }
};

TEST_F(NumPadTest, PlusTenMovesTheKeysOnAndBack)
{
    TNumPadCtrl pad;
    // Each click is recorded as (isNumber, value, index) in the order the callback fires.
    std::vector<std::tuple<bool, int, int>> clicks;
    pad.OnNumKeyClick = [&clicks](bool isNumber, int value, int index) { clicks.emplace_back(isNumber, value, index); };
    // A maximum of 12 is above ten, so the pad shows ten keys and a "+10" key; a maximum of 7
    // shows seven keys and no "+10".
    pad.SetMaxKey(12);
    ASSERT_EQ(pad.Keys().size(), 10);
    ASSERT_NE(pad.Plus10Key(), nullptr);
    EXPECT_EQ(Captions(pad), Range(1, 10));

    // The "+10" click reports itself as (false, 0, 11) and moves the captions to 11..20.
    pad.Plus10Key()->click();
    EXPECT_EQ(Captions(pad), Range(11, 20));
    // On this page only 11 and 12 are within the maximum of 12, so only the first two keys are
    // enabled.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(pad.Keys()[i]->isEnabled(), i < 2) << i;
    // Second key on the second page: value 12, reported with index 2, so the callback's index
    // counts from one and not from zero.
    pad.Keys()[1]->click();
    pad.Keys()[5]->click(); // 16 is disabled: nothing
    // A second "+10" click brings the captions back to 1..10, where every value is within 12 and
    // every key is enabled again.
    pad.Plus10Key()->click();
    EXPECT_EQ(Captions(pad), Range(1, 10));
    for (const QPushButton* k : pad.Keys()) EXPECT_TRUE(k->isEnabled());
    pad.Keys()[9]->click();

    using C = std::tuple<bool, int, int>;
    // Trace: "+10" gives (false, 0, 11), key 12 gives (true, 12, 2), the disabled key 16 gives
    // nothing, "+10" again gives (false, 0, 11), and the tenth key gives (true, 10, 10).
    EXPECT_EQ(clicks, (std::vector<C>{C{false, 0, 11}, C{true, 12, 2}, C{false, 0, 11}, C{true, 10, 10}}));

    // Up to ten values: no "+10".
    pad.SetMaxKey(7);
    EXPECT_EQ(pad.Keys().size(), 7);
    EXPECT_EQ(pad.Plus10Key(), nullptr);
}

// One layout: the number of keys, whether a "+10" row is added, the area's width and height, the
// spacing between keys, and the expected side of a square key.
struct TKeySizeCase {
    int Keys;
    bool Plus10;
    int Width, Height, Spacing;
    int Size;
};
class NumPadSizeTest : public ::testing::TestWithParam<TKeySizeCase> {};
// AutoSizeFor is static, so no widget and no application are needed here.
TEST_P(NumPadSizeTest, AutomaticKeySize)
{
    const TKeySizeCase& c = GetParam();
    EXPECT_EQ(TNumPadCtrl::AutoSizeFor(c.Keys, c.Plus10, c.Width, c.Height, c.Spacing), c.Size);
}
// The expected sizes fit the smaller of (extent minus spacings) divided by keys per line: three
// keys in one row give (130 - 2*5)/3 = 40; eight keys in two rows of four give min((130 - 15)/4,
// (76 - 5)/2) = 28; ten keys plus "+10" in three rows give min((130 - 20)/5, (76 - 10)/3) = 22.
INSTANTIATE_TEST_SUITE_P(Layouts, NumPadSizeTest,
                         ::testing::Values(TKeySizeCase{3, false, 130, 76, 5, 40},   // one row, width decides
                                           TKeySizeCase{2, false, 130, 30, 5, 30},   // one row, height decides
                                           TKeySizeCase{8, false, 130, 76, 5, 28},   // two rows of 4
                                           TKeySizeCase{5, false, 200, 76, 5, 35},   // two rows of 3
                                           TKeySizeCase{10, true, 130, 76, 5, 22})); // 2 x 5 and "+10"

TEST_F(NumPadTest, KeysAreLaidOutCentredInRows)
{
    TNumPadCtrl pad;
    // The size is set before the keys, so eight keys are laid out in 130 by 76, the area the size
    // table puts in two rows of four.
    pad.resize(130, 76);
    pad.SetMaxKey(8);
    // Two rows: keys at odd positions below.
    EXPECT_EQ(pad.Keys()[0]->y(), pad.Keys()[2]->y());
    EXPECT_GT(pad.Keys()[1]->y(), pad.Keys()[0]->y());
    // Keys 0 and 1 share a column: consecutive keys go down before they go across.
    EXPECT_EQ(pad.Keys()[0]->x(), pad.Keys()[1]->x());
    const int left = pad.Keys()[0]->x();
    // QRect::right() is the last pixel inside the key, hence the extra 1 when the right margin is
    // taken from the width.
    const int right = pad.width() - pad.Keys()[7]->geometry().right() - 1;
    // A tolerance of one pixel allows for an odd number of pixels left over after the keys.
    EXPECT_LE(std::abs(left - right), 1);

    // Fifteen values need the "+10" key and ten keys.
    pad.SetMaxKey(15);
    // "+10" under two rows of five, as wide as five keys and four spacings.
    const QRect plus = pad.Plus10Key()->geometry();
    EXPECT_EQ(plus.left(), pad.Keys()[0]->x());
    EXPECT_EQ(plus.right(), pad.Keys()[4]->geometry().right());
    EXPECT_GT(plus.top(), pad.Keys()[5]->geometry().bottom());
}

// One key press: the pad's handle mode, the Qt key and modifiers sent, whether HandleKeyDown
// should consume it, and the value it should click.
struct TKeyCase {
    THandleKeyDown Mode;
    int Key;
    Qt::KeyboardModifiers Mods;
    bool Consumed;
    int Value; // value clicked, 0 for none
};
class NumPadKeyTest : public ::testing::TestWithParam<TKeyCase> {};
TEST_P(NumPadKeyTest, KeypadPressesKeysWhenTheModeAllows)
{
    // This parameterised test has no fixture, so it ensures the offscreen application itself.
    EnsureOffscreenApp();
    const TKeyCase& c = GetParam();
    TNumPadCtrl pad;
    pad.SetMaxKey(10);
    pad.SetHandleMode(c.Mode);
    int value = 0, passedOn = 0;
    pad.OnNumKeyClick = [&value](bool, int v, int) { value = v; };
    // A press the pad does not consume is expected to reach SaveFormOnKeyDown exactly once; a
    // consumed press never reaches it.
    pad.SaveFormOnKeyDown = [&passedOn](QKeyEvent*) { ++passedOn; };
    QKeyEvent event(QEvent::KeyPress, c.Key, c.Mods);
    // HandleKeyDown returns whether it consumed the press.
    EXPECT_EQ(pad.HandleKeyDown(&event), c.Consumed);
    EXPECT_EQ(value, c.Value);
    EXPECT_EQ(passedOn, c.Consumed ? 0 : 1);
}
// Numeric takes keypad digits with no other modifier, and keypad 0 clicks the tenth key, value 10;
// AltNumeric needs Alt together with the keypad; MouseOnly consumes no press.
INSTANTIATE_TEST_SUITE_P(
    Modes, NumPadKeyTest,
    ::testing::Values(TKeyCase{THandleKeyDown::Numeric, Qt::Key_3, Qt::KeypadModifier, true, 3},
                      TKeyCase{THandleKeyDown::Numeric, Qt::Key_0, Qt::KeypadModifier, true, 10},
                      TKeyCase{THandleKeyDown::Numeric, Qt::Key_3, Qt::NoModifier, false, 0}, // not the keypad
                      TKeyCase{THandleKeyDown::Numeric, Qt::Key_3, Qt::KeypadModifier | Qt::ShiftModifier, false, 0},
                      TKeyCase{THandleKeyDown::AltNumeric, Qt::Key_3, Qt::KeypadModifier, false, 0},
                      TKeyCase{THandleKeyDown::AltNumeric, Qt::Key_4, Qt::KeypadModifier | Qt::AltModifier, true, 4},
                      TKeyCase{THandleKeyDown::MouseOnly, Qt::Key_3, Qt::KeypadModifier, false, 0}));
