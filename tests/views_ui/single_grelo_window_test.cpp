// The main window's command opens the normal view on the open timetable,
// modally; closing it clears the view's undo steps.
#include "tests/shell/main_window_fixture.h"

#include "model/kodata.h"
#include "shell/program_windows.h"
#include "views_ui/normal_view.h"

#include <QLabel>
#include <QTest>

namespace {
class SingleGreloWindowTest : public MainWindowFixture {};

TEST_F(SingleGreloWindowTest, TheCommandOpensTheViewOnTheNoTeacherTimetable)
{
    ASSERT_TRUE(Window().LoadDocument(WriteSchool(QStringLiteral("skole.grl")), true));
    TProgramWindows windows(Window(), document);
    Window().SetButtonsActive(true);
    ASSERT_TRUE(Enabled("SingleTableButton"));
    ASSERT_TRUE(Enabled("Faggrelo1"));
    bool shown = false;
    driver.Then<TSingleGrelo>([&](TSingleGrelo* view) {
        shown = true;
        // With no resource remembered: the lessons without a teacher.
        EXPECT_EQ(view->ViewRessource(), document.Data()->NoTeacher);
        EXPECT_EQ(view->NameLabel()->text(), document.Data()->NoTeacher->ResName);
        // Ctrl+PgDn goes on to the first teacher.
        QTest::keyClick(view->Grid(), Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(view->ViewRessource(), document.Data()->GetNextRessource(document.Data()->NoTeacher));
        QTest::keyClick(view, Qt::Key_Escape);
    });
    Trigger("SingleTableButton");
    EXPECT_TRUE(shown);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(document.Moves().GetBookMarkLibrary().GetCount(), 0);
}
} // namespace
