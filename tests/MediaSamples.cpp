/*
 * Makes media samples for tests and listens to what the program plays. Sample files come either
 * from GStreamer pipelines run until end-of-stream or from an ffmpeg child process, and each maker
 * reports failure by returning false with a reason written through its why pointer.
 * frameNumberShown reads back the eight-bit frame number that makeNumberedVideo paints as black
 * and white columns, and frequencyOf estimates a tone's pitch from raw 16-bit samples. SpeakerEar
 * records the speaker monitor at 22050 Hz mono; a test calls mark() before acting, then
 * millisecondsToSound or loudMilliseconds, which both add to one heard-sample count.
 * ToneIntoMicrophone feeds a steady tone into the microphone sink while it lives.
 */
#include "MediaSamples.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QElapsedTimer>

#include <QtEndian>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace samples {

namespace {

void ensureGstreamer()
{
    // A function-local static is initialised only once, even with several threads, so gst_init
    // runs once however many helpers call this.
    static const bool initialised = [] {
        gst_init(nullptr, nullptr);
        return true;
    }();
    Q_UNUSED(initialised);
}

} // namespace

// The why pointer must not be null, and it is written only on failure; on success it keeps
// whatever it held.
bool runPipeline(const QString& description, QString* why)
{
    ensureGstreamer();
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    // Only a null pipeline counts as a parse failure; a pipeline returned alongside an error is
    // run anyway.
    if (!pipeline) {
        *why = QString::fromUtf8(error ? error->message : "no pipeline");
        g_clear_error(&error);
        return false;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Blocks up to 60 seconds for end-of-stream or an error; a timeout gives a null message and so
    // counts as failure, just as an error message does.
    GstMessage* message = gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND,
                                                     static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    bool done = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (!done)
        *why = description + QStringLiteral(": did not run to its end");
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    // The pipeline is taken to NULL before the last reference goes, so the sink closes its file.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return done;
}

bool makeWave(const QString& path, QString* why)
{
    // 60 buffers of 4410 samples at 44100 Hz make six seconds of mono 440 Hz tone.
    return runPipeline(QStringLiteral("audiotestsrc num-buffers=60 samplesperbuffer=4410 freq=440 volume=0.5 ! "
                                      "audio/x-raw,format=S16LE,rate=44100,channels=1 ! wavenc ! filesink location=\"%1\"")
                           .arg(path),
                       why);
}

bool makeMp3(const QString& path, QString* why)
{
    // 258 buffers of 1024 samples at 44100 Hz come to 264192 samples, just under six seconds of
    // stereo tone.
    return runPipeline(QStringLiteral("audiotestsrc num-buffers=258 samplesperbuffer=1024 freq=440 volume=0.5 ! "
                                      "audio/x-raw,rate=44100,channels=2 ! lamemp3enc ! filesink location=\"%1\"")
                           .arg(path),
                       why);
}

bool makeAvi(const QString& path, QString* why)
{
    // 50 frames at 25 frames a second make a two-second clip.
    return runPipeline(QStringLiteral("videotestsrc num-buffers=50 pattern=ball ! "
                                      "video/x-raw,width=320,height=240,framerate=25/1 ! jpegenc ! avimux ! "
                                      "filesink location=\"%1\"")
                           .arg(path),
                       why);
}

bool makeMpeg(const QString& path, QString* why)
{
    return runPipeline(QStringLiteral("videotestsrc num-buffers=50 pattern=ball ! "
                                      "video/x-raw,width=320,height=240,framerate=25/1 ! videoconvert ! "
                                      "mpeg2enc format=3 ! mpegvideoparse ! avmux_vob ! filesink location=\"%1\"")
                           .arg(path),
                       why);
}

namespace {

bool runFfmpeg(const QStringList& arguments, const QString& path, QString* why)
{
    QProcess ffmpeg;
    // "-y" lets ffmpeg overwrite an existing file, and the output path always comes last, after
    // the caller's arguments.
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-loglevel"), QStringLiteral("error"),
                                                       QStringLiteral("-y")} + arguments + QStringList{path});
    // A missing ffmpeg or a hang past 60 seconds also lands here; errorString then carries
    // QProcess's own reason next to anything ffmpeg printed.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        *why = QStringLiteral("ffmpeg (from Debian's ffmpeg package) could not make %1: %2")
                   .arg(path, QString::fromLocal8Bit(ffmpeg.readAllStandardError()) + ffmpeg.errorString());
        return false;
    }
    return true;
}

} // namespace

