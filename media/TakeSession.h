#pragma once

#include "MediaDevice.h"
#include "SongPosition.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace media {

class TakeRecorder;
class WorkFolder;

// A take from Record to the working copy that holds it: the recorder, the
// device's own work folder, and the thread that splices the take into a
// new copy of the song. The user's file is never written, and the
// interface never waits on the disk.
class TakeSession final : public QObject {
    Q_OBJECT
public:
    // songName: the name the working copies take, the user's file's.
    explicit TakeSession(const QString& songName);
    ~TakeSession() override;

    bool isRecording() const { return m_recorder != nullptr; }
    bool isKeeping() const { return m_keeping; }
    // Records from the default microphone a take that goes into the song
    // at that position, in the song's own format. Throws AppError.
    void record(const QString& song, qint64 positionMs);
    // Where the song stands while the take is recorded.
    qint64 recordingPosition() const;
    // Ends the take, if one is being recorded, and starts keeping it: true
    // if so. A take that could not be written whole is dropped, and
    // AppError (disk full) says so.
    bool finish();
    // Drops the take being recorded, as when the device fails.
    void drop();
    // Where the song stands while the take is kept: where it ended, or
    // the start once Prev was pressed; none once Next was.
    std::optional<qint64> positionWhileKeeping() const;
    // A command pressed while the take is kept, and the mode it leaves:
    // Play waits for the new copy, and where it is played from follows
    // the commands meanwhile. Throws AppError for the others.
    MediaMode sendWhileKeeping(MediaCommand command, MediaMode mode);

signals:
    // The take ended by itself, as if Stop were pressed: it reached the
    // most the song can hold and still play, or the microphone went away.
    void ended();
    // The take is in the new working copy, to be played from that
    // position, at once if play.
    void kept(const QString& workingCopy, const media::SongPosition& position, bool play);
    // The take is lost; the song is as it was.
    void lost(bool play);
    // The splice failed in a way no file explains (no memory): the take is
    // lost, and the device can go on no more.
    void broke(const QString& why);

private:
    void startSplice();
    void finishSplice(const QString& workingCopy, std::optional<qint64> afterTake, const QString& why);
    QString takeFile() const;

    QString m_songName;
    QString m_song;
    std::unique_ptr<WorkFolder> m_workFolder;
    std::unique_ptr<TakeRecorder> m_recorder;
    qint64 m_recordStart = 0;
    qint64 m_takeEnd = 0;
    bool m_keeping = false;
    bool m_playWhenKept = false;
    std::optional<SongPosition> m_positionWhenKept;
    std::atomic<bool> m_cancelSplice{false};
    std::thread m_splicer;
};

} // namespace media
