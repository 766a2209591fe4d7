// Building a timetable from a lesson list: resources, teaching groups and
// lessons.
#include "bindings/binding_creator.h"
#include "interchange/csv_lessons.h"
#include "model/kodata.h"

#include <QHash>
#include <algorithm>

namespace {

// The document's resources of one list by name (the first of a name counts).
class TNameIndex {
public:
    explicit TNameIndex(const TRessourceList& list)
    {
        for (TGreloObject* o : list) {
            if (!fByName.contains(o->ResName)) fByName.insert(o->ResName, o);
            // The template is the first entry marked Standard that is not the no-resource entry; a
            // list without one creates bare resources.
            if (o->Standard && !o->StandardRessource && !fTemplate) fTemplate = o;
        }
    }
    // An unknown name gives nullptr.
    TGreloObject* Find(const QString& name) const { return fByName.value(name, nullptr); }

    // The resource of that name, created (with the settings of the kind's
    // template, when one is marked) when the document has none. Nil for an
    // empty name; second is true when it was created.
    template <class T>
    std::pair<T*, bool> Get(TKoData& data, const QString& name)
    {
        if (name.isEmpty()) return {nullptr, false};
        // An existing resource is returned unchanged: it neither takes the template's settings nor
        // counts as created.
        if (TGreloObject* o = Find(name)) return {static_cast<T*>(o), false};
        T* r = data.AddRessource<T>(name);
        if (fTemplate) r->AssignStandardValues(*static_cast<const TRessourceObject*>(fTemplate));
        // Indexing the new resource makes a repeated name in the list reuse it instead of creating
        // a second one.
        fByName.insert(name, r);
        return {r, true};
    }

private:
    QHash<QString, TGreloObject*> fByName;
    TGreloObject* fTemplate = nullptr;
};

} // namespace

void CreateCsvRessources(TKoData& data, const TCsvLessonList& list)
{
    const int H = data.Grelotimer(), D = data.Greloperiod();

    TNameIndex teachers(data.TeacherList);
    // Full names are paired with short names by position, so they are used only when the two lists
    // are the same length.
    const bool fullNames = list.TeacherFullNames.size() == list.TeacherNames.size();
    for (qsizetype i = 0; i < list.TeacherNames.size(); ++i) {
        TTeacher* t = teachers.Get<TTeacher>(data, list.TeacherNames[i]).first;
        // The placeholder resource keeps its comment, and an empty full name leaves the existing
        // comment as it was.
        if (t && fullNames && !t->StandardRessource && !list.TeacherFullNames[i].isEmpty())
            t->ResComment = list.TeacherFullNames[i];
    }

    TNameIndex classes(data.ClasList);
    for (const QString& name : list.ClasNames) classes.Get<TClas>(data, name);
    for (const TCsvGroup& g : list.Groups) {
        // Groups are looked up after all class names have been created, so members named later in
        // the list are found too.
        auto* group = static_cast<TClas*>(classes.Find(g.Clas));
        if (!group || group->StandardRessource) continue;
        // The group's member list is replaced, not extended, by the list's members.
        group->fHoldMedlemmer.clear();
        for (const QString& m : g.Members) {
            auto* member = static_cast<TClas*>(classes.Find(m));
            // Never the no-class entry, and never a loop of groups.
            if (!member || member->StandardRessource || member->ContainsClas(group)) continue;
            group->fHoldMedlemmer.push_back(member);
        }
        // With H = 8 and D = 5 the group may have (8 − 2) × 5 = 30 free periods; with two or fewer
        // hours it may have none.
        group->MaxFreePeriods = std::max(0, H - 2) * D;
        group->SimpleMinLessons = 1;
        group->SimpleMaxLessons = H;
        group->SimpleLatestStart = H;
        group->SimpleEarliestFinish = 1;
        group->SimpleMustBePresent = false;
    }

    TNameIndex subjects(data.SubjectList);
    for (const QString& name : list.SubjectNames) {
        auto [s, created] = subjects.Get<TSubject>(data, name);
        // Only newly created subjects get these two flags; existing subjects keep their settings.
        if (created) {
            s->fSubjectRepetition = true;
            s->fHighPriority = true;
        }
    }
    TNameIndex rooms(data.RoomList);
    for (const QString& name : list.RoomNames) rooms.Get<TRoom>(data, name);
    TNameIndex periods(data.PeriodList);
    for (const QString& name : list.PeriodNames) periods.Get<TPeriod>(data, name);
}

