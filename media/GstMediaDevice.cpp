#include "GstMediaDevice.h"

#include "AudioOutput.h"
#include "GstRuntime.h"
#include "TakeRecorder.h"
#include "WaveFile.h"
#include "WaveSplice.h"

#include "platform/AppError.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstdio>

namespace media {

using platform::AppError;
using platform::ErrorCode;
using platform::MediaCommand;
using platform::MediaKind;
using platform::MediaMode;

namespace {

constexpr qint64 nsPerMs = GST_MSECOND;
// How long before a frame the decoding that finds it starts at the least.
constexpr qint64 decodeAhead = GST_SECOND;
// playbin's flags: what it renders.
constexpr int playVideo = 1 << 0, playAudio = 1 << 1, playSoftVolume = 1 << 4;

QString fileUri(const QString& path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); }

} // namespace

GstMediaDevice::GstMediaDevice(const QString& path, MediaKind kind)
    : m_path(path), m_kind(kind), m_recordable(kind == MediaKind::WaveAudio && isRecordableWave(path))
{
    startGstreamer();
    m_playbin = gst_element_factory_make("playbin", nullptr);
    if (!m_playbin)
        throw AppError(ErrorCode::DeviceUnavailable, path, QStringLiteral("GStreamer's playbin is missing."));
    gst_object_ref_sink(m_playbin);
    int flags = playAudio | playSoftVolume;
    if (kind == MediaKind::Video) {
        flags |= playVideo;
        // Made before playback, so that showing it costs nothing then.
        m_video = std::make_unique<VideoWindow>(QFileInfo(path).fileName());
        m_video->winId();
        g_object_set(m_playbin, "video-sink", makeVideoSink(m_video.get()), nullptr);
        connect(m_video.get(), &VideoWindow::frameArrived, this, [this] {
            if (std::exchange(m_stepInFlight, false))
                fromEventLoop([this] { continueToFrame(false); });
        });
    }
    g_object_set(m_playbin, "flags", flags, nullptr);
    GstElement* sound = makeAudioSink();
    g_object_set(m_playbin, "audio-sink", sound, nullptr);
    gst_object_unref(sound);
    m_searchWatchdog.setSingleShot(true);
    m_searchWatchdog.setInterval(searchPatienceMs);
    connect(&m_searchWatchdog, &QTimer::timeout, this, [this] { fromEventLoop([this] { searchHeardNothing(); }); });
    GstBus* bus = gst_element_get_bus(m_playbin);
    gst_bus_set_sync_handler(bus, reinterpret_cast<GstBusSyncHandler>(&GstMediaDevice::onBusMessage), this,
                                   nullptr);
    gst_object_unref(bus);
    load(path);
}

GstMediaDevice::~GstMediaDevice()
{
    if (m_splicer.joinable()) {
        m_cancelSplice = true;
        m_splicer.join();
    }
    m_recorder.reset();
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(m_playbin);
    // What is still on the bus goes with it: its messages name the
    // pipeline's elements, and would keep the whole pipeline alive.
    gst_bus_set_flushing(bus, TRUE);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(m_playbin);
}

void GstMediaDevice::load(const QString& file)
{
    m_playedFile = file;
    m_ready = false;
    m_atEnd = false;
    m_firstFrameNs = 0;
    abandonFrameSearch();
    m_playedSinceLoad = false;
    ++m_seekGeneration;
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    g_object_set(m_playbin, "uri", fileUri(file).toUtf8().constData(), nullptr);
    // Prerolls in GStreamer's threads; ASYNC_DONE says when it is ready.
    setPipelineState(GST_STATE_PAUSED);
}

