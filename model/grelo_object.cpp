#include "model/grelo_object.h"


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

