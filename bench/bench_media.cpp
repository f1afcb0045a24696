// Media figures, through the sound server that tools/bench starts:
//  - open to first audible sound for WAV, MP3 and MIDI (Open, then Play at
//    once, to the first loud sample on the speaker's monitor);
//  - open to the first video frame in the video window;
//  - the longest stall of the interface thread while a file opens, seeks and
//    plays: the longest time one event takes to be handled there (the gaps
//    between a timer's ticks measure this machine's scheduler as much);
//  - the CPU this process takes while an MP3 and a 1080p H.264 video play,
//    against gst-play-1.0 on the same files.
#include "Median.h"
#include "app/Startup.h"
#include "media/GstMediaDevice.h"
#include "media/MultimediaControl.h"
#include "platform/ErrorGuard.h"
#include "tests/MediaSamples.h"
#include "tests/support/ProcessMemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Listens to the speaker's monitor and notes when it first hears sound.
class Ear final {
public:
    Ear()
    {
        m_pipeline = gst_parse_launch("pulsesrc device=speaker.monitor buffer-time=20000 latency-time=5000 ! "
                                      "audioconvert ! audio/x-raw,format=S16LE,channels=1 ! appsink name=ear sync=false",
                                      nullptr);
        GstElement* sink = gst_bin_get_by_name(GST_BIN(m_pipeline), "ear");
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = [](GstAppSink* appsink, gpointer self) {
            static_cast<Ear*>(self)->listen(gst_app_sink_pull_sample(appsink));
            return GST_FLOW_OK;
        };
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        gst_object_unref(sink);
        gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    }
    ~Ear()
    {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
    }
    void arm()
    {
        m_heardAt = Clock::time_point::min().time_since_epoch().count();
        m_armed = true;
    }
    bool heard() const { return m_heardAt != Clock::time_point::min().time_since_epoch().count(); }
    Clock::time_point heardAt() const { return Clock::time_point(Clock::duration(m_heardAt.load())); }

private:
    void listen(GstSample* sample)
    {
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (m_armed && !heard() && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const auto* values = reinterpret_cast<const qint16*>(map.data);
            for (gsize i = 0; i < map.size / 2; ++i)
                if (std::abs(int(values[i])) > 100) {
                    m_heardAt = Clock::now().time_since_epoch().count();
                    break;
                }
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }

    GstElement* m_pipeline = nullptr;
    std::atomic<bool> m_armed{false};
    std::atomic<Clock::rep> m_heardAt{Clock::time_point::min().time_since_epoch().count()};
};

// Serves events until the condition holds, looking every millisecond.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    QEventLoop loop;
    QElapsedTimer timer;
    timer.start();
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (condition() || timer.elapsed() > timeoutMs)
            loop.quit();
    });
    look.start(1);
    if (!condition())
        loop.exec();
    return condition();
}

// Serves events for a while, sleeping between them.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double openToSoundMs(media::MultimediaControl& control, Ear& ear, const QString& file)
{
    control.setCommand(QStringLiteral("Close"));
    settle(300); // the speaker falls silent
    ear.arm();
    const Clock::time_point start = Clock::now();
    control.setFileName(file);
    control.setCommand(QStringLiteral("Open"));
    control.setCommand(QStringLiteral("Play"));
    if (!waitFor([&] { return ear.heard(); }))
        return -1;
    return std::chrono::duration<double, std::milli>(ear.heardAt() - start).count();
}

double openToFrameMs(media::MultimediaControl& control, const QString& file)
{
    control.setCommand(QStringLiteral("Close"));
    const Clock::time_point start = Clock::now();
    control.setFileName(file);
    control.setCommand(QStringLiteral("Open"));
    control.setCommand(QStringLiteral("Play"));
    if (!control.videoWindow() || !waitFor([&] { return control.videoWindow()->framesShown() > 0; }))
        return -1;
    return msSince(start);
}

// An application that times every event it hands out on the interface
// thread, the outermost delivery only.
class TimedApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (m_depth++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        const Clock::time_point start = Clock::now();
        const bool handled = QApplication::notify(receiver, event);
        longest = std::max(longest, msSince(start));
        --m_depth;
        return handled;
    }
    double longest = 0;

private:
    int m_depth = 0;
};

// The longest single event on the interface thread while the file opens,
// then seeks, then plays, each from an event of its own.
double longestStallMs(TimedApplication& application, media::MultimediaControl& control, const QString& file)
{
    control.setCommand(QStringLiteral("Close"));
    settle(200);
    application.longest = 0;
    QTimer::singleShot(100, [&] {
        control.setFileName(file);
        platform::runTrapped([&] { control.setCommand(QStringLiteral("Open")); });
    });
    QTimer::singleShot(600, [&] {
        if (control.device())
            control.device()->seekTo(1000);
    });
    QTimer::singleShot(900, [&] {
        if (control.device())
            control.setCommand(QStringLiteral("Play"));
    });
    settle(1600);
    return application.longest;
}

