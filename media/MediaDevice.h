#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace media {

class VideoFrames;

// What a file opened as, chosen from its content, not its name.
enum class MediaKind { WaveAudio, Sequencer, MpegAudio, Video };

// The modes of an open device, as the classic multimedia control reports them.
enum class MediaMode { Stopped, Playing, Paused, Recording };

// The commands behind the control's nine buttons, in the control's order.
enum class MediaCommand { Prev, Next, Play, Pause, Back, Step, Stop, Record, Eject };

// One open multimedia device: a file and what plays it. It works in the
// background; each command returns at once and the mode follows.
class MediaDevice : public QObject {
    Q_OBJECT
public:
    virtual MediaKind kind() const = 0;
    virtual MediaMode mode() const = 0;
    // Milliseconds from the start; the length once the device knows it, else 0.
    virtual qint64 position() const = 0;
    virtual qint64 length() const = 0;
    // Throws AppError when the device cannot carry out the command.
    virtual void send(MediaCommand command) = 0;
    // Moves to a position (milliseconds from the start) exactly, keeping the
    // mode; what the classic control's Seek command with its To setting did.
    virtual void seekTo(qint64 milliseconds) = 0;
    // Whether Record can record a take into the file: wave audio in a
    // format the device records.
    virtual bool canRecord() const { return kind() == MediaKind::WaveAudio; }
    // A video's pictures, for a window to show; null for audio.
    virtual VideoFrames* videoFrames() const { return nullptr; }

signals:
    void modeChanged(media::MediaMode mode);
    // The stream failed after the open (it could not be decoded after all);
    // the device can do nothing more.
    void failed();
};

class MediaDevices {
public:
    virtual ~MediaDevices() = default;
    // The devices the control opens its files with: none until the program
    // installs its own, or a test a scripted set. Install returns the set
    // it replaces.
    static MediaDevices& installed();
    static std::unique_ptr<MediaDevices> install(std::unique_ptr<MediaDevices> devices);

    // Opens the file with the device its content calls for. Throws AppError
    // when the file is missing or holds nothing a device can play.
    virtual std::unique_ptr<MediaDevice> open(const QString& path) = 0;
};

// Where no multimedia device is installed: every open fails.
class NoMediaDevices final : public MediaDevices {
public:
    std::unique_ptr<MediaDevice> open(const QString& path) override;
};

} // namespace media
