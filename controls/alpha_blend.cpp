/*
 * Keeps a window's opacity tied to whether it is active. An event filter, owned by the window,
 * sets the opacity through ActivationOpacity each time the window is shown or changes activation.
 */
#include "controls/alpha_blend.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

class TActivationOpacity : public QObject {
public:
    explicit TActivationOpacity(QWidget* window) : QObject(window), fWindow(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Setting the opacity on Show as well lets a window that opens inactive start out half
        // transparent.
        if (watched == fWindow && (event->type() == QEvent::ActivationChange || event->type() == QEvent::Show))
            fWindow->setWindowOpacity(ActivationOpacity(fWindow->isActiveWindow()));
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* fWindow;
};

} // namespace

// An inactive window gets 128/255, about 0.502.
double ActivationOpacity(bool active) { return active ? 1.0 : 128.0 / 255.0; }

void FollowActivationOpacity(QWidget* window)
{
    if (!window) return;
    // The filter is a child of the window, so it is deleted along with it.
    window->installEventFilter(new TActivationOpacity(window));
}
