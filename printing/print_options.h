// What the print window remembers: the print type, the general options and
// the options of the four option pages (single timetable, overview,
// day-based, timetable book), with their registry storage under
// "\Software\Korvela\grelo\10\Udskrift" and its sub-keys.
//
// Hour and day ranges hold list indexes, as the window's lists do: start
// index i is hour (day) i + 1. The end list of the single timetable has one
// more entry after the last hour, "the last hour with lessons"; an end index
// beyond a list is its last entry.
#pragma once

#include "model/grelo_object.h"
#include "persistence/table_options.h"

#include <QSettings>
#include <QString>
#include <array>

enum TPrintType : int {
    ptSingle = 0,
    ptOverview = 1,
    ptDayBased = 2,
    ptRessources = 3,
    ptNameList = 4,
    ptFreePeriods = 5,
    ptAllFreePositions = 6,
    ptBook = 7
};
constexpr int PrintTypeCount = 8;

// The four option pages, in the order of the window's page control.
enum TPrintPage : int { ppSingle = 0, ppMulti = 1, ppDayBased = 2, ppBook = 3 };
constexpr int PrintPageCount = 4;

// UI text of the print type's caption (540, 383, 124, 440, 471, 205, 12, 48).
int PrintTypeCaption(int type);
// Whether the type can be written as HTML (all but resource sheets and the book).
bool PrintTypeHasHtml(int type);
// The option page of a type, or -1 for the types without one.
int PrintTypePage(int type);
// The type a page stands for.
int PrintPageType(int page);
// The registry sub-key of a page: "Normalgrelo", "Oversigtsgrelo",
// "Daybased", "Grelobog".
QString PrintPageKey(int page);

// The colour choices of the text and background lists: list position 0..4
// stands for none, teacher, class, room, subject (resource type ordinals 7,
// 0, 1, 2, 3).
TRessourceType ColorChoiceType(int index);
constexpr int ColorChoiceCount = 5;

// The shading list: 16 greys, item i has red, green and blue 17 * i.
constexpr int ShadingCount = 16;
TColor ShadingColor(int index);

struct TGeneralPrintOptions {
    bool Date = false;
    bool Time = false;
    bool FileName = false;
    bool Blockings = false;
    bool BindingTexts = true;
    // Text mode per kind of timetable (not stored).
    bool BindingTextTeacher = true;
    bool BindingTextClas = true;
    bool BindingTextRoom = true;
    bool Colors = false;
    int FGColor = 0; // colour choice index
    int BGColor = 0;
    bool DrawBlank = false;
    bool TeamMarking = false;
    bool ShowBellTimes = true;
    // Print only the bindings the user locked (not stored).
    bool OnlyUserLocked = false;
    bool operator==(const TGeneralPrintOptions&) const = default;
};

struct TPageOptions {
    bool HourStandard = true;
    int HourStart = 0;
    int HourEnd = 8;
    bool DayStandard = true;
    int DayStart = 0;
    int DayEnd = 5;
    bool HourColumn = true; // header column of hour names
    bool DayColumn = true;  // header of day names
    int Shading = 14;
    bool FreeText = false;
    QString FreeTextValue;
    bool FreeTextFirstPageOnly = true;  // overview, day-based
    bool LocalTexts = false;            // single, book
    bool GlobalTexts = false;           // single, book
    bool RessourceBefore = false;       // single ("Ressource før grelo"), book (BookRat)
    bool TeacherLegend = false;         // single: the class's teachers below a class timetable
    bool ComputeTime = false;           // single: "Beregn grelotid"
    bool NamesBetweenDays = true;       // overview
    bool HourColumnFirstPageOnly = false; // overview
    bool DayColumnFirstPageOnly = false;  // overview
    int FieldSize = 2;                  // lines per field
    bool AutoFieldSize = false;
    bool ManualFont = false;
    TFontChoice Font;
    int LeftMargin = 20; // mm
    int TopMargin = 15;  // mm
    bool PageBreak = false; // single: a page (book page) per timetable
    bool Portrait = true;
    // Timetable book
    int BookWidth = 297;
    int BookHeight = 210;
    int PrinterType = 1;
    int OuterMargin = 15;
    int InnerMargin = 25;
    int BookTopMargin = 15;
    bool CuttingFrame = false;
    bool operator==(const TPageOptions&) const = default;
};

struct TPrintOptions {
    int Type = ptSingle;
    TGeneralPrintOptions General;
    std::array<TPageOptions, PrintPageCount> Pages;

    // Defaults for a timetable of `days` days and `hours` hours.
    TPrintOptions(int days = 5, int hours = 8);
    TPageOptions& Page(int page) { return Pages[static_cast<size_t>(page)]; }
    const TPageOptions& Page(int page) const { return Pages[static_cast<size_t>(page)]; }
    bool operator==(const TPrintOptions&) const = default;

    // Reads every stored value (missing ones keep the current value) and
    // keeps list indexes inside the lists of a `days` x `hours` timetable.
    void LoadFromRegistry(QSettings& s, int days, int hours);
    void SaveToRegistry(QSettings& s) const;
    // The same through the program's settings store.
    void LoadFromRegistry(int days, int hours);
    void SaveToRegistry() const;
    // Keeps the list indexes inside the lists.
    void ClampRanges(int days, int hours);
};

// Number of entries of the hour end list of a page: the hours, and for the
// single timetable one more ("the last hour with lessons").
int HourEndEntries(int page, int hours);
