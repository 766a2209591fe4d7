// The search and replace window as the planner uses it: criteria chosen with
// the keyboard, buttons, their menus and the list's menu clicked with the
// mouse, message boxes answered; what the list shows and what the document
// and its saved file hold afterwards.
#include "tests/shell/main_window_fixture.h"

#include "bindings/binding_creator.h"
#include "bindings_ui/binding_list_box.h"
#include "model/ui_texts.h"
#include "tests/model/fault_recount.h"
#include "shell/program_windows.h"
#include "views_ui/search_and_replace_window.h"
#include "printing_ui/print_preview.h"
#include "controls/copies_dialog.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// Class "SR" with two two-hour bindings of teacher "SRA" and one whose first
// hour is SRA's and second hour SRB's; class "SR2" without lessons.
void AddSearchFixture(TKoData& d)
{
    auto* clas = d.AddRessource<TClas>(QStringLiteral("SR"));
    d.AddRessource<TClas>(QStringLiteral("SR2"));
    auto* a = d.AddRessource<TTeacher>(QStringLiteral("SRA"));
    auto* b = d.AddRessource<TTeacher>(QStringLiteral("SRB"));
    TBindingCreator bc(d);
    // Each pass adds one two-hour binding of SRA and connects it on its own, so the two bindings
    // stay separate; a failed ASSERT here returns only from this helper, and the test goes on with
    // whatever school was built.
    for (int i = 0; i < 2; ++i) {
        bc.AddBinding(d.CreatePrimaryBinding(a, clas, d.NoRoom, 2, d.NoPeriod, d.NoRule, d.NoSubject), 0);
        ASSERT_NE(bc.ConnectAndRemoveAll(), nullptr);
    }
    // The two one-hour parts, added with 0 and 1, are joined by the single ConnectAndRemoveAll
    // below into the binding whose first hour is SRA's and second SRB's.
    bc.AddBinding(d.CreatePrimaryBinding(a, clas, d.NoRoom, 1, d.NoPeriod, d.NoRule, d.NoSubject), 0);
    bc.AddBinding(d.CreatePrimaryBinding(b, clas, d.NoRoom, 1, d.NoPeriod, d.NoRule, d.NoSubject), 1);
    ASSERT_NE(bc.ConnectAndRemoveAll(), nullptr);
}

// The whole saved file as bytes, or an empty array when the file cannot be opened.
QByteArray FileOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SearchAndReplaceWindowTest : public MainWindowFixture {
protected:
    // Writes the sample school, with the optional change applied first, opens it, and shows the
    // window; tests that need the main window's command set up their own document instead.
    void Open(const std::function<void(TKoData&)>& change = {})
    {
        path = WriteSchool(QStringLiteral("soeg.grl"), change);
        ASSERT_TRUE(document.Open(path, true));
        w = std::make_unique<TSearchAndReplace>(document);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    TKoData& D() { return *document.Data(); }
    // The saved file of the open document.
    QByteArray Saved()
    {
        // Writes the document back to its own path and reads the bytes, so two calls can be
        // compared byte for byte before and after a change.
        EXPECT_TRUE(document.Grelo()->SavetoFile(false));
        return FileOf(path);
    }
    // Picks the entry with the keyboard, as the planner does.
    void Choose(QComboBox* box, const QString& text)
    {
        // Home jumps to the first entry and each Down moves one entry on; for entries "*", "A",
        // "B", choosing "B" takes Home and two Downs. The loop is bounded by count, so a missing
        // entry ends it and the ASSERT fails.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < box->count() && box->currentText() != text; ++i) QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentText(), text);
    }
    void ClickMenuItem(QMenu* menu, const QString& text)
    {
        // The menu pops up from the button's click, so the click on its item waits until it is
        // shown.
        ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
        for (QAction* a : menu->actions())
            if (a->text() == text) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        FAIL() << "no item " << text.toStdString();
    }
    // The list's menu over a row, as a right click brings it.
    void ListMenuAt(int row)
    {
        // A context-menu event is sent straight to the viewport at the row's centre, with the
        // matching global position, instead of a real right click.
        TBindingListBox* list = w->BindingListBox;
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &event);
    }
    int Rows() const { return w->BindingListBox->count(); }
    // The row shows the name as one of its words (as drawn).
    bool RowShows(int row, const QString& name) const
    {
        // Words are compared whole after a leading '*' is dropped, so "SR" does not match "SR2";
        // the refusal test relies on this.
        for (const QString& line : w->BindingListBox->RowLines(row))
            for (QString word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (word.startsWith(QLatin1Char('*'))) word.remove(0, 1);
                if (word == name) return true;
            }
        return false;
    }

    QString path;
    std::unique_ptr<TSearchAndReplace> w;
};
} // namespace

