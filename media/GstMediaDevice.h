#pragma once

#include "FrameSeeker.h"
#include "MediaDevice.h"
#include "SongPosition.h"
#include "TakeSession.h"
#include "VideoFrames.h"

#include <memory>
#include <optional>

typedef struct _GstMessage GstMessage;

namespace media {

class GstPipeline;

// A file opened on GStreamer: playbin plays it, an accurate seek moves it,
// a frame search finds a video's frames exactly, and wave audio records
// from the default microphone into a working copy of the file, never into
// the file itself. Everything runs in GStreamer's threads; the device hears
// of it through its pipeline's messages, on the interface thread.
class GstMediaDevice final : public MediaDevice {
    Q_OBJECT
public:
    GstMediaDevice(const QString& path, MediaKind kind);
    ~GstMediaDevice() override;

    MediaKind kind() const override { return m_kind; }
    MediaMode mode() const override { return m_mode; }
    qint64 position() const override;
    qint64 length() const override;
    void send(MediaCommand command) override;
    void seekTo(qint64 milliseconds) override;
    // 8- and 16-bit PCM wave files only: the take is recorded in the file's
    // own format, and those are the formats the recorder makes.
    bool canRecord() const override { return m_recordable; }

    VideoFrames* videoFrames() const override { return m_video.get(); }
    // The file the device plays: the opened one, or its working copy once a
    // take has been recorded into it.
    QString playedFile() const { return m_playedFile; }
    // Whether the device has its first buffers and can play at once.
    bool isReady() const { return m_ready; }
    // GStreamer's account of the error that made the device fail, if one did.
    QString failure() const { return m_failure; }
    // Whether its pipeline's bus holds messages nobody read.
    bool hasUnreadMessages() const;
    // Ready, no seek under way and no take being kept: the position is
    // where it will stay.
    bool isSettled() const { return m_ready && !m_seekingTo && !m_takes.isKeeping(); }

signals:
    void ready();

private:
    class VideoFramePipeline;

    void load(const QString& file);
    void setPipelineState(int state);
    void restartFromReady();
    void becomeReady();
    void setMode(MediaMode mode);
    void seekExactly(qint64 milliseconds);
    void stepFrames(int frames);
    void seekToFrame(const FrameTarget& target, int stepsPressed = 0);
    void searchEnded(int stepsPressed);
    bool searching() const;
    // Where a seek or a step ends: Play waiting for it goes ahead.
    void settle();
    void startRecording();
    // Ends a take, if one is being recorded, and starts keeping it: true if
    // so. A take that could not be written whole is dropped, and the device
    // stops all the same.
    bool finishRecording();
    void sendWhileKeeping(MediaCommand command);
    void takeKept(const QString& workingCopy, const SongPosition& position, bool play);
    // Runs what the device does of its own accord, from the event loop.
    void fromEventLoop(const std::function<void()>& step);
    void handleMessage(GstMessage* message, quint64 generation);
    // Closes the pipeline and says why, through failed().
    void fail(const QString& account);

    QString m_path;
    MediaKind m_kind;
    MediaMode m_mode = MediaMode::Stopped;
    // Declared before the pipeline, whose sink hands it the pictures, so
    // that it goes after it.
    std::unique_ptr<VideoFrames> m_video;
    std::unique_ptr<GstPipeline> m_pipeline;
    std::unique_ptr<VideoFramePipeline> m_frames;
    std::unique_ptr<FrameSeeker> m_seeker;
    TakeSession m_takes;
    QString m_playedFile;
    bool m_recordable = false;
    QString m_failure;
    bool m_atEnd = false;
    bool m_ready = false;
    bool m_playedSinceLoad = false;
    // Play was pressed while a position was still being taken up.
    bool m_playWhenSettled = false;
    // Where the stream is to stand once it is ready.
    std::optional<SongPosition> m_pendingSeek;
    // Step and Back pressed while the end is still to be sought.
    int m_stepsAfterEnd = 0;
    // Video: the stream time of the first picture, from which positions
    // count.
    qint64 m_firstFrameNs = 0;
    std::optional<qint64> m_seekingTo;
};

} // namespace media
