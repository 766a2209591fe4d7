// Rule files (".trd"): the user rules of a timetable with their blockings,
// to carry them to another timetable. Text in the Windows-1252 code page,
// lines ending in CR LF, fields separated by ";":
//   ScheduleSize;D;H
//   Rule;<initials>;<comment>        for every user rule, followed by
//   v;v;...;v;                       D lines of H block values (-2 .. 2)
#pragma once

#include <QByteArray>
#include <QString>

class TKoData;

// The file's bytes for the document's user rules.
QByteArray RuleFileText(const TKoData& data);
// Writes the file; false (and nothing written) when it cannot be.
bool SaveRuleFile(const TKoData& data, const QString& path);

// What loading a rule file did, or why it did nothing.
struct TRuleFileLoad {
    bool Ok = false;
    // The error box's text: "Error reading file "<path>" line <n>: <line>",
    // a line break and what was wrong.
    QString Error;
    int RulesCreated = 0;
    int RulesChanged = 0;
};

// Reads the whole file first; a file that is damaged anywhere changes
// nothing. Rules with initials the document has are reused, the others are
// made with the file's initials and comment. Days beyond the document's are
// skipped, and of each day the first min(file hours, document hours) values
// are taken. The blockings go in through the blocking editor's write-through
// (TKoData::ResChBlockingChanged), so the fault totals stay exact.
TRuleFileLoad LoadRuleFile(TKoData& data, const QString& path);
// The same for bytes already read (the path only names the file in messages).
TRuleFileLoad LoadRuleFileText(TKoData& data, const QByteArray& bytes, const QString& path);
