// The windows of the bindings on the offscreen platform: a small school as
// the open document (settings, timetables and undo files in a temporary
// folder), the scripted user for the model's messages, real message boxes of
// the windows answered by a driver, and drags delivered to their target as
// the platform would deliver them.
#pragma once

#include "bindings/binding_creator.h"
#include "bindings_ui/touple_drag.h"
#include "tests/model/fault_recount.h"
#include "model/kodata.h"
#include "tests/model/school_builder_fixture.h"
#include "tests/persistence/grelo_sandbox.h"
#include "persistence/timetable_file.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/modal_driver.h"
#include "tests/support/offscreen_app.h"
#include "document/open_document.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Delivers the drags of the program to one target widget at one point
// (enter, move, drop), as the platform does, and records each drag.
class TDragDelivery {
public:
    TDragDelivery() { ToupleDragRunner = [this](QDrag& drag) { return Deliver(drag); }; }
    ~TDragDelivery() { ToupleDragRunner = nullptr; }

    // Where the next drags are dropped (nullptr: nowhere, the drag is cancelled).
    QPointer<QWidget> Target;
    QPoint At;
    // Per drag: the lesson its source named at the time of the drop, and its cursor.
    struct TSeen {
        TTouple* Touple = nullptr;
        TDragCursorKind Cursor = TDragCursorKind::Single;
        bool Accepted = false;
    };
    std::vector<TSeen> Seen;

private:
    Qt::DropAction Deliver(QDrag& drag)
    {
        TSeen seen;
        seen.Cursor = DragCursorOf(drag);
        TToupleDragSource* source = ToupleDragSourceOf(drag.source(), drag.mimeData());
        seen.Touple = source ? source->DraggedTouple() : nullptr;
        Qt::DropAction action = Qt::IgnoreAction;
        if (Target) {
            QDragEnterEvent enter(At, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(Target, &enter);
            if (enter.isAccepted()) {
                QDragMoveEvent move(At, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(Target, &move);
                if (move.isAccepted()) {
                    QDropEvent drop(QPointF(At), Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
                    QCoreApplication::sendEvent(Target, &drop);
                    if (drop.isAccepted()) action = Qt::MoveAction;
                }
            }
        }
        seen.Accepted = action != Qt::IgnoreAction;
        Seen.push_back(seen);
        return action;
    }
};

class BindingWindowsFixture : public ::testing::Test {
protected:
    BindingWindowsFixture()
    {
        EnsureOffscreenApp();
        sandbox.Attach(document.Holder());
        SetDefaultInteraction(&ui);
        // As the program does at start-up: documents read rebuild their bindings.
        if (!TKoData::RebuildBindingsHook) TKoData::RebuildBindingsHook = RebuildAllBindings;
    }
    ~BindingWindowsFixture() override
    {
        SetDefaultInteraction(nullptr);
        EXPECT_TRUE(driver.Unexpected.isEmpty()) << driver.Unexpected.join(QLatin1Char('\n')).toStdString();
    }

    // The built school becomes the open document (fault baseline set, the
    // scripted user asked by the model).
    TKoData& Open(TSchoolBuilder& school, const QString& name = QStringLiteral("skole.grl"))
    {
        auto g = std::make_unique<TGrelo>(sandbox.Path(name));
        g->MainData = school.Take();
        g->MainData->SetInteraction(&ui);
        TGrelo* opened = OpenDocument().Replace(std::move(g));
        return *opened->MainData;
    }
    TKoData& Data() { return *document.Data(); }
    // The document as its file would hold it.
    QByteArray Saved() { return WriteTimetable(Data(), TTimetableExtras{}); }
    // The file of the document as it comes back from saving and reading it
    // (reading rebuilds the bindings, which leaves derived fields in their
    // read form), as a restored undo step or a reopened file holds it.
    static QByteArray Reread(const QByteArray& file)
    {
        TLoadedTimetable read = ReadTimetable(file, TTimetableExtras{});
        return WriteTimetable(*read.Data, TTimetableExtras{});
    }

    TGreloSandbox sandbox;
    TOpenDocument document;
    TScriptedInteraction ui;
    TModalDriver driver;
    TDragDelivery drags;
};
