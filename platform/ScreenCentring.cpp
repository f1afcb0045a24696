#include "ScreenCentring.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace platform {

QPoint centredFramePosition(QSize client, const QMargins& frame)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    QRect outer(QPoint(), client.grownBy(frame));
    outer.moveCenter(screen->availableGeometry().center());
    return outer.topLeft();
}

QSize fittingClientSize(QSize client, const QMargins& frame, QSize freeArea)
{
    const QSize room = freeArea.shrunkBy(frame);
    if (client.isEmpty() || room.isEmpty() || (client.width() <= room.width() && client.height() <= room.height()))
        return client;
    return client.scaled(room, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QSize fittingClientSize(QSize client, const QMargins& frame)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? fittingClientSize(client, frame, screen->availableGeometry().size()) : client;
}

// The frame the window manager drew round the last window it framed: the
// next window is placed with it from the start instead of moving once framed.
QMargins& lastKnownFrame()
{
    static QMargins frame;
    return frame;
}

ScreenCentring::ScreenCentring(QWidget& window) : QObject(&window), m_window(window)
{
    window.installEventFilter(this);
}

void ScreenCentring::centreAgain()
{
    if (m_placed)
        centre(m_centredWithFrame ? lastKnownFrame() : QMargins());
}

QMargins ScreenCentring::frame() const
{
    const QWindow* handle = m_window.windowHandle();
    const QMargins own = m_exposed && handle ? handle->frameMargins() : QMargins();
    return own.isNull() ? lastKnownFrame() : own;
}

void ScreenCentring::centre(const QMargins& frame)
{
    m_centredWithFrame = !frame.isNull();

    const QPoint frameAt = centredFramePosition(m_window.size(), frame);
    m_window.setGeometry(QRect(frameAt + QPoint(frame.left(), frame.top()), m_window.size()));
}

bool ScreenCentring::standsCentred(const QMargins& frame) const
{
    const QPoint wanted = centredFramePosition(m_window.size(), frame) + QPoint(frame.left(), frame.top());
    return (m_window.geometry().topLeft() - wanted).manhattanLength() <= 1;
}

void ScreenCentring::placedByWindowManager()
{
    // A window manager may place a new window by its own rule (openbox, now
    // and then, puts a dialog in the top left corner) and say so only by
    // moving it: the window goes back to the middle. A move after that is
    // the user's.
    QWindow* handle = m_window.windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    if (!frame.isNull() && !standsCentred(frame))
        centre(frame);
    if (m_exposed)
        m_settling = false;
}

bool ScreenCentring::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::Move && m_settling)
        placedByWindowManager();
    if (watched == &m_window && event->type() == QEvent::Show && !m_placed) {
        m_placed = true;
        m_settling = true;
        const bool framed = !(m_window.windowFlags() & Qt::FramelessWindowHint);
        centre(framed ? lastKnownFrame() : QMargins());
        m_window.windowHandle()->installEventFilter(this);
    }
    // The frame is known once the window manager has framed the window, by
    // its first exposure. Qt's idea of the window's place is stale until the
    // window moves, so the window is centred again then, whatever pos() says.
    QWindow* handle = m_window.windowHandle();
    if (watched == handle && event->type() == QEvent::Expose && handle->isExposed()) {
        handle->removeEventFilter(this);
        m_exposed = true;
        const QMargins frame = handle->frameMargins();
        if (!frame.isNull()) {
            const bool guessed = m_centredWithFrame && frame == lastKnownFrame();
            lastKnownFrame() = frame;
            if (!guessed || !standsCentred(frame))
                centre(frame);
        }
        if (m_framed)
            m_framed();
        QTimer::singleShot(1000, this, [this] { m_settling = false; });
    }
    return false;
}

} // namespace platform
