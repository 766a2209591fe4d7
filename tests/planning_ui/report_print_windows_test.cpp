// Printing the fault list, the logic report and search and replace's list:
// the print command shows the report's pages in the preview, one table line
// per listed row under the window's caption and columns.
#include "tests/shell/main_window_fixture.h"

#include "model/clas.h"
#include "model/kodata.h"
#include "planning_ui/fault_form.h"
#include "planning_ui/logic_report_form.h"
#include "printing_ui/print_preview.h"
#include "shell/program_windows.h"
#include "views_ui/search_and_replace_window.h"
#include "bindings_ui/binding_list_box.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// The text of every page of the preview, as a PDF reader extracts it.
QString PreviewText(TKoPrn& preview)
{
    preview.WaitForRendering();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    if (!preview.Document().WritePdf(pdf)) return QString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

class ReportPrintWindowsTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "poppler-utils are not installed";
    }
    TKoData& OpenSample(const std::function<void(TKoData&)>& change = {})
    {
        windows = std::make_unique<TProgramWindows>(Window(), document);
        TSilentInteraction silent;
        SetDefaultInteraction(&silent);
        TGrelo& g = sandbox.OpenSchool(QStringLiteral("school.grl"));
        SetDefaultInteraction(&MessageBoxes());
        if (change) change(*g.MainData);
        g.MainData->ResetFaults();
        document.Announce(TDocumentChange::Replaced);
        return *document.Data();
    }
    ~ReportPrintWindowsTest() override { windows.reset(); }
    std::unique_ptr<TProgramWindows> windows;
};

TEST_F(ReportPrintWindowsTest, TheFaultListPrintsItsRowsInThePreview)
{
    OpenSample();
    QStringList firstRow, lastRow;
    int pages = 0;
    QString text;
    driver.Then<TFaultForm>([&](TFaultForm* form) {
        QTreeWidget* list = form->List();
        ASSERT_GT(list->topLevelItemCount(), 1);
        // Sorted on the fault type: the print follows the list's order.
        QHeaderView* header = list->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(3) + 5, header->height() / 2));
        const TFaultObject& first = form->Faults().front();
        const TFaultObject& last = form->Faults().back();
        EXPECT_EQ(list->topLevelItem(0)->text(3), first.Desc);
        firstRow << RessourceKindName(first.Ressource) + QLatin1Char(' ') + first.Ressource->ResName << first.Desc;
        lastRow << RessourceKindName(last.Ressource) + QLatin1Char(' ') + last.Ressource->ResName << last.Desc;
        driver.Then<TKoPrn>([&](TKoPrn* preview) {
            text = PreviewText(*preview);
            pages = preview->PageCount();
            EXPECT_EQ(preview->CurrentPage(), 1);
            QTest::mouseClick(preview->CloseButton, Qt::LeftButton);
        });
        QTest::mouseClick(form->PrintButton(), Qt::LeftButton);
        form->reject();
    });
    Trigger("MenuFaultList");
    ASSERT_TRUE(driver.Done());
    EXPECT_GE(pages, 1);
    // The page header: the file and the window's caption; the column captions.
    EXPECT_TRUE(text.contains(QStringLiteral("school.grl")));
    EXPECT_TRUE(text.contains(GetUIText(1019)));
    EXPECT_TRUE(text.contains(GetUIText(185)));
    // The first and the last row, each with the resource's kind before its name.
    for (const QStringList* row : {&firstRow, &lastRow}) {
        EXPECT_TRUE(text.contains((*row)[0])) << (*row)[0].toStdString();
        EXPECT_TRUE(text.contains((*row)[1])) << (*row)[1].toStdString();
    }
}