void GstMediaDevice::restartFromReady()
{
    // A stream prerolled at the load and left so has its sound output
    // waiting since then: played from there, the first sound would come as
    // late as the file sat open. Through READY the output starts afresh;
    // the position is taken up again once prerolled (a frame still being
    // sought is that position).
    const qint64 from = m_ready ? position() : m_pendingSeek.value_or(0);
    ++m_seekGeneration;
    gst_element_set_state(m_playbin, GST_STATE_READY);
    m_ready = false;
    abandonFrameSearch();
    m_seekingTo.reset();
    m_pendingSeek.reset();
    if (from > 0) {
        m_pendingSeek = from;
        // The start's pictures are not the ones to show: the position's are.
        if (m_video)
            m_video->holdPictures(true);
    }
}

void GstMediaDevice::setPipelineState(int state)
{
    if (gst_element_set_state(m_playbin, static_cast<GstState>(state)) == GST_STATE_CHANGE_FAILURE)
        throw AppError(ErrorCode::DeviceUnavailable, m_path);
}

void GstMediaDevice::setMode(MediaMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit modeChanged(mode);
}

qint64 GstMediaDevice::position() const
{
    if (m_seekingTo)
        return *m_seekingTo;
    if (m_atEnd)
        return length();
    if (m_mode == MediaMode::Recording && m_recorder)
        return m_recordStart + m_recorder->recordedMs();
    // While the take is being kept: where it ended, or the start once Prev
    // was pressed.
    if (m_splicing && (!m_positionAfterSplice || *m_positionAfterSplice == 0))
        return m_positionAfterSplice.value_or(m_takeEnd);
    // A still picture is where the video stands, whatever the demuxer says.
    if (m_video && m_mode != MediaMode::Playing && m_video->hasDelivered())
        return qMax<qint64>(0, m_video->deliveredTime() - m_firstFrameNs) / nsPerMs;
    gint64 ns = 0;
    if (!gst_element_query_position(m_playbin, GST_FORMAT_TIME, &ns) || ns < 0)
        return 0;
    return qMax<qint64>(0, ns - m_firstFrameNs) / nsPerMs;
}

qint64 GstMediaDevice::length() const
{
    gint64 ns = 0;
    if (!gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &ns) || ns < 0)
        return 0;
    return ns / nsPerMs;
}

void GstMediaDevice::seekTo(qint64 milliseconds)
{
    if (m_kind == MediaKind::Sequencer)
        throw AppError(ErrorCode::InvalidCall, m_path, QStringLiteral("A MIDI sequence cannot be positioned."));
    seekExactly(qMax<qint64>(0, milliseconds));
}

void GstMediaDevice::seekExactly(qint64 milliseconds)
{
    m_atEnd = false;
    m_seekingTo = milliseconds;
    if (!m_ready) {
        m_pendingSeek = milliseconds;
        return;
    }
    if (m_video) {
        seekToFrameAt(m_firstFrameNs + milliseconds * nsPerMs);
        return;
    }
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    ++m_seekGeneration;
    if (!gst_element_seek_simple(m_playbin, GST_FORMAT_TIME, flags, milliseconds * nsPerMs)) {
        m_seekingTo.reset();
        throw AppError(ErrorCode::DeviceIoError, m_path);
    }
}

void GstMediaDevice::seekToFrameAt(qint64 streamNs)
{
    // Demuxers that cannot seek to a frame exactly (MPEG program streams
    // above all) still find the key frame before it; from there the video
    // is decoded forward a frame at a time until the frame at the target
    // shows. The last frame is found by stepping until the stream ends.
    const bool searching = m_frameTarget.has_value();
    // Only the frame sought shows, not those decoded on the way to it.
    if (m_video)
        m_video->holdPictures(true);
    m_stepsAfterLastFrame = 0;
    m_atEnd = false;
    m_frameTarget = streamNs;
    m_searchBackoff = 0;
    // The last frame is searched from where the stream says it ends: the
    // search steps on from before there to the end.
    m_searchFrom = streamNs;
    if (streamNs == lastFrame) {
        gint64 duration = 0;
        m_searchFrom = gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &duration) && duration > 0
                           ? m_firstFrameNs + duration
                           : m_firstFrameNs;
    }
    // A search under way takes up the new frame when its seek lands or its
    // step arrives: a seek now would meet the pipeline halfway through the
    // last one (a restart from the start cannot be sought in at all).
    if (searching) {
        m_retarget = true;
        return;
    }
    m_stepInFlight = false;
    if (!startFrameSearch()) {
        m_frameTarget.reset();
        m_seekingTo.reset();
        throw AppError(ErrorCode::DeviceIoError, m_path);
    }
}

