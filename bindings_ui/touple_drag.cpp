/*
 * Wraps a lesson (touple) for drag and drop. It builds the MIME payload from the touple's string
 * form and paints a cursor of one or three cards. It runs the drag and keeps its source control in
 * a file-wide pointer while it runs. Drop handlers later resolve an event back to the source
 * control and its dragged touple, even when a runner delivered the drop.
 */
#include "bindings_ui/touple_drag.h"

#include "model/touple.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

namespace {
// The control a lesson drag of this program started from, while it runs: a
// drop event delivered without the platform's drag manager (a runner) names
// no source of its own.
QPointer<QObject> gRunningDragSource;
} // namespace

QMimeData* NewToupleMimeData(const TTouple* touple)
{
    auto* data = new QMimeData;
    // A null touple still sets the format, with an empty payload, so ToupleDragSourceOf accepts
    // its drops.
    data->setData(QString::fromLatin1(ToupleMimeType), touple ? touple->ToString().toUtf8() : QByteArray());
    if (touple) data->setText(touple->ToString());
    return data;
}

QPixmap DragCursorPixmap(TDragCursorKind kind)
{
    QPixmap pm(28, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(40, 40, 90));
    auto card = [&p](int x, int y) {
        p.setBrush(QColor(212, 212, 228));
        p.drawRect(x, y, 16, 11);
        p.drawLine(x + 3, y + 4, x + 12, y + 4);
        p.drawLine(x + 3, y + 7, x + 10, y + 7);
    };
    // Multi stacks three cards offset diagonally by 4 pixels each. Single draws only the middle
    // one.
    if (kind == TDragCursorKind::Multi) {
        card(10, 1);
        card(6, 6);
        card(2, 11);
    } else {
        card(6, 6);
    }
    return pm;
}

TDragCursorKind DragCursorOf(const QDrag& drag)
{
    // Any other value, including an unset property, reads as Single.
    return drag.property("cursorKind").toInt() == static_cast<int>(TDragCursorKind::Multi) ? TDragCursorKind::Multi
                                                                                          : TDragCursorKind::Single;
}

Qt::DropAction ExecToupleDrag(QDrag& drag, TDragCursorKind cursor, Qt::DropActions actions)
{
    drag.setProperty("cursorKind", static_cast<int>(cursor));
    drag.setPixmap(DragCursorPixmap(cursor));
    // Saved and restored so that a drag started inside another leaves the outer drag's source in
    // place.
    const QPointer<QObject> before = gRunningDragSource;
    gRunningDragSource = drag.source();
    // When set, a runner replaces the platform's exec. Move is the default action.
    const Qt::DropAction done = ToupleDragRunner ? ToupleDragRunner(drag) : drag.exec(actions, Qt::MoveAction);
    gRunningDragSource = before;
    return done;
}

TToupleDragSource* ToupleDragSourceOf(QObject* source, const QMimeData* data)
{
    if (!source || !data || !data->hasFormat(QString::fromLatin1(ToupleMimeType))) return nullptr;
    // Yields null when the source control is no TToupleDragSource.
    return dynamic_cast<TToupleDragSource*>(source);
}

TToupleDragSource* ToupleDragSourceOf(const QDropEvent* event)
{
    if (!event) return nullptr;
    // Falls back to the running drag's source when the event names none.
    QObject* source = event->source() ? event->source() : gRunningDragSource.data();
    return ToupleDragSourceOf(source, event->mimeData());
}

TTouple* DraggedToupleOf(const QDropEvent* event)
{
    TToupleDragSource* s = ToupleDragSourceOf(event);
    return s ? s->DraggedTouple() : nullptr;
}
