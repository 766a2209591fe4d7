// The windows the normal view opens over itself, by their keys: the fault
// list (F2 this resource, F3 its type, F4 every resource) that takes the view
// to the chosen fault's resource, day and hour; the fault status (F9); the
// logic report (F12); and Print Screen, which prints the shown timetable at
// once. The main window's fault list goes to the fault in the view too.
#include "tests/shell/fault_form_steps.h"
#include "tests/shell/main_window_fixture.h"

#include "model/clas.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "planning_ui/fault_form.h"
#include "planning/fault_list.h"
#include "planning_ui/fault_status_form.h"
#include "planning_ui/logic_report_form.h"
#include "printing_ui/print_window.h"
#include "shell/program_windows.h"
#include "shell/settings_form.h"
#include "views_ui/normal_view.h"
#include "bindings_ui/binding_dialog.h"
#include "bindings_ui/binding_editor.h"
#include "views_ui/search_and_replace_window.h"
#include "bindings_ui/binding_list_box.h"
#include "controls/ctrl_list_box.h"
#include "resources_ui/ressource_window.h"
#include "shell/main_window.h"
#include "tests/model/fault_recount.h"

#include <algorithm>

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>
#include <optional>
#include <set>

namespace {


class NormalViewWindowsTest : public MainWindowFixture {
protected:
    // The main window with every window, on a filled sample school.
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
    ~NormalViewWindowsTest() override
    {
        if (view) view->hide();
        windows.reset();
    }

    // The program's normal view, shown on the resource without waiting.
    TSingleGrelo* OpenView(TGreloObject* r)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<TSingleGrelo*>(w)) view = v;
        EXPECT_NE(view, nullptr);
        if (!view) return nullptr;
        view->resize(900, 600);
        view->Open(r);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view));
        return view;
    }

    // Every fault of the open timetable, of every kind.
    std::vector<TFaultObject> AllFaults()
    {
        TFaultListRequest request;
        request.Counters = AllFaultCounters();
        return ListFaults(*document.Data(), request);
    }

    std::unique_ptr<TProgramWindows> windows;
    TSingleGrelo* view = nullptr;
};

TEST_F(NormalViewWindowsTest, F2AndF3ListTheFaultsOfTheShownClassAndOfAllClasses)
{
    OpenSample();
    TGreloObject* clas = nullptr;
    for (const TFaultObject& f : AllFaults())
        if (f.Ressource->Kind() == rtClas && !clas) clas = f.Ressource;
    ASSERT_NE(clas, nullptr) << "the sample has no class faults";
    OpenView(clas);
    ASSERT_TRUE(view->FaultListAction(0)->isEnabled());

    int listed = 0;
    driver.Then<TFaultForm>([&](TFaultForm* form) {
        listed = form->List()->topLevelItemCount();
        for (const TFaultObject& f : form->Faults()) EXPECT_EQ(f.Ressource, clas);
        EXPECT_TRUE(form->GoToButton()->isEnabled());
        form->reject();
    });
    QTest::keyClick(view->Grid(), Qt::Key_F2);
    EXPECT_TRUE(driver.Done());
    EXPECT_GT(listed, 0);

    std::set<TGreloObject*> classes;
    driver.Then<TFaultForm>([&](TFaultForm* form) {
        for (const TFaultObject& f : form->Faults()) {
            EXPECT_EQ(f.Ressource->Kind(), rtClas);
            classes.insert(f.Ressource);
        }
        form->reject();
    });
    QTest::keyClick(view->Grid(), Qt::Key_F3);
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(classes.count(clas));
    // Closing the list without going anywhere leaves the view where it was.
    EXPECT_EQ(view->ViewRessource(), clas);
}

