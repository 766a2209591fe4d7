#include "model/ui_text_table.h"
#include "model/ui_texts.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

namespace {

// GetUIText reads process-wide state; every test starts from a clean slate
// and leaves one behind.
class UITextsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset()
    {
        ShowTxtId = false;
        for (QString& p : TextParams) p.clear();
    }
};

// 194: unplaced bindings after filling (count, first class).
// 241: a value out of range (minimum, maximum, new value).
const QString kUnplaced = QStringLiteral("%1 bindinger kunne ikke placeres. Den første tilhører klasse %2.");
const QString kOutOfRange = QStringLiteral("Værdien skal ligge mellem %1 og %2. Den er sat til %3.");

TEST_F(UITextsTest, MissingNumberGivesMarker)
{
    const int pastEnd = DanishUITexts[DanishUITextCount - 1].Number + 1;
    for (int n : {1, -5, pastEnd, 100000}) {
        SCOPED_TRACE(n);
        ASSERT_FALSE(HasUIText(n));
        EXPECT_EQ(GetUIText(n), QStringLiteral("(missing txt:%1)").arg(n));
        EXPECT_EQ(GetUIText(n, QStringLiteral("x")), QStringLiteral("(missing txt:%1)").arg(n));
    }
}

TEST_F(UITextsTest, PlaceholdersTakeTextParams)
{
    ASSERT_EQ(GetUIText(241, QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("%3")), kOutOfRange);

    TextParams[0] = QStringLiteral("1");
    TextParams[1] = QStringLiteral("40");
    TextParams[2] = QStringLiteral("40");
    const QString expected = QStringLiteral("Værdien skal ligge mellem 1 og 40. Den er sat til 40.");
    EXPECT_EQ(GetUIText(241), expected);
    // The parameters stay until the next caller overwrites them.
    EXPECT_EQ(TextParams[0], QStringLiteral("1"));
    EXPECT_EQ(GetUIText(241), expected);
}

TEST_F(UITextsTest, ExplicitParametersLeaveTextParamsAlone)
{
    TextParams[0] = QStringLiteral("stale");
    TextParams[1] = QStringLiteral("stale");

    EXPECT_EQ(GetUIText(194, QStringLiteral("7"), QStringLiteral("8a")),
              QStringLiteral("7 bindinger kunne ikke placeres. Den første tilhører klasse 8a."));
    EXPECT_EQ(TextParams[0], QStringLiteral("stale"));
    EXPECT_EQ(TextParams[1], QStringLiteral("stale"));
    // An omitted parameter is empty, not the one in TextParams.
    EXPECT_EQ(GetUIText(194, QStringLiteral("7")),
              QStringLiteral("7 bindinger kunne ikke placeres. Den første tilhører klasse ."));
}

TEST_F(UITextsTest, ParameterContainingPlaceholderStaysLiteral)
{
    ASSERT_EQ(GetUIText(194, QStringLiteral("%1"), QStringLiteral("%2")), kUnplaced);

    EXPECT_EQ(GetUIText(194, QStringLiteral("%2"), QStringLiteral("8a")),
              QStringLiteral("%2 bindinger kunne ikke placeres. Den første tilhører klasse 8a."));
    TextParams[0] = QStringLiteral("50%3");
    TextParams[1] = QStringLiteral("%1");
    TextParams[2] = QStringLiteral("9");
    EXPECT_EQ(GetUIText(241), QStringLiteral("Værdien skal ligge mellem 50%3 og %1. Den er sat til 9."));
}

TEST_F(UITextsTest, ShowTxtIdPrefixesNumber)
{
    const QString plain = GetUIText(194, QStringLiteral("7"), QStringLiteral("8a"));
    const QString first = GetUIText(DanishUITexts[0].Number);

    ShowTxtId = true;
    EXPECT_EQ(GetUIText(194, QStringLiteral("7"), QStringLiteral("8a")), QStringLiteral("194:") + plain);
    EXPECT_EQ(GetUIText(DanishUITexts[0].Number), QString::number(DanishUITexts[0].Number) + QLatin1Char(':') + first);
}

// The lookup is a binary search, so the order is what makes every entry
// reachable; texts must also survive the trip from UTF-8 and use no
// placeholder that is never filled in.
TEST(UITextTable, WellFormed)
{
    ASSERT_GT(DanishUITextCount, 0);
    for (int i = 0; i < DanishUITextCount; ++i) {
        const TUITextEntry& e = DanishUITexts[i];
        SCOPED_TRACE(e.Number);
        if (i > 0) EXPECT_LT(DanishUITexts[i - 1].Number, e.Number);
        ASSERT_NE(e.Text, nullptr);
        const QString text = QString::fromUtf8(e.Text);
        EXPECT_FALSE(text.trimmed().isEmpty());
        EXPECT_EQ(text.toUtf8(), QByteArray(e.Text)) << "not valid UTF-8";
        EXPECT_TRUE(HasUIText(e.Number));
        for (int k = 0; k + 1 < text.size(); ++k) {
            if (text[k] == QLatin1Char('%') && text[k + 1].isDigit()) {
                EXPECT_TRUE(text[k + 1] >= QLatin1Char('1') && text[k + 1] <= QLatin1Char('3'))
                    << "placeholder %" << text[k + 1].toLatin1();
            }
        }
    }
}

// Texts the core model shows without any window: the comments of the
// no-resource entries and the names and comments of the built-in rules.
TEST(UITextTable, HoldsTextsOfBuiltInResources)
{
    for (int n : {392, 400, 401, 402, 405, 549, 550, 551, 552, 553, 554, 555, 556, 557, 558}) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(HasUIText(n));
        EXPECT_FALSE(GetUIText(n).contains(QLatin1Char('%')));
    }
}

} // namespace
