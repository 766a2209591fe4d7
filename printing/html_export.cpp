/*
 * Builds the HTML export as lists of text lines and writes them as Windows-1252 bytes.
 * WriteHtmlExport makes a THtmlExport, which reads the footer file once. Run then picks the page
 * options for the print type and calls one writer. Each writer fills a THtmlFile through the row
 * and cell helpers and hands it to Save. Save records the first failure in fResult and refuses
 * every later file, and fResult.Files lists the pages written so far.
 */
#include "printing/html_export.h"

#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/windows_1252.h"
#include "printing/print_source.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <cmath>

namespace {

// Names the same code page that THtmlFile::Save converts to, so the two must stay in step.
const QString kMeta = QStringLiteral("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">");
const QString kNbsp = QStringLiteral("&nbsp;");

// Quotes without escaping, so callers pass only numbers and percentages.
QString Q(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// The lines of one file, written in the code page with CR LF.
class THtmlFile {
public:
    // Kept as Unicode text; conversion to the code page happens only in Save.
    QStringList Lines;
    THtmlFile& operator<<(const QString& line)
    {
        Lines << line;
        return *this;
    }
    // Footer lines go in before every line that is exactly "</BODY>", as bytes unchanged.
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file at
    // that path in place.
    bool Save(const QString& path, const QList<QByteArray>& footer, bool withFooter, QString& error,
              QString& reason) const
    {
        QByteArray bytes;
        for (const QString& l : Lines) {
            if (withFooter && l == QLatin1String("</BODY>"))
                for (const QByteArray& f : footer) bytes += f + "\r\n";
            bytes += StringToWindows1252(l) + "\r\n";
        }
        QSaveFile f(path);
        // A short write counts as failure too; error and reason then name the path and the
        // device's message.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
            error = path;
            reason = f.errorString();
            return false;
        }
        return true;
    }
};

class THtmlExport {
public:
    THtmlExport(const TPrintSource& source, int type, const QString& fileName, const QString& footerFile)
        : fSrc(source), fType(type), fFile(fileName)
    {
        QFile f(footerFile);
        // A missing or unreadable footer file means no footer and is not an error.
        if (!footerFile.isEmpty() && f.open(QIODevice::ReadOnly)) {
            QByteArray all = f.readAll();
            // Dropping one final newline keeps an empty last line out of the list: "a\r\nb\r\n"
            // gives "a" and "b".
            if (all.endsWith('\n')) all.chop(1);
            for (QByteArray line : all.split('\n')) {
                if (line.endsWith('\r')) line.chop(1);
                fFooter << line;
            }
        }
        // These values from the data replace the defaults of 5 days and 8 hours.
        fDays = fSrc.Data().Greloperiod();
        fHours = fSrc.Data().Grelotimer();
    }

    THtmlExportResult Run()
    {
        // Only the overview and day-based types have their own page options; every other type,
        // including the name list and free periods, uses the single page's options.
        const int page = fType == ptOverview ? ppMulti : fType == ptDayBased ? ppDayBased : ppSingle;
        fOpt = fSrc.Options().Page(page);
        fPage = page;
        switch (fType) {
        case ptSingle:
            // A page break per timetable turns the single export into the framed set of files.
            if (fOpt.PageBreak) Framed();
            else SingleFile();
            break;
        case ptOverview: Overview(); break;
        case ptDayBased: DayBased(); break;
        case ptNameList: NameList(); break;
        case ptFreePeriods:
        case ptAllFreePositions: FreePeriods(); break;
        // An unknown type writes nothing and returns with Ok false and the file name as the error.
        default: fResult.Error = fFile; return fResult;
        }
        // Ok depends only on Error, since a failing writer sets it and stops.
        fResult.Ok = fResult.Error.isEmpty();
        return fResult;
    }

private:
    QString Title(int text) const { return GetUIText(660) + kNbsp + GetUIText(text); }

    void PageStart(THtmlFile& f, const QString& title) const
    {
        f << QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">") << QStringLiteral("<HTML>")
          << QStringLiteral("<HEAD>") << kMeta << QStringLiteral("<TITLE>") + title + QStringLiteral("</TITLE>")
          << QStringLiteral("</HEAD>") << QStringLiteral("<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" >")
          << QStringLiteral("<FONT SIZE=\"3\" FACE=\"Times New Roman\">");
    }
    // "</BODY>" must stay alone on its line, because THtmlFile::Save inserts the footer by
    // matching that exact text.
    static void PageEnd(THtmlFile& f) { f << QStringLiteral("</FONT>") << QStringLiteral("</BODY>") << QStringLiteral("</HTML>"); }

    bool Save(const THtmlFile& f, const QString& path, bool footer = true)
    {
        // After the first failure, later pages are skipped, so Error keeps naming the first file
        // that failed.
        if (!fResult.Error.isEmpty()) return false;
        if (!f.Save(path, fFooter, footer, fResult.Error, fResult.Reason)) return false;
        fResult.Files << path;
        return true;
    }

    static void TableStart(THtmlFile& f, const QString& width)
    {
        f << QStringLiteral("<BR>")
          << QStringLiteral("<TABLE WIDTH=") + width + QStringLiteral(" BORDER CELLSPACING=1 CELLPADDING=2>");
    }
    static void TableEnd(THtmlFile& f) { f << QStringLiteral("</TABLE></P>"); }
    static void RowStart(THtmlFile& f) { f << QStringLiteral("  <TR VALIGN=\"TOP\">"); }
    static void RowEnd(THtmlFile& f) { f << QStringLiteral("  </TR>"); }

    // The optional free-text row sits right-aligned above the heading, and both rows span every
    // column. The heading arrives already escaped.
    void Headings(THtmlFile& f, const QString& heading, int columns) const
    {
        const QString n = QString::number(columns);
        if (fOpt.FreeText && !fOpt.FreeTextValue.isEmpty())
            f << QStringLiteral("  <TR><TD BGCOLOR=\"#C0C0C0\" ALIGN=\"RIGHT\" COLSPAN=") + Q(n) + QStringLiteral("><B>") +
                     HtmlEscape(fOpt.FreeTextValue) + QStringLiteral("</B></TD></TR>");
        f << QStringLiteral("  <TR><TD BGCOLOR=\"#C0C0C0\" ALIGN=\"LEFT\" COLSPAN=") + Q(n) + QStringLiteral("><B>") +
                 heading + QStringLiteral("</B></TD></TR>");
    }
    static void HeaderCell(THtmlFile& f, const QString& text, const QString& width)
    {
        f << QStringLiteral("    <TD ALIGN=\"CENTER\" BGCOLOR=\"#C0C0C0\" WIDTH=") + Q(width) + QStringLiteral(">")
          << QStringLiteral("      <B>") + text + QStringLiteral("</B>") << QStringLiteral("    </TD>");
    }
    static void EmptyHeaderCell(THtmlFile& f) { f << QStringLiteral("    <TD BGCOLOR=\"#C0C0C0\">&nbsp;</TD>"); }

    // Lines of a cell, escaped; at most the field size when it is fixed.
    int MaxLines() const { return !fOpt.AutoFieldSize && fOpt.FieldSize > 0 ? fOpt.FieldSize : 0; }
    // An empty source yields one empty line, so cells are still drawn at their height. Each line
    // joins the answer's parts with non-breaking spaces and skips empty parts after the first:
    // {"Ma", "", "A12"} gives "Ma&nbsp;A12". A fixed field size caps the number of lines.
    QStringList CellLines(const TTimeTable& t, int d, int h) const
    {
        if (fSrc.Empty()) return {QString()};
        int n = t.GetLineCount(d, h);
        if (MaxLines() > 0) n = std::min(n, MaxLines());
        QStringList lines;
        for (int l = 0; l < n; ++l) {
            TTAnswer a;
            t.GetText(0, d, h, l, a);
            QString line = HtmlEscape(a.Txt[0]);
            for (size_t i = 1; i < a.Txt.size(); ++i)
                if (!a.Txt[i].isEmpty()) line += kNbsp + HtmlEscape(a.Txt[i]);
            lines << line;
        }
        return lines;
    }
    void DataCell(THtmlFile& f, const QStringList& lines, const QString& width) const
    {
        // The height is 20 per line. A fixed size of 3 gives 60 even for one line, four lines at
        // automatic size give 80, and an empty list gives 20.
        const int shown = MaxLines() > 0 ? MaxLines() : std::max<int>(1, static_cast<int>(lines.size()));
        const QString h = QString::number(20 * shown);
        if (lines.isEmpty()) {
            f << QStringLiteral("    <TD HEIGHT=") + h + QStringLiteral(">&nbsp;</TD>");
            return;
        }
        f << QStringLiteral("    <TD HEIGHT=") + h + QStringLiteral(" WIDTH=") + Q(width) + QStringLiteral(">");
        for (int i = 0; i < lines.size(); ++i) {
            // An empty line becomes a non-breaking space so that it keeps its place.
            const QString text = lines[i].isEmpty() ? kNbsp : lines[i];
            f << (i == 0 ? QStringLiteral("      ") : QStringLiteral("    <BR>")) + text;
        }
        f << QStringLiteral("    </TD>");
    }
    // The memo lines go into one cell after an empty first cell, spanning the given number of day
    // columns.
    void TextRow(THtmlFile& f, const QStringList& memo, int days) const
    {
        QStringList escaped;
        for (const QString& l : memo) escaped << HtmlEscape(l);
        f << QStringLiteral("  <TR><TD ALIGN=\"LEFT\" COLSPAN=\"1\">&nbsp;</TD>");
        f << QStringLiteral("  <TD ALIGN=\"LEFT\" COLSPAN=") + Q(QString::number(days)) + QStringLiteral(">") +
                 escaped.join(QStringLiteral("<BR>")) + QStringLiteral("</TD></TR>");
    }

    // Splits 99 percent evenly. With 6 columns, 99 / 6 = 16.5 rounds to 17, giving "17%". The
    // floor of 1 guards against zero columns.
    static QString Percent(int columns)
    {
        return QString::number(static_cast<int>(std::lround(99.0 / std::max(1, columns)))) + QLatin1Char('%');
    }
    QString HourLabel(int h) const
    {
        return fSrc.Options().General.ShowBellTimes ? HtmlEscape(fSrc.Labels().HourName(h)) : QString::number(h);
    }
    QString DayName(int d) const { return HtmlEscape(fSrc.Labels().DayName(d, fLong)); }
    QString Heading(const TGreloObject* r) const
    {
        QString h = HtmlEscape(r->ResName);
        // The comment is added only after a non-empty name.
        if (!r->ResName.isEmpty() && !r->ResComment.isEmpty()) h += QStringLiteral(", ") + HtmlEscape(r->ResComment);
        return h;
    }
    // With nothing to print, all hours are shown, since there is no last lesson to stop at.
    int LastHour(int lastLessonHour) const { return fSrc.Empty() ? fHours : lastLessonHour; }

    // --- single timetable ---
    void SingleTable(THtmlFile& f, TGreloObject* r) const
    {
        const std::unique_ptr<TTimeTable> t = fSrc.TimeTableOf(r);
        // The page's day and hour range, cut off after the timetable's last lesson hour.
        const TPrintRange range = PageRange(fOpt, ppSingle, fDays, fHours, LastHour(LastLessonHour(*t)));
        // One column per day plus the hour-label column.
        const int cols = range.DayCount() + 1;
        const QString w = Percent(cols);
        TableStart(f, QStringLiteral("100%"));
        Headings(f, Heading(r), cols);
        RowStart(f);
        EmptyHeaderCell(f);
        for (int d = range.D1; d <= range.D2; ++d) HeaderCell(f, DayName(d), w);
        RowEnd(f);
        for (int h = range.H1; h <= range.H2; ++h) {
            RowStart(f);
            HeaderCell(f, HourLabel(h), w);
            for (int d = range.D1; d <= range.D2; ++d) DataCell(f, CellLines(*t, d, h), w);
            RowEnd(f);
        }
        // The total adds every day from 1 to fDays, while the per-day cells cover only the printed
        // range. The "%5.2f" format turns 12.5 into "12.50".
        if (fOpt.ComputeTime) {
            double total = 0;
            for (int d = 1; d <= fDays; ++d) total += DayTimeSpan(*t, fSrc.Labels(), d);
            RowStart(f);
            HeaderCell(f, QString::asprintf("%5.2f", total), w);
            for (int d = range.D1; d <= range.D2; ++d)
                HeaderCell(f, QString::asprintf("%5.2f", DayTimeSpan(*t, fSrc.Labels(), d)), w);
            RowEnd(f);
        }
        if (fOpt.LocalTexts && r->RessourceTableMemo && !r->RessourceTableMemo->isEmpty())
            TextRow(f, *r->RessourceTableMemo, range.DayCount());
        if (fOpt.GlobalTexts && !fSrc.GlobalMemo.isEmpty()) TextRow(f, fSrc.GlobalMemo, range.DayCount());
        TableEnd(f);
        // For a class, lists every resource involved in its timetable under a heading text.
        if (r->Kind() == rtClas && fOpt.TeacherLegend) {
            TRessourceList involved(false);
            t->GetInvolvedRessources(involved);
            QString text = HtmlEscape(GetUIText(613));
            for (const TGreloObject* o : involved)
                text += QStringLiteral("<BR>&nbsp;&nbsp;") + HtmlEscape(o->ResName) + kNbsp + HtmlEscape(o->ResComment);
            text += QStringLiteral("<BR>&nbsp;&nbsp;<BR><BR>\t");
            f << QStringLiteral("  <TR><TD ALIGN=\"LEFT\" COLSPAN=\"1\">&nbsp;</TD>");
            f << QStringLiteral("  <TD ALIGN=\"LEFT\" COLSPAN=") + Q(QString::number(range.DayCount())) +
                     QStringLiteral(">") + text + QStringLiteral("</TD></TR>");
        }
    }

    void SingleFile()
    {
        THtmlFile f;
        PageStart(f, Title(540));
        // Every selected timetable goes into one page, one table after another.
        for (TGreloObject* r : fSrc.Selection()) SingleTable(f, r);
        PageEnd(f);
        Save(f, fFile);
    }

    static QString KindFolder(TRessourceType k)
    {
        switch (k) {
        case rtTeacher: return QStringLiteral("_teacher");
        case rtClas: return QStringLiteral("_class");
        case rtRoom: return QStringLiteral("_room");
        // Every kind other than teacher, class and room shares this folder.
        default: return QStringLiteral("_subject");
        }
    }

    // The resource pages go to F's folder/_B/<kind>/<name>.html, then select.html to _B, then the
    // frame page to F. Writing stops at the first folder or file that fails.
    void Framed()
    {
        const QFileInfo fi(fFile);
        const QString base = fi.completeBaseName();
        const QString folder = QStringLiteral("_") + base;
        const QDir top(fi.absolutePath());
        const QString title = Title(540);
        for (TGreloObject* r : fSrc.Selection()) {
            const QString kind = KindFolder(r->Kind());
            const QString dir = top.filePath(folder + QLatin1Char('/') + kind);
            if (!QDir().mkpath(dir)) {
                fResult.Error = dir;
                return;
            }
            THtmlFile f;
            PageStart(f, title);
            SingleTable(f, r);
            PageEnd(f);
            // Names that map to the same file name write to the same file, so the later page
            // replaces the earlier and the path appears twice in Files.
            if (!Save(f, QDir(dir).filePath(HtmlRessourceFileName(r->ResName) + QStringLiteral(".html")))) return;
        }
        // With an empty selection the loop makes no folder, so _B is made here before select.html
        // goes into it.
        if (!QDir().mkpath(top.filePath(folder))) {
            fResult.Error = top.filePath(folder);
            return;
        }
        // The frame page.
        THtmlFile frame;
        // The frame page points its left frame at _B/select.html relative to F; the folder name is
        // percent-encoded for the URL.
        frame << QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">") << QStringLiteral("<HTML>")
              << QStringLiteral("  <HEAD>") << QStringLiteral("    ") + kMeta
              << QStringLiteral("    <TITLE>") + title + QStringLiteral("</TITLE>") << QStringLiteral("  </HEAD>")
              << QStringLiteral("  <iframe src=\"") + QString::fromLatin1(QUrl::toPercentEncoding(folder)) +
                     QStringLiteral("/select.html\" frameborder=\"1\" height = \"95%\" width = \"15%\" name=\"select\"></iframe>")
              << QStringLiteral("  <iframe src=\"\" frameborder=\"0\" height = \"90%\" width = \"80%\" name=\"timetable\"></iframe>")
              << QStringLiteral("</HTML>");
        // The selection page.
        THtmlFile select;
        select << QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\" "
                                 "\"http://www.w3.org/TR/html4/frameset.dtd\">")
               << QStringLiteral("<HTML>") << QStringLiteral("  <HEAD>") << QStringLiteral("    ") + kMeta
               << QStringLiteral("    <TITLE>") + title + QStringLiteral("</TITLE>") << QStringLiteral("  </HEAD>")
               << QStringLiteral("  <BODY>");
        // Each group pairs a kind with the UI text for its heading; groups appear in this order,
        // and a kind with no selected resource is left out.
        const std::pair<TRessourceType, int> groups[] = {{rtClas, 90}, {rtTeacher, 612}, {rtRoom, 477}, {rtSubject, 587}};
        for (const auto& [kind, heading] : groups) {
            bool any = false;
            for (TGreloObject* r : fSrc.Selection())
                if (r->Kind() == kind) any = true;
            if (!any) continue;
            select << QStringLiteral("    <P>") + HtmlEscape(GetUIText(heading)) + QStringLiteral("<BR>");
            for (TGreloObject* r : fSrc.Selection()) {
                if (r->Kind() != kind) continue;
                // Each link is relative to select.html and uses the same folder and file name the
                // resource page was saved under, opening in the "timetable" frame.
                select << QStringLiteral("      <A href=\"") + KindFolder(kind) + QLatin1Char('/') +
                              HtmlEscape(HtmlRessourceFileName(r->ResName)) +
                              QStringLiteral(".html\" target=\"timetable\">") + HtmlEscape(r->ResName) +
                              QStringLiteral("</A>");
            }
            select << QStringLiteral("    </P>");
        }
        select << QStringLiteral("  </BODY>") << QStringLiteral("</HTML>");
        // The select page is written first and without the footer, so the frame page is only
        // written when the select page succeeds.
        if (!Save(select, top.filePath(folder + QStringLiteral("/select.html")), false)) return;
        Save(frame, fFile, false);
    }

