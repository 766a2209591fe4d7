// The words for a fault counter as the planner window's table names it
// ("Overbelægning", "Fagrepetition (høj)"), and with the kind of resource it
// counts for ("Lærer: Overbelægning"), for the windows that say which fault a
// change made.
#pragma once

#include "model/bug_counters.h"

#include <QString>

QString CounterCaption(TBugIndex counter);
QString CounterCaptionWithKind(TBugIndex counter);