bool GstMediaDevice::startFrameSearch()
{
    // From two seconds before the frame: a seek by an MPEG stream's clock
    // lands half a second or so after where it was asked to, and the
    // decoding must start a second or more before the frame; near the end,
    // the seek must land before the last key frame.
    m_searchBackoff = 0;
    return searchFurtherBack();
}

bool GstMediaDevice::seekKeyFrameBefore(qint64 streamNs)
{
    m_searchBackWhenSettled = false;
    m_justSought = true;
    // A step still on its way is dropped with the flush.
    m_stepInFlight = false;
    ++m_seekGeneration;
    m_searchWatchdog.start();
    if (m_video)
        m_deliveriesAtSeek = m_video->deliveries();
    // From the very start, the stream is read again as when it was opened:
    // a seek there can miss the first group of pictures (an MPEG program
    // stream's first pack, with the only sequence header before the next).
    if (streamNs <= m_firstFrameNs) {
        gst_element_set_state(m_playbin, GST_STATE_READY);
        m_playedSinceLoad = false;
        return gst_element_set_state(m_playbin, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
    }
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT |
                                                 GST_SEEK_FLAG_SNAP_BEFORE);
    return gst_element_seek_simple(m_playbin, GST_FORMAT_TIME, flags, qMax<qint64>(0, streamNs));
}

void GstMediaDevice::continueToFrame(bool streamEnded)
{
    if (!m_frameTarget)
        return;
    m_searchRetried = false;
    const qint64 shown = m_video->deliveredTime();
    const qint64 halfFrame = m_video->frameDuration() / 2;
    // A frame asked for while the search was under way: from here by
    // stepping if it lies a little ahead, otherwise from its key frame.
    if (std::exchange(m_retarget, false)) {
        const bool landing = m_justSought;
        const bool stepsAhead = *m_frameTarget != lastFrame && !streamEnded && m_video->hasDelivered() &&
                                shown + halfFrame <= *m_frameTarget && *m_frameTarget - shown <= 2 * decodeAhead;
        if (!stepsAhead || (landing && m_video->deliveries() == m_deliveriesAtSeek)) {
            if (!startFrameSearch())
                endFrameSearch();
            return;
        }
    }
    // After a seek: the decoding must start a second or more before the
    // target. Some demuxers land past it (an MPEG program stream's clock is
    // only an estimate of where its pictures lie), and the first pictures
    // after such a landing may carry a neighbour's time until the next key
    // frame; a second of pictures decoded forward takes in a key frame of
    // any usual stream. A landing with no picture of its own came too close
    // to the end, where the stream ended before the next key frame.
    if (std::exchange(m_justSought, false)) {
        const bool noPictureSinceSeek = m_video->deliveries() == m_deliveriesAtSeek;
        // The last frame is found by stepping to the end from any picture.
        const bool pastTarget = *m_frameTarget != lastFrame && shown + halfFrame > m_searchFrom - decodeAhead;
        if ((noPictureSinceSeek || pastTarget) && searchFurtherBack())
            return;
        if (noPictureSinceSeek) {
            // Not even from the start: the picture shown stays.
            endFrameSearch();
            return;
        }
    }
    if (streamEnded || !m_video->hasDelivered() || shown + halfFrame >= *m_frameTarget) {
        endFrameSearch();
        return;
    }
    m_searchWatchdog.start();
    m_stepInFlight = gst_element_send_event(
        m_playbin, gst_event_new_step(GST_FORMAT_BUFFERS, 1, 1.0, TRUE, FALSE));
    if (!m_stepInFlight)
        endFrameSearch();
}

