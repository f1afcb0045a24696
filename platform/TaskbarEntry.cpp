/*
 * Keeps an X11 window out of the task bar by setting its _NET_WM_STATE before each show.
 * keepOutOfTaskbar attaches a filter object that is the window's QObject child, so it dies with
 * the window. On every Show event the filter reads the window's state atoms over the application's
 * XCB connection and appends the skip atom only when it is absent. When there is no X11 native
 * interface, the filter only passes events on.
 */
#include "TaskbarEntry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>
#include <xcb/xcb.h>

namespace platform {

namespace {

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name)
{
    // The intern request is made with only_if_exists set to 0, so the server creates a missing
    // atom. A failed request gives a null reply, which maps to XCB_ATOM_NONE.
    auto* reply = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name),
                                        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Adds the skip-taskbar state to the window's states, once.
void askToBeSkipped(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_atom_t state = atomNamed(connection, "_NET_WM_STATE");
    const xcb_atom_t skip = atomNamed(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE)
        return;
    // Asks for up to 1024 32-bit units of the atom list. The value length comes back in bytes,
    // hence the division by 4 when walking the atoms.
    auto* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
    bool present = false;
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4 && !present; ++i)
            present = atoms[i] == skip;
    }
    std::free(reply);
    if (!present)
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32, 1, &skip);
    xcb_flush(connection);
}

class TaskbarSkipper final : public QObject {
public:
    explicit TaskbarSkipper(QWidget& window) : QObject(&window), m_window(window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The Show event comes before the window is mapped.
        if (watched == &m_window && event->type() == QEvent::Show) {
            auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
            if (x11 && x11->connection())
                askToBeSkipped(x11->connection(), xcb_window_t(m_window.winId()));
        }
        // Returning false lets the Show event go on to the window unchanged.
        return false;
    }

private:
    QWidget& m_window;
};

} // namespace

void keepOutOfTaskbar(QWidget& window) { new TaskbarSkipper(window); }

} // namespace platform
