#pragma once

#include <QImage>
#include <QWidget>

#include <atomic>
#include <mutex>
#include <limits>

typedef struct _GstElement GstElement;

namespace platform {
class ScreenCentring;
} // namespace platform

namespace media {

// The window a video plays in: a top-level window of its own, titled with
// the file's name and sized to the video, as the system's default video
// window was. Closing it only hides it.
class VideoWindow final : public QWidget {
    Q_OBJECT
public:
    explicit VideoWindow(const QString& title);

    // From GStreamer's thread: the picture, and its stream time
    // (noPicture for an untimed one), is shown on the interface thread.
    void offerFrame(const QImage& frame, qint64 streamNs);
    int framesShown() const { return m_framesShown; }
    QImage lastFrame() const { return m_frame; }
    // The stream time of the picture the window shows: once it equals
    // deliveredTime(), the sink's last picture is on the screen.
    qint64 shownTime() const { return m_shownNs; }
    // Nanoseconds a frame, as the stream says; set from GStreamer's thread.
    qint64 frameDuration() const { return m_frameNs; }
    void setFrameDuration(qint64 ns) { m_frameNs = ns; }
    // The stream time (nanoseconds) of the picture the sink handed over
    // last, noPicture before the first; set from GStreamer's thread before
    // the picture is on its way to the window.
    static constexpr qint64 noPicture = std::numeric_limits<qint64>::min();
    qint64 deliveredTime() const { return m_deliveredNs; }
    bool hasDelivered() const { return m_deliveredNs != noPicture; }
    void setDeliveredTime(qint64 ns)
    {
        m_deliveredNs = ns;
        ++m_deliveries;
    }
    // How many timed pictures the sink has handed over: a count unchanged
    // since a seek means that no picture came from where it landed.
    quint64 deliveries() const { return m_deliveries; }
    // While held, the pictures that come are kept back, not shown: those a
    // search decodes on its way to the one sought. Let go, the window shows
    // the last one kept, if any.
    void holdPictures(bool hold);

signals:
    // A picture from the sink reached the window's thread, shown or held.
    void frameArrived();
    // A picture from the sink is shown.
    void frameShown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Picture {
        QImage image;
        qint64 streamNs = noPicture;
    };
    void showFrame(const Picture& picture);
    void receiveFrame(const Picture& picture);

    QImage m_frame;
    qint64 m_shownNs = noPicture;
    // In the middle of the screen when first shown, as the system's video
    // window opened, and again at its video's size.
    platform::ScreenCentring* m_centring;
    std::mutex m_offerMutex;
    Picture m_offered;
    int m_framesShown = 0;
    bool m_holding = false;
    Picture m_held;
    std::atomic<qint64> m_frameNs{40'000'000};
    std::atomic<qint64> m_deliveredNs{noPicture};
    std::atomic<quint64> m_deliveries{0};
};

// The sink a player hands its decoded pictures to: each one, the preroll
// included, reaches the window on the interface thread.
GstElement* makeVideoSink(VideoWindow* window);

} // namespace media
