#include "binding_windows_fixture.h"

#include "bindings/binding_creator.h"
#include "bindings_ui/binding_dialog.h"
#include "bindings_ui/binding_list_box.h"
#include "bindings_ui/binding_status_report.h"
#include "controls/copies_dialog.h"
#include "controls/ctrl_list_box.h"
#include "controls/num_pad.h"

#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace {
QStringList RowTexts(const TBindingStatusReport& r)
{
    QStringList out;
    for (const auto& row : r.Rows()) out << row.Texts().join(QLatin1Char('|')) + (row.EnabledTouple ? "" : " (grey)");
    return out;
}
} // namespace

// AN teaches 1a mathematics in a double and a single hour, and 1a and 1b
// together one double hour of Danish (one binding, the classes in parallel);
// a disabled single hour of music for 1b.
class BindingStatusReportTest : public BindingWindowsFixture {
protected:
    BindingStatusReportTest()
    {
        TSchoolBuilder s;
        c1a = s.Class(QStringLiteral("1a"));
        c1b = s.Class(QStringLiteral("1b"));
        an = s.Teacher(QStringLiteral("AN"));
        TSubject* ma = s.Subject(QStringLiteral("ma"));
        TSubject* da = s.Subject(QStringLiteral("da"));
        TSubject* mu = s.Subject(QStringLiteral("mu"));
        room = s.Room(QStringLiteral("r1"));
        doubleMa = s.Binding(2, c1a, an, nullptr, ma);
        singleMa = s.Binding(1, c1a, an, nullptr, ma);
        TTouple* a = s.Binding(2, c1a, an, nullptr, da);
        TTouple* b = s.Binding(2, c1b, an, nullptr, da);
        danish = s.Join({{a, 0}, {b, 0}});
        music = s.Binding(1, c1b, an, nullptr, mu);
        music->SetEnabled(false);
        s.Reset();
        Open(s);
        report = std::make_unique<TBindingStatusReport>(nullptr, &document);
        report->show();
        report->PrepareShowing(an);
    }
    TClas *c1a = nullptr, *c1b = nullptr;
    TTeacher* an = nullptr;
    TRoom* room = nullptr;
    TTouple *doubleMa = nullptr, *singleMa = nullptr, *danish = nullptr, *music = nullptr;
    std::unique_ptr<TBindingStatusReport> report;
};

TEST_F(BindingStatusReportTest, RowsCountLessonsHoursAndModuleSizesPerSubjectAndClass)
{
    EXPECT_EQ(report->windowTitle(), GetUIText(570) + QStringLiteral(" AN"));
    EXPECT_EQ(RowTexts(*report), (QStringList{QStringLiteral("da|1a|2|2| 2/ "), QStringLiteral("da|1b|2|2| 2/ "),
                                              QStringLiteral("ma|1a|3|3| 2 | 1 "),
                                              QStringLiteral("mu|1b|1|1| 1  (grey)")}));
    EXPECT_EQ(report->HoursLabel->text(), GetUIText(146) + QStringLiteral(": 5"));
    EXPECT_EQ(report->DisabledLabel->text(), GetUIText(140) + QStringLiteral(": 1"));
    // The only room: nothing before or after it.
    report->PrepareShowing(room);
    EXPECT_FALSE(report->BtnPrevious->isEnabled());
    EXPECT_FALSE(report->BtnNext->isEnabled());
}

TEST_F(BindingStatusReportTest, AFocusedCellListsItsBindingsAndKeysMoveBetweenCells)
{
    // The first focusable cell of the first row has the focus: its row's binding.
    ASSERT_NE(report->FocusedCell(), nullptr);
    EXPECT_EQ(report->FocusedCell()->Row, 0);
    EXPECT_EQ(report->BindingListBox->count(), 2);
    EXPECT_EQ(report->BindingListBox->CurrentBinding(), danish);
    // The found cell of the mathematics row lists both of its bindings; its
    // second item only the single hour.
    TReportCell* found = report->Rows()[2].Cells[0];
    QTest::mouseClick(found, Qt::LeftButton);
    EXPECT_EQ(report->FocusedCell(), found);
    EXPECT_EQ(report->BindingListBox->count(), 3);
    QTest::keyClick(found, Qt::Key_Right);
    QTest::keyClick(report->FocusedCell(), Qt::Key_Right);
    EXPECT_EQ(report->FocusedCell(), report->Rows()[2].Cells[2]);
    EXPECT_EQ(report->BindingListBox->count(), 1);
    EXPECT_EQ(report->BindingListBox->CurrentBinding(), singleMa);
    // Up to the same index in the row above, which has fewer cells: its last.
    QTest::keyClick(report->FocusedCell(), Qt::Key_Up);
    EXPECT_EQ(report->FocusedCell(), report->Rows()[1].Cells[1]);
    // Sorting by the hours column keeps enabled rows first.
    QTest::mouseClick(report->Header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(report->Header->sectionViewportPosition(3) + 5, 5));
    EXPECT_EQ(TBindingStatusReport::SortColumn, 3);
    EXPECT_EQ(RowTexts(*report).last(), QStringLiteral("mu|1b|1|1| 1  (grey)"));
    EXPECT_EQ(RowTexts(*report).first(), QStringLiteral("da|1a|2|2| 2/ "));
    TBindingStatusReport::SortColumn = 0;
}

