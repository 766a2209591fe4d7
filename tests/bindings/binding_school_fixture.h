// Small documents for the binding tests: resources, primary bindings with
// numbered lessons, joins, placement steps, a scripted user and a readable
// picture of a binding's links.
#pragma once

#include "model/kodata.h"
#include "support/scripted_interaction.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TBindingSchool {
public:
    explicit TBindingSchool(int days = 5, int hours = 8);
    ~TBindingSchool();

    TKoData& Data() { return *fData; }
    TKoData* operator->() { return fData.get(); }
    TScriptedInteraction Ui;

    TClas* Class(const QString& name);
    TClas* Group(const QString& name, const std::vector<TClas*>& members);
    TTeacher* Teacher(const QString& name);
    TRoom* Room(const QString& name, int location = 1);
    TRoom* RoomGroup(const QString& name, const std::vector<TRoom*>& members);
    TSubject* Subject(const QString& name);
    TRule* Rule(const QString& name);

    // A primary binding of `size` hours; its lessons get the next lesson
    // numbers (ID), so that pictures of bindings read "#3".
    TTouple* Binding(int size, TClas* clas, TTeacher* teacher = nullptr, TRoom* room = nullptr,
                     TSubject* subject = nullptr, TRule* rule = nullptr);
    // Joins bindings, each part starting at its offset; fails the test when
    // the parts are not a legal binding.
    TTouple* Join(const std::vector<std::pair<TTouple*, int>>& parts);

    // The empty timetable's fault baseline.
    void Reset();
    // One accepted step: the binding placed with its start at (day, hour).
    bool Place(TTouple* binding, int day, int hour);

private:
    std::unique_ptr<TKoData> fData;
    int fNextID = 1;
};

// One line per lesson of the binding, in walk order: links (by lesson
// number), position, module size, primary binding, ignore marks, standard rule.
std::vector<std::string> Picture(TTouple* binding);
// The same for a given set of lessons, in the given order.
std::vector<std::string> Picture(const std::vector<TTouple*>& lessons);
// Every lesson of the binding, in walk order.
std::vector<TTouple*> Lessons(TTouple* binding);

// Names every fault counter whose running total differs from the recount.
::testing::AssertionResult TotalsMatchRecount(const TKoData& data);