void GstMediaDevice::searchHeardNothing()
{
    if (!m_frameTarget)
        return;
    // A step left unanswered in the search for the last frame came at the
    // stream's end: the picture shown is the last. Any other search left
    // unanswered is tried afresh, once.
    if (std::exchange(m_stepInFlight, false) && *m_frameTarget == lastFrame) {
        continueToFrame(true);
        return;
    }
    m_retarget = false;
    m_searchBackWhenSettled = false;
    if (std::exchange(m_searchRetried, true) || !startFrameSearch())
        endFrameSearch();
}

bool GstMediaDevice::searchFurtherBack()
{
    // Twice as far back each time, at worst from the start.
    if (m_searchBackoff == std::numeric_limits<qint64>::max())
        return false;
    m_searchBackoff = m_searchBackoff ? 2 * m_searchBackoff : 2 * decodeAhead;
    qint64 search = m_searchFrom - m_searchBackoff;
    if (search <= m_firstFrameNs) {
        search = m_firstFrameNs;
        m_searchBackoff = std::numeric_limits<qint64>::max();
    }
    return seekKeyFrameBefore(search);
}

void GstMediaDevice::endFrameSearch()
{
    const int steps = std::exchange(m_stepsAfterLastFrame, 0);
    abandonFrameSearch();
    if (steps != 0) {
        // Pressed while the last frame was sought. A step that cannot be
        // sought leaves the picture where it is, as the press came
        // long since.
        try {
            stepFrames(steps);
            return;
        } catch (const AppError&) {
        }
    }
    settle();
}

void GstMediaDevice::abandonFrameSearch()
{
    m_searchWatchdog.stop();
    m_stepsAfterLastFrame = 0;
    m_frameTarget.reset();
    m_stepInFlight = false;
    m_retarget = false;
    m_justSought = false;
    m_searchBackWhenSettled = false;
}

void GstMediaDevice::settle()
{
    m_seekingTo.reset();
    // Where the device came to rest: its picture shows.
    if (m_video)
        m_video->holdPictures(false);
    if (m_playWhenSettled) {
        m_playWhenSettled = false;
        gst_element_set_state(m_playbin, GST_STATE_PLAYING);
    }
}

void GstMediaDevice::stepFrames(int frames)
{
    if (m_kind != MediaKind::Video)
        throw AppError(ErrorCode::InvalidCall, m_path);
    const bool wasPlaying = m_mode == MediaMode::Playing;
    if (wasPlaying) {
        setPipelineState(GST_STATE_PAUSED);
        setMode(MediaMode::Paused);
    }
    // Frames are counted from the first, so a step lands on a frame
    // however the position was reached.
    // Presses that come faster than the frames count from the frame still
    // being sought; from the last one once it is found.
    if (frames > 0 && m_atEnd && !m_frameTarget) {
        // Played to its end, the video shows its last frame: no step
        // goes further (and the pipeline, at its end, would not answer).
        return;
    }
    if (m_frameTarget == lastFrame || (!m_ready && m_pendingSeek == endPosition)) {
        m_stepsAfterLastFrame += frames;
        return;
    }
    const qint64 frame = m_video->frameDuration();
    qint64 from = m_video->hasDelivered() ? m_video->deliveredTime() - m_firstFrameNs : position() * nsPerMs;
    if (m_frameTarget)
        from = *m_frameTarget - m_firstFrameNs;
    else if (!m_ready && m_pendingSeek)
        from = *m_pendingSeek * nsPerMs;
    const qint64 index = qMax<qint64>(0, (from + frame / 2) / frame + frames);
    m_video->show();
    if (!m_ready) {
        // Still starting: the frame is sought once the stream is ready.
        seekExactly(index * frame / nsPerMs);
        return;
    }
    m_seekingTo = index * frame / nsPerMs;
    if (frames == 1 && !wasPlaying && m_ready && !m_frameTarget && m_video->hasDelivered()) {
        // The next frame is the next one decoded: no seek.
        m_frameTarget = m_searchFrom = m_firstFrameNs + index * frame;
        m_searchBackoff = 0;
        m_justSought = false;
        continueToFrame(false);
        return;
    }
    seekToFrameAt(m_firstFrameNs + index * frame);
}

