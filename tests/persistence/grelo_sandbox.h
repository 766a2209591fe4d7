// A sandbox for the document procedures: settings in a temporary INI, a
// temporary folder for timetables (also the timetable and backup folder and,
// through TMPDIR, the temporary folder), a recording interaction for messages
// and a clean process-wide state before and after. The document it opens and
// changes is held in its own slot, or by the open-document layer a window
// fixture attaches.
#pragma once

#include "bindings/binding_creator.h"
#include "model/kodata.h"
#include "model/ui_texts.h"
#include "persistence/grelo_document.h"
#include "persistence/grelo_workflow.h"
#include "persistence/program_settings.h"
#include "samples/school_generator.h"
#include "qt_print.h"
#include "settings_sandbox.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

class TGreloSandbox {
public:
    TGreloSandbox()
    {
        TKoData::RebuildBindingsHook = RebuildAllBindings;
        EXPECT_TRUE(fFolder.isValid());
        fOldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", fFolder.path().toUtf8());
        ProgramSettings.SetFolders(fFolder.path(), fFolder.path());
        ProgramSettings.sProgram.AutoAppendTimeStampToFilename = false;
        Reset();
        GreloUI().Interaction = &Ui;
        sActive = this;
    }
    ~TGreloSandbox()
    {
        if (sActive == this) sActive = nullptr;
        fSlot.ReplaceGrelo(nullptr);
        Reset();
        GreloUI() = TGreloUI();
        if (fOldTmp.isNull()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", fOldTmp);
    }
    TGreloSandbox(const TGreloSandbox&) = delete;
    TGreloSandbox& operator=(const TGreloSandbox&) = delete;

    // Who holds the document of the helpers below.
    TGreloHolder& Holder() { return fHolder ? *fHolder : fSlot; }
    // The document held (nullptr: none).
    static TGrelo* Current() { return sActive ? sActive->Holder().HeldGrelo() : nullptr; }
    // The helpers open and change the document of this holder (a window
    // fixture's open-document layer, which must outlive their use).
    void Attach(TGreloHolder& holder) { fHolder = &holder; }

    QString Path(const QString& name) const { return fFolder.filePath(name); }
    QStringList Files() const { return QDir(fFolder.path()).entryList(QDir::Files, QDir::Name); }

    // A small school, filled, as the current document named `name`.
    TGrelo& OpenSchool(const QString& name, TSchoolSize size = TSchoolSize::S)
    {
        auto g = std::make_unique<TGrelo>(Path(name));
        g->MainData = MakeSchool(size, 1);
        ApplyLabelsToDocument(ProgramSettings.sGrelo, *g->MainData);
        g->MainData->FillTables();
        return *Holder().Hold(std::move(g));
    }

    // Moves the first placed, movable binding of the current document to
    // another day: a change of the document.
    static void ChangeSomething()
    {
        TKoData& d = *Current()->MainData;
        for (TTouple* t : d.ToupleList)
            if (t->IsStart() && t->Scheduled() && !t->Unmovable()) {
                d.ResetDeltaVars();
                d.RemoveModule(t);
                d.UpdateTotals();
                return;
            }
        FAIL() << "no placed binding to change";
    }

    // Day and hour of every lesson of the current document, in list order.
    static std::vector<std::pair<int, int>> Placements()
    {
        std::vector<std::pair<int, int>> p;
        for (TTouple* t : Current()->MainData->ToupleList) p.emplace_back(t->Day(), t->Hour());
        return p;
    }

    static QByteArray Bytes(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void Write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Numbers of the UI texts shown (not asked) so far.
    QList<int> Shown() const
    {
        QList<int> out;
        for (const auto& c : Ui.Calls)
            if (c.Kind == 'I' || c.Kind == 'E') out << c.Text;
        return out;
    }

    TRecordingInteraction Ui;

private:
    static void Reset()
    {
        WriteFailedThisSession = false;
        TGrelo::Reader = nullptr;
        TGrelo::SaveDeviceHook = nullptr;
        TGrelo::OnAwake = nullptr;
        TextParams.fill(QString());
    }

    static inline TGreloSandbox* sActive = nullptr;
    TSettingsSandbox fSettings;
    QTemporaryDir fFolder;
    TGreloSlot fSlot;
    TGreloHolder* fHolder = nullptr;
    QByteArray fOldTmp;
};

// A device that passes writes on to its target until a number of bytes has
// gone through, and then refuses them (a disk that fills up).
class TFailingDevice : public QIODevice {
public:
    TFailingDevice(QIODevice& target, qint64 failAfter) : fTarget(target), fLeft(failAfter)
    {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (size > fLeft) return -1;
        fLeft -= size;
        return fTarget.write(data, size);
    }

private:
    QIODevice& fTarget;
    qint64 fLeft;
};
