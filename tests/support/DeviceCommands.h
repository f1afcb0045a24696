#pragma once

// What the tests of real media devices share: how long they wait for one,
// when one has settled, and commands given as the form gives them, each of
// which must be taken.

#include "media/GstMediaDevice.h"
#include "media/MultimediaControl.h"
#include "platform/AppError.h"

#include <QPointer>
#include <QStringList>
#include <QTest>

// How long a real device may take to get where it must: long, since the
// machine may be slow (the sanitizers, both cores busy), and a wait ends as
// soon as it is there.
constexpr int patience = 30000;

// The device has settled and the sink's last picture is in the window (a
// device gone, having failed, counts too: the caller says why).
inline bool settledOnScreen(const media::MultimediaControl& control)
{
    const auto* device = qobject_cast<const media::GstMediaDevice*>(control.device());
    if (!device)
        return true;
    const media::VideoWindow* window = control.videoWindow();
    return device->isSettled() && (!window || window->shownTime() == window->deliveredTime());
}

// What the media devices opened by the tests said when they failed, the
// latest last: a device that fails is closed by its control, so a command
// given to it afterwards is refused, and this says why.
inline QStringList g_failures;

// Watches the device a control has just opened.
inline void watchFailures(media::MultimediaControl& control)
{
    QPointer<media::GstMediaDevice> device = qobject_cast<media::GstMediaDevice*>(control.device());
    if (device)
        QObject::connect(device, &media::MediaDevice::failed, device,
                         [device] { g_failures << device->failure(); });
}

// Runs a command or a seek given directly, as the form gives them; a refusal
// is returned, with what the device said if it had failed, rather than
// thrown past the test.
template <typename Call> QString refusalOf(Call call)
{
    const qsizetype failuresBefore = g_failures.size();
    try {
        call();
        return {};
    } catch (const platform::AppError& error) {
        const QStringList failed = g_failures.mid(failuresBefore);
        return error.reportText() + (failed.isEmpty() ? QString() : " (the device failed: " + failed.join("; ") + ")");
    }
}

// Commands and seeks given directly: each must be taken.
#define COMMAND(control, name)                                                                                 \
    do {                                                                                                       \
        const QString refusal = refusalOf([&] { (control).setCommand(name); });                               \
        QVERIFY2(refusal.isEmpty(), qPrintable(QString(name) + " was refused: " + refusal));                  \
        if (QString(name) == "Open")                                                                           \
            watchFailures(control);                                                                            \
    } while (false)
#define SEEK(device, milliseconds)                                                                             \
    do {                                                                                                       \
        const QString refusal = refusalOf([&] { (device)->seekTo(milliseconds); });                           \
        QVERIFY2(refusal.isEmpty(), qPrintable(QString("A seek to %1 was refused: ").arg(milliseconds) + refusal)); \
    } while (false)
