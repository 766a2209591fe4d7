// One lesson hour of one class, linked with others into a binding.
#pragma once

#include "model/grelo_object.h"
#include "model/location.h"

#include <vector>

class TClas;
class TTeacher;
class TRoom;
class TSubject;
class TRule;
class TPeriod;

class TTouple : public TGreloObject {
public:
    explicit TTouple(int days, int hours);
    TRessourceType Kind() const override { return rtTouple; }
    void SetSize(int days, int hours) override { fPlaceMatrix.SetSize(days, hours); }
    // Copies every field; links still point into the source's binding.
    void Assign(const TGreloObject& source) override;
    void Awake(TKoData& data) override;

    // Position
    int Day() const { return fDay; }
    int Hour() const { return fHour; }
    int PrevDay() const { return fPrevDay; }
    int PrevHour() const { return fPrevHour; }
    void SetPosition(int day, int hour)
    {
        if (fDay != 0) {
            fPrevDay = fDay;
            fPrevHour = fHour;
        }
        fDay = day;
        fHour = hour;
        if (day != 0) fEnabled = true;
    }
    bool Scheduled() const { return fDay > 0 && fHour > 0; }

    // Module size lives on the start lesson.
    int GetModuleSize() const { return fStartTouple ? fStartTouple->fModuleSize : fModuleSize; }
    void SetModuleSize(int v)
    {
        if (fStartTouple) fStartTouple->fModuleSize = v;
        else fModuleSize = v;
    }
    int StartOffSet() const { return fStartOffSet; }
    TTouple* StartTouple() const { return fStartTouple; }
    bool IsStart() const { return fStartTouple == this; }

    // Place matrix (allowed start positions), kept on the start lesson.
    bool GetPlaceMatrix(int day, int hour) const { return fPlaceMatrix.GetOrZero(day, hour); }
    void SetPlaceMatrix(int day, int hour, bool v) { fPlaceMatrix.SetElement(day, hour, v); }
    bool GetPlaceMatrixDay(int day) const;
    bool HasNoFreePositions() const;

    // Locks
    bool Unmovable() const { return fUnmovable; }
    bool AutoLock() const { return fAutoLock; }
    void SetUnmovable(bool value);
    void SetAutoLock(bool value);
    void Unlock();
    void ReLock();
    bool Enabled() const { return fEnabled; }
    void SetEnabled(bool v) { fEnabled = v; }

    // Resources
    TClas* Clas() const { return fClas; }
    TTeacher* Teacher() const { return fTeacher; }
    TRoom* Room() const { return fRoom; }
    TSubject* Subject() const { return fSubject; }
    TRule* Rule() const { return fRule; }
    TPeriod* Period() const { return fPeriod; }
    void SetClas(TClas* c) { fClas = c; }
    void SetTeacher(TTeacher* t) { fTeacher = t; }
    void SetRoom(TRoom* r) { fRoom = r; }
    void SetSubject(TSubject* s) { fSubject = s; }
    void SetRule(TRule* r) { fRule = r; }
    void SetPeriod(TPeriod* p) { fPeriod = p; }
    TGreloObject* RessourceOf(TRessourceType rt) const;
    QString GetResName(TRessourceType rt) const;
    bool Contains(const TGreloObject* r, bool includeHoldMembers) const;
    bool ContainsClas(const TClas* a) const;
    TTouple* GetRessourceToupleByClas(const TClas* clas) const;
    TTouple* FindResStartOnOffset(int offset);
    bool RessourceChanged(bool allTouplesInBinding) const;
    void AcceptRessourceChange(bool allTouplesInBinding);
    QString ToString() const;
    // Writes a debugging table of the binding.
    bool SaveToFile(const QString& fileName) const;

    // Ignore marks
    bool GetIgnoreClas(const TClas* p) const
    {
        return fIgnoreClas || (!fIgnoreHoldMedlemmer.empty() && IgnoresHoldMember(p));
    }
    bool GetIgnoreSubject(const TClas* p) const;
    bool IgnoreTeacher() const { return fIgnoreTeacher; }
    bool IgnoreRoom() const { return fIgnoreRoom; }
    bool IgnoreRule() const { return fIgnoreRule; }
    void SetIgnoreTeacher(bool v) { fIgnoreTeacher = v; }
    void SetIgnoreRoom(bool v) { fIgnoreRoom = v; }
    void SetIgnoreRule(bool v) { fIgnoreRule = v; }
    bool IgnoresHoldMember(const TClas* p) const;
    void ResetIgnoreClas();
    void ResetIgnoreSubject();
    void ChainSetIgnoreClas(TClas* aClas, int aOffSet);
    void ChainSetIgnoreSubject(TClas* aClas, TSubject* aSubject);
    void SetIgnoreClas(TClas* p, bool state);