// The reference: gst-play-1.0 started on the file, from its process start to
// the first sound on the speaker.
double gstPlayToSoundMs(Ear& ear, const QString& file)
{
    settle(300);
    ear.arm();
    QProcess player;
    const Clock::time_point start = Clock::now();
    player.start(QStringLiteral("gst-play-1.0"), {QStringLiteral("--no-interactive"), QStringLiteral("-q"), file});
    const bool heard = waitFor([&] { return ear.heard(); });
    player.kill();
    player.waitForFinished();
    return heard ? std::chrono::duration<double, std::milli>(ear.heardAt() - start).count() : -1;
}

// The reference for video: gst-play-1.0 writing its pictures to a pipe, from
// its process start to the first picture's first byte.
double gstPlayToFrameMs(const QString& file)
{
    QProcess player;
    const Clock::time_point start = Clock::now();
    player.start(QStringLiteral("gst-play-1.0"), {QStringLiteral("--no-interactive"), QStringLiteral("-q"),
                                                  QStringLiteral("--videosink=fdsink fd=1"), file});
    const bool shown = waitFor([&] { return player.bytesAvailable() > 0; });
    const double ms = msSince(start);
    player.kill();
    player.waitForFinished();
    return shown ? ms : -1;
}

// Resident memory grown over 20 Open, Play, Stop, Close cycles, after a
// first cycle that loads what any file needs.
double growthOverCyclesKb(media::MultimediaControl& control, const QString& file)
{
    const auto cycle = [&] {
        control.setFileName(file);
        control.setCommand(QStringLiteral("Open"));
        control.setCommand(QStringLiteral("Play"));
        settle(150);
        control.setCommand(QStringLiteral("Stop"));
        control.setCommand(QStringLiteral("Close"));
        settle(50);
    };
    for (int i = 0; i < 3; ++i)
        cycle();
    settle(300);
    const qint64 before = processMemoryKilobytes("VmRSS");
    for (int i = 0; i < 30; ++i)
        cycle();
    settle(300);
    return double(processMemoryKilobytes("VmRSS") - before);
}

// Back on a DVD's stream (PAL MPEG-2 with B-frames), from the press to the
// final picture on the window, from frames all over the stream.
void reportBackOnDvd(media::MultimediaControl& control, const QString& clip)
{
    control.setFileName(clip);
    control.setCommand(QStringLiteral("Open"));
    auto* device = qobject_cast<media::GstMediaDevice*>(control.device());
    const auto settledOnScreen = [&] {
        const media::VideoWindow* window = control.videoWindow();
        return device->isSettled() && window->shownTime() == window->deliveredTime();
    };
    if (!device || !waitFor([&] { return device->isReady(); }, 30000)) {
        std::fprintf(stderr, "bench_media: the DVD stream does not open\n");
        return;
    }
    QList<double> times;
    for (int frame : {101, 57, 150, 23, 188, 76, 130, 44, 167, 90, 112, 35, 140, 61, 175}) {
        device->seekTo(frame * 40);
        waitFor(settledOnScreen, 30000);
        const Clock::time_point start = Clock::now();
        control.setCommand(QStringLiteral("Back"));
        waitFor(settledOnScreen, 30000);
        times.push_back(msSince(start));
    }
    std::printf("Back on a DVD stream, press to final picture, %lld presses: median %.0f ms, slowest %.0f ms\n",
                qlonglong(times.size()), median(times), *std::max_element(times.begin(), times.end()));
    control.setCommand(QStringLiteral("Close"));
}

double cpuSecondsOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // After the command's name in parentheses: utime and stime are the
    // 12th and 13th fields.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct CpuShares {
    double player = 0;    // percent of one core
    double reference = 0; // gst-play-1.0's, on the same file
};

// The CPU taken over four seconds of playing, by this process and then by
// gst-play-1.0 on the same file: the kernel counts the other player's time
// in ticks of 10 ms, a quarter of a percent of that.
CpuShares cpuWhilePlaying(media::MultimediaControl& control, const QString& file)
{
    CpuShares shares;
    control.setFileName(file);
    control.setCommand(QStringLiteral("Open"));
    settle(500);
    control.setCommand(QStringLiteral("Play"));
    settle(200);
    const double cpuBefore = cpuSeconds();
    const Clock::time_point start = Clock::now();
    settle(4000);
    shares.player = 100.0 * (cpuSeconds() - cpuBefore) / (msSince(start) / 1000.0);
    control.setCommand(QStringLiteral("Close"));
    settle(300);
    QProcess player;
    QStringList arguments{QStringLiteral("--no-interactive"), QStringLiteral("-q"), file};
    // Without a display of its own, gst-play-1.0 turns its pictures into
    // the player's format and drops them: what the player does beyond that
    // is the copy to its window and the painting.
    if (!file.endsWith(QLatin1String(".mp3")))
        arguments.prepend(QStringLiteral("--videosink=videoconvert ! video/x-raw,format=BGRx ! fakesink sync=true"));
    player.start(QStringLiteral("gst-play-1.0"), arguments);
    player.waitForStarted();
    settle(700);
    const double referenceBefore = cpuSecondsOf(player.processId());
    const Clock::time_point referenceStart = Clock::now();
    settle(4000);
    shares.reference = 100.0 * (cpuSecondsOf(player.processId()) - referenceBefore) / (msSince(referenceStart) / 1000.0);
    player.kill();
    player.waitForFinished();
    return shares;
}

} // namespace

