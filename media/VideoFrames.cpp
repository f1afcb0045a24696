#include "VideoFrames.h"

#include "GstRuntime.h"

#include "platform/AppError.h"

#include <utility>

namespace media {

namespace {

// A decoded picture's buffer, mapped for as long as a QImage shows it.
struct MappedPicture {
    GstSample* sample = nullptr;
    GstMapInfo map{};
};

void releasePicture(void* picture)
{
    auto* mapped = static_cast<MappedPicture*>(picture);
    gst_buffer_unmap(gst_sample_get_buffer(mapped->sample), &mapped->map);
    gst_sample_unref(mapped->sample);
    delete mapped;
}

// A decoded video frame as a window draws it: the decoder's own pixels,
// not a copy of them (a 1080p picture is 8 MB, 25 times a second). The
// image is read only, and gives the buffer back when the last copy of it
// goes.
QImage frameOf(GstSample* sample)
{
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps))
        return {};
    auto* mapped = new MappedPicture;
    if (!gst_buffer_map(buffer, &mapped->map, GST_MAP_READ)) {
        delete mapped;
        return {};
    }
    mapped->sample = gst_sample_ref(sample);
    const uchar* pixels = mapped->map.data;
    return QImage(pixels, GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info),
                  GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), QImage::Format_RGB32, &releasePicture, mapped);
}

GstFlowReturn deliverFrame(GstSample* sample, VideoFrames* frames)
{
    if (!sample)
        return GST_FLOW_OK;
    if (GstCaps* caps = gst_sample_get_caps(sample)) {
        GstVideoInfo info;
        if (gst_video_info_from_caps(&info, caps) && info.fps_n > 0)
            frames->setFrameDuration(static_cast<qint64>(gst_util_uint64_scale(GST_SECOND, info.fps_d, info.fps_n)));
    }
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    const GstSegment* segment = gst_sample_get_segment(sample);
    qint64 streamNs = VideoFrames::noPicture;
    if (buffer && segment && GST_BUFFER_PTS_IS_VALID(buffer)) {
        streamNs = static_cast<qint64>(gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer)));
        frames->setDeliveredTime(streamNs);
    }
    const QImage frame = frameOf(sample);
    gst_mini_object_unref(GST_MINI_OBJECT_CAST(sample));
    if (!frame.isNull())
        frames->offerFrame(frame, streamNs);
    return GST_FLOW_OK;
}

} // namespace

GstHandle<GstElement> makeVideoSink(VideoFrames* frames)
{
    startGstreamer();
    GstHandle<GstElement> made = adoptElement(gst_element_factory_make("appsink", "picture"));
    if (!made)
        throw platform::AppError(platform::ErrorCode::DeviceUnavailable, frames->title(),
                                 QStringLiteral("GStreamer's appsink is missing."));
    GstElement* sink = made.get();
    GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGRx");
    g_object_set(sink, "caps", caps, "max-buffers", 2, "drop", TRUE, nullptr);
    gst_mini_object_unref(GST_MINI_OBJECT_CAST(caps));
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = [](GstAppSink* appsink, gpointer target) {
        return deliverFrame(gst_app_sink_pull_sample(appsink), static_cast<VideoFrames*>(target));
    };
    callbacks.new_preroll = [](GstAppSink* appsink, gpointer target) {
        return deliverFrame(gst_app_sink_pull_preroll(appsink), static_cast<VideoFrames*>(target));
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, frames, nullptr);
    return made;
}

GstHandle<GstElement> makeUprightFilter()
{
    startGstreamer();
    GstHandle<GstElement> flip = adoptElement(gst_element_factory_make("videoflip", "upright"));
    // GST_VIDEO_ORIENTATION_AUTO: as the image-orientation tag says; a
    // picture without one passes untouched.
    if (flip)
        gst_util_set_object_arg(G_OBJECT(flip.get()), "video-direction", "auto");
    return flip;
}

void VideoFrames::offerFrame(const QImage& frame, qint64 streamNs)
{
    // One picture waits at most: when the interface thread falls behind,
    // a newer picture takes the waiting one's place instead of queueing
    // behind it (a DVD's picture is 1.6 MB).
    std::lock_guard<std::mutex> lock(m_offerMutex);
    const bool waiting = !m_offered.image.isNull();
    m_offered = {frame, streamNs};
    if (!waiting)
        QMetaObject::invokeMethod(
            this,
            [this] {
                Picture next;
                {
                    std::lock_guard<std::mutex> lock(m_offerMutex);
                    next = std::exchange(m_offered, Picture());
                }
                receive(next);
            },
            Qt::QueuedConnection);
}

void VideoFrames::receive(const Picture& picture)
{
    if (m_holding)
        m_held = picture;
    else
        emit show(picture.image, picture.streamNs);
    emit frameArrived();
}

void VideoFrames::holdPictures(bool hold)
{
    m_holding = hold;
    if (!hold && !m_held.image.isNull()) {
        const Picture held = std::exchange(m_held, Picture());
        emit show(held.image, held.streamNs);
    }
}

} // namespace media
