/*
 * Runs the windowless -print and -html commands. ParsePrintCommandOptions checks the arguments.
 * RunPrintCommand then loads the timetable under a console scope, gathers the resources, and loads
 * the stored print and table options. It hands a TPrintSource either to the HTML export or to the
 * page renderer, which writes a PDF. The resources are those the selection file names when one is
 * given, otherwise all resources of the kinds KindsOf returns for the print type. Failures give
 * exit code 1 with a line on the error stream.
 */
#include "apps/grelo/print_command.h"

#include "apps/grelo/console_interaction.h"
#include "bindings/binding_creator.h"
#include "model/interaction.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/grelo_document.h"
#include "persistence/kdm.h"
#include "persistence/program_settings.h"
#include "persistence/selection_list_file.h"
#include "persistence/settings_store.h"
#include "persistence/table_options.h"
#include "printing/html_export.h"
#include "printing_ui/page_document.h"
#include "printing_ui/page_render.h"
#include "printing/print_source.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

const char* const kPrintUsage = "usage: grelo -print FILE.grl -type N -pdf OUT.pdf [-select FILE.tsl]";
const char* const kHtmlUsage = "usage: grelo -html FILE.grl -type N -out OUT.html [-select FILE.tsl]";


// The kinds a print type prints when no selection file is given.
std::vector<TRessourceType> KindsOf(int type)
{
    // Free periods print teachers and classes only; every other type prints all four kinds.
    if (type == ptFreePeriods) return {rtTeacher, rtClas};
    return {rtTeacher, rtClas, rtRoom, rtSubject};
}

} // namespace

// -pdf is accepted only without html and -out only with it, so the other one falls through to
// unknown option. Type starts at -1, which is how a missing -type is found after the loop. After
// the loop only the first missing requirement is reported.
bool ParsePrintCommandOptions(const QStringList& args, bool html, TPrintCommandOptions& o, QString& error)
{
    o.Html = html;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString& v) {
            if (i + 1 >= args.size()) {
                error = a + QStringLiteral(" needs a value");
                return false;
            }
            v = args[++i];
            return true;
        };
        QString v;
        if (IsOption(a, "-type")) {
            if (!value(v)) return false;
            bool ok = false;
            o.Type = v.toInt(&ok);
            if (!ok || o.Type < 0 || o.Type >= PrintTypeCount) {
                error = QStringLiteral("-type takes a print type from 0 to 7, not ") + v;
                return false;
            }
        } else if (!html && IsOption(a, "-pdf")) {
            if (!value(o.Out)) return false;
        } else if (html && IsOption(a, "-out")) {
            if (!value(o.Out)) return false;
        } else if (IsOption(a, "-select")) {
            if (!value(o.Select)) return false;
        } else if (a.startsWith(QLatin1Char('-'))) {
            error = QStringLiteral("unknown option ") + a;
            return false;
        } else if (o.File.isEmpty()) {
            o.File = a;
        } else {
            error = QStringLiteral("more than one timetable file: ") + a;
            return false;
        }
    }
    const char* what = html ? "-html" : "-print";
    if (o.File.isEmpty()) error = QString::fromLatin1(what) + QStringLiteral(" needs a timetable file");
    else if (o.Type < 0) error = QString::fromLatin1(what) + QStringLiteral(" needs the print type (-type N)");
    else if (o.Out.isEmpty())
        error = html ? QStringLiteral("-html needs the file to write (-out OUT.html)")
                     : QStringLiteral("-print needs the file to write (-pdf OUT.pdf)");
    else if (html && !PrintTypeHasHtml(o.Type))
        error = QStringLiteral("print type %1 has no HTML form (types 0, 1, 2, 4, 5 and 6 have)").arg(o.Type);
    return error.isEmpty();
}

