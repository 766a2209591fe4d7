// What the resource editor checks before it stores a resource, whom its
// member choosers offer, and the template ("Standard") of each kind. No
// widgets: the window asks, these answer.
#pragma once

#include "model/grelo_object.h"

#include <QString>
#include <optional>
#include <vector>

class TClas;
class TKoData;
class TRessourceList;
class TRessourceObject;
class TRoom;
class TTouple;

// A teacher's longest working span per week as typed: empty is 0, a decimal
// number ("7.5" or "7,5"), or hours ":" minutes with minutes below 60
// ("7:30" is 7.5). Nothing for anything else, negative numbers included.
std::optional<double> ParseTimeSpan(const QString& text);
// The span as the field shows it again after saving.
QString TimeSpanText(double hours);

// The UI text of what is wrong with initials for a resource of the kind's
// list (classes and teaching groups share one), 0 when nothing is: 240 when
// they are empty after trimming, 152 when another resource of the list
// (not `self`) has them.
int InitialsProblem(const TKoData& data, TRessourceType kind, const QString& initials, const TGreloObject* self);

// True when giving `group` these members would make it contain itself,
// directly or through the members' own members.
bool ClasGroupWouldContainItself(const TClas* group, const std::vector<TClas*>& members);
// The same for a room group: a member that is the room itself or a group
// the room already lies in (at any depth).
bool RoomGroupWouldContainItself(const TRoom* room, const std::vector<TRoom*>& members);

// The classes a teaching group's member chooser offers: every class that is
// not a standard resource and not the group itself (teaching groups too: a
// group may hold groups), and for an existing group none that is a member of
// another teaching group sharing a binding with this one. nullptr: a new group.
std::vector<TClas*> ClasGroupCandidates(TKoData& data, const TClas* group);
// The rooms a room group's member chooser offers: every room but the room
// itself, rooms of another group, room groups and standard rooms.
std::vector<TRoom*> RoomGroupCandidates(const TKoData& data, const TRoom* room);
// The rooms that have the room as their group.
std::vector<TRoom*> RoomGroupMembers(const TKoData& data, const TRoom* room);

// The kind's template: the resource marked Standard (never a standard
// resource), or nullptr. rtClasGroup looks among the teaching groups.
TRessourceObject* GetDefaultItem(const TKoData& data, TRessourceType kind);
// Marks the resource as its kind's template and clears the mark on every
// other resource of the list; nullptr clears the kind's mark.
void SetDefaultItem(TKoData& data, TRessourceType kind, TRessourceObject* item);

// The bindings (their start lessons, in lesson-list order) that hold a lesson
// of the resource as its teacher, class, room, subject or rule: what keeps the
// resource from being deleted.
std::vector<const TTouple*> BindingsUsing(const TKoData& data, const TGreloObject* ressource);
