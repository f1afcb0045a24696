#include "GstMediaDevice.h"

#include "GstRuntime.h"
#include "TakeRecorder.h"
#include "WaveFile.h"

#include "platform/AppError.h"
#include "platform/RegularFile.h"
#include "platform/WindowsHost.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <cerrno>

namespace media {

using platform::AppError;
using platform::ErrorCode;
using platform::MediaCommand;
using platform::MediaKind;
using platform::MediaMode;

namespace {

constexpr qint64 nsPerMs = GST_MSECOND;
// playbin's flags: what it renders.
constexpr int playVideo = 1 << 0, playAudio = 1 << 1, playSoftVolume = 1 << 4;

QString fileUri(const QString& path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); }

} // namespace

GstMediaDevice::GstMediaDevice(const QString& path, MediaKind kind)
    : m_path(path), m_kind(kind), m_recordable(kind == MediaKind::WaveAudio && isRecordableWave(path))
{
    m_playbin = gst().gst_element_factory_make("playbin", nullptr);
    if (!m_playbin)
        throw AppError(ErrorCode::DeviceUnavailable, path, QStringLiteral("GStreamer's playbin is missing."));
    gst().gst_object_ref_sink(m_playbin);
    int flags = playAudio | playSoftVolume;
    if (kind == MediaKind::Video) {
        flags |= playVideo;
        // Made before playback, so that showing it costs nothing then.
        m_video = std::make_unique<VideoWindow>(QFileInfo(path).fileName());
        m_video->winId();
        gst().g_object_set(m_playbin, "video-sink", makeVideoSink(m_video.get()), nullptr);
    }
    gst().g_object_set(m_playbin, "flags", flags, nullptr);
    GstBus* bus = gst().gst_element_get_bus(m_playbin);
    gst().gst_bus_set_sync_handler(bus, reinterpret_cast<GstBusSyncHandler>(&GstMediaDevice::onBusMessage), this,
                                   nullptr);
    gst().gst_object_unref(bus);
    load(path);
}

GstMediaDevice::~GstMediaDevice()
{
    m_recorder.reset();
    gst().gst_element_set_state(m_playbin, GST_STATE_NULL);
    GstBus* bus = gst().gst_element_get_bus(m_playbin);
    gst().gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst().gst_object_unref(bus);
    gst().gst_object_unref(m_playbin);
}

void GstMediaDevice::load(const QString& file)
{
    m_playedFile = file;
    m_ready = false;
    m_playedSinceLoad = false;
    gst().gst_element_set_state(m_playbin, GST_STATE_NULL);
    gst().g_object_set(m_playbin, "uri", fileUri(file).toUtf8().constData(), nullptr);
    // Prerolls in GStreamer's threads; ASYNC_DONE says when it is ready.
    setPipelineState(GST_STATE_PAUSED);
}

void GstMediaDevice::restartFromReady()
{
    // A stream prerolled at the load and left so has its sound output
    // waiting since then: played from there, the first sound would come as
    // late as the file sat open. Through READY the output starts afresh;
    // the position is taken up again once prerolled.
    const qint64 from = m_ready ? position() : m_pendingSeek.value_or(0);
    gst().gst_element_set_state(m_playbin, GST_STATE_READY);
    m_ready = false;
    m_seekingTo.reset();
    m_pendingSeek.reset();
    if (from > 0)
        m_pendingSeek = from;
}

void GstMediaDevice::setPipelineState(int state)
{
    if (gst().gst_element_set_state(m_playbin, static_cast<GstState>(state)) == GST_STATE_CHANGE_FAILURE)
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
    if (m_mode == MediaMode::Recording && m_recorder)
        return m_recordStart + m_recorder->recordedMs();
    gint64 ns = 0;
    if (!gst().gst_element_query_position(m_playbin, GST_FORMAT_TIME, &ns) || ns < 0)
        return 0;
    return ns / nsPerMs;
}

qint64 GstMediaDevice::length() const
{
    gint64 ns = 0;
    if (!gst().gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &ns) || ns < 0)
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
    m_seekingTo = milliseconds;
    if (!m_ready) {
        m_pendingSeek = milliseconds;
        return;
    }
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    if (!gst().gst_element_seek_simple(m_playbin, GST_FORMAT_TIME, flags, milliseconds * nsPerMs)) {
        m_seekingTo.reset();
        throw AppError(ErrorCode::DeviceIoError, m_path);
    }
}

void GstMediaDevice::stepFrames(int frames)
{
    if (m_kind != MediaKind::Video)
        throw AppError(ErrorCode::InvalidCall, m_path);
    if (m_mode == MediaMode::Playing) {
        setPipelineState(GST_STATE_PAUSED);
        setMode(MediaMode::Paused);
    }
    // Frames are counted from the start, so a step lands on a frame's start
    // however the position was reached.
    const qint64 frame = m_video->frameDuration();
    const qint64 index = qMax<qint64>(0, (position() * nsPerMs + frame / 2) / frame + frames);
    m_video->show();
    seekExactly(index * frame / nsPerMs + (index * frame % nsPerMs ? 1 : 0));
}

