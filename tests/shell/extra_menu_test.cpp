/*
 * Checks the extra menu in three steps: reading a menu file into trimmed lines, parsing those
 * lines into a tree of captions and commands by their leading dots, and deciding which commands
 * may be opened. The last test runs the whole path through the main window. A file beside the
 * program fills the help menu. Triggering an item either records its target through the fixture's
 * OpenExternal stub or shows one message.
 */
#include "main_window_fixture.h"

#include "model/ui_texts.h"
#include "persistence/program_settings.h"
#include "shell/extra_menu.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

namespace {
// "caption|command" lines of the tree, indented by depth.
QStringList Flatten(const QList<TExtraMenuItem>& items, int depth = 0)
{
    // Each item is emitted before its children, so the list reads in menu order with depth shown
    // as leading spaces; a child of a child, for example, becomes two spaces then Fag|fag.pdf.
    QStringList out;
    for (const TExtraMenuItem& i : items) {
        out << QString(depth, QLatin1Char(' ')) + i.Caption + QLatin1Char('|') + i.Command;
        out += Flatten(i.Items, depth + 1);
    }
    return out;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(ExtraMenuTest, FileLinesBecomeNestedItems)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("extra.mnu"));
    // Ten physical lines, including a comment, a blank line and an indented heading. The orphan on
    // the second line has two dots and no one-dot parent above it.
    WriteFile(file, "# kommentar\r\n"
                    "..forældreløs|skipped\r\n"
                    "Hjemmeside|https://example.org/\r\n"
                    "\r\n"
                    "   Vejledninger\r\n"
                    ".Kom i gang|start.pdf\r\n"
                    ".Mere\r\n"
                    "..Fag|fag.pdf\r\n"
                    ".Skema|skema.pdf|med streg\r\n"
                    "Om skolen|om.html\r\n");
    const QStringList lines = ReadExtraMenuFile(file);
    // Eight lines remain because the comment and the blank line are dropped. The heading with
    // leading spaces therefore sits at index 2 and comes back trimmed.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[2], QStringLiteral("Vejledninger"));
    // The orphan at index 0 does not reach the tree. A caption with no bar gets an empty command
    // and becomes the parent of the dotted lines that follow. The Skema line keeps its second bar
    // after flattening, so text after a second bar is not dropped.
    const QList<TExtraMenuItem> items = ParseExtraMenu(lines);
    EXPECT_EQ(Flatten(items), (QStringList{QStringLiteral("Hjemmeside|https://example.org/"), QStringLiteral("Vejledninger|"),
                                           QStringLiteral(" Kom i gang|start.pdf"), QStringLiteral(" Mere|"),
                                           QStringLiteral("  Fag|fag.pdf"), QStringLiteral(" Skema|skema.pdf|med streg"),
                                           QStringLiteral("Om skolen|om.html")}));
    // The first item, built from lines[1], carries Tag 1.
    EXPECT_EQ(items[0].Tag, 1);
    // A file that does not exist yields no lines rather than an error.
    EXPECT_TRUE(ReadExtraMenuFile(QDir(dir.path()).filePath(QStringLiteral("mangler.mnu"))).isEmpty());
}

TEST(ExtraMenuTest, CommandsOpenAddressesAndDocumentsButNeverPrograms)
{
    QTemporaryDir dir;
    // Relative commands below are looked up in dir, the folder passed to ExtraMenuTarget, so these
    // three files make the file cases real; mangler.pdf is left absent.
    WriteFile(QDir(dir.path()).filePath(QStringLiteral("vejledning.pdf")), "%PDF");
    WriteFile(QDir(dir.path()).filePath(QStringLiteral("opdater.exe")), "MZ");
    WriteFile(QDir(dir.path()).filePath(QStringLiteral("ryd.BAT")), "del *");
    struct TCase {
        QString Command;
        bool Allowed;
    };
    // Allowed are https and mailto addresses and existing documents named by relative or absolute
    // path. Refused are program files whatever the case of their extension, a missing file, other
    // schemes, an https address without a host, and an empty command.
    const TCase cases[] = {
        {QStringLiteral("https://example.org/grelo"), true},
        {QStringLiteral("mailto:support@example.org"), true},
        {QStringLiteral("vejledning.pdf"), true},
        {QDir(dir.path()).filePath(QStringLiteral("vejledning.pdf")), true},
        {QStringLiteral("opdater.exe"), false},
        {QStringLiteral("ryd.BAT"), false},
        {QStringLiteral("mangler.pdf"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("ftp://example.org/x"), false},
        {QStringLiteral("https:///nohost"), false},
        {QString(), false},
    };
    for (const TCase& c : cases) {
        QString reason;
        const QUrl target = ExtraMenuTarget(c.Command, dir.path(), &reason);
        // An empty URL means refused; the reason is printed with the command so a failing case
        // explains itself.
        EXPECT_EQ(!target.isEmpty(), c.Allowed) << c.Command.toStdString() << ": " << reason.toStdString();
    }
}

class ExtraMenuWindowTest : public MainWindowFixture {};

TEST_F(ExtraMenuWindowTest, HelpMenuGetsTheItemsAndOpensOnlyWhatIsAllowed)
{
    // Pointing the program folder at the sandbox makes the window read extra.mnu from there when
    // it builds the help menu.
    ProgramSettings.SetProgramDir(sandbox.Path(QString()));
    TGreloSandbox::Write(sandbox.Path(QStringLiteral("vejledning.pdf")), "%PDF");
    TGreloSandbox::Write(sandbox.Path(QStringLiteral("extra.mnu")), "Vejledning|vejledning.pdf\r\nOpdater|opdater.exe\r\n");
    TGreloSandbox::Write(sandbox.Path(QStringLiteral("opdater.exe")), "MZ");
    QMenu* help = Window().HelpMenu();
    QAction* guide = nullptr;
    QAction* update = nullptr;
    for (QAction* a : help->actions()) {
        if (a->text() == QStringLiteral("Vejledning")) guide = a;
        if (a->text() == QStringLiteral("Opdater")) update = a;
    }
    ASSERT_NE(guide, nullptr);
    ASSERT_NE(update, nullptr);
    // With extra items present, the separator before them is shown.
    EXPECT_TRUE(Window().findChild<QAction*>(QStringLiteral("MenuSeparator"))->isVisible());

    guide->trigger();
    ASSERT_EQ(Window().Opened.size(), 1);
    // The allowed item goes to the stubbed OpenExternal, which records the URL instead of
    // launching anything.
    EXPECT_EQ(QFileInfo(Window().Opened[0].toLocalFile()).fileName(), QStringLiteral("vejledning.pdf"));

    // The answer is queued before the trigger so the driver can close the message the refused item
    // raises.
    driver.Answer(QMessageBox::Ok);
    update->trigger();
    EXPECT_EQ(Window().Opened.size(), 1);
    // Nothing new is opened, and the single message is built from the refused file name.
    EXPECT_EQ(driver.Texts, QStringList{GetUIText(78, QStringLiteral("opdater.exe"))});
}
