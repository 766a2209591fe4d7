// Small documents for the binding tests: resources, primary bindings with
// numbered lessons, joins, placement steps, a scripted user and a readable
// picture of a binding's links.
#pragma once

#include "tests/model/fault_recount.h"
#include "model/kodata.h"
#include "tests/model/school_builder_fixture.h"
#include "tests/support/scripted_interaction.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A school builder whose document asks a scripted user and whose lessons are
// numbered, so that pictures of bindings read "#3".
class TBindingSchool : public TSchoolBuilder {
public:
    explicit TBindingSchool(int days = 5, int hours = 8);
    ~TBindingSchool();

    TScriptedInteraction Ui;

    // A primary binding of `size` hours; its lessons get the next lesson
    // numbers (ID).
    TTouple* Binding(int size, TClas* clas, TTeacher* teacher = nullptr, TRoom* room = nullptr,
                     TSubject* subject = nullptr, TRule* rule = nullptr);

private:
    int fNextID = 1;
};

// One line per lesson of the binding, in walk order: links (by lesson
// number), position, module size, primary binding, ignore marks, standard rule.
std::vector<std::string> Picture(TTouple* binding);
// The same for a given set of lessons, in the given order.
std::vector<std::string> Picture(const std::vector<TTouple*>& lessons);
// Every lesson of the binding, in walk order.
std::vector<TTouple*> Lessons(TTouple* binding);
