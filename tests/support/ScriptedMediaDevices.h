#pragma once

#include "platform/AppError.h"
#include "media/MediaDevice.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>

// A device that records the commands it is sent and moves between modes as
// the test says, standing in for a real device.
class ScriptedMediaDevice final : public media::MediaDevice {
public:
    explicit ScriptedMediaDevice(media::MediaKind kind) : m_kind(kind) {}

    media::MediaKind kind() const override { return m_kind; }
    media::MediaMode mode() const override { return m_mode; }
    qint64 position() const override { return m_position; }
    qint64 length() const override { return 10000; }
    void send(media::MediaCommand command) override { m_sent.append(command); }
    void seekTo(qint64 milliseconds) override { m_position = milliseconds; }

    void enterMode(media::MediaMode mode)
    {
        m_mode = mode;
        emit modeChanged(mode);
    }
    void fail() { emit failed(); }
    const QList<media::MediaCommand>& sent() const { return m_sent; }

private:
    media::MediaKind m_kind;
    media::MediaMode m_mode = media::MediaMode::Stopped;
    qint64 m_position = 0;
    QList<media::MediaCommand> m_sent;
};

// Opens scripted devices: an empty path, or one the test named as broken,
// fails to open as a missing file or one with no media does; any other opens as the kind the test gave it
// (wave audio unless told).
class ScriptedMediaDevices final : public media::MediaDevices {
public:
    void setKind(const QString& path, media::MediaKind kind) { m_kinds.insert(path, kind); }
    void breakPath(const QString& path) { m_broken.insert(path); }

    std::unique_ptr<media::MediaDevice> open(const QString& path) override
    {
        m_opened.append(path);
        if (path.isEmpty() || m_broken.contains(path))
            throw platform::AppError(platform::ErrorCode::DeviceUnavailable, path);
        auto device = std::make_unique<ScriptedMediaDevice>(m_kinds.value(path, media::MediaKind::WaveAudio));
        m_last = device.get();
        return device;
    }

    const QStringList& opened() const { return m_opened; }
    // The device opened last, while it is still open.
    ScriptedMediaDevice* last() const { return m_last.data(); }

private:
    QHash<QString, media::MediaKind> m_kinds;
    QSet<QString> m_broken;
    QStringList m_opened;
    QPointer<ScriptedMediaDevice> m_last;
};

namespace media {

// For ServiceSwap: found beside the devices' interface.
inline std::unique_ptr<MediaDevices> installService(std::unique_ptr<MediaDevices> devices)
{
    return MediaDevices::install(std::move(devices));
}

} // namespace media
