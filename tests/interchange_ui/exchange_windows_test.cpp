// The exchange dialogs of the main window, used as a user uses them: the
// calendar export dialog, the file choosers of the WinLD, MPL, period and
// bell-time commands, and what each leaves in the files and the document.
#include "tests/shell/main_window_fixture.h"

#include "interchange/calendar_export.h"
#include "interchange_ui/calendar_form.h"
#include "interchange/csv_export.h"
#include "interchange_ui/exchange_file_dialogs.h"
#include "interchange/mpl_export.h"
#include "interchange/period_import.h"
#include "interchange/winld_exchange.h"
#include "model/ui_texts.h"
#include "persistence/file_header.h"
#include "persistence/schedule_labels.h"
#include "tests/model/fault_recount.h"
#include "tests/support/list_widget_texts.h"
#include "shell/new_schedule.h"
#include "shell/program_windows.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QCompleter>
#include <QListWidget>
#include <QAbstractItemView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <map>

namespace {

// Builds a QDate from year, month and day, so the many dates in the tests stay short.
QDate D(int y, int m, int d) { return QDate(y, m, d); }

// Clicks a list entry the way a mouse does. The text must match exactly one entry, so a name that
// is missing or repeated fails here instead of selecting the wrong row. The list is scrolled first
// because visualItemRect only gives a usable point for an entry that is in view.
void ClickItem(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->scrollToItem(found[0]);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
}

// Types a date into a picker as dd-mm-yyyy, the way it shows dates.
// The user brings the window to the front before typing into it.
void ActivateWindowOf(QWidget* w)
{
    // Typed keys and focus only reach a widget whose window is active. Waiting until QApplication
    // reports that window as active keeps the following keystrokes from going nowhere.
    w->window()->activateWindow();
    ASSERT_TRUE(WaitFor([w] { return QApplication::activeWindow() == w->window(); }));
}

// Tabbing into the picker selects its day; the digits fill day, month and
// year in turn.
void TypeDate(QDateEdit* edit, const QDate& date)
{
    // The date is typed as digits only: D(2025, 9, 17) becomes "17-09-2025", and with the dashes
    // removed the keys are "17092025". The picker fills in the separators itself, and the final
    // assert proves that it read the digits as intended.
    ActivateWindowOf(edit);
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(edit, date.toString(QStringLiteral("dd-MM-yyyy")).remove(QLatin1Char('-')));
    ASSERT_EQ(edit->date(), date);
}

// A radio button takes clicks on its circle and its text only.
void ClickRadio(QRadioButton* button)
{
    // The click lands 8 pixels from the left edge at half the height, which is on the circle, so
    // it works however wide the text beside it is.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Puts a name into the name field of a file or folder chooser, as typing or
// pasting it does, and presses Enter.
void TypeIntoFileDialog(QFileDialog* d, const QString& name)
{
    // The name field is found by its object name in the chooser, so the dialog must be one that
    // has such a child; the assert stops the test if it does not.
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    ActivateWindowOf(edit);
    edit->setFocus(Qt::TabFocusReason);
    edit->setText(name);
    // An open completer popup would take the Return key instead of the field, so it is hidden
    // before Enter is pressed.
    if (edit->completer() && edit->completer()->popup()) edit->completer()->popup()->hide();
    QTest::keyClick(edit, Qt::Key_Return);
    // If the chooser is still the active modal window after Enter, the test records a failure and
    // rejects it. Otherwise the modal loop would never end and the test would hang.
    if (d->isVisible() && QApplication::activeModalWidget() == d) {
        ADD_FAILURE() << "Enter did not close the chooser for " << name.toStdString();
        d->reject();
    }
}

// The lines of a calendar file with what changes from run to run (event
// identifiers and time stamps) taken out.
QStringList CalendarContent(const QByteArray& bytes)
{
    // Drops the three bytes that the export test checks at the start of each file, so they do not
    // stick to the first line.
    QByteArray b = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    // Joins continuation lines (a CRLF followed by a space) back onto the line before them, so the
    // comparison does not depend on where long lines were broken.
    b.replace("\r\n ", "");
    QStringList out;
    for (const QString& l : QString::fromUtf8(b).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        if (!l.startsWith(QLatin1String("UID:")) && !l.startsWith(QLatin1String("DTSTAMP:"))) out << l;
    return out;
}
// The same filter for lines that are already split, as the reference writer returns them, so a
// written file and the writer's output can be compared line by line.
QStringList CalendarContent(const QStringList& lines)
{
    QStringList out;
    for (const QString& l : lines)
        if (!l.startsWith(QLatin1String("UID:")) && !l.startsWith(QLatin1String("DTSTAMP:"))) out << l;
    return out;
}

} // namespace

// Adds the program's exchange windows to the main-window fixture and records every change signal
// of the document. Tests can then check which kinds of change an action caused.
class ExchangeWindowsTest : public MainWindowFixture {
protected:
    // Destroys the program windows in the destructor body, which runs before the base fixture's
    // members are torn down. The windows were built on the main window and document, and those
    // must still exist while the windows are destroyed.
    ~ExchangeWindowsTest() override { windows.reset(); }

    // The main window with the program's windows, the school open.
    TKoData& OpenSchool()
    {
        // The windows are made before loading, so the load goes through the same path as in the
        // program and the document-dependent commands can be enabled.
        MakeWindows();
        EXPECT_TRUE(Window().LoadDocument(WriteSchool(QStringLiteral("skole.grl")), true));
        Window().SetButtonsActive(true);
        // Clears the change signals that loading itself sent, so later checks of Heard() see only
        // what the test's own actions caused.
        heard.clear();
        return *document.Data();
    }
    void MakeWindows()
    {
        // Returns early if the windows already exist, so calling it twice neither rebuilds them
        // nor connects the change recorder a second time.
        if (windows) return;
        windows = std::make_unique<TProgramWindows>(Window(), document);
        // Every change signal is appended, and Heard() combines them. Tests that run several
        // actions in a row clear the list between them.
        QObject::connect(&document, &TOpenDocument::changed, &Window(), [this](TDocumentChanges c) { heard << c; });
    }
    TDocumentChanges Heard() const
    {
        // ORs the flags of all recorded signals. With none recorded the result has no flags set
        // and tests as false, which is how "changes nothing" is checked.
        TDocumentChanges all;
        for (TDocumentChanges c : heard) all |= c;
        return all;
    }

    std::unique_ptr<TProgramWindows> windows;
    QList<TDocumentChanges> heard;
};

// ---------------------------------------------------------------------------
// The menu items

TEST_F(ExchangeWindowsTest, MenuItemsAreShownAndEnabledWithADocument)
{
    // The first group needs an open timetable; the second only needs the program windows.
    const char* needDocument[] = {"MenuItem_ICalendar_Export", "MenuItem_WinLD_Export", "MenuItem_ExportToMordal",
                                  "MenuItem_CSV_Import_Periods"};
    const char* always[] = {"MenuItem_WinLD_Import", "MenuItem_CSV_Import_BellTime"};
    // Before MakeWindows, activating the buttons still leaves every item disabled, as the loops
    // below check.
    Window().SetButtonsActive(true);
    // Without their windows the items wait.
    for (const char* name : needDocument) EXPECT_FALSE(Enabled(name)) << name;
    for (const char* name : always) EXPECT_FALSE(Enabled(name)) << name;
    MakeWindows();
    Window().SetButtonsActive(true);
    for (const char* name : needDocument) EXPECT_FALSE(Enabled(name)) << name << " without a document";
    for (const char* name : always) EXPECT_TRUE(Enabled(name)) << name;
    OpenSchool();
    for (const char* name : needDocument) {
        EXPECT_TRUE(Enabled(name)) << name;
        EXPECT_TRUE(Window().Command(QLatin1String(name))->isVisible()) << name;
    }
    for (const char* name : always) EXPECT_TRUE(Window().Command(QLatin1String(name))->isVisible()) << name;
}

// One file command with what its chooser must show: the window title, the single name filter as
// the dialog lists it, the suffix added to names typed without one, and whether it saves or opens.
struct TChooserCase {
    const char* Command;
    QString Title;
    QString Filter; // as the dialog shows it
    QString Suffix;
    bool Save;
};

TEST_F(ExchangeWindowsTest, EachFileCommandAsksInItsOwnFileChooserAndCancellingChangesNothing)
{
    OpenSchool();
    // Keeps the document file's bytes from before, to prove at the end that cancelling left the
    // file unchanged.
    const QByteArray file = TGreloSandbox::Bytes(document.Grelo()->FileName());
    const QStringList before = sandbox.Files();
    const TChooserCase cases[] = {
        {"MenuItem_WinLD_Export", GetUIText(1056), "TXT (*.txt)", "txt", true},
        {"MenuItem_ExportToMordal", "VAK Datei exportieren", "MPL-Datei (*.MPL)", "MPL", true},
        {"MenuItem_CSV_Import_Periods", GetUIText(1058), "CSV (*.csv)", "csv", false},
        {"MenuItem_CSV_Import_BellTime", GetUIText(1059), "*.ths (*.ths)", "ths", false},
        {"MenuItem_WinLD_Import", GetUIText(1057), "TXT (*.txt)", "txt", false},
    };
    for (const TChooserCase& c : cases) {
        bool seen = false;
        // The handler runs on the next file chooser that appears. It checks the chooser's settings
        // and cancels it, so every command ends at its first question.
        driver.Then<QFileDialog>([&c, &seen](QFileDialog* d) {
            seen = true;
            EXPECT_EQ(d->windowTitle(), c.Title) << c.Command;
            EXPECT_EQ(d->nameFilters(), QStringList{c.Filter}) << c.Command;
            EXPECT_EQ(d->defaultSuffix(), c.Suffix) << c.Command;
            EXPECT_EQ(d->acceptMode(), c.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen) << c.Command;
            d->reject();
        });
        Trigger(c.Command);
        EXPECT_TRUE(seen) << c.Command;
        // Done() asserts that every queued handler and answer was used. If a chooser never
        // appeared, the next command would otherwise meet a handler meant for this one.
        ASSERT_TRUE(driver.Done()) << c.Command;
    }
    // Cancelling did not lead to any message box.
    EXPECT_TRUE(driver.Texts.isEmpty()) << driver.Texts.join(QLatin1Char('|')).toStdString();
    // The WinLD import closed the timetable first, which keeps a backup as
    // every close does; nothing else was written and the file is as it was.
    EXPECT_EQ(sandbox.Files().filter(QRegularExpression(QStringLiteral("^(?!\\$).*"))), before);
    // The WinLD import closed the document before asking for a file, and cancelling does not
    // reopen it.
    EXPECT_FALSE(document.IsOpen());
    EXPECT_EQ(TGreloSandbox::Bytes(sandbox.Path(QStringLiteral("skole.grl"))), file);
}

// ---------------------------------------------------------------------------
// The calendar export dialog

TEST_F(ExchangeWindowsTest, CalendarFormListsTheResourcesCountsTheChosenAndEnablesExport)
{
    const TKoData& d = OpenSchool();
    // The last argument is the date the pickers start on; both pickers show 2025-09-03 until
    // something changes them.
    TICalendarForm form(d, ProgramSettings.sGrelo, MessageBoxes(), nullptr, D(2025, 9, 3));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), GetUIText(181));
    auto names = [](const auto& list) {
        QStringList out;
        // Starts at index 1 because entry 0 of each resource list is not shown in the form's
        // lists.
        for (int i = 1; i < list.Count(); ++i) out << list[i]->ResName;
        return out;
    };
    EXPECT_EQ(Items(form.lbClasses), names(d.ClasList));
    EXPECT_EQ(Items(form.lbTeachers), names(d.TeacherList));
    EXPECT_EQ(Items(form.lbRooms), names(d.RoomList));
    EXPECT_EQ(form.dtFirst->date(), D(2025, 9, 3));
    EXPECT_EQ(form.dtLast->date(), D(2025, 9, 3));
    EXPECT_TRUE(form.rbWeek->isChecked());
    // With nothing chosen, each count reads "0" and Export stays disabled; one chosen entry in any
    // list enables it.
    EXPECT_EQ(form.lblTeacherCount->text(), GetUIText(1050, QStringLiteral("0")));
    EXPECT_FALSE(form.btnExport->isEnabled());

