/*
 * Reads and changes two kinds of lock on resources: the auto-lock flag of scheduled bindings, and
 * the per-hour lock matrix that freezes a resource's day. The lock state and auto-locking scan
 * every binding of the document, while the freeze state and freezing scan the resource's
 * day-by-hour grid through Occupied, which reads each kind's own occupancy.
 */
#include "planning/lock_freeze.h"

#include "model/kodata.h"

namespace {

// The resource has a lesson at the hour (a teaching group's lessons count for
// its member classes, a member room's for its room group).
bool Occupied(const TGreloObject* r, int d, int h)
{
    switch (r->Kind()) {
    case rtClas: return static_cast<const TClas*>(r)->GetLesson(d, h) != nullptr;
    case rtTeacher: return static_cast<const TTeacher*>(r)->GetOccupance(d, h) > 0;
    case rtRoom: {
        const auto* room = static_cast<const TRoom*>(r);
        // Only occupancy above the room's default occupancy counts; an hour with occupancy 2 and
        // default occupancy 2 is free.
        return room->GetOccupance(d, h) - room->GetDefaultOccupance(d, h) > 0;
    }
    default: return false;
    }
}

} // namespace

TLockState RessourceLockState(const TKoData& data, const TGreloObject* r)
{
    bool someFree = false, someAuto = false;
    for (TTouple* t : data.ToupleList) {
        if (!t->Scheduled() || !t->Contains(r, true)) continue;
        someFree = someFree || !t->Unmovable();
        someAuto = someAuto || t->AutoLock();
    }
    // With no auto-locked lesson, the state is None when no scheduled binding contains the
    // resource or when every one of them is unmovable.
    if (!someAuto) return someFree ? TLockState::Free : TLockState::None;
    return someFree ? TLockState::PartlyLocked : TLockState::Locked;
}

int AutoLockRessources(TKoData& data, const std::vector<TGreloObject*>& ressources, bool value)
{
    int changed = 0;
    for (TGreloObject* r : ressources)
        for (TTouple* t : data.ToupleList) {
            // Locks set by hand (unmovable without auto-lock) stay as they are.
            if (!t->Scheduled() || t->Unmovable() != t->AutoLock() || t->AutoLock() == value) continue;
            if (!data.RessourceIsIn(t, r)) continue;
            t->SetAutoLock(value);
            // Once a binding has been changed its AutoLock equals value, so a later resource of
            // the list skips it and each binding is counted once.
            ++changed;
        }
    return changed;
}

TFreezeState RessourceFreezeState(const TKoData& data, const TGreloObject* r)
{
    bool lessons = false;
    // Both loops stop at the first occupied hour.
    for (int d = 1; d <= data.Greloperiod() && !lessons; ++d)
        for (int h = 1; h <= data.Grelotimer() && !lessons; ++h) lessons = Occupied(r, d, h);
    if (!lessons) return TFreezeState::None;
    // Any set entry of the lock matrix counts as frozen, whether or not it lines up with the
    // current lessons.
    for (auto v : r->FLockMatrix.Data())
        if (v) return TFreezeState::Frozen;
    return TFreezeState::Plain;
}

void FreezeMeetingTimes(TKoData& data, const std::vector<TGreloObject*>& ressources, bool freeze)
{
    const int D = data.Greloperiod(), H = data.Grelotimer();
    for (TGreloObject* r : ressources) {
        // Clearing first makes unfreezing the clear alone, and lets a new freeze replace the old
        // locks instead of adding to them.
        r->FLockMatrix.FillWith(false);
        if (!freeze) continue;
        for (int d = 1; d <= D; ++d) {
            // With H = 8 and lessons at hours 3 to 6, the forward loop locks hours 1 and 2 and the
            // backward loop locks 8 and 7; on a day without lessons both loops lock every hour.
            for (int h = 1; h <= H && !Occupied(r, d, h); ++h) r->SetLock(d, h, true);
            for (int h = H; h >= 1 && !Occupied(r, d, h); --h) r->SetLock(d, h, true);
        }
    }
}
