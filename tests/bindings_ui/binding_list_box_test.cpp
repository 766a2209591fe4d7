/*
 * Tests for the binding list box, each built on a small school that the fixture opens into the
 * shared document before creating the list, sized and shown so that mouse events reach its
 * viewport. The list shows one row for each hour of a binding, and each row has one line per
 * lesson. Row lines, colours, heights and the touple under a point are read back through the
 * list's accessors. Clicks, drags and drops are driven with QTest, and the fixture's `drags`
 * recorder captures each drag the list starts. Text mode and the pre-filter change what a refill
 * shows, and every change made through the document refills the list.
 */
#include "binding_windows_fixture.h"

#include "bindings_ui/binding_list_box.h"
#include "persistence/table_options.h"

#include <QGuiApplication>

namespace {
// The point in the middle of line `line` of a row (viewport coordinates).
QPoint LinePoint(const TBindingListBox& list, int row, int line)
{
    const QRect r = list.visualItemRect(list.item(row));
    // The bounding box of "Wg" covers both ascent and descent, so it gives one text line's height.
    // The height tests measure h the same way.
    const int h = QFontMetrics(list.font()).boundingRect(QStringLiteral("Wg")).height();
    return QPoint(r.left() + 40, r.top() + 4 + line * h + h / 2);
}

// The row of the binding of a lesson.
int RowOf(TBindingListBox& list, TTouple* t)
{
    // ShowTouple is expected to make the binding's first row current, so currentRow then gives
    // that row. An EXPECT rather than an ASSERT still lets the helper return a value.
    EXPECT_TRUE(list.ShowTouple(t));
    return list.currentRow();
}
} // namespace

// 1a and 1b; AN teaches 1a Danish as a double lesson (unplaced), BO 1b
// mathematics for one hour (placed), and AN and BO teach both classes in
// parallel for three hours (a composite binding, unplaced).
class BindingListBoxTest : public BindingWindowsFixture {
protected:
    BindingListBoxTest()
    {
        TSchoolBuilder s;
        c1a = s.Class(QStringLiteral("1a"));
        c1b = s.Class(QStringLiteral("1b"));
        an = s.Teacher(QStringLiteral("AN"));
        bo = s.Teacher(QStringLiteral("BO"));
        TSubject* da = s.Subject(QStringLiteral("da"));
        TSubject* ma = s.Subject(QStringLiteral("ma"));
        // The one-hour `a` and `b` parts are joined at offset 0 each, so `course` is a single
        // binding whose every hour holds both lessons.
        danish = s.Binding(2, c1a, an, nullptr, da);
        maths = s.Binding(1, c1b, bo, nullptr, ma);
        TTouple* a = s.Binding(3, c1a, an);
        TTouple* b = s.Binding(3, c1b, bo);
        course = s.Join({{a, 0}, {b, 0}});
        s.Reset();
        // Placing maths makes it the only placed binding, which the colour test relies on for the
        // button-face case.
        EXPECT_TRUE(s.Place(maths, 1, 1));
        Open(s);
        // The list has no parent and is owned by the fixture's unique_ptr. It is created after
        // Open, so its first fill reads the opened document.
        list = std::make_unique<TBindingListBox>(nullptr, &document);
        list->resize(360, 400);
        list->show();
    }

    TClas *c1a = nullptr, *c1b = nullptr;
    TTeacher *an = nullptr, *bo = nullptr;
    TTouple *danish = nullptr, *maths = nullptr, *course = nullptr;
    std::unique_ptr<TBindingListBox> list;
};

TEST_F(BindingListBoxTest, ListsOneRowPerHourOfEachBindingOfTheResource)
{
    // The pre-filter is switched on and the counter is connected before SetRessource, so the first
    // fill is both filtered and counted.
    list->SetPreFilter(true);
    int updates = 0;
    QObject::connect(list.get(), &TBindingListBox::updated, [&updates] { ++updates; });
    list->SetRessource(an);
    EXPECT_EQ(updates, 1);
    // The count is 2 rows for the double lesson plus 3 for the course.
    ASSERT_EQ(list->count(), 5); // the double lesson and the three-hour course; not BO's mathematics
    const int d = RowOf(*list, danish);
    EXPECT_EQ(list->RowLines(d), QStringList{QStringLiteral("AN 1a da - -")});
    // The row after the double lesson's first row is its second hour: position 1 of the same
    // binding.
    EXPECT_EQ(list->PositionOfRow(d + 1), 1);
    EXPECT_EQ(list->StartOfRow(d + 1), danish);
    const int c = RowOf(*list, course);
    // Each of the course's three rows lists both of its lessons, AN's for 1a and BO's for 1b.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(list->RowLines(c + k), (QStringList{QStringLiteral("AN 1a - - -"), QStringLiteral("BO 1b - - -")})) << k;

    // Without the pre-filter every binding is listed.
    list->SetPreFilter(false);
    // The count is now 2 + 1 + 3, because BO's maths is listed too. Switching the filter refills
    // the list and emits exactly one more update.
    EXPECT_EQ(list->count(), 6);
    EXPECT_EQ(updates, 2);
}

