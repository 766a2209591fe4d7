// The main program: the window (on a file name alone too), or a start without
// one (-dumptext, -autoplan, -summary, or a file name alone without a display).
#include "apps/grelo/command_line.h"
#include "planning_ui/fault_status_form.h"
#include "document/open_document.h"
#include "shell/startup.h"

int main(int argc, char** argv)
{
    // "-showfaultstatus" file: the figures stored in the file, nothing opened.
    TGreloStartup::ShowFaultStatus = [](const QString& fileName) {
        TOpenDocument document;
        TShowFaultStatusForm form(document);
        form.OfferLoad = false;
        return form.SetFileValue(fileName) ? 0 : 1;
    };
    return RunGreloApplication(argc, argv, [](const QStringList& args) { return RunCommandLine(args); });
}
