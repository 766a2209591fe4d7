// A user for tests: records what the model said and answers from a queue
// (Yes, or Ok, when the queue is empty).
#pragma once

#include "model/interaction.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <utility>
#include <vector>

class TScriptedInteraction : public TInteraction {
public:
    void Inform(int caption, int text) override { Said.push_back({caption, text}); }
    void Error(int caption, int text) override
    {
        Said.push_back({caption, text});
        Errors.push_back(text);
    }
    TAnswer Ask(int caption, int text, TButtons buttons) override
    {
        Said.push_back({caption, text});
        if (Answers.empty())
            return buttons == TButtons::Ok || buttons == TButtons::OkCancel ? TAnswer::Ok : TAnswer::Yes;
        const TAnswer a = Answers.front();
        Answers.pop_front();
        return a;
    }
    void ShowMessage(const QString& text) override { Messages << text; }
    void ShowReport(int caption, const QString& text) override { Reports.push_back({caption, text}); }
    void Beep() override { ++Beeps; }
    void Forget()
    {
        Beeps = 0;
        Said.clear();
        Errors.clear();
        Messages.clear();
        Reports.clear();
    }
    // The texts said so far (informed, errors and questions), in order.
    std::vector<int> Texts() const
    {
        std::vector<int> out;
        for (const auto& [caption, text] : Said) out.push_back(text);
        return out;
    }

    std::vector<std::pair<int, int>> Said; // caption, text
    std::vector<int> Errors;               // texts of error boxes
    std::deque<TAnswer> Answers;
    QStringList Messages;
    std::vector<std::pair<int, QString>> Reports; // caption, lines
    int Beeps = 0;
};
