/*
 * Builds a synthetic school into a TKoData document, sized by TSchoolSize and driven by a 64-bit
 * Mersenne Twister seeded by the caller. TGenerator::Run fills the document in a fixed order:
 * subjects, rooms, teachers, classes with their teaching groups, rules, the school-year period,
 * then bindings. The order matters because each step looks up objects that earlier steps stored in
 * its maps. Teachers are assigned to courses by weekly load through TeacherFor, and parallel
 * lessons are joined into bindings through Connect. GenerateSchool adds document-wide location
 * settings, MakeSchool wraps it around a fresh document, and CountSchool and SchoolSizeName report
 * on a result.
 */
#include "samples/school_generator.h"

#include "bindings/binding_creator.h"
#include "model/kodata.h"

#include <QStringList>
#include <algorithm>
#include <map>
#include <random>

namespace {

// Grade range, parallel classes per grade, number of teachers and hours per day for one size.
struct TSizePlan {
    int firstGrade, lastGrade;
    int tracksLow, tracksHigh; // tracks for grades 0-4 and 5-9
    int teachers;
    int hours;
};

// S covers grades 0-4 with 2 classes each, 16 teachers and 7 hours. M covers grades 0-9 with 3
// then 2 classes, 40 teachers and 8 hours. L has 6 classes per grade and 120 teachers. Any other
// value falls back to S.
TSizePlan PlanOf(TSchoolSize size)
{
    switch (size) {
    case TSchoolSize::S: return {0, 4, 2, 2, 16, 7};
    case TSchoolSize::M: return {0, 9, 3, 2, 40, 8};
    case TSchoolSize::L: return {0, 9, 6, 6, 120, 8};
    }
    return {0, 4, 2, 2, 16, 7};
}

// Weekly hours per subject and grade; the first number is the size of the
// double lessons used for the subject (1 = single lessons only).
struct TCourse {
    const char* subject;
    int block;
    // Indexed by grade 0 to 9.
    int hours[10];
};

// TY, FR, IDR and VAL are missing on purpose; MakeBindings creates them separately for groups.
const TCourse Courses[] = {
    {"DA", 2, {9, 9, 9, 8, 7, 7, 7, 7, 6, 6}},
    {"MA", 2, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
    {"EN", 1, {1, 1, 2, 2, 2, 3, 3, 3, 3, 3}},
    {"NT", 2, {1, 2, 2, 2, 3, 3, 2, 0, 0, 0}},
    {"HI", 1, {0, 0, 0, 1, 2, 2, 2, 2, 2, 1}},
    {"KR", 1, {1, 1, 1, 1, 1, 1, 1, 0, 1, 1}},
    {"BK", 2, {2, 2, 2, 2, 1, 1, 0, 0, 0, 0}},
    {"MU", 1, {2, 2, 2, 2, 2, 1, 1, 0, 0, 0}},
    {"HD", 2, {0, 0, 0, 0, 2, 2, 2, 0, 0, 0}},
    {"MK", 2, {0, 0, 0, 0, 2, 0, 0, 0, 0, 0}},
    {"FK", 2, {0, 0, 0, 0, 0, 0, 0, 2, 2, 3}},
    {"BI", 1, {0, 0, 0, 0, 0, 0, 0, 2, 1, 1}},
    {"GE", 1, {0, 0, 0, 0, 0, 0, 0, 2, 1, 1}},
    {"SA", 1, {0, 0, 0, 0, 0, 0, 0, 0, 2, 2}},
    {"UU", 1, {5, 5, 5, 5, 4, 4, 4, 3, 3, 3}},
};

// repetition, high and group become fSubjectRepetition, fHighPriority and fSubjectGroup. In
// SubjectInfos only EN and BI set both flags, so only they are picked up by the export's
// once-a-day rule.
struct TSubjectInfo {
    const char* name;
    const char* comment;
    bool repetition;
    bool high;
    int group;
};

const TSubjectInfo SubjectInfos[] = {
    {"DA", "Dansk", false, false, 0},       {"MA", "Matematik", false, false, 0},
    {"EN", "Engelsk", true, true, 0},       {"TY", "Tysk", true, false, 0},
    {"FR", "Fransk", true, false, 0},       {"NT", "Natur/teknologi", false, false, 2},
    {"HI", "Historie", true, false, 0},     {"KR", "Kristendom", true, false, 0},
    {"BK", "Billedkunst", false, false, 1}, {"MU", "Musik", true, false, 0},
    {"HD", "Håndværk og design", false, false, 1}, {"MK", "Madkundskab", false, false, 1},
    {"FK", "Fysik/kemi", false, false, 2},  {"BI", "Biologi", true, true, 2},
    {"GE", "Geografi", true, false, 2},     {"SA", "Samfundsfag", true, false, 0},
    {"IDR", "Idræt", true, false, 0},       {"VAL", "Valgfag", false, false, 0},
    {"UU", "Understøttende undervisning", false, false, 0},
};

const char* const FirstNames[] = {"Anne", "Bo", "Camilla", "Dorthe", "Erik", "Frederik", "Gitte", "Hanne", "Ida",
                                  "Jens", "Karen", "Lars", "Mette", "Niels", "Ole", "Pia", "Rasmus", "Signe",
                                  "Torben", "Ulla", "Vibeke", "Søren", "Åse", "Jørgen", "Birgitte", "Kasper",
                                  "Louise", "Mads", "Nanna", "Peter"};
const char* const LastNames[] = {"Hansen", "Jensen", "Nielsen", "Pedersen", "Andersen", "Christensen", "Larsen",
                                 "Sørensen", "Rasmussen", "Jørgensen", "Petersen", "Madsen", "Kristensen", "Olsen",
                                 "Thomsen", "Poulsen", "Johansen", "Møller", "Mortensen", "Østergaard"};

class TGenerator {
public:
    TGenerator(TKoData& data, TSchoolSize size, uint64_t seed) : fData(data), fPlan(PlanOf(size)), fRandom(seed) {}

    void Run()
    {
        // The grid is sized to 5 days by fPlan.hours before any resource is created, because later
        // steps read Greloperiod and Grelotimer.
        fData.AdjustToSize(5, fPlan.hours);
        MakeSubjects();
        MakeRooms();
        MakeTeachers();
        MakeClasses();
        MakeRules();
        MakePeriods();
        MakeBindings();
        fData.ResetFaults();
    }

private:
    // Both bounds are inclusive.
    int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(fRandom); }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(fRandom) < p; }