TEST_F(BindingListBoxTest, RowsTakeTheColourOfTheirModuleSizeUnlessPlaced)
{
    // A null resource lists every binding, so danish, course and maths all have rows here.
    list->SetRessource(nullptr);
    const QColor face = list->palette().color(QPalette::Button);
    // The module size picks the colour: the double lesson and the three-hour course get different
    // fixed shades.
    EXPECT_EQ(list->RowBackground(RowOf(*list, danish), false), QColor(198, 198, 216));
    EXPECT_EQ(list->RowBackground(RowOf(*list, course), false), QColor(180, 180, 210));
    EXPECT_EQ(list->RowBackground(RowOf(*list, maths), false), face); // placed
    // With the selected flag set, the highlight colour wins over the module-size colour.
    EXPECT_EQ(list->RowBackground(RowOf(*list, danish), true), list->palette().color(QPalette::Highlight));
    // A disabled binding is drawn on the button face; an enabled one that
    // fits nowhere on red.
    document.Change(TDocumentChange::Bindings, [this](TKoData&) { danish->SetEnabled(false); });
    EXPECT_EQ(list->RowBackground(RowOf(*list, danish), false), face);
    document.Change(TDocumentChange::Resources, [this](TKoData& d) {
        danish->SetEnabled(true);
        // Every day and hour of 1a gets the block value -2, inside the same change that enables
        // danish again.
        for (int day = 1; day <= d.Greloperiod(); ++day)
            for (int h = 1; h <= d.Grelotimer(); ++h) c1a->SetBlock(day, h, -2);
    });
    EXPECT_EQ(list->RowBackground(RowOf(*list, danish), false), QColor(Qt::red));
}

TEST_F(BindingListBoxTest, ClickingARowMakesItsBindingCurrentAndTheLineUnderTheMouseItsLesson)
{
    list->SetRessource(nullptr);
    std::vector<TTouple*> heard;
    QObject::connect(list.get(), &TBindingListBox::currentToupleChanged, [&heard](TTouple* t) { heard.push_back(t); });
    const int c = RowOf(*list, course);
    // Making danish current first means the click below moves the current row to the course.
    // Clearing `heard` drops the signals that RowOf itself caused.
    RowOf(*list, danish);
    heard.clear();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, LinePoint(*list, c + 1, 1));
    EXPECT_EQ(list->currentRow(), c + 1);
    ASSERT_EQ(heard.size(), 1u);
    // The emitted touple belongs to the course binding, whichever line was clicked.
    EXPECT_EQ(heard[0]->StartTouple(), course);
    // The second line of the second row is BO's lesson for 1b at hour 1.
    TTouple* under = list->ToupleAtPosition(LinePoint(*list, c + 1, 1));
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->Teacher(), bo);
    // Offset 1 is the course's second hour, which matches the second row.
    EXPECT_EQ(under->StartOffSet(), 1);
    EXPECT_EQ(list->ToupleAtPosition(LinePoint(*list, c + 1, 0))->Teacher(), an);
    // Not on the current row: nothing.
    EXPECT_EQ(list->ToupleAtPosition(LinePoint(*list, c, 0)), nullptr);
    // GetTouple reports AN's lesson even though the click hit BO's line. It does not follow the
    // line under the mouse.
    EXPECT_EQ(list->GetTouple()->Teacher(), an);

    // The right button selects the row under the mouse.
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, LinePoint(*list, RowOf(*list, danish), 0));
    EXPECT_EQ(list->CurrentBinding(), danish);
}

