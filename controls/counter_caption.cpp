/*
 * Turns a fault counter into words. The caption is the label of the first planner row that shows
 * the counter, with a priority suffix on some rows, or else the counter's own name. The second
 * function puts a resource-kind word in front, chosen from that name.
 */
#include "controls/counter_caption.h"

#include "model/ui_texts.h"
#include "persistence/scheduling_levels.h"

QString CounterCaption(TBugIndex counter)
{
    // The labels of the planner window's rows, in row order.
    static const int labels[SchedulingCounterRows] = {205, 1000, 1001, 1002, 1003, 453, 47,  452, 46,  1004, 1005, 1006,
                                                      584, 584,  576,  1007, 1008, 205, 608, 609, 1000, 1009, 1003, 453,
                                                      47,  452,  46,   412,  1004, 1005, 453, 452, 412, 453,  452,  412};
    // The first matching row wins, so a counter that appears on several rows always takes the
    // label of the earliest one.
    for (int row = 0; row < SchedulingCounterRows; ++row) {
        if (SchedulingCounter(row) != counter) continue;
        // Rows 12 and 30 to 32 get the suffix with text 222. Rows 13 and 33 onward get the suffix
        // with text 352. Every other row has no suffix.
        QString text = GetUIText(labels[row]);
        // Subject repetitions and rooms come in a high and a low priority.
        if (row == 12 || row == 13 || row >= 30)
            text += QStringLiteral(" (") + GetUIText(row == 12 || (row >= 30 && row < 33) ? 222 : 352) + QLatin1Char(')');
        return text;
    }
    // A counter on no row falls back to its raw name from TBugCounters::Names.
    return QString::fromLatin1(TBugCounters::Names[static_cast<size_t>(counter)]);
}

QString CounterCaptionWithKind(TBugIndex counter)
{
    const QString name = QString::fromLatin1(TBugCounters::Names[static_cast<size_t>(counter)]);
    int kind = 0;
    // A name starting "Clas", "Teacher" or "AllowedTeacher", or "Room" gets a prefix. Any other
    // name gets the bare caption.
    if (name.startsWith(QLatin1String("Clas"))) kind = 87;
    else if (name.startsWith(QLatin1String("Teacher")) || name.startsWith(QLatin1String("AllowedTeacher"))) kind = 606;
    else if (name.startsWith(QLatin1String("Room"))) kind = 473;
    return kind ? GetUIText(kind) + QStringLiteral(": ") + CounterCaption(counter) : CounterCaption(counter);
}