    void MakeSubjects()
    {
        for (const TSubjectInfo& s : SubjectInfos) {
            TSubject* x = fData.AddRessource<TSubject>(QString::fromUtf8(s.name));
            x->ResComment = QString::fromUtf8(s.comment);
            x->fSubjectRepetition = s.repetition;
            x->fHighPriority = s.high;
            x->fSubjectGroup = s.group;
            // Colours cycle through 8 grey steps. The tenth subject (index 9) gets 9 % 8 = 1, that
            // is 0x505050.
            x->Color = 0x404040 + 0x101010 * static_cast<int>(fSubjects.size() % 8);
            fSubjects[s.name] = x;
        }
    }

    TRoom* Room(const QString& name, const QString& comment, int location)
    {
        TRoom* r = fData.AddRessource<TRoom>(name);
        r->ResComment = comment;
        r->SetLocation(static_cast<TLocation>(location));
        return r;
    }

    void MakeRooms()
    {
        const int D = fData.Greloperiod(), H = fData.Grelotimer();
        // Two sports halls pooled in one group; the small hall is closed on Friday afternoons.
        fHall = Room(QStringLiteral("HAL"), QStringLiteral("Idrætshallerne"), 4);
        // Four halls when the school reaches 9th grade, otherwise two.
        const int halls = fPlan.lastGrade >= 9 ? 4 : 2;
        for (int i = 1; i <= halls; ++i) {
            TRoom* r = Room(QStringLiteral("HAL%1").arg(i), QStringLiteral("Idrætshal %1").arg(i), 4);
            r->SetGroup(fHall);
            fHalls.push_back(r);
        }
        for (int h = H - 1; h <= H; ++h) fHalls[1]->SetBlock(D, h, -2);
        fLab = Room(QStringLiteral("LAB"), QStringLiteral("Faglokaler natfag"), 3);
        // The labs are pooled under the LAB group room.
        for (int i = 1; i <= 2; ++i) Room(QStringLiteral("LAB%1").arg(i), QStringLiteral("Laboratorium %1").arg(i), 3)->SetGroup(fLab);
        fSpecial["BK"] = Room(QStringLiteral("BILL"), QStringLiteral("Billedkunstlokale"), 2);
        fSpecial["MU"] = Room(QStringLiteral("MUS"), QStringLiteral("Musiklokale"), 2);
        fSpecial["HD"] = Room(QStringLiteral("SLØJD"), QStringLiteral("Værksted"), 2);
        fSpecial["MK"] = Room(QStringLiteral("KØK"), QStringLiteral("Skolekøkken"), 2);
        // NT and FK bindings book the LAB group rather than one lab.
        fSpecial["NT"] = fLab;
        fSpecial["FK"] = fLab;
        // The music room is wanted for the choir on Tuesday's last hour.
        fSpecial["MU"]->SetBlock(2, H, 2);
        // Only L schools get second special rooms and four more labs.
        if (fPlan.tracksHigh >= 6) {
            fSpecial["BK2"] = Room(QStringLiteral("BILL2"), QStringLiteral("Billedkunst 2"), 2);
            fSpecial["MU2"] = Room(QStringLiteral("MUS2"), QStringLiteral("Musik 2"), 2);
            fSpecial["HD2"] = Room(QStringLiteral("SLØJD2"), QStringLiteral("Værksted 2"), 2);
            for (int i = 3; i <= 6; ++i)
                Room(QStringLiteral("LAB%1").arg(i), QStringLiteral("Laboratorium %1").arg(i), 3)->SetGroup(fLab);
        }
        fAula = Room(QStringLiteral("AULA"), QStringLiteral("Aulaen"), 1);
        fAula->RoomPriority_B = true;
    }

