// What a planner thread wants to tell the user reaches it on the owner's
// thread, never on the planner thread itself.
#include "planning/planning_run.h"
#include "samples/school_generator.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <atomic>
#include <thread>
#include <vector>

namespace {
// The user: everything said, with the thread it arrived on.
class TThreadRecorder : public TInteraction {
public:
    void Inform(int, int) override { On.push_back(std::this_thread::get_id()); }
    void Error(int, int) override { On.push_back(std::this_thread::get_id()); }
    TAnswer Ask(int, int, TButtons) override
    {
        On.push_back(std::this_thread::get_id());
        return TAnswer::Yes;
    }
    void ShowMessage(const QString& text) override
    {
        On.push_back(std::this_thread::get_id());
        Messages << text;
    }
    std::vector<std::thread::id> On;
    QStringList Messages;
};

// A filled S school that tells this user what it says.
std::unique_ptr<TKoData> FilledSchool(uint64_t seed, TThreadRecorder& user)
{
    auto doc = MakeSchool(TSchoolSize::S, seed);
    doc->FillTables();
    doc->SetInteraction(&user);
    return doc;
}
} // namespace

TEST(PlanningRunThreadTest, AMessageRaisedOnAPlannerThreadArrivesOnTheOwnersThread)
{
    TThreadRecorder user;
    auto doc = FilledSchool(5, user);
    const std::thread::id owner = std::this_thread::get_id();
    std::atomic<bool> raised{false};
    TKoData* d = doc.get();
    // A teacher's working span is counted with every move, so on the planner
    // threads too: the first time that happens there, the document tells the
    // user something, as a failing move does.
    doc->TimeSpanOfHours = [d, owner, &raised](int first, int last) {
        if (std::this_thread::get_id() != owner && !raised.exchange(true))
            d->Interaction().ShowMessage(QStringLiteral("from a planner thread"));
        return 0.75 * (last - first + 1);
    };
    TPlanningRunSettings how;
    how.Threads = 2;
    TPlanningRun run(*doc, how);
    TPlanningBudget budget;
    budget.Rounds = 2;
    budget.StopAtZeroHard = false;
    EXPECT_EQ(run.RunBlocking(budget), 2);

    ASSERT_TRUE(raised.load());
    ASSERT_EQ(user.Messages, QStringList{QStringLiteral("from a planner thread")});
    ASSERT_EQ(user.On.size(), 1u);
    EXPECT_EQ(user.On[0], owner);
    EXPECT_EQ(&doc->Interaction(), &user);
}

TEST(PlanningRunThreadTest, AQuestionOnAPlannerThreadGetsTheCautiousAnswerWithoutTheUser)
{
    TThreadRecorder user;
    auto doc = FilledSchool(6, user);
    const std::thread::id owner = std::this_thread::get_id();
    std::atomic<int> answer{-1};
    TKoData* d = doc.get();
    doc->TimeSpanOfHours = [d, owner, &answer](int first, int last) {
        int expected = -1;
        if (std::this_thread::get_id() != owner &&
            answer.compare_exchange_strong(expected, static_cast<int>(TAnswer::Yes)))
            answer = static_cast<int>(d->Interaction().Ask(100, 668, TButtons::YesNo));
        return 0.75 * (last - first + 1);
    };
    TPlanningRunSettings how;
    how.Threads = 2;
    TPlanningRun run(*doc, how);
    TPlanningBudget budget;
    budget.Rounds = 1;
    budget.StopAtZeroHard = false;
    run.RunBlocking(budget);
    EXPECT_EQ(answer.load(), static_cast<int>(TAnswer::No));
    EXPECT_TRUE(user.On.empty()) << "the user was not asked from a planner thread";
}
