/*
 * Builds a tightly packed school in stages. It first lays out a hidden timetable on day-by-hour
 * grids for every class, room and teacher. It then fits subjects, rooms and teachers to that
 * timetable, turns each lesson into a binding, and adds red blockings that take away most of the
 * free cells around it. Run fixes the order: subjects and rooms; then each year group, its
 * parallel group courses before its classes' own lessons; then subject choice, teacher choice,
 * bindings, blockings and fixing a small share. All state lives in TTightGenerator, and every
 * random draw comes from its single engine. The returned figures measure how full classes,
 * teachers and specialist rooms end up.
 */
#include "samples/tight_school.h"

#include "bindings/binding_creator.h"
#include "model/kodata.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

// Room kinds: rkHome is a class's own room (or a spare room), rkKinds is the count that sizes
// fSpecialist and bounds the loops that start at rkLab.
enum TRoomKind { rkHome, rkLab, rkGym, rkMusic, rkArt, rkComputer, rkKinds };

// One subject a class is taught on its own; repetition and high are copied into the subject's
// fSubjectRepetition and fHighPriority by MakeSubjects.
struct TSubjectPlan {
    const char* name;
    const char* comment;
    int weight; // hours a week in a class of 40 hours
    // The kind of room AssignSubjects must find free for every block of this subject.
    TRoomKind room;
    bool repetition, high;
};

// Weights sum to 32, so a class with 32 hours of its own lessons aims at 6 hours of DA and 1 of
// IT; AssignSubjects scales them to the class's actual hours.
const std::vector<TSubjectPlan> ClassSubjects = {
    {"DA", "Dansk", 6, rkHome, false, false},    {"MA", "Matematik", 5, rkHome, false, false},
    {"EN", "Engelsk", 4, rkHome, true, true},    {"HI", "Historie", 2, rkHome, true, false},
    {"GE", "Geografi", 2, rkHome, true, false},  {"SA", "Samfundsfag", 2, rkHome, true, false},
    {"BI", "Biologi", 2, rkLab, true, false},    {"KE", "Kemi", 2, rkLab, false, false},
    {"FY", "Fysik", 2, rkLab, false, false},     {"MU", "Musik", 2, rkMusic, true, false},
    {"BK", "Billedkunst", 2, rkArt, false, false}, {"IT", "Informatik", 1, rkComputer, true, false},
};

// An upper-secondary class's common subjects; mathematics is taught in
// level groups and the rest in the year group's parallel blocks.
const std::vector<TSubjectPlan> UpperClassSubjects = {
    {"DA", "Dansk", 6, rkHome, true, false},      {"EN", "Engelsk", 4, rkHome, true, true},
    {"HI", "Historie", 4, rkHome, true, false},    {"RE", "Religion", 2, rkHome, true, false},
    {"OL", "Oldtidskundskab", 2, rkHome, true, false}, {"NV", "Naturvidenskab", 2, rkLab, true, false},
    {"NG", "Naturgeografi", 2, rkLab, true, false}, {"ID", "Idræt", 3, rkGym, false, false},
    {"MU", "Musik", 2, rkMusic, true, false},      {"IT", "Informatik", 1, rkComputer, true, false},
};

// A course for which the classes of a year group are split into groups
// taught in parallel, each group with a teacher and a room of its own.
struct TGroupPlan {
    // Also the middle part of each group's name, e.g. "8IDR1".
    const char* name;
    // Number of groups taught in parallel, each with its own teacher and room.
    int parts;
    // Each entry is one block of that many hours, placed once a week; a block of 0 or less is
    // skipped.
    std::vector<int> blocks; // block sizes
    TRoomKind room;
    std::vector<const char*> subjects; // one per part
    // May be empty; a part without a comment takes its subject's comment instead.
    std::vector<const char*> comments; // one per part
    bool perClass = false; // each class is split on its own, not the year group's classes together
};

// IDR gives two groups a 2-hour and a 1-hour block (3 hours each); SPR three 1-hour blocks; REL
// three groups in one 2-hour block.
const std::vector<TGroupPlan> GroupCourses = {
    {"IDR", 2, {2, 1}, rkGym, {"IDR", "IDR"}, {"idræt piger", "idræt drenge"}},
    {"SPR", 2, {1, 1, 1}, rkHome, {"TY", "FR"}, {"tysk", "fransk"}},
    {"REL", 3, {2}, rkHome, {"KR", "REL", "FIL"}, {"kristendom", "religion", "filosofi"}},
};

// An upper-secondary year group: its students choose study lines and
// electives taught in parallel blocks across all its classes, more groups
// than classes (the extra ones in rooms of no class), and each class is
// split into levels of mathematics. Modules are single hours; no subject
// is taught in two blocks or to two groups of one block, so a course may be
// kept to once a class's day.
const std::vector<TGroupPlan> UpperGroupCourses = {
    {"SRA", 11, {1, 1, 1, 1, 1, 1}, rkHome, {"BTA", "KEA", "FYA", "BIA", "SAA", "ENA", "MUA", "MEA", "IOA", "PSA", "DEA"}, {}},
    {"SRB", 11, {1, 1, 1, 1, 1, 1}, rkHome, {"BTB", "KEB", "FYB", "BIB", "SAB", "ENB", "MUB", "MEB", "IOB", "PSB", "DEB"}, {}},
    {"SRC", 10, {1, 1, 1, 1}, rkHome, {"FIC", "ASC", "DRC", "RTC", "BKC", "MEC", "KEC", "BIC", "SAC", "PSC"}, {}},
    {"VAL", 10, {1, 1, 1, 1}, rkHome, {"AS", "RT", "DR", "FI", "BK", "DE", "ME", "PS", "IO", "GV"}, {}},
    {"SPR", 6, {1, 1, 1, 1}, rkHome, {"TY", "FR", "SP", "LA", "KI", "RU"}, {}},
    {"NIV", 3, {1, 1, 1, 1}, rkHome, {"MA", "MB", "MC"}, {}, true},
};

