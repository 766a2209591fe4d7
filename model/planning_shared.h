// What the planner threads share: the document copies, the stop flag, the
// best proposal and the locks around them.
#pragma once

#include <atomic>
#include <cstdint>
#include <shared_mutex>
#include <vector>

class TKoData;

struct TPlanningShared {
    // One copy per planner thread; entry 0 is the document itself.
    std::vector<TKoData*> PlannerCopies;
    std::atomic<int> PlanningThreadCount{1};
    std::atomic<int> RunningPlanningThreads{0};
    std::atomic<bool> PlanningStopFlag{false};
    std::atomic<int> BestProposal{-1};
    std::atomic<bool> MidRoundSnapshot{false};
    std::shared_mutex RunningThreadsLock;
    std::shared_mutex BestProposalLock;
    std::shared_mutex SnapshotLock;
};

TPlanningShared& PlanningShared();

// Records Tag as the newest best copy and raises the stop flag; ignored when
// the flag is already up.
void SetBestProposal(int tag);
int GetBestProposal();