    void MakeTeachers()
    {
        const int D = fData.Greloperiod(), H = fData.Grelotimer();
        std::vector<QString> used;
        for (int i = 0; i < fPlan.teachers; ++i) {
            // The index ranges match the table sizes of 30 and 20 names.
            const QString first = QString::fromUtf8(FirstNames[Rand(0, 29)]);
            const QString last = QString::fromUtf8(LastNames[Rand(0, 19)]);
            QString initials = (first.left(1) + last.left(1)).toUpper();
            // Repeated initials get a number: the second "AH" becomes "AH2", the third "AH3".
            for (int n = 2; std::find(used.begin(), used.end(), initials) != used.end(); ++n)
                initials = (first.left(1) + last.left(1)).toUpper() + QString::number(n);
            used.push_back(initials);
            TTeacher* t = fData.AddRessource<TTeacher>(initials);
            t->ResComment = first + QLatin1Char(' ') + last;
            t->MaxFreePeriods = Rand(2, 6);
            t->SimpleMaxLessons = H;
            t->MaxLocationChanges = Rand(1, 3);
            // Modulo patterns spread the features over the staff. With 40 teachers, i % 7 == 2
            // gives teachers 2, 9, 16, 23, 30 and 37 a day off.
            if (i % 9 == 3) t->OptimalFreePeriodsMinLessons = 1, t->OptimalFreePeriodsMaxLessons = 2;
            // Part-timers have a day off; some prefer not to teach the last hour.
            if (i % 7 == 2) {
                const int day = Rand(1, D);
                for (int h = 1; h <= H; ++h) t->SetBlock(day, h, -2);
            }
            if (i % 5 == 1)
                for (int d = 1; d <= D; ++d) t->SetBlock(d, H, -1);
            if (i % 11 == 4) t->SetBlock(Rand(1, D), 1, 2);
            if (i % 13 == 6) t->SetBlock(Rand(1, D), 2, 1);
            if (i % 8 == 5) {
                // Teachers with i % 8 == 5 get per-day lesson bounds of 1 to H-1.
                t->AdvParm = true;
                for (int d = 1; d <= D; ++d) {
                    t->fMinLessons.SetElement(d, 1, 1);
                    t->fMaxLessons.SetElement(d, 1, H - 1);
                }
                t->fMustBePresent.SetElement(1, 1, true);
            }
            if (i % 10 == 7) t->Capacity = 2; // leads the open-plan workshop
            fTeachers.push_back(t);
            // Every teacher starts with no hours, so TeacherFor can compare loads.
            fLoad[t] = 0;
        }
    }

