// A small placed week for the printing tests (5 days x 6 hours) and the
// helpers that make a print selection of it.
//
//   Monday 1-2   7a with "Ærø & <b>" (AN), room R1, subject MA, two hours
//   Tuesday 3    7a with BO, room R2, subject DA
//   7b has no lessons; the teacher "<b>&" has none either.
#pragma once

#include "tests/model/school_builder_fixture.h"
#include "persistence/schedule_labels.h"
#include "persistence/table_options.h"
#include "printing/print_options.h"
#include "printing/print_source.h"
#include "tests/support/scripted_interaction.h"

#include <memory>
#include <vector>

struct TPrintSchool {
    TPrintSchool();

    // A print source of `selection` with `options` (5 days, 6 hours).
    std::unique_ptr<TPrintSource> Source(const std::vector<TGreloObject*>& selection, const TPrintOptions& options,
                                         bool copy = false) const;

    TSchoolBuilder school{5, 6};
    TScriptedInteraction user;
    TKoData& data = school.Data();
    TClas* a = school.Class("7a");
    TClas* b = school.Class("7b");
    TTeacher* an = school.Teacher("Hans Ærø");
    TTeacher* bo = school.Teacher("BO");
    TTeacher* odd = school.Teacher("<b>&");
    TRoom* r1 = school.Room("R1");
    TRoom* r2 = school.Room("R2");
    TSubject* ma = school.Subject("MA");
    TSubject* da = school.Subject("DA");
    TTouple* math = nullptr;
    TTouple* danish = nullptr;
    TTableOptions table;
    TScheduleLabels labels;
};
