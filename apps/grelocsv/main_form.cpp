/*
 * Builds the converter's window and turns each button click into a choice of a source file and a
 * target file for the converter. The form is also the converter's output: fConverter is given
 * *this, so the converter's messages reach the overridden Message and appear as modal boxes. Each
 * click asks for the source first, then the target, and stops quietly if either dialog is
 * cancelled. Import and match show a box with the converter's success or failure; export leaves
 * any report to the converter.
 */
#include "apps/grelocsv/main_form.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

using namespace ConverterTexts;

// The TConverterOutput base is built before the members, so *this can already be handed to
// fConverter here.
TMainForm::TMainForm(QWidget* parent) : QDialog(parent), fConverter(*this, true)
{
    setWindowTitle(Title);
    auto* layout = new QHBoxLayout(this);
    // The design captions, replaced below as at start-up.
    fMatch = new QPushButton(QStringLiteral("Korvela -> CSV"), this);
    fImport = new QPushButton(QStringLiteral("CSV > Korvela"), this);
    fExport = new QPushButton(QStringLiteral("Korvela -> Brikker"), this);
    fClose = new QPushButton(QStringLiteral("Luk"), this);
    for (QPushButton* b : {fMatch, fImport, fExport, fClose}) {
        // With autoDefault off, no button becomes the dialog's default, so pressing Enter starts
        // no conversion.
        b->setAutoDefault(false);
        b->setMinimumWidth(120);
        layout->addWidget(b);
    }
    connect(fMatch, &QPushButton::clicked, this, &TMainForm::MatchClick);
    connect(fImport, &QPushButton::clicked, this, &TMainForm::ImportClick);
    connect(fExport, &QPushButton::clicked, this, &TMainForm::ExportClick);
    connect(fClose, &QPushButton::clicked, this, &QDialog::close);

    // The match button is hidden and the window narrowed by its space.
    fMatch->hide();
    fImport->setText(QStringLiteral("CSV > Korvela"));
    fExport->setText(QStringLiteral("Korvela > CSV"));
    fClose->setText(QStringLiteral("Ende"));
    // The window takes the layout's size hint and cannot be resized, so the hidden button takes no
    // room.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // adjustSize runs first so the centring uses the final size; without a screen the window stays
    // where the system places it.
    if (QScreen* screen = this->screen()) {
        adjustSize();
        move(screen->availableGeometry().center() - rect().center());
    }
}

void TMainForm::Message(const QString& text, const QString& caption, bool okCancel)
{
    // An empty caption falls back to the window title.
    QMessageBox box(QMessageBox::Information, caption.isEmpty() ? Title : caption, text,
                    okCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, this);
    box.exec();
}

QString TMainForm::AskFile(bool save, const QString& title, const QString& suffix, bool confirmOverwrite)
{
    QFileDialog dialog(this, title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(suffix);
    dialog.setNameFilter(QStringLiteral("*.") + suffix);
    // Match passes false, so an existing file can be chosen without the overwrite question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    // An empty string means the dialog was cancelled, and every caller checks for it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

void TMainForm::ImportClick()
{
    const QString csv = AskFile(false, QStringLiteral("CSV-Datei für Konvertierung auswählen"), QStringLiteral("csv"));
    if (csv.isEmpty()) return;
    const QString grl = AskFile(true, QStringLiteral("Name und Plazierung für die GRL-Datei eingeben oder wählen"),
                                QStringLiteral("grl"));
    if (grl.isEmpty()) return;
    Message(fConverter.CsvToTimetable(csv, grl) ? ImportDone : ImportFailed, QString(), false);
}

void TMainForm::ExportClick()
{
    const QString grl = AskFile(false, QStringLiteral("GRL-Datei für Konvertierung auswählen"), QStringLiteral("grl"));
    if (grl.isEmpty()) return;
    const QString csv = AskFile(true, QStringLiteral("Name und Plazierung für die CSV-Datei eingeben oder wählen"),
                                QStringLiteral("csv"));
    if (csv.isEmpty()) return;
    // Unlike the other two clicks, this one shows no box of its own.
    fConverter.Export(grl, csv);
}

void TMainForm::MatchClick()
{
    const QString grl = AskFile(false, QStringLiteral("GRL-Datei für Konvertierung auswählen"), QStringLiteral("grl"));
    if (grl.isEmpty()) return;
    // Choosing an existing lesson list is the point here: no overwrite question.
    const QString csv = AskFile(true, QStringLiteral("CSV-Destinationsdatei auswählen"), QStringLiteral("csv"), false);
    if (csv.isEmpty()) return;
    Message(fConverter.MatchOrExport(grl, csv) ? ExportDone : ExportFailed, QString(), false);
}
