// Display options of the timetable grids and lists: which lesson fields each
// kind of timetable shows and in which order, field widths, fonts, separator
// lines between hours, text mode, fault colour.
#pragma once

#include "model/grelo_object.h"
#include "model/matrix.h"
#include "persistence/file_kinds.h"

#include <QSettings>
#include <QString>
#include <array>

class TScheduleLabels;
class TValueReader;
class TValueWriter;

// A font by name, size in points and style; the windows turn it into their
// toolkit's font.
struct TFontChoice {
    QString Name = QStringLiteral("Arial");
    int Size = 8;
    bool Bold = false;
    bool Italic = false;
    bool operator==(const TFontChoice&) const = default;
};

struct TShowOrderRecord {
    TRessourceType ResType = rtTeacher;
    bool Show = false;
    bool operator==(const TShowOrderRecord&) const = default;
};
// Positions 1 to 6 are elements 0 to 5.
using TShowOrderArray = std::array<TShowOrderRecord, 6>;

enum TTableType { ttSingle, ttMulti };

class TTableOptions {
public:
    static constexpr int ShowPositions = 6;

    // Sizes the separator lines to the given number of hours; every other
    // option starts at its default. Loading from the registry is separate.
    explicit TTableOptions(int hours = 8);

    bool LoadFromRegistry(QSettings& s, int hours);
    // Writes every option; line flags for hours 1..hours (hours without a
    // line have their value deleted).
    bool SaveToRegistry(QSettings& s, int hours) const;
    // The same through the program's settings store.
    bool LoadFromRegistry(int hours);
    bool SaveToRegistry(int hours) const;

    // The day and hour labels block of a timetable file: the day names, the
    // hour names and (from kind fitKo2015_2) BeregnGrelotid. On reading, a
    // list with count 0 leaves the current names unchanged.
    void WriteStream(TValueWriter& writer, const TScheduleLabels& labels) const;
    void ReadStream(TValueReader& reader, TFileIDTypes kind, TScheduleLabels& labels);

    // Separator line below an hour; reading or writing an hour beyond the
    // current size grows the flags (new hours have no line).
    bool GetLine(int hour);
    void SetLine(int hour, bool line);
    int LineRows() const { return fLines.Rows(); }

    // The field at position 1..6 of a timetable of the given kind (teacher,
    // class, room, subject or lesson list), with its Show flag and width.
    // With wwwwPixels > 0 the width is converted from percent of the width of
    // "wwww" to pixels. Any other kind or position reports a message and
    // gives rtAny, width 0, not shown.
    TRessourceType GetShowOrder(TRessourceType scheduleType, int position, int& width, bool& show,
                                int wwwwPixels = 0) const;
    void SetShowOrder(TRessourceType scheduleType, int position, int width, bool doShow, TRessourceType showResType);
    // 6 for rtAny, otherwise the number of shown positions of that kind.
    int GetShowCount(TRessourceType scheduleType) const;
    int GetMinWidth(TRessourceType scheduleType, int wwwwPixels = 0) const;
    int GetNormWidth(TRessourceType scheduleType, int wwwwPixels = 0) const;
    void SetShowPeriod(bool show) { fShowOrderTouple[5].Show = show; }
    bool GetShowPeriod() const { return fShowOrderTouple[5].Show; }
    int GetShowWidth(TRessourceType kind) const;
    void SetShowWidth(TRessourceType kind, int width);

    static int MaxFreePeriods(int days, int hours) { return hours > 2 ? (hours - 2) * days : 0; }
    static int MaxPositions(int days, int hours) { return hours * days; }

    // The whole order array of a kind (nullptr for kinds without one).
    const TShowOrderArray* ShowOrderOf(TRessourceType scheduleType) const;
    TShowOrderArray* ShowOrderOf(TRessourceType scheduleType);

    TBoolMatrix fLines;
    TFontChoice fMultiTableFont, fSingleTableFont, fToupleFont, fRessourceFont;
    TShowOrderArray fShowOrderTeacher, fShowOrderClas, fShowOrderRoom, fShowOrderSubject, fShowOrderTouple;
    std::array<int, 9> fShowWidth{};
    bool NormalGridWidthFitWindow = true;
    bool NormalGridHeightFitWindow = true;
    int NormalGridLinesCount = 4;
    TTableType TableType = ttSingle;
    bool TextMode = false;
    bool TextModeTeacher = false;
    bool TextModeClas = false;
    bool TextModeRoom = false;
    int FaultColor = 255;
    // Chain mode of the move history: placing onto an occupied place takes
    // the binding there out into the binding list instead of swapping.
    bool ChainMode = false;

private:
    int ToPixels(int width, int wwwwPixels) const { return wwwwPixels > 0 ? width * wwwwPixels / 100 : width; }
};

// The process-wide display options.
extern TTableOptions TableOptions;
