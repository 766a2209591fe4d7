// Tries a connect or a split on copies of the bindings before the real
// lessons are touched.
#pragma once

#include "bindings/binding_creator.h"

#include <memory>
#include <vector>

class TBindingBackup;
class TGreloObject;
class TKoData;
class TTouple;

class TLegalBindingTest {
public:
    explicit TLegalBindingTest(TKoData& data);
    // Frees both creators; copies they still hold are freed with them.
    ~TLegalBindingTest();
    TLegalBindingTest(const TLegalBindingTest&) = delete;
    TLegalBindingTest& operator=(const TLegalBindingTest&) = delete;

    // Records the binding of T so that T lands on `position`, and adds a
    // silent copy of it to BC.
    void AddBinding(TTouple* t, int position);
    // Moves T (its whole primary binding when fullPrimary) from BC's copies to BC2.
    void Disconnect(TTouple* t, bool fullPrimary);
    // Splits every primary binding that uses `r` off the binding of
    // `orgTouple`: tried on copies, then done on the real lessons. False when
    // either part would not be a legal binding.
    bool ExtractRessource(TGreloObject* r, TTouple* orgTouple, TTouple* newTouple);
    // Connects the copies: true when BC and then BC2 form legal bindings.
    // `silent` applies to BC only; a failing BC2 is always reported.
    bool TryConnect(bool silent);
    // Connects the recorded real bindings; the start lesson of BC's result.
    TTouple* DoConnect();
    // Connects the recorded real bindings without the first recorded split-off
    // primary binding, which becomes a binding of its own; the start lesson
    // of the binding that remains.
    TTouple* DoDisConnect();

    std::unique_ptr<TBindingCreator> BC;  // the binding that remains or results
    std::unique_ptr<TBindingCreator> BC2; // the part that is split off
    std::vector<TTouple*> OrgStartTouples;
    std::vector<int> OrgOffSets;
    std::vector<TTouple*> OrgStartTouples2;
    std::vector<int> OrgOffSets2;

private:
    void NewCreators();
    // Takes placed recorded bindings off the grid and saves every recorded lesson.
    void PrepareRealLessons(TBindingBackup& backup);
    // The failure report of DoConnect and DoDisConnect.
    TTouple* Failed(TBindingBackup& backup);

    TKoData& fData;
};

// Shown when connecting the real lessons fails after the copies passed.
extern const char* const MajorBindingErrorText;