    // --- overview ---
    void Overview()
    {
        // All timetables are built first, so the last lesson hour across the whole selection
        // bounds the range.
        std::vector<std::unique_ptr<TTimeTable>> tables;
        int last = 0;
        for (TGreloObject* r : fSrc.Selection()) {
            tables.push_back(fSrc.TimeTableOf(r));
            last = std::max(last, LastLessonHour(*tables.back()));
        }
        const TPrintRange range = PageRange(fOpt, ppMulti, fDays, fHours, LastHour(last));
        THtmlFile f;
        PageStart(f, Title(383));
        TableStart(f, QStringLiteral("1%"));
        // The day cell, the hour-label cell and one column per resource.
        Headings(f, HtmlEscape(GetUIText(383)), static_cast<int>(tables.size()) + 2);
        const QString w = QStringLiteral("1%");
        for (int d = range.D1; d <= range.D2; ++d) {
            RowStart(f);
            const QString name = fSrc.Labels().DayName(d, fLong);
            QStringList chars;
            // The day name is split into characters stacked one per line, making a narrow vertical
            // label.
            for (const QChar c : name) chars << HtmlEscape(QString(c));
            // Spans the resource header row plus one row per hour: 8 hours give ROWSPAN "9".
            f << QStringLiteral("   <TD ALIGN=\"CENTER\" VALIGN=\"MIDDLE\" BGCOLOR=\"#C0C0C0\" ROWSPAN=") +
                     Q(QString::number(range.HourCount() + 1)) + QStringLiteral(" WIDTH=\"1%\">") +
                     chars.join(QStringLiteral("<BR>")) + QStringLiteral("</TD>");
            EmptyHeaderCell(f);
            for (TGreloObject* r : fSrc.Selection()) HeaderCell(f, HtmlEscape(r->ResName), w);
            RowEnd(f);
            for (int h = range.H1; h <= range.H2; ++h) {
                RowStart(f);
                // Hours are labelled by number here, whatever ShowBellTimes says.
                HeaderCell(f, QString::number(h), w);
                for (const auto& t : tables) DataCell(f, CellLines(*t, d, h), w);
                RowEnd(f);
            }
        }
        TableEnd(f);
        PageEnd(f);
        Save(f, fFile);
    }

