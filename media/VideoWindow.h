#pragma once

#include "VideoFrames.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

namespace platform {
class ScreenCentring;
} // namespace platform

namespace media {

// The window a video plays in: a top-level window of its own, titled with
// the file's name and sized to the video, as the system's default video
// window was, or smaller to fit the screen. Closing it only hides it.
class VideoWindow final : public QWidget {
    Q_OBJECT
public:
    // Shows the frames' pictures for as long as both are there.
    explicit VideoWindow(VideoFrames& frames);

    int framesShown() const { return m_framesShown; }
    // The picture shown, at the video's own size.
    QImage lastFrame() const { return m_frame; }
    // The stream time of the picture the window shows: once it equals
    // deliveredTime(), the sink's last picture is on the screen.
    qint64 shownTime() const { return m_shownNs; }
    qint64 deliveredTime() const { return m_frames.deliveredTime(); }

signals:
    // A picture from the sink is shown.
    void frameShown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showFrame(const QImage& frame, qint64 streamNs);
    void fitPicture(QSize picture);

    VideoFrames& m_frames;
    QImage m_frame;
    qint64 m_shownNs = VideoFrames::noPicture;
    // In the middle of the screen when first shown, as the system's video
    // window opened, and again at its video's size.
    platform::ScreenCentring* m_centring;
    int m_framesShown = 0;
    // Pictures are coming one after another: the video plays.
    bool m_moving = false;
    QTimer m_stillAfter;
};

} // namespace media