// The subjects of the upper-secondary groups: a code, or a code and its level.
const char* const UpperSubjectComments[][2] = {
    {"BT", "Bioteknologi"}, {"KE", "Kemi"},      {"FY", "Fysik"},     {"BI", "Biologi"},  {"SA", "Samfundsfag"},
    {"EN", "Engelsk"},      {"MU", "Musik"},     {"ME", "Mediefag"},  {"IO", "International økonomi"},
    {"PS", "Psykologi"},    {"DE", "Design"},    {"FI", "Filosofi"},  {"AS", "Astronomi"}, {"DR", "Drama"},
    {"RT", "Retorik"},      {"BK", "Billedkunst"}, {"GV", "Geovidenskab"}, {"TY", "Tysk"}, {"FR", "Fransk"},
    {"SP", "Spansk"},       {"LA", "Latin"},     {"KI", "Kinesisk"},  {"RU", "Russisk"},  {"MA", "Matematik A"},
    {"MB", "Matematik B"},  {"MC", "Matematik C"}};

// Looks up the full code first, then a three-letter name whose first two letters are a code,
// adding the level letter: "KEA" gives "Kemi A". A name matching neither comes back unchanged.
QString UpperSubjectComment(const QString& name)
{
    for (const auto& [code, comment] : UpperSubjectComments)
        if (name == QLatin1String(code)) return QString::fromUtf8(comment);
    // Runs only after no exact match, so "MA" keeps its own text rather than being read as "M"
    // plus a level.
    for (const auto& [code, comment] : UpperSubjectComments)
        if (name.size() == 3 && name.left(2) == QLatin1String(code))
            return QStringLiteral("%1 %2").arg(QString::fromUtf8(comment), name.right(1));
    return name;
}

// Filled positionally by PlanOf, so the order of these members decides what each number in a plan
// means.
struct TTightPlan {
    // Hours a day; with days, this is the size of every busy grid and of the document.
    int hours;
    // Year groups are numbered from firstGrade, grades of them in all, each with tracks classes
    // lettered a to l.
    int firstGrade, grades, tracks;
    int shortestDay;   // the hidden timetable's days have at least this many hours
    int teacherCap;    // the most hours a teacher is given
    double slack;      // cells a teacher keeps free of red blockings per hour taught
    // Number of specialist rooms of each kind made by MakeRooms.
    int labs, gyms, musicRooms, artRooms, computerRooms;
    double fixedShare; // bindings fixed at their hidden place
    double classRed;   // share of a class's cells after its hidden day that are red
    // With the defaults a block is 1 hour if the draw is below 0.45, 2 if below 0.85, else 3, and
    // it is capped at the free run.
    double single = 0.45, upToDouble = 0.85; // a class's own blocks: shares of one hour, of one or two hours
    bool bindingPerCourse = false; // each binding is a course of its own, with a teacher of its own
    int days = 5;
    // Pointers into the tables above; MakeSubjects compares groupCourses by address to decide
    // which subject comments to set.
    const std::vector<TSubjectPlan>* classSubjects = &ClassSubjects;
    const std::vector<TGroupPlan>* groupCourses = &GroupCourses;
    int spareRooms = 0; // rooms of no class, for the groups beyond a year group's classes
    bool courseOncePerDay = false; // the hidden timetable teaches a course at most once a class's day
    bool levelsQualify = false;    // a teacher of a subject is qualified for it at every level
};

TTightPlan PlanOf(TTightSize size)
{
    switch (size) {
    // TM: 9 hours, year groups 7 to 10 with 3 classes each, days of at least 7 hours, teachers
    // capped at 27 hours, 3% fixed, half of the cells after a class's day red.
    case TTightSize::M: return {9, 7, 4, 3, 7, 27, 1.15, 2, 2, 1, 1, 1, 0.03, 0.5};
    case TTightSize::L: return {11, 5, 8, 4, 8, 31, 1.25, 3, 3, 1, 1, 2, 0.03, 0.25};
    case TTightSize::S: return {8, 8, 2, 3, 6, 26, 1.15, 1, 1, 1, 1, 1, 0.03, 0.5};
    // As the largest real schools: 13 hours a day, about 1,000 bindings and
    // 1,900 lesson hours, more double and triple lessons.
    case TTightSize::XL: return {13, 1, 10, 4, 8, 34, 1.2, 4, 3, 2, 2, 2, 0.03, 0.25, 0.22, 0.72, true};
    // As an upper-secondary school: a two-week cycle of 5 hours a day in
    // single modules, three year groups of nine classes, over 200 groups in
    // parallel blocks, and teachers given at most 22 of the cycle's 50 hours.
    case TTightSize::U: {
        // Both block shares are 1.0, so every own lesson of a class is a single hour; 3 labs, 2
        // gyms, 1 music room, no art room, 1 computer room.
        TTightPlan p{5, 1, 3, 9, 4, 22, 1.15, 3, 2, 1, 0, 1, 0.03, 0.5, 1.0, 1.0};
        // Ten days of five hours give the 50-cell cycle.
        p.days = 10;
        p.classSubjects = &UpperClassSubjects;
        p.groupCourses = &UpperGroupCourses;
        p.spareRooms = 12;
        p.courseOncePerDay = true;
        p.levelsQualify = true;
        return p;
    }
    }
    // Reached only for a value outside the listed sizes.
    return PlanOf(TTightSize::M);
}

