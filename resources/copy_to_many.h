// "Copy to many": one setting, or a rectangle of a blocking grid, from the
// shown resource to every other selected resource of its list.
#pragma once

#include <vector>

class TKoData;
class TRessourceObject;

// The settings the editor's fields hold.
enum class TCopyField {
    ControlCount,         // teachers, classes, rooms
    MaxFreePeriods,       // teachers, classes
    MinLessons,           // the day's value and the simple value
    MaxLessons,           // the day's value and the simple value
    MustBePresent,        // the day's value and the simple value
    MaxLocationChanges,   // teachers, classes
    OptimalFreePeriodsMin, // teachers
    OptimalFreePeriodsMax, // teachers
    MaxTimeSpan,          // teachers
    LatestStart,          // classes
    EarliestFinish,       // classes
    MainTeacher,          // classes
    SubjectRepetition,    // subjects
    SubjectPriority,      // subjects
    SubjectGroup,         // subjects
    Location,             // rooms
    RoomPriority          // rooms
};

// Copies the field from source to each target of the same kind (targets of
// another kind, the source itself and standard resources are passed over).
// `day` is the day shown for the per-day fields. A copied minimum raises a
// lower maximum to it and a copied maximum lowers a higher minimum, on that
// day and in the simple values. The fault totals are not touched: the caller
// counts again (TKoData::ResetFaults).
void CopyFieldToMany(const TRessourceObject& source, const std::vector<TRessourceObject*>& targets, TCopyField field,
                     int day);

// Copies the cells of days firstDay..lastDay and hours firstHour..lastHour,
// on all three layers (blocking, and for teachers and classes the allowed
// start and finish hours), from source to each target of the same kind
// through the blocking editor's write-through, so the totals stay exact.
void CopyBlockingToMany(TKoData& data, const TRessourceObject& source, const std::vector<TRessourceObject*>& targets,
                        int firstDay, int lastDay, int firstHour, int lastHour);