void GstMediaDevice::send(MediaCommand command)
{
    if (m_splicing) {
        sendWhileSplicing(command);
        return;
    }
    m_playWhenSettled = false;
    switch (command) {
    case MediaCommand::Prev:
        if (finishRecording())
            return sendWhileSplicing(command);
        if (m_kind == MediaKind::Sequencer) {
            // GStreamer cannot seek a MIDI sequence: it starts it again.
            load(m_playedFile);
        } else {
            seekExactly(0);
            setPipelineState(GST_STATE_PAUSED);
        }
        setMode(MediaMode::Stopped);
        return;
    case MediaCommand::Next:
        if (finishRecording())
            return sendWhileSplicing(command);
        setPipelineState(GST_STATE_PAUSED);
        if (!m_ready) {
            // Still starting: the end is sought once the stream is ready.
            m_atEnd = false;
            m_pendingSeek = endPosition;
            m_seekingTo = length();
        } else if (m_video) {
            m_seekingTo = length();
            seekToFrameAt(lastFrame);
        } else if (length() > 0) {
            // A MIDI sequence too: its end is where Play then finds nothing left.
            seekExactly(length());
            m_atEnd = true;
        }
        setMode(MediaMode::Stopped);
        return;
    case MediaCommand::Play:
        if (m_mode == MediaMode::Recording)
            return;
        // From the end of a song there is nothing left to play: the device
        // stays there, stopped, as when the song played to its end. Some
        // demuxers (Ogg's) end no stream sought to its very end.
        if (m_atEnd && !m_video) {
            setMode(MediaMode::Stopped);
            return;
        }
        if (m_video)
            m_video->show();
        if (!m_playedSinceLoad)
            restartFromReady();
        m_playedSinceLoad = true;
        setMode(MediaMode::Playing);
        // A position still to be taken up is taken before the first sound.
        if (m_pendingSeek || m_seekingTo) {
            m_playWhenSettled = true;
            setPipelineState(GST_STATE_PAUSED);
        } else {
            setPipelineState(GST_STATE_PLAYING);
        }
        return;
    case MediaCommand::Pause:
        if (m_mode == MediaMode::Playing) {
            setPipelineState(GST_STATE_PAUSED);
            setMode(MediaMode::Paused);
        } else if (m_mode == MediaMode::Paused) {
            setPipelineState(GST_STATE_PLAYING);
            setMode(MediaMode::Playing);
        } else if (m_mode == MediaMode::Recording) {
            if (finishRecording())
                return sendWhileSplicing(command);
            setMode(MediaMode::Paused);
        }
        return;
    case MediaCommand::Stop:
        if (finishRecording())
            return sendWhileSplicing(command);
        // Paused, not reset: the position stays where the song stopped.
        setPipelineState(GST_STATE_PAUSED);
        setMode(MediaMode::Stopped);
        return;
    case MediaCommand::Back:
        stepFrames(-1);
        return;
    case MediaCommand::Step:
        stepFrames(1);
        return;
    case MediaCommand::Record:
        startRecording();
        return;
    case MediaCommand::Eject:
        break;
    }
    throw AppError(ErrorCode::InvalidCall, m_path, QStringLiteral("A file cannot be ejected."));
}