TEST_F(BindingListBoxTest, ARefillKeepsTheCurrentRowAndFollowsTheDocument)
{
    list->SetRessource(nullptr);
    // The row count is taken before the deletion so that the loss of danish's 2 rows can be
    // checked.
    const int rows = list->count();
    const int c = RowOf(*list, course);
    // The course's last row is made current so the test can see that the refill keeps a valid
    // current row.
    list->setCurrentRow(c + 2);
    // A binding deleted through the open document disappears at once.
    document.Change(TDocumentChange::Bindings, [this](TKoData& d) { EXPECT_TRUE(d.DeleteBinding(danish, true)); });
    EXPECT_EQ(list->count(), rows - 2);
    EXPECT_GE(list->currentRow(), 0);
    // Another document: the list empties and forgets its resource.
    list->SetRessource(an);
    TSchoolBuilder other;
    other.Class(QStringLiteral("9z"));
    Open(other, QStringLiteral("andet.grl"));
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(list->Ressource(), nullptr);
    EXPECT_EQ(list->GetTouple(), nullptr);
}

TEST_F(BindingListBoxTest, ARowIsAtMostTwoHundredAndFiftyFourPixelsHighAndEndsInTheCutMark)
{
    // A single hour for forty classes in parallel.
    TSchoolBuilder s;
    std::vector<std::pair<TTouple*, int>> parts;
    // Forty one-hour bindings, each for its own class, are joined at offset 0 into one row that
    // holds forty lessons.
    for (int i = 0; i < 40; ++i) parts.push_back({s.Binding(1, s.Class(QStringLiteral("k%1").arg(i))), 0});
    TTouple* wide = s.Join(parts);
    TTouple* single = s.Binding(1, s.Class(QStringLiteral("x")));
    Open(s, QStringLiteral("bred.grl"));
    list->SetRessource(nullptr);
    const int row = RowOf(*list, wide);
    // The row's reported height and its drawn item rect both stop at MaxRowHeight.
    EXPECT_EQ(list->RowHeight(row), TBindingListBox::MaxRowHeight);
    EXPECT_EQ(list->visualItemRect(list->item(row)).height(), TBindingListBox::MaxRowHeight);
    const QStringList lines = list->RowLines(row);
    // Fewer lines than lessons are shown, and the last one is the cut mark.
    ASSERT_GT(lines.size(), 2);
    ASSERT_LT(lines.size(), 40);
    EXPECT_EQ(lines.last(), TBindingListBox::CutMark);
    const int h = QFontMetrics(list->font()).boundingRect(QStringLiteral("Wg")).height();
    // The same 4-pixel top margin plus the shown lines must fit inside the cap.
    EXPECT_LE(4 + lines.size() * h, TBindingListBox::MaxRowHeight);
    // A row of one lesson is two lines high.
    EXPECT_EQ(list->RowHeight(RowOf(*list, single)), 2 * h + 8);
}

TEST_F(BindingListBoxTest, TextModeShowsTheBindingTextInEveryListBox)
{
    // A second list on the same document shows that SetTextMode, which is static, reaches every
    // list box.
    TBindingListBox second(nullptr, &document);
    second.resize(360, 300);
    list->SetRessource(nullptr);
    second.SetRessource(nullptr);
    document.Change(TDocumentChange::Bindings, [this](TKoData&) { danish->ResMemo = QStringList{QStringLiteral("Dansk"), QStringLiteral("læsebånd"), QStringLiteral("med AN")}; });
    const int d = RowOf(*list, danish);
    const int h = QFontMetrics(list->font()).boundingRect(QStringLiteral("Wg")).height();
    TBindingListBox::SetTextMode(true);
    EXPECT_EQ(list->RowLines(d), (QStringList{QStringLiteral("Dansk"), QStringLiteral("læsebånd"), QStringLiteral("med AN")}));
    // Three text lines give 3 * h + 8.
    EXPECT_EQ(list->RowHeight(d), 3 * h + 8);
    EXPECT_EQ(second.RowLines(RowOf(second, danish)), list->RowLines(d));
    // Bindings without a text keep their lessons.
    EXPECT_EQ(list->RowLines(RowOf(*list, maths)), QStringList{QStringLiteral("BO 1b ma - -")});
    // Text mode is switched off again because, being static, it would otherwise carry over into
    // later tests.
    TBindingListBox::SetTextMode(false);
    EXPECT_EQ(list->RowLines(d), QStringList{QStringLiteral("AN 1a da - -")});
}

