// The print window and the preview as a user works them: lists clicked,
// types chosen, options that follow each other, the options kept between
// openings, the preview's pages and navigation, closing a long preview
// while it renders, and the HTML button.
#include "persistence/grelo_document.h"
#include "persistence/program_settings.h"
#include "tests/persistence/settings_sandbox.h"
#include "printing_ui/print_preview.h"
#include "printing_ui/print_window.h"
#include "samples/school_generator.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/offscreen_app.h"
#include "tests/support/modal_driver.h"
#include "document/open_document.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include "model/clas.h"
#include "model/ui_texts.h"
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QPrinter>
#include <QRegularExpression>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Drives the print window (TUdskrifter) and its preview (TKoPrn) with clicks and keys on an
// offscreen application. Each test gets a generated school and settings held in a sandbox. The
// fixture builds the document, fills its tables, installs it as the open document, then prepares
// and shows the window. Tests click lists, type rows, tabs and check boxes and read back enabled
// states, counts and stored options. Hooks on the window (RunPreview, ChooseHtmlFile, OpenHtml,
// ChoosePrinter, ChooseSaveFile) take the place of dialogs and viewers, so each test runs its
// checks inside the hook while the print window waits.
void ClickItem(QListWidget* list, int row)
{
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// A check box is clicked on its box, as a user does (a wide box's middle
// may lie beyond its text).
void Tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

// Each test gets a fresh window over a newly generated school; the size parameter lets a derived
// fixture ask for a larger school than the default S.
class PrintWindowTest : public ::testing::Test {
protected:
    explicit PrintWindowTest(TSchoolSize size = TSchoolSize::S)
    {
        // The offscreen application has to exist before the first widget below is made.
        EnsureOffscreenApp();
        auto g = std::make_unique<TGrelo>(QStringLiteral("skole.grl"));
        g->MainData = MakeSchool(size);
        // Questions the model raises go to the scripted user, so no real dialog can block a test.
        g->MainData->SetInteraction(&user);
        // Tables are filled before the document is installed and before the window is built, so
        // Prepare sees complete data.
        g->MainData->FillTables();
        OpenDocument().Replace(std::move(g));
        // Day names are set outright, so texts that show days do not depend on what the sandboxed
        // settings held before.
        ProgramSettings.sGrelo.SetDayStrings({"Mandag", "Tirsdag", "Onsdag", "Torsdag", "Fredag"});
        window = std::make_unique<TUdskrifter>(document);
        // Prepare fills the lists, counts and option pages that every test reads straight after
        // construction.
        window->Prepare();
        window->show();
    }
    // The window is destroyed first, while the document it was built on is still the open one;
    // only then is the open document cleared.
    ~PrintWindowTest() override
    {
        window.reset();
        OpenDocument().Replace(nullptr);
    }
    template <class T> T* Child(const char* name) { return window->findChild<T*>(QString::fromLatin1(name)); }
    void ChooseType(int type) { ClickItem(window->PrintTypeList, type); }

    // Members are built in declaration order and destroyed in reverse, so the sandbox exists
    // before anything reads settings and outlives the document and window.
    TSettingsSandbox settings;
    TScriptedInteraction user;
    TOpenDocument document;
    std::unique_ptr<TUdskrifter> window;
};

TEST_F(PrintWindowTest, CommandsFollowTheSelectionAndTheType)
{
    EXPECT_FALSE(window->ViewPrint->isEnabled());
    EXPECT_FALSE(window->HTMLButton->isEnabled());
    // List 0 holds the teachers. Its count label reads "selected / total" and starts at 0
    // selected.
    const int teachers = window->Lists[0]->count();
    ASSERT_GT(teachers, 2);
    EXPECT_EQ(window->Counts[0]->text(), QStringLiteral("0 / %1").arg(teachers));

    // Plain clicks add to the selection here: after rows 1 and 2 the label reads "2 / n", for
    // example "2 / 12" with twelve teachers, and the three commands turn on.
    ClickItem(window->Lists[0], 1);
    ClickItem(window->Lists[0], 2);
    EXPECT_EQ(window->Counts[0]->text(), QStringLiteral("2 / %1").arg(teachers));
    EXPECT_TRUE(window->ViewPrint->isEnabled());
    EXPECT_TRUE(window->PrintButton->isEnabled());
    EXPECT_TRUE(window->HTMLButton->isEnabled());

    // Resource sheets: no HTML, and the cell options are off.
    ChooseType(ptRessources);
    EXPECT_FALSE(window->HTMLButton->isEnabled());
    EXPECT_FALSE(Child<QCheckBox>("PrintBlockings")->isEnabled());
    EXPECT_FALSE(Child<QCheckBox>("DrawBlank")->isEnabled());
    // The book type switches to its own tab (ppBook), keeps HTML off and brings the cell options
    // back.
    ChooseType(ptBook);
    EXPECT_EQ(window->Pages->currentIndex(), int(ppBook));
    EXPECT_FALSE(window->HTMLButton->isEnabled());
    EXPECT_TRUE(Child<QCheckBox>("PrintBlockings")->isEnabled());
    // A page tab chooses its type.
    window->Pages->setCurrentIndex(ppMulti);
    EXPECT_EQ(window->PrintTypeList->currentRow(), int(ptOverview));

    // None0 and All1 are the per-list buttons, named by list index. Clearing list 0, the only one
    // with a selection, disables viewing again.
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("None0")), Qt::LeftButton);
    EXPECT_FALSE(window->ViewPrint->isEnabled());
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("All1")), Qt::LeftButton);
    // With list 0 cleared and list 1 fully selected, the selected total equals list 1's size.
    EXPECT_EQ(window->GetSelectedItems(), window->Lists[1]->count());
}

