// Locking the placed lessons of many resources at once, and freezing their
// daily start and end: what the lock dialog and the freeze dialog do, without
// the dialogs. The planner moves no locked lesson and places nothing on a
// frozen hour.
#pragma once

#include <vector>

class TGreloObject;
class TKoData;

// How the placed lessons of a resource (for a class also those of teaching
// groups that contain it) are locked.
enum class TLockState {
    None,         // nothing to lock: no placed lesson, or all of them locked by hand
    Free,         // some may move, none locked by the dialog
    PartlyLocked, // some locked by the dialog, some free
    Locked,       // some locked by the dialog, none free
};
TLockState RessourceLockState(const TKoData& data, const TGreloObject* ressource);

// Locks (value true) or unlocks the placed lessons of every binding that
// contains one of the resources. A lesson locked by hand is never touched.
// Returns the number of lessons whose lock changed.
int AutoLockRessources(TKoData& data, const std::vector<TGreloObject*>& ressources, bool value);

enum class TFreezeState {
    None,   // no lessons in the resource's timetable
    Frozen, // some hour of its lock matrix is set
    Plain,
};
TFreezeState RessourceFreezeState(const TKoData& data, const TGreloObject* ressource);

// Clears the lock matrix of each resource; when freezing, locks the empty
// hours before the first and after the last lesson of each day (a day
// without lessons entirely).
void FreezeMeetingTimes(TKoData& data, const std::vector<TGreloObject*>& ressources, bool freeze);
