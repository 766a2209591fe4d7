/*
 * Tests drive the binding editor the way a user would, with clicks and keys. The fixture builds a
 * small school with a joined double lesson and a single lesson, opens it as the document and
 * records its serialized bytes. Edit registers the test's actions with the fixture's driver, to
 * run on the open editor, and then calls EditBinding, whose result says whether a new binding was
 * made. After the editor closes, each test checks the lessons, their placement, the holding boxes
 * in use, the file bytes and the recounted totals.
 */
#include "binding_windows_fixture.h"

#include "bindings_ui/binding_editor.h"
#include "bindings_ui/binding_scroll_box.h"
#include "persistence/timetable_file.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Serializes with empty extras, so comparing two results shows whether any lesson data changed.
QByteArray Bytes(const TKoData& d) { return WriteTimetable(d, TTimetableExtras{}); }

// Picks the entry by name the way a user does: opens the list and clicks it.
void Choose(QComboBox* combo, const QString& name)
{
    // findText gives -1 when the name is missing; the assert then returns from Choose only, and
    // the test goes on with the failure recorded.
    const int target = combo->findText(name);
    ASSERT_GE(target, 0) << name.toStdString();
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    const QModelIndex index = view->model()->index(target, 0);
    // The row is scrolled into view first, so that its visual rectangle lies inside the viewport
    // before the click.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
    combo->hidePopup();
}

QPoint Line(const TBindingPanel& p, int line) { return QPoint(20, line * p.TextHeight() + p.TextHeight() / 2 + 1); }
} // namespace

// A placed double lesson in which AN teaches 1a and BO 1b in parallel (day
// 2, hours 3-4), and a single hour of CE for 1a on day 1.
class BindingEditorTest : public BindingWindowsFixture {
protected:
    BindingEditorTest()
    {
        TSchoolBuilder s;
        c1a = s.Class(QStringLiteral("1a"));
        c1b = s.Class(QStringLiteral("1b"));
        an = s.Teacher(QStringLiteral("AN"));
        bo = s.Teacher(QStringLiteral("BO"));
        ce = s.Teacher(QStringLiteral("CE"));
        s.Teacher(QStringLiteral("DO"));
        s.Rule(QStringLiteral("R1"));
        TTouple* a = s.Binding(2, c1a, an);
        TTouple* b = s.Binding(2, c1b, bo);
        // The joined binding is the double lesson `course`. Its two lessons run in parallel, as
        // the class comment describes.
        course = s.Join({{a, 0}, {b, 0}});
        single = s.Binding(1, c1a, ce);
        s.Reset();
        // EXPECT rather than ASSERT, because a constructor cannot return early on a fatal
        // assertion.
        EXPECT_TRUE(s.Place(course, 2, 3));
        EXPECT_TRUE(s.Place(single, 1, 1));
        Open(s);
        editor = std::make_unique<TBindingEditor>(nullptr, &document);
        // Taken after Open, so cancel tests compare against the state the editor started from.
        before = Bytes(Data());
    }

    // Opens the editor on the lesson and lets the user act in it.
    bool Edit(TTouple* t, std::function<void(TBindingEditor&)> act)
    {
        // Registered before EditBinding is called, so the actions run while the editor is open.
        driver.Then<TBindingEditor>([this, act](TBindingEditor* e) {
            act(*e);
            // Never leave a test waiting on the window.
            if (e->isVisible()) {
                ADD_FAILURE() << "the editor stayed open; said: " << ui.Texts().size() << " texts, first "
                              << (ui.Texts().empty() ? -1 : ui.Texts().front());
                e->reject();
            }
        });
        return editor->EditBinding(t);
    }
    // Lists every lesson of the binding as "offset teacher class rule". The list is sorted, so the
    // order of the walk does not matter to comparisons.
    QStringList LessonsOf(TTouple* start)
    {
        QStringList out;
        start->ForEachInBinding([&](TTouple* x) {
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(x->StartOffSet())
                       .arg(x->GetResName(rtTeacher), x->GetResName(rtClas), x->GetResName(rtRule));
        });
        out.sort();
        return out;
    }