// Maps keyed by resources are walked in name order, not in the order of
// their addresses, so that a seed always gives the same school.
struct TByName {
    // Orders resources by ResName for std::map, replacing pointer order.
    bool operator()(const TGreloObject* a, const TGreloObject* b) const { return a->ResName < b->ResName; }
};
// Orders courses by class or group name, then by subject name.
struct TCourseByName {
    bool operator()(const std::pair<TClas*, TSubject*>& a, const std::pair<TClas*, TSubject*>& b) const
    {
        if (a.first->ResName != b.first->ResName) return a.first->ResName < b.first->ResName;
        return a.second->ResName < b.second->ResName;
    }
};

// Comments for the subjects of GroupCourses; used only by plans with that table.
const char* const GroupSubjectComments[][2] = {
    {"IDR", "Idræt"}, {"TY", "Tysk"}, {"FR", "Fransk"}, {"KR", "Kristendom"}, {"REL", "Religion"}, {"FIL", "Filosofi"}};

// Used once per document: the constructor only stores its inputs, and Run does all the work.
class TTightGenerator {
public:
    // The engine is seeded by a fixed function of seed, so the same seed gives the same sequence
    // of draws.
    TTightGenerator(TKoData& data, TTightSize size, uint64_t seed, bool placeHidden)
        : fData(data), fPlan(PlanOf(size)), fRandom(seed * 7919 + 17), fPlaceHidden(placeHidden)
    {
    }

    TTightness Run()
    {
        D = fPlan.days;
        H = fPlan.hours;
        // The document's grid is set to D by H before any resource is made, blocked or placed.
        fData.AdjustToSize(D, H);
        fPeriod = fData.AddRessource<TPeriod>(QStringLiteral("ÅR"));
        fPeriod->ResComment = QStringLiteral("Hele skoleåret");
        MakeSubjects();
        MakeRooms();
        // Each year group's group courses take their cells before its classes' own lessons fill
        // the remaining hidden hours.
        for (int g = 0; g < fPlan.grades; ++g) MakeGrade(fPlan.firstGrade + g);
        // Subjects need the finished blocks; teachers need the subjects, because qualification is
        // checked per subject.
        AssignSubjects();
        AssignTeachers();
        MakeBindings();
        // Blockings come after teachers, because a teacher's red cells depend on their busy grid
        // and load.
        MakeBlockings();
        fData.UseMultiLocations = false;
        fData.ResetFaults();
        FixSome();
        // The rest of the hidden timetable is placed, skipping blocks FixSome already scheduled,
        // between ResetDeltaVars and UpdateTotals as in FixSome.
        if (fPlaceHidden) {
            fData.ResetDeltaVars();
            for (const TBlock& b : fBlocks)
                if (!b.start->Scheduled()) fData.SetModule(b.start, b.day, b.hour);
            fData.UpdateTotals();
        }
        return Figures();
    }

private:
    // One lesson's resources; in a group block clas is the group, not a class.
    struct TPart {
        TClas* clas;
        TSubject* subject = nullptr;
        TRoom* room = nullptr;
        TTeacher* teacher = nullptr;
    };
    // A lesson of the hidden timetable: day and hour are 1-based, size is its length in hours, and
    // group marks a block of parallel groups.
    struct TBlock {
        int day, hour, size;
        std::vector<TPart> parts;
        bool group = false;
        // Set by MakeBindings to the binding's first lesson, which SetModule places.
        TTouple* start = nullptr;
    };

