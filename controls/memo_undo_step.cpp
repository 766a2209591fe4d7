/*
 * Turns typing in a memo into one bookmark in the document's move history per run of edits; a run
 * ends when the memo gets the focus again or a write goes to a different target.
 */
#include "controls/memo_undo_step.h"

#include "document/open_document.h"

#include <QEvent>
#include <QPlainTextEdit>

TMemoUndoStep::TMemoUndoStep(QPlainTextEdit* memo, TOpenDocument& document)
    : QObject(memo), fDocument(document)
{
    memo->installEventFilter(this);
}

bool TMemoUndoStep::BeforeWrite(const void* target, const QString& explanation)
{
    if (fRecorded && target == fTarget) return false;
    fDocument.Moves().AddBookMark(explanation);
    fRecorded = true;
    fTarget = target;
    return true;
}

bool TMemoUndoStep::eventFilter(QObject* watched, QEvent* event)
{
    // The flag is cleared on focus-in, so the next write records a new step even for the same
    // target.
    if (event->type() == QEvent::FocusIn) fRecorded = false;
    return QObject::eventFilter(watched, event);
}
