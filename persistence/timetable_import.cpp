/*
 * Implements the three imports from another timetable O into the open one. Each first brings O to
 * the open timetable's days and hours and appends a heading line to the report. Resources are then
 * paired by exact name through Namesake: colours are copied onto same-named resources in six
 * lists, class settings go through Assign_General_Parameters, and O's rooms missing here are added
 * as copies. O's room groups are rebuilt only when their membership fits. Faults are reset after
 * any class change and always after the room import.
 */
#include "persistence/timetable_import.h"

#include "model/kodata.h"
#include "model/ui_texts.h"

#include <vector>

namespace {
// Only other is adjusted, and only when its days or hours differ; the open timetable's size is
// never changed here.
void MatchSize(const TKoData& data, TKoData& other)
{
    if (other.Greloperiod() != data.Greloperiod() || other.Grelotimer() != data.Grelotimer())
        other.AdjustToSize(data.Greloperiod(), data.Grelotimer());
}

// The first resource of that name in the list, or nil.
template <class T>
T* Namesake(const TResList<T>& list, const QString& name)
{
    // A linear search in list order, so with duplicate names the earliest wins and later namesakes
    // are never matched.
    for (T* r : list)
        if (r->ResName == name) return r;
    return nullptr;
}

// The report line is the Done text, a space, and the operation's own text in parentheses.
QString Heading(int what)
{
    return GetUIText(ImportTexts::Done) + QStringLiteral(" (") + GetUIText(what) + QLatin1Char(')');
}

template <class T>
void TakeColours(const TResList<T>& mine, const TResList<T>& theirs)
{
    // A resource here with no namesake in O keeps its colour, and a resource that exists only in O
    // is ignored.
    for (T* r : mine)
        if (const T* o = Namesake(theirs, r->ResName)) r->Color = o->Color;
}

// A room of O added to the open timetable with its settings, without group
// and without O's occupancy (recounted afterwards). A room group comes as a
// plain room: it becomes a group again as its members join it, which adds up
// its capacity.
TRoom* AddRoomCopy(TKoData& data, const TRoom& source)
{
    // SetSize follows Assign so the three occupancy grids have this timetable's days and hours
    // before they are zeroed.
    auto* r = data.AddRessource<TRoom>(source.ResName);
    r->Assign(source);
    r->FGroup = nullptr;
    r->GroupID = -1;
    if (r->IsGroup) {
        r->IsGroup = false;
        r->Capacity = 1;
    }
    r->SetSize(data.Greloperiod(), data.Grelotimer());
    r->fOccupance.FillWith(0);
    r->fOccupanceNeed.FillWith(0);
    r->fDefaultOccupance.FillWith(0);
    return r;
}

// An existing room of the same name is returned untouched, so importing the same rooms twice adds
// no duplicates.
TRoom* AddRoomIfNew(TKoData& data, const TRoom& source)
{
    if (TRoom* existing = Namesake(data.RoomList, source.ResName)) return existing;
    return AddRoomCopy(data, source);
}
} // namespace

void ImportColours(TKoData& data, TKoData& other, QStringList& report)
{
    MatchSize(data, other);
    report << Heading(ImportTexts::Colours);
    TakeColours(data.TeacherList, other.TeacherList);
    TakeColours(data.ClasList, other.ClasList);
    TakeColours(data.RoomList, other.RoomList);
    TakeColours(data.SubjectList, other.SubjectList);
    TakeColours(data.RuleList, other.RuleList);
    TakeColours(data.PeriodList, other.PeriodList);
}

void ImportClassSettings(TKoData& data, TKoData& other, QStringList& report)
{
    MatchSize(data, other);
    report << Heading(ImportTexts::ClassSettings);
    // Faults are reset only when at least one class found a namesake in O.
    bool changed = false;
    for (TClas* c : data.ClasList)
        if (const TClas* o = Namesake(other.ClasList, c->ResName)) {
            c->Assign_General_Parameters(*o);
            changed = true;
        }
    if (changed) data.ResetFaults();
}

void ImportRooms(TKoData& data, TKoData& other, QStringList& report)
{
    MatchSize(data, other);
    report << Heading(ImportTexts::Rooms);
    // O's list order does not change acceptance: a member added earlier as a plain room carries no
    // group, so it does not block the group that comes later.
    for (TRoom* r : other.RoomList) {
        // O's NoRoom is never copied.
        if (r == other.NoRoom) continue;
        if (!r->IsGroup) {
            AddRoomIfNew(data, *r);
            continue;
        }
        std::vector<TRoom*> members;
        // A group's members are the other rooms of O whose FGroup points at it.
        for (TRoom* m : other.RoomList)
            if (m->FGroup == r && m != r) members.push_back(m);
        TRoom* mine = Namesake(data.RoomList, r->ResName);
        bool accepted = false;
        // A group that is new here is refused if any of its members already exists here in some
        // group. Example: O's "Hall" with members A and B, and A already in "Gym" here, is
        // refused.
        if (!mine) {
            accepted = true;
            for (TRoom* m : members)
                if (const TRoom* n = Namesake(data.RoomList, m->ResName); n && n->FGroup) accepted = false;
        } else if (mine->IsGroup && mine->Capacity == r->Capacity) {
            accepted = true;
            for (TRoom* m : members) {
                const TRoom* n = Namesake(data.RoomList, m->ResName);
                if (!n || n->FGroup != mine) accepted = false;
            }
        }
        if (accepted) {
            TRoom* group = AddRoomIfNew(data, *r);
            // The group is added as a plain room first; each SetGroup then joins a member to it.
            for (TRoom* m : members) AddRoomIfNew(data, *m)->SetGroup(group);
        } else {
            // A refused group gives one report line naming it and its members; the group and its
            // members still come over, ungrouped, if they are not already here.
            QStringList names;
            for (TRoom* m : members) names << m->ResName;
            report << GetUIText(ImportTexts::GroupNotTaken) + QLatin1Char(' ') + r->ResName + QStringLiteral(", ") +
                          GetUIText(ImportTexts::Members) + QStringLiteral(": ") + names.join(QStringLiteral(", "));
            AddRoomIfNew(data, *r);
            for (TRoom* m : members) AddRoomIfNew(data, *m);
        }
    }
    // Group capacities and room faults follow the new rooms and memberships.
    data.ResetFaults();
}