    // Teacher 2 is clicked before teacher 1, to show that SelectedRessources follows list order
    // and not the order of the clicks.
    ClickItem(form.lbTeachers, d.TeacherList[2]->ResName);
    ClickItem(form.lbTeachers, d.TeacherList[1]->ResName);
    ClickItem(form.lbRooms, d.RoomList[1]->ResName);
    EXPECT_EQ(form.lblTeacherCount->text(), GetUIText(1050, QStringLiteral("2")));
    EXPECT_EQ(form.lblRoomCount->text(), GetUIText(1050, QStringLiteral("1")));
    EXPECT_EQ(form.lblClassCount->text(), GetUIText(1050, QStringLiteral("0")));
    EXPECT_TRUE(form.btnExport->isEnabled());
    // Teachers first, then classes, then rooms, each in list order.
    EXPECT_EQ(form.SelectedRessources(),
              (std::vector<TGreloObject*>{d.TeacherList[1], d.TeacherList[2], d.RoomList[1]}));

    // The all-classes button selects every class, and the count label shows the list's full size.
    QTest::mouseClick(form.btnAllClasses, Qt::LeftButton);
    EXPECT_EQ(Selected(form.lbClasses), Items(form.lbClasses));
    EXPECT_EQ(form.lblClassCount->text(), GetUIText(1050, QString::number(form.lbClasses->count())));
    // Clearing all three lists empties the selection and disables Export again.
    QTest::mouseClick(form.btnNoTeachers, Qt::LeftButton);
    QTest::mouseClick(form.btnNoRooms, Qt::LeftButton);
    QTest::mouseClick(form.btnNoClasses, Qt::LeftButton);
    EXPECT_TRUE(form.SelectedRessources().empty());
    EXPECT_FALSE(form.btnExport->isEnabled());
}

