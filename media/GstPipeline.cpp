/*
 * Wraps one playbin: it sets its state, URI and seeks, and answers position, duration and bus
 * queries. Each load, reset, re-pause and seek bumps a generation count, and every forwarded bus
 * message carries the count read when it was posted, so the handler can tell messages from before
 * the latest such call. A sync handler takes messages off the bus in GStreamer's threads and hands
 * them to the interface thread through a queued Qt call.
 */
#include "GstPipeline.h"

#include "GstHandle.h"
#include "GstRuntime.h"

#include "platform/AppError.h"

#include <QUrl>

#include <memory>

namespace media {

using platform::AppError;
using platform::ErrorCode;

GstPipeline::GstPipeline(const QString& path)
{
    startGstreamer();
    m_playbin = gst_element_factory_make("playbin", nullptr);
    if (!m_playbin)
        throw AppError(ErrorCode::DeviceUnavailable, path, QStringLiteral("GStreamer's playbin is missing."));
    // The factory's reference is floating; sinking it makes it the one full reference the
    // destructor releases.
    gst_object_ref_sink(m_playbin);
    // The bus handle goes at the end of this statement while playbin keeps its bus. The handler
    // gets this object as its user data, so it has to be cleared before the object goes, as the
    // destructor does.
    gst_bus_set_sync_handler(busOf(m_playbin).get(), reinterpret_cast<GstBusSyncHandler>(&GstPipeline::onBusMessage),
                             this, nullptr);
}

GstPipeline::~GstPipeline()
{
    // NULL stops the streaming threads before the handler that points at this object is cleared.
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    const GstHandle<GstBus> bus = busOf(m_playbin);
    // What is still on the bus goes with it: its messages name the
    // pipeline's elements, and would keep the whole pipeline alive.
    gst_bus_set_flushing(bus.get(), TRUE);
    gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
    gst_object_unref(m_playbin);
}

bool GstPipeline::isFromPlaybin(GstMessage* message) const
{
    return GST_MESSAGE_SRC(message) == GST_OBJECT(m_playbin);
}

void GstPipeline::load(const QString& file)
{
    ++m_generation;
    // playbin takes a new URI in NULL or READY, so it is stopped first; the count goes up before,
    // so messages about the old file read as stale.
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    const QByteArray uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded).toUtf8();
    g_object_set(m_playbin, "uri", uri.constData(), nullptr);
}

int GstPipeline::setState(int state)
{
    return gst_element_set_state(m_playbin, static_cast<GstState>(state));
}

void GstPipeline::resetToReady()
{
    ++m_generation;
    gst_element_set_state(m_playbin, GST_STATE_READY);
}

int GstPipeline::pauseAgain()
{
    ++m_generation;
    return gst_element_set_state(m_playbin, GST_STATE_PAUSED);
}

bool GstPipeline::seekExactly(qint64 streamNs)
{
    ++m_generation;
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    return gst_element_seek_simple(m_playbin, GST_FORMAT_TIME, flags, streamNs);
}

bool GstPipeline::seekKeyFrameBefore(qint64 streamNs)
{
    ++m_generation;
    const auto flags =
        static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT | GST_SEEK_FLAG_SNAP_BEFORE);
    return gst_element_seek_simple(m_playbin, GST_FORMAT_TIME, flags, streamNs);
}

bool GstPipeline::readFromStart()
{
    ++m_generation;
    gst_element_set_state(m_playbin, GST_STATE_READY);
    // Only the change to PAUSED is checked for failure.
    return gst_element_set_state(m_playbin, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
}

bool GstPipeline::stepFrame()
{
    // A flushing step of one buffer at normal rate. It leaves the generation alone, so its
    // STEP_DONE is judged against the latest seek.
    return gst_element_send_event(m_playbin, gst_event_new_step(GST_FORMAT_BUFFERS, 1, 1.0, TRUE, FALSE));
}

std::optional<qint64> GstPipeline::positionNs() const
{
    gint64 ns = 0;
    // A failed query and a negative time both give no value.
    if (!gst_element_query_position(m_playbin, GST_FORMAT_TIME, &ns) || ns < 0)
        return std::nullopt;
    return ns;
}

std::optional<qint64> GstPipeline::durationNs() const
{
    gint64 ns = 0;
    if (!gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &ns) || ns < 0)
        return std::nullopt;
    return ns;
}

GstPipeline::Error GstPipeline::errorOf(GstMessage* message)
{
    GError* error = nullptr;
    gchar* details = nullptr;
    gst_message_parse_error(message, &error, &details);
    Error report;
    report.account = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(error ? error->message : ""),
                                                  QString::fromUtf8(details ? details : ""));
    // Only a decode error in the stream domain counts as decoding.
    report.decoding = error && error->domain == gst_stream_error_quark() && error->code == GST_STREAM_ERROR_DECODE;
    g_clear_error(&error);
    g_free(details);
    return report;
}

bool GstPipeline::stepReachedEnd(GstMessage* message)
{
    GstFormat format;
    guint64 amount = 0, duration = 0;
    gdouble rate = 0;
    gboolean flush = FALSE, intermediate = FALSE, ended = FALSE;
    gst_message_parse_step_done(message, &format, &amount, &rate, &flush, &intermediate, &duration, &ended);
    return ended;
}

int GstPipeline::onBusMessage(void*, GstMessage* message, void* self)
{
    // Every message is read here, and the bus keeps none: left on its
    // queue, the tags, QoS reports and state changes of a long play would
    // pile up, each holding the element that posted it. A message dropped
    // by this handler is its to release.
    std::shared_ptr<GstMessage> held(message, [](GstMessage* m) { gst_mini_object_unref(GST_MINI_OBJECT_CAST(m)); });
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_STEP_DONE:
    case GST_MESSAGE_ASYNC_DONE: {
        auto* pipeline = static_cast<GstPipeline*>(self);
        // Handled on the interface thread; a message still on its way when
        // the pipeline goes is dropped with its event, and so released.
        const quint64 generation = pipeline->m_generation;
        // The lambda's copy of held keeps the message referenced until the call runs or is
        // discarded, and the generation sent is the one at posting time.
        QMetaObject::invokeMethod(
            pipeline, [pipeline, held, generation] { pipeline->deliver(held.get(), generation); },
            Qt::QueuedConnection);
        break;
    }
    default:
        break;
    }
    // Every message, forwarded or not, leaves the bus here; held releases this handler's
    // reference.
    return GST_BUS_DROP;
}

void GstPipeline::deliver(GstMessage* message, quint64 generation)
{
    // With no handler set, the message is ignored.
    if (m_handler)
        m_handler(message, generation);
}

bool GstPipeline::hasUnreadMessages() const
{
    return gst_bus_have_pending(busOf(m_playbin).get());
}

} // namespace media
