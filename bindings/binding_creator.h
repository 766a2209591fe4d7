// Assembles lessons into one binding: checks that they form a legal block and
// writes every link and ignore mark that makes each resource count once.
#pragma once

#include "model/ressource_list.h"
#include "model/touple.h"

class TKoData;
class TTouple;

// Error bits of ConnectBricksOk.
enum : int {
    cbNoFirstLesson = 1, // a class lacks a lesson in the first hour
    cbNoLastLesson = 2,  // a class lacks a lesson in the last hour
    cbGap = 8,           // a class has an hour without lessons inside the block
    cbHoldOverlap = 16   // never set
};

class TBindingCreator {
public:
    explicit TBindingCreator(TKoData& data);
    // Lessons still listed are removed from the document and freed.
    ~TBindingCreator();
    TBindingCreator(const TBindingCreator&) = delete;
    TBindingCreator& operator=(const TBindingCreator&) = delete;

    void AddTouple(TTouple* touple);
    void AddBinding(TTouple* touple, int offSet);
    void AddPrimaryBinding(TTouple* touple);
    void RemoveTouple(TTouple* touple);
    void RemoveAll();
    void DisconnectPrimaryBinding(TTouple* touple);
    bool SearchTempID(int tempID, TTouple*& touple) const;
    void SetSilent(bool value) { fSilent = value; }
    bool Silent() const { return fSilent; }
    void Clear();
    int ConnectBricksOk();
    TTouple* ConnectAndRemoveAll();

    const TRessourceList& Touples() const { return fToupleList; }
    int Count() const { return fToupleList.Count(); }

private:
    void AddRessources(TTouple* t);
    void DropUnusedRessources();
    TTouple* At(int i) const { return static_cast<TTouple*>(fToupleList[i]); }

    bool fSilent = false;
    TRessourceList fClasList{false}, fTeacherList{false}, fRoomList{false}, fSubjectList{false}, fRuleList{false};
    TRessourceList fToupleList{false};
    TKoData& fData;
};

// Rebuilds one binding (after one of its resources changed). A placed
// binding is taken off the grid and put back at its place with its lock, each
// as one accepted step; a binding that no longer passes the check (the
// creator says why) keeps its old links.
void RebuildBinding(TKoData& data, TTouple* t);
// Rebuilds the bindings of every lesson of the list, as RebuildBinding.
void RebuildBindings(TKoData& data, const std::vector<TTouple*>& list);
// Rebuilds all bindings of the document.
void RebuildAllBindings(TKoData& data);
