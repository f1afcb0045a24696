#pragma once

#include <memory>

typedef struct _GstBus GstBus;
typedef struct _GstElement GstElement;

namespace media {

// Releases one reference to a GStreamer object.
struct GstObjectRelease {
    void operator()(void* object) const;
};

// Owns one full reference to a GStreamer object. The one rule for elements
// made for another (a sink for playbin): they are handed over in one of
// these, and the taker adds a reference of its own (playbin does, for its
// sinks and filter), so that the maker's goes with the handle.
template <typename Object> using GstHandle = std::unique_ptr<Object, GstObjectRelease>;

// Takes a newly made element's floating reference as the handle's; a null
// element gives an empty handle.
GstHandle<GstElement> adoptElement(GstElement* made);
// The bus of a pipeline, held for as long as the handle lives.
GstHandle<GstBus> busOf(GstElement* pipeline);

} // namespace media