// The dates are typed as a user types them: the day, the month and the year
// in digits, the separators coming by themselves; a typed separator is
// taken too.
TEST_F(ExchangeWindowsTest, TheCalendarDatesTakeTypedDigits)
{
    const TKoData& d = OpenSchool();
    TICalendarForm form(d, ProgramSettings.sGrelo, MessageBoxes(), nullptr, D(2025, 9, 3));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const struct {
        QDateEdit* Edit;
        const char* Typed;
        QDate Expected;
    } cases[] = {
        {form.dtFirst, "24122025", D(2025, 12, 24)},
        {form.dtLast, "01012026", D(2026, 1, 1)},
        {form.dtLast, "5-2-2026", D(2026, 2, 5)},
    };
    for (const auto& c : cases) {
        // Clicking near the left edge and pressing Home put the cursor in the day section, so
        // typing starts with the day whatever the click position gave.
        QTest::mouseClick(c.Edit, Qt::LeftButton, {}, QPoint(6, c.Edit->height() / 2));
        QTest::keyClick(c.Edit, Qt::Key_Home);
        QTest::keyClicks(c.Edit, QLatin1String(c.Typed));
        EXPECT_EQ(c.Edit->date(), c.Expected) << c.Typed << " gave " << c.Edit->date().toString().toStdString();
    }
}

