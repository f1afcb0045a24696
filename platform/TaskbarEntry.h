#pragma once

class QWidget;

namespace platform {

// Keeps a top-level window out of the task bar, as a classic window whose
// design says so. On X11 the window asks for it in its _NET_WM_STATE,
// before each time it is mapped (the window manager clears the state when
// the window is withdrawn); Wayland's shells have no such request.
void keepOutOfTaskbar(QWidget& window);

} // namespace platform