bool makeOtherFormat(const QString& path, QString* why)
{
    const QStringList picture{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc=duration=2:size=320x240:rate=25")};
    // The ending is the text after the last dot; a path without a dot yields the whole path, which
    // then falls to the sound-only case at the end.
    const QString ending = path.section(QLatin1Char('.'), -1);
    // Sound-only formats get a six-second tone, files with pictures a two-second one.
    const bool soundOnly = ending == QLatin1String("ogg") || ending == QLatin1String("flac");
    const QStringList sound{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("sine=frequency=440:duration=%1").arg(soundOnly ? 6 : 2)};
    if (ending == QLatin1String("mp4"))
        return runFfmpeg(picture + sound + QStringList{QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                                       QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                                                       QStringLiteral("-c:a"), QStringLiteral("aac")},
                         path, why);
    // No codecs are named for .mkv, so ffmpeg picks its defaults for that container.
    if (ending == QLatin1String("mkv"))
        return runFfmpeg(picture + sound, path, why);
    if (ending == QLatin1String("ogg"))
        return runFfmpeg(sound + QStringList{QStringLiteral("-c:a"), QStringLiteral("libvorbis")}, path, why);
    // Any other ending, .flac among them, gets only the tone, with the codec ffmpeg chooses for
    // that ending.
    return runFfmpeg(sound, path, why);
}

bool makeNumberedVideo(const QString& path, const QString& kind, QString* why, int frames)
{
    QString size = QStringLiteral("320x240");
    QStringList encoding;
    if (kind == QLatin1String("mpeg")) {
        encoding = QStringList{QStringLiteral("-c:v"), QStringLiteral("mpeg1video"), QStringLiteral("-q:v"),
                               QStringLiteral("2"), QStringLiteral("-f"), QStringLiteral("mpeg")};
    } else if (kind == QLatin1String("vob")) {
        encoding = QStringList{QStringLiteral("-c:v"), QStringLiteral("mpeg2video"), QStringLiteral("-q:v"),
                               QStringLiteral("2"), QStringLiteral("-f"), QStringLiteral("vob")};
    } else if (kind == QLatin1String("mp4") || kind == QLatin1String("vfr")) {
        encoding = QStringList{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                               QStringLiteral("yuv420p"), QStringLiteral("-crf"), QStringLiteral("10"),
                               QStringLiteral("-f"), QStringLiteral("mp4")};
        if (kind == QLatin1String("vfr"))
            encoding << QStringLiteral("-vf") << QStringLiteral("select='not(between(mod(n\\,5)\\,1\\,2))'")
                     << QStringLiteral("-vsync") << QStringLiteral("vfr");
    } else if (kind == QLatin1String("dvd")) {
        // As a DVD holds it: PAL MPEG-2 with B-frames, and its sound.
        size = QStringLiteral("720x576");
        encoding = QStringList{QStringLiteral("-target"), QStringLiteral("pal-dvd")};
    } else {
        // Any kind not named above becomes MPEG-4 video in an AVI file.
        encoding = QStringList{QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-vtag"),
                               QStringLiteral("XVID"), QStringLiteral("-q:v"), QStringLiteral("2"),
                               QStringLiteral("-f"), QStringLiteral("avi")};
    }
    // The picture is cut into eight equal columns; 320 pixels wide gives columns of 40.
    const int column = size.section(QLatin1Char('x'), 0, 0).toInt() / 8;
    // Column c is white when bit c of the frame number N is set: frame 5 lights columns 0 and 2.
    // Eight columns carry only the low eight bits, so the numbering repeats every 256 frames.
    QStringList inputs{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                       QStringLiteral("color=black:s=%1:r=25,format=gray,"
                                      "geq=lum='255*mod(floor(N/pow(2\\,floor(X/%2)))\\,2)'")
                           .arg(size)
                           .arg(column)};
    // Used only for the DVD's sound track; 50 frames give "2" seconds.
    const QString seconds = QString::number(frames / 25.0);
    if (kind == QLatin1String("dvd"))
        inputs << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
               << QStringLiteral("sine=frequency=440:duration=%1:sample_rate=48000").arg(seconds);
    // Caps the output at exactly the requested number of frames, since the colour source itself
    // has no end.
    inputs << QStringLiteral("-frames:v") << QString::number(frames);
    return runFfmpeg(inputs + encoding, path, why);
}

bool makeSoundingClip(const QString& path, QString* why, QSize size)
{
    const QString ending = path.section(QLatin1Char('.'), -1);
    const QMap<QString, QStringList> codecs{
        {QStringLiteral("mkv"),
         {QStringLiteral("-c:v"), QStringLiteral("libvpx-vp9"), QStringLiteral("-deadline"), QStringLiteral("realtime"),
          QStringLiteral("-cpu-used"), QStringLiteral("8"), QStringLiteral("-c:a"), QStringLiteral("libopus")}},
        {QStringLiteral("mp4"),
         {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
          QStringLiteral("-c:a"), QStringLiteral("aac")}},
        {QStringLiteral("ogv"),
         {QStringLiteral("-c:v"), QStringLiteral("libtheora"), QStringLiteral("-q:v"), QStringLiteral("7"),
          QStringLiteral("-c:a"), QStringLiteral("libvorbis")}},
        {QStringLiteral("mpg"),
         {QStringLiteral("-c:v"), QStringLiteral("mpeg2video"), QStringLiteral("-q:v"), QStringLiteral("2"),
          QStringLiteral("-c:a"), QStringLiteral("mp2"), QStringLiteral("-f"), QStringLiteral("vob")}},
        {QStringLiteral("avi"),
         {QStringLiteral("-c:v"), QStringLiteral("mjpeg"), QStringLiteral("-q:v"), QStringLiteral("3"),
          QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")}},
    };
    // Endings missing from the table fail at once, without starting ffmpeg.
    if (!codecs.contains(ending)) {
        *why = QStringLiteral("no clip is made for .%1").arg(ending);
        return false;
    }
    // Every clip is six seconds of test picture at the given size with a 48 kHz tone; only the
    // codecs and container depend on the ending.
    return runFfmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("testsrc=duration=6:size=%1x%2:rate=25")
                                     .arg(size.width())
                                     .arg(size.height()),
                                 QStringLiteral("-f"),
                                 QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("sine=frequency=440:duration=6:sample_rate=48000")} +
                         codecs.value(ending),
                     path, why);
}

bool makeTaggedClip(const QString& path, int seconds, QString* why)
{
    // A tiny 64 x 48 picture at 10 frames a second keeps encoding quick, while the three metadata
    // tags give readers something to find.
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc=duration=%1:size=64x48:rate=10").arg(seconds), QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), QStringLiteral("-c:v"),
                      QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                      QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-metadata"),
                      QStringLiteral("title=The Vyrelles live"), QStringLiteral("-metadata"),
                      QStringLiteral("artist=The Vyrelles"), QStringLiteral("-metadata"),
                      QStringLiteral("comment=for the fans")},
                     path, why);
}

