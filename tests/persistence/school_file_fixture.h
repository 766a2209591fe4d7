// Shared test documents: sample schools prepared the way a loaded document
// looks, and the extras that travel with them.
#pragma once

#include "model/kodata.h"
#include "persistence/timetable_file.h"
#include "samples/school_generator.h"

#include <QByteArray>
#include <memory>

// A sample school with its bindings rebuilt, placed by FillTables, with locks,
// memos, freeze marks, a multi-location set-up and planner state.
std::unique_ptr<TKoData> MakePlacedSchool(TSchoolSize size);
// Labels with bell times, scheduling options off their defaults, a memo and
// overview columns; the labels' clock spans are applied to the document.
TTimetableExtras MakeExtras(TKoData& data);
// Reads with default current settings.
TLoadedTimetable ReadBack(const QByteArray& bytes);
