/*
 * Builds the timetable as timetabling XML in memory from a TKoData document, and can save it to a
 * file. ExportFet first gives every subject, teacher, non-group class and real room a unique name
 * through TNames. It then turns each enabled start binding into a TActivity by walking all lessons
 * of the binding, and resolves each activity's rooms to one real room or a shared virtual room.
 * Only then does it stream the lists and the time and space constraints, so activity ids (index
 * plus one) and names are fixed before any constraint refers to them. WriteFetFile runs the export
 * and writes the bytes through QSaveFile.
 */
#include "samples/fet_export.h"

#include "model/clas_closure.h"
#include "model/kodata.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamWriter>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

// Unique, non-empty names for FET (its lists are keyed by name).
class TNames {
public:
    // Blank or whitespace-only names take the fallback. A taken name gets _2, _3, … appended until
    // it is free: two teachers both called "AB" become "AB" and "AB_2". The result is stored under
    // the key so that every later Of call, and so every constraint, uses the same spelling.
    QString Add(const void* key, QString name, const QString& fallback)
    {
        if (name.trimmed().isEmpty()) name = fallback;
        QString unique = name;
        for (int n = 2; fUsed.count(unique); ++n) unique = name + QStringLiteral("_%1").arg(n);
        fUsed.insert(unique);
        fNames[key] = unique;
        return unique;
    }
    // Returns an empty string for a key that was never passed to Add.
    QString Of(const void* key) const
    {
        auto it = fNames.find(key);
        return it == fNames.end() ? QString() : it->second;
    }

private:
    // Every name handed out so far, across all keys, so that suffixes are unique within one
    // TNames.
    std::set<QString> fUsed;
    // Object address to its exported name.
    std::map<const void*, QString> fNames;
};

// One exported activity. start is the binding's start lesson. The vectors gather distinct
// resources from every lesson of the binding. subject is null when the binding has no real
// subject. duration is in hours.
struct TActivity {
    TTouple* start;
    std::vector<const TTeacher*> teachers;
    std::vector<const TClas*> classes; // leaf classes
    std::vector<const TRoom*> rooms;
    const TSubject* subject;
    int duration;
};

void Text(QXmlStreamWriter& w, const char* tag, const QString& value) { w.writeTextElement(QLatin1String(tag), value); }
void Text(QXmlStreamWriter& w, const char* tag, int value) { Text(w, tag, QString::number(value)); }

// Linear search keeps insertion order and drops repeats; a resource named on several lessons of
// one binding appears once.
template <class T>
void AddOnce(std::vector<T>& v, T x)
{
    if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}

} // namespace