    // --- day-based ---
    void DayBased()
    {
        // One table per day, with resources as rows and hours as columns.
        std::vector<std::unique_ptr<TTimeTable>> tables;
        int last = 0;
        for (TGreloObject* r : fSrc.Selection()) {
            tables.push_back(fSrc.TimeTableOf(r));
            last = std::max(last, LastLessonHour(*tables.back()));
        }
        const TPrintRange range = PageRange(fOpt, ppDayBased, fDays, fHours, LastHour(last));
        const QString w = Percent(range.HourCount() + 1);
        THtmlFile f;
        PageStart(f, Title(124));
        for (int d = range.D1; d <= range.D2; ++d) {
            TableStart(f, QStringLiteral("100%"));
            Headings(f, DayName(d), range.HourCount() + 1);
            RowStart(f);
            EmptyHeaderCell(f);
            for (int h = range.H1; h <= range.H2; ++h) HeaderCell(f, HourLabel(h), w);
            RowEnd(f);
            for (size_t i = 0; i < tables.size(); ++i) {
                RowStart(f);
                // Index i matches because tables was filled in selection order.
                HeaderCell(f, HtmlEscape(fSrc.Selection()[i]->ResName), w);
                for (int h = range.H1; h <= range.H2; ++h) DataCell(f, CellLines(*tables[i], d, h), w);
                RowEnd(f);
            }
            TableEnd(f);
        }
        PageEnd(f);
        Save(f, fFile);
    }

