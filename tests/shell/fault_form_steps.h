// Going to a fault from the fault list as a user does: the fault's row made
// current, then Enter.
#pragma once

#include "planning_ui/fault_form.h"
#include "planning/fault_list.h"

#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

inline bool SameFault(const TFaultObject& a, const TFaultObject& b)
{
    // Faults are matched by these five fields, not by identity, so a copy of a listed fault still
    // finds its row.
    return a.Ressource == b.Ressource && a.DayNumber == b.DayNumber && a.HourNumber == b.HourNumber &&
           a.Desc == b.Desc && a.Found == b.Found;
}

inline void GoToListedFault(TFaultForm* form, const TFaultObject& target)
{
    QTreeWidget* list = form->List();
    int row = -1;
    // The position in Faults() is used as the top-level row, so the list must show the faults in
    // that order.
    for (size_t i = 0; i < form->Faults().size() && row < 0; ++i)
        if (SameFault(form->Faults()[i], target)) row = static_cast<int>(i);
    if (row < 0) {
        ADD_FAILURE() << "the fault is not listed";
        // Rejected on failure so the test does not stay on the form.
        form->reject();
        return;
    }
    list->setCurrentItem(list->topLevelItem(row));
    QTest::keyClick(list, Qt::Key_Return);
    // Going to a fault closes the form; if it is still visible, Enter did nothing.
    if (form->isVisible()) {
        ADD_FAILURE() << "Enter did not go to the fault";
        form->reject();
    }
}
