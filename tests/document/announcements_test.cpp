// Every change of the open document reaches every listener once, with its
// kind, after the change is complete.
#include "document_fixture.h"

#include "persistence/program_settings.h"

#include <QThread>
#include <stdexcept>
#include <thread>

namespace {
// A change made through the layer, the way a window or command makes it.
struct TChangeCase {
    // Used both as the printed parameter and as the generated test name, so it must hold only
    // letters, digits and underscores.
    const char* Name;
    // The flag the announcement must contain; other flags may come with it, since the test uses
    // testFlag.
    TDocumentChange Kind;
    // Runs before the listeners listen (setting the scene).
    std::function<void(DocumentFixture&, TOpenDocument&)> Before;
    // Runs after both listeners are attached; it must cause exactly one announcement.
    std::function<void(DocumentFixture&, TOpenDocument&)> Change;
};

// Lets gtest print a failing case by its name rather than by its bytes.
void PrintTo(const TChangeCase& c, std::ostream* os) { *os << c.Name; }

class AnnouncementTest : public DocumentFixture, public ::testing::WithParamInterface<TChangeCase> {};

// First start of a binding that is placed and not unmovable, or nullptr when the school has none.
TTouple* Movable(TOpenDocument& doc)
{
    for (TTouple* t : doc.Data()->ToupleList)
        if (t->IsStart() && t->Scheduled() && !t->Unmovable()) return t;
    return nullptr;
}
} // namespace

