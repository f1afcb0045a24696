#include "TakeSession.h"

#include "TakeRecorder.h"
#include "WaveFile.h"
#include "WaveSplice.h"
#include "WorkFolder.h"

#include "platform/AppError.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

namespace media {

using platform::AppError;
using platform::ErrorCode;

TakeSession::TakeSession(const QString& songName) : m_songName(songName) {}

TakeSession::~TakeSession()
{
    if (m_splicer.joinable()) {
        m_cancelSplice = true;
        m_splicer.join();
    }
    m_recorder.reset();
}

QString TakeSession::takeFile() const { return m_workFolder->filePath(QStringLiteral("take.pcm")); }

void TakeSession::record(const QString& song, qint64 positionMs)
{
    QFile file(song);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::fromErrno(ENOENT, song);
    const WaveLayout format = readWaveLayout(file);
    // The take and the working copy go to the device's own folder, never
    // beside the user's file.
    if (!m_workFolder || !m_workFolder->exists())
        m_workFolder = WorkFolder::make();
    auto recorder = std::make_unique<TakeRecorder>();
    // From GStreamer's thread.
    const auto whenEnded = [this] { QMetaObject::invokeMethod(this, &TakeSession::ended, Qt::QueuedConnection); };
    try {
        recorder->start(format, takeFile(), roomForTake(format), whenEnded);
    } catch (const AppError&) {
        // No microphone: the empty take file goes at once.
        recorder.reset();
        QFile::remove(takeFile());
        throw;
    }
    m_song = song;
    m_recordStart = positionMs;
    m_recorder = std::move(recorder);
}

qint64 TakeSession::recordingPosition() const
{
    return m_recordStart + (m_recorder ? m_recorder->recordedMs() : 0);
}

bool TakeSession::finish()
{
    if (!m_recorder)
        return false;
    const bool whole = m_recorder->stop();
    m_takeEnd = recordingPosition();
    m_recorder.reset();
    if (!whole) {
        // What was written of it goes at once: on a full disk it is what
        // holds the space.
        QFile::remove(takeFile());
        throw AppError(ErrorCode::DiskFull, m_workFolder->shownPath());
    }
    startSplice();
    return true;
}

void TakeSession::drop() { m_recorder.reset(); }

std::optional<qint64> TakeSession::positionWhileKeeping() const
{
    if (!m_positionWhenKept)
        return m_takeEnd;
    if (const auto* ms = std::get_if<qint64>(&*m_positionWhenKept))
        return *ms;
    return std::nullopt;
}

void TakeSession::startSplice()
{
    TakeSplice splice;
    splice.song = m_song;
    splice.take = takeFile();
    splice.positionMs = m_recordStart;
    const QString workingCopy = m_workFolder->filePath(m_songName);
    splice.target = workingCopy + QStringLiteral(".next");
    m_keeping = true;
    m_playWhenKept = false;
    m_positionWhenKept.reset();
    m_cancelSplice = false;
    m_splicer = std::thread([this, splice, workingCopy] {
        std::optional<qint64> afterTake;
        // Whatever stops the splice loses the take and leaves the song as
        // it was. What the files say (a full disk, a folder gone) leaves
        // the device as it was too; anything else (no memory) fails it.
        QString why;
        try {
            afterTake = spliceTake(splice, m_cancelSplice);
            // In the old copy's place at once: whoever reads it has the old
            // or the new one whole.
            if (::rename(QFile::encodeName(splice.target).constData(), QFile::encodeName(workingCopy).constData()) != 0)
                afterTake.reset();
        } catch (const AppError&) {
            afterTake.reset();
        } catch (const std::exception& error) {
            why = QString::fromLocal8Bit(error.what());
            afterTake.reset();
        } catch (...) {
            why = QStringLiteral("An unexpected error.");
            afterTake.reset();
        }
        QFile::remove(splice.take);
        if (!afterTake)
            QFile::remove(splice.target);
        QMetaObject::invokeMethod(
            this, [this, workingCopy, afterTake, why] { finishSplice(workingCopy, afterTake, why); },
            Qt::QueuedConnection);
    });
}

void TakeSession::finishSplice(const QString& workingCopy, std::optional<qint64> afterTake, const QString& why)
{
    m_splicer.join();
    m_keeping = false;
    const bool play = std::exchange(m_playWhenKept, false);
    if (afterTake)
        emit kept(workingCopy, m_positionWhenKept.value_or(SongPosition(*afterTake)), play);
    else if (why.isEmpty())
        emit lost(play);
    else
        emit broke(why);
}

MediaMode TakeSession::sendWhileKeeping(MediaCommand command, MediaMode mode)
{
    switch (command) {
    case MediaCommand::Play:
        m_playWhenKept = true;
        return MediaMode::Playing;
    case MediaCommand::Pause:
        // As Pause does: it pauses what plays and plays what is paused.
        m_playWhenKept = mode == MediaMode::Paused;
        return mode == MediaMode::Paused ? MediaMode::Playing : MediaMode::Paused;
    case MediaCommand::Stop:
        m_playWhenKept = false;
        return MediaMode::Stopped;
    case MediaCommand::Prev:
        m_positionWhenKept = SongPosition(qint64(0));
        m_playWhenKept = false;
        return MediaMode::Stopped;
    case MediaCommand::Next:
        m_positionWhenKept = SongEnd{};
        m_playWhenKept = false;
        return MediaMode::Stopped;
    default:
        throw AppError(ErrorCode::InvalidCall, m_songName, QStringLiteral("The take is still being kept."));
    }
}

} // namespace media
