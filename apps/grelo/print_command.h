// Printing without a window, for schools that script their hand-outs:
//   grelo -print FILE.grl -type N -pdf OUT.pdf [-select FILE.tsl]
//   grelo -html FILE.grl -type N -out OUT.html [-select FILE.tsl]
// The print type N (0..7) is drawn with the options kept in the settings
// store, for every resource of the type's kinds or for the resources the
// selection file names. Exit 0 on success, 1 with a message otherwise.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>

struct TPrintCommandOptions {
    bool Html = false;
    QString File;
    int Type = -1;
    QString Out;
    QString Select;
};
bool ParsePrintCommandOptions(const QStringList& args, bool html, TPrintCommandOptions& options, QString& error);
// args: what follows -print or -html.
int RunPrintCommand(const QStringList& args, bool html, std::FILE* out, std::FILE* err);
