// The logic report's checks: contradictions in a timetable's definitions
// that make a good plan impossible (too few usable hours for a resource's
// lessons, bindings longer than a day allows, unmovable lessons on blocked
// hours, standard rules that clash inside a binding, ...). They look at the
// data only, never at the quality of the placement.
//
// Engine code (QtCore only): the logic report window, the planner window
// (before it starts) and tests run them here.
#pragma once

#include "planning/fault_list.h"

#include <functional>
#include <vector>

class TGreloObject;
class TKoData;

struct TLogicRequest {
    unsigned Kinds = fkAllKinds;       // which kinds are checked (fkTeachers, fkClasses, fkRooms)
    TGreloObject* Ressource = nullptr; // one resource (its kind's checks), or all
    // Progress over the resources (0..1); may be empty.
    std::function<void(double)> Progress;
};

// Runs the checks and returns the findings (Ressource, Desc and, for a
// finding about one binding, Binding: its start lesson), each resource and
// text once, sorted on the resource. The place matrices of the enabled
// bindings are brought up to date first.
std::vector<TFaultObject> RunLogicChecks(TKoData& data, const TLogicRequest& request);

// Sorting on a column (0 resource, 1 finding, 2 binding): the key is the
// kind ("0" classes, "1" teachers, "2" rooms), then the column's part and
// the others in column order; the binding part is "0" with a binding and "1"
// without.
QString LogicSortKey(const TFaultObject& finding, int column);
void SortLogicFindings(std::vector<TFaultObject>& findings, int column);
