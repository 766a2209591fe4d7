// Points the program's settings store at an INI file in a temporary folder
// and starts the process-wide settings records from their defaults, so that
// no test reads or writes the user's own settings.
#pragma once

#include "model/interaction.h"
#include "persistence/program_settings.h"
#include "persistence/settings_store.h"
#include "persistence/table_options.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class TSettingsSandbox {
public:
    TSettingsSandbox()
    {
        QStandardPaths::setTestModeEnabled(true);
        EXPECT_TRUE(fDir.isValid());
        // Anything that opens a native or INI store by organisation name
        // lands in the temporary folder as well.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, fDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, fDir.path());
        SetGreloSettingsFile(IniFile());
        ProgramSettings = TProgramSettings();
        TableOptions = TTableOptions();
    }
    ~TSettingsSandbox()
    {
        SetGreloSettingsFile(QString());
        ProgramSettings = TProgramSettings();
        TableOptions = TTableOptions();
    }
    TSettingsSandbox(const TSettingsSandbox&) = delete;
    TSettingsSandbox& operator=(const TSettingsSandbox&) = delete;

    QString Path() const { return fDir.path(); }
    QString IniFile() const { return fDir.filePath(QStringLiteral("grelo.ini")); }
    // A fresh view of the store, as another run of the program would see it.
    std::unique_ptr<QSettings> Store() const { return std::make_unique<QSettings>(IniFile(), QSettings::IniFormat); }

private:
    QTemporaryDir fDir;
};

// Records what model code shows and answers questions from a queue (Yes when
// the queue is empty).
class TRecordingInteraction : public TInteraction {
public:
    struct TCall {
        char Kind; // 'I'nform, 'E'rror, 'A'sk, 'M'essage
        int Caption;
        int Text;
        QString Message;
    };
    void Inform(int c, int t) override { Calls.push_back({'I', c, t, {}}); }
    void Error(int c, int t) override { Calls.push_back({'E', c, t, {}}); }
    TAnswer Ask(int c, int t, TButtons) override
    {
        Calls.push_back({'A', c, t, {}});
        if (Answers.isEmpty()) return TAnswer::Yes;
        return Answers.takeFirst();
    }
    void ShowMessage(const QString& text) override { Calls.push_back({'M', 0, 0, text}); }

    QStringList Messages() const
    {
        QStringList out;
        for (const TCall& c : Calls)
            if (c.Kind == 'M') out << c.Message;
        return out;
    }
    QList<int> Asked() const
    {
        QList<int> out;
        for (const TCall& c : Calls)
            if (c.Kind == 'A') out << c.Text;
        return out;
    }

    std::vector<TCall> Calls;
    QList<TAnswer> Answers;
};

// Installs a recording interaction as the default for the life of the object.
class TDefaultInteractionScope {
public:
    explicit TDefaultInteractionScope(TInteraction* i) { SetDefaultInteraction(i); }
    ~TDefaultInteractionScope() { SetDefaultInteraction(nullptr); }
};
