/*
 * Sends the messages of the model and the document procedures to an error stream, one line each.
 * It answers questions without asking: Ok for Ok or OkCancel buttons, Yes for any other buttons.
 * TConsoleScope installs the console when it is constructed and removes it when destroyed, after
 * first closing its document.
 */
#include "apps/grelo/console_interaction.h"

#include "bindings/binding_creator.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/grelo_document.h"
#include "persistence/kdm.h"

void TConsoleInteraction::Inform(int, int text) { Print(GetUIText(text)); }

void TConsoleInteraction::Error(int, int text) { Print(GetUIText(text)); }

TAnswer TConsoleInteraction::Ask(int, int text, TButtons buttons)
{
    Print(GetUIText(text));
    return buttons == TButtons::Ok || buttons == TButtons::OkCancel ? TAnswer::Ok : TAnswer::Yes;
}

void TConsoleInteraction::ShowMessage(const QString& text) { Print(text); }

void TConsoleInteraction::Print(const QString& text)
{
    std::fprintf(fErr, "grelo: %s\n", qPrintable(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
}

TConsoleScope::TConsoleScope(std::FILE* err) : Console(err)
{
    GreloUI().Interaction = &Console;
    SetDefaultInteraction(&Console);
    // A hook that is already installed is kept; only a missing one is set to RebuildAllBindings.
    if (!TKoData::RebuildBindingsHook) TKoData::RebuildBindingsHook = RebuildAllBindings;
}

TConsoleScope::~TConsoleScope()
{
    Document.ReplaceGrelo(nullptr);
    GreloUI().Interaction = nullptr;
    SetDefaultInteraction(nullptr);
}

bool IsOption(const QString& arg, const char* name)
{
    return arg.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}
