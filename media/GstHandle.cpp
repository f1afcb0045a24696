/*
 * Releases GStreamer references for GstHandle, sinks a new element's floating reference into a
 * handle, and wraps the new reference a pipeline returns for its bus.
 */
#include "GstHandle.h"

#include "GstRuntime.h"

namespace media {

void GstObjectRelease::operator()(void* object) const { gst_object_unref(object); }

GstHandle<GstElement> adoptElement(GstElement* made)
{
    if (made)
        gst_object_ref_sink(made);
    return GstHandle<GstElement>(made);
}

GstHandle<GstBus> busOf(GstElement* pipeline) { return GstHandle<GstBus>(gst_element_get_bus(pipeline)); }

} // namespace media
