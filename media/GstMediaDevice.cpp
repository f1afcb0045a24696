#include "GstMediaDevice.h"

#include "AudioOutput.h"
#include "GstFramePipeline.h"
#include "GstPipeline.h"
#include "GstRuntime.h"
#include "WaveFile.h"

#include "platform/AppError.h"

#include <QFileInfo>

namespace media {

using platform::AppError;
using platform::ErrorCode;

namespace {

constexpr qint64 nsPerMs = GST_MSECOND;
// playbin's flags: what it renders.
constexpr int playVideo = 1 << 0, playAudio = 1 << 1, playSoftVolume = 1 << 4;

} // namespace

GstMediaDevice::GstMediaDevice(const QString& path, MediaKind kind, platform::FileDescriptor opened)
    : m_path(path),
      m_kind(kind),
      m_opened(std::move(opened)),
      m_pipeline(std::make_unique<GstPipeline>(path)),
      m_takes(QFileInfo(path).fileName()),
      m_recordable(kind == MediaKind::WaveAudio && isRecordableWave(m_opened.readPath()))
{
    GstElement* playbin = m_pipeline->playbin();
    int flags = playAudio | playSoftVolume;
    if (kind == MediaKind::Video) {
        flags |= playVideo;
        m_video = std::make_unique<VideoFrames>(QFileInfo(path).fileName());
        g_object_set(playbin, "video-sink", makeVideoSink(m_video.get()).get(), nullptr);
        if (const GstHandle<GstElement> upright = makeUprightFilter())
            g_object_set(playbin, "video-filter", upright.get(), nullptr);
        // Read from the start again, the stream is as when it was opened.
        m_frames = std::make_unique<GstFramePipeline>(*m_pipeline, *m_video, [this] { m_playedSinceLoad = false; });
        m_seeker = std::make_unique<FrameSeeker>(
            *m_frames, [this](int steps, bool atLastFrame) { fromEventLoop([&] { searchEnded(steps, atLastFrame); }); });
        connect(m_video.get(), &VideoFrames::frameArrived, this,
                [this] { fromEventLoop([this] { m_seeker->pictureArrived(); }); });
    }
    g_object_set(playbin, "flags", flags, nullptr);
    g_object_set(playbin, "audio-sink", makeAudioSink().get(), nullptr);
    m_pipeline->onMessage([this](GstMessage* message, quint64 generation) {
        fromEventLoop([&] { handleMessage(message, generation); });
    });
    connect(&m_takes, &TakeSession::ended, this, [this] {
        fromEventLoop([this] {
            if (m_mode == MediaMode::Recording)
                send(MediaCommand::Stop);
        });
    });
    connect(&m_takes, &TakeSession::kept, this, [this](const QString& copy, const SongPosition& position, bool play) {
        fromEventLoop([&] { takeKept(copy, position, play); });
    });
    connect(&m_takes, &TakeSession::lost, this, [this](bool play) {
        fromEventLoop([&] {
            // The device goes on with the file it had.
            if (play)
                setPipelineState(GST_STATE_PLAYING);
        });
    });
    connect(&m_takes, &TakeSession::broke, this, [this](const QString& why) { fail(why); });
    if (m_recordable) {
        m_watcher.addPath(path);
        // The buttons ask again whether Record is offered.
        connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { emit modeChanged(m_mode); });
    }
    load(path, m_opened.readPath());
}

bool GstMediaDevice::canRecord() const { return m_recordable && !(readingTheOpenedFile() && m_opened.hasChanged()); }

// The take is kept or dropped first, then the pipeline goes, then the
// frames its sink handed over.
GstMediaDevice::~GstMediaDevice() = default;

void GstMediaDevice::load(const QString& file, const QString& readFrom)
{
    m_playedFile = file;
    m_readFrom = readFrom;
    m_ready = false;
    m_atEnd = false;
    m_firstFrameNs = 0;
    if (m_seeker) {
        m_seeker->abandon();
        m_seeker->setFirstFrame(0);
        m_seeker->forgetFrames();
    }
    m_stepsAfterEnd = 0;
    m_playedSinceLoad = false;
    m_pipeline->load(readFrom);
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
    const SongPosition from = m_ready ? SongPosition(position()) : m_pendingSeek.value_or(SongPosition(qint64(0)));
    m_pipeline->resetToReady();
    m_ready = false;
    if (m_seeker)
        m_seeker->abandon();
    m_stepsAfterEnd = 0;
    m_seekingTo.reset();
    m_pendingSeek.reset();
    if (std::holds_alternative<SongEnd>(from) || std::get<qint64>(from) > 0) {
        m_pendingSeek = from;
        // The start's pictures are not the ones to show: the position's are.
        if (m_video)
            m_video->holdPictures(true);
    }
}

