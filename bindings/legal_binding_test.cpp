/*
 * Tries a connect or a split on copies of the bindings first, and only then on the real lessons.
 * AddBinding records each original binding's start lesson and offset and puts a silent copy of it
 * into BC; Disconnect moves copies from BC to BC2, the part that is split off. TryConnect checks
 * the copies, and DoConnect or DoDisConnect then builds fresh creators from the recorded
 * originals, so AddBinding and Disconnect must come before them. OrgStartTouples and OrgOffSets
 * are parallel lists, as are OrgStartTouples2 and OrgOffSets2. A failure on the real lessons
 * restores a backup taken after placed bindings left the grid, and ExtractRessource does both
 * stages by itself.
 */
#include "bindings/legal_binding_test.h"

#include "bindings/binding_moves.h"
#include "bindings/binding_operations.h"
#include "model/kodata.h"

#include <algorithm>
#include <exception>

const char* const MajorBindingErrorText = "Major error has occured: Creating binding line 1360#10Please restart program!";

TLegalBindingTest::TLegalBindingTest(TKoData& data) : fData(data) { NewCreators(); }

TLegalBindingTest::~TLegalBindingTest() = default;

void TLegalBindingTest::NewCreators()
{
    // Replacing the creators frees the old ones together with any copies they still hold, so trial
    // copies never mix with real lessons.
    BC = std::make_unique<TBindingCreator>(fData);
    BC2 = std::make_unique<TBindingCreator>(fData);
}

void TLegalBindingTest::AddBinding(TTouple* t, int position)
{
    if (!t) return;
    TTouple* s = StartOf(t);
    // A binding that is already recorded is skipped, so two lessons of one binding add it once and
    // the first call decides its offset.
    if (std::find(OrgStartTouples.begin(), OrgStartTouples.end(), s) != OrgStartTouples.end()) return;
    // The offset of the binding's start: a lesson at fStartOffSet 2 that must land on position 5
    // puts its binding's start at 3.
    const int offSet = position - t->fStartOffSet;
    OrgStartTouples.push_back(s);
    OrgOffSets.push_back(offSet);
    // BC gets only the copy; the original start lesson waits in OrgStartTouples for DoConnect.
    BC->AddBinding(CopyBinding(fData, s, 1, true), offSet);
}

void TLegalBindingTest::Disconnect(TTouple* t, bool fullPrimary)
{
    if (!t) return;
    if (fullPrimary && t->fPrimStartTouple) t = t->fPrimStartTouple;
    OrgStartTouples2.push_back(t);
    OrgOffSets2.push_back(0);
    TTouple* copy = nullptr;
    // The copy is found by TempID among BC's copies; when BC has no such copy, nothing moves to
    // BC2.
    if (!BC->SearchTempID(t->TempID, copy)) return;
    if (fullPrimary) BC->DisconnectPrimaryBinding(copy);
    else BC->RemoveTouple(copy);
    // The moved copy always enters BC2 at offset 0.
    BC2->AddBinding(copy, 0);
}

namespace {
// Moves every primary binding that uses `r` from `from` to `to`, each at the
// position it had; the list is walked from last to first.
void Extract(TBindingCreator& from, TBindingCreator& to, TGreloObject* r)
{
    std::vector<std::pair<TTouple*, int>> found;
    const TRessourceList& list = from.Touples();
    // Matches are collected first and moved afterwards, so disconnecting never changes the list
    // while it is being walked.
    for (int i = list.Count() - 1; i >= 0; --i) {
        auto* t = static_cast<TTouple*>(list[i]);
        // Only a primary binding's own start lesson matches, so each primary binding moves once
        // even when several of its lessons use the resource.
        if (t->fPrimStartTouple == t && t->Contains(r, false)) found.emplace_back(t, t->fStartOffSet);
    }
    for (const auto& [p, position] : found) {
        from.DisconnectPrimaryBinding(p);
        to.AddBinding(p, position);
    }
}
} // namespace

