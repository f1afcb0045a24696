#include "MediaKind.h"

#include "GstRuntime.h"

namespace media {

using media::MediaKind;

std::optional<MediaKind> kindOfContent(const QByteArray& head)
{
    startGstreamer();
    if (head.isEmpty())
        return std::nullopt;
    GstTypeFindProbability probability = GST_TYPE_FIND_NONE;
    GstCaps* caps = gst_type_find_helper_for_data(
        nullptr, reinterpret_cast<const guint8*>(head.constData()), static_cast<gsize>(head.size()), &probability);
    if (!caps)
        return std::nullopt;
    const QByteArray type = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    gboolean systemStream = FALSE;
    gst_structure_get_boolean(gst_caps_get_structure(caps, 0), "systemstream", &systemStream);
    gst_mini_object_unref(GST_MINI_OBJECT_CAST(caps));
    // Noise can look like a stray MPEG audio frame; real files say so surely.
    if (probability < GST_TYPE_FIND_LIKELY)
        return std::nullopt;
    if (type == "audio/x-wav")
        return MediaKind::WaveAudio;
    if (type == "audio/midi")
        return MediaKind::Sequencer;
    if (type == "audio/mpeg" || type == "application/x-id3")
        return MediaKind::MpegAudio;
    if (type == "video/x-msvideo" || type == "video/mpegts" || (type == "video/mpeg" && systemStream))
        return MediaKind::Video;
    // The classic MPEG device played whatever the installed codecs decoded:
    // GStreamer's type finders tell the containers that hold pictures
    // (MP4, Matroska, WebM, Ogg video) from those that hold sound alone
    // (FLAC, Ogg Vorbis and Opus, M4A).
    if (type.startsWith("video/") && type != "video/mpeg")
        return MediaKind::Video;
    if (type.startsWith("audio/") || type == "application/ogg")
        return MediaKind::MpegAudio;
    return std::nullopt;
}

} // namespace media
