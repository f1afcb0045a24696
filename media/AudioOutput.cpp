#include "AudioOutput.h"

#include "GstRuntime.h"

#include <QFile>

#include <cstdio>
#include <mutex>

namespace media {

namespace {

// A sink that opens its output: a sink of sound opens it on the way to
// READY, and fails there when the output is not there.
GstHandle<GstElement> openedSink(const char* factory)
{
    GstHandle<GstElement> sink = adoptElement(gst_element_factory_make(factory, nullptr));
    if (!sink)
        return nullptr;
    const bool opened = gst_element_set_state(sink.get(), GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS;
    gst_element_set_state(sink.get(), GST_STATE_NULL);
    return opened ? std::move(sink) : nullptr;
}

// The kernel lists the sound cards; without one, ALSA's library would only
// complain about each it looks for.
bool machineHasASoundCard()
{
    QFile cards(QStringLiteral("/proc/asound/cards"));
    return cards.open(QIODevice::ReadOnly) && !cards.readAll().contains("no soundcards");
}

} // namespace

GstHandle<GstElement> makeAudioSink()
{
    startGstreamer();
    if (GstHandle<GstElement> server = openedSink("pulsesink"))
        return server;
    if (machineHasASoundCard())
        if (GstHandle<GstElement> card = openedSink("alsasink"))
            return card;
    static std::once_flag said;
    std::call_once(said, [] {
        std::fputs("trelvane: no sound output: no sound server answers and no sound card can be opened; "
                   "files play without sound\n",
                   stderr);
    });
    GstHandle<GstElement> silence = adoptElement(gst_element_factory_make("fakesink", nullptr));
    // At the pace of the sound it stands for, so that positions still move.
    if (silence)
        g_object_set(silence.get(), "sync", TRUE, nullptr);
    return silence;
}

} // namespace media
