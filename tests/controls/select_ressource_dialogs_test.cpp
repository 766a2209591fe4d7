// The resource choosers' "Use colours": the items drawn in their resources'
// colours, and the choice kept for the choosers opened later.
#include "controls/select_ressource_dialogs.h"
#include "controls/ctrl_list_box.h"
#include "model/kodata.h"
#include "tests/persistence/settings_sandbox.h"
#include "tests/support/offscreen_app.h"

#include <QAction>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// The colour the list shows a little inside the left edge of the named item.
QColor ShownColour(TCtrlListBox* list, const QString& name)
{
    // Only the first item whose text equals the name is sampled.
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() != name) continue;
        const QRect r = list->visualItemRect(list->item(i));
        const QImage image = list->viewport()->grab().toImage();
        // The point is taken two pixels below the item's top inside its rectangle, in viewport
        // coordinates, which visualItemRect also uses.
        return image.pixelColor(r.left() + r.width() / 2, r.top() + 2);
    }
    // No such item gives an invalid QColor, so an EXPECT_EQ against red fails while an EXPECT_NE
    // passes.
    return {};
}
} // namespace

// The settings sandbox keeps the choice a chooser stores away from other tests, so each test
// starts with colours off.
class ChooserColoursTest : public ::testing::Test {
protected:
    ChooserColoursTest()
    {
        EnsureOffscreenApp();
        teacher = data.AddRessource<TTeacher>(QStringLiteral("AN"));
        // The teacher's colour goes through FromQColor into the model's form; the test compares
        // the drawn pixel with the same components.
        teacher->Color = FromQColor(QColor(200, 40, 40));
    }
    TSettingsSandbox settings;
    TKoData data;
    TTeacher* teacher = nullptr;
};

TEST_F(ChooserColoursTest, UseColoursDrawsTheResourcesColourAndIsKeptForTheNextChooser)
{
    const QColor red(200, 40, 40);
    {
        TSelectNewDlg dlg;
        dlg.SetDocument(&data);
        dlg.RessourceType = rtTeacher;
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        // With fresh settings the first chooser starts without colours, so the item is not drawn
        // red.
        ASSERT_FALSE(dlg.MIResourceColors->isChecked());
        EXPECT_NE(ShownColour(dlg.CtrlListBox, QStringLiteral("AN")), red);
        // The action is one of the list's own actions, which is where the test triggers it.
        ASSERT_TRUE(dlg.CtrlListBox->actions().contains(dlg.MIResourceColors));
        dlg.MIResourceColors->trigger();
        EXPECT_EQ(ShownColour(dlg.CtrlListBox, QStringLiteral("AN")), red);
    }
    {
        // The next chooser starts in colours.
        TSelectNewDlg dlg;
        dlg.SetDocument(&data);
        dlg.RessourceType = rtTeacher;
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        EXPECT_TRUE(dlg.MIResourceColors->isChecked());
        EXPECT_EQ(ShownColour(dlg.CtrlListBox, QStringLiteral("AN")), red);
        dlg.MIResourceColors->trigger();
        EXPECT_NE(ShownColour(dlg.CtrlListBox, QStringLiteral("AN")), red);
    }
    // The second chooser turned colours off last, so a chooser made afterwards, even without a
    // document or being shown, starts unchecked.
    TSelectNewDlg plain;
    EXPECT_FALSE(plain.MIResourceColors->isChecked());
}

TEST_F(ChooserColoursTest, TheChooserOfSeveralResourcesKeepsItsOwnChoice)
{
    {
        // The chooser of several resources stores its choice apart from the one-resource chooser.
        TFormVaelgFlereRessourcer chooser;
        chooser.SetDocument(&data);
        chooser.ListBox->AddRessource(teacher);
        chooser.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
        ASSERT_FALSE(chooser.MIResourceColors->isChecked());
        chooser.MIResourceColors->trigger();
        EXPECT_EQ(ShownColour(chooser.ListBox, QStringLiteral("AN")), QColor(200, 40, 40));
    }
    // No SetDocument here: the item still takes its colour from the teacher added to the list.
    TFormVaelgFlereRessourcer next;
    next.ListBox->AddRessource(teacher);
    next.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
    EXPECT_TRUE(next.MIResourceColors->isChecked());
    EXPECT_EQ(ShownColour(next.ListBox, QStringLiteral("AN")), QColor(200, 40, 40));
    // The one-resource chooser has a choice of its own.
    TSelectNewDlg single;
    // The several-resource chooser was left in colours, yet the one-resource chooser starts
    // unchecked, so the two choices are kept apart.
    EXPECT_FALSE(single.MIResourceColors->isChecked());
}
