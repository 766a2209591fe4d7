// The timetable file (".grl"): reading every known kind into a new document
// and writing the current kind.
#pragma once

#include "model/kodata.h"
#include "persistence/file_header.h"
#include "persistence/file_kinds.h"
#include "persistence/schedule_labels.h"
#include "persistence/scheduling_options.h"
#include "persistence/value_types.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;
class TValueReader;
class TValueWriter;

// The reading stage that a read error reports (EReadError::Stage): the
// version string, the options block, the header, the labels, the obsolete
// block, the memo flag, the memo, the document, the view blocks.
enum TReadStage : int {
    rsVersion = -1,
    rsOptions = 0,
    rsHeader = 1,
    rsLabels = 2,
    rsObsolete = 3,
    rsMemoFlag = 5,
    rsMemo = 6,
    rsDocument = 7,
    rsViews = 33
};

// The normal view's selected resource as a file stores it: a resource kind
// (teacher, class, room or subject) and a position in its list, -1 for none.
struct TNormalViewSelection {
    TRessourceType Type = rtClas;
    int Index = -1;
};

// What a timetable file holds besides the document's data.
struct TTimetableExtras {
    TSchedulingOptions Options;
    TScheduleLabels Labels;
    TFileHeader Header;
    TRessourceMemo Memo; // the document-wide memo
    // The overview view's columns; nullptr is an empty column. Written
    // trimmed or padded to the larger of 30 and the teacher, class and room
    // counts; a resource that is not in the document is written as empty.
    std::vector<TGreloObject*> OverviewColumns;
    // Read from files; always written as no selection.
    TNormalViewSelection NormalView;
};

struct TLoadedTimetable {
    TFileIDTypes Kind = fitUnknown;
    QString Version;
    // Complete: references resolved, lists sorted, bindings rebuilt (when
    // TKoData::RebuildBindingsHook is set), lessons placed, faults counted,
    // the labels' clock spans applied, the random generator seeded.
    std::unique_ptr<TKoData> Data;
    // Options, labels and header as the file leaves them; overview columns
    // point into Data.
    TTimetableExtras Extras;
    // The random seed the document was given: the number in the version text
    // of a demonstration file (owner "DEMO"), otherwise 0.
    uint64_t RandomSeed = 0;
    // A demonstration file whose version text is not a decimal number.
    bool BadDemoSeed = false;
    // The read broke off after the options block (a wrong tag, the end of
    // the file): Data holds every record read whole, still complete in the
    // sense above; a lesson group naming an unread lesson is left out. The
    // stage and the error say where.
    bool ReadIncomplete = false;
    int ReadErrorStage = 0;
    QString ReadErrorText;
};

// Reads a whole file into a new document. `current` supplies what a file may
// leave unchanged: priority and keep slots it has no values for and day or
// hour names it stores none of. Raises EReadError for a file that cannot be
// read up to the end of its options block and for one that states what no
// document can hold (a reference outside its list, a circle, an absurd size)
// (EUnknownFileFormat for a version string not in the table, and for
// "UNKNOWN"; stage rsVersion when the file does not begin with a string); a
// later read error gives an incomplete result (ReadIncomplete). Nothing
// outside the result is touched, except the last size that
// TKoData::AdjustToSize keeps.
TLoadedTimetable ReadTimetable(const QByteArray& bytes, const TTimetableExtras& current);
TLoadedTimetable ReadTimetable(QIODevice& device, const TTimetableExtras& current);

// Writes the whole file in the current kind. The header goes out as given but
// with the document's own days and hours and zero reserved bytes (see
// PrepareFileHeader). Raises EWriteError when the device refuses bytes.
void WriteTimetable(QIODevice& device, const TKoData& data, const TTimetableExtras& extras);
QByteArray WriteTimetable(const TKoData& data, const TTimetableExtras& extras);

// The pieces, for the document class and tests.
// Maps the version string to a kind; raises EUnknownFileFormat for an unknown one.
TFileIDTypes ReadFileKind(TValueReader& reader, QString* version = nullptr);

// Limits of a readable document: hours per day and days.
constexpr int MaxFileHours = 40;
constexpr int MaxFileDays = 366;
