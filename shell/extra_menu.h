// The extra help-menu items of "extra.mnu" beside the program: one item a
// line, "caption|command", nested by leading full stops. A command opens a
// web address or a document; programs and scripts are never started.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QMenu;

struct TExtraMenuItem {
    QString Caption;
    QString Command;
    int Tag = 0; // index of the line among the file's kept lines
    QList<TExtraMenuItem> Items; // a submenu when not empty
};

// The kept lines of the file (trimmed on the left; empty lines and lines
// beginning with "#" skipped); empty when the file is missing or unreadable.
QStringList ReadExtraMenuFile(const QString& fileName);
// The item tree of the lines: the level of a line is its count of leading
// full stops; a deeper line makes the item before it a submenu (deeper lines
// with no item before them are skipped) and a shallower one ends it.
QList<TExtraMenuItem> ParseExtraMenu(const QStringList& lines);
// Adds the items to the menu; a click on an item without sub-items calls
// open with the item.
void AddExtraMenuItems(QMenu* menu, const QList<TExtraMenuItem>& items,
                       const std::function<void(const TExtraMenuItem&)>& open);

// What an item's command may open: an http, https or mailto address, or an
// existing file (a relative name is taken in the program's folder) that is
// not a program or script. Anything else gives an empty URL and a reason.
QUrl ExtraMenuTarget(const QString& command, const QString& programFolder, QString* reason = nullptr);
