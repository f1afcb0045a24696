#include "TakeRecorder.h"

#include "GstHandle.h"
#include "GstRuntime.h"

#include "platform/AppError.h"
#include "platform/FullWrite.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace media {

using platform::AppError;
using platform::ErrorCode;

void TakeRecorder::start(const WaveLayout& format, const QString& file, qint64 mostBytes,
                         std::function<void()> whenEnded)
{
    startGstreamer();
    m_mostBytes = mostBytes;
    m_whenEnded = std::move(whenEnded);
    m_full = false;
    m_ended = false;
    m_started = std::chrono::steady_clock::now();
    m_heardFirst = false;
    m_silence = format.bitsPerSample == 8 ? 0x80 : 0;
    m_blockAlign = qMax(1, format.blockAlign());
    m_file.reset(::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!m_file.valid())
        throw AppError(ErrorCode::PathFileAccessError, file);
    m_recorded = 0;
    m_writeFailed = false;
    GError* error = nullptr;
    m_pipeline = gst_parse_launch("pulsesrc ! audioconvert ! audioresample ! capsfilter name=format ! "
                                        "appsink name=take sync=false",
                                        &error);
    if (!m_pipeline) {
        const QString why = QString::fromUtf8(error ? error->message : "");
        g_clear_error(&error);
        throw AppError(ErrorCode::DeviceUnavailable, QStringLiteral("microphone"), why);
    }
    GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING,
                                              format.bitsPerSample == 16 ? "S16LE" : "U8", "rate", G_TYPE_INT,
                                              format.sampleRate, "channels", G_TYPE_INT, format.channels, "layout",
                                              G_TYPE_STRING, "interleaved", nullptr);
    GstElement* filter = gst_bin_get_by_name(GST_BIN(m_pipeline), "format");
    g_object_set(filter, "caps", caps, nullptr);
    gst_object_unref(filter);
    gst_mini_object_unref(GST_MINI_OBJECT_CAST(caps));
    GstElement* sink = gst_bin_get_by_name(GST_BIN(m_pipeline), "take");
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = [](GstAppSink* appsink, gpointer self) {
        static_cast<TakeRecorder*>(self)->keep(gst_app_sink_pull_sample(appsink));
        return GST_FLOW_OK;
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
    gst_object_unref(sink);
    gst_bus_set_sync_handler(busOf(m_pipeline).get(), reinterpret_cast<GstBusSyncHandler>(&TakeRecorder::onBusMessage),
                             this, nullptr);
    m_byteRate = format.byteRate();
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        stop();
        throw AppError(ErrorCode::DeviceUnavailable, QStringLiteral("microphone"));
    }
}

bool TakeRecorder::stop()
{
    // Once the pipeline is down, its thread writes no more.
    if (m_pipeline) {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_bus_set_sync_handler(busOf(m_pipeline).get(), nullptr, nullptr, nullptr);
        gst_object_unref(m_pipeline);
        m_pipeline = nullptr;
    }
    const bool closed = m_file.close() == 0;
    return closed && !m_writeFailed;
}

void TakeRecorder::endByItself()
{
    if (!m_ended.exchange(true) && m_whenEnded)
        m_whenEnded();
}

int TakeRecorder::onBusMessage(void*, void* message, void* self)
{
    // A microphone that goes away (its stream killed, its device
    // unplugged) says so here, as an error or the stream's end: the take
    // ends as if Stop were pressed. The bus keeps no message.
    auto* posted = static_cast<GstMessage*>(message);
    const GstMessageType type = GST_MESSAGE_TYPE(posted);
    if (type == GST_MESSAGE_ERROR || type == GST_MESSAGE_EOS)
        static_cast<TakeRecorder*>(self)->endByItself();
    gst_mini_object_unref(GST_MINI_OBJECT_CAST(posted));
    return GST_BUS_DROP;
}

qint64 TakeRecorder::recordedMs() const { return m_byteRate > 0 ? m_recorded * 1000 / m_byteRate : 0; }

bool TakeRecorder::write(const char* data, qint64 size)
{
    return platform::writeFully(m_file.get(), data, size_t(size)) == 0;
}

// A microphone's stream can start well after Record: the take lasts as long
// as Record was held all the same, silent until the first samples, so that
// what follows the take in the song stays where it was in time.
void TakeRecorder::fillTheWaitForTheFirstSamples(qint64 firstBufferBytes)
{
    const qint64 waitedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now() - m_started)
                                .count();
    // The first buffer's samples were taken just before it came.
    qint64 bytes = waitedNs * m_byteRate / 1'000'000'000 - firstBufferBytes;
    bytes = qMin(bytes - bytes % m_blockAlign, m_mostBytes);
    if (bytes <= 0)
        return;
    const QByteArray silence(qMin<qint64>(bytes, 1 << 20), char(m_silence));
    for (qint64 left = bytes; left > 0 && !m_writeFailed; left -= silence.size())
        if (!write(silence.constData(), qMin<qint64>(left, silence.size())))
            m_writeFailed = true;
    m_recorded += bytes;
}

void TakeRecorder::keep(GstSample* sample)
{
    if (!sample)
        return;
    GstMapInfo map;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (buffer && !m_writeFailed && !m_full && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        if (!std::exchange(m_heardFirst, true))
            fillTheWaitForTheFirstSamples(qint64(map.size));
        // Up to the most the song can take; the buffers hold whole frames,
        // and so does what is left.
        const qint64 size = qMax<qint64>(0, qMin<qint64>(qint64(map.size), m_mostBytes - m_recorded));
        // A take that cannot be written whole is not kept at all.
        if (!write(reinterpret_cast<const char*>(map.data), size))
            m_writeFailed = true;
        m_recorded += size;
        gst_buffer_unmap(buffer, &map);
        if (m_recorded >= m_mostBytes && !m_full.exchange(true))
            endByItself();
    }
    gst_mini_object_unref(GST_MINI_OBJECT_CAST(sample));
}

} // namespace media