void GstMediaDevice::becomeReady()
{
    m_ready = true;
    // Positions count from the first picture, whenever the stream's clock
    // started.
    if (m_video && m_video->hasDelivered()) {
        m_firstFrameNs = m_video->deliveredTime();
        m_seeker->setFirstFrame(m_firstFrameNs);
    }
    m_seekingTo.reset();
    if (auto seek = std::exchange(m_pendingSeek, std::nullopt)) {
        if (std::holds_alternative<SongEnd>(*seek) && m_video) {
            m_seekingTo = length();
            seekToFrame(LastFrame{}, std::exchange(m_stepsAfterEnd, 0));
        } else {
            seekExactly(std::holds_alternative<SongEnd>(*seek) ? length() : std::get<qint64>(*seek));
        }
    }
    emit ready();
    if (!m_seekingTo)
        settle();
}

void GstMediaDevice::setPipelineState(int state)
{
    if (m_pipeline->setState(state) == GST_STATE_CHANGE_FAILURE)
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
    if (m_mode == MediaMode::Recording && m_takes.isRecording())
        return m_takes.recordingPosition();
    if (m_takes.isKeeping()) {
        if (const auto kept = m_takes.positionWhileKeeping())
            return *kept;
    }
    // A still picture is where the video stands, whatever the demuxer says.
    if (m_video && m_mode != MediaMode::Playing && m_video->hasDelivered())
        return qMax<qint64>(0, m_video->deliveredTime() - m_firstFrameNs) / nsPerMs;
    const auto ns = m_pipeline->positionNs();
    return ns ? qMax<qint64>(0, *ns - m_firstFrameNs) / nsPerMs : 0;
}

bool GstMediaDevice::hasUnreadMessages() const { return m_pipeline->hasUnreadMessages(); }

qint64 GstMediaDevice::length() const
{
    const auto ns = m_pipeline->durationNs();
    return ns ? *ns / nsPerMs : 0;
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
        seekToFrame(FrameAt{m_firstFrameNs + milliseconds * nsPerMs});
        return;
    }
    if (!m_pipeline->seekExactly(milliseconds * nsPerMs)) {
        m_seekingTo.reset();
        throw AppError(ErrorCode::DeviceIoError, m_path);
    }
}

void GstMediaDevice::seekToFrame(const FrameTarget& target, int stepsPressed)
{
    // Only the frame sought shows, not those decoded on the way to it.
    m_video->holdPictures(true);
    m_atEnd = false;
    if (!m_seeker->seek(target, stepsPressed)) {
        m_seekingTo.reset();
        throw AppError(ErrorCode::DeviceIoError, m_path);
    }
}

bool GstMediaDevice::searching() const { return m_seeker && m_seeker->isSearching(); }

bool GstMediaDevice::nothingLeftToPlay() const
{
    // At the end, or on the way there with no Step or Back pressed since.
    if (searching())
        return m_seeker->isSeekingLast() && m_seeker->stepsPressed() == 0;
    if (!m_ready && m_pendingSeek)
        return std::holds_alternative<SongEnd>(*m_pendingSeek) && m_stepsAfterEnd == 0;
    return m_atEnd;
}

void GstMediaDevice::searchEnded(int stepsPressed, bool atLastFrame)
{
    // At the last frame, as after playing to the end: Play finds nothing
    // left, and Step no frame further.
    m_atEnd = atLastFrame;
    if (stepsPressed != 0) {
        // Pressed while the frame was sought: counted from the one found. A
        // step that cannot be sought leaves the picture where it is, as the
        // press came long since.
        try {
            stepFrames(stepsPressed);
        } catch (const AppError&) {
        }
        // Steps past the last frame search nothing: the device rests here.
        if (searching())
            return;
    }
    settle();
}

