// A soak of the multimedia control, run by hand, never by ctest: presses
// on a video file at random (or as SOAK_SCRIPT lists them: button names,
// "Seek:ms", "Wait:ms"), with a random pause of at most the given
// milliseconds after each, the resident memory every hundred presses, any
// error, and at the end the frame shown once the device has settled. Runs
// through the sound server and display that tools/sound-service and
// tools/display-service start; under the sanitizers from build-sanitize.
//   soak_media FILE [presses=1000] [most ms between=200]
#include "app/Startup.h"
#include "media/GstMediaDevice.h"
#include "media/MultimediaControl.h"
#include "platform/AppError.h"
#include "tests/MediaSamples.h"
#include "tests/support/ProcessMemory.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>
#include <QWidget>

#include <gst/gst.h>
#include <cstdio>

namespace {
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    app::prepareToolkit();
    gst_init(nullptr, nullptr);
    if (argc < 2) {
        std::fprintf(stderr, "usage: soak_media FILE [presses] [most ms between]\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const int commands = argc > 2 ? atoi(argv[2]) : 1000;
    const int maxWait = argc > 3 ? atoi(argv[3]) : 200;
    QWidget host;
    host.show();
    media::MultimediaControl control(&host, QStringLiteral("MMControl1"), QRect(8, 304, 291, 30));
    control.setFileName(file);
    control.setCommand(QStringLiteral("Open"));
    QObject::connect(control.device(), &media::MediaDevice::failed, [&] {
        std::printf("failed: %s\n", qPrintable(static_cast<media::GstMediaDevice*>(control.device())->failure()));
        std::fflush(stdout);
    });
    settle(500);
    const QStringList names = QStringLiteral("Step Step Step Back Back Prev Next Play Pause Stop Step Back").split(QLatin1Char(' '));
    auto* random = QRandomGenerator::global();
    for (int i = 0; i < commands; ++i) {
        const QStringList script = qEnvironmentVariable("SOAK_SCRIPT").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!script.isEmpty() && i >= script.size())
            break;
        const QString command = script.isEmpty() ? names[random->bounded(names.size())] : script[i];
        std::printf("%d %s\n", i, qPrintable(command));
        std::fflush(stdout);
        try {
            if (command.startsWith(QLatin1String("Wait:")))
                settle(command.mid(5).toInt());
            else if (command.startsWith(QLatin1String("Seek:")) && control.device())
                control.device()->seekTo(command.mid(5).toLongLong());
            else
                control.setCommand(command);
        } catch (const platform::AppError& error) {
            // A button pressed while it is disabled is refused as it should be.
            if (error.code() != platform::ErrorCode::InvalidCall)
                std::printf("%d %s: error %s\n", i, qPrintable(command), qPrintable(error.reportText()));
        }
        settle(random->bounded(maxWait + 1));
        if (i % 100 == 0) {
            std::printf("%d: %lld kB, position %lld\n", i, processMemoryKilobytes("VmRSS"),
                        control.device() ? control.device()->position() : -1);
            std::fflush(stdout);
        }
    }
    auto* device = static_cast<media::GstMediaDevice*>(control.device());
    for (int waited = 0; device && !device->isSettled() && waited < 30000; waited += 100)
        settle(100);
    settle(200);
    std::printf("done: %lld kB, position %lld, frame %d, settled %d\n", processMemoryKilobytes("VmRSS"),
                device ? device->position() : -1,
                control.videoWindow() ? samples::frameNumberShown(control.videoWindow()->lastFrame()) : -1,
                device ? device->isSettled() : -1);
    return 0;
}