TEST_F(BindingStatusReportTest, ARoomCountsTwoTeachersAtOneOffsetAsOneHour)
{
    TSchoolBuilder s;
    TClas* k = s.Class(QStringLiteral("2a"));
    TRoom* r = s.Room(QStringLiteral("lab"));
    TSubject* fy = s.Subject(QStringLiteral("fy"));
    TTouple* x = s.Binding(1, k, s.Teacher(QStringLiteral("X")), r, fy);
    TTouple* y = s.Binding(1, k, s.Teacher(QStringLiteral("Y")), r, fy);
    TBindingCreator bc(s.Data());
    bc.SetSilent(true);
    bc.AddBinding(x, 0);
    bc.AddBinding(y, 0);
    ASSERT_NE(bc.ConnectAndRemoveAll(), nullptr);
    Open(s, QStringLiteral("lab.grl"));
    report->PrepareShowing(r);
    EXPECT_EQ(RowTexts(*report), QStringList{QStringLiteral("fy|2a|2|1| 1/ ")});
}

TEST_F(BindingStatusReportTest, CommandsRecordStepsThatOnlyTheReportsUndoOffers)
{
    // A step recorded before the report was shown is not offered.
    document.BindingUndoHistory().RecordBookmark(QStringLiteral("før"), nullptr, nullptr);
    report->PrepareShowing(an);
    EXPECT_FALSE(report->Undobutton->isEnabled());
    const QByteArray before = Reread(Saved());
    // Delete the single mathematics hour from the list with Del.
    QTest::mouseClick(report->Rows()[2].Cells[2], Qt::LeftButton);
    report->BindingListBox->setFocus();
    QTest::keyClick(report->BindingListBox, Qt::Key_Delete);
    EXPECT_EQ(RowTexts(*report)[2], QStringLiteral("ma|1a|2|2| 2 "));
    EXPECT_EQ(report->UndoMenu->actions().size(), 1);
    EXPECT_TRUE(report->UndoMenu->actions()[0]->text().startsWith(GetUIText(132) + QStringLiteral(" \u2013 ")));
    // The focused cell stays where it was (same row and index, or the row's last).
    ASSERT_NE(report->FocusedCell(), nullptr);
    EXPECT_EQ(report->FocusedCell()->Row, 2);
    QTest::mouseClick(report->Undobutton, Qt::LeftButton);
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(RowTexts(*report)[2], QStringLiteral("ma|1a|3|3| 2 | 1 "));
    EXPECT_FALSE(report->Undobutton->isEnabled());
    EXPECT_EQ(document.BindingUndoHistory().GetCount(), 1);
    EXPECT_TRUE(TotalsMatchRecount(Data()));
}

TEST_F(BindingStatusReportTest, TheDialogsF2CountsTheHoursJustMade)
{
    TBindingDialog dialog(nullptr, &document);
    dialog.SetStatusReport(report.get());
    report->hide();
    dialog.PrepareShowing(nullptr, nullptr);
    dialog.show();
    auto click = [](TCtrlListBox* l, const QString& name) {
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text() == name)
                QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, l->visualItemRect(l->item(i)).center());
    };
    click(dialog.ClasListBox, QStringLiteral("1b"));
    click(dialog.SubjectListBox, QStringLiteral("ma"));
    click(dialog.TeacherListBox, QStringLiteral("AN"));
    QTest::mouseClick(dialog.NumPadCtrl->Keys().at(3), Qt::LeftButton);
    QStringList seen;
    driver.Then<TBindingStatusReport>([&seen](TBindingStatusReport* r) {
        seen = RowTexts(*r);
        QTest::keyClick(r, Qt::Key_Escape);
    });
    dialog.TeacherListBox->setFocus();
    QTest::keyClick(dialog.TeacherListBox, Qt::Key_F2);
    EXPECT_TRUE(seen.contains(QStringLiteral("ma|1b|4|4| 4 "))) << seen.join(QLatin1Char('\n')).toStdString();
    // Afterwards the teacher controls the binding list.
    EXPECT_EQ(dialog.BindingListBoxControlType(), rtTeacher);
    EXPECT_TRUE(dialog.ToggleOf(rtTeacher)->isChecked());
}

