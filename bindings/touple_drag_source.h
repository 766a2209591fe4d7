// Dragging lessons inside the program. Every drag of a lesson (from a binding
// list box, a timetable grid or an editing table) carries ToupleMimeType, and
// the control it started from implements TToupleDragSource: a drop target
// casts the drop event's source to it and asks for the lesson, so that it can
// decide by where the lesson comes from (placing from the list, moving within
// the grid, taking it back to the list).
#pragma once

class TTouple;

inline constexpr char ToupleMimeType[] = "application/x-grelo-touple";

enum class TToupleDragKind {
    BindingList,  // a binding list box: the current binding, or one lesson with Ctrl
    Grid,         // a timetable view's grid (normal view or overview)
    EditingTable, // a panel of an editing table
};

class TToupleDragSource {
public:
    virtual ~TToupleDragSource() = default;
    // The lesson being dragged; nil when no drag is under way.
    virtual TTouple* DraggedTouple() const = 0;
    virtual TToupleDragKind DragKind() const = 0;
};