void GstMediaDevice::startRecording()
{
    if (!m_recordable || m_mode == MediaMode::Recording)
        throw AppError(ErrorCode::InvalidCall, m_path, QStringLiteral("Only 8- and 16-bit PCM wave audio records."));
    QFile file(m_playedFile);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::fromErrno(ENOENT, m_path);
    const WaveLayout format = readWaveLayout(file);
    // The take and the working copy go to the device's own folder, never
    // beside the user's file.
    if (!m_workFolder || !m_workFolder->exists())
        m_workFolder = WorkFolder::make();
    setPipelineState(GST_STATE_PAUSED);
    m_recordStart = position();
    auto recorder = std::make_unique<TakeRecorder>();
    const QString take = m_workFolder->filePath(QStringLiteral("take.pcm"));
    // A take that reaches the most the song can hold and still play ends
    // there, as if Stop were pressed, and is kept.
    const auto whenFull = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                fromEventLoop([this] {
                    if (m_mode == MediaMode::Recording)
                        send(MediaCommand::Stop);
                });
            },
            Qt::QueuedConnection);
    };
    try {
        recorder->start(format, take, roomForTake(format), whenFull);
    } catch (const AppError&) {
        // No microphone: the empty take file goes at once.
        recorder.reset();
        QFile::remove(take);
        throw;
    }
    m_recorder = std::move(recorder);
    setMode(MediaMode::Recording);
}

bool GstMediaDevice::finishRecording()
{
    if (!m_recorder)
        return false;
    const bool whole = m_recorder->stop();
    m_takeEnd = m_recordStart + m_recorder->recordedMs();
    m_recorder.reset();
    if (!whole) {
        // The take is lost and the played file untouched; the device is
        // left as after any Stop, ready to play again.
        // What was written of it goes at once: on a full disk it is what
        // holds the space.
        QFile::remove(m_workFolder->filePath(QStringLiteral("take.pcm")));
        setMode(MediaMode::Stopped);
        throw AppError(ErrorCode::DiskFull, m_workFolder->shownPath());
    }
    startSplice();
    return true;
}

void GstMediaDevice::startSplice()
{
    // The new working copy is made beside the old one, in GStreamer's stead
    // on a thread of its own: the interface never waits on the disk. The
    // device goes on with the file it has until the new one is there.
    TakeSplice splice;
    splice.song = m_playedFile;
    splice.take = m_workFolder->filePath(QStringLiteral("take.pcm"));
    splice.positionMs = m_recordStart;
    const QString workingCopy = m_workFolder->filePath(QFileInfo(m_path).fileName());
    splice.target = workingCopy + QStringLiteral(".next");
    m_splicing = true;
    m_positionAfterSplice.reset();
    m_cancelSplice = false;
    m_splicer = std::thread([this, splice, workingCopy] {
        std::optional<qint64> afterTake;
        try {
            afterTake = spliceTake(splice, m_cancelSplice);
            // In the old copy's place at once: whoever reads it has the old
            // or the new one whole.
            if (::rename(QFile::encodeName(splice.target).constData(), QFile::encodeName(workingCopy).constData()) != 0)
                afterTake.reset();
        } catch (const AppError&) {
        }
        QFile::remove(splice.take);
        if (!afterTake)
            QFile::remove(splice.target);
        QMetaObject::invokeMethod(
            this, [this, workingCopy, afterTake] { fromEventLoop([&] { finishSplice(workingCopy, afterTake); }); },
            Qt::QueuedConnection);
    });
}

void GstMediaDevice::finishSplice(const QString& workingCopy, std::optional<qint64> afterTake)
{
    m_splicer.join();
    m_splicing = false;
    const bool play = std::exchange(m_playWhenSettled, false);
    if (!afterTake) {
        // The take is lost; the device goes on with the file it had.
        if (play)
            setPipelineState(GST_STATE_PLAYING);
        return;
    }
    load(workingCopy);
    const qint64 position = m_positionAfterSplice.value_or(*afterTake);
    m_pendingSeek = position;
    m_playWhenSettled = play;
    // A song that holds all a playable file can takes no more: the buttons
    // hear of it with the mode.
    const bool recordable = isRecordableWave(workingCopy);
    if (recordable != m_recordable) {
        m_recordable = recordable;
        emit modeChanged(m_mode);
    }
}

