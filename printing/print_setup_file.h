// Print set-up files (".tps"): every option control of the print window in
// the window's order, three lines each - the control's class between "[" and
// "]", its name, its value ("TRUE"/"FALSE" for check boxes and radio
// buttons, a decimal number for positions, values and item indexes, the text
// of an edit field) - then four font blocks ("[TFont]", "SingleFont",
// "MultiFont", "BookFont" or "DayBasedFont", face, size, bold, italic).
// Written and read in the Windows-1252 code page, lines ended by CR LF.
//
// The controls are listed here once; the print window makes its option
// controls under these names and moves values between them and the options
// through ControlValue and SetControlValue.
#pragma once

#include "printing/print_options.h"

#include <QString>
#include <vector>

enum class TControlClass { CheckBox, UpDown, SpinEdit, Edit, ComboBox, RadioButton, RadioGroup };

struct TSetupControl {
    TControlClass Class;
    QString Name;
};

// The option controls in the window's order.
const std::vector<TSetupControl>& PrintSetupControls();
// "TCheckBox", "TUpDown", ...
QString ControlClassName(TControlClass c);
// The control's value as the file writes it; empty for an unknown name.
QString ControlValue(const TPrintOptions& options, const QString& name);
// Sets the option behind the control from a value as the file writes it;
// false for an unknown name or an unreadable value (nothing changes).
bool SetControlValue(TPrintOptions& options, const QString& name, const QString& value);

// The name of a page's font in the file.
QString SetupFontName(int page);

QByteArray PrintSetupBytes(const TPrintOptions& options);
bool WritePrintSetupFile(const QString& path, const TPrintOptions& options);

struct TPrintSetupRead {
    bool Found = false; // a file that does not exist is ignored
    // "Illegal font read: " and the name, when a font block names another
    // font; the entries before it are taken.
    QString Error;
    int Applied = 0;  // entries taken
    int Skipped = 0;  // entries of unknown controls or classes
};
// Applies the file's entries to `options` (which keeps what the file does
// not name).
TPrintSetupRead ReadPrintSetupBytes(const QByteArray& bytes, TPrintOptions& options);
TPrintSetupRead ReadPrintSetupFile(const QString& path, TPrintOptions& options);
