#pragma once

// Media files the tests make, and the sound server's two ends as a test
// hears and feeds them: everything through GStreamer, nothing downloaded.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

typedef struct _GstElement GstElement;

namespace samples {

// Runs a gst-launch description to its end; false when it fails.
bool runPipeline(const QString& description, QString* why);

// Six seconds of a 440 Hz tone: 16-bit mono PCM at 44.1 kHz, and the
// same in stereo as an MP3. Songs play long enough that a test slowed by a
// busy machine still meets them playing.
bool makeWave(const QString& path, QString* why);
bool makeMp3(const QString& path, QString* why);
// Two seconds at 25 frames a second, 320 x 240: Motion JPEG in AVI, and
// MPEG-2 in an MPEG program stream.
bool makeAvi(const QString& path, QString* why);
// A file of another kind, by its name's ending: a two-second MP4 (H.264
// and AAC) or Matroska clip of 320x240, or six seconds of Ogg Vorbis or
// FLAC sound.
bool makeOtherFormat(const QString& path, QString* why);
bool makeMpeg(const QString& path, QString* why);
// Frames (two seconds' worth unless told) at 25 a second, 320 x 240, muxed by ffmpeg as other
// programs mux them ("mpeg": an MPEG-1 system stream; "vob": an MPEG-2
// program stream; "dvd": the same at 720 x 576 with B-frames and sound, as
// a DVD holds it; "xvid": MPEG-4 Part 2 in AVI, tagged XVID; "mp4": H.264
// in MP4; "vfr": the same at a variable rate, as a phone records, keeping
// of every five frames the first, fourth and fifth). Each frame
// shows its own number in binary: eight columns, an eighth of the width
// each, white for a one, the lowest bit at the left.
bool makeNumberedVideo(const QString& path, const QString& kind, QString* why, int frames = 50);
// The number a frame of such a video shows; -1 for no frame.
int frameNumberShown(const QImage& frame);

// Six seconds of video (320x240 unless told) with its sound, by the name's
// ending, as others make them: VP9 and Opus in Matroska ("mkv"), H.264 and
// AAC in MP4 ("mp4"), Theora and Vorbis in Ogg ("ogv"), MPEG-2 and MPEG
// audio in an MPEG program stream ("mpg"), Motion JPEG and PCM in AVI ("avi").
bool makeSoundingClip(const QString& path, QString* why, QSize size = QSize(320, 240));
// A small Matroska clip of the given seconds, picture and sound, with the
// tags a downloaded video carries (title, artist, comment).
bool makeTaggedClip(const QString& path, int seconds, QString* why);
// A second of H.264 video in MP4 at the size given: red, with a blue mark
// in its top left corner a quarter of the width and a third of the height.
// Tagged, as a phone tags a video recorded upright, to be shown turned by
// the given degrees anticlockwise (0: no tag).
bool makeMarkedClip(const QString& path, QSize size, int turnedDegrees, QString* why);

// A standard MIDI file of six seconds: four dotted half notes at 120 beats
// a minute.
QByteArray midiFile();

// The loudest sample on the speaker's monitor over the next milliseconds,
// from 0 to 32767.
int loudestOnSpeaker(int milliseconds);

// Listens to the speaker's monitor from its making: how long after a mark
// the sound began, counted in the samples heard, which come at the
// sound server's pace whatever the test's threads do.
class SpeakerEar final {
public:
    SpeakerEar();
    ~SpeakerEar();
    bool isListening() const { return m_pipeline != nullptr; }
    // Takes in all heard so far: what comes after is after the mark.
    void mark();
    // Milliseconds from the mark to the first sample louder than the
    // threshold, or -1 if none within the limit.
    int millisecondsToSound(int threshold, int limitMs);
    // Of the next milliseconds heard, how many were louder than the
    // threshold.
    int loudMilliseconds(int threshold, int windowMs);

private:
    qint64 drain(int timeoutMs, int threshold, bool* loud);
    GstElement* m_pipeline = nullptr;
    GstElement* m_ear = nullptr;
    qint64 m_heard = 0;
};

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