TEST_F(SearchAndReplaceWindowTest, TheMainWindowsCommandOpensIt)
{
    path = WriteSchool(QStringLiteral("soeg.grl"));
    TProgramWindows windows(Window(), document);
    ASSERT_TRUE(document.Open(path, true));
    bool seen = false;
    // The driver takes the next search window shown: it must start empty, with Undo disabled, and
    // is closed with its own button so Trigger returns.
    driver.Then<TSearchAndReplace>([&seen](TSearchAndReplace* s) {
        seen = s->windowTitle() == GetUIText(502) && s->BindingListBox->count() == 0 &&
               !s->Undobutton->isEnabled();
        QTest::mouseClick(s->CloseButton, Qt::LeftButton);
    });
    Trigger("MISearch");
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(seen);
}

TEST_F(SearchAndReplaceWindowTest, ReplacingATeacherOfAClassThenUndoingSavesTheSameFile)
{
    Open();
    // The class and teacher of a placed binding, and another teacher.
    TTouple* s = nullptr;
    // The loop keeps the last placed start binding with a teacher.
    for (TTouple* t : D().ToupleList)
        if (t->IsStart() && t->Scheduled() && t->Teacher() != D().NoTeacher) s = t;
    ASSERT_NE(s, nullptr);
    TClas* clas = s->Clas();
    TTeacher* old = s->Teacher();
    // Needs at least two teachers: the first one, unless it is the old teacher, in which case the
    // second.
    TTeacher* other = D().TeacherList[0] == old ? D().TeacherList[1] : D().TeacherList[0];
    // Saved before any criterion is chosen, so after Undo the file must be the same bytes.
    const QByteArray before = Saved();

    // The list fills as soon as criteria are chosen, with no search button; the panels echo the
    // chosen resource names.
    Choose(w->SearchLists[skClas], TSearchAndReplaceEngine::EntryText(clas));
    Choose(w->SearchLists[skTeacher], TSearchAndReplaceEngine::EntryText(old));
    Choose(w->ReplaceLists[skTeacher], TSearchAndReplaceEngine::EntryText(other));
    ASSERT_GT(Rows(), 0);
    EXPECT_TRUE(RowShows(0, old->ResName));
    EXPECT_EQ(w->SearchPanel[skClas]->text(), clas->ResName);
    EXPECT_EQ(w->ReplacePanel[skTeacher]->text(), other->ResName);

    QTest::mouseClick(w->ReplaceButton, Qt::LeftButton);
    // The criteria still name the old teacher, so every replaced lesson drops out of the list.
    EXPECT_EQ(Rows(), 0) << "no lesson of the class has the old teacher";
    for (TTouple* t : D().ToupleList) EXPECT_FALSE(t->Clas() == clas && t->Teacher() == old);
    EXPECT_TRUE(TotalsMatchRecount(D()));
    ASSERT_TRUE(w->Undobutton->isEnabled());

    QTest::mouseClick(w->Undobutton, Qt::LeftButton);
    EXPECT_FALSE(w->Undobutton->isEnabled());
    // Undo also puts the criteria back at "*", which empties the list.
    EXPECT_EQ(w->SearchLists[skClas]->currentText(), QStringLiteral("*")) << "criteria back at the start";
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(TotalsMatchRecount(D()));
    EXPECT_EQ(Saved(), before);
    EXPECT_TRUE(driver.Texts.isEmpty());
}