int main(int argc, char* argv[])
{
    TimedApplication application(argc, argv);
    app::prepareToolkit();
    gst_init(nullptr, nullptr);
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        std::fprintf(stderr, "bench_media: no sound server (tools/bench starts one)\n");
        return 1;
    }

    QTemporaryDir dir;
    QString why;
    auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    QFile midi(path("song.mid"));
    if (!samples::makeWave(path("song.wav"), &why) || !samples::makeMp3(path("song.mp3"), &why) ||
        !samples::makeAvi(path("clip.avi"), &why) || !samples::makeMpeg(path("clip.mpg"), &why) ||
        !midi.open(QIODevice::WriteOnly) || midi.write(samples::midiFile()) < 0) {
        std::fprintf(stderr, "bench_media: could not make the samples: %s\n", qPrintable(why));
        return 1;
    }
    midi.close();

    QWidget host;
    media::MultimediaControl control(&host, QStringLiteral("MMControl1"), QRect(8, 304, 291, 30));
    auto ear = std::make_unique<Ear>();
    settle(500);
    constexpr int runs = 9;
    // Interleaved, the program's run and the reference's, so that both meet
    // the machine in the same state.
    for (const char* name : {"song.wav", "song.mp3", "song.mid"}) {
        QList<double> times, reference;
        for (int i = 0; i < runs; ++i) {
            times << openToSoundMs(control, *ear, path(name));
            control.setCommand(QStringLiteral("Close"));
            reference << gstPlayToSoundMs(*ear, path(name));
        }
        std::printf("open and play to first audible sound, %s: median %.1f ms; gst-play-1.0 from its start: "
                    "%.1f ms; ratio %.2f (goal: at most 1.0)\n",
                    name, median(times), median(reference), median(times) / median(reference));
    }
    for (const char* name : {"clip.avi", "clip.mpg"}) {
        QList<double> times, reference;
        for (int i = 0; i < runs; ++i) {
            times << openToFrameMs(control, path(name));
            control.setCommand(QStringLiteral("Close"));
            reference << gstPlayToFrameMs(path(name));
        }
        std::printf("open and play to first video frame, %s: median %.1f ms; gst-play-1.0 from its start: "
                    "%.1f ms; ratio %.2f (goal: at most 1.0)\n",
                    name, median(times), median(reference), median(times) / median(reference));
    }
    for (const char* name : {"song.mp3", "clip.mpg"}) {
        QList<double> stalls;
        for (int i = 0; i < 5; ++i)
            stalls << longestStallMs(application, control, path(name));
        std::printf("longest interface stall during open, seek and play, %s: median %.1f ms, worst %.1f ms "
                    "(goal: under 16 ms)\n",
                    name, median(stalls), *std::max_element(stalls.begin(), stalls.end()));
    }
    ear.reset(); // its listening would count as the player's
    if (!samples::makeSoundingClip(path("1080p.mp4"), &why, QSize(1920, 1080))) {
        std::fprintf(stderr, "bench_media: could not make the 1080p clip: %s\n", qPrintable(why));
        return 1;
    }
    for (const char* name : {"song.mp3", "1080p.mp4"}) {
        const CpuShares shares = cpuWhilePlaying(control, path(name));
        std::printf("CPU while %s plays: %.2f %% of one core; gst-play-1.0: %.2f %%; ratio %.2f (goal: at most 1.1)\n",
                    name, shares.player, shares.reference, shares.reference > 0 ? shares.player / shares.reference : 0.0);
    }

    for (const char* name : {"song.mp3", "clip.mpg", "song.wav"})
        std::printf("memory grown over 30 open, play, stop and close cycles, %s: %.0f kB (goal: at most 1024 kB)\n",
                    name, growthOverCyclesKb(control, path(name)));

    if (!samples::makeNumberedVideo(path("dvd.vob"), QStringLiteral("dvd"), &why, 200)) {
        std::fprintf(stderr, "bench_media: could not make the DVD stream: %s\n", qPrintable(why));
        return 1;
    }
    reportBackOnDvd(control, path("dvd.vob"));
    return 0;
}