    void MakeClasses()
    {
        const int D = fData.Greloperiod(), H = fData.Grelotimer();
        const char* letters = "abcdef";
        int teacherIndex = 0;
        for (int g = fPlan.firstGrade; g <= fPlan.lastGrade; ++g) {
            const int tracks = g <= 4 ? fPlan.tracksLow : fPlan.tracksHigh;
            // Grades 0-3 use location 1, 4-6 location 2, and 7 and up location 3.
            const int building = g <= 3 ? 1 : g <= 6 ? 2 : 3;
            for (int k = 0; k < tracks; ++k) {
                const QString name = QStringLiteral("%1.%2").arg(g).arg(QLatin1Char(letters[k]));
                TClas* c = fData.AddRessource<TClas>(name);
                c->ResComment = QStringLiteral("%1. klasse %2").arg(g).arg(QLatin1Char(letters[k]));
                c->SimpleMinLessons = g <= 3 ? 4 : 5;
                // At most 7 hours a day: the youngest have 31-32 hours a week
                // (sports in two parallel groups included), more than 5 x 6.
                c->SimpleMaxLessons = std::min(H, 7);
                c->SimpleLatestStart = 1;
                c->SimpleEarliestFinish = g <= 3 ? 4 : 5;
                c->SimpleMustBePresent = true;
                c->MaxFreePeriods = 0;
                c->MaxLocationChanges = 2;
                c->ResControlCount = 0;
                // Class teachers are taken round-robin in creation order.
                c->MainTeacher = fTeachers[static_cast<size_t>(teacherIndex++ % fTeachers.size())];
                if (g >= 7 && k == 0) {
                    // The oldest classes meet at 8 or 9 and leave after 5 to 7 hours.
                    c->AdvParm = true;
                    for (int d = 1; d <= D; ++d) {
                        c->fMinLessons.SetElement(d, 1, 5);
                        c->fMaxLessons.SetElement(d, 1, 7);
                        c->fMustBePresent.SetElement(d, 1, true);
                        for (int h = 3; h <= H; ++h) c->SetAllowedStart(d, h, 1);
                        for (int h = 1; h <= 4; ++h) c->SetAllowedFinish(d, h, 1);
                    }
                }
                // Kindergarten classes (grade 0) block the last hour of the last day with -2.
                if (g == 0) c->SetBlock(D, H, -2); // the youngest go home early on Fridays
                if (g == 9 && k == 0) c->SetBlock(3, H, -1);
                // Home room is named by grade and upper-case letter, so class 3.b gets room "3B"
                // at its building's location.
                TRoom* home = Room(QStringLiteral("%1%2").arg(g).arg(QChar(QLatin1Char(letters[k])).toUpper()),
                                   QStringLiteral("Klasselokale %1").arg(name), building);
                fHome[c] = home;
                fGrades[g].push_back(c);
            }
        }
        // Teaching groups: sports split in two per grade, languages from 7th grade,
        // and an elective group of the two oldest year groups (a group of groups).
        for (auto& [g, classes] : fGrades) {
            // A grade with only one class gets no groups; its sports then run per class in
            // MakeBindings.
            if (classes.size() < 2) continue;
            auto group = [&](const QString& name, const QString& comment) {
                TClas* h = fData.AddRessource<TClas>(name);
                h->ResComment = comment;
                h->SimpleMustBePresent = false;
                h->SimpleMinLessons = 0;
                // Groups allow up to (H-2)·D free periods: 8 hours and 5 days give 30.
                h->MaxFreePeriods = (H - 2) * D;
                for (TClas* c : classes) h->fHoldMedlemmer.push_back(c);
                return h;
            };
            fSportGroups[g] = {group(QStringLiteral("%1IP").arg(g), QStringLiteral("%1. årg. idræt piger").arg(g)),
                               group(QStringLiteral("%1ID").arg(g), QStringLiteral("%1. årg. idræt drenge").arg(g))};
            if (g >= 7)
                fLanguageGroups[g] = {group(QStringLiteral("%1TY").arg(g), QStringLiteral("%1. årg. tysk").arg(g)),
                                      group(QStringLiteral("%1FR").arg(g), QStringLiteral("%1. årg. fransk").arg(g))};
            // Year groups exist only for grades 8 and 9.
            if (g >= 8) fYearGroups[g] = group(QStringLiteral("%1ÅRG").arg(g), QStringLiteral("%1. årgang").arg(g));
        }
        // The elective needs at least two year groups and is a group whose members are groups.
        if (fYearGroups.size() >= 2) {
            fElective = fData.AddRessource<TClas>(QStringLiteral("VALG89"));
            fElective->ResComment = QStringLiteral("Valgfag 8.-9. årgang");
            fElective->SimpleMustBePresent = false;
            fElective->SimpleMinLessons = 0;
            fElective->MaxFreePeriods = (H - 2) * D;
            for (auto& [g, h] : fYearGroups) fElective->fHoldMedlemmer.push_back(h);
        }
    }