TEST_F(SearchAndReplaceWindowTest, AReplacementThatWouldBreakABindingIsRefusedWithItsMessage)
{
    Open(AddSearchFixture);
    const QByteArray before = Saved();
    Choose(w->SearchLists[skTeacher], QStringLiteral("SRB"));
    // SRB teaches only the second hour, yet both hours of that binding are listed.
    EXPECT_EQ(Rows(), 2) << "both hours of the binding";
    // Moving only SRB's hour to class SR2 would split the binding, so the replacement is refused
    // with message 504 and neither the list nor the file changes.
    Choose(w->ReplaceLists[skClas], QStringLiteral("SR2"));
    driver.Answer(QMessageBox::Ok);
    QTest::mouseClick(w->ReplaceButton, Qt::LeftButton);
    EXPECT_EQ(driver.Texts, QStringList{GetUIText(504)});
    EXPECT_EQ(Rows(), 2);
    EXPECT_TRUE(RowShows(1, QStringLiteral("SR")));
    EXPECT_FALSE(RowShows(1, QStringLiteral("SR2")));
    EXPECT_EQ(Saved(), before);
}

TEST_F(SearchAndReplaceWindowTest, DissolvingAndJoiningThroughTheBlockSizeMenu)
{
    Open(AddSearchFixture);
    Choose(w->SearchLists[skTeacher], QStringLiteral("SRA"));
    Choose(w->SearchModuleSize, QStringLiteral("2"));
    // Six rows: three SRA bindings of two hours each, one row per hour.
    ASSERT_EQ(Rows(), 6);
    driver.Answer(QMessageBox::Yes);
    // Dissolving (item 143) asks for confirmation, answered Yes, and reports message 548.
    QTest::mouseClick(w->BtnModuleSize, Qt::LeftButton);
    ClickMenuItem(w->PopupMenuBlockSize, GetUIText(143));
    EXPECT_EQ(driver.Texts, QStringList{GetUIText(548)});
    EXPECT_EQ(Rows(), 0) << "no two-hour binding of SRA is left";

    Choose(w->SearchModuleSize, QStringLiteral("1"));
    // The four hours of the two pure SRA bindings plus SRA's hour of the dissolved mixed binding
    // make five singles; joining them into blocks of two leaves two blocks and one single.
    ASSERT_EQ(Rows(), 5) << "five single hours of SRA";
    QTest::mouseClick(w->BtnModuleSize, Qt::LeftButton);
    ClickMenuItem(w->PopupMenuBlockSize, QStringLiteral("2"));
    Choose(w->SearchModuleSize, QStringLiteral("2"));
    EXPECT_EQ(Rows(), 4) << "two blocks of two";
    Choose(w->SearchModuleSize, QStringLiteral("*"));
    EXPECT_EQ(Rows(), 5) << "and one single left over";
    EXPECT_TRUE(TotalsMatchRecount(D()));
    // Done confirms that every queued answer was used.
    EXPECT_TRUE(driver.Done());
}

TEST_F(SearchAndReplaceWindowTest, DeactivatedBindingsStayOutOfTheTimetable)
{
    Open();
    TTouple* s = nullptr;
    // The last placed, movable start binding with a teacher.
    for (TTouple* t : D().ToupleList)
        if (t->IsStart() && t->Scheduled() && !t->Unmovable() && t->Teacher() != D().NoTeacher) s = t;
    ASSERT_NE(s, nullptr);
    Choose(w->SearchLists[skTeacher], TSearchAndReplaceEngine::EntryText(s->Teacher()));
    ASSERT_GT(Rows(), 0);
    // The binding's first row.
    int row = -1;
    for (int i = 0; i < Rows() && row < 0; ++i)
        if (w->BindingListBox->StartOfRow(i) == s) row = i;
    ASSERT_GE(row, 0);
    ListMenuAt(row);
    // Item 464 takes the binding's lessons out of the timetable without deleting them.
    ClickMenuItem(w->BindingListBoxPopUp, GetUIText(464));
    EXPECT_FALSE(s->Scheduled()) << "the lessons left the timetable";
    EXPECT_TRUE(TotalsMatchRecount(D()));

    driver.Answer(QMessageBox::Yes);
    // Deactivating through the button's item 636 asks Yes/No and reports 239, and afterwards the
    // binding is disabled.
    QTest::mouseClick(w->BtnEnableTouples, Qt::LeftButton);
    ClickMenuItem(w->PopupMenuActivate, GetUIText(636));
    EXPECT_EQ(driver.Texts, QStringList{GetUIText(239)}) << "other bindings of the teacher are placed";
    EXPECT_FALSE(s->Enabled());
    // Filtering on the active status of entry 246 still finds rows.
    Choose(w->SearchActiveStatus, GetUIText(246));
    EXPECT_GT(Rows(), 0);
    driver.Answer(QMessageBox::Ok); // every enabled binding is placed
    // Filling the tables afterwards must leave the disabled binding unplaced.
    ASSERT_TRUE(document.FillTables());
    EXPECT_FALSE(s->Scheduled()) << "a deactivated binding is not placed";
    EXPECT_TRUE(driver.Done());
}

