#pragma once

// Casts between GStreamer's object types without asking its type system,
// which is not started until the program plays something.
#define G_DISABLE_CAST_CHECKS

#include <gst/app/gstappsink.h>
#include <gst/base/gsttypefindhelper.h>
#include <gst/gst.h>
#include <gst/video/video.h>

namespace media {

// The functions of GStreamer (and of the GLib object system under it) that
// the media devices call. Most sessions never open a media file, so
// GStreamer is started (gst_init, with its scan of the plugin registry) at
// the first use, which keeps that work and its memory out of every start.
#define TRELVANE_GST_FUNCTIONS(X)                                                                  \
    X(glib, g_clear_error)                                                                        \
    X(glib, g_free)                                                                               \
    X(gobject, g_object_set)                                                                      \
    X(gstreamer, gst_init_check)                                                                  \
    X(gstreamer, gst_parse_launch)                                                                \
    X(gstreamer, gst_bin_get_by_name)                                                             \
    X(gstreamer, gst_object_unref)                                                                \
    X(gstreamer, gst_object_ref_sink)                                                             \
    X(gstreamer, gst_mini_object_ref)                                                             \
    X(gstreamer, gst_mini_object_unref)                                                           \
    X(gstreamer, gst_caps_new_simple)                                                             \
    X(gstreamer, gst_caps_from_string)                                                            \
    X(gstreamer, gst_caps_get_structure)                                                          \
    X(gstreamer, gst_structure_get_name)                                                          \
    X(gstreamer, gst_structure_get_boolean)                                                       \
    X(gstreamer, gst_element_factory_make)                                                        \
    X(gstreamer, gst_element_set_state)                                                           \
    X(gstreamer, gst_element_get_bus)                                                             \
    X(gstreamer, gst_element_query_position)                                                      \
    X(gstreamer, gst_element_query_duration)                                                      \
    X(gstreamer, gst_element_seek_simple)                                                         \
    X(gstreamer, gst_element_send_event)                                                          \
    X(gstreamer, gst_event_new_step)                                                              \
    X(gstreamer, gst_message_parse_step_done)                                                     \
    X(gstreamer, gst_message_parse_error)                                                         \
    X(gstreamer, gst_stream_error_quark)                                                          \
    X(gstreamer, gst_sample_get_segment)                                                          \
    X(gstreamer, gst_segment_to_stream_time)                                                      \
    X(gstreamer, gst_bus_set_sync_handler)                                                        \
    X(gstreamer, gst_bus_set_flushing)                                                            \
    X(gstreamer, gst_bus_pop)                                                                     \
    X(gstreamer, gst_sample_get_buffer)                                                           \
    X(gstreamer, gst_sample_get_caps)                                                             \
    X(gstreamer, gst_buffer_map)                                                                  \
    X(gstreamer, gst_buffer_unmap)                                                                \
    X(gstreamer, gst_util_uint64_scale)                                                           \
    X(gstbase, gst_type_find_helper_for_data)                                                     \
    X(gstapp, gst_app_sink_pull_sample)                                                           \
    X(gstapp, gst_app_sink_pull_preroll)                                                          \
    X(gstapp, gst_app_sink_set_callbacks)                                                         \
    X(gstvideo, gst_video_info_from_caps)

struct GstFunctions {
#define TRELVANE_GST_MEMBER(library, name) decltype(&::name) name = nullptr;
    TRELVANE_GST_FUNCTIONS(TRELVANE_GST_MEMBER)
#undef TRELVANE_GST_MEMBER
};

// GStreamer, started at the first call. Throws AppError (device
// unavailable) when it cannot start; the next call tries again.
const GstFunctions& gst();

// GStreamer's reference counting of caps, samples and messages, whose
// own helpers are inline functions of its headers that call it directly.
template <typename MiniObject>
void unrefMiniObject(MiniObject* object)
{
    gst().gst_mini_object_unref(GST_MINI_OBJECT_CAST(object));
}

} // namespace media