TEST_F(ExchangeWindowsTest, APeriodTimetableNeedsDatedDaysAndTakesTheirDates)
{
    const TKoData& d = OpenSchool();
    {
        // Day names without dates: the message, and the week timetable again.
        TICalendarForm form(d, ProgramSettings.sGrelo, MessageBoxes(), nullptr, D(2025, 9, 3));
        form.show();
        // The answer is queued before the click because the message box is modal and opens while
        // the click is still being handled.
        driver.Answer(QMessageBox::Ok);
        ClickRadio(form.rbPeriod);
        // The message is recorded as its text and its extra text joined by a newline.
        EXPECT_EQ(driver.Texts, QStringList{GetUIText(70) + QLatin1Char('\n') + GetUIText(128)});
        EXPECT_TRUE(form.rbWeek->isChecked());
        EXPECT_EQ(form.dtFirst->date(), D(2025, 9, 3));
    }
    // Gives the days dates, 2025-09-01 to 2025-09-05, so a period timetable is allowed from here
    // on.
    ProgramSettings.sGrelo.SetDayStrings(CalendarDayNames(D(2025, 9, 1), D(2025, 9, 5), false));
    {
        // Pickers that still show today take the first and the last day.
        TICalendarForm form(d, ProgramSettings.sGrelo, MessageBoxes(), nullptr, D(2025, 8, 20));
        form.show();
        ClickRadio(form.rbPeriod);
        EXPECT_TRUE(form.rbPeriod->isChecked());
        EXPECT_EQ(form.dtFirst->date(), D(2025, 9, 1));
        EXPECT_EQ(form.dtLast->date(), D(2025, 9, 5));
    }
    {
        // A date the user typed stays.
        TICalendarForm form(d, ProgramSettings.sGrelo, MessageBoxes(), nullptr, D(2025, 8, 20));
        form.show();
        // Only the last date is typed, so only the first picker still shows today and is the only
        // one replaced... but as checked below, the first date stays at 2025-08-20 once a date has
        // been typed.
        TypeDate(form.dtLast, D(2025, 9, 4));
        EXPECT_EQ(form.dtLast->date(), D(2025, 9, 4));
        ClickRadio(form.rbPeriod);
        EXPECT_EQ(form.dtFirst->date(), D(2025, 8, 20));
        EXPECT_EQ(form.dtLast->date(), D(2025, 9, 4));
    }
    // Only the first form showed a message; the other two chose a period without one.
    EXPECT_EQ(driver.Texts.size(), 1);
}

