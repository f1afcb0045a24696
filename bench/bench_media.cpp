// Media figures, through the sound server that tools/bench starts:
//  - open to first audible sound for WAV, MP3 and MIDI (Open, then Play at
//    once, to the first loud sample on the speaker's monitor);
//  - open to the first video frame in the video window;
//  - the longest stall of the interface thread while a file opens, seeks and
//    plays: the longest time one event takes to be handled there (the gaps
//    between a timer's ticks measure this machine's scheduler as much);
//  - the CPU this process takes while an MP3 plays.
#include "Median.h"
#include "app/Startup.h"
#include "media/GstMediaDevice.h"
#include "media/MultimediaControl.h"
#include "platform/ErrorGuard.h"
#include "tests/MediaSamples.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <sys/resource.h>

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
    auto* device = qobject_cast<media::GstMediaDevice*>(control.device());
    if (!waitFor([&] { return device->videoWindow()->framesShown() > 0; }))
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

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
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
    for (const char* name : {"song.wav", "song.mp3", "song.mid"}) {
        QList<double> times;
        for (int i = 0; i < runs; ++i)
            times << openToSoundMs(control, *ear, path(name));
        std::printf("open to first audible sound, %s: median %.1f ms over %d runs\n", name, median(times), runs);
    }
    for (const char* name : {"clip.avi", "clip.mpg"}) {
        QList<double> times;
        for (int i = 0; i < runs; ++i)
            times << openToFrameMs(control, path(name));
        std::printf("open to first video frame, %s: median %.1f ms over %d runs\n", name, median(times), runs);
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
    control.setFileName(path("song.mp3"));
    control.setCommand(QStringLiteral("Open"));
    settle(500);
    control.setCommand(QStringLiteral("Play"));
    settle(200);
    const double cpuBefore = cpuSeconds();
    const Clock::time_point start = Clock::now();
    settle(1500);
    const double cpu = cpuSeconds() - cpuBefore;
    std::printf("CPU while an MP3 plays: %.1f %% of one core\n", 100.0 * cpu / (msSince(start) / 1000.0));
    control.setCommand(QStringLiteral("Close"));
    return 0;
}
