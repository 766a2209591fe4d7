/*
 * Keeps the list of recently opened timetable files in the settings store and shows it, under
 * three command buttons, on a panel. RememberRecentFile moves a path to the front and trims the
 * list; ReadRecentFiles reads it back without empty entries; Refresh rebuilds the list widget from
 * it, skipping files that no longer exist. A click or Enter on the list goes through OpenItem,
 * which hands the stored full path to OpenRecent only while the list is enabled, so
 * SetEnabledCommands governs the list as well as the buttons. Each callback may be left empty; its
 * command then does nothing.
 */
#include "shell/start_panel.h"

#include "model/ui_texts.h"
#include "persistence/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString RecentFilesPath() { return SettingsPathOf(GreloKeys::Startup, QStringLiteral("Seneste_Grelo_Filer")); }

// Enter on the list opens the current file (the list's own activation
// differs between styles).
class TRecentList : public QListWidget {
public:
    using QListWidget::QListWidget;
    // Set by the panel to OpenItem; while it is empty, Enter gets the list's ordinary handling.
    std::function<void(QListWidgetItem*)> Open;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Enter with no current item, or with no Open set, falls through to the base class, as
        // every other key does.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem() && Open) {
            Open(currentItem());
            return;
        }
        QListWidget::keyPressEvent(event);
    }
};

} // namespace

QStringList ReadRecentFiles()
{
    auto s = OpenGreloSettings();
    QStringList files = s->value(RecentFilesPath()).toStringList();
    // Empty entries go before the cap, so a stored list holding blanks still yields up to eight
    // real paths.
    files.removeAll(QString());
    return files.mid(0, MaxRecentFiles);
}

void RememberRecentFile(const QString& fileName)
{
    if (fileName.isEmpty()) return;
    // Making the path absolute and cleaning it lets "a/../plan.grl" and "plan.grl" from the same
    // folder compare equal; the comparison in removeAll is exact and case-sensitive.
    const QString path = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    QStringList files = ReadRecentFiles();
    // Removing before prepending keeps each path once: remembering B in [A, B, C] gives [B, A, C].
    files.removeAll(path);
    files.prepend(path);
    auto s = OpenGreloSettings();
    // The cap drops the oldest entry, so a ninth new file pushes out the last of eight.
    s->setValue(RecentFilesPath(), files.mid(0, MaxRecentFiles));
}

TStartPanel::TStartPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("StartPanel"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(246, 248, 252));
    pal.setColor(QPalette::WindowText, QColor(20, 30, 60));
    setPalette(pal);
    setMaximumWidth(560);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSpacing(8);
    auto* title = new QLabel(GetUIText(1370), this);
    title->setObjectName(QStringLiteral("StartTitle"));
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title);
    auto* intro = new QLabel(GetUIText(1371), this);
    intro->setObjectName(QStringLiteral("StartIntro"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    // Each command gets a button and, below it, a wrapped hint label indented by the same 12
    // pixels as the button's text; the two numbers are the UI text ids of caption and hint.
    auto button = [this, layout](const char* name, int text, int hint) {
        auto* b = new QPushButton(GetUIText(text), this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumHeight(34);
        b->setStyleSheet(QStringLiteral("text-align: left; padding-left: 12px;"));
        layout->addWidget(b);
        auto* h = new QLabel(GetUIText(hint), this);
        h->setWordWrap(true);
        h->setIndent(12);
        layout->addWidget(h);
        return b;
    };
    btnNew = button("StartNewButton", 1372, 1373);
    btnOpen = button("StartOpenButton", 1374, 1375);
    btnCsv = button("StartCsvButton", 1376, 1377);
    // The callbacks are looked up at click time, so they may be assigned after the panel is built.
    connect(btnNew, &QPushButton::clicked, this, [this] { if (NewTimetable) NewTimetable(); });
    connect(btnOpen, &QPushButton::clicked, this, [this] { if (OpenTimetable) OpenTimetable(); });
    connect(btnCsv, &QPushButton::clicked, this, [this] { if (ImportCsv) ImportCsv(); });

    layout->addSpacing(8);
    auto* recentTitle = new QLabel(GetUIText(1378), this);
    QFont bold = recentTitle->font();
    bold.setBold(true);
    recentTitle->setFont(bold);
    layout->addWidget(recentTitle);
    auto* list = new TRecentList(this);
    list->setObjectName(QStringLiteral("StartRecentList"));
    // Enter and a click both go through OpenItem, so the enabled check there covers both ways of
    // opening.
    list->Open = [this](QListWidgetItem* item) { OpenItem(item); };
    list->setMinimumHeight(90);
    lbRecent = list;
    connect(lbRecent, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { OpenItem(item); });
    layout->addWidget(lbRecent, 1);
    lblNoRecent = new QLabel(GetUIText(1379), this);
    lblNoRecent->setObjectName(QStringLiteral("StartNoRecent"));
    lblNoRecent->setWordWrap(true);
    layout->addWidget(lblNoRecent);
    setTabOrder(btnNew, btnOpen);
    setTabOrder(btnOpen, btnCsv);
    setTabOrder(btnCsv, lbRecent);
    // The list is filled at once, so a new panel shows either recent files or the empty-list
    // label.
    Refresh();
}

void TStartPanel::Refresh()
{
    lbRecent->clear();
    for (const QString& file : ReadRecentFiles()) {
        // Missing files are only hidden here; the stored list keeps them until RememberRecentFile
        // trims them out.
        if (!QFileInfo(file).isFile()) continue;
        // The row reads base name, dash, native folder: "/home/x/Plan.v2.grl" shows "Plan.v2  —
        // /home/x", as completeBaseName keeps everything before the last dot.
        auto* item = new QListWidgetItem(QFileInfo(file).completeBaseName() + QStringLiteral("  —  ") +
                                         QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
        // The full path stays in the item's user data; OpenItem reads it from there rather than
        // from the shown text.
        item->setData(Qt::UserRole, file);
        item->setToolTip(QDir::toNativeSeparators(file));
        lbRecent->addItem(item);
    }
    // Making the first row current lets Enter open the newest file as soon as the list has focus.
    if (lbRecent->count() > 0) lbRecent->setCurrentRow(0);
    // Exactly one of the list and the "no recent files" label is visible.
    lbRecent->setVisible(lbRecent->count() > 0);
    lblNoRecent->setVisible(lbRecent->count() == 0);
}

void TStartPanel::SetEnabledCommands(bool newEnabled, bool openEnabled, bool csvEnabled)
{
    btnNew->setEnabled(newEnabled);
    btnOpen->setEnabled(openEnabled);
    btnCsv->setEnabled(csvEnabled);
    // The list follows the open command, and OpenItem checks that same enabled state.
    lbRecent->setEnabled(openEnabled);
}

void TStartPanel::OpenItem(QListWidgetItem* item)
{
    // A null item, a missing callback or a disabled list ends here without opening anything.
    if (!item || !OpenRecent || !lbRecent->isEnabled()) return;
    OpenRecent(item->data(Qt::UserRole).toString());
}
