#include "main_window_fixture.h"

#include "bindings_ui/binding_dialog.h"
#include "bindings_ui/binding_list_box.h"
#include "model/ui_texts.h"
#include "shell/program_windows.h"

#include <QPushButton>
#include <QTest>

// The bindings command of the main window opens the binding dialog that the
// program's windows made, on the open school.
TEST_F(MainWindowFixture, TheBindingsCommandOpensTheBindingDialog)
{
    TProgramWindows windows(Window(), document);
    ASSERT_TRUE(Window().LoadDocument(WriteSchool(QStringLiteral("skole.grl")), true));
    ASSERT_TRUE(Enabled("MenuBindinger"));
    int listed = -1;
    QString title;
    driver.Then<TBindingDialog>([&](TBindingDialog* d) {
        title = d->windowTitle();
        listed = d->BindingListBox->count();
        QTest::mouseClick(d->BtnClose, Qt::LeftButton);
    });
    Trigger("MenuBindinger");
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(title, GetUIText(42));
    EXPECT_GT(listed, 0);
}