void GstMediaDevice::settle()
{
    m_seekingTo.reset();
    // Where the device came to rest: its picture shows.
    if (m_video)
        m_video->holdPictures(false);
    if (!std::exchange(m_playWhenSettled, false))
        return;
    // Play pressed while the end was sought finds nothing left to play.
    if (m_atEnd && m_video)
        setMode(MediaMode::Stopped);
    else
        m_pipeline->setState(GST_STATE_PLAYING);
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
    if (frames > 0 && m_atEnd && !searching()) {
        // Played to its end, the video shows its last frame: no step
        // goes further (and the pipeline, at its end, would not answer).
        return;
    }
    const bool endPending = m_pendingSeek && std::holds_alternative<SongEnd>(*m_pendingSeek);
    if (!m_ready && endPending) {
        m_stepsAfterEnd += frames;
        return;
    }
    m_video->present();
    const qint64 frame = m_video->frameDuration();
    if (!m_ready) {
        // Still starting, with no picture to count from: the frame is
        // sought by its place once the stream is ready.
        const qint64 from = m_pendingSeek ? std::get<qint64>(*m_pendingSeek) * nsPerMs : position() * nsPerMs;
        seekExactly(qMax<qint64>(0, (from + frame / 2) / frame + frames) * frame / nsPerMs);
        return;
    }
    // Where the device will stand, as far as can be told before the frame
    // is found: frames lie unevenly in a phone's video.
    const qint64 from = m_seekingTo ? *m_seekingTo : position();
    m_seekingTo = qMax<qint64>(0, from + frames * frame / nsPerMs);
    m_atEnd = false;
    // Only the frame sought shows, not those decoded on the way to it.
    m_video->holdPictures(true);
    // Frames count from the picture shown; a playing pipeline has decoded
    // ahead of it, so the frames are sought from there.
    const bool counted = wasPlaying && !searching() && m_video->hasDelivered()
                             ? m_seeker->seek(FramesFrom{m_video->deliveredTime(), frames})
                             : m_seeker->step(frames);
    if (!counted) {
        m_seekingTo.reset();
        throw AppError(ErrorCode::DeviceIoError, m_path);
    }
}

void GstMediaDevice::send(MediaCommand command)
{
    if (m_takes.isKeeping())
        return sendWhileKeeping(command);
    m_playWhenSettled = false;
    // A take being recorded ends first, and is kept; what the command does
    // then waits for it.
    const bool endsTake = command == MediaCommand::Prev || command == MediaCommand::Next ||
                          command == MediaCommand::Stop ||
                          (command == MediaCommand::Pause && m_mode == MediaMode::Recording);
    if (endsTake && finishRecording())
        return sendWhileKeeping(command);
    switch (command) {
    case MediaCommand::Prev:
        return goToStart();
    case MediaCommand::Next:
        return goToEnd();
    case MediaCommand::Play:
        return play();
    case MediaCommand::Pause:
        return pause();
    case MediaCommand::Stop:
        return stop();
    case MediaCommand::Back:
        return stepFrames(-1);
    case MediaCommand::Step:
        return stepFrames(1);
    case MediaCommand::Record:
        return startRecording();
    case MediaCommand::Eject:
        break;
    }
    throw AppError(ErrorCode::InvalidCall, m_path, QStringLiteral("A file cannot be ejected."));
}

void GstMediaDevice::goToStart()
{
    if (m_kind == MediaKind::Sequencer) {
        // GStreamer cannot seek a MIDI sequence: it starts it again.
        load(m_playedFile, m_readFrom);
    } else {
        seekExactly(0);
        setPipelineState(GST_STATE_PAUSED);
    }
    setMode(MediaMode::Stopped);
}

void GstMediaDevice::goToEnd()
{
    setPipelineState(GST_STATE_PAUSED);
    if (!m_ready) {
        // Still starting: the end is sought once the stream is ready.
        m_atEnd = false;
        m_pendingSeek = SongEnd{};
        m_seekingTo = length();
    } else if (m_video) {
        m_seekingTo = length();
        seekToFrame(LastFrame{});
    } else if (length() > 0) {
        // A MIDI sequence too: its end is where Play then finds nothing left.
        seekExactly(length());
        m_atEnd = true;
    }
    setMode(MediaMode::Stopped);
}

void GstMediaDevice::play()
{
    if (m_mode == MediaMode::Recording)
        return;
    // From the end of a song or video there is nothing left to play: the
    // device stays there, stopped, as when it played to its end. Some
    // demuxers (Ogg's) end no stream sought to its very end, and a video's
    // sound sink holds what it had before the last frame.
    if (nothingLeftToPlay()) {
        setMode(MediaMode::Stopped);
        return;
    }
    if (m_video)
        m_video->present();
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
}

void GstMediaDevice::pause()
{
    // Pause pauses what plays and plays what is paused.
    if (m_mode == MediaMode::Playing) {
        setPipelineState(GST_STATE_PAUSED);
        setMode(MediaMode::Paused);
    } else if (m_mode == MediaMode::Paused) {
        setPipelineState(GST_STATE_PLAYING);
        setMode(MediaMode::Playing);
    } else if (m_mode == MediaMode::Recording) {
        setMode(MediaMode::Paused);
    }
}

