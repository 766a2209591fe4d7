/*
 * Builds the binding tests' schools and reads them back as text. The constructor ties the scripted
 * user to the document and the destructor unties it, so every question or error during a test
 * reaches Ui. Binding numbers each new lesson, and Picture turns a lesson list into one line each,
 * with links shown by those numbers so two states compare as strings.
 */
#include "binding_school_fixture.h"

#include <sstream>

TBindingSchool::TBindingSchool(int days, int hours) : TSchoolBuilder(days, hours) { Data().SetInteraction(&Ui); }

TBindingSchool::~TBindingSchool() { Data().SetInteraction(nullptr); }

TTouple* TBindingSchool::Binding(int size, TClas* clas, TTeacher* teacher, TRoom* room, TSubject* subject, TRule* rule)
{
    TTouple* first = TSchoolBuilder::Binding(size, clas, teacher, room, subject, rule);
    // The counter is shared by all bindings of one school: a triple made first gets #1 to #3, and
    // a double after it gets #4 and #5.
    for (TTouple* t = first; t; t = t->fNextTouple) t->ID = fNextID++;
    return first;
}

std::vector<TTouple*> Lessons(TTouple* binding)
{
    std::vector<TTouple*> lessons;
    // A null binding gives an empty list rather than a walk.
    if (!binding) return lessons;
    binding->ForEachInBinding([&](TTouple* x) { lessons.push_back(x); });
    return lessons;
}

namespace {
// A missing link reads "-", otherwise the lesson's number, e.g. "#3".
std::string Ref(const TTouple* t) { return t ? "#" + std::to_string(t->ID) : "-"; }

std::string Names(const std::vector<TClas*>& classes)
{
    std::string s;
    // Names are joined by commas with none in front, e.g. "a,b".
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
