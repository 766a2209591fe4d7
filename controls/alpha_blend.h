// Windows that stay readable over the work behind them: opaque while they
// are the active window, half transparent (alpha 128 of 255) otherwise. The
// planner window and the resource editor follow their activation this way.
#pragma once

class QWidget;

// The window's opacity follows its activation from now on.
void FollowActivationOpacity(QWidget* window);
// The opacity for a window that is (or is not) the active one.
double ActivationOpacity(bool active);
