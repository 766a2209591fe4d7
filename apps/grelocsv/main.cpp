// The converter between lesson lists and timetable files. With two file
// arguments it converts without showing a window and exits with status 0 on
// success and 1 on failure, its messages on standard error; otherwise it
// shows its window.
#include "apps/grelocsv/main_form.h"
#include "bindings/binding_creator.h"
#include "interchange/csv_converter.h"
#include "model/kodata.h"
#include "persistence/kdm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <memory>

namespace {

class TStandardErrorOutput : public TConverterOutput {
public:
    void Message(const QString& text, const QString& caption, bool) override
    {
        const QString line = caption.isEmpty() ? text : caption + QStringLiteral(": ") + text;
        std::fputs(line.toLocal8Bit().constData(), stderr);
        std::fputc('\n', stderr);
    }
};

} // namespace

int main(int argc, char** argv)
{
    const bool commandLine = argc >= 3;
    std::unique_ptr<QCoreApplication> app;
    if (commandLine)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);

    TKoData::RebuildBindingsHook = RebuildAllBindings;
    TKDM kdm; // the program settings and labels, read as the main program reads them

    if (commandLine) {
        const QStringList args = QCoreApplication::arguments();
        TStandardErrorOutput output;
        TCsvConverter converter(output, false);
        return converter.RunFiles(args[1], args[2]) ? 0 : 1;
    }
    TMainForm form;
    form.show();
    return app->exec();
}