int RunPrintCommand(const QStringList& args, bool html, std::FILE* out, std::FILE* err)
{
    TPrintCommandOptions o;
    QString error;
    if (!ParsePrintCommandOptions(args, html, o, error)) {
        std::fprintf(err, "grelo: %s\n%s\n", qPrintable(error), html ? kHtmlUsage : kPrintUsage);
        return 1;
    }
    // The check applies only to the PDF path; HTML goes on under a plain QCoreApplication too.
    if (!html && !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        std::fprintf(err, "grelo: -print needs the graphics library of the program\n");
        return 1;
    }
    TConsoleScope console(err);
    // The stored print options come from the settings file the environment names, if any.
    if (const QString ini = qEnvironmentVariable("GRELO_SETTINGS_INI"); !ini.isEmpty()) SetGreloSettingsFile(ini);
    TKDM settings;
    TGrelo* g = console.Document.Hold(std::make_unique<TGrelo>(o.File));
    if (!g->LoadFromFile(false)) {
        std::fprintf(err, "grelo: %s could not be read; nothing was written\n", qPrintable(o.File));
        return 1;
    }
    const TKoData& data = *g->MainData;
    // The day and hour counts size the print and table options below.
    const int days = data.Greloperiod(), hours = data.Grelotimer();

    std::vector<TGreloObject*> selection;
    if (!o.Select.isEmpty()) {
        const TSelectionListRead read = ReadSelectionListFile(o.Select);
        if (!read.Found) {
            std::fprintf(err, "grelo: the selection file %s could not be read; nothing was written\n",
                         qPrintable(o.Select));
            return 1;
        }
        if (read.BadLine > 0) {
            std::fprintf(err, "grelo: line %d of the selection file %s names no resource type; nothing was written\n",
                         read.BadLine, qPrintable(o.Select));
            return 1;
        }
        // Each entry adds every resource of its kind whose name matches exactly. A name that
        // matches none adds nothing, and a repeated entry adds its resources again.
        for (const TSelectionEntry& e : read.Entries)
            for (TGreloObject* r : AllOfKinds(data, {e.Kind}))
                if (r->ResName == e.Name) selection.push_back(r);
    } else {
        selection = AllOfKinds(data, KindsOf(o.Type));
    }
    // An empty list ends with exit code 1, whether a selection matched nothing or the timetable
    // has no resource of the kinds.
    if (selection.empty()) {
        std::fprintf(err, "grelo: %s\n", qPrintable(GetUIText(381)));
        return 1;
    }

    TPrintOptions options(days, hours);
    // The options are built at the timetable's size and then given the values from the settings
    // store.
    options.LoadFromRegistry(days, hours);
    TTableOptions table(hours);
    table.LoadFromRegistry(hours);
    TPrintSource source(data, selection, options, table, ProgramSettings.sGrelo, false);
    // The source carries the absolute path, with native separators, as its file name.
    source.FileName = QDir::toNativeSeparators(QFileInfo(o.File).absoluteFilePath());
    source.GlobalMemo = g->Extras.Memo;

    if (html) {
        // The footer file is looked for beside the executable, not beside the timetable.
        const QString footer = QDir(QCoreApplication::applicationDirPath()).filePath(HtmlFooterFileName);
        const THtmlExportResult r = WriteHtmlExport(source, o.Type, o.Out, footer);
        if (!r.Ok) {
            // When a reason is given, it follows the error after a colon.
            std::fprintf(err, "grelo: %s could not be written%s%s\n", qPrintable(r.Error), r.Reason.isEmpty() ? "" : ": ",
                         qPrintable(r.Reason));
            return 1;
        }
        for (const QString& f : r.Files) std::fprintf(out, "wrote %s\n", qPrintable(f));
        return 0;
    }
    TPageDocument doc;
    RenderPrintDocument(source, o.Type, doc);
    QString why;
    if (!doc.WritePdf(o.Out, &why)) {
        std::fprintf(err, "grelo: %s could not be written: %s\n", qPrintable(o.Out), qPrintable(why));
        return 1;
    }
    // The resource count is the size of the selection, repeats included.
    std::fprintf(out, "wrote %s: %d pages, %d resources\n", qPrintable(o.Out), doc.PageCount(),
                 static_cast<int>(selection.size()));
    return 0;
}