    void MakeRules()
    {
        const int D = fData.Greloperiod(), H = fData.Grelotimer();
        fAfternoon = fData.AddRessource<TRule>(QStringLiteral("EFTM"));
        fAfternoon->ResComment = QStringLiteral("Helst om eftermiddagen");
        // EFTM marks the first three hours of every day (fewer if the day is shorter) with -1.
        for (int d = 1; d <= D; ++d)
            for (int h = 1; h <= std::min(3, H); ++h) fAfternoon->SetBlock(d, h, -1);
        fNotFriday = fData.AddRessource<TRule>(QStringLiteral("IKKEFRE"));
        fNotFriday->ResComment = QStringLiteral("Ikke fredag");
        // IKKEFRE blocks every hour of the last day with -2.
        for (int h = 1; h <= H; ++h) fNotFriday->SetBlock(D, h, -2);
    }

    void MakePeriods()
    {
        // A single period for the whole year, used by every binding created here.
        TPeriod* year = fData.AddRessource<TPeriod>(QStringLiteral("ÅR"));
        year->ResComment = QStringLiteral("Hele skoleåret");
        year->fStartDate = QDateTime(QDate(2026, 8, 10), QTime(0, 0));
        year->fEndDate = QDateTime(QDate(2027, 6, 25), QTime(0, 0));
        fYear = year;
    }

    // A teacher who already teaches the subject and has room for the hours,
    // else the least loaded teacher of the school, who takes up the subject.
    TTeacher* TeacherFor(const char* subject, int hours)
    {
        // cap limits how much a teacher already in the subject's pool may take on.
        constexpr int cap = 24;
        auto& pool = fSubjectTeachers[subject];
        TTeacher* best = nullptr;
        for (TTeacher* t : pool)
            if (fLoad[t] + hours <= cap && (!best || fLoad[t] < fLoad[best])) best = t;
        // If nobody in the pool fits, the least-loaded teacher of the whole school joins the pool,
        // even past the cap. With a pool full at 23 hours and 2 more asked, a new teacher takes
        // the subject.
        if (!best) {
            for (TTeacher* t : fTeachers)
                if (!best || fLoad[t] < fLoad[best]) best = t;
            pool.push_back(best);
        }
        fLoad[best] += hours;
        return best;
    }

    TRoom* RoomFor(const char* subject, TClas* c, int variant)
    {
        const std::string key = subject;
        // In L schools, odd-numbered classes use the second room where one exists (BK, MU, HD).
        // Subjects without a special room go to the class's home room.
        if (fPlan.tracksHigh >= 6 && variant % 2 == 1 && fSpecial.count(key + "2")) return fSpecial[key + "2"];
        auto it = fSpecial.find(key);
        return it != fSpecial.end() ? it->second : fHome[c];
    }

