// The HTML export of a print selection: the single timetable, overview,
// day-based, name list, free periods and all free positions as web pages.
//
// Files: with F the chosen file, P its folder and B its name without the
// extension, the single timetable with a page per timetable writes the frame
// page F, the selection page P/_B/select.html and one page per resource in
// P/_B/_teacher, _class, _room or _subject; every other case writes F alone.
// Pages are written in the Windows-1252 code page with CR LF line ends, and
// every page says so in a META tag (the browser then shows the Danish
// letters as they are). Names and texts are HTML-escaped, characters outside
// the code page as numeric references. The lines of the footer file
// ("HTML_LINK.TXT" beside the program, the school's own) are copied
// unchanged into every page before the closing body tag.
#pragma once

#include <QString>
#include <QStringList>

class TPrintSource;

// The resource's file name without ".html": digits, ASCII letters and "Æ",
// "Ø", "Å" are kept; any other character becomes "_" and its character code
// in upper-case hexadecimal, at least two digits ("Hans Ærø": "Hans_20Ær_F8").
QString HtmlRessourceFileName(const QString& name);
// `text` with "&", "<", ">" and '"' as entities and every character that the
// code page lacks as a numeric character reference.
QString HtmlEscape(const QString& text);
// The footer file's name.
inline const QString HtmlFooterFileName = QStringLiteral("HTML_LINK.TXT");

struct THtmlExportResult {
    bool Ok = false;
    QString Error;     // the file or folder that could not be made or written
    QString Reason;    // the system's account of why, when it gives one
    QStringList Files; // written, in order
};

// Writes the export of print type `type` to `fileName` (F above). The footer
// file is read from `footerFile` when it exists (empty: none). Pages already
// written stay when a later one fails.
THtmlExportResult WriteHtmlExport(const TPrintSource& source, int type, const QString& fileName,
                                  const QString& footerFile);