void GstMediaDevice::sendWhileSplicing(MediaCommand command)
{
    // The new working copy is on its way: Play waits for it, and where it
    // is to be played from follows the commands meanwhile.
    switch (command) {
    case MediaCommand::Play:
        m_playWhenSettled = true;
        setMode(MediaMode::Playing);
        return;
    case MediaCommand::Pause:
        // As Pause does: it pauses what plays and plays what is paused.
        m_playWhenSettled = m_mode == MediaMode::Paused;
        setMode(m_mode == MediaMode::Paused ? MediaMode::Playing : MediaMode::Paused);
        return;
    case MediaCommand::Stop:
        m_playWhenSettled = false;
        setMode(MediaMode::Stopped);
        return;
    case MediaCommand::Prev:
        m_positionAfterSplice = 0;
        m_playWhenSettled = false;
        setMode(MediaMode::Stopped);
        return;
    case MediaCommand::Next:
        m_positionAfterSplice = endPosition;
        m_playWhenSettled = false;
        setMode(MediaMode::Stopped);
        return;
    default:
        throw AppError(ErrorCode::InvalidCall, m_path, QStringLiteral("The take is still being kept."));
    }
}

int GstMediaDevice::onBusMessage(void*, GstMessage* message, void* self)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_STEP_DONE:
    case GST_MESSAGE_ASYNC_DONE: {
        auto* device = static_cast<GstMediaDevice*>(self);
        // Handled on the interface thread; a message still on its way when
        // the device goes is dropped with its event, and so released.
        GstMessage* kept = GST_MESSAGE_CAST(gst_mini_object_ref(GST_MINI_OBJECT_CAST(message)));
        std::shared_ptr<GstMessage> held(kept, [](GstMessage* m) { gst_mini_object_unref(GST_MINI_OBJECT_CAST(m)); });
        const quint64 generation = device->m_seekGeneration;
        QMetaObject::invokeMethod(
            device, [device, held, generation] { device->handle(held.get(), generation); }, Qt::QueuedConnection);
        break;
    }
    default:
        break;
    }
    // Passed on to the bus's queue, which the interface thread empties:
    // messages dropped here are never freed by this GStreamer, and they
    // hold the whole pipeline.
    return GST_BUS_PASS;
}

void GstMediaDevice::discardQueuedMessages()
{
    GstBus* bus = gst_element_get_bus(m_playbin);
    while (GstMessage* queued = gst_bus_pop(bus))
        gst_mini_object_unref(GST_MINI_OBJECT_CAST(queued));
    gst_object_unref(bus);
}

void GstMediaDevice::fromEventLoop(const std::function<void()>& step)
{
    // Nobody waits there for the device's errors, and one that escaped
    // would end the program: a step the device cannot take fails it.
    try {
        step();
    } catch (const AppError& error) {
        fail(error.reportText());
    }
}

void GstMediaDevice::handle(GstMessage* message, quint64 seekGeneration)
{
    fromEventLoop([&] { handleMessage(message, seekGeneration); });
}

bool GstMediaDevice::searchOnAfterLandingPastKeyFrames()
{
    // A seek that landed too close to the end leaves the decoder no key
    // frame before the stream ends, and it says so as an error. The error
    // marks the pipeline's state change as failed, so that the seek never
    // completes: setting the state again clears the mark, and once that is
    // done a seek further back searches afresh.
    if (!m_frameTarget || !m_justSought || m_searchBackoff == std::numeric_limits<qint64>::max())
        return false;
    ++m_seekGeneration;
    const GstStateChangeReturn change = gst_element_set_state(m_playbin, GST_STATE_PAUSED);
    m_searchBackWhenSettled = change == GST_STATE_CHANGE_ASYNC;
    return m_searchBackWhenSettled || (change != GST_STATE_CHANGE_FAILURE && searchFurtherBack());
}