    // Location data
    // Inline: the class's day evaluation asks for every lesson of the day,
    // mostly for the first class listed, which is kept beside the move fields.
    const TLocationGroup* ClasLocationGroup(const TClas* c) const
    {
        if (c == fFirstLocationClas && c) return &fFirstLocationGroup;
        for (const auto& [k, lg] : fClasLocationGroup)
            if (k == c) return &lg;
        return nullptr;
    }
    void SetClasLocationGroup(TClas* c, TLocationGroup lg);
    int ClasLocationChanges(const TClas* c) const;
    void SetClasLocationChanges(TClas* c, int v);
    void ClearClasLocationData()
    {
        fClasLocationGroup.clear();
        fClasLocationChanges.clear();
        FirstLocationChanged();
    }
    // Every change of fClasLocationGroup ends with this call.
    void FirstLocationChanged()
    {
        fFirstLocationClas = fClasLocationGroup.empty() ? nullptr : fClasLocationGroup.front().first;
        fFirstLocationGroup = fClasLocationGroup.empty() ? TLocationGroup{} : fClasLocationGroup.front().second;
    }

    // Order of lessons in lists.
    int Cmp(const TTouple* t2) const;

    // Walks the binding from its start lesson: resource, next, concurrency.
    template <class F>
    void ForEachInBinding(F&& f)
    {
        Walk(fStartTouple ? fStartTouple : this, f);
    }
    // Walks from this lesson in the same order.
    template <class F>
    static void Walk(TTouple* t, F& f)
    {
        if (!t) return;
        f(t);
        Walk(t->fRessourceTouple, f);
        Walk(t->fNextTouple, f);
        Walk(t->fConcurrentTouple, f);
    }

    // The fields a move reads and writes stand together in the first three
    // cache lines of the lesson (the class is aligned to them), so that a
    // lesson costs the planner few cache lines.
    // First line: what the walks over a binding and a class's day read.
    alignas(64) TTouple* fStartTouple = nullptr;
    TRule* StandardRule = nullptr;
    // The first entry of fClasLocationGroup (FirstLocationChanged).
    TClas* fFirstLocationClas = nullptr;
    TClas* fClas = nullptr;
    TTouple* fNextTouple = nullptr;
    TTouple* fConcurrentTouple = nullptr;
    int fStartOffSet = 0;
    int fModuleSize = 1;
    // Marks the lessons a move has reached (moves.cpp, chain_moves.cpp);
    // 0 outside a move.
    int fMoveMark = 0;
    TLocationGroup fFirstLocationGroup;
    TLocationGroup fTeacherLocationGroup;
    bool fUnmovable = false;
    bool fIgnoreClas = false;
    // Second line: the position and what placing a lesson counts.
    // The move log's epoch in which this lesson's position was last kept
    // (TKoData::LogPosition); not copied.
    uint64_t fPositionLogged = 0;
    int fPrevDay = 0;
    int fPrevHour = 0;
    int fDay = 0;
    int fHour = 0;
    TTeacher* fTeacher = nullptr;
    TRoom* fRoom = nullptr;
    TSubject* fSubject = nullptr;
    TRule* fRule = nullptr;
    bool fEnabled = true;
    bool fIgnoreTeacher = false;
    bool fIgnoreRoom = false;
    bool fIgnoreRule = false;
    bool fIgnoreSubject = false;
    bool fAutoLock = false;
    bool fPrevUnmovable = false;
    bool fPrevAutoLock = false;
    // Third line: the resource chain and the ignore lists (placing asks
    // whether they are empty).
    TTouple* fRessourceTouple = nullptr;
    std::vector<TClas*> fIgnoreHoldMedlemmer;
    std::vector<TClas*> fSubject_IgnoreHoldMedlemmer;
    TPeriod* fPeriod = nullptr;
    TTouple* fPrimStartTouple = nullptr;
    std::vector<std::pair<TClas*, TLocationGroup>> fClasLocationGroup;
    TBoolMatrix fPlaceMatrix;
    int fPrimModuleSize = 1;
    int fPrimStartOffSet = 0;
    bool fIsPartClas = false;
    std::vector<std::pair<TClas*, int>> fClasLocationChanges;
    int fTeacherLocationChanges = 0;
    TTeacher* fImportedTeacher = nullptr;
    TClas* fImportedClas = nullptr;
    TSubject* fImportedSubject = nullptr;
    TRoom* fImportedRoom = nullptr;
    TPeriod* fImportedPeriod = nullptr;
    int TempID = 0;
    int Category = 0;
    int ModuleType = 0;

    // A fixed serial that tells two distinct lessons apart in the order.
    uint64_t fSerial;

    // List indices read from a file, turned into references by Awake.
    struct TStoredLinks {
        int Start = -1, PrimStart = -1, Next = -1, Concurrent = -1, Ressource = -1;
        int Teacher = 0, Clas = 0, Room = 0, Subject = 0, Rule = 0, Period = 0;
        int ImportedTeacher = -1, ImportedClas = -1, ImportedSubject = -1, ImportedRoom = -1, ImportedPeriod = -1;
        int StandardRuleNumber = 0;
        std::vector<int> IgnoreHold, SubjectIgnoreHold;
        std::vector<std::pair<int, TLocationGroup>> ClasLocationGroup;
        std::vector<std::pair<int, int>> ClasLocationChanges;
    };
    std::unique_ptr<TStoredLinks> fStored;
};

// The display colour of a lesson in lists and views.
TColor ToupleColor(const TTouple* touple, bool selected);
