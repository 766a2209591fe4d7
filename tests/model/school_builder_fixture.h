// Small documents for tests: resources, bindings (joined with the binding
// creator when they hold several parts), and placement inside one step.
#pragma once

#include "model/kodata.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

class TSchoolBuilder {
public:
    explicit TSchoolBuilder(int days = 5, int hours = 8);

    TKoData& Data() { return *fData; }
    TKoData* operator->() { return fData.get(); }
    std::unique_ptr<TKoData> Take() { return std::move(fData); }

    TClas* Class(const QString& name);
    // A teaching group of the given members (classes or groups).
    TClas* Group(const QString& name, const std::vector<TClas*>& members);
    TTeacher* Teacher(const QString& name);
    TRoom* Room(const QString& name, int location = 1, int capacity = 1);
    // A room group pooling the given members (rooms or room groups).
    TRoom* RoomGroup(const QString& name, const std::vector<TRoom*>& members);
    TSubject* Subject(const QString& name, bool repetition = false, bool highPriority = false, int group = 0);
    TRule* Rule(const QString& name);

    // A primary binding of `size` hours; nil resources become the no-resource entries.
    TTouple* Binding(int size, TClas* clas, TTeacher* teacher = nullptr, TRoom* room = nullptr,
                     TSubject* subject = nullptr, TRule* rule = nullptr);
    // Joins bindings into one, each part starting at its offset. Returns the
    // start lesson; fails the calling test when the parts do not fit together.
    TTouple* Join(const std::vector<std::pair<TTouple*, int>>& parts);

    // The fault baseline of the empty timetable (also numbers the subjects).
    void Reset();
    // One accepted step: places the binding with its start at (day, hour);
    // true when it fitted.
    bool Place(TTouple* binding, int day, int hour);
    // One accepted step: takes the binding out of the timetable.
    void Remove(TTouple* binding);

private:
    std::unique_ptr<TKoData> fData;
};