TEST_F(ExchangeWindowsTest, CalendarExportThroughTheMenuWritesTheChosenCalendarsAsTheWriterDoes)
{
    const TKoData& d = OpenSchool();
    const QString folder = sandbox.Path(QStringLiteral("kalender/uge 38"));
    TGreloObject* teacher = d.TeacherList[1];
    TGreloObject* clas = d.ClasList[1];
    TGreloObject* room = d.RoomList[1];
    // Set inside the handler, because the form only exists while it is being shown modally.
    bool refusedWhileOpen = false;
    driver
        .Then<TICalendarForm>([&](TICalendarForm* f) {
            ClickItem(f->lbClasses, clas->ResName);
            ClickItem(f->lbTeachers, teacher->ResName);
            ClickItem(f->lbRooms, room->ResName);
            // First the last date before the first: refused, nothing asked.
            TypeDate(f->dtFirst, D(2025, 9, 17));
            TypeDate(f->dtLast, D(2025, 9, 15));
            QTest::mouseClick(f->btnExport, Qt::LeftButton);
            refusedWhileOpen = f->isVisible() && !QFileInfo::exists(folder);
            // With the dates in order, Export asks for a folder. The next queued steps answer the
            // chooser, confirm creating the missing folder and close the final message.
            TypeDate(f->dtFirst, D(2025, 9, 15));
            TypeDate(f->dtLast, D(2025, 9, 19));
            QTest::mouseClick(f->btnExport, Qt::LeftButton);
        })
        .Answer(QMessageBox::Ok) // start after end
        .Then<QFileDialog>([&](QFileDialog* f) {
            EXPECT_EQ(f->windowTitle(), GetUIText(1053));
            EXPECT_EQ(f->fileMode(), QFileDialog::Directory);
            TypeIntoFileDialog(f, folder);
        })
        .Answer(QMessageBox::Yes) // make the folder
        .Answer(QMessageBox::Ok); // done
    Trigger("MenuItem_ICalendar_Export");
    ASSERT_TRUE(driver.Done());
    EXPECT_TRUE(refusedWhileOpen);
    ASSERT_EQ(driver.Texts.size(), 3);
    // The three messages in order: the refused dates, the question about creating the named
    // folder, and the closing message.
    EXPECT_EQ(driver.Texts[0], GetUIText(71) + QLatin1Char('\n') + GetUIText(162));
    EXPECT_EQ(driver.Texts[1], GetUIText(1054, QDir::toNativeSeparators(folder)));
    EXPECT_EQ(driver.Texts[2], GetUIText(180));

    // One file per chosen resource, each as the calendar writer makes it.
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    // entryList sorts by name, and the expected names are listed in that order: the class's, the
    // room's, then the teacher's file.
    const QStringList expected = {QFileInfo(CalendarFileName(QStringLiteral("Korvela"), clas)).fileName(),
                                  QFileInfo(CalendarFileName(QStringLiteral("Korvela"), room)).fileName(),
                                  QFileInfo(CalendarFileName(QStringLiteral("Korvela"), teacher)).fileName()};
    EXPECT_EQ(files, expected);
    // A writer set to the same weekday period from 2025-09-15 to 2025-09-19 gives the lines each
    // file must hold.
    TICalendar writer(d, ProgramSettings.sGrelo);
    writer.fPeriodStartDate = D(2025, 9, 15);
    writer.fPeriodEndDate = D(2025, 9, 19);
    writer.fIsWeekdayPeriod = true;
    for (TGreloObject* r : {teacher, clas, room}) {
        // The files were written with the folder's "Korvela" path as their prefix, so the same
        // call finds each one.
        const QByteArray bytes = TGreloSandbox::Bytes(CalendarFileName(QDir(folder).filePath("Korvela"), r));
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF" "BEGIN:VCALENDAR\r\n")) << r->ResName.toStdString();
        EXPECT_EQ(CalendarContent(bytes), CalendarContent(writer.Lines(r))) << r->ResName.toStdString();
        // At least one event per file, so the comparison above cannot pass on two calendars that
        // are both empty.
        EXPECT_GT(CalendarContent(bytes).filter(QStringLiteral("BEGIN:VEVENT")).size(), 0);
    }
    // Writing calendars sends no change signal for the document.
    EXPECT_FALSE(Heard()) << "an export changes nothing";
}

TEST_F(ExchangeWindowsTest, CancellingTheFolderOrClosingTheDialogWritesNothing)
{
    const TKoData& d = OpenSchool();
    const QStringList before = sandbox.Files();
    bool stillOpen = false;
    driver
        .Then<TICalendarForm>([&](TICalendarForm* f) {
            ClickItem(f->lbTeachers, d.TeacherList[1]->ResName);
            // Export opens the folder chooser modally; the queued handler cancels it before the
            // click returns.
            QTest::mouseClick(f->btnExport, Qt::LeftButton);
            // After the cancelled chooser the form is still shown, so the user can choose again or
            // close it.
            stillOpen = f->isVisible();
            QTest::mouseClick(f->btnClose, Qt::LeftButton);
        })
        .Then<QFileDialog>([](QFileDialog* f) { f->reject(); });
    Trigger("MenuItem_ICalendar_Export");
    ASSERT_TRUE(driver.Done());
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(driver.Texts.isEmpty());
    EXPECT_EQ(sandbox.Files(), before);
    // Closing the form without exporting enables the menu commands again.
    EXPECT_TRUE(Enabled("MenuItem_ICalendar_Export")) << "the commands are enabled again";
}

// ---------------------------------------------------------------------------
// WinLD

TEST_F(ExchangeWindowsTest, WinLDExportWritesTheDistributionAndThePlacementsBesideIt)
{
    const TKoData& d = OpenSchool();
    // The same school code is passed to the reference export below, so both write the same bytes.
    ProgramSettings.sUserInfo.Schoolcode = QStringLiteral("123456");
    const QString chosen = sandbox.Path(QStringLiteral("ud/fordeling"));
    // The chooser is only given a name, so the folder it points into is made beforehand.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(chosen).path()));
    // The name is typed without a suffix, so the chooser's default suffix turns "ud/fordeling"
    // into "ud/fordeling.txt". The placements go beside it as "Platzierungen.csv".
    driver.Then<QFileDialog>([&](QFileDialog* f) { TypeIntoFileDialog(f, chosen); }).Answer(QMessageBox::Ok);
    Trigger("MenuItem_WinLD_Export");
    ASSERT_TRUE(driver.Done());
    // Both files named.
    EXPECT_EQ(driver.Texts, QStringList{GetUIText(1363, QDir::toNativeSeparators(QFileInfo(chosen + ".txt").absoluteFilePath()),
                                                  QDir::toNativeSeparators(QFileInfo(sandbox.Path(QStringLiteral("ud/Platzierungen.csv"))).absoluteFilePath()))});

    // The same bytes as the exchange writes them itself.
    QTemporaryDir reference;
    TSilentInteraction silent;
    // A reference export into a temporary folder, with an interaction object that shows nothing.
    // The menu's files must match its bytes.
    ASSERT_TRUE(ExportWinLD(d, reference.filePath("w.txt"), QStringLiteral("123456"), reference.path(), silent));
    EXPECT_EQ(TGreloSandbox::Bytes(chosen + QStringLiteral(".txt")), TGreloSandbox::Bytes(reference.filePath("w.txt")));
    EXPECT_EQ(TGreloSandbox::Bytes(sandbox.Path(QStringLiteral("ud/Platzierungen.csv"))),
              TGreloSandbox::Bytes(reference.filePath("Platzierungen.csv")));
    EXPECT_FALSE(Heard());
}