TEST_F(SearchAndReplaceWindowTest, RetEditsTheListedBindingAfterRecordingAStep)
{
    Open(AddSearchFixture);
    std::vector<TTouple*> edited;
    // The editor is replaced by a recorder; returning false stands for a cancelled edit.
    w->EditBinding = [&edited](TTouple* t) {
        edited.push_back(t);
        return false; // as a cancelled editor
    };
    Choose(w->SearchLists[skTeacher], QStringLiteral("SRB"));
    ASSERT_EQ(Rows(), 2);
    TTouple* binding = nullptr;
    TBindingListBox* list = w->BindingListBox;
    const QPoint at = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    binding = w->CurrentBinding();
    ASSERT_NE(binding, nullptr);
    // A single click only selects and records no undo step.
    EXPECT_FALSE(w->Undobutton->isEnabled());

    // A double click on the row.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0], binding);
    // The step is recorded even though the edit was cancelled; its explanation is text 155, a '|',
    // the binding's description and "...".
    EXPECT_EQ(w->Engine().History().GetCount(), 1);
    EXPECT_EQ(w->Engine().History().GetBookMark(0)->Explanation,
              GetUIText(155) + QLatin1Char('|') + TSearchAndReplaceEngine::Description(binding) + QStringLiteral("..."));
    EXPECT_TRUE(w->Undobutton->isEnabled());
    EXPECT_EQ(Rows(), 2) << "the list stays filled";

    // The list menu's "Ret".
    ListMenuAt(1);
    ClickMenuItem(w->BindingListBoxPopUp, GetUIText(155));
    ASSERT_EQ(edited.size(), 2u);
    EXPECT_EQ(edited[1], binding);
    EXPECT_EQ(w->Engine().History().GetCount(), 2);
    // Shift+Insert in the list.
    list->setFocus();
    // Shift+Insert in the list opens the same editor a third time, with no message box.
    QTest::keyClick(list, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edited.size(), 3u);
    EXPECT_TRUE(driver.Texts.isEmpty());
}

namespace {
// "Erstat" over the fixture's bindings: the search, the replacement, and
// what the window says afterwards under the list.
struct ReplaceCountCase {
    // Field order: the test name, the teacher searched for, the replace list (indexed like
    // skTeacher) and its entry, the bindings found, changed and refused, and the rows left after
    // the replacement.
    const char* name;
    const char* searchTeacher;
    int replaceKind;          // -1: every replace list on "*"
    const char* replaceWith;
    int listed, changed, refused;
    int rowsAfter;
};

class ReplaceCountTest : public SearchAndReplaceWindowTest, public ::testing::WithParamInterface<ReplaceCountCase> {};
} // namespace

TEST_P(ReplaceCountTest, ErstatSaysHowManyBindingsItChanged)
{
    const ReplaceCountCase& c = GetParam();
    Open(AddSearchFixture);
    Choose(w->SearchLists[skTeacher], QString::fromLatin1(c.searchTeacher));
    // With -1 no replace list is touched, so each one stays on "*".
    if (c.replaceKind >= 0) Choose(w->ReplaceLists[c.replaceKind], QString::fromLatin1(c.replaceWith));
    EXPECT_FALSE(w->ReplaceResultLabel->isVisible());
    // An Ok answer is queued only when a refusal message is expected, so Done fails on any
    // unexpected box.
    if (c.refused) driver.Answer(QMessageBox::Ok);
    QTest::mouseClick(w->ReplaceButton, Qt::LeftButton);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(Rows(), c.rowsAfter);
    const QString listed = QString::number(c.listed), changed = QString::number(c.changed);
    // With AllChanged: text 1300 with "3" and "3", plus 1302 because no rows remain. With Refused:
    // text 1301 with "0", "1", "1". NothingChosen keeps all six rows, so no 1302.
    QString said = c.refused ? GetUIText(1301, changed, listed, QString::number(c.refused)) : GetUIText(1300, changed, listed);
    // When the changed bindings left the list, the window says why.
    if (c.changed > 0 && c.rowsAfter == 0) said += QLatin1Char(' ') + GetUIText(1302);
    ASSERT_TRUE(w->ReplaceResultLabel->isVisible());
    EXPECT_EQ(w->ReplaceResultLabel->text(), said);
    EXPECT_TRUE(TotalsMatchRecount(D()));
    // A new search forgets it.
    Choose(w->SearchModuleSize, QStringLiteral("2"));
    EXPECT_FALSE(w->ReplaceResultLabel->isVisible());
}

