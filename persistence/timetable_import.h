// Taking settings over from another timetable O into the open one: the
// colours of all resources, the settings of the classes, or the rooms with
// their room groups. Resources correspond by exactly equal names; O is first
// made the size of the open timetable. Each operation appends its report
// lines (the first names the import).
#pragma once

#include <QStringList>

class TKoData;

namespace ImportTexts {
constexpr int Done = 243;          // "Import gennemført", also the report's caption
constexpr int Colours = 96;
constexpr int ClassSettings = 90;
constexpr int Rooms = 477;
constexpr int GroupNotTaken = 242;
constexpr int Members = 366;
} // namespace ImportTexts

void ImportColours(TKoData& data, TKoData& other, QStringList& report);
void ImportClassSettings(TKoData& data, TKoData& other, QStringList& report);
void ImportRooms(TKoData& data, TKoData& other, QStringList& report);