TEST_F(PrintWindowTest, OptionsThatFollowEachOther)
{
    // Automatic field size starts off, and ticking team marking turns it on.
    auto* autoSize = Child<QCheckBox>("SingleAutoFieldSize");
    EXPECT_FALSE(autoSize->isChecked());
    Tick(Child<QCheckBox>("TeamMarking"));
    EXPECT_TRUE(autoSize->isChecked());
    // Touching the field size clears "Automatisk".
    auto* field = Child<QSpinBox>("SingleFieldSize");
    // Focus is set first so the arrow key reaches the spin box; one step up gives 3 and clears the
    // automatic box.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(field->value(), 3);
    EXPECT_FALSE(autoSize->isChecked());
    // A start beyond the end moves the end.
    auto* start = Child<QComboBox>("MultiHourStart");
    auto* end = Child<QComboBox>("MultiHourEnd");
    // The end is put at index 2 first; a start at 4 then moves the end to 4, so the end does not
    // stay before the start.
    end->setCurrentIndex(2);
    start->setCurrentIndex(4);
    EXPECT_EQ(end->currentIndex(), 4);
    // Colour lists only with "Farver".
    EXPECT_FALSE(Child<QComboBox>("FGColorCombo")->isEnabled());
    // The colour lists are enabled only once colours on resources are ticked.
    Tick(Child<QCheckBox>("ColorOnRessources"));
    EXPECT_TRUE(Child<QComboBox>("FGColorCombo")->isEnabled());
    // The three text-mode boxes follow "Bindings tekster".
    Tick(Child<QCheckBox>("ShowBindingText"));
    EXPECT_FALSE(Child<QCheckBox>("ShowBindingTextRoom")->isEnabled());
}