bool TLegalBindingTest::ExtractRessource(TGreloObject* r, TTouple* orgTouple, TTouple* newTouple)
{
    if (!r || !orgTouple) return false;
    TTouple* s = StartOf(orgTouple);
    BC->AddBinding(CopyBinding(fData, s, 1, true), 0);
    Extract(*BC, *BC2, r);
    // The trial on copies: ConnectBricksOk returns 0 for a legal binding, and any other value
    // stops before a real lesson is touched.
    if (BC->ConnectBricksOk() != 0 || BC2->ConnectBricksOk() != 0) return false;

    // Fresh creators drop the trial copies; the records below then hold only the real binding, as
    // PrepareRealLessons and Failed expect.
    NewCreators();
    TBindingBackup backup;
    OrgStartTouples = {s};
    OrgOffSets = {0};
    OrgStartTouples2.clear();
    OrgOffSets2.clear();
    try {
        PrepareRealLessons(backup);
        BC->AddBinding(s, 0);
        Extract(*BC, *BC2, r);
        const bool any1 = BC->Count() > 0, any2 = BC2->Count() > 0;
        // A creator left empty by the split counts as success, since it has nothing to connect.
        const bool ok1 = BC->ConnectAndRemoveAll() || !any1;
        const bool ok2 = BC2->ConnectAndRemoveAll() || !any2;
        if (ok1 && ok2) return true;
    } catch (const std::exception&) {
    }
    // A failed connect and an exception both end here: the creators are cleared and the backup
    // restored.
    Failed(backup);
    return false;
}

bool TLegalBindingTest::TryConnect(bool silent)
{
    BC->SetSilent(silent);
    // BC2 is tried only when BC passes, because && stops at the first failure.
    const bool ok = BC->ConnectBricksOk() == 0 && BC2->ConnectBricksOk() == 0;
    // Silence is switched off again so later connects of this creator report their failures.
    BC->SetSilent(false);
    return ok;
}

void TLegalBindingTest::PrepareRealLessons(TBindingBackup& backup)
{
    std::vector<TTouple*> starts = OrgStartTouples;
    starts.insert(starts.end(), OrgStartTouples2.begin(), OrgStartTouples2.end());
    // Links and marks change below; the fault counters must not see that under placed lessons.
    for (TTouple* s : starts)
        if (StartOf(s)->Scheduled()) TakeBindingOff(fData, s, DirectBindingMoves());
    // The backup is taken after the bindings left the grid.
    for (TTouple* s : starts) backup.AddBinding(s);
}

TTouple* TLegalBindingTest::Failed(TBindingBackup& backup)
{
    // The creators are emptied before the restore so they no longer hold the real lessons.
    BC->Clear();
    BC2->Clear();
    backup.Restore();
    fData.Interaction().ShowMessage(QString::fromLatin1(MajorBindingErrorText));
    // Nil, so DoConnect and DoDisConnect can return the report's result directly.
    return nullptr;
}

TTouple* TLegalBindingTest::DoConnect()
{
    NewCreators();
    TBindingBackup backup;
    try {
        PrepareRealLessons(backup);
        // The real start lessons go in with the offsets recorded by AddBinding.
        for (size_t i = 0; i < OrgStartTouples.size(); ++i) BC->AddBinding(OrgStartTouples[i], OrgOffSets[i]);
        for (size_t i = 0; i < OrgStartTouples2.size(); ++i) BC2->AddBinding(OrgStartTouples2[i], OrgOffSets2[i]);
        const bool any1 = BC->Count() > 0, any2 = BC2->Count() > 0;
        TTouple* result = BC->ConnectAndRemoveAll();
        TTouple* result2 = BC2->ConnectAndRemoveAll();
        // Only BC's start lesson is returned; BC2's binding just has to be legal or empty.
        if ((result || !any1) && (result2 || !any2)) return result;
    } catch (const std::exception&) {
    }
    return Failed(backup);
}

TTouple* TLegalBindingTest::DoDisConnect()
{
    NewCreators();
    TBindingBackup backup;
    try {
        PrepareRealLessons(backup);
        for (size_t i = 0; i < OrgStartTouples.size(); ++i) BC->AddBinding(OrgStartTouples[i], OrgOffSets[i]);
        if (!OrgStartTouples2.empty()) {
            TTouple* p = OrgStartTouples2.front();
            // The first split-off entry is widened to its primary binding's start lesson.
            if (p->fPrimStartTouple) p = p->fPrimStartTouple;
            // The primary binding is taken out of BC only when BC holds it.
            if (BC->Touples().Contains(p)) {
                BC->DisconnectPrimaryBinding(p);
                BC2->AddBinding(p, 0);
            }
            BC2->AddBinding(p, OrgOffSets2.front());
        }
        const bool any1 = BC->Count() > 0, any2 = BC2->Count() > 0;
        TTouple* result = BC->ConnectAndRemoveAll();
        TTouple* result2 = BC2->ConnectAndRemoveAll();
        if ((result || !any1) && (result2 || !any2)) return result;
    } catch (const std::exception&) {
    }
    return Failed(backup);
}
