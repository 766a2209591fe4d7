// The overview read with the mouse: colour matching in the current column
// through the drop-down over a header, the hints over headers and lessons,
// the donkey's ear of a crowded cell, and the logic report on F12.
#include "overview_fixture.h"

#include "controls/lesson_cell_painter.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "planning/fault_list.h"
#include "planning_ui/logic_report_form.h"
#include "shell/program_windows.h"
#include "views_ui/normal_view.h"
#include "controls/ui_services.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QToolTip>
#include <set>
#include <gtest/gtest.h>

namespace {
class OverviewHintsTest : public OverviewFixture {
protected:
    void TearDown() override
    {
        // The match table is the program's: the next test starts without matching.
        for (TRessourceType t : {rtTeacher, rtClas, rtRoom, rtSubject}) SetColorMatchType(t, rtAny);
        OverviewFixture::TearDown();
    }
    int ColOf(const TGreloObject* r) const
    {
        for (int c = 1; c <= w->Columns().Count(); ++c)
            if (w->RessourceFromCol(c) == r) return c;
        return -1;
    }
    // Pixels of the cell painted in the match colour, as the user sees the grid.
    int MatchPixels(int col, int row)
    {
        const QRect r = w->TableGrid->CellRect(col, row);
        const QImage image = w->TableGrid->viewport()->grab().toImage();
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (image.valid(x, y) && image.pixelColor(x, y) == MatchColor()) ++n;
        return n;
    }
    bool Matched(int col, int row)
    {
        const QRect r = w->TableGrid->CellRect(col, row);
        return MatchPixels(col, row) > r.width() * r.height() / 4;
    }
    // The hint the grid shows when the mouse rests at a viewport point.
    QString HintAt(const QPoint& at)
    {
        QWidget* vp = w->TableGrid->viewport();
        QTest::mouseMove(vp, at);
        QHelpEvent help(QEvent::ToolTip, at, vp->mapToGlobal(at));
        QCoreApplication::sendEvent(vp, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    void Click(int col, int row)
    {
        w->TableGrid->ScrollToCell(col, row);
        QTest::mouseClick(w->TableGrid->viewport(), Qt::LeftButton, {}, w->TableGrid->CellRect(col, row).center());
    }
};

// A placed one-hour binding with a class and a subject, of a teacher who
// teaches the same class at another hour.
struct TMatchCase {
    TTouple* Lesson = nullptr;
    TTouple* SameClass = nullptr;
};

TMatchCase FindMatchCase(TKoData& d)
{
    for (TTouple* a : d.ToupleList) {
        if (!a->IsStart() || !a->Scheduled() || a->GetModuleSize() != 1 || a->Teacher() == d.NoTeacher ||
            a->Clas() == d.NoClas || a->Subject() == d.NoSubject)
            continue;
        for (TTouple* b : d.ToupleList)
            if (b->IsStart() && b->Scheduled() && b->Teacher() == a->Teacher() && b->Clas() == a->Clas() &&
                (b->Day() != a->Day() || b->Hour() != a->Hour()))
                return {a, b};
    }
    return {};
}
} // namespace

TEST_F(OverviewHintsTest, TheHeadersDropDownSetsColourMatchingOfTheCurrentColumnOnly)
{
    Open();
    const TMatchCase c = FindMatchCase(D());
    ASSERT_NE(c.Lesson, nullptr);
    const int col = ColOf(c.Lesson->Teacher());
    ASSERT_GE(col, 1);
    const int here = RowOf(c.Lesson->Day(), c.Lesson->Hour());
    const int there = RowOf(c.SameClass->Day(), c.SameClass->Hour());
    // Another teacher's cell with the same class: outside the current column.
    int otherCol = -1, otherRow = -1;
    for (TTouple* t : D().ToupleList)
        if (t->Scheduled() && t->Clas() == c.Lesson->Clas() && t->Teacher() != c.Lesson->Teacher() &&
            ColOf(t->Teacher()) >= 1) {
            otherCol = ColOf(t->Teacher());
            otherRow = RowOf(t->Day(), t->Hour());
        }
    ASSERT_GE(otherCol, 1);

    Click(col, here);
    EXPECT_FALSE(Matched(col, there)) << "no matching until a type is chosen";

    // Resting over the header brings the drop-down to its top-left corner.
    QComboBox* match = w->cbColorMatchRessource;
    w->TableGrid->ScrollToCell(col, here);
    const QRect header = w->TableGrid->CellRect(col, 0);
    QTest::mouseMove(w->TableGrid->viewport(), header.center() + QPoint(header.width() / 4, 0));
    ASSERT_TRUE(match->isVisible());
    EXPECT_EQ(match->geometry().topLeft(), header.topLeft());
    EXPECT_EQ(match->currentText(), QStringLiteral("-"));
    // A click opens its list; "Klasse" is chosen there with the keys.
    QTest::mouseClick(match, Qt::LeftButton);
    QAbstractItemView* list = match->view();
    ASSERT_TRUE(list->isVisible());
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(match->currentText(), GetUIText(87));
    EXPECT_EQ(ColorMatchType(rtTeacher), rtClas);
    EXPECT_EQ(match->toolTip(), GetUIText(223) + QStringLiteral(": ") + GetUIText(87));

    EXPECT_TRUE(Matched(col, there)) << "the teacher meets the class again there";
    w->TableGrid->ScrollToCell(otherCol, otherRow);
    EXPECT_FALSE(Matched(otherCol, otherRow)) << "another column is not matched";
    // Off the headers the drop-down goes.
    QTest::mouseMove(w->TableGrid->viewport(), w->TableGrid->CellRect(otherCol, otherRow).center());
    EXPECT_FALSE(match->isVisible());

    // With the other column current, the first is no longer coloured.
    Click(otherCol, otherRow);
    w->TableGrid->ScrollToCell(col, there);
    EXPECT_FALSE(Matched(col, there));
}

TEST_F(OverviewHintsTest, HintsNameTheInvolvedResourcesTheFaultAndTheBindingsComposition)
{
    // One lesson's class is blocked red at its hour: a fault of the class in
    // its teacher's column.
    QString teacherName;
    int day = 0, hour = 0;
    path = WriteSchool(QStringLiteral("hints.grl"), [&](TKoData& d) {
        const TMatchCase c = FindMatchCase(d);
        ASSERT_NE(c.Lesson, nullptr);
        teacherName = c.Lesson->Teacher()->ResName;
        day = c.Lesson->Day();
        hour = c.Lesson->Hour();
        c.Lesson->Clas()->SetBlock(day, hour, bvRedBlocking);
    });
    ASSERT_TRUE(document.Open(path, true));
    w = std::make_unique<TMultiGrelo>(document);
    w->LineUp(rtTeacher);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    TTeacher* teacher = nullptr;
    for (TTeacher* t : D().TeacherList)
        if (t->ResName == teacherName) teacher = t;
    ASSERT_NE(teacher, nullptr);
    const int col = ColOf(teacher);
    ASSERT_GE(col, 1);

    // Over the header: the teacher's classes, one per line.
    w->TableGrid->ScrollToCell(col, 1);
    const QRect header = w->TableGrid->CellRect(col, 0);
    const QString headerHint = HintAt(QPoint(header.right() - 3, header.center().y()));
    std::set<QString> classes;
    for (TTouple* t : D().ToupleList)
        if (t->Teacher() == teacher && t->Clas() != D().NoClas) classes.insert(t->Clas()->ResName);
    const QStringList lines = headerHint.split(QLatin1Char('\n'));
    EXPECT_EQ(std::set<QString>(lines.begin(), lines.end()), classes) << headerHint.toStdString();

    // Over the lesson the class's text names the red blocking.
    const int row = RowOf(day, hour);
    ASSERT_NE(w->ToupleAtCell(col, row), nullptr);
    auto hintOver = [&](int r) {
        w->TableGrid->ScrollToCell(col, r);
        return HintAt(w->TableGrid->CellRect(col, r).topLeft() + QPoint(4, 3));
    };
    EXPECT_EQ(hintOver(row), GetUIText(453));
    // Over a lesson without a fault: the binding's composition, one lesson
    // per line and the hours apart by an empty line; the lesson under the
    // mouse keeps its brackets.
    bool composition = false, twoHours = false;
    for (int r = 1; r < w->TableGrid->RowCount(); ++r) {
        TTouple* t = w->ToupleAtCell(col, r);
        if (!t || r == row) continue;
        const QString hint = hintOver(r);
        if (!hint.contains(t->ToString())) continue;
        composition = true;
        const TTouple* start = t->StartTouple() ? t->StartTouple() : t;
        const int hours = start->GetModuleSize();
        EXPECT_EQ(hint.count(QStringLiteral("\n\n")), hours - 1) << hint.toStdString();
        twoHours = twoHours || hours > 1;
    }
    EXPECT_TRUE(composition) << "some lesson of the teacher has no fault";
    EXPECT_TRUE(twoHours) << "the sample's teacher has a binding of several hours";
    // An empty cell has no hint.
    for (int r = 1; r < w->TableGrid->RowCount(); ++r)
        if (!w->ToupleAtCell(col, r)) {
            // (A tooltip shown before fades with a delay: the grid's own answer.)
            w->TableGrid->ScrollToCell(col, r);
            EXPECT_TRUE(w->HintAt(w->TableGrid->CellRect(col, r).center()).isEmpty());
            break;
        }
}

TEST_F(OverviewHintsTest, TheDonkeysEarShowsTheCellsBindingsAndStepsThroughThem)
{
    // A teacher's second one-hour binding moved onto the hour of the first.
    QString teacherName;
    int day = 0, hour = 0;
    path = WriteSchool(QStringLiteral("oeret.grl"), [&](TKoData& d) {
        for (TTouple* a : d.ToupleList) {
            if (!a->IsStart() || !a->Scheduled() || a->GetModuleSize() != 1 || a->Teacher() == d.NoTeacher) continue;
            for (TTouple* b : d.ToupleList)
                if (b != a && b->IsStart() && b->Scheduled() && b->GetModuleSize() == 1 && b->Teacher() == a->Teacher() &&
                    !b->Unmovable()) {
                    const int fromDay = b->Day(), fromHour = b->Hour();
                    d.ResetDeltaVars();
                    d.RemoveModule(b);
                    const bool moved = d.SetModule(b, a->Day(), a->Hour()) == 0;
                    if (!moved) d.SetModule(b, fromDay, fromHour);
                    d.UpdateTotals();
                    if (!moved) continue;
                    teacherName = a->Teacher()->ResName;
                    day = a->Day();
                    hour = a->Hour();
                    return;
                }
        }
    });
    ASSERT_FALSE(teacherName.isEmpty());
    ASSERT_TRUE(document.Open(path, true));
    w = std::make_unique<TMultiGrelo>(document);
    w->LineUp(rtTeacher);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    int col = -1;
    for (int c = 1; c <= w->Columns().Count(); ++c)
        if (w->RessourceFromCol(c) && w->RessourceFromCol(c)->ResName == teacherName) col = c;
    ASSERT_GE(col, 1);
    const int row = RowOf(day, hour);
    std::set<TTouple*> bindings;
    for (TTouple* t : D().ToupleList)
        if (t->IsStart() && t->Day() == day && t->Hour() == hour && t->Teacher()->ResName == teacherName) bindings.insert(t);
    ASSERT_EQ(bindings.size(), 2u);

    Click(col, row);
    const QRect cell = w->TableGrid->CellRect(col, row);
    const QPoint ear = cell.bottomRight() - QPoint(2, 2);
    // The hint lists both lessons; the cursor is the pointing hand.
    const QString hint = HintAt(ear);
    for (TTouple* b : bindings) EXPECT_TRUE(hint.contains(b->ToString())) << hint.toStdString();
    EXPECT_EQ(w->TableGrid->viewport()->cursor().shape(), Qt::PointingHandCursor);

    // A click on the ear shows the other binding, a second click the first again.
    TTouple* first = w->ToupleAtCell(col, row);
    ASSERT_TRUE(bindings.count(first));
    QTest::mouseClick(w->TableGrid->viewport(), Qt::LeftButton, {}, ear);
    TTouple* second = w->ToupleAtCell(col, row);
    EXPECT_NE(second, first);
    EXPECT_TRUE(bindings.count(second));
    QTest::mouseClick(w->TableGrid->viewport(), Qt::LeftButton, {}, ear);
    EXPECT_EQ(w->ToupleAtCell(col, row), first);
    // Clicking the ear moves nothing.
    for (TTouple* b : bindings) EXPECT_EQ(std::make_pair(b->Day(), b->Hour()), std::make_pair(day, hour));
}

TEST_F(OverviewHintsTest, F12ShowsTheLogicReportOfTheColumnsClassAndTimetableAsksForTheNormalView)
{
    TProgramWindows windows(Window(), document);
    QString blockedName;
    path = WriteSchool(QStringLiteral("logik.grl"), [&blockedName](TKoData& d) {
        // Every hour of one class blocked red: no usable hour for its lessons.
        TClas* c = d.ClasList[1];
        blockedName = c->ResName;
        for (int day = 1; day <= d.Greloperiod(); ++day)
            for (int hour = 1; hour <= d.Grelotimer(); ++hour) c->SetBlock(day, hour, bvRedBlocking);
    });
    ASSERT_TRUE(document.Open(path, true));
    TGreloObject* blocked = D().ClasList[1];
    document.Grelo()->Extras.OverviewColumns = {blocked};
    int findings = 0;
    bool stayed = false;
    QString timetableItem;
    driver.Then<TMultiGrelo>([&](TMultiGrelo* m) {
        m->TableGrid->setFocus();
        m->TableGrid->SetCurrent(1, 1);
        QTest::keyClick(m->TableGrid, Qt::Key_F12);
        stayed = m->isVisible();
        // "Timetable" of the cell menu: the normal view of the column's class.
        QTest::keyClick(m->TableGrid, Qt::Key_Return);
        QAction* normal = nullptr;
        for (QAction* a : m->TablePopUp->actions())
            if (a->text() == GetUIText(541)) normal = a;
        if (!normal) {
            ADD_FAILURE() << "no item for the normal view";
            m->TablePopUp->hide();
            m->reject();
            return;
        }
        timetableItem = normal->text();
        QTest::mouseClick(m->TablePopUp, Qt::LeftButton, {}, m->TablePopUp->actionGeometry(normal).center());
    });
    driver.Then<TLogicReport>([&](TLogicReport* report) {
        findings = static_cast<int>(report->Findings().size());
        for (const TFaultObject& f : report->Findings()) EXPECT_EQ(f.Ressource, blocked);
        report->reject();
    });
    TGreloObject* shownNext = nullptr;
    driver.Then<TSingleGrelo>([&](TSingleGrelo* view) {
        shownNext = view->ViewRessource();
        view->reject();
    });
    Trigger("Oversigtsgrelo1");
    // The main window answers the request once the overview has closed.
    for (int i = 0; i < 20 && !driver.Done(); ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(driver.Unexpected.isEmpty()) << driver.Unexpected.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(findings, 0);
    EXPECT_TRUE(stayed) << "no go-to: the view stays";
    EXPECT_EQ(timetableItem, GetUIText(541));
    EXPECT_EQ(shownNext, blocked);
}