TEST_F(PrintWindowTest, OptionsAreKeptBetweenOpenings)
{
    // Each option page keeps its own values: the page break ticked on the book page leaves the
    // single page's break off.
    window->Pages->setCurrentIndex(ppMulti);
    Tick(Child<QCheckBox>("MultiHourColumnFirstPage"));
    Tick(Child<QCheckBox>("phDate"));
    window->Pages->setCurrentIndex(ppBook);
    Tick(Child<QCheckBox>("BookPageShift"));
    EXPECT_TRUE(window->Options().Page(ppBook).PageBreak);
    EXPECT_FALSE(window->Options().Page(ppSingle).PageBreak);
    window->Pages->setCurrentIndex(ppMulti);
    // Closing hides the window and writes the options to the sandboxed INI file read below.
    QTest::mouseClick(window->CloseButton, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    {
        // The INI file is read directly. Keys are matched by how they end, so the section the
        // window stores them under does not matter.
        QSettings ini(settings.IniFile(), QSettings::IniFormat);
        bool found = false;
        for (const QString& k : ini.allKeys())
            if (k.endsWith(QStringLiteral("Oversigtsgrelo/Dagkolonne kun side 1"))) {
                found = true;
                EXPECT_EQ(ini.value(k).toInt(), 1); // the hour header's flag, stored crosswise
            }
        EXPECT_TRUE(found);
    }
    // A second window on the same document reads the stored options back in Prepare.
    TUdskrifter again(document);
    again.Prepare();
    EXPECT_TRUE(again.findChild<QCheckBox*>(QStringLiteral("MultiHourColumnFirstPage"))->isChecked());
    EXPECT_FALSE(again.findChild<QCheckBox*>(QStringLiteral("MultiDayColumnFirstPage"))->isChecked());
    EXPECT_TRUE(again.findChild<QCheckBox*>(QStringLiteral("phDate"))->isChecked());
    EXPECT_TRUE(again.findChild<QCheckBox*>(QStringLiteral("BookPageShift"))->isChecked());
    EXPECT_FALSE(again.findChild<QCheckBox*>(QStringLiteral("SinglePageShift"))->isChecked());
    // The type restored is the overview, which the multi tab had selected when the first window
    // closed.
    EXPECT_EQ(again.PrintTypeList->currentRow(), int(ptOverview));
}

TEST_F(PrintWindowTest, PreviewShowsFinishedPagesAndNavigates)
{
    // Three classes from list 1, with a page shift per resource on the single type, make one page
    // per class: three pages.
    for (int r = 0; r < 3; ++r) ClickItem(window->Lists[1], r);
    Tick(Child<QCheckBox>("SinglePageShift"));
    ChooseType(ptSingle);
    bool shown = false;
    // The RunPreview hook receives the preview and plays the user's part inside it, while the
    // print window is still disabled.
    window->RunPreview = [&](TKoPrn& p) {
        shown = true;
        EXPECT_FALSE(window->isEnabled()); // the print window waits for the preview
        p.show();
        // WaitForRendering returns once the pages are drawn, so the page count and label checked
        // next are final.
        p.WaitForRendering();
        EXPECT_EQ(p.PageCount(), 3);
        EXPECT_EQ(p.PageLabel->text(), QStringLiteral("1 / 3"));
        EXPECT_FALSE(p.HomeButton->isEnabled());
        // With rendering done, the progress bar is hidden and the print button is shown in its
        // place.
        EXPECT_FALSE(p.PrintProgressBar->isVisible());
        EXPECT_TRUE(p.PrintButton->isVisible());
        QTest::mouseClick(p.NextButton, Qt::LeftButton);
        // Next from page 1 gives page 2; End then gives the last page, where Next is disabled.
        EXPECT_EQ(p.CurrentPage(), 2);
        QTest::keyClick(&p, Qt::Key_End);
        EXPECT_EQ(p.CurrentPage(), 3);
        EXPECT_FALSE(p.NextButton->isEnabled());
        QTest::keyClick(&p, Qt::Key_PageDown); // beyond the last page: stays
        EXPECT_EQ(p.CurrentPage(), 3);
        QTest::keyClick(&p, Qt::Key_PageUp);
        EXPECT_EQ(p.CurrentPage(), 2);
        QTest::keyClick(&p, Qt::Key_Home);
        EXPECT_EQ(p.CurrentPage(), 1);
        QTest::mouseClick(p.CloseButton, Qt::LeftButton);
        EXPECT_FALSE(p.isVisible());
    };
    QTest::mouseClick(window->ViewPrint, Qt::LeftButton);
    EXPECT_TRUE(shown);
    // After the hook returns, the print window is enabled again.
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(PrintWindowTest, OnePagePreviewKeepsItsPageOnEveryKey)
{
    // A single teacher in the name list fits on one page.
    ClickItem(window->Lists[0], 0);
    ChooseType(ptNameList);
    window->RunPreview = [&](TKoPrn& p) {
        p.show();
        p.WaitForRendering();
        // An ASSERT here returns only from the lambda, so a wrong page count skips the remaining
        // steps in it.
        ASSERT_EQ(p.PageCount(), 1);
        // With one page every navigation button is disabled, and every navigation key leaves the
        // preview on page 1.
        for (QPushButton* b : {p.HomeButton, p.PriorButton, p.NextButton, p.EndButton}) EXPECT_FALSE(b->isEnabled());
        for (Qt::Key k : {Qt::Key_Home, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End}) {
            QTest::keyClick(&p, k);
            EXPECT_EQ(p.CurrentPage(), 1);
        }
        // Escape closes the preview as well as the close button does.
        QTest::keyClick(&p, Qt::Key_Escape);
        EXPECT_FALSE(p.isVisible());
    };
    QTest::mouseClick(window->ViewPrint, Qt::LeftButton);
}

TEST_F(PrintWindowTest, HtmlButtonWritesTheChosenFileAndOpensIt)
{
    QTemporaryDir dir;
    ClickItem(window->Lists[1], 0);
    ChooseType(ptNameList);
    QString proposed, opened;
    // The file hook records the name it is offered and returns a path in the temporary folder.
    window->ChooseHtmlFile = [&](const QString& p) {
        proposed = p;
        return dir.filePath(QStringLiteral("navne.html"));
    };
    // OpenHtml only records which file would be opened.
    window->OpenHtml = [&](const QString& f) { opened = f; };
    QTest::mouseClick(window->HTMLButton, Qt::LeftButton);
    // The proposal is a bare file name with no folder in it, while the file opened is the full
    // path the hook returned.
    EXPECT_EQ(proposed, QStringLiteral("Normalgrelo.html"));
    EXPECT_EQ(opened, dir.filePath(QStringLiteral("navne.html")));
    QFile f(opened);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The written page contains the selected class's list text as UTF-8 bytes.
    EXPECT_TRUE(f.readAll().contains(window->Lists[1]->item(0)->text().toUtf8()));
}

// Printed to a file, the book holds fronts and backs: the two passes a
// printer gets (the user turns the stack between them) would write the file
// twice, the backs replacing the fronts.
TEST_F(PrintWindowTest, TheBookPrintedToAFileHoldsEveryPage)
{
    // The page count of the PDF is read with pdfinfo, so the test is skipped where that tool is
    // not found.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) GTEST_SKIP() << "poppler-utils are not installed";
    // The modal driver answers message boxes and records any box it was not told to expect.
    TModalDriver driver;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("bog.pdf"));
    // All0 and All1 select every entry in both lists.
    for (int i = 0; i < 2; ++i) QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("All%1").arg(i)), Qt::LeftButton);
    ChooseType(ptBook);
    ASSERT_LT(window->Options().Page(ppBook).PrinterType, 3) << "a printer that prints one side";
    // Output goes to a PDF file in the temporary folder rather than to a device.
    window->Printer().setOutputFormat(QPrinter::PdfFormat);
    window->Printer().setOutputFileName(pdf);
    int pages = 0;
    // The ChoosePrinter hook records the page count it is offered and returns true, as an accepted
    // print dialog does.
    window->ChoosePrinter = [&](QPrinter&, int n) {
        pages = n;
        return true;
    };
    QTest::mouseClick(window->PrintButton, Qt::LeftButton);
    // More than one page is needed for one pass replacing another to show in the count.
    ASSERT_GT(pages, 1);
    EXPECT_TRUE(driver.Unexpected.isEmpty()) << driver.Unexpected.join(QLatin1Char('\n')).toStdString();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished());
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    // The PDF holds exactly the page count the print offered, so the second pass did not overwrite
    // the first.
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages)))) << out.toStdString();
    // One pass holds both parts of the book: the job's title says "1+2".
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Title:\\s+%1 1\\+2\\n").arg(GetUIText(48)))))
        << out.toStdString();
}

