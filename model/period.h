// A period of the school year.
#pragma once

#include "model/grelo_object.h"

#include <QDate>

class TPeriod : public TRessourceObject {
public:
    TPeriod() = default;
    TPeriod(int, int) {}
    TRessourceType Kind() const override { return rtPeriod; }
    void Assign(const TGreloObject& source) override;
    void Clear() override { Tag = 0; }
    void AssignStandardValues(const TRessourceObject& s) override;

    QDateTime fStartDate;
    QDateTime fEndDate;
};
