#pragma once

#include "GstHandle.h"

namespace media {

// The sink a device plays its sound into: the sound server's when one
// answers, else the sound card's when the machine has one, else a sink that
// keeps the time and hears nothing. GStreamer's own choice would try every
// kind of output in turn, and the sound libraries of those that are not
// there say so on standard error at every file; here the program says once,
// in one line, that nothing will be heard.
GstHandle<GstElement> makeAudioSink();

} // namespace media