TEST_F(ExchangeWindowsTest, WinLDImportMakesANewTimetableOfTheFilesLessons)
{
    OpenSchool();
    const QString winld = sandbox.Path(QStringLiteral("fordeling.txt"));
    // Two lines of fifteen quoted fields, one lesson per line, for classes 7a and 7b.
    TGreloSandbox::Write(winld, "\"1\",\"7a\",\"DA\",\"AB\",\"3\",\"\",\"R1\",\"\",\"\",\"SC\",\"\",\"\",\"\",\"\",\"1\"\r\n"
                                "\"2\",\"7b\",\"MA\",\"CD\",\"2\",\"AAB\",\"\",\"\",\"\",\"SC\",\"\",\"\",\"\",\"\",\"\"\r\n");
    driver.Then<QFileDialog>([&](QFileDialog* f) { TypeIntoFileDialog(f, winld); })
        .Answer(QMessageBox::Ok) // read
        .Then<TNewSchedule>([](TNewSchedule* n) {
            // The name of the new timetable; its file becomes "fra winld.grl" beside the old
            // document.
            n->NewFileName->setText(QStringLiteral("fra winld"));
            n->OKButton->click();
        })
        .Answer(QMessageBox::Ok)  // created
        .Answer(QMessageBox::Ok)  // imported
        .Answer(QMessageBox::Ok); // what was made
    Trigger("MenuItem_WinLD_Import");
    ASSERT_TRUE(driver.Done());
    ASSERT_EQ(driver.Texts.size(), 4);
    EXPECT_EQ(driver.Texts.mid(0, 3), (QStringList{GetUIText(255), GetUIText(595), GetUIText(243)}));
    // Two classes, one teacher each; 6 lessons.
    EXPECT_TRUE(driver.Texts[3].contains(GetUIText(1387, QStringLiteral("%1"), QStringLiteral("6")).section('%', 1).mid(1)))
        << driver.Texts[3].toStdString();

    ASSERT_TRUE(document.IsOpen());
    EXPECT_EQ(QFileInfo(document.Grelo()->FileName()).fileName(), QStringLiteral("fra winld.grl"));
    const TKoData& d = *document.Data();
    // 3 whole-class and 1 part-class lesson of 7a, 2 of 7b.
    int partClas = 0;
    std::map<QString, int> byClass;
    // Counts the lessons per class and the part-class lessons among them.
    for (const TTouple* t : d.ToupleList) {
        ++byClass[t->Clas()->ResName];
        partClas += t->fIsPartClas ? 1 : 0;
    }
    EXPECT_EQ(byClass, (std::map<QString, int>{{QStringLiteral("7a"), 4}, {QStringLiteral("7b"), 2}}));
    EXPECT_EQ(partClas, 1);
    // The import replaces the document and also sends a change to the bindings.
    EXPECT_TRUE(Heard() & TDocumentChange::Replaced);
    EXPECT_TRUE(Heard() & TDocumentChange::Bindings);
    EXPECT_TRUE(Enabled("MenuItem_ICalendar_Export"));
    // Nothing of the way over stays in the temporary folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(QDir::tempPath()).filePath(QStringLiteral("tmp_winld.csv"))));
}

// The second line's fifth field is text where the first line has a digit. Reading stops at that
// line, and the message names the file and the line.
TEST_F(ExchangeWindowsTest, AMalformedWinLDFileIsNamedWithItsLineAndMakesNoTimetable)
{
    OpenSchool();
    const QString winld = sandbox.Path(QStringLiteral("skadet.txt"));
    TGreloSandbox::Write(winld, "\"1\",\"7a\",\"DA\",\"AB\",\"3\"\r\n\"2\",\"7b\",\"MA\",\"CD\",\"to\"\r\n");
    const QStringList before = sandbox.Files();
    driver.Then<QFileDialog>([&](QFileDialog* f) { TypeIntoFileDialog(f, winld); })
        .Answer(QMessageBox::Ok)  // the line
        .Answer(QMessageBox::Ok); // not read
    Trigger("MenuItem_WinLD_Import");
    ASSERT_TRUE(driver.Done());
    ASSERT_EQ(driver.Texts.size(), 2);
    EXPECT_TRUE(driver.Texts[0].contains(winld + QStringLiteral(" -> line 2"))) << driver.Texts[0].toStdString();
    // The second message says the file was not read. No timetable was made, and the closed
    // document stays closed.
    EXPECT_EQ(driver.Texts[1], GetUIText(78, winld));
    EXPECT_FALSE(document.IsOpen());
    // Only the backup that every close keeps is new.
    EXPECT_EQ(sandbox.Files().filter(QRegularExpression(QStringLiteral("^(?!\\$).*"))), before);
}