TEST_F(ReportPrintWindowsTest, TheLogicReportPrintsItsFindingsInThePreview)
{
    QString className;
    OpenSample([&className](TKoData& d) {
        TClas* c = d.ClasList[1];
        className = c->ResName;
        for (int day = 1; day <= d.Greloperiod(); ++day)
            for (int hour = 1; hour <= d.Grelotimer(); ++hour) c->SetBlock(day, hour, bvRedBlocking);
    });
    QStringList findings;
    QString text;
    driver.Then<TLogicReport>([&](TLogicReport* report) {
        for (int row = 0; row < report->List()->topLevelItemCount(); ++row)
            if (report->List()->topLevelItem(row)->text(0).endsWith(QLatin1Char(' ') + className))
                findings << report->List()->topLevelItem(row)->text(1);
        driver.Then<TKoPrn>([&](TKoPrn* preview) {
            text = PreviewText(*preview);
            preview->reject();
        });
        QTest::mouseClick(report->PrintButton(), Qt::LeftButton);
        report->reject();
    });
    Trigger("MenuLogicReport");
    ASSERT_TRUE(driver.Done());
    ASSERT_FALSE(findings.isEmpty());
    EXPECT_TRUE(text.contains(GetUIText(320)));
    EXPECT_TRUE(text.contains(GetUIText(88) + QLatin1Char(' ') + className));
    // A finding's text may wrap in its column; its first words are on the page.
    EXPECT_TRUE(text.contains(findings.first().section(QLatin1Char(' '), 0, 1))) << findings.first().toStdString();
}

TEST_F(ReportPrintWindowsTest, SearchAndReplacePrintsOneRowPerListedBinding)
{
    OpenSample();
    TTeacher* teacher = nullptr;
    QString text;
    std::vector<QStringList> rows;
    std::vector<TTouple*> listed;
    QString header;
    driver.Then<TSearchAndReplace>([&](TSearchAndReplace* w) {
        // The first teacher after "*" and the built-in one, chosen with the keys.
        QComboBox* teachers = w->SearchLists[skTeacher];
        teachers->setFocus();
        QTest::keyClick(teachers, Qt::Key_Down);
        QTest::keyClick(teachers, Qt::Key_Down);
        teacher = dynamic_cast<TTeacher*>(document.Data()->TeacherList[teachers->currentIndex() - 1]);
        header = w->SearchPanel[skTeacher]->text();
        TBindingListBox* list = w->BindingListBox;
        for (int r = 0; r < list->count(); ++r)
            if (listed.empty() || listed.back() != list->StartOfRow(r)) listed.push_back(list->StartOfRow(r));
        rows = w->PrintRows();
        driver.Then<TKoPrn>([&](TKoPrn* preview) {
            text = PreviewText(*preview);
            preview->reject();
        });
        // The list's menu over the first row, as a right click brings it.
        const QPoint at = list->visualItemRect(list->item(0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &event);
        QMenu* menu = w->BindingListBoxPopUp;
        QAction* print = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == GetUIText(435)) print = a;
        if (!print) {
            ADD_FAILURE() << "the list menu has no print item";
            menu->hide();
        } else {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(print).center());
        }
        w->reject();
    });
    Trigger("MISearch");
    ASSERT_TRUE(driver.Done());
    ASSERT_NE(teacher, nullptr);
    EXPECT_EQ(header, teacher->ResName);
    ASSERT_FALSE(listed.empty());
    ASSERT_EQ(rows.size(), listed.size());
    // Each row: teacher, class, subject, room, rule, period; one block of
    // lines per hour of the binding, the blocks apart by an empty line.
    for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 6);
        const int hours = listed[i]->GetModuleSize();
        EXPECT_EQ(rows[i][0].count(QStringLiteral("\n\n")), hours - 1) << rows[i][0].toStdString();
        EXPECT_TRUE(rows[i][0].contains(teacher->ResName));
        EXPECT_TRUE(rows[i][2].contains(listed[i]->Subject()->ResName));
        EXPECT_TRUE(rows[i][4].contains(listed[i]->Rule()->ResName));
    }
    // The title names the filters: the status list starts on active bindings.
    EXPECT_TRUE(text.contains(GetUIText(643) + QStringLiteral(" (") + GetUIText(377) + QStringLiteral(": *, ") + GetUIText(5) +
                              QLatin1Char(')')))
        << text.toStdString();
    EXPECT_TRUE(text.contains(teacher->ResName));
    EXPECT_TRUE(text.contains(listed.front()->Subject()->ResName));
}

} // namespace