TEST_F(NormalViewWindowsTest, F4GoesToTheChosenFaultsResourceDayAndHour)
{
    OpenSample();
    // A teacher's fault away from the first cell, reached from a class's view.
    std::optional<TFaultObject> target;
    for (const TFaultObject& f : AllFaults())
        if (!target && f.Ressource->Kind() == rtTeacher && (f.DayNumber > 1 || f.HourNumber > 1)) target = f;
    ASSERT_TRUE(target) << "the sample has no teacher fault to go to";
    OpenView(document.Data()->ClasList[1]);

    driver.Then<TFaultForm>([&](TFaultForm* form) { GoToListedFault(form, *target); });
    QTest::keyClick(view->Grid(), Qt::Key_F4);
    ASSERT_TRUE(driver.Done());
    EXPECT_EQ(view->ViewRessource(), target->Ressource);
    EXPECT_EQ(view->NameLabel()->text(), target->Ressource->ResName);
    EXPECT_EQ(view->TypeTabs()->currentIndex(), 0); // the teacher tab
    EXPECT_EQ(TSingleGrelo::DayFrom(view->Grid()->Col()), target->DayNumber);
    EXPECT_EQ(TSingleGrelo::HourFrom(view->Grid()->Row()), target->HourNumber);
}

TEST_F(NormalViewWindowsTest, F9ShowsTheFaultStatusAndF12TheLogicReportOfTheShownClass)
{
    TClas* blocked = nullptr;
    OpenSample([&blocked](TKoData& d) {
        // Every hour of one class blocked red: no usable hour for its lessons.
        blocked = d.ClasList[1];
        for (int day = 1; day <= d.Greloperiod(); ++day)
            for (int hour = 1; hour <= d.Grelotimer(); ++hour) blocked->SetBlock(day, hour, bvRedBlocking);
    });
    blocked = static_cast<TClas*>(document.Data()->ClasList[1]);
    OpenView(blocked);

    bool status = false;
    driver.Then<TShowFaultStatusForm>([&](TShowFaultStatusForm* form) {
        status = true;
        form->reject();
    });
    QTest::keyClick(view->Grid(), Qt::Key_F9);
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(status);

    int findings = 0;
    driver.Then<TLogicReport>([&](TLogicReport* report) {
        findings = static_cast<int>(report->Findings().size());
        for (const TFaultObject& f : report->Findings()) EXPECT_EQ(f.Ressource, blocked);
        report->reject();
    });
    QTest::keyClick(view->Grid(), Qt::Key_F12);
    EXPECT_TRUE(driver.Done());
    EXPECT_GT(findings, 0);
    EXPECT_TRUE(view->isVisible()); // no go-to: the view stays
}

TEST_F(NormalViewWindowsTest, PrintScreenPrintsTheShownTimetableAtOnce)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "poppler-utils are not installed";
    OpenSample();
    TUdskrifter* print = Window().findChild<TUdskrifter*>();
    ASSERT_NE(print, nullptr);
    const QString pdf = sandbox.Path(QStringLiteral("normal.pdf"));
    print->Printer().setOutputFormat(QPrinter::PdfFormat);
    print->Printer().setOutputFileName(pdf);
    TGreloObject* shown = document.Data()->ClasList[2];
    OpenView(shown);
    ASSERT_TRUE(view->PrintAction()->isEnabled());
    // The key prints on its release, without asking anything.
    QTest::keyRelease(view->Grid(), Qt::Key_Print);
    EXPECT_TRUE(driver.Done());
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished());
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(shown->ResName)) << text.left(400).toStdString();
    // One timetable: no other class's name as a page title. (The shown
    // class's teaching groups are named in its cells: the other class is one
    // that is not a group of it.)
    const TClas* other = nullptr;
    for (int i = 3; i < document.Data()->ClasList.Count() && !other; ++i) {
        const auto* c = static_cast<const TClas*>(document.Data()->ClasList[i]);
        if (std::find(c->fHoldMedlemmer.begin(), c->fHoldMedlemmer.end(), shown) == c->fHoldMedlemmer.end()) other = c;
    }
    ASSERT_TRUE(other);
    EXPECT_FALSE(text.contains(other->ResName + QLatin1Char('\n'))) << qPrintable(other->ResName);
}

