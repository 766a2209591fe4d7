// Writes a small timetable file of any kind value by value, in the layout of
// that kind, so that tests can check what the reader makes of older layouts.
//
// The school: teacher "AB"; classes "1a", "1b" and the teaching group "1H"
// of both; subject "DA"; room group "HAL" with member "HAL1"; user rule
// "EFTM"; period "AAR" (from kind 31); lesson 0 of 1a with AB, DA, HAL1 and
// EFTM placed at day 2, hour 3; lesson 1 of 1H with srNotFollowingDays,
// disabled and unplaced. The knobs below change single values.
#pragma once

#include "persistence/file_kinds.h"

#include <QByteArray>
#include <QString>
#include <vector>

class TValueWriter;

struct TKindFileBuilder {
    explicit TKindFileBuilder(TFileIDTypes kind) : Kind(kind) {}
    QByteArray Build() const;

    TFileIDTypes Kind;
    QString Version;        // empty: the kind's version string
    int Days = 6, Hours = 7; // the document's size
    // What the header says when the planning state (kind 20 on) gives the size.
    int HeaderDays = 5, HeaderHours = 8;
    QString HeaderVersionText = QStringLiteral("KO2022_0");
    QString HeaderOwner = QStringLiteral("Skolen");
    std::vector<int> Priorities;  // empty: 38 values 100, 101, ...
    std::vector<int> KeepValues;  // same count as Priorities; empty: 200, 201, ...
    std::vector<int> ClassMembers{1, 2}; // of 1H, class IDs
    int RoomGroup = 1;                    // of HAL1, a room ID
    int HallGroup = -1;                   // of HAL
    int Hall1Capacity = 2;
    bool Hall1IsGroup = false;            // though no room names it as its group
    int TeacherOfLesson0 = 1;
    int StartOfLesson1 = 1;
    int NextOfLesson0 = -1, NextOfLesson1 = -1, ConcurrentOfLesson0 = -1;
    int OffsetOfLesson1 = 0;
    int RuleOfLesson0 = -1; // -1: the user rule's ID of the kind (5 up to kind 23, then 6)
    int RuleOfLesson1 = 4;
    int TeacherCount = 1;   // as stored; records written stay one
    int TeacherGridRows = 0; // rows stored for AB's blocking grid (0: the days); elements stay days x hours
};
