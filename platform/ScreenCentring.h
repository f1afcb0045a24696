#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>

#include <functional>

class QWidget;

namespace platform {

// Where a window's frame goes so that the window, frame and title bar
// included, stands in the middle of the primary screen's free area.
QPoint centredFramePosition(QSize client, const QMargins& frame);
// The client size a window of that aspect takes so that, frame included, it
// fits within the free area: its own size when it fits, else scaled down.
QSize fittingClientSize(QSize client, const QMargins& frame, QSize freeArea);
// The same on the primary screen's free area.
QSize fittingClientSize(QSize client, const QMargins& frame);

// Puts a top-level window in the middle of the screen, frame and title bar
// included, when it is first shown: with the frame the window manager drew
// round the last window it framed, and again once it has framed this one if
// its frame differs or the window manager placed it by its own rule. The
// window itself is placed, not its frame: how Qt places a frame depends on
// whether it already believes it knows the frame.
class ScreenCentring final : public QObject {
public:
    explicit ScreenCentring(QWidget& window);
    // Again, at the window's size now (a video window once it knows its
    // video's size).
    void centreAgain();
    // The frame the window has, or will most likely have: that of the last
    // window framed, until the window manager has framed this one.
    QMargins frame() const;
    // Called once the window manager has framed the window, when its frame
    // is known for sure.
    void onFramed(std::function<void()> framed) { m_framed = std::move(framed); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centre(const QMargins& frame);
    bool standsCentred(const QMargins& frame) const;
    void placedByWindowManager();

    QWidget& m_window;
    bool m_placed = false;
    bool m_centredWithFrame = false;
    // From the first show until the window manager has said where it put
    // the window: its first move after the exposure, or a second later.
    bool m_settling = false;
    bool m_exposed = false;
    std::function<void()> m_framed;
};

} // namespace platform
