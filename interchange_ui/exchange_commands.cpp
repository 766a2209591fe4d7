/*
 * Runs the main window's exchange commands. Each command asks for its file through
 * ChooseExchangeFile, passing a title, a filter, an extension, a start folder and a save-or-open
 * flag. The commands that read the document return early when none is open. The WinLD and MPL
 * exports read the document's data and write files directly. The imports hand the chosen file to
 * TOpenDocument, which changes the document. The modeless calendar form is owned by fModeless,
 * which keeps it alive between calls.
 */
#include "interchange_ui/exchange_commands.h"

#include "interchange_ui/calendar_form.h"
#include "interchange_ui/exchange_file_dialogs.h"
#include "interchange/mpl_export.h"
#include "interchange/period_import.h"
#include "interchange/winld_exchange.h"
#include "model/interaction.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/file_header.h"
#include "persistence/name_list_files.h"
#include "persistence/program_settings.h"
#include "document/open_document.h"

#include <QFileInfo>

namespace {
constexpr int CaptionConfirm = 100;
constexpr int WinLDSaveTitle = 1056;
constexpr int WinLDOpenTitle = 1057;
constexpr int PeriodOpenTitle = 1058;
constexpr int HourNamesOpenTitle = 1059;
constexpr int AskReplaceFile = 1060; // %1 file

// The start folder of most file dialogs; the MPL export starts beside the timetable file instead.
QString GreloFolder() { return ProgramSettings.Folders.GreloDir; }
} // namespace

TExchangeCommands::TExchangeCommands(TOpenDocument& document, QWidget* frame) : fDocument(document), fFrame(frame)
{
    setObjectName(QStringLiteral("ExchangeCommands"));
}

TExchangeCommands::~TExchangeCommands() = default;

TInteraction& TExchangeCommands::Ui() const { return GreloUI().Ui(); }

void TExchangeCommands::ShowCalendarExport()
{
    const TKoData* d = fDocument.Data();
    if (!d) return;
    // A modal form on the stack. Its Folder() result is not used here.
    TICalendarForm form(*d, ProgramSettings.sGrelo, Ui(), Frame());
    form.exec();
}

QWidget* TExchangeCommands::ShowCalendarFormModeless()
{
    const TKoData* d = fDocument.Data();
    if (!d) return nullptr;
    // Assigning a new form deletes any modeless form made earlier.
    fModeless = std::make_unique<TICalendarForm>(*d, ProgramSettings.sGrelo, Ui(), Frame());
    fModeless->show();
    return fModeless.get();
}

// Deletes the modeless form; this does nothing when none is held.
void TExchangeCommands::CloseCalendarForm() { fModeless.reset(); }

void TExchangeCommands::ExportWinLD()
{
    const TKoData* d = fDocument.Data();
    if (!d) return;
    const QString file = ChooseExchangeFile(
        {GetUIText(WinLDSaveTitle), WinLDTexts::DialogFilter, WinLDTexts::DefaultExt, GreloFolder(), true}, Frame());
    if (file.isEmpty()) return;
    // The placements go beside the distribution.
    ::ExportWinLD(*d, file, ProgramSettings.sUserInfo.Schoolcode, QFileInfo(file).absolutePath(), Ui());
}

QString TExchangeCommands::ImportWinLD()
{
    const QString file = ChooseExchangeFile(
        {GetUIText(WinLDOpenTitle), WinLDTexts::DialogFilter, WinLDTexts::DefaultExt, GreloFolder(), false}, Frame());
    // Returns empty when the choice is cancelled, when the import is refused, or when no timetable
    // is open afterwards.
    if (file.isEmpty() || !fDocument.ImportWinLD(file) || !fDocument.Grelo()) return {};
    return fDocument.Grelo()->FileName();
}

void TExchangeCommands::ExportMordal()
{
    const TGrelo* g = fDocument.Grelo();
    if (!g) return;
    const TKoData& d = *g->MainData;
    // Names the file cannot hold are reported before anything is asked.
    const QStringList tooLong = MplLongNames(d);
    if (!tooLong.isEmpty()) {
        Ui().ShowMessage(MplLongNamesMessage(tooLong));
        return;
    }
    const QString file = ChooseExchangeFile({MplTexts::DialogTitle, MplTexts::DialogFilter, MplTexts::DefaultExt,
                                             QFileInfo(g->FileName()).absolutePath(), true},
                                            Frame());
    if (file.isEmpty()) return;
    // The file is written under ".mpl": a file of that name that the dialog
    // did not ask about (it asked about the name as chosen, when that file
    // exists) is not replaced without a question.
    const QString target = MplFileName(file);
    // For example, if "plan.txt" is chosen and the target is "plan.mpl", and plan.mpl exists while
    // plan.txt does not, the user is asked. Any answer other than Yes ends the export.
    if (target != file && QFileInfo::exists(target) && !QFileInfo::exists(file)) {
        // Fills the %1 of AskReplaceFile.
        TextParams[0] = target;
        if (Ui().Ask(CaptionConfirm, AskReplaceFile, TButtons::YesNoCancel) != TAnswer::Yes) return;
    }
    // The header as the timetable file holds it: its size is the document's.
    TFileHeader header = CurrentFileHeader();
    header.SetDays(d.Greloperiod());
    header.SetHours(d.Grelotimer());
    ExportMplFile(d, header, file, Ui());
}

void TExchangeCommands::ImportPeriods()
{
    // This import needs an open document. The bell-time import below does not check for one here.
    if (!fDocument.IsOpen()) return;
    const QString file = ChooseExchangeFile(
        {GetUIText(PeriodOpenTitle), PeriodImportTexts::DialogFilter, QStringLiteral("csv"), GreloFolder(), false},
        Frame());
    if (file.isEmpty()) return;
    fDocument.ImportPeriods(file);
}

void TExchangeCommands::ImportBellTimes()
{
    const QString file = ChooseExchangeFile(
        {GetUIText(HourNamesOpenTitle), HourNameFileFilter, QStringLiteral("ths"), GreloFolder(), false}, Frame());
    if (file.isEmpty()) return;
    fDocument.ImportBellTimes(file);
}
