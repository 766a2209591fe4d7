// Subjects, rules and periods.
#include "model/period.h"
#include "model/rule.h"
#include "model/subject.h"

namespace {
void AssignBase(TGreloObject& dst, const TGreloObject& s)
{
    dst.TGreloObject::Assign(s);
    dst.StandardRessource = s.StandardRessource;
    dst.RessourceTableMemo = s.RessourceTableMemo;
    dst.FLockMatrix = s.FLockMatrix;
}
} // namespace

void TSubject::Assign(const TGreloObject& source)
{
    const auto& s = static_cast<const TSubject&>(source);
    AssignBase(*this, s);
    fSubjectRepetition = s.fSubjectRepetition;
    fSubjectGroup = s.fSubjectGroup;
    fHighPriority = s.fHighPriority;
}

void TSubject::AssignStandardValues(const TRessourceObject& s)
{
    const auto& x = static_cast<const TSubject&>(s);
    fSubjectRepetition = x.fSubjectRepetition;
    fSubjectGroup = x.fSubjectGroup;
    fHighPriority = x.fHighPriority;
}

void TRule::Assign(const TGreloObject& source)
{
    const auto& s = static_cast<const TRule&>(source);
    AssignBase(*this, s);
    fBlocking = s.fBlocking;
}

void TRule::AssignStandardValues(const TRessourceObject& s)
{
    const int rows = fBlocking.Rows(), cols = fBlocking.Cols();
    fBlocking = static_cast<const TRule&>(s).fBlocking;
    fBlocking.SetSize(rows, cols);
}

void TPeriod::Assign(const TGreloObject& source)
{
    const auto& s = static_cast<const TPeriod&>(source);
    AssignBase(*this, s);
    fStartDate = s.fStartDate;
    fEndDate = s.fEndDate;
}

void TPeriod::AssignStandardValues(const TRessourceObject& s)
{
    const auto& p = static_cast<const TPeriod&>(s);
    fStartDate = p.fStartDate;
    fEndDate = p.fEndDate;
}