    TClas *c1a = nullptr, *c1b = nullptr;
    TTeacher *an = nullptr, *bo = nullptr, *ce = nullptr;
    TTouple *course = nullptr, *single = nullptr;
    std::unique_ptr<TBindingEditor> editor;
    QByteArray before;
};

TEST_F(BindingEditorTest, ATeacherChosenForOneLessonGoesToItsPrimaryBindingAndTheBindingReturnsToItsPlace)
{
    const bool made = Edit(course, [&](TBindingEditor& e) {
        // The whole binding lies on the table, its first hour on the first panel.
        TBindingScrollBox* table = e.SecondaryBindingBox;
        EXPECT_EQ(table->Panel(0)->Count(), 2);
        EXPECT_EQ(table->Panel(1)->Count(), 2);
        // Opening the editor takes one holding box; it must be released again once the editor
        // closes.
        EXPECT_EQ(document.HoldingBoxesInUse(), 1);
        // The binding is off the grid meanwhile.
        EXPECT_FALSE(course->Scheduled());
        // Select AN's lesson of the second hour and choose DO.
        TBindingPanel* p = table->Panel(1);
        // The order of lines within a panel is not fixed, so the line is found by its teacher
        // prefix.
        const int line = p->LineText(0).startsWith(QStringLiteral("AN")) ? 0 : 1;
        QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, Line(*p, line));
        EXPECT_EQ(e.TeacherCombo->currentText(), QStringLiteral("AN"));
        EXPECT_TRUE(e.CBIsPartClas->isEnabled());
        Choose(e.TeacherCombo, QStringLiteral("DO"));
        QTest::mouseClick(e.BtnSave, Qt::LeftButton);
    });
    ASSERT_TRUE(made);
    TTouple* now = editor->NewStartTouple();
    ASSERT_NE(now, nullptr);
    // AN is replaced by DO at both offsets, although only the second hour was selected; BO's
    // lessons stay unchanged.
    EXPECT_EQ(LessonsOf(now), (QStringList{QStringLiteral("0 BO 1b -"), QStringLiteral("0 DO 1a -"),
                                           QStringLiteral("1 BO 1b -"), QStringLiteral("1 DO 1a -")}));
    EXPECT_EQ(now->Day(), 2);
    EXPECT_EQ(now->Hour(), 3);
    EXPECT_EQ(document.HoldingBoxesInUse(), 0);
    // A successful save leaves no bookmarks behind in the move history.
    EXPECT_EQ(document.Moves().GetBookMarkLibrary().GetCount(), 0);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
}

