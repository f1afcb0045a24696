#pragma once

#include "WaveFile.h"

#include <QByteArray>

#include <mutex>

typedef struct _GstElement GstElement;
typedef struct _GstSample GstSample;

namespace media {

// A whole take, 8- or 16-bit PCM as the song holds it, from the default
// microphone; the bytes gather in GStreamer's thread until stop().
class TakeRecorder final {
public:
    TakeRecorder() = default;
    TakeRecorder(const TakeRecorder&) = delete;
    TakeRecorder& operator=(const TakeRecorder&) = delete;
    ~TakeRecorder() { stop(); }

    // Starts recording at once; throws AppError (device unavailable) when
    // there is no microphone to record from.
    void start(const WaveLayout& format);
    // Ends the take and hands it over.
    QByteArray stop();
    qint64 recordedMs() const;

private:
    void keep(GstSample* sample);

    GstElement* m_pipeline = nullptr;
    mutable std::mutex m_mutex;
    QByteArray m_take;
    qint64 m_byteRate = 0;
};

} // namespace media