void GstMediaDevice::stop()
{
    // Paused, not reset: the position stays where the song stopped.
    setPipelineState(GST_STATE_PAUSED);
    setMode(MediaMode::Stopped);
}

void GstMediaDevice::startRecording()
{
    if (!m_recordable || m_mode == MediaMode::Recording)
        throw AppError(ErrorCode::InvalidCall, m_path, QStringLiteral("Only 8- and 16-bit PCM wave audio records."));
    if (!canRecord())
        throw AppError(ErrorCode::InvalidCall, m_path, QStringLiteral("The file has changed since it was opened."));
    setPipelineState(GST_STATE_PAUSED);
    m_takes.record(m_readFrom, position());
    setMode(MediaMode::Recording);
}

bool GstMediaDevice::finishRecording()
{
    if (!m_takes.isRecording())
        return false;
    try {
        m_takes.finish();
    } catch (const AppError&) {
        // The take is lost and the played file untouched; the device is
        // left as after any Stop, ready to play again.
        setMode(MediaMode::Stopped);
        throw;
    }
    return true;
}

void GstMediaDevice::sendWhileKeeping(MediaCommand command) { setMode(m_takes.sendWhileKeeping(command, m_mode)); }

void GstMediaDevice::takeKept(const QString& workingCopy, const SongPosition& position, bool play)
{
    load(workingCopy, workingCopy);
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

void GstMediaDevice::standAtEnd()
{
    // Played to the end, the device stands there, whatever the stream's
    // position reads after its end.
    if (m_seeker)
        m_seeker->abandon();
    m_pendingSeek.reset();
    m_playWhenSettled = false;
    settle();
    m_atEnd = true;
    if (m_mode == MediaMode::Playing)
        setMode(MediaMode::Stopped);
}

void GstMediaDevice::fromEventLoop(const std::function<void()>& step)
{
    // Nobody waits there for the device's errors, and one that escaped
    // would end the program: a step the device cannot take fails it, and
    // so does running out of memory for it.
    try {
        step();
    } catch (const AppError& error) {
        fail(error.reportText());
    } catch (const std::exception& error) {
        fail(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        fail(QStringLiteral("An unexpected error."));
    }
}

void GstMediaDevice::fail(const QString& account)
{
    // Once: a stream that fails says so in several messages, and a failed
    // device can do nothing more.
    if (!m_failure.isEmpty())
        return;
    m_failure = account;
    m_takes.drop();
    if (m_seeker)
        m_seeker->abandon();
    m_pipeline->setState(GST_STATE_NULL);
    setMode(MediaMode::Stopped);
    emit failed();
}

void GstMediaDevice::handleMessage(GstMessage* message, quint64 generation)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        // An end reached before the latest seek or restart is left behind.
        if (!m_pipeline->isCurrent(generation))
            break;
        m_pipeline->setState(GST_STATE_PAUSED);
        standAtEnd();
        break;
    case GST_MESSAGE_ERROR: {
        const GstPipeline::Error error = GstPipeline::errorOf(message);
        // A file cut short since it was opened breaks off where it was cut:
        // that is its end now. The stream is read again from the start at
        // the next Play or Prev.
        if (readingTheOpenedFile() && m_opened.isCutShort()) {
            m_pipeline->resetToReady();
            m_ready = false;
            m_playedSinceLoad = false;
            standAtEnd();
            break;
        }
        // A decoding error from before the latest seek or restart is stale:
        // the pipeline has been flushed since. One the frame search takes
        // for a landing past the last key frame is its own.
        if (error.decoding && (!m_pipeline->isCurrent(generation) || (m_seeker && m_seeker->decodeFailed(generation))))
            break;
        fail(error.account);
        break;
    }
    case GST_MESSAGE_ASYNC_DONE:
        // Done before the latest seek, load or restart: no answer to it.
        if (!m_pipeline->isFromPlaybin(message) || !m_pipeline->isCurrent(generation))
            break;
        if (!m_ready)
            becomeReady();
        else if (searching())
            m_seeker->landed(generation);
        else
            settle();
        break;
    case GST_MESSAGE_STEP_DONE:
        if (m_seeker && GstPipeline::stepReachedEnd(message))
            m_seeker->stepEnded(generation);
        break;
    default:
        break;
    }
}

} // namespace media