void LinkCsvRessources(TKoData& data, TCsvLessonList& list)
{
    // Links are rebuilt from the lists as they stand now, so every resource created above is
    // found. A name with no resource stays unlinked.
    list.ClearLinks();
    auto link = [&](TRessourceType kind, const TRessourceList& resources, const QStringList& names) {
        const TNameIndex index(resources);
        for (const QString& name : names)
            if (TGreloObject* o = index.Find(name)) list.Link(kind, name, o);
    };
    link(rtTeacher, data.TeacherList, list.TeacherNames);
    link(rtClas, data.ClasList, list.ClasNames);
    link(rtSubject, data.SubjectList, list.SubjectNames);
    link(rtRoom, data.RoomList, list.RoomNames);
    link(rtPeriod, data.PeriodList, list.PeriodNames);
}

int CreateCsvLessons(TKoData& data, const TCsvLessonList& list)
{
    const int H = data.Grelotimer(), D = data.Greloperiod();
    std::vector<TTouple*> created;
    TBindingCreator creator(data);
    creator.SetSilent(true);
    const auto& lines = list.Lines;
    // Only adjacent lines with the same key are joined, so equal keys separated by other lines
    // form separate groups.
    for (size_t i = 0; i < lines.size();) {
        size_t j = i + 1;
        while (j < lines.size() && list.SameKey(lines[i], lines[j])) ++j;
        const TCsvLine& line = lines[i];
        auto* clas = static_cast<TClas*>(list.Linked(rtClas, list.Value(line, ccClas)));
        auto* teacher = static_cast<TTeacher*>(list.Linked(rtTeacher, list.Value(line, ccTeacher)));
        auto* subject = static_cast<TSubject*>(list.Linked(rtSubject, list.Value(line, ccSubject)));
        auto* room = static_cast<TRoom*>(list.Linked(rtRoom, list.Value(line, ccRoom)));
        auto* period = static_cast<TPeriod*>(list.Linked(rtPeriod, list.Value(line, ccPeriod)));
        const bool partClas = list.Value(line, ccPartClas) == QLatin1String("*");
        // The group's line count is split into binding sizes by CsvModuleSizes, and each size
        // becomes one primary binding.
        for (int size : CsvModuleSizes(static_cast<int>(j - i), H, D)) {
            // An unlinked name gives a null resource for that role.
            TTouple* start = data.CreatePrimaryBinding(teacher, clas, room, size, period, data.NoRule, subject);
            start->ForEachInBinding([&](TTouple* t) {
                t->fIsPartClas = partClas;
                created.push_back(t);
            });
            // The creator is silent, so connecting bindings shows no messages during the import.
            creator.AddBinding(start, 0);
            creator.ConnectAndRemoveAll();
        }
        i = j;
    }
    // Resource changes are accepted only after every lesson exists, and the count returned is the
    // number of lessons made, not of lines read.
    for (TTouple* t : created) t->AcceptRessourceChange(false);
    return static_cast<int>(created.size());
}

int BuildTimetableFromCsv(TKoData& data, TCsvLessonList& list)
{
    // The order matters: linking needs the created resources, and the lessons read only the links.
    CreateCsvRessources(data, list);
    LinkCsvRessources(data, list);
    const int n = CreateCsvLessons(data, list);
    // Faults are recomputed once, after every lesson has been added.
    data.ResetFaults();
    return n;
}
