// How model code asks or tells the user. The UI implements it with message
// boxes; tests give a scripted one.
#pragma once

#include <QString>

enum class TAnswer { Yes, No, Cancel, Ok };
enum class TButtons { Ok, YesNo, YesNoCancel, OkCancel };

class TInteraction {
public:
    virtual ~TInteraction() = default;
    // Caption and message are UI text numbers; the texts take TextParams.
    virtual void Inform(int captionText, int messageText) = 0;
    virtual void Error(int captionText, int messageText) = 0;
    virtual TAnswer Ask(int captionText, int messageText, TButtons buttons) = 0;
    // A fixed (not numbered) message, such as a failure report.
    virtual void ShowMessage(const QString& text) = 0;
    // Lines of a report under a caption (a UI text number); by default shown
    // as a fixed message.
    virtual void ShowReport(int captionText, const QString& text) { ShowMessage(text); }
    // The desktop's default beep (a refused step, such as a line beyond the
    // last line of a cell); silent unless the UI sounds it.
    virtual void Beep() {}
};

// Answers every question with its default (Yes, or Ok) and shows nothing.
class TSilentInteraction : public TInteraction {
public:
    void Inform(int, int) override {}
    void Error(int, int) override {}
    TAnswer Ask(int, int, TButtons b) override
    {
        return b == TButtons::Ok || b == TButtons::OkCancel ? TAnswer::Ok : TAnswer::Yes;
    }
    void ShowMessage(const QString&) override {}
};

// The interaction used by model code when none was given to a document.
TInteraction& DefaultInteraction();
void SetDefaultInteraction(TInteraction* interaction);