// The clip is one second of red with a blue block in the top-left corner a quarter as wide and a
// third as high, so 640 x 480 gives a 160 x 160 block.
bool makeMarkedClip(const QString& path, QSize size, int turnedDegrees, QString* why)
{
    const QString picture = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    const QString mark = QStringLiteral("%1x%2").arg(size.width() / 4).arg(size.height() / 3);
    // A turned clip is first encoded upright into a neighbouring file and then copied into the
    // final path with the turn added.
    const QString encoded = turnedDegrees ? path + QStringLiteral(".upright.mp4") : path;
    const bool made = runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("color=red:s=%1:d=1:r=25").arg(picture), QStringLiteral("-f"),
                                 QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("color=blue:s=%1:d=1:r=25").arg(mark),
                                 QStringLiteral("-filter_complex"), QStringLiteral("[0][1]overlay=0:0"),
                                 QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                 QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                encoded, why);
    if (!made || !turnedDegrees)
        return made;
    // This ffmpeg writes the turn into the display matrix only when it
    // copies the stream as it is.
    const bool tagged = runFfmpeg({QStringLiteral("-i"), encoded, QStringLiteral("-c"), QStringLiteral("copy"),
                                   QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=%1").arg(turnedDegrees)},
                                  path, why);
    // The upright file is removed whether or not tagging succeeded.
    QFile::remove(encoded);
    return tagged;
}

int frameNumberShown(const QImage& frame)
{
    // Returns -1 when the frame is too small to hold eight columns and a middle row.
    if (frame.width() < 8 || frame.height() < 2)
        return -1;
    const int column = frame.width() / 8;
    int number = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (qGray(frame.pixel(bit * column + column / 2, frame.height() / 2)) > 128)
            number |= 1 << bit;
    return number;
}