TEST_F(NormalViewWindowsTest, TheSettingsItemOpensTheDisplayPage)
{
    OpenSample();
    OpenView(document.Data()->TeacherList[1]);
    // Enter opens the cell menu; a click on "Indstillinger".
    QTest::keyClick(view->Grid(), Qt::Key_Return);
    QMenu* menu = view->TableMenu();
    ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
    ASSERT_TRUE(view->SettingsAction()->isEnabled());
    int page = -1;
    driver.Then<TSettingsForm>([&](TSettingsForm* form) {
        page = form->findChild<QTabWidget*>(QStringLiteral("pcSettings"))->currentIndex();
        form->reject();
    });
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(view->SettingsAction()).center());
    ASSERT_TRUE(WaitFor([this] { return driver.Done(); }));
    EXPECT_EQ(page, int(TSettingsForm::pgDisplay));
    EXPECT_EQ(TableOptions.TableType, ttSingle);
}

TEST_F(NormalViewWindowsTest, TheMainWindowsFaultListOpensTheViewOnTheFaultsCell)
{
    OpenSample();
    std::optional<TFaultObject> target;
    for (const TFaultObject& f : AllFaults())
        if (!target && f.Ressource->Kind() == rtClas && f.DayNumber > 1 && f.HourNumber > 1) target = f;
    ASSERT_TRUE(target) << "the sample has no class fault inside the week";
    Window().SetButtonsActive(true);

    driver.Then<TFaultForm>([&](TFaultForm* form) {
        QTreeWidget* list = form->List();
        for (size_t i = 0; i < form->Faults().size(); ++i)
            if (SameFault(form->Faults()[i], *target)) {
                list->setCurrentItem(list->topLevelItem(static_cast<int>(i)));
                break;
            }
        QTest::mouseClick(form->GoToButton(), Qt::LeftButton);
    });
    bool shown = false;
    driver.Then<TSingleGrelo>([&](TSingleGrelo* v) {
        shown = true;
        EXPECT_EQ(v->ViewRessource(), target->Ressource);
        EXPECT_EQ(TSingleGrelo::DayFrom(v->Grid()->Col()), target->DayNumber);
        EXPECT_EQ(TSingleGrelo::HourFrom(v->Grid()->Row()), target->HourNumber);
        QTest::keyClick(v, Qt::Key_Escape);
    });
    Trigger("MenuFaultList");
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(shown);
}

} // namespace

// An undo replaces the whole document. The normal view stays made while it is
// hidden, and its binding list hears of the new document before the view
// itself: the view must not read its old resource then (under the sanitizers
// a read of the freed class; in a plain build a crash, or garbage).
TEST_F(NormalViewWindowsTest, UndoInTheBindingDialogOpenedByAltF10KeepsTheProgramAlive)
{
    TKoData& d = OpenSample();
    TClas* clas = d.ClasList[1];
    TTouple* lesson = nullptr;
    for (TTouple* t : d.ToupleList)
        if (t->IsStart() && t->Scheduled() && t->Clas() == clas) lesson = t;
    ASSERT_NE(lesson, nullptr);
    OpenView(clas);
    view->Grid()->SetCurrent(lesson->Day(), lesson->Hour());
    const int lessons = d.ToupleList.Count();
    int made = -1, afterUndo = -1;
    driver.Then<TBindingDialog>([&](TBindingDialog* dialog) {
        dialog->NumKey(1);
        made = document.Data()->ToupleList.Count();
        QTest::mouseClick(dialog->Undobutton, Qt::LeftButton);
        afterUndo = document.Data()->ToupleList.Count();
        dialog->reject();
    });
    QTest::keyClick(view, Qt::Key_F10, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([&] { return driver.Done(); }));
    EXPECT_GT(made, lessons) << "the number pad made a binding";
    EXPECT_EQ(afterUndo, lessons) << "Tilbage took it back";
    ASSERT_NE(document.Data(), nullptr);
    EXPECT_TRUE(TotalsMatchRecount(*document.Data()));
    // The view shows the new document when it opens again.
    view->Open(document.Data()->ClasList[1]);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
    EXPECT_EQ(view->ViewRessource(), document.Data()->ClasList[1]);
}

