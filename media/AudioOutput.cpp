#include "AudioOutput.h"

#include "GstRuntime.h"

#include <QFile>

#include <cstdio>
#include <mutex>

namespace media {

namespace {

// A sink that opens its output: a sink of sound opens it on the way to
// READY, and fails there when the output is not there.
GstElement* openedSink(const char* factory)
{
    GstElement* sink = gst_element_factory_make(factory, nullptr);
    if (!sink)
        return nullptr;
    gst_object_ref_sink(sink);
    const bool opened = gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS;
    gst_element_set_state(sink, GST_STATE_NULL);
    if (opened)
        return sink;
    gst_object_unref(sink);
    return nullptr;
}

// The kernel lists the sound cards; without one, ALSA's library would only
// complain about each it looks for.
bool machineHasASoundCard()
{
    QFile cards(QStringLiteral("/proc/asound/cards"));
    return cards.open(QIODevice::ReadOnly) && !cards.readAll().contains("no soundcards");
}

} // namespace

GstElement* makeAudioSink()
{
    startGstreamer();
    if (GstElement* server = openedSink("pulsesink"))
        return server;
    if (machineHasASoundCard())
        if (GstElement* card = openedSink("alsasink"))
            return card;
    static std::once_flag said;
    std::call_once(said, [] {
        std::fputs("trelvane: no sound output: no sound server answers and no sound card can be opened; "
                   "files play without sound\n",
                   stderr);
    });
    GstElement* silence = gst_element_factory_make("fakesink", nullptr);
    gst_object_ref_sink(silence);
    // At the pace of the sound it stands for, so that positions still move.
    g_object_set(silence, "sync", TRUE, nullptr);
    return silence;
}

} // namespace media