TEST_P(AnnouncementTest, ReachesTwoListenersOnceWithItsKind)
{
    const TChangeCase& c = GetParam();
    OpenSchool();
    if (c.Before) c.Before(*this, document);
    // Clears what the scripted user recorded while the scene was set, so only the change is
    // counted.
    ui.Forget();
    // Both listeners are made after Before, so announcements from setting the scene are not heard.
    TListener view(document), faultList(document);
    c.Change(*this, document);
    for (const TListener* l : {&view, &faultList}) {
        // Exactly one announcement per listener: neither none nor one per step of the change.
        ASSERT_EQ(l->Heard.size(), 1u) << c.Name;
        EXPECT_TRUE(l->Heard[0].testFlag(c.Kind)) << c.Name << ": heard " << l->Heard[0].toInt();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, AnnouncementTest,
    ::testing::Values(
        TChangeCase{"PlacementThroughTheMoveHistory", TDocumentChange::Placements, {},
                    [](DocumentFixture&, TOpenDocument& d) { d.Moves().PlaceTouple(Movable(d), 0, 0); }},
        TChangeCase{"ResourceEdit", TDocumentChange::Resources, {},
                    [](DocumentFixture&, TOpenDocument& d) {
                        // The change goes through Change, which announces the given kind once the
                        // lambda returns.
                        d.Change(TDocumentChange::Resources,
                                 [](TKoData& k) { k.TeacherList[1]->ResName = QStringLiteral("NY"); });
                    }},
        TChangeCase{"ResourcesImportedFromAnotherTimetable", TDocumentChange::Resources,
                    [](DocumentFixture& f, TOpenDocument& d) {
                        // The other file differs only in the second teacher's colour, which is
                        // what the import takes over.
                        const QString other = f.WriteSchool(QStringLiteral("andet.grl"),
                                                            [](TKoData& k) { k.TeacherList[1]->Color = 0x0000FF; });
                        // The file chooser is replaced so the import reads the file just written
                        // without a dialog.
                        d.Files().ChooseOpenName = [other](const QString&) { return other; };
                    },
                    [](DocumentFixture&, TOpenDocument& d) { d.ImportFromOtherTimetable(6); }},
        TChangeCase{"DocumentReplacedByOpen", TDocumentChange::Replaced,
                    [](DocumentFixture& f, TOpenDocument&) { f.WriteSchool(QStringLiteral("andet.grl")); },
                    [](DocumentFixture& f, TOpenDocument& d) {
                        d.Open(f.sandbox.Path(QStringLiteral("andet.grl")), true);
                    }},
        TChangeCase{"DocumentReplacedByUndoToABookmark", TDocumentChange::Replaced,
                    [](DocumentFixture&, TOpenDocument& d) {
                        // The bookmark is recorded before the move, so undoing to bookmark 0
                        // brings back the document from before it.
                        d.RecordCommandBookmark({QStringLiteral("før"), -1});
                        // The move is made with bookmark recording of the move history turned off.
                        d.Moves().FRecordBookmarks = false;
                        d.Moves().PlaceTouple(Movable(d), 0, 0);
                    },
                    [](DocumentFixture&, TOpenDocument& d) { d.UndoToBookmark(0, {QStringLiteral("fortryd"), -1}); }},
        TChangeCase{"DocumentReplacedByUndoingAMove", TDocumentChange::Replaced,
                    [](DocumentFixture&, TOpenDocument& d) { d.Moves().PlaceTouple(Movable(d), 0, 0); },
                    [](DocumentFixture&, TOpenDocument& d) { d.Moves().UndoLast(); }},
        TChangeCase{"DocumentClosed", TDocumentChange::Replaced, {},
                    [](DocumentFixture&, TOpenDocument& d) { d.Close(); }},
        TChangeCase{"TablesFilled", TDocumentChange::Placements,
                    [](DocumentFixture&, TOpenDocument& d) { d.EmptyTables(); },
                    [](DocumentFixture&, TOpenDocument& d) { d.FillTables(); }},
        TChangeCase{"AllBindingsDeleted", TDocumentChange::Bindings, {},
                    [](DocumentFixture&, TOpenDocument& d) { d.DeleteAllBindings({QStringLiteral("slet"), -1}); }},
        TChangeCase{"Resized", TDocumentChange::LabelsAndSize, {},
                    [](DocumentFixture&, TOpenDocument& d) {
                        // One period more with the same number of hours, which changes only the
                        // size.
                        d.Resize(d.Data()->Greloperiod() + 1, d.Data()->Grelotimer());
                    }},
        TChangeCase{"EditingTableFilled", TDocumentChange::Session, {},
                    [](DocumentFixture&, TOpenDocument& d) { d.SetHoldingBoxesInUse(1); }}),
    [](const ::testing::TestParamInfo<TChangeCase>& info) { return std::string(info.param.Name); });

TEST_F(DocumentFixture, AListenerHearsTheFinishedChangeNotTheStepsOnTheWay)
{
    OpenSchool();
    // Both schools come from WriteSchool with the same builder arguments, so the reopened school
    // has this same count.
    const int lessons = document.Data()->ToupleList.Count();
    const QString other = WriteSchool(QStringLiteral("andet.grl"));
    TListener view(document);
    // Opening closes the open document and reads another: one announcement,
    // when the new one is complete.
    ASSERT_TRUE(document.Open(other, true));
    ASSERT_EQ(view.Heard.size(), 1u);
    EXPECT_TRUE(view.Heard[0].testFlag(TDocumentChange::Replaced));
    // The count taken when the listener heard matches the new school, so the announcement came
    // after it was read in full.
    EXPECT_EQ(view.Lessons[0], lessons);

    // An edit that fails half-way is announced all the same: the document
    // may have changed before it failed.
    view.Heard.clear();
    // Change lets the lambda's exception propagate after announcing.
    EXPECT_THROW(document.Change(TDocumentChange::Resources,
                                 [](TKoData&) { throw std::runtime_error("half-way"); }),
                 std::runtime_error);
    ASSERT_EQ(view.Heard.size(), 1u);
    // Exactly the kind given, with no other flag added.
    EXPECT_EQ(view.Heard[0], TDocumentChanges(TDocumentChange::Resources));

    // Without a document nothing runs and nothing is announced.
    ASSERT_TRUE(document.Close());
    view.Heard.clear();
    bool ran = false;
    // With no document, Change returns false without calling the lambda.
    EXPECT_FALSE(document.Change(TDocumentChange::Resources, [&ran](TKoData&) { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(view.Heard.empty());
}

// No school is opened: an announcement needs no document.
TEST_F(DocumentFixture, AnAnnouncementFromAnotherThreadArrivesOnTheDocumentsThread)
{
    TListener view(document);
    Qt::HANDLE heardOn = nullptr;
    // The context object lives on the test's thread, so the connection queues the call to that
    // thread.
    QObject context;
    QObject::connect(&document, &TOpenDocument::changed, &context,
                     [&heardOn](TDocumentChanges) { heardOn = QThread::currentThreadId(); });
    // The worker announces and ends before any event is processed, so nothing is heard until the
    // loop runs.
    std::thread worker([this] { document.Announce(TDocumentChange::PlanningState); });
    worker.join();
    // The queued announcement arrives only once events are processed; this waits until the
    // listener has heard.
    ASSERT_TRUE(ProcessEventsUntil([&view] { return !view.Heard.empty(); }));
    EXPECT_EQ(heardOn, QThread::currentThreadId());
    EXPECT_EQ(view.Heard[0], TDocumentChanges(TDocumentChange::PlanningState));
}

TEST_F(DocumentFixture, TheLatestLayerIsTheProgramsAndTheOneBehindComesBackWhenItGoes)
{
    OpenSchool();
    TGrelo* mine = document.Grelo();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(OpenDocument().Grelo(), mine);
    {
        // A newly built layer becomes the one OpenDocument() returns, and it starts without a
        // document.
        TOpenDocument inFront;
        EXPECT_EQ(&OpenDocument(), &inFront);
        EXPECT_EQ(OpenDocument().Grelo(), nullptr);
        // The sandbox is pointed at the front layer to open the other school there, then pointed
        // back at the test's own layer.
        sandbox.Attach(inFront.Holder());
        sandbox.OpenSchool(QStringLiteral("andet.grl"));
        sandbox.Attach(document.Holder());
        EXPECT_NE(OpenDocument().Grelo(), nullptr);
        EXPECT_EQ(OpenDocument().Grelo(), inFront.Grelo());
        EXPECT_EQ(document.Grelo(), mine);
    }
    // When the front layer is destroyed, OpenDocument() returns to the layer behind it with its
    // document unchanged.
    EXPECT_EQ(&OpenDocument(), &document);
    EXPECT_EQ(OpenDocument().Grelo(), mine);
}
