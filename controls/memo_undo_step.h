// Typing in a memo of a timetable view is one undo step: the first change
// after the memo got the focus, or the first change of another lesson's or
// resource's text, records a step of the move history before the document
// takes the text. A step per keystroke would drown the undo list.
#pragma once

#include <QObject>
#include <QString>

class QPlainTextEdit;
class TOpenDocument;

class TMemoUndoStep : public QObject {
public:
    TMemoUndoStep(QPlainTextEdit* memo, TOpenDocument& document);
    // Called before the document takes the memo's text for `target` (the
    // lesson or resource whose text it is). Returns true when a step was
    // recorded.
    bool BeforeWrite(const void* target, const QString& explanation);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TOpenDocument& fDocument;
    const void* fTarget = nullptr;
    bool fRecorded = false;
};
