// The main program: the window, or a start without one (-dumptext, -autoplan,
// or a file name alone for its summary).
#include "apps/grelo/command_line.h"
#include "ui/startup.h"

int main(int argc, char** argv)
{
    return RunGreloApplication(argc, argv, [](const QStringList& args) { return RunCommandLine(args); });
}
