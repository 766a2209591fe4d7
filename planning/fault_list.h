// Every single fault of a timetable, one row per resource, day and hour, as
// the fault list shows them. The rows of a counter add up to its total: each
// row says how many of the counter's faults it stands for (Count), so a class
// with 5 free periods where 2 are allowed is one row that counts 3.
//
// Engine code (QtCore only): the fault list window, the planner window and
// tests build the rows here.
#pragma once

#include "model/bug_counters.h"

#include <QString>
#include <functional>
#include <vector>

class TGreloObject;
class TKoData;
class TTouple;

// One fault (or one finding of the logic report, which uses Ressource, Desc
// and Binding).
struct TFaultObject {
    TGreloObject* Ressource = nullptr; // the class, teacher or room
    int DayNumber = 1;                 // 1-based; 1 and 1 for faults of the whole week or day
    int HourNumber = 1;
    QString Day;  // the day's name, empty when the fault is not of one day
    QString Hour; // the hour's label, empty when the fault is not of one hour
    QString Desc; // what kind of fault
    QString Found, Allowed;
    TTouple* Binding = nullptr;               // not filled by the fault list
    TBugIndex Counter = biClasAllFreePeriod;  // the counter the row belongs to
    int Count = 1;                            // how many of the counter's faults the row stands for
};

// Resource kinds of the list's filter.
enum TFaultKind : unsigned { fkTeachers = 1, fkClasses = 2, fkRooms = 4, fkAllKinds = 7 };
// The filter kind of a teacher, class or room; 0 for any other resource or none.
unsigned FaultKindOf(const TGreloObject* ressource);

// The counters of each filter group, in the filter panel's order.
const std::vector<TBugIndex>& ClassFaultCounters();       // classes
const std::vector<TBugIndex>& SubjectRuleFaultCounters(); // subjects and rules (shown with classes)
const std::vector<TBugIndex>& TeacherFaultCounters();
const std::vector<TBugIndex>& RoomFaultCounters();        // both priority sets of rooms
// Every counter the list can show (the 36 of the planner window).
std::vector<TBugIndex> AllFaultCounters();
// The counters of a resource's kind (classes with subjects and rules).
std::vector<TBugIndex> FaultCountersOfKind(const TGreloObject* ressource);
// The counters the planner treats as hard or keep (its classification).
std::vector<TBugIndex> HardAndKeptCounters(const TKoData& data);

struct TFaultListRequest {
    std::vector<TBugIndex> Counters; // listed counters
    TGreloObject* Ressource = nullptr; // one resource (its kind's counters are checked), or all
    unsigned Kinds = fkAllKinds;       // kinds walked when no resource is given
    // Progress over the resources (0..1); may be empty.
    std::function<void(double)> Progress;
    // Names of days and hours; empty: the program's labels.
    std::function<QString(int day)> DayName;
    std::function<QString(int hour)> HourName;
};

// Builds the rows: classes (placeholders never have faults), then teachers
// and rooms, in document order; days, then hours.
std::vector<TFaultObject> ListFaults(const TKoData& data, const TFaultListRequest& request);

// Sorting on a column (0 resource, 1 day, 2 hour, 3 fault type, 4 found,
// 5 allowed): the column's part of the key first, then the others in column
// order; days and hours as five-digit numbers followed by their text, found
// and allowed padded with zeros to five characters.
QString FaultSortKey(const TFaultObject& fault, int column);
void SortFaults(std::vector<TFaultObject>& faults, int column);

// The name of a resource's kind as lists and prints show it before the name
// (UI texts 607 teacher, 88 class, 474 room, 574 subject, 481 rule).
QString RessourceKindName(const TGreloObject* ressource);