void GstMediaDevice::fail(const QString& account)
{
    // Once: a stream that fails says so in several messages, and a failed
    // device can do nothing more.
    if (!m_failure.isEmpty())
        return;
    m_failure = account;
    m_recorder.reset();
    abandonFrameSearch();
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    setMode(MediaMode::Stopped);
    emit failed();
}

void GstMediaDevice::handleMessage(GstMessage* message, quint64 seekGeneration)
{
    discardQueuedMessages();
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        // An end reached before the latest seek or restart is left behind.
        if (seekGeneration != m_seekGeneration)
            break;
        gst_element_set_state(m_playbin, GST_STATE_PAUSED);
        // Played to the end, the device stands there, whatever the stream's
        // position reads after its end.
        m_atEnd = true;
        if (m_mode == MediaMode::Playing)
            setMode(MediaMode::Stopped);
        break;
    case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gchar* details = nullptr;
        gst_message_parse_error(message, &error, &details);
        const QString account = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(error ? error->message : ""),
                                                              QString::fromUtf8(details ? details : ""));
        const bool decodeError =
            error && error->domain == gst_stream_error_quark() && error->code == GST_STREAM_ERROR_DECODE;
        g_clear_error(&error);
        g_free(details);
        // A decoding error from before the latest seek or restart is stale:
        // the pipeline has been flushed since.
        if (decodeError && (seekGeneration != m_seekGeneration || searchOnAfterLandingPastKeyFrames()))
            break;
        fail(account);
        break;
    }
    case GST_MESSAGE_ASYNC_DONE:
        // Done before the latest seek, load or restart: no answer to it.
        if (GST_MESSAGE_SRC(message) != GST_OBJECT(m_playbin) || seekGeneration != m_seekGeneration)
            break;
        if (!m_ready) {
            m_ready = true;
            // Positions count from the first picture, whenever the stream's
            // clock started.
            if (m_video && m_video->hasDelivered())
                m_firstFrameNs = m_video->deliveredTime();
            m_seekingTo.reset();
            if (auto seek = std::exchange(m_pendingSeek, std::nullopt)) {
                if (*seek == endPosition && m_video) {
                    const int steps = m_stepsAfterLastFrame;
                    m_seekingTo = length();
                    seekToFrameAt(lastFrame);
                    m_stepsAfterLastFrame = steps;
                } else {
                    seekExactly(*seek == endPosition ? length() : *seek);
                }
            }
            emit ready();
            if (!m_seekingTo)
                settle();
            break;
        }
        // A seek to a frame goes on from its key frame; steps go on as
        // their pictures arrive.
        if (m_frameTarget) {
            if (std::exchange(m_searchBackWhenSettled, false)) {
                const bool searched = std::exchange(m_retarget, false) ? startFrameSearch() : searchFurtherBack();
                if (!searched)
                    endFrameSearch();
            } else if (!m_stepInFlight) {
                continueToFrame(false);
            }
            break;
        }
        settle();
        break;
    case GST_MESSAGE_STEP_DONE: {
        GstFormat format;
        guint64 amount = 0, duration = 0;
        gdouble rate = 0;
        gboolean flush = FALSE, intermediate = FALSE, ended = FALSE;
        gst_message_parse_step_done(message, &format, &amount, &rate, &flush, &intermediate, &duration,
                                          &ended);
        if (ended && m_stepInFlight && seekGeneration == m_seekGeneration)
            continueToFrame(true);
        break;
    }
    default:
        break;
    }
}

} // namespace media