    void MakeBindings()
    {
        int variant = 0;
        for (auto& [g, classes] : fGrades) {
            for (TClas* c : classes) {
                // variant counts classes across all grades, so consecutive classes alternate
                // rooms.
                ++variant;
                for (const TCourse& course : Courses) {
                    int hours = course.hours[g];
                    if (hours <= 0) continue;
                    TTeacher* teacher = c->MainTeacher;
                    // Danish always goes to the class teacher; its hours are added to the load
                    // without the cap check.
                    if (std::string(course.subject) == "DA") fLoad[teacher] += hours;
                    else teacher = TeacherFor(course.subject, hours);
                    TRoom* room = RoomFor(course.subject, c, variant);
                    TSubject* subject = fSubjects[course.subject];
                    // Double lessons first, then singles.
                    while (hours >= 2 && course.block >= 2) {
                        fData.CreatePrimaryBinding(teacher, c, room, 2, fYear, fData.NoRule, subject);
                        hours -= 2;
                        if (std::string(course.subject) != "DA" && std::string(course.subject) != "MA") break;
                        if (hours <= 3) break;
                    }
                    for (; hours > 0; --hours) {
                        TRule* rule = fData.NoRule;
                        // KR singles use srNotFollowingDays. The final UU single uses srLast. From
                        // 7th grade, EN singles use srFollowingDays once 2 or fewer remain.
                        if (std::string(course.subject) == "KR") rule = fData.srNotFollowingDays;
                        if (std::string(course.subject) == "UU" && hours == 1) rule = fData.srLast;
                        if (std::string(course.subject) == "EN" && hours <= 2 && g >= 7) rule = fData.srFollowingDays;
                        fData.CreatePrimaryBinding(teacher, c, room, 1, fYear, rule, subject);
                    }
                }
                // Grade 0 gets one extra UU lesson with its class teacher under srFirst.
                if (g == 0) {
                    // Morning circle with the class teacher opens Monday for the youngest.
                    fData.CreatePrimaryBinding(c->MainTeacher, c, fHome[c], 1, fYear, fData.srFirst,
                                               fSubjects["UU"]);
                }
            }
            // Sports: the two groups of a year group in parallel, two hours.
            if (fSportGroups.count(g)) {
                const auto& [girls, boys] = fSportGroups[g];
                for (int rep = 0; rep < 2; ++rep) {
                    TTouple* a = fData.CreatePrimaryBinding(TeacherFor("IDR", 2), girls, fHall, 2, fYear,
                                                            rep == 0 ? fData.srNotFollowingDays : fData.NoRule,
                                                            fSubjects["IDR"]);
                    TTouple* b = fData.CreatePrimaryBinding(TeacherFor("IDR", 2), boys, fHall, 2, fYear,
                                                            rep == 0 ? fData.srNotFollowingDays : fData.NoRule,
                                                            fSubjects["IDR"]);
                    // Joining at offset 0 places the girls' and the boys' double in the same
                    // hours, both in the hall group.
                    Connect({{a, 0}, {b, 0}});
                }
            } else {
                // A one-class grade gets two separate sports doubles per class in the first hall.
                for (TClas* c : classes)
                    for (int rep = 0; rep < 2; ++rep)
                        fData.CreatePrimaryBinding(TeacherFor("IDR", 2), c, fHalls[0], 2, fYear, fData.NoRule,
                                                   fSubjects["IDR"]);
            }
            // Languages: German and French groups in parallel, three single hours.
            if (fLanguageGroups.count(g)) {
                const auto& [german, french] = fLanguageGroups[g];
                for (int rep = 0; rep < 3; ++rep) {
                    // German uses the home room of the group's first class and French that of its
                    // second. The third French lesson avoids the last day through IKKEFRE.
                    TTouple* a = fData.CreatePrimaryBinding(TeacherFor("TY", 1), german, fHome[german->fHoldMedlemmer[0]],
                                                            1, fYear, fData.NoRule, fSubjects["TY"]);
                    TTouple* b = fData.CreatePrimaryBinding(TeacherFor("FR", 1), french, fHome[french->fHoldMedlemmer[1]],
                                                            1, fYear, rep == 2 ? fNotFriday : fData.NoRule,
                                                            fSubjects["FR"]);
                    Connect({{a, 0}, {b, 0}});
                }
            }
            // Team teaching in 5th grade: the classes of the year together with an extra teacher.
            if (g == 5 && classes.size() >= 2) {
                // Each class gets an NT double in the labs at offset 0. The extra single for the
                // first class sits at offset 1, so it falls in the second hour of the joined
                // binding.
                std::vector<std::pair<TTouple*, int>> parts;
                for (TClas* c : classes)
                    parts.push_back({fData.CreatePrimaryBinding(TeacherFor("NT", 2), c, fLab, 2, fYear, fData.NoRule,
                                                                fSubjects["NT"]),
                                     0});
                parts.push_back({fData.CreatePrimaryBinding(TeacherFor("NT", 1), classes[0], fHome[classes[0]], 1,
                                                            fYear, fData.NoRule, fSubjects["NT"]),
                                 1});
                Connect(parts);
            }
        }
        // Electives for 8th and 9th grade: the group of year groups, four
        // teachers in four rooms, a double lesson in the afternoon.
        if (fElective) {
            // Four parallel elective doubles for the group of year groups; only the first carries
            // the afternoon rule.
            std::vector<std::pair<TTouple*, int>> parts;
            const char* rooms[] = {"BK", "MU", "HD", "MK"};
            for (int i = 0; i < 4; ++i)
                parts.push_back({fData.CreatePrimaryBinding(TeacherFor("VAL", 2), fElective, fSpecial[rooms[i]], 2, fYear,
                                                            i == 0 ? fAfternoon : fData.NoRule, fSubjects["VAL"]),
                                 0});
            Connect(parts);
        }
        // Assembly in the hall with a teacher without a class: one lesson with no class.
        fData.CreatePrimaryBinding(fTeachers[0], fData.NoClas, fAula, 1, fYear, fData.NoRule, fSubjects["UU"]);
    }

