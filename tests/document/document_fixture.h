// The open-document layer without widgets: settings, timetables and undo
// files in a temporary folder, the scripted user, and listeners that record
// what they heard and what the document held when they heard it.
#pragma once

#include "tests/persistence/grelo_sandbox.h"
#include "tests/support/core_app.h"
#include "tests/support/scripted_interaction.h"
#include "document/open_document.h"

#include <QObject>
#include <memory>
#include <vector>

// A window in miniature: it hears the layer's announcements.
class TListener {
public:
    explicit TListener(TOpenDocument& document)
    {
        QObject::connect(&document, &TOpenDocument::changed, &fContext, [this, &document](TDocumentChanges kinds) {
            Heard.push_back(kinds);
            Lessons.push_back(document.Data() ? document.Data()->ToupleList.Count() : -1);
        });
    }
    // Every kind heard, together.
    TDocumentChanges All() const
    {
        TDocumentChanges all;
        for (TDocumentChanges k : Heard) all |= k;
        return all;
    }

    std::vector<TDocumentChanges> Heard;
    std::vector<int> Lessons; // lessons of the open document at each announcement (-1: none open)

private:
    QObject fContext;
};

class DocumentFixture : public ::testing::Test {
protected:
    DocumentFixture()
    {
        EnsureCoreApp();
        sandbox.Attach(document.Holder());
        GreloUI().Interaction = &ui;
        SetDefaultInteraction(&ui);
    }
    ~DocumentFixture() override { SetDefaultInteraction(nullptr); }

public:
    // A filled school written to the timetable folder as the program writes
    // it after reading it; the open document stays as it is.
    QString WriteSchool(const QString& name, const std::function<void(TKoData&)>& change = {})
    {
        const QString path = sandbox.Path(name);
        {
            TGrelo g(path);
            g.MainData = MakeSchool(TSchoolSize::S, 1);
            ApplyLabelsToDocument(ProgramSettings.sGrelo, *g.MainData);
            g.MainData->FillTables();
            if (change) change(*g.MainData);
            EXPECT_TRUE(g.SavetoFile(false));
        }
        TGrelo read(path);
        EXPECT_TRUE(read.LoadFromFile(false));
        EXPECT_TRUE(read.SavetoFile(false));
        ui.Forget();
        return path;
    }
    // The school opened through the layer, the user's record cleared.
    void OpenSchool(const QString& name = QStringLiteral("skole.grl"))
    {
        ASSERT_TRUE(document.Open(WriteSchool(name), true));
        ui.Forget();
    }
    // The first placed binding that may move.
    TTouple* MovableBinding() const
    {
        for (TTouple* t : document.Data()->ToupleList)
            if (t->IsStart() && t->Scheduled() && !t->Unmovable()) return t;
        return nullptr;
    }

    TGreloSandbox sandbox;
    TScriptedInteraction ui;
    // After the sandbox: the undo histories live in its temporary folder.
    TOpenDocument document;
};
