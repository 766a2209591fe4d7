/*
 * Keeps one process-wide planning state, in which setting a best proposal also stops every planner
 * thread.
 */
#include "model/planning_shared.h"

#include <mutex>

TPlanningShared& PlanningShared()
{
    static TPlanningShared shared;
    return shared;
}

void SetBestProposal(int tag)
{
    TPlanningShared& s = PlanningShared();
    std::unique_lock lock(s.BestProposalLock);
    // Tag -1 clears the proposal without raising the flag, and the exclusive lock orders this
    // against readers.
    if (s.PlanningStopFlag.load()) return;
    s.BestProposal.store(tag);
    if (tag != -1) s.PlanningStopFlag.store(true);
}

int GetBestProposal()
{
    TPlanningShared& s = PlanningShared();
    std::shared_lock lock(s.BestProposalLock);
    return s.BestProposal.load();
}
