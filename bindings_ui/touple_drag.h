// Running a drag of a lesson from a control of this program: the drag's data
// (ToupleMimeType), the two drag pictures (one lesson, several lessons) and
// the call that runs the drag. The drag is run through ToupleDragRunner when
// one is set (a test delivers the drag events to the target itself, as the
// platform would), otherwise by QDrag::exec.
#pragma once

#include "bindings/touple_drag_source.h"

#include <QString>
#include <Qt>
#include <functional>

class QDrag;
class QDropEvent;
class QMimeData;
class QObject;
class QPixmap;

// What the drag cursor shows: one lesson, or a block of several.
enum class TDragCursorKind { Single, Multi };

// The data of a lesson drag: ToupleMimeType with the lesson's name as text.
QMimeData* NewToupleMimeData(const TTouple* touple);
QPixmap DragCursorPixmap(TDragCursorKind kind);
// The drag's cursor kind, as the drag carries it (property "cursorKind").
TDragCursorKind DragCursorOf(const QDrag& drag);

// Runs the drag (drag.exec unless a runner is set) and returns what the
// target did. The drag's cursor picture and kind are set first.
Qt::DropAction ExecToupleDrag(QDrag& drag, TDragCursorKind cursor, Qt::DropActions actions = Qt::MoveAction);
inline std::function<Qt::DropAction(QDrag&)> ToupleDragRunner;

// The source of a lesson drag that a drop target sees: the control the drag
// started from when it is a TToupleDragSource and the data is a lesson drag,
// else nil.
TToupleDragSource* ToupleDragSourceOf(const QDropEvent* event);
TToupleDragSource* ToupleDragSourceOf(QObject* source, const QMimeData* data);
// The lesson being dragged (nil when the drag is no lesson drag of this program).
TTouple* DraggedToupleOf(const QDropEvent* event);
