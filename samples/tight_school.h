// Tight sample schools near the edge of feasibility, as real secondary
// schools are: long days, teachers' loads close to their available hours,
// few specialist rooms, classes split into parallel groups, double and
// triple lessons and some fixed lessons. Each school is derived from a
// hidden timetable without double bookings or red blockings, so it can
// always be planned without hard faults.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class TKoData;

// S is a small one for tests; XL is shaped like the largest real schools
// (13 hours a day, about 1,000 bindings); U like an upper-secondary school
// (a two-week cycle of 10 days of 5 hours, many small groups in parallel
// blocks across the classes of a year group).
enum class TTightSize { M, L, S, XL, U };

// How close a tight school is to the edge of feasibility.
struct TTightness {
    int Days = 0, Hours = 0;
    int Classes = 0, Groups = 0, Teachers = 0, Rooms = 0, SpecialistRooms = 0;
    int Bindings = 0, Lessons = 0, FixedBindings = 0;
    int ClassLessonHours = 0;   // hours a week summed over the classes
    int TeacherLessonHours = 0; // hours a week summed over the teachers
    int BindingHours = 0;       // hours a week summed over the bindings (parallel groups once)
    double ClassFill = 0;       // class lesson hours / class cells
    double TeacherLoad = 0;     // teachers' hours / their cells without a red blocking
    int TeachersWithoutSpare = 0; // teachers whose every available cell is taught
    double SpecialistRoomUse = 0; // specialist room hours / their cells without a red blocking
};

// Fills an empty document (standard resources only) with a tight school;
// the same size and seed always give the same school. Only the fixed
// bindings are placed (and locked), unless placeHidden asks for every
// binding at its place in the hidden timetable; the totals are counted.
TTightness GenerateTightSchool(TKoData& data, TTightSize size, uint64_t seed = 1, bool placeHidden = false);
std::unique_ptr<TKoData> MakeTightSchool(TTightSize size, uint64_t seed = 1, TTightness* tightness = nullptr);
QString TightSizeName(TTightSize size);
// The size of a name of TightSizeName ("TS", "TM", "TL", "XL", "TU"); false for another name.
bool TightSizeOfName(const QString& name, TTightSize& size);
// The figures, one per line: "tight_NAME value unit".
QString DescribeTightness(TTightSize size, const TTightness& t);