    const std::vector<TSubjectPlan>& ClassSubjectPlans() const { return *fPlan.classSubjects; }
    // Both bounds are included.
    int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(fRandom); }
    // A draw in [0, 1).
    double Unit() { return std::uniform_real_distribution<double>(0, 1)(fRandom); }

    // A lazily made D×H grid per resource; fBusy is only looked up, never walked, so pointer keys
    // do not disturb determinism.
    std::vector<char>& Busy(const TGreloObject* o)
    {
        auto& v = fBusy[o];
        if (v.empty()) v.assign(static_cast<size_t>(D * H), 0);
        return v;
    }
    // Row-major 1-based cell: with H = 9, day 2 hour 3 is index 11.
    size_t Cell(int d, int h) const { return static_cast<size_t>((d - 1) * H + (h - 1)); }
    // True when m hours from h fit in the day and none is taken; with H = 8, h = 7 and m = 3, hour
    // 9 exceeds H, so it is false before any cell is read.
    bool Free(const TGreloObject* o, int d, int h, int m)
    {
        const auto& b = Busy(o);
        for (int x = h; x < h + m; ++x)
            if (x > H || b[Cell(d, x)]) return false;
        return true;
    }
    // Marks without checking; callers decide with Free beforehand or own the span.
    void Take(const TGreloObject* o, int d, int h, int m)
    {
        auto& b = Busy(o);
        for (int x = h; x < h + m; ++x) b[Cell(d, x)] = 1;
    }

    // Creates a subject on first use of a name, so a code in several tables maps to one resource.
    TSubject* Subject(const char* name)
    {
        auto it = fSubjects.find(name);
        if (it != fSubjects.end()) return it->second;
        TSubject* s = fData.AddRessource<TSubject>(QString::fromUtf8(name));
        fSubjects[name] = s;
        return s;
    }

    void MakeSubjects()
    {
        for (const TSubjectPlan& p : ClassSubjectPlans()) {
            TSubject* s = Subject(p.name);
            s->ResComment = QString::fromUtf8(p.comment);
            s->fSubjectRepetition = p.repetition;
            s->fHighPriority = p.high;
        }
        if (fPlan.groupCourses == &GroupCourses)
            for (const auto& [name, comment] : GroupSubjectComments) {
                TSubject* s = Subject(name);
                s->ResComment = QString::fromUtf8(comment);
                // Every group subject but IDR may be repeated.
                s->fSubjectRepetition = std::string(name) != "IDR";
            }
        if (fPlan.groupCourses == &UpperGroupCourses)
            for (const TGroupPlan& plan : UpperGroupCourses)
                for (const char* name : plan.subjects) {
                    TSubject* s = Subject(name);
                    // Upper subjects are named by code and level, and the comment is built from
                    // that name.
                    s->ResComment = UpperSubjectComment(s->ResName);
                    s->fSubjectRepetition = true;
                }
    }

    // Specialist rooms are listed by kind for later searches; home and spare rooms are not.
    TRoom* NewRoom(const QString& name, const QString& comment, TRoomKind kind)
    {
        TRoom* r = fData.AddRessource<TRoom>(name);
        r->ResComment = comment;
        if (kind != rkHome) fSpecialist[kind].push_back(r);
        return r;
    }

    void MakeRooms()
    {
        // Makes n numbered rooms, such as LAB1 "Laboratorium 1" and LAB2.
        auto some = [&](int n, const char* name, const char* comment, TRoomKind kind) {
            for (int i = 1; i <= n; ++i)
                NewRoom(QStringLiteral("%1%2").arg(QString::fromUtf8(name)).arg(i),
                        QStringLiteral("%1 %2").arg(QString::fromUtf8(comment)).arg(i), kind);
        };
        some(fPlan.labs, "LAB", "Laboratorium", rkLab);
        some(fPlan.gyms, "HAL", "Idrætshal", rkGym);
        some(fPlan.musicRooms, "MUS", "Musiklokale", rkMusic);
        some(fPlan.artRooms, "BILL", "Billedkunstlokale", rkArt);
        some(fPlan.computerRooms, "IT", "Datalokale", rkComputer);
        // Only the U plan has spare rooms (12); they take the groups a year group's own rooms
        // cannot seat.
        for (int i = 1; i <= fPlan.spareRooms; ++i)
            fSpare.push_back(NewRoom(QStringLiteral("LOK%1").arg(i), QStringLiteral("Lokale %1").arg(i), rkHome));
    }

    // Makes a group whose members are the given classes.
    TClas* NewHold(const QString& name, const QString& comment, const std::vector<TClas*>& members)
    {
        TClas* h = fData.AddRessource<TClas>(name);
        h->ResComment = comment;
        // A group needs no presence or minimum of its own; its classes carry those rules.
        h->SimpleMustBePresent = false;
        h->SimpleMinLessons = 0;
        // A group's day starts and ends with its classes' days, not at hours
        // of its own.
        h->SimpleLatestStart = H;
        h->SimpleEarliestFinish = 1;
        // Allows nearly every cell to be a gap: with H = 5 and D = 10 that is 30.
        h->MaxFreePeriods = (H - 2) * D;
        h->fHoldMedlemmer = members;
        return h;
    }

    // The groups of a course taught in parallel: each group holds all the
    // classes given (so they are all busy in its hours) and has a teacher
    // and a room of its own; the blocks are put where the classes and rooms
    // are free in the hidden timetable.
    void MakeGroupCourse(const TGroupPlan& plan, const std::vector<TClas*>& classes, const std::vector<int>& len,
                         const QString& prefix, const QString& owner)
    {
        // Groups are named prefix, course and part, such as "8IDR2", and described by owner and
        // part comment.
        std::vector<TClas*> holds;
        for (int p = 0; p < plan.parts; ++p)
            holds.push_back(NewHold(QStringLiteral("%1%2%3").arg(prefix, QString::fromUtf8(plan.name)).arg(p + 1),
                                    QStringLiteral("%1 %2").arg(owner, p < static_cast<int>(plan.comments.size())
                                                                           ? QString::fromUtf8(plan.comments[static_cast<size_t>(p)])
                                                                           : Subject(plan.subjects[static_cast<size_t>(p)])->ResComment),
                                    classes));
        // Each block tries up to 500 random places; one that never fits is left out of the hidden
        // timetable.
        for (int m : plan.blocks) {
            if (m <= 0) continue;
            for (int tries = 0; tries < 500; ++tries) {
                const int d = Rand(1, D);
                // len is indexed by day from 1; a day shorter than the block is skipped.
                if (len[static_cast<size_t>(d)] < m) continue;
                // The start keeps the block inside that day: a day of 7 hours and a 2-hour block
                // give a start from 1 to 6.
                const int h = Rand(1, len[static_cast<size_t>(d)] - m + 1);
                if (!std::all_of(classes.begin(), classes.end(), [&](TClas* c) { return Free(c, d, h, m); }))
                    continue;
                // Rejects a day on which any class already has a lesson of any of the course's
                // subjects.
                if (fPlan.courseOncePerDay && !std::all_of(classes.begin(), classes.end(), [&](TClas* c) {
                        return std::none_of(plan.subjects.begin(), plan.subjects.end(),
                                            [&](const char* sub) { return fTaught.count({c, Subject(sub), d}); });
                    }))
                    continue;
                std::vector<TRoom*> rooms;
                // Home rooms need no Free check: each belongs to a class that this block occupies,
                // and the classes were just checked free.
                if (plan.room == rkHome) {
                    // The classes' own rooms are free while all their
                    // classes are in the block; more groups take rooms of
                    // no class.
                    for (size_t p = 0; p < classes.size() && static_cast<int>(rooms.size()) < plan.parts; ++p)
                        rooms.push_back(fHome[classes[p]]);
                    for (TRoom* r : fSpare)
                        if (static_cast<int>(rooms.size()) < plan.parts && Free(r, d, h, m)) rooms.push_back(r);
                } else {
                    for (TRoom* r : fSpecialist[plan.room])
                        if (static_cast<int>(rooms.size()) < plan.parts && Free(r, d, h, m)) rooms.push_back(r);
                }
                // Too few rooms at this place; try another.
                if (static_cast<int>(rooms.size()) < plan.parts) continue;
                // Teachers stay empty until AssignTeachers.
                TBlock b{d, h, m, {}, true, nullptr};
                for (size_t p = 0; p < static_cast<size_t>(plan.parts); ++p) {
                    b.parts.push_back({holds[p], Subject(plan.subjects[p]), rooms[p], nullptr});
                    Take(rooms[p], d, h, m);
                }
                // Every class is taken for the block's hours, and every one of the course's
                // subjects is recorded for it on this day.
                for (TClas* c : classes) {
                    Take(c, d, h, m);
                    for (const char* sub : plan.subjects) fTaught.insert({c, Subject(sub), d});
                }
                fBlocks.push_back(b);
                break;
            }
        }
    }

    void MakeGrade(int g)
    {
        // Supports at most 12 tracks.
        const char* letters = "abcdefghijkl";
        std::vector<TClas*> classes;
        std::vector<int> len(static_cast<size_t>(D) + 1, 0);
        // One day length per day shared by the year group's classes; entry 0 is unused. With
        // shortestDay 7 and H 9 each day has 7 to 9 hours.
        for (int d = 1; d <= D; ++d) len[static_cast<size_t>(d)] = Rand(fPlan.shortestDay, H);
        for (int k = 0; k < fPlan.tracks; ++k) {
            const QString name = QStringLiteral("%1.%2").arg(g).arg(QLatin1Char(letters[k]));
            TClas* c = fData.AddRessource<TClas>(name);
            c->ResComment = QStringLiteral("%1. klasse %2").arg(g).arg(QLatin1Char(letters[k]));
            // Classes start at hour 1, must be present and have no gaps, matching the packed
            // hidden days.
            c->SimpleMinLessons = fPlan.shortestDay - 1;
            c->SimpleMaxLessons = H;
            c->SimpleLatestStart = 1;
            c->SimpleEarliestFinish = fPlan.shortestDay - 1;
            c->SimpleMustBePresent = true;
            c->MaxFreePeriods = 0;
            // Home room named by grade and upper-case letter, e.g. "8A".
            fHome[c] = NewRoom(QStringLiteral("%1%2").arg(g).arg(QChar(QLatin1Char(letters[k])).toUpper()),
                               QStringLiteral("Klasselokale %1").arg(name), rkHome);
            // Stored from index 0, so day d is at d - 1.
            for (int d = 1; d <= D; ++d) fDayLength[c].push_back(len[static_cast<size_t>(d)]);
            classes.push_back(c);
        }
        // The year group's courses in parallel groups come first.
        for (const TGroupPlan& plan : *fPlan.groupCourses) {
            // A per-class course splits each class alone: class "1a" gets groups "1aNIV1" to
            // "1aNIV3".
            if (plan.perClass) {
                for (TClas* c : classes)
                    MakeGroupCourse(plan, {c}, len, QStringLiteral("%1%2").arg(g).arg(c->ResName.back()),
                                    QStringLiteral("%1").arg(c->ResName));
                continue;
            }
            // Skips a home-room course with more groups than the year group's home and spare
            // rooms: 4 groups over 3 classes and no spare rooms are skipped.
            if (plan.parts > static_cast<int>(classes.size() + fSpare.size()) && plan.room == rkHome) continue;
            MakeGroupCourse(plan, classes, len, QString::number(g), QStringLiteral("%1. årg.").arg(g));
        }
        // Every other hour of the hidden days is a class's own lesson, in
        // blocks of one, two or three hours.
        for (TClas* c : classes)
            for (int d = 1; d <= D; ++d) {
                // Walks the day's hidden hours, skipping those taken by group blocks, and cuts
                // each free run into blocks.
                int h = 1;
                const int last = len[static_cast<size_t>(d)];
                while (h <= last) {
                    if (!Free(c, d, h, 1)) {
                        ++h;
                        continue;
                    }
                    int run = 0;
                    while (h + run <= last && Free(c, d, h + run, 1)) ++run;
                    while (run > 0) {
                        const double r = Unit();
                        // Capped at what is left of the run: a run of 4 drawn as 3 then 3 becomes
                        // blocks of 3 and 1.
                        int m = r < fPlan.single ? 1 : r < fPlan.upToDouble ? 2 : 3;
                        m = std::min(m, run);
                        fBlocks.push_back({d, h, m, {{c}}, false, nullptr});
                        Take(c, d, h, m);
                        h += m;
                        run -= m;
                    }
                }
            }
    }

    // Greedy per class: every own block gets the subject with the most hours still owed, among
    // those with a room free at that time.
    void AssignSubjects()
    {
        int sumWeights = 0;
        for (const TSubjectPlan& p : ClassSubjectPlans()) sumWeights += p.weight;
        // Walked in class-name order so the draws below happen in the same order for a seed.
        std::map<TClas*, std::vector<size_t>, TByName> byClass;
        for (size_t i = 0; i < fBlocks.size(); ++i)
            if (!fBlocks[i].group) byClass[fBlocks[i].parts[0].clas].push_back(i);
        for (auto& [c, blocks] : byClass) {
            int hours = 0;
            for (size_t i : blocks) hours += fBlocks[i].size;
            std::vector<double> left;
            // Hours owed per subject: 32 class hours and DA's weight 6 of 32 give 6.0.
            for (const TSubjectPlan& p : ClassSubjectPlans()) left.push_back(double(p.weight) * hours / sumWeights);
            // Shuffle then stable sort: longest blocks first, ties in random order.
            std::shuffle(blocks.begin(), blocks.end(), fRandom);
            std::stable_sort(blocks.begin(), blocks.end(),
                             [&](size_t a, size_t b) { return fBlocks[a].size > fBlocks[b].size; });
            // Marks which subjects a class already has on each day.
            std::vector<std::vector<char>> onDay(ClassSubjectPlans().size(), std::vector<char>(D + 1, 0));
            for (size_t i : blocks) {
                TBlock& b = fBlocks[i];
                int best = -1;
                double bestScore = -1e9;
                TRoom* bestRoom = nullptr;
                for (size_t s = 0; s < ClassSubjectPlans().size(); ++s) {
                    TRoom* room = fHome[c];
                    if (ClassSubjectPlans()[s].room != rkHome) {
                        room = nullptr;
                        for (TRoom* r : fSpecialist[ClassSubjectPlans()[s].room])
                            if (Free(r, b.day, b.hour, b.size)) {
                                room = r;
                                break;
                            }
                        // A specialist subject with no free room of its kind is not a candidate
                        // for this block.
                        if (!room) continue;
                    }
                    // Hours owed minus the block's size, plus up to 0.3 of noise: owing 6.0 for a
                    // 2-hour block scores 4.0 to 4.3.
                    double score = left[s] - b.size + 0.3 * Unit();
                    // A second lesson on one day costs 3, or 1000 when a course is kept to once a
                    // class's day.
                    if (onDay[s][static_cast<size_t>(b.day)]) score -= fPlan.courseOncePerDay ? 1000 : 3;
                    if (score > bestScore) {
                        bestScore = score;
                        best = static_cast<int>(s);
                        bestRoom = room;
                    }
                }
                left[static_cast<size_t>(best)] -= b.size;
                onDay[static_cast<size_t>(best)][static_cast<size_t>(b.day)] = 1;
                b.parts[0].subject = Subject(ClassSubjectPlans()[best].name);
                b.parts[0].room = bestRoom;
                // The chosen room is marked so no later block takes it at the same time.
                Take(bestRoom, b.day, b.hour, b.size);
            }
        }
    }

    // Teachers are named L01, L02 and so on; each is qualified for the subject that needed them
    // and one random class subject.
    TTeacher* NewTeacher(TSubject* subject)
    {
        const int n = static_cast<int>(fTeachers.size()) + 1;
        TTeacher* t = fData.AddRessource<TTeacher>(QStringLiteral("L%1").arg(n, 2, 10, QLatin1Char('0')));
        t->ResComment = QStringLiteral("Lærer %1").arg(n);
        t->MaxFreePeriods = Rand(3, 6);
        t->SimpleMaxLessons = H;
        fTeachers.push_back(t);
        fQualified[t].push_back(subject);
        fQualified[t].push_back(Subject(ClassSubjectPlans()[Rand(0, static_cast<int>(ClassSubjectPlans().size()) - 1)].name));
        // Under levelsQualify the teacher also gets every subject sharing the first two letters,
        // walked in name order.
        if (fPlan.levelsQualify) {
            // A teacher of a subject teaches it at every level (KEA, KEB,
            // KEC) and as an elective (KE).
            const QString code = subject->ResName.left(2);
            for (const auto& [name, s] : fSubjects)
                if (s != subject && s->ResName.left(2) == code) fQualified[t].push_back(s);
        }
        return t;
    }

    // Each course (a class or group and its subject) has one teacher for all
    // its hours: the most loaded qualified teacher who is free in all of them.
    void AssignTeachers()
    {
        // Every lesson of one class or group in one subject forms a course; bindingPerCourse makes
        // each lesson a course of its own.
        std::map<std::pair<TClas*, TSubject*>, std::vector<std::pair<size_t, size_t>>, TCourseByName> courses;
        std::vector<std::vector<std::pair<size_t, size_t>>> order;
        for (size_t i = 0; i < fBlocks.size(); ++i)
            for (size_t p = 0; p < fBlocks[i].parts.size(); ++p) {
                if (fPlan.bindingPerCourse) order.push_back({{i, p}});
                else courses[{fBlocks[i].parts[p].clas, fBlocks[i].parts[p].subject}].push_back({i, p});
            }
        for (auto& [key, parts] : courses) order.push_back(parts);
        // Shuffle then stable sort: courses with most hours are staffed first, ties in random
        // order.
        std::shuffle(order.begin(), order.end(), fRandom);
        auto hoursOf = [&](const std::vector<std::pair<size_t, size_t>>& c) {
            int n = 0;
            for (auto [i, p] : c) n += fBlocks[i].size;
            return n;
        };
        std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) { return hoursOf(a) > hoursOf(b); });
        for (const auto& course : order) {
            const int hours = hoursOf(course);
            TSubject* subject = fBlocks[course[0].first].parts[course[0].second].subject;
            // A teacher fits if the course keeps them within teacherCap, they are qualified, and
            // they are free in every block.
            auto fits = [&](TTeacher* t) {
                if (fLoad[t] + hours > fPlan.teacherCap) return false;
                const auto& q = fQualified[t];
                if (std::find(q.begin(), q.end(), subject) == q.end()) return false;
                for (auto [i, p] : course)
                    if (!Free(t, fBlocks[i].day, fBlocks[i].hour, fBlocks[i].size)) return false;
                return true;
            };
            TTeacher* best = nullptr;
            for (TTeacher* t : fTeachers)
                if (fits(t) && (!best || fLoad[t] > fLoad[best] || (fLoad[t] == fLoad[best] && Unit() < 0.5))) best = t;
            // A new teacher is made when none fits.
            if (!best) best = NewTeacher(subject);
            for (auto [i, p] : course) {
                fBlocks[i].parts[p].teacher = best;
                Take(best, fBlocks[i].day, fBlocks[i].hour, fBlocks[i].size);
            }
            fLoad[best] += hours;
        }
    }

    // Each part becomes a primary binding in the single period with its own teacher, class or
    // group, room, length and subject.
    void MakeBindings()
    {
        for (TBlock& b : fBlocks) {
            std::vector<TTouple*> starts;
            for (const TPart& p : b.parts)
                starts.push_back(fData.CreatePrimaryBinding(p.teacher, p.clas, p.room, b.size, fPeriod, fData.NoRule,
                                                            p.subject));
            // Parallel parts are joined into one binding by TBindingCreator, silently.
            if (starts.size() > 1) {
                TBindingCreator bc(fData);
                bc.SetSilent(true);
                for (TTouple* t : starts) bc.AddBinding(t, 0);
                b.start = bc.ConnectAndRemoveAll();
            }
            // One part, or no joined result: the binding's own first lesson is the start.
            if (!b.start) b.start = starts.front();
        }
    }

    // Red blockings: a teacher keeps only about slack x load cells free of
    // them (whole free days first); classes may not stay after their day;
    // specialist rooms are closed at some hours they are not used.
    void MakeBlockings()
    {
        for (TTeacher* t : fTeachers) {
            const auto& busy = Busy(t);
            const int load = fLoad[t];
            // With load 20 and slack 1.15 the teacher keeps 23 open cells; in a 45-cell week 22 of
            // the free cells turn red.
            const int available = std::min(D * H, static_cast<int>(std::ceil(load * fPlan.slack)));
            std::vector<std::pair<double, size_t>> free;
            for (int d = 1; d <= D; ++d) {
                bool dayUsed = false;
                for (int h = 1; h <= H; ++h) dayUsed = dayUsed || busy[Cell(d, h)];
                for (int h = 1; h <= H; ++h)
                    if (!busy[Cell(d, h)]) free.push_back({(dayUsed ? 1.0 : 0.0) + Unit(), Cell(d, h)});
            }
            std::sort(free.begin(), free.end());
            const int toBlock = D * H - available;
            for (int i = 0; i < toBlock && i < static_cast<int>(free.size()); ++i) {
                const size_t cell = free[static_cast<size_t>(i)].second;
                // Inverse of Cell; -2 is the red blocking.
                t->SetBlock(static_cast<int>(cell) / H + 1, static_cast<int>(cell) % H + 1, -2);
            }
        }
        // Each cell after a class's hidden day is red with chance classRed.
        for (auto& [c, len] : fDayLength)
            for (int d = 1; d <= D; ++d)
                for (int h = len[static_cast<size_t>(d - 1)] + 1; h <= H; ++h)
                    if (Unit() < fPlan.classRed) c->SetBlock(d, h, -2);
        // About 12% of each specialist room's unused cells are closed.
        for (int kind = rkLab; kind < rkKinds; ++kind)
            for (TRoom* r : fSpecialist[kind]) {
                const auto& busy = Busy(r);
                for (int d = 1; d <= D; ++d)
                    for (int h = 1; h <= H; ++h)
                        if (!busy[Cell(d, h)] && Unit() < 0.12) r->SetBlock(d, h, -2);
            }
    }

    void FixSome()
    {
        std::vector<size_t> order(fBlocks.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), fRandom);
        // Rounded share of bindings to fix: 3% of 400 is 12.
        const size_t fixed = static_cast<size_t>(std::lround(fPlan.fixedShare * static_cast<double>(fBlocks.size())));
        fData.ResetDeltaVars();
        for (size_t i = 0; i < fixed && i < order.size(); ++i) {
            TBlock& b = fBlocks[order[i]];
            // Only a placement that returns 0 is made unmovable and counted in fFixed.
            if (fData.SetModule(b.start, b.day, b.hour) == 0) {
                b.start->SetUnmovable(true);
                ++fFixed;
            }
        }
        fData.UpdateTotals();
    }

    TTightness Figures()
    {
        TTightness f;
        f.Days = D;
        f.Hours = H;
        // Starts at index 1, like the room count below, which leaves entry 0 out.
        for (int i = 1; i < fData.ClasList.Count(); ++i) (fData.ClasList[i]->GetIsHold() ? f.Groups : f.Classes)++;
        f.Teachers = static_cast<int>(fTeachers.size());
        f.Rooms = fData.RoomList.Count() - 1;
        for (int kind = rkLab; kind < rkKinds; ++kind) f.SpecialistRooms += static_cast<int>(fSpecialist[kind].size());
        f.Bindings = static_cast<int>(fBlocks.size());
        f.Lessons = fData.ToupleList.Count();
        f.FixedBindings = fFixed;
        int classCells = 0;
        // Every cell of a class counts, not only its hidden day.
        for (auto& [c, len] : fDayLength) {
            (void)len;
            classCells += D * H;
        }
        for (const TBlock& b : fBlocks) {
            // A group block counts its hours for every member class of its first group: a 2-hour
            // block over 3 classes adds 6.
            f.ClassLessonHours += b.size * (b.group ? static_cast<int>(b.parts[0].clas->fHoldMedlemmer.size()) : 1);
            // Teacher hours count each parallel part.
            f.TeacherLessonHours += b.size * static_cast<int>(b.parts.size());
            f.BindingHours += b.size;
        }
        f.ClassFill = classCells ? double(f.ClassLessonHours) / classCells : 0;
        int available = 0;
        for (TTeacher* t : fTeachers) {
            int cells = 0;
            for (int d = 1; d <= D; ++d)
                for (int h = 1; h <= H; ++h) cells += t->GetBlock(d, h) != -2;
            available += cells;
            // A teacher counts as without spare when their non-red cells are at most their load.
            if (cells <= fLoad[t]) ++f.TeachersWithoutSpare;
        }
        f.TeacherLoad = available ? double(f.TeacherLessonHours) / available : 0;
        int used = 0, open = 0;
        for (int kind = rkLab; kind < rkKinds; ++kind)
            for (TRoom* r : fSpecialist[kind]) {
                const auto& busy = Busy(r);
                for (int d = 1; d <= D; ++d)
                    for (int h = 1; h <= H; ++h) {
                        used += busy[Cell(d, h)];
                        open += r->GetBlock(d, h) != -2;
                    }
            }
        f.SpecialistRoomUse = open ? double(used) / open : 0;
        return f;
    }

    // Overwritten in Run from the plan.
    int D = 5, H = 8;
    TKoData& fData;
    TTightPlan fPlan;
    std::mt19937_64 fRandom;
    TPeriod* fPeriod = nullptr;
    std::map<std::string, TSubject*> fSubjects;
    std::vector<TRoom*> fSpecialist[rkKinds];
    std::vector<TRoom*> fSpare; // rooms of no class
    std::set<std::tuple<const TClas*, const TSubject*, int>> fTaught; // class, subject and day of the groups' lessons
    std::map<TClas*, TRoom*> fHome;
    // Name-ordered so blockings draw in a fixed order.
    std::map<TClas*, std::vector<int>, TByName> fDayLength;
    std::vector<TBlock> fBlocks;
    std::vector<TTeacher*> fTeachers;
    std::map<TTeacher*, int> fLoad;
    std::map<TTeacher*, std::vector<TSubject*>> fQualified;
    // Cells taken per resource, each grid D×H.
    std::unordered_map<const TGreloObject*, std::vector<char>> fBusy;
    int fFixed = 0;
    bool fPlaceHidden = false;
};

} // namespace

