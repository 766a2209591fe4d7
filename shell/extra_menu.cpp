/*
 * Reads the extra-menu file, builds an item tree from it, puts that tree into a Qt menu, and
 * decides what a chosen item's command may open. ReadExtraMenuFile decodes the file and keeps the
 * meaningful lines. ParseExtraMenu makes a tree of them by their leading full stops, with each
 * item's Tag set to its line index. AddExtraMenuItems adds submenus and actions and hands the
 * chosen leaf to a callback. ExtraMenuTarget turns the leaf's command into a URL and refuses
 * anything that is not a web or mail address or an existing document.
 */
#include "shell/extra_menu.h"

#include "persistence/ansi_codepage.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

namespace {
// The level is the count of leading full stops. "..Item|x" gives 2, and a line without full stops
// gives 0.
int LevelOf(const QString& line)
{
    int n = 0;
    while (n < line.size() && line[n] == QLatin1Char('.')) ++n;
    return n;
}

QString TrimLeft(const QString& s)
{
    int i = 0;
    while (i < s.size() && s[i].isSpace()) ++i;
    return s.mid(i);
}

// Reads items of exactly `level` from `index` on and advances `index` past what it consumes. With
// the lines "A|a", ".B|b", "C|c": A becomes an item, the deeper ".B" recurses at level 1 and
// becomes A's sub-item, that recursion stops at "C" (level 0 < 1), and C becomes A's sibling. The
// caption drops the full stops, but spaces after them stay.
QList<TExtraMenuItem> ParseLevel(const QStringList& lines, int level, int& index)
{
    QList<TExtraMenuItem> items;
    while (index < lines.size()) {
        const int lineLevel = LevelOf(lines[index]);
        if (lineLevel < level) break;
        if (lineLevel == level) {
            const QString text = lines[index].mid(lineLevel);
            const qsizetype bar = text.indexOf(QLatin1Char('|'));
            TExtraMenuItem item;
            item.Caption = bar < 0 ? text : text.left(bar);
            item.Command = bar < 0 ? QString() : text.mid(bar + 1);
            item.Tag = index;
            items << item;
            ++index;
        } else if (!items.isEmpty()) {
            items.last().Items = ParseLevel(lines, level + 1, index);
        } else {
            ++index; // deeper than any item before it
        }
    }
    return items;
}

// Extensions of programs and scripts the desktop would run when opened.
bool IsProgramOrScript(const QFileInfo& info)
{
    static const QStringList runnable{
        QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"), QStringLiteral("cmd"),
        QStringLiteral("pif"), QStringLiteral("scr"), QStringLiteral("msi"), QStringLiteral("msp"),
        QStringLiteral("lnk"), QStringLiteral("url"), QStringLiteral("vbs"), QStringLiteral("vbe"),
        QStringLiteral("js"),  QStringLiteral("jse"), QStringLiteral("wsf"), QStringLiteral("wsh"),
        QStringLiteral("ps1"), QStringLiteral("psm1"), QStringLiteral("hta"), QStringLiteral("cpl"),
        QStringLiteral("jar"), QStringLiteral("reg"), QStringLiteral("sh"), QStringLiteral("desktop"),
        QStringLiteral("appimage"), QStringLiteral("py"), QStringLiteral("pl"), QStringLiteral("app")};
    // The suffix is compared in lower case, so "Setup.EXE" is refused like "setup.exe".
    if (runnable.contains(info.suffix().toLower())) return true;
#ifndef Q_OS_WIN
    // Outside Windows, a file with the execute permission counts as a program whatever its suffix.
    if (info.isExecutable() && !info.isDir()) return true;
#endif
    return false;
}
} // namespace

// An open failure and a read error both give an empty list, which ParseExtraMenu turns into no
// items.
QStringList ReadExtraMenuFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return {};
    QStringList kept;
    // The bytes are decoded through AnsiToString and split on "\n". The "\r" of CRLF lines is
    // chopped after the left trim, so blank lines from either line ending are skipped.
    for (const QString& raw : AnsiToString(bytes).split(QLatin1Char('\n'))) {
        QString line = TrimLeft(raw);
        while (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        kept << line;
    }
    return kept;
}

QList<TExtraMenuItem> ParseExtraMenu(const QStringList& lines)
{
    int index = 0;
    return ParseLevel(lines, 0, index);
}

// Recursive: an item with sub-items becomes a submenu whose menu action carries the Tag, and only
// leaves get the triggered connection.
void AddExtraMenuItems(QMenu* menu, const QList<TExtraMenuItem>& items,
                       const std::function<void(const TExtraMenuItem&)>& open)
{
    for (const TExtraMenuItem& item : items) {
        if (!item.Items.isEmpty()) {
            QMenu* sub = menu->addMenu(item.Caption);
            sub->menuAction()->setData(item.Tag);
            AddExtraMenuItems(sub, item.Items, open);
            continue;
        }
        QAction* a = menu->addAction(item.Caption);
        a->setData(item.Tag);
        a->setToolTip(item.Command);
        a->setStatusTip(item.Command);
        // The lambda holds its own copies of open and item, so it does not depend on the list it
        // was built from. The connection has the menu as its context, so it ends when the menu is
        // destroyed.
        QObject::connect(a, &QAction::triggered, menu, [open, item] {
            if (open) open(item);
        });
    }
}

QUrl ExtraMenuTarget(const QString& command, const QString& programFolder, QString* reason)
{
    auto refuse = [reason](const QString& why) {
        if (reason) *reason = why;
        return QUrl();
    };
    const QString text = command.trimmed();
    if (text.isEmpty()) return refuse(QStringLiteral("empty command"));
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        return url.host().isEmpty() ? refuse(QStringLiteral("address without host")) : url;
    if (url.isValid() && scheme == QLatin1String("mailto")) return url;
    // A single letter before the colon is a Windows drive, not a scheme.
    if (url.isValid() && scheme.size() > 1 && scheme != QLatin1String("file"))
        return refuse(QStringLiteral("address type not allowed: ") + scheme);
    // For a file: URL the path comes from toLocalFile. Otherwise the trimmed text itself is the
    // path, including texts that QUrl rejected as invalid.
    QString path = scheme == QLatin1String("file") ? url.toLocalFile() : text;
    // A relative path is resolved against programFolder, not against the current directory.
    if (QDir::isRelativePath(path)) path = QDir(programFolder).filePath(path);
    const QFileInfo info(path);
    if (!info.exists()) return refuse(QStringLiteral("no such file: ") + path);
    if (IsProgramOrScript(info)) return refuse(QStringLiteral("programs are not started: ") + path);
    return QUrl::fromLocalFile(info.absoluteFilePath());
}
