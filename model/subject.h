// A subject.
#pragma once

#include "model/grelo_object.h"

class TSubject : public TRessourceObject {
public:
    TSubject(int days, int hours) { TGreloObject::SetSize(days, hours); }
    TRessourceType Kind() const override { return rtSubject; }
    void Assign(const TGreloObject& source) override;
    void Clear() override { Tag = 0; }
    void AssignStandardValues(const TRessourceObject& s) override;

    bool fSubjectRepetition = false; // a second lesson the same day is a fault
    int fSubjectGroup = 0;           // subjects of one group should not be adjacent
    bool fHighPriority = false;
};