TEST_F(NormalViewWindowsTest, TheUndoDropDownAfterTheViewAndTheResourceEditorWereClosedRestoresTheStep)
{
    OpenSample();
    const auto before = TGreloSandbox::Placements();
    const int resources = document.Data()->ClasList.Count() + document.Data()->TeacherList.Count();
    OpenView(document.Data()->ClasList[1]);
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_FALSE(view->isVisible());
    // The resource editor, closed at once: its command records an undo step.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* editor = qobject_cast<TRessourceWindow*>(w); editor && editor->isVisible()) editor->close();
    });
    Trigger("MenuRessourcer");
    ASSERT_TRUE(WaitFor([] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TRessourceWindow*>(w) && w->isVisible()) return false;
        return true;
    }));
    ASSERT_GT(document.UndoHistory().GetCount(), 0);
    Window().ShowUndoList();
    QMenu* popup = Window().UndoPopup();
    ASSERT_FALSE(popup->actions().isEmpty());
    popup->actions().last()->trigger();
    ASSERT_NE(document.Data(), nullptr);
    EXPECT_EQ(TGreloSandbox::Placements(), before);
    EXPECT_EQ(document.Data()->ClasList.Count() + document.Data()->TeacherList.Count(), resources);
    EXPECT_TRUE(TotalsMatchRecount(*document.Data()));
    popup->hide();
    // The undo is a step of its own, and the list shows it readably.
    Window().ShowUndoList();
    ASSERT_FALSE(popup->actions().isEmpty());
    for (QAction* a : popup->actions()) {
        EXPECT_FALSE(a->text().contains(QLatin1Char('|'))) << a->text().toStdString();
        EXPECT_FALSE(a->toolTip().contains(QLatin1Char('|'))) << a->toolTip().toStdString();
    }
    EXPECT_TRUE(popup->actions().first()->text().contains(GetUIText(354))) << popup->actions().first()->text().toStdString();
    popup->hide();
}

// In the program: "Ret" in the view opens the binding editor, and the binding
// dialog's F4, F12 and F11 open the fault list, the logic report and search
// and replace over it.
TEST_F(NormalViewWindowsTest, RetOpensTheEditorAndTheBindingDialogsKeysTheirWindows)
{
    // A class blocked every hour: the logic report has something to list.
    OpenSample([](TKoData& d) {
        TClas* blocked = d.ClasList[1];
        for (int day = 1; day <= d.Greloperiod(); ++day)
            for (int hour = 1; hour <= d.Grelotimer(); ++hour) blocked->SetBlock(day, hour, bvRedBlocking);
    });
    TKoData& d = *document.Data();
    TTouple* placed = nullptr;
    for (TTouple* t : d.ToupleList)
        if (!placed && t->Scheduled() && t->Clas() && !t->Clas()->StandardRessource) placed = t;
    ASSERT_NE(placed, nullptr);
    OpenView(placed->Clas());
    QTest::mouseClick(view->Grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->Grid()->CellRect(placed->Day(), placed->Hour()).center());
    TTouple* shown = view->Model().GetTouple(placed->Day(), placed->Hour());
    ASSERT_NE(shown, nullptr);
    TTouple* expected = shown->StartTouple() ? shown->StartTouple() : shown;
    bool edited = false;
    driver.Then<TBindingEditor>([&](TBindingEditor* e) {
        edited = e->OldStartTouple() == expected;
        e->reject();
    });
    QTest::keyClick(view->Grid(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(edited);
    view->hide();

    TBindingDialog* dialog = Window().findChild<TBindingDialog*>();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!dialog) dialog = qobject_cast<TBindingDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    dialog->PrepareShowing(nullptr, nullptr);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QStringList opened;
    driver.Then<TFaultForm>([&](TFaultForm* f) {
        opened << QStringLiteral("faults");
        f->reject();
    });
    driver.Then<TLogicReport>([&](TLogicReport* r) {
        opened << QStringLiteral("logic");
        r->reject();
    });
    driver.Then<TSearchAndReplace>([&](TSearchAndReplace* s) {
        opened << QStringLiteral("search");
        s->reject();
    });
    dialog->TeacherListBox->setFocus();
    QTest::keyClick(dialog->TeacherListBox, Qt::Key_F4);
    QTest::keyClick(dialog->TeacherListBox, Qt::Key_F12);
    dialog->BindingListBox->setFocus();
    QTest::keyClick(dialog->BindingListBox, Qt::Key_F11);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(opened, (QStringList{QStringLiteral("faults"), QStringLiteral("logic"), QStringLiteral("search")}));
    dialog->hide();
}
