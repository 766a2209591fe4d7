// The main window's toolbar images, drawn in code (32 x 32). The index of an
// image is the tag of the command bookmarks its button records, so the undo
// list shows the image of the command it undoes.
#pragma once

#include <QIcon>

enum TToolImage : int {
    tiOpen = 0,
    tiSaveAs,
    tiUndo,
    tiRessources,
    tiBindings,
    tiSearch,
    tiSingleTable,
    tiMultiTable,
    tiFillTable,
    tiLogicReport,
    tiPlanner,
    tiPrint,
    ToolImageCount
};

QIcon ToolImage(int index);