// placeHidden also places the whole hidden timetable, so the school starts solved.
TTightness GenerateTightSchool(TKoData& data, TTightSize size, uint64_t seed, bool placeHidden)
{
    return TTightGenerator(data, size, seed, placeHidden).Run();
}

// A fresh document filled by GenerateTightSchool; the figures are copied out only when a pointer
// is given.
std::unique_ptr<TKoData> MakeTightSchool(TTightSize size, uint64_t seed, TTightness* tightness)
{
    auto data = std::make_unique<TKoData>();
    const TTightness t = GenerateTightSchool(*data, size, seed);
    if (tightness) *tightness = t;
    return data;
}

QString TightSizeName(TTightSize size)
{
    switch (size) {
    case TTightSize::M: return QStringLiteral("TM");
    case TTightSize::L: return QStringLiteral("TL");
    case TTightSize::S: return QStringLiteral("TS");
    case TTightSize::XL: return QStringLiteral("XL");
    case TTightSize::U: return QStringLiteral("TU");
    }
    // Reached only for a value outside the listed sizes.
    return QString();
}

// Inverse of TightSizeName; size is left unchanged when no name matches.
bool TightSizeOfName(const QString& name, TTightSize& size)
{
    for (TTightSize s : {TTightSize::S, TTightSize::M, TTightSize::L, TTightSize::XL, TTightSize::U})
        if (TightSizeName(s) == name) {
            size = s;
            return true;
        }
    return false;
}