// The list menu switches the lists' colours on and off: a coloured
// resource's row shows its colour, and again the plain list.
TEST_F(PrintWindowTest, TheListMenuSwitchesTheListsColours)
{
    // Row 0 of the class list shows ClasList[1], as the assertion below checks.
    TClas* coloured = document.Data()->ClasList[1];
    // The low byte is red, so this value reads back as QColor(192, 0, 0).
    coloured->Color = 0x0000C0; // red 192
    // Prepared again so the list picks up the new colour.
    window->Prepare();
    QListWidget* classes = window->Lists[1];
    QListWidgetItem* item = classes->item(0);
    ASSERT_EQ(item->text(), coloured->ResName);
    // The click on the menu is queued with a zero timer before the context menu event is sent, so
    // it runs once the menu is up, also inside a loop the menu runs itself.
    auto pick = [&] {
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // An ASSERT here ends only the timer callback, not the test.
            ASSERT_TRUE(menu);
            for (QAction* a : menu->actions())
                if (a->objectName() == QStringLiteral("ListColorsAction")) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                    return;
                }
            // Without the action the menu is closed, so the test can continue and report the
            // failure.
            menu->close();
            ADD_FAILURE() << "no colour switch in the list menu";
        });
        const QPoint at = classes->visualItemRect(item).center();
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, classes->viewport()->mapToGlobal(at));
        QApplication::sendEvent(classes->viewport(), &e);
    };
    // Before colours are switched on, the row has no background of its own.
    EXPECT_FALSE(item->data(Qt::BackgroundRole).isValid());
    pick();
    EXPECT_TRUE(window->ListColors());
    // The colour shows as the row's background, with white text on it.
    EXPECT_EQ(item->background().color(), QColor(192, 0, 0));
    EXPECT_EQ(item->foreground().color(), QColor(Qt::white));
    pick();
    EXPECT_FALSE(window->ListColors());
    EXPECT_FALSE(item->data(Qt::BackgroundRole).isValid());
}