// Fills Xml and the counters of the result: NotExpressed grows while naming the resources,
// Activities after the activity list, and FixedActivities per locked start.
TFetExport ExportFet(const TKoData& data, const QString& institution, const TFetRules& rules)
{
    TFetExport result;
    // D days by H hours; every grid below is walked from 1 to D and from 1 to H.
    const int D = data.Greloperiod(), H = data.Grelotimer();
    // Day and hour names come from these two lambdas, so the day and hour lists and every time
    // reference in the constraints spell them alike.
    auto dayName = [](int d) { return QStringLiteral("Dag %1").arg(d); };
    auto hourName = [](int h) { return QString::number(h); };

    TNames subjects, teachers, classes, rooms;
    // Index 0 of each list is not exported. A subject without a name falls back to S plus its
    // index.
    for (int i = 1; i < data.SubjectList.Count(); ++i)
        subjects.Add(data.SubjectList[i], data.SubjectList[i]->ResName, QStringLiteral("S%1").arg(i));
    // The placeholder subject is named last as "-", so an activity without a subject still has a
    // valid Subject element. If a real subject is already called "-", this becomes "-_2".
    const QString noSubject = subjects.Add(data.NoSubject, QStringLiteral("-"), QStringLiteral("-"));
    for (int i = 1; i < data.TeacherList.Count(); ++i) {
        const TTeacher* t = data.TeacherList[i];
        teachers.Add(t, t->ResName, QStringLiteral("T%1").arg(i));
        // A teacher capacity above 1 cannot be written; it is only counted.
        if (t->Capacity > 1) ++result.NotExpressed;
    }
    std::vector<const TClas*> leaves;
    for (int i = 1; i < data.ClasList.Count(); ++i) {
        const TClas* c = data.ClasList[i];
        // Group classes are not exported as students; their lessons reach the member classes
        // through the closure below. Their cells blocked with -2 cannot be written, so each is
        // counted: two such cells add 2 to NotExpressed.
        if (c->GetIsHold()) {
            for (int d = 1; d <= D; ++d)
                for (int h = 1; h <= H; ++h)
                    if (c->GetBlock(d, h) == -2) ++result.NotExpressed;
            continue;
        }
        classes.Add(c, c->ResName, QStringLiteral("K%1").arg(i));
        // leaves keeps ClasList order for the students list and for the class constraints.
        leaves.push_back(c);
    }
    for (int i = 1; i < data.RoomList.Count(); ++i) {
        const TRoom* r = data.RoomList[i];
        rooms.Add(r, r->ResName, QStringLiteral("R%1").arg(i));
        // Capacity is counted only for real rooms; group rooms become virtual rooms further down.
        if (!r->IsGroup && r->Capacity > 1) ++result.NotExpressed;
    }

    // One activity per enabled binding.
    std::vector<TActivity> activities;
    for (TTouple* s : data.ToupleList) {
        // Only start lessons of enabled bindings make activities; the other lessons are reached
        // through ForEachInBinding.
        if (!s->IsStart() || !s->fEnabled) continue;
        // Duration starts from the module size, at least 1. The placeholder subject is stored as
        // null.
        TActivity a{s, {}, {}, {}, s->fSubject && s->fSubject != data.NoSubject ? s->fSubject : nullptr,
                    std::max(1, s->GetModuleSize())};
        s->ForEachInBinding([&](TTouple* x) {
            // A lesson at offset k runs into hour k+1 of the activity. A binding with module size
            // 1 and a lesson at offset 1 therefore gets duration 2.
            a.duration = std::max(a.duration, x->fStartOffSet + 1);
            // Ignored teachers and rooms, and the placeholder objects, are left out.
            if (!x->fIgnoreTeacher && x->fTeacher && x->fTeacher != data.NoTeacher) AddOnce<const TTeacher*>(a.teachers, x->fTeacher);
            if (!x->fIgnoreRoom && x->fRoom && x->fRoom != data.NoRoom) AddOnce<const TRoom*>(a.rooms, x->fRoom);
            if (x->fClas && x->fClas != data.NoClas)
                ForClasClosure(x->fClas, [&](TClas* c) {
                    if (c != data.NoClas && !c->GetIsHold()) AddOnce<const TClas*>(a.classes, c);
                });
        });
        activities.push_back(std::move(a));
    }
    // A room group lends one of its member rooms; a binding in several rooms
    // takes one of each: both are FET's virtual rooms.
    auto setOf = [&](const TRoom* r) {
        std::vector<const TRoom*> set;
        if (!r->IsGroup) {
            set.push_back(r);
            return set;
        }
        for (int i = 1; i < data.RoomList.Count(); ++i) {
            const TRoom* m = data.RoomList[i];
            if (m->IsGroup) continue;
            // The walk stops at the first match, so a room is added once even if it shares several
            // ancestors.
            for (const TRoom* g = m->FGroup; g; g = g->FGroup)
                if (g == r) {
                    set.push_back(m);
                    break;
                }
        }
        return set;
    };
    // Keyed by the sorted room pointers, so activities with the same rooms in any order share one
    // virtual room. Being a std::map, it also fixes the order in which the virtual rooms are
    // written.
    std::map<std::vector<const TRoom*>, QString> virtualRooms;
    auto roomOf = [&](const TActivity& a) -> QString {
        // No rooms gives an empty name, which later skips the preferred-room constraint.
        if (a.rooms.empty()) return QString();
        // Only a single real room is used directly; a single group room still becomes a virtual
        // room with one set.
        if (a.rooms.size() == 1 && !a.rooms[0]->IsGroup) return rooms.Of(a.rooms[0]);
        std::vector<const TRoom*> key = a.rooms;
        std::sort(key.begin(), key.end());
        auto it = virtualRooms.find(key);
        if (it != virtualRooms.end()) return it->second;
        // Names are V1, V2, … in order of first use, so the second distinct room set gets V2.
        const QString name = QStringLiteral("V%1").arg(virtualRooms.size() + 1);
        virtualRooms[key] = name;
        return name;
    };
    std::vector<QString> activityRoom;
    // Room names are settled before writing starts, because the rooms list must contain every
    // virtual room that the space constraints name.
    for (const TActivity& a : activities) activityRoom.push_back(roomOf(a));

    QXmlStreamWriter w(&result.Xml);
    w.setAutoFormatting(true);
    // A negative indent makes QXmlStreamWriter indent with tabs.
    w.setAutoFormattingIndent(-1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("fet"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("6.8.5"));
    Text(w, "Mode", QStringLiteral("Official"));
    Text(w, "Institution_Name", institution);
    Text(w, "Comments", QStringLiteral("Written by grelo: the hard part of the timetable only."));

    w.writeStartElement(QStringLiteral("Days_List"));
    Text(w, "Number_of_Days", D);
    for (int d = 1; d <= D; ++d) {
        w.writeStartElement(QStringLiteral("Day"));
        Text(w, "Name", dayName(d));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Hours_List"));
    Text(w, "Number_of_Hours", H);
    for (int h = 1; h <= H; ++h) {
        w.writeStartElement(QStringLiteral("Hour"));
        Text(w, "Name", hourName(h));
        w.writeEndElement();
    }
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("Subjects_List"));
    auto subject = [&](const QString& name) {
        w.writeStartElement(QStringLiteral("Subject"));
        Text(w, "Name", name);
        Text(w, "Comments", QString());
        w.writeEndElement();
    };
    // Subjects are written in naming order, with the placeholder last.
    for (int i = 1; i < data.SubjectList.Count(); ++i) subject(subjects.Of(data.SubjectList[i]));
    subject(noSubject);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Activity_Tags_List"));
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("Teachers_List"));
    for (int i = 1; i < data.TeacherList.Count(); ++i) {
        w.writeStartElement(QStringLiteral("Teacher"));
        Text(w, "Name", teachers.Of(data.TeacherList[i]));
        // No target hours and no qualified subjects; only the name matters to the activities.
        Text(w, "Target_Number_of_Hours", 0);
        w.writeStartElement(QStringLiteral("Qualified_Subjects"));
        w.writeEndElement();
        Text(w, "Comments", QString());
        w.writeEndElement();
    }
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("Students_List"));
    // Each leaf class is one year with no groups or categories, so an activity's Students entries
    // are plain class names.
    for (const TClas* c : leaves) {
        w.writeStartElement(QStringLiteral("Year"));
        Text(w, "Name", classes.Of(c));
        Text(w, "Number_of_Students", 0);
        Text(w, "Comments", QString());
        Text(w, "Number_of_Categories", 0);
        Text(w, "Separator", QStringLiteral(" "));
        w.writeEndElement();
    }
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("Activities_List"));
    // Activity id is the vector index plus one. The same formula is used by the preferred-time,
    // minimum-days and preferred-room constraints.
    for (size_t i = 0; i < activities.size(); ++i) {
        const TActivity& a = activities[i];
        w.writeStartElement(QStringLiteral("Activity"));
        for (const TTeacher* t : a.teachers) Text(w, "Teacher", teachers.Of(t));
        Text(w, "Subject", a.subject ? subjects.Of(a.subject) : noSubject);
        for (const TClas* c : a.classes) Text(w, "Students", classes.Of(c));
        Text(w, "Duration", a.duration);
        // Duration equals total duration and the group id is 0, so no activity is split into
        // sub-activities.
        Text(w, "Total_Duration", a.duration);
        Text(w, "Id", static_cast<int>(i) + 1);
        Text(w, "Activity_Group_Id", 0);
        Text(w, "Active", QStringLiteral("true"));
        Text(w, "Comments", QString());
        w.writeEndElement();
    }
    w.writeEndElement();
    result.Activities = static_cast<int>(activities.size());

    w.writeStartElement(QStringLiteral("Buildings_List"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Rooms_List"));
    for (int i = 1; i < data.RoomList.Count(); ++i) {
        const TRoom* r = data.RoomList[i];
        // Only real rooms are written here; group rooms exist only inside the virtual rooms below.
        if (r->IsGroup) continue;
        w.writeStartElement(QStringLiteral("Room"));
        Text(w, "Name", rooms.Of(r));
        Text(w, "Building", QString());
        // A capacity this large keeps room size from ever limiting placement.
        Text(w, "Capacity", 30000);
        Text(w, "Virtual", QStringLiteral("false"));
        Text(w, "Comments", QString());
        w.writeEndElement();
    }
    // Written in key order (pointer order), not in V-number order.
    for (const auto& [key, name] : virtualRooms) {
        w.writeStartElement(QStringLiteral("Room"));
        Text(w, "Name", name);
        Text(w, "Building", QString());
        Text(w, "Capacity", 30000);
        Text(w, "Virtual", QStringLiteral("true"));
        // One set per room in the key, and the activity needs one room from each set. A key of a
        // hall group plus one real room gives two sets: all the halls, then that room alone.
        Text(w, "Number_of_Sets_of_Real_Rooms", static_cast<int>(key.size()));
        for (const TRoom* r : key) {
            const std::vector<const TRoom*> set = setOf(r);
            w.writeStartElement(QStringLiteral("Set_of_Real_Rooms"));
            Text(w, "Number_of_Real_Rooms", static_cast<int>(set.size()));
            for (const TRoom* m : set) Text(w, "Real_Room", rooms.Of(m));
            w.writeEndElement();
        }
        Text(w, "Comments", QString());
        w.writeEndElement();
    }
    w.writeEndElement();

    // Collects the cells where blocked returns true and writes nothing when there are none, so
    // resources without blocks add no constraint. blocked is a generic lambda per resource.
    auto notAvailable = [&](const char* kind, const char* tag, const QString& name, auto blocked) {
        std::vector<std::pair<int, int>> cells;
        for (int d = 1; d <= D; ++d)
            for (int h = 1; h <= H; ++h)
                if (blocked(d, h)) cells.emplace_back(d, h);
        if (cells.empty()) return;
        w.writeStartElement(QLatin1String(kind));
        Text(w, "Weight_Percentage", 100);
        Text(w, tag, name);
        Text(w, "Number_of_Not_Available_Times", static_cast<int>(cells.size()));
        for (auto [d, h] : cells) {
            w.writeStartElement(QStringLiteral("Not_Available_Time"));
            Text(w, "Day", dayName(d));
            Text(w, "Hour", hourName(h));
            w.writeEndElement();
        }
        Text(w, "Active", QStringLiteral("true"));
        Text(w, "Comments", QString());
        w.writeEndElement();
    };
    // Writes a constraint that has only a weight, such as the compulsory basic constraints.
    auto basic = [&](const char* kind) {
        w.writeStartElement(QLatin1String(kind));
        Text(w, "Weight_Percentage", 100);
        Text(w, "Active", QStringLiteral("true"));
        Text(w, "Comments", QString());
        w.writeEndElement();
    };

    w.writeStartElement(QStringLiteral("Time_Constraints_List"));
    basic("ConstraintBasicCompulsoryTime");
    for (int i = 1; i < data.TeacherList.Count(); ++i) {
        const TTeacher* t = data.TeacherList[i];
        notAvailable("ConstraintTeacherNotAvailableTimes", "Teacher", teachers.Of(t),
                     [&](int d, int h) { return t->GetBlock(d, h) == -2; });
    }
    for (const TClas* c : leaves)
        notAvailable("ConstraintStudentsSetNotAvailableTimes", "Students", classes.Of(c),
                     [&](int d, int h) { return c->GetBlock(d, h) == -2; });
    for (size_t i = 0; i < activities.size(); ++i) {
        const TTouple* s = activities[i].start;
        // Only locked starts that are placed become fixed; the start lesson's fDay and fHour give
        // the time.
        if (!s->fUnmovable || !s->Scheduled()) continue;
        w.writeStartElement(QStringLiteral("ConstraintActivityPreferredStartingTime"));
        Text(w, "Weight_Percentage", 100);
        Text(w, "Activity_Id", static_cast<int>(i) + 1);
        Text(w, "Preferred_Day", dayName(s->fDay));
        Text(w, "Preferred_Hour", hourName(s->fHour));
        Text(w, "Permanently_Locked", QStringLiteral("true"));
        Text(w, "Active", QStringLiteral("true"));
        Text(w, "Comments", QString());
        w.writeEndElement();
        ++result.FixedActivities;
    }
    // A negative count means the rule is off; 0 and above are written as given.
    auto maxGaps = [&](const char* kind, int gaps) {
        if (gaps < 0) return;
        w.writeStartElement(QLatin1String(kind));
        Text(w, "Weight_Percentage", 100);
        Text(w, "Max_Gaps", gaps);
        Text(w, "Active", QStringLiteral("true"));
        Text(w, "Comments", QString());
        w.writeEndElement();
    };
    maxGaps("ConstraintTeachersMaxGapsPerWeek", rules.TeacherMaxGapsPerWeek);
    maxGaps("ConstraintStudentsMaxGapsPerWeek", rules.StudentsMaxGapsPerWeek);
    if (rules.SubjectOncePerDay) {
        // Per class and restricted subject, the activities that teach it.
        std::map<std::pair<const TClas*, const TSubject*>, std::vector<int>> courses;
        for (size_t i = 0; i < activities.size(); ++i)
            activities[i].start->ForEachInBinding([&](TTouple* x) {
                const TSubject* sub = x->fSubject;
                // Only subjects with both the repetition flag and the high-priority flag are
                // spaced apart.
                if (!sub || sub == data.NoSubject || !sub->fSubjectRepetition || !sub->fHighPriority) return;
                if (!x->fClas || x->fClas == data.NoClas) return;
                ForClasClosure(x->fClas, [&](TClas* c) {
                    // Classes for which this lesson ignores the subject do not count it.
                    if (c == data.NoClas || c->GetIsHold() || x->GetIgnoreSubject(c)) return;
                    // Each (class, subject) pair gathers the ids of the activities that teach it,
                    // without repeats.
                    AddOnce(courses[{c, sub}], static_cast<int>(i) + 1);
                });
            });
        // Classes taught together share their activities: one constraint each.
        std::set<std::vector<int>> written;
        for (const auto& [course, ids] : courses) {
            // A single activity needs no spacing. Identical id lists are written once: if 7a and
            // 7b share activities {4, 9} in joint bindings, one constraint covers both.
            if (ids.size() < 2 || !written.insert(ids).second) continue;
            w.writeStartElement(QStringLiteral("ConstraintMinDaysBetweenActivities"));
            Text(w, "Weight_Percentage", 100);
            Text(w, "Consecutive_If_Same_Day", QStringLiteral("false"));
            Text(w, "Number_of_Activities", static_cast<int>(ids.size()));
            for (int id : ids) Text(w, "Activity_Id", id);
            // A minimum of one day apart puts the listed activities on different days.
            Text(w, "MinDays", 1);
            Text(w, "Active", QStringLiteral("true"));
            Text(w, "Comments", QString());
            w.writeEndElement();
        }
    }
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("Space_Constraints_List"));
    basic("ConstraintBasicCompulsorySpace");
    for (int i = 1; i < data.RoomList.Count(); ++i) {
        const TRoom* r = data.RoomList[i];
        if (r->IsGroup) continue;
        notAvailable("ConstraintRoomNotAvailableTimes", "Room", rooms.Of(r),
                     [&](int d, int h) { return r->GetBlock(d, h) == -2; });
    }
    for (size_t i = 0; i < activities.size(); ++i) {
        // Activities without rooms get no room constraint.
        if (activityRoom[i].isEmpty()) continue;
        w.writeStartElement(QStringLiteral("ConstraintActivityPreferredRoom"));
        Text(w, "Weight_Percentage", 100);
        Text(w, "Activity_Id", static_cast<int>(i) + 1);
        Text(w, "Room", activityRoom[i]);
        // The room is preferred at 100 % but not locked.
        Text(w, "Permanently_Locked", QStringLiteral("false"));
        Text(w, "Active", QStringLiteral("true"));
        Text(w, "Comments", QString());
        w.writeEndElement();
    }
    w.writeEndElement();

    // Closes the root element opened before the lists.
    w.writeEndElement();
    w.writeEndDocument();
    return result;
}

// Exports under the institution name "grelo".
bool WriteFetFile(const TKoData& data, const QString& path, QString* error, const TFetRules& rules)
{
    const TFetExport e = ExportFet(data, QStringLiteral("grelo"), rules);
    QSaveFile file(path);
    // A failed open, a short write or a failed commit all report the file's errorString. QSaveFile
    // replaces the target only on a successful commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(e.Xml) != e.Xml.size() || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}