QByteArray midiFile()
{
    // Format 0, one track, 96 ticks a quarter note; at the default 120
    // beats a minute a quarter note lasts half a second, and a dotted half
    // note (288 ticks, 0x82 0x20 as a variable-length delta) a second and a
    // half.
    QByteArray track;
    // Appends raw bytes to the track in order; each call is one delta time followed by one event.
    auto event = [&](std::initializer_list<int> bytes) {
        for (int b : bytes)
            track.append(static_cast<char>(b));
    };
    event({0x00, 0xC0, 0x00}); // piano
    // Each note starts at delta 0 right after the previous one ends, so the four notes play one
    // after another, six seconds in all.
    for (int note : {60, 64, 67, 72}) {
        event({0x00, 0x90, note, 0x7F});
        event({0x82, 0x20, 0x80, note, 0x40});
    }
    event({0x00, 0xFF, 0x2F, 0x00});
    // The length is passed explicitly because the header contains zero bytes, which would
    // otherwise end the string early.
    QByteArray file("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14);
    file.append("MTrk");
    char length[4];
    // The track length goes in as four big-endian bytes, as the standard MIDI file format
    // requires.
    qToBigEndian(static_cast<quint32>(track.size()), length);
    file.append(length, 4);
    file.append(track);
    return file;
}

int loudestOnSpeaker(int milliseconds)
{
    ensureGstreamer();
    // Records what the speaker plays, converted to 16-bit mono at 22050 Hz so that each sample is
    // two bytes.
    GstElement* pipeline = gst_parse_launch("pulsesrc device=speaker.monitor ! audioconvert ! "
                                            "audio/x-raw,format=S16LE,channels=1,rate=22050 ! appsink name=ear sync=false",
                                            nullptr);
    if (!pipeline)
        return -1;
    GstElement* ear = gst_bin_get_by_name(GST_BIN(pipeline), "ear");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    int loudest = 0;
    qint64 heard = 0;
    // One second is 22050 samples; 200 ms is 4410.
    const qint64 wanted = 22050LL * milliseconds / 1000;
    while (heard < wanted) {
        // Stops early if no sample arrives for two seconds, returning the loudest value heard so
        // far.
        GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(ear), 2 * GST_SECOND);
        if (!sample)
            break;
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const auto* values = reinterpret_cast<const qint16*>(map.data);
            // Keeps the largest absolute sample value, from 0 up to 32768.
            for (gsize i = 0; i < map.size / 2; ++i)
                loudest = std::max(loudest, std::abs(int(values[i])));
            heard += static_cast<qint64>(map.size / 2);
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    gst_object_unref(ear);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return loudest;
}

namespace {
// Must match the rate in the capture pipeline's caps, because every sample-to-millisecond
// conversion below divides by it.
constexpr int earRate = 22050;
}

SpeakerEar::SpeakerEar()
{
    ensureGstreamer();
    // Small buffer and latency times keep the delay between playback and capture short.
    m_pipeline = gst_parse_launch("pulsesrc device=speaker.monitor buffer-time=20000 latency-time=5000 ! "
                                  "audioconvert ! audio/x-raw,format=S16LE,channels=1,rate=22050 ! "
                                  "appsink name=ear sync=false",
                                  nullptr);
    // When parsing fails m_pipeline stays null; the destructor checks for that, but the other
    // members use m_ear without checking.
    if (!m_pipeline)
        return;
    m_ear = gst_bin_get_by_name(GST_BIN(m_pipeline), "ear");
    gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    // Heard from once the first samples arrive.
    bool loud = false;
    // No 16-bit sample can exceed 1 << 16, so this only waits up to five seconds for the first
    // buffer and throws its samples away.
    drain(5000, 1 << 16, &loud);
}

SpeakerEar::~SpeakerEar()
{
    if (!m_pipeline)
        return;
    // gst_bin_get_by_name returned its own reference to the sink, which is dropped here apart from
    // the pipeline's.
    gst_object_unref(m_ear);
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    gst_object_unref(m_pipeline);
}

qint64 SpeakerEar::drain(int timeoutMs, int threshold, bool* loud)
{
    // Counts samples until one is louder than the threshold; the count is
    // of those before it.
    GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(m_ear), timeoutMs * GST_MSECOND);
    // With no buffer within the timeout, it returns 0 and leaves *loud as it was.
    if (!sample)
        return 0;
    qint64 counted = 0;
    GstMapInfo map;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        const auto* values = reinterpret_cast<const qint16*>(map.data);
        // *loud must be false on entry. Because ++counted runs before the check, the sample that
        // crossed the threshold is itself counted, and the buffer's later samples are dropped.
        for (gsize i = 0; i < map.size / 2 && !*loud; ++i, ++counted)
            *loud = std::abs(int(values[i])) > threshold;
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return counted;
}

