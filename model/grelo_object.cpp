#include "model/grelo_object.h"

#include "model/kodata.h"

#include <atomic>

namespace {
std::atomic<const TKoData*> gCurrentData{nullptr};
}

void TGreloObject::SetSize(int days, int hours)
{
    if (FLockMatrix.Rows() != 0 || FLockMatrix.Cols() != 0) FLockMatrix.SetSize(days, hours);
}

void TGreloObject::Assign(const TGreloObject& source)
{
    Standard = source.Standard;
    ID = source.ID;
    Tag = source.Tag;
    ResName = source.ResName;
    ResComment = source.ResComment;
    ResMemo = source.ResMemo;
    Color = source.Color;
}

TRessourceType RessourceTypeOf(const TGreloObject* object) { return object ? object->Kind() : rtAny; }

void SetCurrentData(const TKoData* data) { gCurrentData = data; }
const TKoData* CurrentData() { return gCurrentData; }
int CurrentHoursPerDay()
{
    const TKoData* d = gCurrentData;
    return d ? d->Grelotimer() : 8;
}
int CurrentDaysPerPeriod()
{
    const TKoData* d = gCurrentData;
    return d ? d->Greloperiod() : 5;
}
