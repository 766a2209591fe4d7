// Report printing for the list windows (binding status, fault list, logic
// report, search and replace): the rows of a list printed as a table laid
// out after the window's column header, under a title, straight to the
// printer (no preview).
//
// Each row gives its texts in column order. With n header columns, cell i
// of a row is its text i, the last column holds the row's texts from there
// on joined, and a row with fewer texts shows "<N/A>".
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class QPagedPaintDevice;
class QWidget;
class TPageDocument;

// The cell texts of a row under `columns` header columns.
QStringList ReportCells(const QStringList& texts, int columns);

struct TReportLayout {
    std::vector<int> ColumnsMm;  // whole millimetres
    double Shrink = 1;           // the factor that made the columns fit
    int HeaderPoints = 10;       // the header's (bold) size
    QString JobName;             // the title up to its first line feed
};

// Lays the report out on a sheet `sheetWidthMm` wide.
TReportLayout LayoutReport(const std::vector<QStringList>& rows, const QStringList& header, const QString& title,
                           double sheetWidthMm = 210);
// Draws the report (page header of date, time, file name and title on every
// page) into `doc`.
TReportLayout RenderReport(const std::vector<QStringList>& rows, const QStringList& header, const QString& title,
                           const QString& fileName, TPageDocument& doc);
// Renders and prints on `device` (a printer); false when it cannot be painted on.
bool PrintReport(const std::vector<QStringList>& rows, const QStringList& header, const QString& title,
                 const QString& fileName, QPagedPaintDevice& device);
// Shows the report in the preview (TKoPrn) modally while its pages are drawn;
// the preview's print button prints them on the printer the user chooses.
void PreviewReport(const std::vector<QStringList>& rows, const QStringList& header, const QString& title,
                   const QString& fileName, QWidget* parent);
