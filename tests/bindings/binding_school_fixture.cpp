#include "binding_school_fixture.h"

#include "bindings/binding_creator.h"
#include "model/fault_recount.h"

#include <sstream>

TBindingSchool::TBindingSchool(int days, int hours) : fData(std::make_unique<TKoData>())
{
    if (days != fData->Greloperiod() || hours != fData->Grelotimer()) fData->AdjustToSize(days, hours);
    fData->SetInteraction(&Ui);
}

TBindingSchool::~TBindingSchool() { fData->SetInteraction(nullptr); }

TClas* TBindingSchool::Class(const QString& name) { return fData->AddRessource<TClas>(name); }

TClas* TBindingSchool::Group(const QString& name, const std::vector<TClas*>& members)
{
    TClas* g = Class(name);
    g->fHoldMedlemmer = members;
    return g;
}

TTeacher* TBindingSchool::Teacher(const QString& name) { return fData->AddRessource<TTeacher>(name); }

TRoom* TBindingSchool::Room(const QString& name, int location)
{
    TRoom* r = fData->AddRessource<TRoom>(name);
    r->SetLocation(static_cast<TLocation>(location));
    return r;
}

TRoom* TBindingSchool::RoomGroup(const QString& name, const std::vector<TRoom*>& members)
{
    TRoom* g = fData->AddRessource<TRoom>(name);
    for (TRoom* m : members) m->SetGroup(g);
    return g;
}

TSubject* TBindingSchool::Subject(const QString& name) { return fData->AddRessource<TSubject>(name); }

TRule* TBindingSchool::Rule(const QString& name) { return fData->AddRessource<TRule>(name); }

TTouple* TBindingSchool::Binding(int size, TClas* clas, TTeacher* teacher, TRoom* room, TSubject* subject, TRule* rule)
{
    TTouple* first = fData->CreatePrimaryBinding(teacher, clas, room, size, fData->NoPeriod, rule, subject);
    for (TTouple* t = first; t; t = t->fNextTouple) t->ID = fNextID++;
    return first;
}

TTouple* TBindingSchool::Join(const std::vector<std::pair<TTouple*, int>>& parts)
{
    TBindingCreator bc(*fData);
    bc.SetSilent(true);
    for (const auto& [t, offset] : parts) bc.AddBinding(t, offset);
    TTouple* start = bc.ConnectAndRemoveAll();
    EXPECT_NE(start, nullptr) << "the parts do not form a binding";
    return start;
}

void TBindingSchool::Reset() { fData->ResetFaults(); }

bool TBindingSchool::Place(TTouple* binding, int day, int hour)
{
    fData->ResetDeltaVars();
    const bool placed = fData->SetModule(binding, day, hour) == 0;
    fData->UpdateTotals();
    return placed;
}

std::vector<TTouple*> Lessons(TTouple* binding)
{
    std::vector<TTouple*> lessons;
    if (!binding) return lessons;
    binding->ForEachInBinding([&](TTouple* x) { lessons.push_back(x); });
    return lessons;
}

namespace {
std::string Ref(const TTouple* t) { return t ? "#" + std::to_string(t->ID) : "-"; }

std::string Names(const std::vector<TClas*>& classes)
{
    std::string s;
    for (const TClas* c : classes) s += (s.empty() ? "" : ",") + c->ResName.toStdString();
    return s;
}
} // namespace

std::vector<std::string> Picture(const std::vector<TTouple*>& lessons)
{
    std::vector<std::string> lines;
    for (const TTouple* t : lessons) {
        std::ostringstream s;
        s << Ref(t) << " " << t->GetResName(rtClas).toStdString() << " start=" << Ref(t->fStartTouple)
          << " res=" << Ref(t->fRessourceTouple) << " next=" << Ref(t->fNextTouple)
          << " conc=" << Ref(t->fConcurrentTouple) << " pos=" << t->fStartOffSet << " size=" << t->GetModuleSize()
          << " prim=" << Ref(t->fPrimStartTouple) << "/" << t->fPrimStartOffSet << "/" << t->fPrimModuleSize
          << " ignore=" << (t->fIgnoreClas ? "C" : "") << (t->fIgnoreTeacher ? "T" : "") << (t->fIgnoreRoom ? "R" : "")
          << (t->fIgnoreRule ? "U" : "") << (t->fIgnoreSubject ? "S" : "") << " members=" << Names(t->fIgnoreHoldMedlemmer)
          << " subjectMembers=" << Names(t->fSubject_IgnoreHoldMedlemmer)
          << " standard=" << (t->StandardRule ? t->StandardRule->ResName.toStdString() : "-")
          << " enabled=" << t->fEnabled;
        lines.push_back(s.str());
    }
    return lines;
}

std::vector<std::string> Picture(TTouple* binding) { return Picture(Lessons(binding)); }

::testing::AssertionResult TotalsMatchRecount(const TKoData& data)
{
    const TBugCounters expected = RecountFaults(data);
    std::ostringstream diff;
    for (int i = 0; i < BugCounterCount; ++i)
        if (data.Total[i] != expected[i])
            diff << "\n  " << TBugCounters::Names[static_cast<size_t>(i)] << ": running " << data.Total[i]
                 << ", recount " << expected[i];
    if (diff.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << diff.str();
}
