// A small placed week for the grid model's tests (5 days x 6 hours):
//
//   Monday 2-4  `team`: 7a (AN, R1, MA) and 7c (AN, R2, MA) for three hours,
//               with an extra lesson for 7a (BO, R2, MA) in the second hour
//   Monday 3    `other`: 7b (AN, R1, DA): AN and R1 are booked twice
//   Tuesday 1   `all`: the group 7ALL of 7a, 7b, 7c (CE, no room, IDR)
//   Wednesday 3-4 `split`: the group 7IP of 7a, 7b (CE, R1, IDR) beside
//               7a (BO, R2, DA), two hours
//   unplaced    `waiting`: 7b (BO, R2, MA)
#pragma once

#include "tests/model/school_builder_fixture.h"
#include "tests/support/scripted_interaction.h"

#include <gtest/gtest.h>

class TTimeTable;

struct TTimeTableSchool {
    TTimeTableSchool();

    // The lesson of `clas` with `teacher` placed at (day, hour); fails the
    // test when there is none.
    TTouple* At(TClas* clas, TTeacher* teacher, int day, int hour);

    TSchoolBuilder school{5, 6};
    TScriptedInteraction user;
    TKoData& data = school.Data();
    TClas* a = school.Class("7a");
    TClas* b = school.Class("7b");
    TClas* c = school.Class("7c");
    TClas* all = school.Group("7ALL", {a, b, c});
    TClas* ip = school.Group("7IP", {a, b});
    TTeacher* an = school.Teacher("AN");
    TTeacher* bo = school.Teacher("BO");
    TTeacher* ce = school.Teacher("CE");
    TRoom* r1 = school.Room("R1");
    TRoom* r2 = school.Room("R2");
    TSubject* da = school.Subject("DA");
    TSubject* ma = school.Subject("MA");
    TSubject* idr = school.Subject("IDR");

    TTouple* team = nullptr;
    TTouple* other = nullptr;
    TTouple* allLesson = nullptr;
    TTouple* split = nullptr;
    TTouple* waiting = nullptr;
};

// Two grids hold the same cells: records (lesson, texts, colours), line and
// bindings; the failure names the first cell that differs.
::testing::AssertionResult SameGrid(const TTimeTable& x, const TTimeTable& y);
