#pragma once

#include "MediaKind.h"
#include "VideoWindow.h"
#include "WorkFolder.h"

#include "platform/MediaDevice.h"

#include <QTimer>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <thread>

typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;

namespace media {

class TakeRecorder;

// A file opened on GStreamer: playbin plays it, an accurate seek moves it,
// and wave audio records from the default microphone into a working copy of
// the file, never into the file itself. Everything runs in GStreamer's
// threads; the device hears of it through its bus, on the interface thread.
class GstMediaDevice final : public platform::MediaDevice {
    Q_OBJECT
public:
    GstMediaDevice(const QString& path, platform::MediaKind kind);
    ~GstMediaDevice() override;

    platform::MediaKind kind() const override { return m_kind; }
    platform::MediaMode mode() const override { return m_mode; }
    qint64 position() const override;
    qint64 length() const override;
    void send(platform::MediaCommand command) override;
    void seekTo(qint64 milliseconds) override;
    // 8- and 16-bit PCM wave files only: the take is recorded in the file's
    // own format, and those are the formats the recorder makes.
    bool canRecord() const override { return m_recordable; }

    // Null for audio.
    VideoWindow* videoWindow() const { return m_video.get(); }
    // The file the device plays: the opened one, or its working copy once a
    // take has been recorded into it.
    QString playedFile() const { return m_playedFile; }
    // Whether the device has its first buffers and can play at once.
    bool isReady() const { return m_ready; }
    // GStreamer's account of the error that made the device fail, if one did.
    QString failure() const { return m_failure; }
    // Ready, no seek under way and no take being kept: the position is
    // where it will stay.
    bool isSettled() const { return m_ready && !m_seekingTo && !m_splicing; }

signals:
    void ready();

private:
    void load(const QString& file);
    void setPipelineState(int state);
    void restartFromReady();
    void setMode(platform::MediaMode mode);
    void seekExactly(qint64 milliseconds);
    void stepFrames(int frames);
    // Shows the video's frame at that stream time (or its last frame).
    void seekToFrameAt(qint64 streamNs);
    bool seekKeyFrameBefore(qint64 streamNs);
    void continueToFrame(bool streamEnded);
    // Seeks to a key frame further before the frame sought; false when the
    // search already began at the start.
    bool searchFurtherBack();
    // The watchdog's answer to a search that heard nothing for too long.
    void searchHeardNothing();
    // Seeks to a key frame a little before the frame sought (before where
    // the stream says it ends, for the last frame).
    bool startFrameSearch();
    void endFrameSearch();
    // Forgets the frame sought, and with it what the search waits for.
    void abandonFrameSearch();
    // Where a seek or a step ends: Play waiting for it goes ahead.
    void settle();
    void startRecording();
    // Ends a take, if one is being recorded, and starts splicing it into a
    // new working copy: true if so. A take that could not be written whole
    // is dropped, and the device stops all the same.
    bool finishRecording();
    void startSplice();
    void finishSplice(const QString& workingCopy, std::optional<qint64> afterTake);
    void sendWhileSplicing(platform::MediaCommand command);
    // Runs what the device does of its own accord, from the event loop.
    void fromEventLoop(const std::function<void()>& step);
    // seekGeneration: the seeks issued when the message was posted.
    void handle(GstMessage* message, quint64 seekGeneration);
    void handleMessage(GstMessage* message, quint64 seekGeneration);
    bool searchOnAfterLandingPastKeyFrames();
    // Closes the pipeline and says why, through failed().
    void fail(const QString& account);
    void discardQueuedMessages();
    static int onBusMessage(void* bus, GstMessage* message, void* self);

    QString m_path;
    platform::MediaKind m_kind;
    platform::MediaMode m_mode = platform::MediaMode::Stopped;
    GstElement* m_playbin = nullptr;
    std::unique_ptr<VideoWindow> m_video;
    QString m_playedFile;
    bool m_recordable = false;
    QString m_failure;
    bool m_atEnd = false;
    bool m_ready = false;
    bool m_playedSinceLoad = false;
    // Play was pressed while a position was still being taken up.
    bool m_playWhenSettled = false;
    std::optional<qint64> m_pendingSeek;
    // Video: the stream time of the first picture, from which positions
    // count; the frame being sought, and whether a step is on its way.
    static constexpr qint64 lastFrame = std::numeric_limits<qint64>::max();
    qint64 m_firstFrameNs = 0;
    std::optional<qint64> m_frameTarget;
    bool m_stepInFlight = false;
    qint64 m_searchBackoff = 0;
    qint64 m_searchFrom = 0; // the target, or where the last frame is thought to be
    bool m_justSought = false;
    // A landing past the last key frame failed the pipeline's state: the
    // search goes on once the state is set again.
    bool m_searchBackWhenSettled = false;
    // Another frame was asked for while the search was under way.
    bool m_retarget = false;
    // Step and Back pressed while the last frame was being sought.
    int m_stepsAfterLastFrame = 0;
    // A search that hears nothing for this long starts afresh: a step or
    // seek the pipeline never answers would otherwise hold every later
    // press.
    static constexpr int searchPatienceMs = 5000;
    QTimer m_searchWatchdog;
    bool m_searchRetried = false;
    // Counts the seeks, loads and restarts issued: what was posted before
    // the latest one is no answer to it.
    std::atomic<quint64> m_seekGeneration{0};
    quint64 m_deliveriesAtSeek = 0;
    std::optional<qint64> m_seekingTo;
    qint64 m_recordStart = 0;
    std::unique_ptr<TakeRecorder> m_recorder;
    std::unique_ptr<WorkFolder> m_workFolder;
    // A pending seek to the end, whatever its length turns out to be.
    static constexpr qint64 endPosition = -1;
    bool m_splicing = false;
    std::optional<qint64> m_positionAfterSplice;
    qint64 m_takeEnd = 0;
    std::atomic<bool> m_cancelSplice{false};
    std::thread m_splicer;
};

} // namespace media