// The list menu's files: one that cannot be written (its folder is gone) says
// so, naming it; one that can is written without a word.
TEST_F(PrintWindowTest, SavingSelectionsOrTheSetUpWhereNoFileCanBeWrittenSaysSo)
{
    // The folder "mangler" is never created inside the temporary folder, so the first save cannot
    // open its file.
    QTemporaryDir dir;
    for (const char* name : {"valg.tsl", "opsaetning.tps"}) {
        SCOPED_TRACE(name);
        TModalDriver driver;
        // A name ending in .tps goes to the set-up save, the other to the selection save.
        const bool setUp = QString::fromLatin1(name).endsWith(QLatin1String(".tps"));
        QString target = dir.filePath(QStringLiteral("mangler/") + QLatin1String(name));
        window->ChooseSaveFile = [&](const QString&) { return target; };
        // One OK is queued for the one error box the failed save shows.
        driver.Answer(QMessageBox::Ok);
        setUp ? window->SavePrintSetup() : window->SaveSelections();
        // Done confirms the queued answer was used; exactly one text was shown, and it names the
        // target in native separators.
        EXPECT_TRUE(driver.Done());
        ASSERT_EQ(driver.Texts.size(), 1);
        EXPECT_TRUE(driver.Texts[0].contains(QDir::toNativeSeparators(target))) << driver.Texts[0].toStdString();
        // The second save goes to the existing folder: no further message, and the file exists.
        target = dir.filePath(QLatin1String(name));
        setUp ? window->SavePrintSetup() : window->SaveSelections();
        EXPECT_EQ(driver.Texts.size(), 1);
        EXPECT_TRUE(QFileInfo::exists(target));
        EXPECT_TRUE(driver.Unexpected.isEmpty()) << driver.Unexpected.join(QLatin1Char('\n')).toStdString();
    }
}

class LargePreviewTest : public PrintWindowTest {
protected:
    // The L school makes the book long enough to catch it while it is still being drawn.
    LargePreviewTest() : PrintWindowTest(TSchoolSize::L) {}
};

// The timetable book of the L school: the window answers while the pages
// are drawn, and closing stops the drawing after the current resource.
TEST_F(LargePreviewTest, BookPreviewCanBeClosedWhileItRenders)
{
    // All0 and All1 select every entry in both lists.
    for (int i = 0; i < 2; ++i) QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("All%1").arg(i)), Qt::LeftButton);
    ChooseType(ptBook);
    // The selection is counted before the preview runs and checked after it.
    const int resources = window->GetSelectedItems();
    window->RunPreview = [&](TKoPrn& p) {
        p.show();
        // The window keeps handling events while the thread draws: the
        // progress bar moves.
        int seen = p.PrintProgressBar->value();
        while (p.Rendering() && p.PrintProgressBar->value() == seen) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // If rendering ended before the bar moved, the window could not answer in time, and the
        // message says so.
        EXPECT_TRUE(p.Rendering()) << "the book was drawn before the window could answer";
        EXPECT_LT(p.PrintProgressBar->value(), 100);
        // Closing in the middle stops the drawing: Rendering is already false once the click
        // returns.
        QTest::mouseClick(p.CloseButton, Qt::LeftButton);
        EXPECT_FALSE(p.Rendering());
        EXPECT_FALSE(p.isVisible());
    };
    QTest::mouseClick(window->ViewPrint, Qt::LeftButton);
    // Over 50 resources confirms the premise of a long book.
    EXPECT_GT(resources, 50);
}

} // namespace
