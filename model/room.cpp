#include "model/room.h"

#include <algorithm>

TRoom::TRoom(int days, int hours) { SetSize(days, hours); }

void TRoom::SetSize(int days, int hours)
{
    FLockMatrix.SetSize(days, hours);
    fBlocking.SetSize(days, hours);
    fOccupance.SetSize(days, hours);
    fOccupanceNeed.SetSize(days, hours);
    fDefaultOccupance.SetSize(days, hours);
}

void TRoom::Assign(const TGreloObject& source)
{
    const auto& s = static_cast<const TRoom&>(source);
    TGreloObject::Assign(s);
    StandardRessource = s.StandardRessource;
    RessourceTableMemo = s.RessourceTableMemo;
    FLockMatrix = s.FLockMatrix;
    fBlocking = s.fBlocking;
    fOccupance = s.fOccupance;
    fOccupanceNeed = s.fOccupanceNeed;
    fDefaultOccupance = s.fDefaultOccupance;
    fLocation = s.fLocation;
    FGroup = s.FGroup;
    ResControlCount = s.ResControlCount;
    Capacity = s.Capacity;
    GroupID = s.GroupID;
    RoomPriority_B = s.RoomPriority_B;
    IsGroup = s.IsGroup;
}

void TRoom::Awake(TKoData&)
{
    if (!FGroup) return;
    for (int d = 1; d <= fBlocking.Rows(); ++d)
        for (int h = 1; h <= fBlocking.Cols(); ++h) {
            const int b = fBlocking(d, h);
            FGroup->fOccupance.At(d, h) += fOccupance(d, h) + (b < 0 ? Capacity : 0);
            FGroup->fDefaultOccupance.SetElement(d, h, FGroup->fOccupance(d, h));
            FGroup->fOccupanceNeed.At(d, h) += b > 0 ? 1 : 0;
        }
}

void TRoom::Clear()
{
    fBlocking.FillWith(0);
    fOccupance.FillWith(0);
    fOccupanceNeed.FillWith(0);
    fDefaultOccupance.FillWith(0);
    Capacity = 1;
    SetGroup(nullptr);
    IsGroup = false;
    GroupID = -1;
    fLocation = 1;
}

void TRoom::AssignStandardValues(const TRessourceObject& s)
{
    const auto& r = static_cast<const TRoom&>(s);
    ResControlCount = r.ResControlCount;
    for (int d = 1; d <= std::min(fBlocking.Rows(), r.fBlocking.Rows()); ++d)
        for (int h = 1; h <= std::min(fBlocking.Cols(), r.fBlocking.Cols()); ++h) SetBlock(d, h, r.fBlocking(d, h));
}

void TRoom::SetBlock(int d, int h, int v)
{
    const int old = fBlocking(d, h);
    if (FGroup) {
        // A blocked member takes its whole capacity out of the group.
        if (old < 0) {
            FGroup->AddOccupance(d, h, -Capacity);
            FGroup->SetDefaultOccupance(d, h, FGroup->GetDefaultOccupance(d, h) - Capacity);
        } else if (old > 0) {
            FGroup->SetOccupanceNeed(d, h, FGroup->GetOccupanceNeed(d, h) - 1);
        }
    }
    fBlocking.SetElement(d, h, v);
    if (FGroup) {
        if (v < 0) {
            FGroup->AddOccupance(d, h, Capacity);
            FGroup->SetDefaultOccupance(d, h, FGroup->GetDefaultOccupance(d, h) + Capacity);
        } else if (v > 0) {
            FGroup->SetOccupanceNeed(d, h, FGroup->GetOccupanceNeed(d, h) + 1);
        }
    }
}

void TRoom::AddOccupance(int d, int h, int delta)
{
    for (TRoom* r = this; r; r = r->FGroup) r->fOccupance.At(d, h) += delta;
}

void TRoom::SetOccupance(int d, int h, int v) { AddOccupance(d, h, v - fOccupance(d, h)); }

void TRoom::SetDefaultOccupance(int d, int h, int v)
{
    const int delta = v - fDefaultOccupance(d, h);
    for (TRoom* r = this; r; r = r->FGroup) r->fDefaultOccupance.At(d, h) += delta;
}

void TRoom::SetGroup(TRoom* group)
{
    if (group == FGroup) return;
    if (FGroup) {
        TRoom* old = FGroup;
        for (int d = 1; d <= fBlocking.Rows(); ++d)
            for (int h = 1; h <= fBlocking.Cols(); ++h)
                if (fBlocking(d, h) < 0) old->AddOccupance(d, h, -Capacity);
        old->Capacity -= Capacity;
        if (old->Capacity <= 0) {
            old->IsGroup = false;
            old->Capacity = 1;
        }
        FGroup = nullptr;
    }
    if (group) {
        if (group->IsGroup) {
            group->Capacity += Capacity;
        } else {
            group->IsGroup = true;
            group->Capacity = Capacity;
        }
        FGroup = group;
        for (int d = 1; d <= fBlocking.Rows(); ++d)
            for (int h = 1; h <= fBlocking.Cols(); ++h)
                if (fBlocking(d, h) < 0) group->AddOccupance(d, h, Capacity);
    }
}