void SpeakerEar::mark()
{
    // What was heard so far goes uncounted: the mark is now.
    while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(m_ear), 0))
        gst_sample_unref(sample);
    // Starts the count that millisecondsToSound converts into a delay.
    m_heard = 0;
}

int SpeakerEar::millisecondsToSound(int threshold, int limitMs)
{
    // The program's events go on meanwhile: what it does after a press
    // comes through them.
    QElapsedTimer waited;
    waited.start();
    bool loud = false;
    // Stops on the first loud sample, after limitMs worth of samples, or after limitMs plus two
    // seconds of wall time, whichever comes first.
    while (!loud && m_heard < qint64(earRate) * limitMs / 1000 && waited.elapsed() < limitMs + 2000) {
        m_heard += drain(10, threshold, &loud);
        QCoreApplication::processEvents();
    }
    // Counts from the last mark(), so 11025 samples heard give 500 ms; -1 means nothing loud came
    // within the limit.
    return loud ? int(m_heard * 1000 / earRate) : -1;
}

int SpeakerEar::loudMilliseconds(int threshold, int windowMs)
{
    // A 500 ms window is 11025 samples.
    const qint64 window = qint64(earRate) * windowMs / 1000;
    qint64 heard = 0, loud = 0;
    QElapsedTimer waited;
    waited.start();
    while (heard < window && waited.elapsed() < windowMs + 2000) {
        QCoreApplication::processEvents();
        GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(m_ear), 10 * GST_MSECOND);
        if (!sample)
            continue;
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const auto* values = reinterpret_cast<const qint16*>(map.data);
            // Samples past the end of the window in the last buffer are not looked at.
            for (gsize i = 0; i < map.size / 2 && heard < window; ++i, ++heard)
                loud += std::abs(int(values[i])) > threshold;
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    // The window's samples add to the count since mark(), so a later millisecondsToSound measures
    // from the mark and not from the end of this window.
    m_heard += heard;
    // Loud samples converted to time: 2205 loud samples give 100 ms, however scattered they were
    // in the window.
    return int(loud * 1000 / earRate);
}

ToneIntoMicrophone::ToneIntoMicrophone(int hertz)
{
    ensureGstreamer();
    // A live source produces sound in real time rather than as fast as it can, and the large
    // buffer time keeps the sink fed.
    m_pipeline = gst_parse_launch(QStringLiteral("audiotestsrc is-live=true freq=%1 volume=0.5 ! "
                                                 "audio/x-raw,rate=44100,channels=1 ! pulsesink device=micfeed buffer-time=400000")
                                      .arg(hertz)
                                      .toUtf8()
                                      .constData(),
                                  nullptr);
    // On a failed start the pipeline is dropped and m_pipeline set to null, so the destructor does
    // nothing.
    if (m_pipeline && gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        gst_object_unref(m_pipeline);
        m_pipeline = nullptr;
    }
}

ToneIntoMicrophone::~ToneIntoMicrophone()
{
    if (m_pipeline) {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
    }
}

double frequencyOf(const QByteArray& samples16, int sampleRate)
{
    const auto* values = reinterpret_cast<const qint16*>(samples16.constData());
    // An odd trailing byte is ignored.
    const qsizetype count = samples16.size() / 2;
    std::vector<qsizetype> periods;
    qsizetype lastCrossing = -1;
    for (qsizetype i = 1; i < count; ++i) {
        // Only upward zero crossings count, so the gap between two crossings is one full period in
        // samples.
        if (values[i - 1] < 0 && values[i] >= 0) {
            if (lastCrossing >= 0)
                periods.push_back(i - lastCrossing);
            lastCrossing = i;
        }
    }
    // Fewer than four periods, meaning fewer than five crossings, gives 0 for no tone found.
    if (periods.size() < 4)
        return 0;
    // The middle half of the periods: a dropout on a loaded machine leaves a few long gaps
    // (or short noise) in a take, and those must not pull the tone's pitch down.
    std::sort(periods.begin(), periods.end());
    const auto from = periods.begin() + periods.size() / 4;
    // A quarter of the periods is cut from each end: with 8 periods the 2 shortest and 2 longest
    // go and the middle 4 are averaged.
    const auto to = periods.end() - periods.size() / 4;
    const double meanPeriod = std::accumulate(from, to, 0.0) / double(to - from);
    // At 44100 Hz a 440 Hz tone has a period of about 100.2 samples, giving back about 440.
    return sampleRate / meanPeriod;
}

} // namespace samples
