// A room, or a room group whose members' capacity it pools.
#pragma once

#include "model/grelo_object.h"
#include "model/location.h"

class TRoom : public TRessourceObject {
public:
    TRoom(int days, int hours);
    TRessourceType Kind() const override { return rtRoom; }
    void SetSize(int days, int hours) override;
    void Assign(const TGreloObject& source) override;
    void Awake(TKoData& data) override;
    void Clear() override;
    void AssignStandardValues(const TRessourceObject& s) override;

    int GetBlock(int d, int h) const { return fBlocking(d, h); }
    // Keeps the group's occupancy, blocked capacity and attractor need right.
    void SetBlock(int d, int h, int v);
    int GetOccupance(int d, int h) const { return fOccupance(d, h); }
    // Passes the change on to the group (and its group).
    void SetOccupance(int d, int h, int v);
    void AddOccupance(int d, int h, int delta);
    int GetDefaultOccupance(int d, int h) const { return fDefaultOccupance(d, h); }
    void SetDefaultOccupance(int d, int h, int v);
    int GetOccupanceNeed(int d, int h) const { return fOccupanceNeed(d, h); }
    void SetOccupanceNeed(int d, int h, int v) { fOccupanceNeed.SetElement(d, h, v); }
    // For a group: what is left of its capacity after blocked members.
    int GetGroupCapacity(int d, int h) const
    {
        return IsGroup ? std::max(0, Capacity - fDefaultOccupance(d, h)) : Capacity;
    }
    TLocation GetLocation() const { return fLocation; }
    void SetLocation(TLocation l) { fLocation = l < 1 ? 1 : l > 8 ? 8 : l; }
    TRoom* GetGroup() const { return FGroup; }
    // Joins or leaves a group. The group's occupancy, blocked capacity and
    // attractor need take up (or give back) everything this room passes on:
    // its occupancy, its capacity where it is blocked, and its attractors; the
    // group's capacity (and that of the groups above it) changes by this
    // room's capacity.
    // The fault totals are not touched: a change of group is a change of the
    // school, after which the document counts again (ResetFaults).
    void SetGroup(TRoom* group);

    TIntMatrix fBlocking;
    TIntMatrix fOccupance;
    TIntMatrix fOccupanceNeed;
    TIntMatrix fDefaultOccupance;
    TLocation fLocation = 1;
    TRoom* FGroup = nullptr;
    int ResControlCount = 0;
    int Capacity = 1;
    int GroupID = -1;
    bool RoomPriority_B = false;
    bool IsGroup = false;

    // A group index read from a file, turned into a reference by the list's Awake.
    bool fStoredLinks = false;

private:
    // Adds (sign 1) or takes back (sign -1) this room's share of its group's grids.
    void PassOnToGroup(int sign);
    // A member joined or left this group: its capacity, and what it passes on
    // to the groups above it, change by delta.
    void AddGroupCapacity(int delta);
};