// "Udskriv" prints the rows as shown under the header, titled with the
// caption and the footer's hours; "Alle drucken" prints every teacher from
// the first, one after another, and closes the window.
TEST_F(BindingStatusReportTest, PrintPrintsTheShownRowsAndPrintAllEveryResourceOfTheKind)
{
    // A second teacher with one lesson of Danish in 1b.
    TTeacher* bo = nullptr;
    document.Change(TDocumentChange::Resources | TDocumentChange::Bindings, [&](TKoData& d) {
        bo = d.AddRessource<TTeacher>(QStringLiteral("BO"));
        TSubject* mu = nullptr;
        for (TSubject* s : d.SubjectList)
            if (s->ResName == QLatin1String("mu")) mu = s;
        d.CreatePrimaryBinding(bo, c1b, d.NoRoom, 1, d.NoPeriod, d.NoRule, mu);
    });
    report->PrepareShowing(an);
    std::vector<TBindingStatusReport::TPrintPage> printed;
    report->PrintPage = [&](const TBindingStatusReport::TPrintPage& page, QString&) {
        printed.push_back(page);
        return true;
    };
    QTest::mouseClick(report->BtnPrint, Qt::LeftButton);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].Title, GetUIText(570) + QStringLiteral(" AN\n") + GetUIText(146) + QStringLiteral(": 5"));
    EXPECT_EQ(printed[0].Header, (QStringList{GetUIText(573), GetUIText(469), GetUIText(203), GetUIText(146), GetUIText(147)}));
    QStringList rows;
    for (const QStringList& r : printed[0].Rows) rows << r.join(QLatin1Char('|'));
    EXPECT_EQ(rows, (QStringList{QStringLiteral("da|1a|2|2| 2/ "), QStringLiteral("da|1b|2|2| 2/ "),
                                 QStringLiteral("ma|1a|3|3| 2 | 1 "), QStringLiteral("mu|1b|1|1| 1 ")}));
    EXPECT_TRUE(report->isVisible());

    // All: from the shown one back to the first teacher, then the next.
    printed.clear();
    report->PrepareShowing(bo);
    QTest::mouseClick(report->BtnPrintAll, Qt::LeftButton);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_TRUE(printed[0].Title.startsWith(GetUIText(570) + QStringLiteral(" AN\n")));
    EXPECT_TRUE(printed[1].Title.startsWith(GetUIText(570) + QStringLiteral(" BO\n")));
    ASSERT_EQ(printed[1].Rows.size(), 1u);
    EXPECT_EQ(printed[1].Rows[0].join(QLatin1Char('|')), QStringLiteral("mu|1b|1|1| 1 "));
    EXPECT_FALSE(report->isVisible());
}

// A printer that fails stops "Alle drucken" after the first page and says why.
TEST_F(BindingStatusReportTest, APrintErrorIsShownAndEndsPrintingAll)
{
    int pages = 0;
    report->PrintPage = [&](const TBindingStatusReport::TPrintPage&, QString& error) {
        ++pages;
        error = QStringLiteral("out of paper");
        return false;
    };
    driver.Answer(QMessageBox::Ok);
    QTest::mouseClick(report->BtnPrintAll, Qt::LeftButton);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(driver.Texts, QStringList{QStringLiteral("Report not printed due to error:\n out of paper")});
}

// Copy -> "Andet" asks with the copies dialog: 0 .. days x hours, starting
// at 0; Enter takes the number typed, Esc makes none.
TEST_F(BindingStatusReportTest, CopyOtherAsksTheNumberOfCopies)
{
    report->FocusCell(2, 1); // the double hour of mathematics
    ASSERT_EQ(report->BindingListBox->CurrentBinding(), doubleMa);
    const int lessons = Data().ToupleList.Count();
    driver.Then<TChooseCopiesForm>([](TChooseCopiesForm* form) {
        EXPECT_EQ(form->Spin()->value(), 0);
        EXPECT_EQ(form->Spin()->maximum(), 40);
        QTest::keyClicks(form->Spin(), QStringLiteral("3"));
        QTest::keyClick(form->Spin(), Qt::Key_Return);
    });
    emit report->BindingMenu->aboutToShow();
    report->ActCopy.back()->trigger();
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(Data().ToupleList.Count(), lessons + 3 * 2);
    EXPECT_TRUE(TotalsMatchRecount(Data()));

    driver.Then<TChooseCopiesForm>([](TChooseCopiesForm* form) {
        QTest::keyClicks(form->Spin(), QStringLiteral("5"));
        QTest::keyClick(form->Spin(), Qt::Key_Escape);
    });
    emit report->BindingMenu->aboutToShow();
    report->ActCopy.back()->trigger();
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(Data().ToupleList.Count(), lessons + 3 * 2);
}
