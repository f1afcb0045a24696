#pragma once

#include "MediaDevice.h"
#include "VideoWindow.h"

#include <QList>
#include <QSet>
#include <QToolButton>
#include <QWidget>

#include <memory>
#include <optional>

namespace media {

// One button of the strip. Its picture is drawn in pixels, as the classic
// control's bitmaps were, one shape for each character of its glyph: "|" a
// bar, "\u25C0" and "\u25B6" triangles pointing left and right, "\u25A0" a
// square, "\u25CF" a dot and "\u23CF" the eject sign. It shows the control's
// focus when it is the control's current button.
class MediaButton final : public QToolButton {
    Q_OBJECT
public:
    MediaButton(QWidget* parent, const QString& glyph);
    void setFocusShown(bool shown);
    bool focusShown() const { return m_focusShown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_glyph;
    bool m_focusShown = false;
};

// The multimedia control of the main window: a strip of the nine classic
// buttons (previous, next, play, pause, back, step, stop, record, eject)
// over the device that its "Open" command opens for its file name. Which
// buttons are enabled follows the device and its mode; none without one.
// The control is one tab stop, as the classic one was: the arrow keys move
// between its enabled buttons and Space presses the current one.
class MultimediaControl final : public QWidget {
    Q_OBJECT
public:
    MultimediaControl(QWidget* parent, const QString& name, const QRect& geometry);
    ~MultimediaControl() override;

    static QStringList buttonNames();
    QToolButton* button(const QString& name) const;

    QString FileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }
    // A command string as the classic control took it: "Open" opens the file
    // name with the device its content calls for, "Close" closes it, and a
    // button's name ("Play") does what the button does. Throws AppError when
    // the command fails; a failed Open leaves no device.
    void setCommand(const QString& command);

    media::MediaDevice* device() const { return m_device.get(); }
    // The window the open device's video plays in; null for audio.
    VideoWindow* videoWindow() const { return m_videoWindow.get(); }
    // The button the arrow keys have moved to, which Space presses.
    MediaButton* currentButton() const { return m_buttons[m_current]; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void moveCurrent(int step);
    void showCurrent();
    void open();
    void close();
    void press(media::MediaCommand command);
    void refreshButtons();

    QList<MediaButton*> m_buttons;
    int m_current = 0;
    QString m_fileName;
    std::unique_ptr<media::MediaDevice> m_device;
    // Goes before the device whose pictures it shows.
    std::unique_ptr<VideoWindow> m_videoWindow;
};

// The buttons enabled for an open device of that kind in that mode; Record
// only where the device can record into the file.
QSet<media::MediaCommand> enabledCommands(media::MediaKind kind, media::MediaMode mode, bool recordable);

} // namespace media
