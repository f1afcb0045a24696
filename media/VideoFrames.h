#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <atomic>
#include <limits>
#include <mutex>

#include "GstHandle.h"

namespace media {

// The pictures of a video on their way from the sink, in GStreamer's
// threads, to whatever shows them on the interface thread. A search holds
// them back, so that only the picture it sought is shown.
class VideoFrames final : public QObject {
    Q_OBJECT
public:
    // title: the name the window that shows the video carries.
    explicit VideoFrames(const QString& title) : m_title(title) {}

    QString title() const { return m_title; }
    // From GStreamer's thread: the picture, and its stream time
    // (noPicture for an untimed one), goes to the interface thread.
    void offerFrame(const QImage& frame, qint64 streamNs);
    // Nanoseconds a frame, as the stream says; set from GStreamer's thread.
    qint64 frameDuration() const { return m_frameNs; }
    void setFrameDuration(qint64 ns) { m_frameNs = ns; }
    // The stream time (nanoseconds) of the picture the sink handed over
    // last, noPicture before the first; set from GStreamer's thread before
    // the picture is on its way.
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
    // search decodes on its way to the one sought. Let go, the last one
    // kept, if any, is shown.
    void holdPictures(bool hold);
    // The video plays or steps: its window comes up.
    void present() { emit presented(); }

signals:
    // A picture from the sink reached the interface thread, shown or held.
    void frameArrived();
    // A picture to show, with its stream time.
    void show(const QImage& picture, qint64 streamNs);
    void presented();

private:
    struct Picture {
        QImage image;
        qint64 streamNs = noPicture;
    };
    void receive(const Picture& picture);

    QString m_title;
    std::mutex m_offerMutex;
    Picture m_offered;
    bool m_holding = false;
    Picture m_held;
    std::atomic<qint64> m_frameNs{40'000'000};
    std::atomic<qint64> m_deliveredNs{noPicture};
    std::atomic<quint64> m_deliveries{0};
};

// The sink a player hands its decoded pictures to: each one, the preroll
// included, reaches the frames' thread.
GstHandle<GstElement> makeVideoSink(VideoFrames* frames);
// What turns the pictures upright as their stream's orientation tag says:
// a phone tags the video it records holding the phone upright as turned,
// not the pictures themselves. Empty when GStreamer has no videoflip.
GstHandle<GstElement> makeUprightFilter();

} // namespace media