// ---------------------------------------------------------------------------
// MPL

TEST_F(ExchangeWindowsTest, MplExportRefusesLongNamesBeforeAskingThenWritesTheFile)
{
    TKoData& d = OpenSchool();
    const QString longName = QStringLiteral("ABCDEF");
    const QString shortName = d.TeacherList[1]->ResName;
    // Renames a teacher to six letters through document.Change, so the window sees an ordinary
    // resource change.
    document.Change(TDocumentChange::Resources, [&](TKoData& data) { data.TeacherList[1]->ResName = longName; });
    // Only an Ok answer is queued and no chooser handler: a chooser would leave the driver
    // unfinished, so this also shows that the refusal comes before any file is asked for.
    driver.Answer(QMessageBox::Ok);
    Trigger("MenuItem_ExportToMordal");
    ASSERT_TRUE(driver.Done());
    EXPECT_EQ(driver.Texts, QStringList{UIMessageText(MplLongNamesMessage(MplLongNames(d)))});
    EXPECT_TRUE(driver.Texts.value(0).contains(longName));
    // No MPL file was written, in either letter case.
    EXPECT_TRUE(QDir(sandbox.Path(QString())).entryList({QStringLiteral("*.mpl"), QStringLiteral("*.MPL")}).isEmpty());

    // Restoring the old name must leave no long names at all, or the second export would be
    // refused as well.
    document.Change(TDocumentChange::Resources, [&](TKoData& data) { data.TeacherList[1]->ResName = shortName; });
    ASSERT_TRUE(MplLongNames(d).isEmpty()) << MplLongNames(d).join(QLatin1Char(',')).toStdString();
    driver.Texts.clear();
    driver.Then<QFileDialog>([&](QFileDialog* f) {
        // The chooser opens in the folder of the open timetable.
        EXPECT_EQ(QDir(f->directory()).absolutePath(), QFileInfo(document.Grelo()->FileName()).absolutePath());
        TypeIntoFileDialog(f, QStringLiteral("vikar"));
    });
    Trigger("MenuItem_ExportToMordal");
    ASSERT_TRUE(driver.Done());
    EXPECT_TRUE(driver.Texts.isEmpty());
    // The reference header takes its days and hours from the document, as the menu's export does.
    TFileHeader header = CurrentFileHeader();
    header.SetDays(d.Greloperiod());
    header.SetHours(d.Grelotimer());
    QTemporaryDir reference;
    TSilentInteraction silent;
    ASSERT_TRUE(ExportMplFile(d, header, reference.filePath("r.mpl"), silent));
    EXPECT_EQ(TGreloSandbox::Bytes(sandbox.Path(QStringLiteral("vikar.mpl"))),
              TGreloSandbox::Bytes(reference.filePath("r.mpl")));
    EXPECT_TRUE(TGreloSandbox::Bytes(sandbox.Path(QStringLiteral("vikar.mpl"))).startsWith("A0\r\nA1"));
}

TEST_F(ExchangeWindowsTest, MplExportAsksBeforeItReplacesTheLowerCaseFile)
{
    OpenSchool();
    const QString existing = sandbox.Path(QStringLiteral("vikar.mpl"));
    // A lower-case "vikar.mpl" already exists. Typing "vikar" would write the same name, so the
    // export asks first.
    TGreloSandbox::Write(existing, "gammel");
    driver.Then<QFileDialog>([](QFileDialog* f) { TypeIntoFileDialog(f, QStringLiteral("vikar")); })
        .Answer(QMessageBox::No);
    Trigger("MenuItem_ExportToMordal");
    ASSERT_TRUE(driver.Done());
    // The question names the existing file. Answering No leaves its bytes as they were.
    EXPECT_EQ(driver.Texts, QStringList{GetUIText(1060, existing)});
    EXPECT_EQ(TGreloSandbox::Bytes(existing), "gammel");
}

// ---------------------------------------------------------------------------
// Periods and bell times