// One line per figure as name, size code, value and unit, e.g. "tight_classes TM 12 classes" for
// TM's 4 year groups of 3 classes; shares print as percentages with one decimal.
QString DescribeTightness(TTightSize size, const TTightness& t)
{
    const QString n = TightSizeName(size);
    QString s;
    auto line = [&](const char* name, const QString& value, const char* unit) {
        s += QStringLiteral("%1 %2 %3 %4\n").arg(QString::fromUtf8(name), n, value, QString::fromUtf8(unit));
    };
    line("tight_days_hours", QStringLiteral("%1x%2").arg(t.Days).arg(t.Hours), "cells");
    line("tight_classes", QString::number(t.Classes), "classes");
    line("tight_groups", QString::number(t.Groups), "groups");
    line("tight_teachers", QString::number(t.Teachers), "teachers");
    line("tight_rooms", QString::number(t.Rooms), "rooms");
    line("tight_specialist_rooms", QString::number(t.SpecialistRooms), "rooms");
    line("tight_bindings", QString::number(t.Bindings), "bindings");
    line("tight_fixed_bindings", QString::number(t.FixedBindings), "bindings");
    line("tight_binding_hours", QString::number(t.BindingHours), "hours");
    line("tight_teacher_lesson_hours", QString::number(t.TeacherLessonHours), "hours");
    line("tight_class_fill", QString::number(100 * t.ClassFill, 'f', 1), "%");
    line("tight_teacher_load", QString::number(100 * t.TeacherLoad, 'f', 1), "%");
    line("tight_teachers_without_spare", QString::number(t.TeachersWithoutSpare), "teachers");
    line("tight_specialist_room_use", QString::number(100 * t.SpecialistRoomUse, 'f', 1), "%");
    return s;
}