    // --- name list ---
    void NameList()
    {
        // A plain two-column table of names and comments; no page options are used.
        THtmlFile f;
        PageStart(f, HtmlEscape(GetUIText(471)));
        f << QStringLiteral("<table border=\"0\" width=\"100%\">") << QStringLiteral("  <tr>")
          << QStringLiteral("    <th align=\"left\" width=\"20%\">") + HtmlEscape(GetUIText(389)) + QStringLiteral("</th>")
          << QStringLiteral("    <th align=\"left\" width=\"80%\">") + HtmlEscape(GetUIText(98)) + QStringLiteral("</th>")
          << QStringLiteral("  </tr>");
        for (const TGreloObject* r : fSrc.Selection()) {
            f << QStringLiteral("  <tr>")
              << QStringLiteral("    <td align=\"left\" width=\"20%\">") + HtmlEscape(r->ResName) + QStringLiteral("</td>")
              << QStringLiteral("    <td align=\"left\" width=\"80%\">") + HtmlEscape(r->ResComment) + QStringLiteral("</td>")
              << QStringLiteral("</tr>");
        }
        f << QStringLiteral("</table>");
        PageEnd(f);
        Save(f, fFile);
    }

    // --- free periods and all free positions ---
    void FreePeriods()
    {
        const bool all = fType == ptAllFreePositions;
        // The last lesson hour is not used here: the range runs to the page's hour end, with
        // fHours as the bound.
        const TPrintRange range = PageRange(fOpt, ppSingle, fDays, fHours, fHours);
        const QString w = Percent(range.DayCount() + 1);
        THtmlFile f;
        PageStart(f, Title(12));
        TableStart(f, QStringLiteral("100%"));
        RowStart(f);
        EmptyHeaderCell(f);
        for (int d = range.D1; d <= range.D2; ++d) HeaderCell(f, DayName(d), w);
        RowEnd(f);
        for (int h = range.H1; h <= range.H2; ++h) {
            RowStart(f);
            HeaderCell(f, HourLabel(h), w);
            for (int d = range.D1; d <= range.D2; ++d) {
                QStringList names;
                if (!fSrc.Empty())
                    for (const TGreloObject* r : FreeRessourcesAt(fSrc.Data(), fSrc.Selection(), d, h, all))
                        names << HtmlEscape(r->ResName);
                // All free names go into one cell line; an empty list joins to an empty line,
                // which shows as a non-breaking space.
                DataCell(f, {names.join(QStringLiteral(", "))}, w);
            }
            RowEnd(f);
        }
        TableEnd(f);
        PageEnd(f);
        Save(f, fFile);
    }