    // Feeds each lesson with its offset into a silent TBindingCreator, then calls
    // ConnectAndRemoveAll to join them.
    void Connect(const std::vector<std::pair<TTouple*, int>>& parts)
    {
        TBindingCreator bc(fData);
        bc.SetSilent(true);
        for (const auto& [t, offset] : parts) bc.AddBinding(t, offset);
        bc.ConnectAndRemoveAll();
    }

    TKoData& fData;
    TSizePlan fPlan;
    std::mt19937_64 fRandom;
    // Subjects keyed by their short code.
    std::map<std::string, TSubject*> fSubjects;
    // Special rooms keyed by subject code, with "2" keys for the second rooms in L schools.
    std::map<std::string, TRoom*> fSpecial;
    // Per subject, the teachers TeacherFor has given it, in the order they joined.
    std::map<std::string, std::vector<TTeacher*>> fSubjectTeachers;
    std::vector<TTeacher*> fTeachers;
    // Weekly hours assigned to each teacher so far.
    std::map<TTeacher*, int> fLoad;
    // Each non-group class's home room.
    std::map<TClas*, TRoom*> fHome;
    // Non-group classes per grade; std::map keeps grades in ascending order.
    std::map<int, std::vector<TClas*>> fGrades;
    std::map<int, std::pair<TClas*, TClas*>> fSportGroups;
    std::map<int, std::pair<TClas*, TClas*>> fLanguageGroups;
    std::map<int, TClas*> fYearGroups;
    TClas* fElective = nullptr;
    TRoom* fHall = nullptr;
    TRoom* fLab = nullptr;
    TRoom* fAula = nullptr;
    std::vector<TRoom*> fHalls;
    TRule* fAfternoon = nullptr;
    TRule* fNotFriday = nullptr;
    TPeriod* fYear = nullptr;
};

} // namespace

// Location changes are turned on except for S, allowed at even hours 2, 4, …. Faults are reset
// again after these settings.
void GenerateSchool(TKoData& data, TSchoolSize size, uint64_t seed)
{
    TGenerator(data, size, seed).Run();
    data.UseMultiLocations = size != TSchoolSize::S;
    for (int h = 2; h <= data.Grelotimer(); h += 2) data.SetAllowedLocationChange(h, true);
    data.ResetFaults();
}

std::unique_ptr<TKoData> MakeSchool(TSchoolSize size, uint64_t seed)
{
    auto data = std::make_unique<TKoData>();
    GenerateSchool(*data, size, seed);
    return data;
}

TSchoolFigures CountSchool(const TKoData& data)
{
    TSchoolFigures f;
    // Index 0 is skipped, so each count is the list count minus one, split into groups and
    // classes.
    for (int i = 1; i < data.ClasList.Count(); ++i) (data.ClasList[i]->GetIsHold() ? f.Groups : f.Classes)++;
    f.Teachers = data.TeacherList.Count() - 1;
    f.Rooms = data.RoomList.Count() - 1;
    f.Subjects = data.SubjectList.Count() - 1;
    // Lessons counts every lesson; Bindings counts only start lessons.
    f.Lessons = data.ToupleList.Count();
    for (TTouple* t : data.ToupleList) {
        if (t->IsStart()) ++f.Bindings;
        // Every class a lesson counts for is taught that hour.
        if (t->fClas && t->fClas != data.NoClas && !t->fIgnoreClas) {
            int n = 0;
            // Recurses through group members and counts the non-group classes the lesson does not
            // ignore. A sports group over 3.a and 3.b adds 2.
            auto count = [&](auto&& self, const TClas* c) -> void {
                if (!c->GetIsHold()) {
                    if (!t->GetIgnoreClas(c)) ++n;
                    return;
                }
                for (const TClas* m : c->fHoldMedlemmer) self(self, m);
            };
            count(count, t->fClas);
            f.ClassLessonHours += n;
        }
    }
    return f;
}

QString SchoolSizeName(TSchoolSize size)
{
    switch (size) {
    case TSchoolSize::S: return QStringLiteral("S");
    case TSchoolSize::M: return QStringLiteral("M");
    case TSchoolSize::L: return QStringLiteral("L");
    }
    return QString();
}
