// A deterministic generator of a Danish school for tests, benchmarks and the
// bundled sample timetable.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class TKoData;

enum class TSchoolSize { S, M, L };

struct TSchoolFigures {
    int Classes = 0;
    int Groups = 0;
    int Teachers = 0;
    int Rooms = 0;
    int Subjects = 0;
    int Bindings = 0;
    int Lessons = 0;
    int ClassLessonHours = 0; // hours a week summed over the classes taught
};

// Fills an empty document (standard resources only) with a school of the
// given size; the same size and seed always give the same school. Nothing is
// placed.
void GenerateSchool(TKoData& data, TSchoolSize size, uint64_t seed = 1);
std::unique_ptr<TKoData> MakeSchool(TSchoolSize size, uint64_t seed = 1);
TSchoolFigures CountSchool(const TKoData& data);
QString SchoolSizeName(TSchoolSize size);
