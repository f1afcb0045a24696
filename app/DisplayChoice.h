#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace app {

// The window system the player is shown on, chosen as Qt would choose it
// and reached before Qt tries: Qt ends the program with an abort and a page
// of text when it cannot reach the one it picked.
struct DisplayChoice {
    // What QT_QPA_PLATFORM is to say ("xcb", "wayland", "offscreen", ...);
    // empty when no display can be reached.
    QString platform;
    // Why none can, in one line of the program's own.
    QString problem;
};

// QT_QPA_PLATFORM's list when set, otherwise X11 and Wayland in the order the
// session suggests: the first that answers (a platform that shows nothing,
// such as offscreen, needs nothing to answer).
DisplayChoice chooseDisplay(const QProcessEnvironment& environment);

} // namespace app
