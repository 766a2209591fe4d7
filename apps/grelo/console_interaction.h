// The command lines' console: what the model and the document procedures say
// goes to standard error, and questions get their default answer.
#pragma once

#include "model/interaction.h"
#include "persistence/grelo_document.h"

#include <QString>
#include <cstdio>

class TConsoleInteraction : public TInteraction {
public:
    explicit TConsoleInteraction(std::FILE* err) : fErr(err) {}
    void Inform(int, int text) override;
    void Error(int, int text) override;
    TAnswer Ask(int, int text, TButtons buttons) override;
    void ShowMessage(const QString& text) override;
    // One line to standard error, line feeds folded.
    void Print(const QString& text);

private:
    std::FILE* fErr;
};

// Installs the console for the document procedures and the model while a
// command runs, and closes the document when it ends.
class TConsoleScope {
public:
    explicit TConsoleScope(std::FILE* err);
    ~TConsoleScope();
    TConsoleScope(const TConsoleScope&) = delete;
    TConsoleScope& operator=(const TConsoleScope&) = delete;

    TConsoleInteraction Console;
    // The document the command works on.
    TGreloSlot Document;
};

// A command-line option, compared without regard to case.
bool IsOption(const QString& arg, const char* name);