// All bindings deleted: the list measures its rows again without reading the
// lessons that went (in text mode it read their freed texts).
TEST_F(BindingListBoxTest, DeletingEveryBindingLeavesNothingFreedToMeasure)
{
    list->SetRessource(nullptr);
    document.Change(TDocumentChange::Bindings, [this](TKoData&) { danish->ResMemo = QStringList{QStringLiteral("Dansk")}; });
    TBindingListBox::SetTextMode(true);
    ASSERT_GT(list->count(), 0);
    // Scrolling to the bottom makes the rows still to be measured after the deletion the last ones
    // in the list.
    list->scrollToBottom();
    ASSERT_TRUE(document.DeleteAllBindings(TCommandStep{QStringLiteral("Slet alle bindinger"), 0}));
    TBindingListBox::SetTextMode(false);
    EXPECT_EQ(list->count(), 0);
    // TotalsMatchRecount checks that the document's totals still agree with a fresh count after
    // the mass deletion.
    EXPECT_TRUE(TotalsMatchRecount(Data()));
}

TEST_F(BindingListBoxTest, PartClassLessonsAndThePeriodColumn)
{
    list->SetRessource(nullptr);
    // A part-class lesson is shown with a leading "*".
    document.Change(TDocumentChange::Bindings, [this](TKoData&) { danish->fIsPartClas = true; });
    EXPECT_EQ(list->RowLines(RowOf(*list, danish)), QStringList{QStringLiteral("*AN 1a da - -")});
    TableOptions.SetShowPeriod(true);
    // TableOptions is not a document change, so Refresh is called to rebuild the rows with the
    // extra period column.
    list->Refresh();
    EXPECT_EQ(list->RowLines(RowOf(*list, danish)), QStringList{QStringLiteral("*AN 1a da - - -")});
}

// Dragging from the list: which lesson goes and with which cursor.
struct TDragCase {
    // Name becomes the suffix of the generated test name.
    const char* Name;
    Qt::KeyboardModifiers Keys;
    int Line;          // line of the course's second row pressed on
    bool Drags;        // a drag starts
    bool WholeBinding; // the binding's first lesson, else the lesson under the mouse
    TDragCursorKind Cursor;
};
// The drag cases reuse the whole fixture; only the keys, the line and the expectations vary.
class BindingListBoxDragTest : public BindingListBoxTest, public ::testing::WithParamInterface<TDragCase> {};

TEST_P(BindingListBoxDragTest, TheKeysHeldChooseWhatIsDragged)
{
    const TDragCase& c = GetParam();
    list->SetRessource(nullptr);
    const int row = RowOf(*list, course) + 1;
    list->setCurrentRow(row);
    const QPoint at = LinePoint(*list, row, c.Line);
    QTest::mousePress(list->viewport(), Qt::LeftButton, c.Keys, at);
    // A 12-pixel move with the button held starts a drag when the keys allow one.
    QTest::mouseMove(list->viewport(), at + QPoint(0, 12));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, c.Keys, at + QPoint(0, 12));
    if (!c.Drags) {
        EXPECT_TRUE(drags.Seen.empty());
        return;
    }
    ASSERT_EQ(drags.Seen.size(), 1u);
    // For a whole-binding drag, the first lesson of the course's first row is expected. Otherwise
    // it is the lesson at the pressed line of the pressed row.
    TTouple* expected = c.WholeBinding ? list->BindingList()[RowOf(*list, course)].First()
                                       : list->BindingList()[row][c.Line];
    EXPECT_EQ(drags.Seen[0].Touple, expected);
    EXPECT_EQ(drags.Seen[0].Cursor, c.Cursor);
    EXPECT_EQ(list->DraggedTouple(), nullptr); // forgotten when the drag ends
}

// With no keys, the whole binding is dragged with the single cursor. Ctrl with Shift drags the
// lesson under the mouse, and Ctrl with Alt the whole binding, both with the multi cursor. Shift
// alone or Alt alone starts no drag.
INSTANTIATE_TEST_SUITE_P(
    Keys, BindingListBoxDragTest,
    ::testing::Values(
        TDragCase{"None", Qt::NoModifier, 1, true, true, TDragCursorKind::Single},
        // Each class has one lesson per hour: taking one out would leave a hole.
        TDragCase{"CtrlRefused", Qt::ControlModifier, 1, false, false, TDragCursorKind::Single},
        TDragCase{"CtrlShift", Qt::ControlModifier | Qt::ShiftModifier, 1, true, false, TDragCursorKind::Multi},
        TDragCase{"CtrlAlt", Qt::ControlModifier | Qt::AltModifier, 0, true, true, TDragCursorKind::Multi},
        TDragCase{"Shift", Qt::ShiftModifier, 0, false, false, TDragCursorKind::Single},
        TDragCase{"Alt", Qt::AltModifier, 0, false, false, TDragCursorKind::Single}),
    [](const ::testing::TestParamInfo<TDragCase>& i) { return std::string(i.param.Name); });