// Changes to teacher, rule, part-class flag, hour and memo are all made, and then cancelled.
TEST_F(BindingEditorTest, CancelRestoresEveryLessonSoThatTheFileIsTheSame)
{
    const bool made = Edit(course, [&](TBindingEditor& e) {
        TBindingPanel* p = e.SecondaryBindingBox->Panel(0);
        QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, Line(*p, 0));
        Choose(e.TeacherCombo, QStringLiteral("CE"));
        Choose(e.RuleCombo, QStringLiteral("R1"));
        QTest::mouseClick(e.CBIsPartClas, Qt::LeftButton);
        // A lesson moved to another hour.
        p->setFocus();
        QTest::keyClick(p, Qt::Key_Down, Qt::ControlModifier);
        e.MemoBox->setFocus();
        QTest::keyClicks(e.MemoBox, QStringLiteral("ny tekst"));
        QTest::mouseClick(e.BtnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(made);
    // Byte equality proves every lesson, resource and memo was put back exactly.
    EXPECT_EQ(Bytes(Data()), before);
    EXPECT_TRUE(course->Scheduled());
    EXPECT_EQ(document.HoldingBoxesInUse(), 0);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
}

TEST_F(BindingEditorTest, ARuleStandsOnlyOnThePrimaryStartLessonAndTheTextIsKept)
{
    const bool made = Edit(course, [&](TBindingEditor& e) {
        // Chosen on BO's second hour, the rule goes to BO's first hour.
        TBindingPanel* p = e.SecondaryBindingBox->Panel(1);
        const int line = p->LineText(0).startsWith(QStringLiteral("BO")) ? 0 : 1;
        QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, Line(*p, line));
        Choose(e.RuleCombo, QStringLiteral("R1"));
        // After the choice, the selected second-hour lesson still shows no rule, because the rule
        // is stored on BO's first hour.
        EXPECT_EQ(e.RuleCombo->currentText(), Data().NoRule->ResName);
        e.MemoBox->setFocus();
        QTest::keyClicks(e.MemoBox, QStringLiteral("Fælles forløb"));
        QTest::mouseClick(e.BtnSave, Qt::LeftButton);
    });
    ASSERT_TRUE(made);
    TTouple* now = editor->NewStartTouple();
    EXPECT_EQ(LessonsOf(now), (QStringList{QStringLiteral("0 AN 1a -"), QStringLiteral("0 BO 1b R1"),
                                           QStringLiteral("1 AN 1a -"), QStringLiteral("1 BO 1b -")}));
    ASSERT_TRUE(now->ResMemo.has_value());
    EXPECT_EQ(*now->ResMemo, QStringList{QStringLiteral("Fælles forløb")});
    EXPECT_TRUE(TotalsMatchRecount(Data()));
}

// Ctrl+Down twice moves AN's second hour from panel 1 to panel 3, leaving panel 2 empty between
// the hours.
TEST_F(BindingEditorTest, AFailedConnectKeepsTheEditorOpenAndCancelStillRestores)
{
    bool stayed = false;
    const bool made = Edit(course, [&](TBindingEditor& e) {
        // 1a's second hour moved two panels on: a gap inside the block.
        TBindingPanel* p = e.SecondaryBindingBox->Panel(1);
        const int line = p->LineText(0).startsWith(QStringLiteral("AN")) ? 0 : 1;
        QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, Line(*p, line));
        QTest::keyClick(p, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(e.SecondaryBindingBox->Panel(2), Qt::Key_Down, Qt::ControlModifier);
        ui.Forget();
        QTest::mouseClick(e.BtnSave, Qt::LeftButton);
        // The failed save must report something and leave the editor open with the moved lesson
        // still on panel 3. Escape then acts as cancel.
        stayed = e.isVisible();
        EXPECT_FALSE(ui.Said.empty());
        EXPECT_EQ(e.SecondaryBindingBox->Panel(3)->Count(), 1);
        QTest::keyClick(&e, Qt::Key_Escape);
    });
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(made);
    EXPECT_EQ(Bytes(Data()), before);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
}

// A red block changes availability while the editor is open, and saving an emptied table returns
// the binding unchanged.
TEST_F(BindingEditorTest, EntriesNotFreeAtTheOldHoursAreDrawnEmbossedAndAnEmptyTableActsAsCancel)
{
    const bool made = Edit(course, [&](TBindingEditor& e) {
        TBindingPanel* p = e.SecondaryBindingBox->Panel(0);
        const int line = p->LineText(0).startsWith(QStringLiteral("AN")) ? 0 : 1;
        QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, Line(*p, line));
        // CE is free on day 2; 1a is free there while the binding is off the grid.
        EXPECT_TRUE(e.EntryAvailable(ce));
        EXPECT_TRUE(e.EntryAvailable(c1a));
        // CE blocked red at hour 4 of day 2: no longer available.
        document.Change(TDocumentChange::Resources, [&](TKoData&) { ce->SetBlock(2, 4, -2); });
        EXPECT_FALSE(e.EntryAvailable(ce));
        // Every lesson taken off the table.
        e.SecondaryBindingBox->Clear();
        QTest::mouseClick(e.BtnSave, Qt::LeftButton);
    });
    EXPECT_FALSE(made);
    EXPECT_TRUE(course->Scheduled());
    EXPECT_EQ(course->Day(), 2);
    EXPECT_EQ(document.HoldingBoxesInUse(), 0);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
}
