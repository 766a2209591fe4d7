/*
 * Builds small TKoData documents for tests and owns them until Take hands one over. Resources are
 * added by name through AddRessource, and bindings start out unplaced. Several bindings can be
 * joined through a TBindingCreator. Place and Remove wrap each timetable change between
 * ResetDeltaVars and UpdateTotals, so the totals follow every step. Reset rebuilds the fault
 * baseline with ResetFaults.
 */
#include "school_builder_fixture.h"

#include "bindings/binding_creator.h"

#include <gtest/gtest.h>

TSchoolBuilder::TSchoolBuilder(int days, int hours) : fData(std::make_unique<TKoData>())
{
    if (days != fData->Greloperiod() || hours != fData->Grelotimer()) fData->AdjustToSize(days, hours);
}

TClas* TSchoolBuilder::Class(const QString& name) { return fData->AddRessource<TClas>(name); }

TClas* TSchoolBuilder::Group(const QString& name, const std::vector<TClas*>& members)
{
    TClas* g = Class(name);
    // A group is a class whose fHoldMedlemmer lists its members, replacing whatever the new class
    // held.
    g->fHoldMedlemmer = members;
    return g;
}

TTeacher* TSchoolBuilder::Teacher(const QString& name) { return fData->AddRessource<TTeacher>(name); }

TRoom* TSchoolBuilder::Room(const QString& name, int location, int capacity)
{
    TRoom* r = fData->AddRessource<TRoom>(name);
    r->SetLocation(static_cast<TLocation>(location));
    r->Capacity = capacity;
    return r;
}

TRoom* TSchoolBuilder::RoomGroup(const QString& name, const std::vector<TRoom*>& members)
{
    TRoom* g = fData->AddRessource<TRoom>(name);
    // Membership is recorded on each member through SetGroup, not on the group itself.
    for (TRoom* m : members) m->SetGroup(g);
    return g;
}

TSubject* TSchoolBuilder::Subject(const QString& name, bool repetition, bool highPriority, int group)
{
    TSubject* s = fData->AddRessource<TSubject>(name);
    s->fSubjectRepetition = repetition;
    s->fHighPriority = highPriority;
    s->fSubjectGroup = group;
    return s;
}

TRule* TSchoolBuilder::Rule(const QString& name) { return fData->AddRessource<TRule>(name); }

TTouple* TSchoolBuilder::Binding(int size, TClas* clas, TTeacher* teacher, TRoom* room, TSubject* subject, TRule* rule)
{
    // The binding is created unplaced at NoPeriod. The argument order here differs from this
    // method's: teacher comes before class.
    return fData->CreatePrimaryBinding(teacher, clas, room, size, fData->NoPeriod, rule, subject);
}

TTouple* TSchoolBuilder::Join(const std::vector<std::pair<TTouple*, int>>& parts)
{
    TBindingCreator bc(*fData);
    // Silent mode keeps the creator from reporting while the parts are added.
    bc.SetSilent(true);
    for (const auto& [t, offset] : parts) bc.AddBinding(t, offset);
    TTouple* start = bc.ConnectAndRemoveAll();
    // A null start fails the test without stopping it, so callers can still receive null.
    EXPECT_NE(start, nullptr) << "the parts do not form a binding";
    return start;
}

void TSchoolBuilder::Reset() { fData->ResetFaults(); }

bool TSchoolBuilder::Place(TTouple* binding, int day, int hour)
{
    fData->ResetDeltaVars();
    // A zero result from SetModule counts as placed. The totals are updated whether or not it
    // fitted.
    const bool placed = fData->SetModule(binding, day, hour) == 0;
    fData->UpdateTotals();
    return placed;
}

void TSchoolBuilder::Remove(TTouple* binding)
{
    fData->ResetDeltaVars();
    fData->RemoveModule(binding);
    fData->UpdateTotals();
}