void GstMediaDevice::send(MediaCommand command)
{
    m_playWhenSettled = false;
    switch (command) {
    case MediaCommand::Prev:
        finishRecording();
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
        finishRecording();
        setPipelineState(GST_STATE_PAUSED);
        if (m_kind != MediaKind::Sequencer && length() > 0)
            seekExactly(length());
        setMode(MediaMode::Stopped);
        return;
    case MediaCommand::Play:
        if (m_mode == MediaMode::Recording)
            return;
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
            finishRecording();
            setMode(MediaMode::Paused);
        }
        return;
    case MediaCommand::Stop:
        finishRecording();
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
    const WaveLayout format = readWaveLayout(file.readAll());
    setPipelineState(GST_STATE_PAUSED);
    m_recordStart = position();
    auto recorder = std::make_unique<TakeRecorder>();
    recorder->start(format);
    m_recorder = std::move(recorder);
    setMode(MediaMode::Recording);
}

void GstMediaDevice::finishRecording()
{
    if (!m_recorder)
        return;
    const QByteArray take = m_recorder->stop();
    m_recorder.reset();
    try {
        keepTake(take);
    } catch (const AppError&) {
        // The take is lost and the opened file untouched; the device is
        // left as after any Stop, ready to play again.
        setMode(MediaMode::Stopped);
        throw;
    }
}

void GstMediaDevice::keepTake(const QByteArray& take)
{
    QFile played(m_playedFile);
    if (!played.open(QIODevice::ReadOnly))
        throw AppError::fromErrno(ENOENT, m_path);
    const QByteArray song = played.readAll();
    played.close();
    const WaveLayout format = readWaveLayout(song);
    const QByteArray recorded = insertTake(song, m_recordStart, take);

    // The take goes into the device's working copy, never into the user's file.
    if (!m_workFolder) {
        auto folder = std::make_unique<QTemporaryDir>();
        if (!folder->isValid())
            throw AppError(ErrorCode::PathFileAccessError, folder->path());
        m_workFolder = std::move(folder);
    }
    QSaveFile copy(m_workFolder->filePath(QFileInfo(m_path).fileName()));
    if (!copy.open(QIODevice::WriteOnly) || copy.write(recorded) != recorded.size() || !copy.commit())
        throw AppError(ErrorCode::DiskFull, copy.fileName());
    const qint64 afterTake = m_recordStart + qint64(take.size() / format.blockAlign()) * 1000 / format.sampleRate;
    setMode(MediaMode::Stopped);
    load(copy.fileName());
    seekExactly(afterTake);
}

int GstMediaDevice::onBusMessage(void*, GstMessage* message, void* self)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_ASYNC_DONE: {
        auto* device = static_cast<GstMediaDevice*>(self);
        // Handled on the interface thread; a message still on its way when
        // the device goes is dropped with its event, and so released.
        GstMessage* kept = GST_MESSAGE_CAST(gst().gst_mini_object_ref(GST_MINI_OBJECT_CAST(message)));
        std::shared_ptr<GstMessage> held(kept, [](GstMessage* m) { unrefMiniObject(m); });
        QMetaObject::invokeMethod(device, [device, held] { device->handle(held.get()); }, Qt::QueuedConnection);
        break;
    }
    default:
        break;
    }
    return GST_BUS_DROP;
}

void GstMediaDevice::handle(GstMessage* message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        gst().gst_element_set_state(m_playbin, GST_STATE_PAUSED);
        if (m_mode == MediaMode::Playing)
            setMode(MediaMode::Stopped);
        break;
    case GST_MESSAGE_ERROR:
        m_recorder.reset();
        gst().gst_element_set_state(m_playbin, GST_STATE_NULL);
        setMode(MediaMode::Stopped);
        emit failed();
        break;
    case GST_MESSAGE_ASYNC_DONE:
        if (GST_MESSAGE_SRC(message) != GST_OBJECT(m_playbin))
            break;
        m_seekingTo.reset();
        if (!m_ready) {
            m_ready = true;
            if (auto seek = std::exchange(m_pendingSeek, std::nullopt))
                seekExactly(*seek);
            emit ready();
        }
        if (m_playWhenSettled && !m_seekingTo) {
            m_playWhenSettled = false;
            gst().gst_element_set_state(m_playbin, GST_STATE_PLAYING);
        }
        break;
    default:
        break;
    }
}

GstMediaDevices::GstMediaDevices() = default;

std::unique_ptr<platform::MediaDevice> GstMediaDevices::open(const QString& path)
{
    const QString file = platform::WindowsHost().toHostPath(path);
    // Opened without waiting, and only a regular file: a FIFO or a device
    // in a song's place is no song, and is refused at once.
    platform::RegularFile opened(file);
    if (path.isEmpty() || opened.outcome() == platform::RegularFile::Outcome::Missing ||
        opened.outcome() == platform::RegularFile::Outcome::NotRegular)
        throw AppError(ErrorCode::FileNotFound, path);
    QFile content;
    if (!opened.handTo(content, QIODevice::ReadOnly))
        throw AppError(ErrorCode::PermissionDenied, path);
    const auto kind = kindOfContent(content.read(64 * 1024));
    if (!kind)
        throw AppError(ErrorCode::DeviceUnavailable, path, QStringLiteral("No device here plays this file."));
    return std::make_unique<GstMediaDevice>(file, *kind);
}

} // namespace media
