#pragma once

#include "FrameSeeker.h"
#include "MediaDevice.h"
#include "OpenedFile.h"
#include "SongPosition.h"
#include "TakeSession.h"
#include "VideoFrames.h"

#include <QFileSystemWatcher>

#include <memory>
#include <optional>

typedef struct _GstMessage GstMessage;

namespace media {

class GstFramePipeline;
class GstPipeline;

// A file opened on GStreamer: playbin plays it, an accurate seek moves it,
// a frame search finds a video's frames exactly, and wave audio records
// from the default microphone into a working copy of the file, never into
// the file itself. Everything runs in GStreamer's threads; the device hears
// of it through its pipeline's messages, on the interface thread. It reads
// the file it was given open, never the name again: a file moved over that
// name later is not mixed into it.
class GstMediaDevice final : public MediaDevice {
    Q_OBJECT
public:
    // path: the file as named; opened: the file itself, open for reading.
    GstMediaDevice(const QString& path, MediaKind kind, platform::FileDescriptor opened);
    ~GstMediaDevice() override;

    MediaKind kind() const override { return m_kind; }
    MediaMode mode() const override { return m_mode; }
    qint64 position() const override;
    qint64 length() const override;
    void send(MediaCommand command) override;
    void seekTo(qint64 milliseconds) override;
    // 8- and 16-bit PCM wave files only: the take is recorded in the file's
    // own format, and those are the formats the recorder makes; and only
    // while the file is as it was opened, which the take is spliced into.
    bool canRecord() const override;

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
    // Ready (or at the end of a file that broke off there), no seek under
    // way and no take being kept: the position is where it will stay.
    bool isSettled() const { return (m_ready || m_atEnd) && !m_seekingTo && !m_takes.isKeeping(); }

signals:
    void ready();

private:
    // file: as the user knows it; readFrom: where its content is read.
    void load(const QString& file, const QString& readFrom);
    bool readingTheOpenedFile() const { return m_readFrom == m_opened.readPath(); }
    // Where a stream that ends, or breaks off in a file cut short, comes to
    // rest: at its end, stopped.
    void standAtEnd();
    void setPipelineState(int state);
    void restartFromReady();
    void becomeReady();
    void setMode(MediaMode mode);
    void seekExactly(qint64 milliseconds);
    void stepFrames(int frames);
    void seekToFrame(const FrameTarget& target, int stepsPressed = 0);
    void searchEnded(int stepsPressed, bool atLastFrame);
    bool searching() const;
    // Played or sought to the end: Play finds nothing to play.
    bool nothingLeftToPlay() const;
    // Where a seek or a step ends: Play waiting for it goes ahead.
    void settle();
    // One for each command.
    void goToStart();
    void goToEnd();
    void play();
    void pause();
    void stop();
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
    // Declared before all that reads it, so that it goes after them.
    OpenedFile m_opened;
    // Tells of the file written to (cut short, say), for Record's sake.
    QFileSystemWatcher m_watcher;
    // Declared before the pipeline, whose sink hands it the pictures, so
    // that it goes after it.
    std::unique_ptr<VideoFrames> m_video;
    std::unique_ptr<GstPipeline> m_pipeline;
    std::unique_ptr<GstFramePipeline> m_frames;
    std::unique_ptr<FrameSeeker> m_seeker;
    TakeSession m_takes;
    QString m_playedFile;
    QString m_readFrom;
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