TEST_F(ExchangeWindowsTest, PeriodImportAddsTheNewPeriodsAndAnnouncesThem)
{
    TKoData& d = OpenSchool();
    const int periods = d.PeriodList.Count();
    const QString file = sandbox.Path(QStringLiteral("perioder.csv"));
    // In the system's code page, as the administration system writes it.
    TGreloSandbox::Write(file, "Betegnelse;Startdato;Slutdato\r\n\"Efter\xE5r\";01-08-2025;31-12-2025\r\n;x;y\r\n"
                               "For\xE5r\r\n");
    // The import runs twice on the same file. The first run adds the two named periods; the row
    // with an empty name adds none. The second run adds nothing and reports the two as already
    // present.
    for (int run = 0; run < 2; ++run) {
        heard.clear();
        driver.Then<QFileDialog>([&](QFileDialog* f) { TypeIntoFileDialog(f, file); }).Answer(QMessageBox::Ok);
        Trigger("MenuItem_CSV_Import_Periods");
        ASSERT_TRUE(driver.Done());
        // What was added, and what the timetable had already.
        EXPECT_EQ(driver.Texts.value(run), run == 0 ? PeriodsImportedText(2, 0) : PeriodsImportedText(0, 2));
        EXPECT_EQ(d.PeriodList.Count(), periods + 2) << "run " << run;
        // Only the run that added periods sends a change to the resources.
        EXPECT_EQ(bool(Heard() & TDocumentChange::Resources), run == 0) << "run " << run;
    }
    QStringList names;
    for (int i = 0; i < d.PeriodList.Count(); ++i) names << d.PeriodList[i]->ResName;
    // The file's bytes were read in the system code page, so the names compare equal to these
    // literals.
    EXPECT_TRUE(names.contains(QStringLiteral("Efter\u00E5r"))) << names.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("For\u00E5r"))) << names.join(QLatin1Char(',')).toStdString();

    // Another header: refused, nothing changes.
    const QString wrong = sandbox.Path(QStringLiteral("andet.csv"));
    // A lower-case header with a trailing separator is refused. The message quotes the expected
    // header and the header line as read.
    TGreloSandbox::Write(wrong, "betegnelse;startdato;slutdato;\r\nVinter\r\n");
    heard.clear();
    driver.Then<QFileDialog>([&](QFileDialog* f) { TypeIntoFileDialog(f, wrong); }).Answer(QMessageBox::Ok);
    Trigger("MenuItem_CSV_Import_Periods");
    ASSERT_TRUE(driver.Done());
    // The third message of the test, after the two from the runs above.
    EXPECT_EQ(driver.Texts.value(2), PeriodImportTexts::WrongFormat + QStringLiteral("\n") +
                                         GetUIText(1361, PeriodImportTexts::Header,
                                                   QStringLiteral("betegnelse;startdato;slutdato;")));
    EXPECT_EQ(d.PeriodList.Count(), periods + 2);
    EXPECT_FALSE(Heard() & TDocumentChange::Resources);
}

TEST_F(ExchangeWindowsTest, BellTimeImportReplacesTheHourNamesAndKeepsThePlacement)
{
    TKoData& d = OpenSchool();
    // The placements before the import; changing the hour names must not move any lesson.
    const auto placements = TGreloSandbox::Placements();
    const QString file = sandbox.Path(QStringLiteral("ringetider.ths"));
    QStringList times;
    // One range per hour, both placeholders getting the same hour: h = 0 gives "08:00-08:45", and
    // h = 2 gives "10:00-10:45".
    for (int h = 0; h < d.Grelotimer(); ++h)
        times << QStringLiteral("%1:00-%1:45").arg(8 + h, 2, 10, QLatin1Char('0'));
    TGreloSandbox::Write(file, (times.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    const QStringList days = ProgramSettings.sGrelo.DayStrings();
    driver.Then<QFileDialog>([&](QFileDialog* f) { TypeIntoFileDialog(f, file); }).Answer(QMessageBox::Ok);
    Trigger("MenuItem_CSV_Import_BellTime");
    ASSERT_TRUE(driver.Done());
    // The message gives the number of hours twice and names the file.
    EXPECT_EQ(driver.Texts, QStringList{GetUIText(1362, QString::number(d.Grelotimer()),
                                                  QString::number(d.Grelotimer()), file)});
    // The day names are untouched; only the hour names change.
    EXPECT_EQ(ProgramSettings.sGrelo.DayStrings(), days);
    // Hours are numbered from 1, while the list of typed times starts at 0.
    for (int h = 1; h <= d.Grelotimer(); ++h) EXPECT_EQ(ProgramSettings.sGrelo.HourName(h), times[h - 1]) << h;
    EXPECT_EQ(TGreloSandbox::Placements(), placements);
    EXPECT_TRUE(TotalsMatchRecount(d));
    EXPECT_TRUE(Heard() & TDocumentChange::LabelsAndSize);
    EXPECT_TRUE(Heard() & TDocumentChange::Placements);

    // A file that is no text is refused and changes nothing.
    const QString bad = sandbox.Path(QStringLiteral("skadet.ths"));
    // The second line holds control bytes, and the message names line "2".
    TGreloSandbox::Write(bad, QByteArray("08:00-08:45\r\n\x01\x02\r\n"));
    heard.clear();
    driver.Texts.clear();
    driver.Then<QFileDialog>([&](QFileDialog* f) { TypeIntoFileDialog(f, bad); }).Answer(QMessageBox::Ok);
    Trigger("MenuItem_CSV_Import_BellTime");
    ASSERT_TRUE(driver.Done());
    EXPECT_EQ(driver.Texts, QStringList{GetUIText(752, bad, QStringLiteral("2"))});
    // The hour names from the first import are kept, and no change signal was sent.
    EXPECT_EQ(ProgramSettings.sGrelo.HourName(1), times[0]);
    EXPECT_EQ(ProgramSettings.sGrelo.HourName(2), times[1]);
    EXPECT_FALSE(Heard());
}