TEST_F(BindingListBoxTest, CtrlTakesOneLessonWhenItMayLeaveItsBinding)
{
    // A one-hour binding of AN and BO together for 1a: either may leave.
    TSchoolBuilder s;
    TClas* k = s.Class(QStringLiteral("2a"));
    TTouple* a = s.Binding(1, k, s.Teacher(QStringLiteral("AN")));
    TTouple* b = s.Binding(1, k, s.Teacher(QStringLiteral("BO")));
    // Both lessons are for the same class at the same hour, so either one can be taken out without
    // leaving 2a a hole.
    TTouple* both = s.Join({{a, 0}, {b, 0}});
    Open(s, QStringLiteral("to.grl"));
    list->SetRessource(nullptr);
    const int row = RowOf(*list, both);
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::ControlModifier, LinePoint(*list, row, 1));
    QTest::mouseMove(list->viewport(), LinePoint(*list, row, 1) + QPoint(0, 12));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::ControlModifier, LinePoint(*list, row, 1) + QPoint(0, 12));
    ASSERT_EQ(drags.Seen.size(), 1u);
    EXPECT_EQ(drags.Seen[0].Touple, list->BindingList()[row][1]);
    EXPECT_EQ(drags.Seen[0].Cursor, TDragCursorKind::Single);

    // Ctrl+Alt on a one-hour binding of one lesson: single cursor.
    TSchoolBuilder t;
    TTouple* one = t.Binding(1, t.Class(QStringLiteral("3a")));
    Open(t, QStringLiteral("en.grl"));
    list->SetRessource(nullptr);
    const int r = RowOf(*list, one);
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, LinePoint(*list, r, 0));
    QTest::mouseMove(list->viewport(), LinePoint(*list, r, 0) + QPoint(0, 12));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier,
                        LinePoint(*list, r, 0) + QPoint(0, 12));
    // `drags.Seen` keeps the earlier drag across Open, so this one is the second entry.
    ASSERT_EQ(drags.Seen.size(), 2u);
    EXPECT_EQ(drags.Seen[1].Touple, one);
    EXPECT_EQ(drags.Seen[1].Cursor, TDragCursorKind::Single);
}

TEST_F(BindingListBoxTest, ADoubleClickAsksForTheBindingAndStartsNoDrag)
{
    list->SetRessource(nullptr);
    std::vector<TTouple*> asked;
    QObject::connect(list.get(), &TBindingListBox::toupleDoubleClicked, [&asked](TTouple* t) { asked.push_back(t); });
    const int row = RowOf(*list, danish);
    // The move after the double-click would start a drag if the press counted as a drag start.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, LinePoint(*list, row, 0));
    QTest::mouseMove(list->viewport(), LinePoint(*list, row, 0) + QPoint(0, 12));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], danish);
    EXPECT_TRUE(drags.Seen.empty());
}

TEST_F(BindingListBoxTest, DropsGoToTheOwnerOnlyWhenItTakesThem)
{
    list->SetRessource(nullptr);
    TBindingListBox target(nullptr, &document);
    target.resize(300, 300);
    target.SetRessource(nullptr);
    // The recorder drops onto the target's viewport at At, so the target list's own handlers
    // decide whether to accept.
    drags.Target = target.viewport();
    drags.At = QPoint(20, 20);
    const int row = RowOf(*list, danish);
    // The same press, move and release are used for both drags, so only the target's handlers
    // differ between them.
    auto drag = [&] {
        QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, LinePoint(*list, row, 0));
        QTest::mouseMove(list->viewport(), LinePoint(*list, row, 0) + QPoint(0, 12));
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, LinePoint(*list, row, 0) + QPoint(0, 12));
    };
    drag();
    ASSERT_EQ(drags.Seen.size(), 1u);
    // Without an OnDragOver handler the target refuses the drop.
    EXPECT_FALSE(drags.Seen[0].Accepted);
    std::vector<TTouple*> dropped;
    target.OnDragOver = [](QDragMoveEvent*) { return true; };
    target.OnDragDrop = [&dropped](QDropEvent* e) { dropped.push_back(DraggedToupleOf(e)); };
    drag();
    ASSERT_EQ(drags.Seen.size(), 2u);
    EXPECT_TRUE(drags.Seen[1].Accepted);
    // DraggedToupleOf reads the dragged binding out of the drop event that reached the target.
    EXPECT_EQ(dropped, std::vector<TTouple*>{danish});
}
