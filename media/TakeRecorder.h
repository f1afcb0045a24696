#pragma once

#include "WaveFile.h"

#include "platform/FileDescriptor.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>

typedef struct _GstElement GstElement;
typedef struct _GstSample GstSample;

namespace media {

// A take from the default microphone, 8- or 16-bit PCM as the song holds it,
// written to a file of raw samples as it is recorded, in GStreamer's thread:
// however long the take, it is not held in memory.
class TakeRecorder final {
public:
    TakeRecorder() = default;
    TakeRecorder(const TakeRecorder&) = delete;
    TakeRecorder& operator=(const TakeRecorder&) = delete;
    ~TakeRecorder() { stop(); }

    // Starts recording at once into the file (made anew), at most
    // mostBytes of it. Recording ends there, or when the microphone goes
    // away, and whenEnded is called once, from GStreamer's thread; what was
    // recorded stays. Throws AppError when the file cannot be made (path
    // file access error) or there is no microphone to record from (device
    // unavailable).
    void start(const WaveLayout& format, const QString& file, qint64 mostBytes, std::function<void()> whenEnded);
    // Ends the take; false when some of it could not be written.
    bool stop();
    qint64 recordedMs() const;

private:
    void keep(GstSample* sample);
    static int onBusMessage(void* bus, void* message, void* self);
    void endByItself();
    bool write(const char* data, qint64 size);
    void fillTheWaitForTheFirstSamples(qint64 firstBufferBytes);

    GstElement* m_pipeline = nullptr;
    platform::FileDescriptor m_file;
    std::atomic<qint64> m_recorded{0};
    std::atomic<bool> m_writeFailed{false};
    std::atomic<bool> m_full{false};
    std::atomic<bool> m_ended{false};
    // When Record was pressed, and whether the first samples have come.
    std::chrono::steady_clock::time_point m_started;
    bool m_heardFirst = false;
    int m_silence = 0; // the byte a silent sample is made of
    int m_blockAlign = 1;
    qint64 m_byteRate = 0;
    qint64 m_mostBytes = 0;
    std::function<void()> m_whenEnded;
};

} // namespace media