    // Held by reference, so the source must outlive the exporter, as it does in WriteHtmlExport.
    const TPrintSource& fSrc;
    int fType;
    QString fFile;
    QList<QByteArray> fFooter;
    TPageOptions fOpt;
    int fPage = ppSingle;
    int fDays = 5;
    int fHours = 8;
    THtmlExportResult fResult;
};
} // namespace

// Each character outside the kept set becomes "_" and its code in upper-case hex: codes up to 255
// take 2 digits and larger ones 4, so "A b" gives "A_20b" and U+0141 gives "_0141".
QString HtmlRessourceFileName(const QString& name)
{
    QString out;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool keep = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == 198 ||
                          u == 216 || u == 197;
        if (keep) out += c;
        else out += QLatin1Char('_') + QStringLiteral("%1").arg(static_cast<uint>(u), u > 255 ? 4 : 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString HtmlEscape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid surrogate pair becomes one decimal reference for the whole code point, so
        // U+1F600 gives "&#128512;".
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += QStringLiteral("&#") + QString::number(QChar::surrogateToUcs4(c, text[i + 1])) + QLatin1Char(';');
            ++i;
            continue;
        }
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        default:
            // A character that the code page turns into "?" is treated as missing; a real "?"
            // stays as it is.
            if (c != QLatin1Char('?') && CharToWindows1252(c) == '?')
                out += QStringLiteral("&#") + QString::number(c.unicode()) + QLatin1Char(';');
            else out += c;
        }
    }
    return out;
}

THtmlExportResult WriteHtmlExport(const TPrintSource& source, int type, const QString& fileName,
                                  const QString& footerFile)
{
    return THtmlExport(source, type, fileName, footerFile).Run();
}
