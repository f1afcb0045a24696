#pragma once

// Media files the tests make, and the sound server's two ends as a test
// hears and feeds them: everything through GStreamer, nothing downloaded.

#include <QByteArray>
#include <QString>

#include <memory>

typedef struct _GstElement GstElement;

namespace samples {

// Runs a gst-launch description to its end; false when it fails.
bool runPipeline(const QString& description, QString* why);

// Two seconds of a 440 Hz tone: 16-bit mono PCM at 44.1 kHz.
bool makeWave(const QString& path, QString* why);
bool makeMp3(const QString& path, QString* why);
// Two seconds at 25 frames a second, 320 x 240: Motion JPEG in AVI, and
// MPEG-2 in an MPEG program stream.
bool makeAvi(const QString& path, QString* why);
bool makeMpeg(const QString& path, QString* why);
// A standard MIDI file: four quarter notes at 120 beats a minute.
QByteArray midiFile();

// The loudest sample on the speaker's monitor over the next milliseconds,
// from 0 to 32767.
int loudestOnSpeaker(int milliseconds);

// A tone played into the microphone's feed for as long as the object lives.
class ToneIntoMicrophone final {
public:
    explicit ToneIntoMicrophone(int hertz);
    ~ToneIntoMicrophone();
    bool isPlaying() const { return m_pipeline != nullptr; }

private:
    GstElement* m_pipeline = nullptr;
};

// The main frequency of 16-bit mono samples, from the typical distance between upward zero crossings.
double frequencyOf(const QByteArray& samples16, int sampleRate);

} // namespace samples
