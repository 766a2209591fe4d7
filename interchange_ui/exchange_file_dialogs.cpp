/*
 * Turns filters written as "name|patterns|name|patterns" into Qt's own filter form. It runs the
 * open and save file dialogs, returning an empty string on cancel. It also runs a folder dialog
 * that, on accept, offers to create a missing folder and stays open when the user declines or the
 * creation fails.
 */
#include "interchange_ui/exchange_file_dialogs.h"

#include "model/interaction.h"
#include "model/ui_texts.h"

#include <QDir>
#include <QFileInfo>

namespace {
constexpr int CaptionConfirm = 100;
constexpr int CaptionError = 163;
constexpr int ChooseFolderTitle = 1053;
constexpr int AskMakeFolder = 1054;    // %1 folder
constexpr int CannotMakeFolder = 1055; // %1 folder
} // namespace

// Examples: "TXT|*.txt" gives "TXT (*.txt)", and "Text|*.txt;*.csv" gives "Text (*.txt *.csv)". A
// name that already ends in the bracketed patterns is kept as it is. An odd trailing part is
// dropped, and the pairs are joined by ";;".
QString QtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (name.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')'))) out << name;
        else out << name + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

QString ChooseExchangeFile(const TExchangeFileChoice& choice, QWidget* parent)
{
    QFileDialog dialog(parent, choice.Title, choice.Folder, QtFileFilter(choice.Filter));
    dialog.setObjectName(QStringLiteral("ExchangeFileDialog"));
    dialog.setAcceptMode(choice.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet; opening accepts only an existing file.
    dialog.setFileMode(choice.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The dialog adds the suffix when a typed name has none.
    if (!choice.DefaultSuffix.isEmpty()) dialog.setDefaultSuffix(choice.DefaultSuffix);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

TCalendarFolderDialog::TCalendarFolderDialog(const QString& start, TInteraction& ui, QWidget* parent)
    : QFileDialog(parent, GetUIText(ChooseFolderTitle), start), fUi(ui)
{
    setObjectName(QStringLiteral("CalendarFolderDialog"));
    setFileMode(QFileDialog::Directory);
    // Only folders are listed, and the chosen entry must be a folder.
    setOption(QFileDialog::ShowDirsOnly, true);
    // The question before a new folder is made is the program's own.
    setOption(QFileDialog::DontUseNativeDialog, true);
}

QString TCalendarFolderDialog::Folder() const
{
    const QStringList files = selectedFiles();
    // cleanPath removes trailing separators and resolves "." and ".." parts, so the existence test
    // and mkpath see one plain path.
    return files.isEmpty() ? QString() : QDir::cleanPath(files.first());
}

void TCalendarFolderDialog::accept()
{
    const QString folder = Folder();
    // For a missing folder, any answer other than Yes keeps the dialog open. mkpath also creates
    // missing parent folders. If creation fails, the error is reported and the dialog stays open.
    if (!folder.isEmpty() && !QFileInfo::exists(folder)) {
        TextParams[0] = QDir::toNativeSeparators(folder);
        if (fUi.Ask(CaptionConfirm, AskMakeFolder, TButtons::YesNoCancel) != TAnswer::Yes) return;
        if (!QDir().mkpath(folder)) {
            // Set again before the error, so its %1 names the folder whatever Ask left in the
            // parameter.
            TextParams[0] = QDir::toNativeSeparators(folder);
            fUi.Error(CaptionError, CannotMakeFolder);
            return;
        }
    }
    QFileDialog::accept();
}