// Each case's name becomes the test name through the lambda below.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceCountTest,
    ::testing::Values(
        // Every binding of SRA gets SRB: none is found any more.
        ReplaceCountCase{"AllChanged", "SRA", skTeacher, "SRB", 3, 3, 0, 0},
        // SRB has only the second hour of its binding: the class stays.
        ReplaceCountCase{"Refused", "SRB", skClas, "SR2", 1, 0, 1, 2},
        // Nothing to replace with: the bindings are rebuilt, none changes.
        ReplaceCountCase{"NothingChosen", "SRA", -1, "", 3, 0, 0, 6}),
    [](const ::testing::TestParamInfo<ReplaceCountCase>& info) { return std::string(info.param.name); });

TEST_F(SearchAndReplaceWindowTest, ThePrintButtonShowsTheListedBindingsInThePreview)
{
    Open(AddSearchFixture);
    // The button follows the list: it is disabled while the list is empty.
    EXPECT_FALSE(w->BtnPrint->isEnabled()) << "nothing listed in the start state";
    Choose(w->SearchLists[skTeacher], QStringLiteral("SRB"));
    ASSERT_EQ(Rows(), 2);
    ASSERT_TRUE(w->BtnPrint->isEnabled());
    int pages = 0;
    // The preview renders asynchronously, so the page count is read only after rendering and the
    // preview is then closed.
    driver.Then<TKoPrn>([&pages](TKoPrn* preview) {
        preview->WaitForRendering();
        pages = preview->PageCount();
        preview->reject();
    });
    QTest::mouseClick(w->BtnPrint, Qt::LeftButton);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(pages, 1);
    // One print row for the one binding, both of its hours in it.
    const std::vector<QStringList> rows = w->PrintRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][skTeacher], QStringLiteral("SRA\n\nSRB"));
    // A class without lessons empties the list, which disables printing again.
    Choose(w->SearchLists[skClas], QStringLiteral("SR2"));
    EXPECT_EQ(Rows(), 0);
    EXPECT_FALSE(w->BtnPrint->isEnabled());
}

// Copy -> "Andet" asks with the copies dialog every "Andet" uses: each listed
// binding is copied that many times; Esc copies nothing.
TEST_F(SearchAndReplaceWindowTest, CopyOtherAsksWithTheCopiesDialog)
{
    Open(AddSearchFixture);
    Choose(w->SearchLists[skTeacher], QStringLiteral("SRA"));
    Choose(w->SearchModuleSize, QStringLiteral("2"));
    // Six rows: the three SRA bindings, each listed by its two hours.
    ASSERT_EQ(Rows(), 6);
    const int lessons = D().ToupleList.Count();
    driver.Then<TChooseCopiesForm>([this](TChooseCopiesForm* form) {
        // The spin box can ask for as many copies as the week has hours, days times hours per day.
        EXPECT_EQ(form->Spin()->maximum(), D().Greloperiod() * D().Grelotimer());
        QTest::keyClicks(form->Spin(), QStringLiteral("2"));
        QTest::keyClick(form->Spin(), Qt::Key_Return);
    });
    QTest::mouseClick(w->BtnCopy, Qt::LeftButton);
    ClickMenuItem(w->PopupMenuCopy, GetUIText(156));
    EXPECT_TRUE(driver.Done());
    // Each listed binding is copied twice, so the number of lessons grows.
    EXPECT_GT(D().ToupleList.Count(), lessons);
    const int copied = D().ToupleList.Count();
    EXPECT_TRUE(TotalsMatchRecount(D()));

    // Esc closes the dialog, and no lesson is added.
    driver.Then<TChooseCopiesForm>([](TChooseCopiesForm* form) { QTest::keyClick(form->Spin(), Qt::Key_Escape); });
    QTest::mouseClick(w->BtnCopy, Qt::LeftButton);
    ClickMenuItem(w->PopupMenuCopy, GetUIText(156));
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(D().ToupleList.Count(), copied);
}
