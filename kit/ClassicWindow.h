#pragma once

#include <QFlags>
#include <QPixmap>
#include <QWidget>

class QMenuBar;

namespace kit {

enum class TitleButton { None = 0, Minimize = 1, Maximize = 2, Close = 4 };
Q_DECLARE_FLAGS(TitleButtons, TitleButton)

// The client area of a classic window: the controls lie on it, and its
// background picture is drawn at its top-left at its own size, clipped.
class ClientArea final : public QWidget {
    Q_OBJECT
public:
    explicit ClientArea(QWidget* window, QSize size);
    void setBackgroundPicture(const QPixmap& picture);
    QPixmap backgroundPicture() const { return m_background; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_background;
};

// A top-level window of the classic toolkit: a fixed client area, an
// optional menu bar above it, the title-bar buttons its design names,
// centred on the screen when first shown. Closing it unloads it.
class ScreenCentring;

class ClassicWindow : public QWidget {
    Q_OBJECT
public:
    ClassicWindow(const QString& name, QSize clientArea, TitleButtons buttons);

    // Where the controls of the design go; positions are relative to it.
    ClientArea* client() const { return m_client; }
    QMenuBar* menuBar();

    void setBackgroundColor(const QColor& color);
    void setBackgroundPicture(const QPixmap& picture) { m_client->setBackgroundPicture(picture); }
    // A window without a title bar and without a task-bar entry.
    void makeCaptionless();

private:
    // Before the client area: making it sends the window events already.
    ScreenCentring* m_centring;
    ClientArea* m_client;
    QMenuBar* m_menuBar = nullptr;
};

// Where a window's frame goes so that the window, frame and title bar
// included, stands in the middle of the primary screen's free area.
QPoint centredFramePosition(QSize client, const QMargins& frame);

// Puts a top-level window in the middle of the screen, frame and title bar
// included, when it is first shown: with the frame the window manager drew
// round the last window it framed, and again once it has framed this one if
// its frame differs. The window itself is placed, not its frame: how Qt
// places a frame depends on whether it already believes it knows the frame.
class ScreenCentring final : public QObject {
public:
    explicit ScreenCentring(QWidget& window);
    // Again, at the window's size now (a video window once it knows its
    // video's size).
    void centreAgain();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centre(const QMargins& frame);

    QWidget& m_window;
    bool m_placed = false;
    bool m_centredWithFrame = false;
};

} // namespace kit

Q_DECLARE_OPERATORS_FOR_FLAGS(kit::TitleButtons)
