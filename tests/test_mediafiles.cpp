// The videos and songs people have, and files that change while they
// play: a phone's clips (frames at uneven times), videos and songs cut
// short or replaced on the disk, Play pressed right after Next, and a long
// play whose messages must not pile up. Played for real, through the sound
// server tools/test starts.
#include "MediaSamples.h"

#include "support/DeviceCommands.h"
#include "support/ShellTestMain.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using media::MediaMode;

namespace {

// A control on a host, as the form has it, with its device once opened.
struct OpenedClip {
    explicit OpenedClip(const QString& path)
    {
        control.setFileName(path);
        control.setCommand("Open");
        watchFailures(control);
        device = qobject_cast<media::GstMediaDevice*>(control.device());
    }
    QWidget host;
    media::MultimediaControl control{&host, "MMControl1", QRect(8, 304, 291, 30)};
    QPointer<media::GstMediaDevice> device;
};

// The buttons of a control stopped at the end of what it plays.
QString buttonsAtTheEnd(const media::MultimediaControl& control)
{
    QStringList wrong;
    for (const char* button : {"Play", "Prev"})
        if (!control.button(button)->isEnabled())
            wrong << QString(button) + " is not offered";
    for (const char* button : {"Pause", "Stop"})
        if (control.button(button)->isEnabled())
            wrong << QString(button) + " is offered";
    return wrong.join(", ");
}

} // namespace

class TestMediaFiles final : public QObject {
    Q_OBJECT
private slots:
    void stepsThroughAPhonesUnevenFrames();
    void aLongPlayLeavesNoMessageUnread();
    void playRightAfterNextFindsTheEnd_data();
    void playRightAfterNextFindsTheEnd();
    void aFileCutShortWhileItPlaysEndsThere_data();
    void aFileCutShortWhileItPlaysEndsThere();
    void aFileMovedOverTheOpenedOneIsNotPlayed();
};

void TestMediaFiles::stepsThroughAPhonesUnevenFrames()
{
    // Frames 0, 3, 4, 5, 8, 9, ... of a 30-a-second video: 100 ms apart,
    // then 33, where the file reports 18 a second on average.
    QTemporaryDir folder;
    const QString clip = folder.filePath("uneven.mp4");
    QString why;
    QVERIFY2(samples::makeNumberedVideo(clip, "vfr", &why, 60), qPrintable(why));
    OpenedClip opened(clip);
    QPointer<media::GstMediaDevice> device = opened.device;
    media::MultimediaControl& control = opened.control;
    QVERIFY(device);
    QTRY_VERIFY_WITH_TIMEOUT(device->isReady(), patience);
    QTRY_VERIFY_WITH_TIMEOUT(settledOnScreen(control), patience);

    const QList<int> frames{0, 3, 4, 5, 8, 9, 10, 13, 14, 15, 18};
    QStringList went;
    const auto press = [&](const char* command, int expected) {
        COMMAND(control, command);
        QTRY_VERIFY_WITH_TIMEOUT(settledOnScreen(control), patience);
        QVERIFY2(device, qPrintable(went.join(", ") + ": the device failed"));
        const int shown = samples::frameNumberShown(control.videoWindow()->lastFrame());
        went << QString("%1 -> %2").arg(command).arg(shown);
        QVERIFY2(shown == expected, qPrintable(went.join(", ") + QString(" (wanted %1)").arg(expected)));
    };
    QCOMPARE(samples::frameNumberShown(control.videoWindow()->lastFrame()), 0);
    for (int i = 1; i < frames.size() && !QTest::currentTestFailed(); ++i)
        press("Step", frames[i]);
    for (int i = frames.size() - 2; i >= 0 && !QTest::currentTestFailed(); --i)
        press("Back", frames[i]);
}

void TestMediaFiles::aLongPlayLeavesNoMessageUnread()
{
    // Half a minute of tags, stream states and QoS reports, played through:
    // the device reads every message its pipeline posts, as it comes.
    QTemporaryDir folder;
    const QString clip = folder.filePath("tagged.mkv");
    QString why;
    QVERIFY2(samples::makeTaggedClip(clip, 30, &why), qPrintable(why));
    OpenedClip opened(clip);
    QPointer<media::GstMediaDevice> device = opened.device;
    media::MultimediaControl& control = opened.control;
    QVERIFY(device);
    QTRY_VERIFY_WITH_TIMEOUT(device->isReady(), patience);
    int checks = 0, unread = 0;
    QTimer check;
    connect(&check, &QTimer::timeout, this, [&] {
        ++checks;
        if (device && device->hasUnreadMessages())
            ++unread;
    });
    check.start(100);
    COMMAND(control, "Play");
    QTRY_VERIFY_WITH_TIMEOUT(!device || device->mode() == MediaMode::Stopped, 30000 + patience);
    QVERIFY2(device, qPrintable(g_failures.join("; ")));
    QVERIFY2(unread == 0, qPrintable(QString("messages waited unread at %1 of %2 looks").arg(unread).arg(checks)));
    QVERIFY(checks > 100);
}

void TestMediaFiles::playRightAfterNextFindsTheEnd_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("VP9 and Opus in Matroska") << "mkv";
    QTest::newRow("H.264 and AAC in MP4") << "mp4";
}

void TestMediaFiles::playRightAfterNextFindsTheEnd()
{
    // Next, then Play at once, at any moment of playing: the video stands
    // at its end, stopped, at once, and nothing more is heard.
    QFETCH(QString, ending);
    QTemporaryDir folder;
    const QString clip = folder.filePath("clip." + ending);
    QString why;
    QVERIFY2(samples::makeSoundingClip(clip, &why), qPrintable(why));
    samples::SpeakerEar ear;
    QVERIFY(ear.isListening());
    OpenedClip opened(clip);
    QPointer<media::GstMediaDevice> device = opened.device;
    media::MultimediaControl& control = opened.control;
    QVERIFY(device);
    QTRY_VERIFY_WITH_TIMEOUT(device->isReady(), patience);

    for (int round = 0; round < 30 && !QTest::currentTestFailed(); ++round) {
        const QString which = QString("round %1: ").arg(round);
        COMMAND(control, "Prev");
        QTRY_VERIFY_WITH_TIMEOUT(settledOnScreen(control), patience);
        COMMAND(control, "Play");
        const qint64 playedTo = 100 + (round % 6) * 300;
        QTRY_VERIFY_WITH_TIMEOUT(!device || device->position() >= playedTo, patience);
        QVERIFY2(device, qPrintable(which + g_failures.join("; ")));
        COMMAND(control, "Next");
        COMMAND(control, "Play");
        ear.mark();
        QVERIFY2(device->mode() == MediaMode::Stopped, qPrintable(which + "Play after Next plays"));
        QTRY_VERIFY_WITH_TIMEOUT(settledOnScreen(control), patience);
        QVERIFY2(device->mode() == MediaMode::Stopped, qPrintable(which + "the device plays once settled"));
        QVERIFY2(device->position() == device->length(),
                 qPrintable(which + QString("at %1 of %2 ms").arg(device->position()).arg(device->length())));
        const int heard = ear.loudMilliseconds(100, 300);
        QVERIFY2(heard <= 50, qPrintable(which + QString("%1 ms of sound after Play").arg(heard)));
    }
}

void TestMediaFiles::aFileCutShortWhileItPlaysEndsThere_data()
{
    QTest::addColumn<QString>("file");
    for (const char* file : {"song.wav", "song.mp3", "song.flac", "song.ogg", "clip.mkv", "clip.mp4", "clip.ogv",
                             "clip.mpg", "clip.avi"})
        QTest::newRow(file) << QString(file);
}

void TestMediaFiles::aFileCutShortWhileItPlaysEndsThere()
{
    // Six seconds, cut to half while the first plays: the device ends as
    // at the end of a whole file, and can be started again.
    QFETCH(QString, file);
    QTemporaryDir folder;
    const QString path = folder.filePath(file);
    QString why;
    const bool made = file == "song.wav"   ? samples::makeWave(path, &why)
                      : file == "song.mp3" ? samples::makeMp3(path, &why)
                      : file.startsWith("song") ? samples::makeOtherFormat(path, &why)
                                                : samples::makeSoundingClip(path, &why);
    QVERIFY2(made, qPrintable(why));
    OpenedClip opened(path);
    QPointer<media::GstMediaDevice> device = opened.device;
    media::MultimediaControl& control = opened.control;
    QVERIFY(device);
    QTRY_VERIFY_WITH_TIMEOUT(device->isReady(), patience);
    const qsizetype failuresBefore = g_failures.size();

    COMMAND(control, "Play");
    QTRY_VERIFY_WITH_TIMEOUT(!device || device->position() >= 300, patience);
    QVERIFY(QFile::resize(path, QFileInfo(path).size() / 2));
    QTRY_VERIFY_WITH_TIMEOUT(!device || device->mode() == MediaMode::Stopped, patience);
    QVERIFY2(device, qPrintable("the device failed: " + g_failures.mid(failuresBefore).join("; ")));
    QTRY_VERIFY_WITH_TIMEOUT(device->isSettled(), patience);
    QCOMPARE(device->position(), device->length());
    QVERIFY2(buttonsAtTheEnd(control).isEmpty(), qPrintable(buttonsAtTheEnd(control)));

    // What is left of it plays again from the start, to its new end.
    COMMAND(control, "Prev");
    COMMAND(control, "Play");
    QTRY_VERIFY_WITH_TIMEOUT(!device || (device->mode() == MediaMode::Stopped && device->isSettled()), patience);
    QVERIFY2(device, qPrintable("the device failed: " + g_failures.mid(failuresBefore).join("; ")));
    QVERIFY2(buttonsAtTheEnd(control).isEmpty(), qPrintable(buttonsAtTheEnd(control)));
}

void TestMediaFiles::aFileMovedOverTheOpenedOneIsNotPlayed()
{
    // A video is opened; a song is then moved over its name. The device
    // goes on with the video it opened, read again from the start.
    QTemporaryDir folder;
    const QString clip = folder.filePath("clip.mkv"), song = folder.filePath("song.wav");
    QString why;
    QVERIFY2(samples::makeSoundingClip(clip, &why) && samples::makeWave(song, &why), qPrintable(why));
    OpenedClip opened(clip);
    QPointer<media::GstMediaDevice> device = opened.device;
    media::MultimediaControl& control = opened.control;
    QVERIFY(device);
    QTRY_VERIFY_WITH_TIMEOUT(device->isReady(), patience);
    COMMAND(control, "Step");
    QTRY_VERIFY_WITH_TIMEOUT(settledOnScreen(control), patience);
    const qint64 length = device->length();

    QVERIFY(QFile::remove(clip) && QFile::rename(song, clip));
    COMMAND(control, "Prev");
    QTRY_VERIFY_WITH_TIMEOUT(settledOnScreen(control), patience);
    const int framesBefore = control.videoWindow()->framesShown();
    COMMAND(control, "Play");
    QTRY_VERIFY_WITH_TIMEOUT(!device || control.videoWindow()->framesShown() > framesBefore + 10, patience);
    QVERIFY2(device, qPrintable(g_failures.join("; ")));
    QCOMPARE(device->length(), length);
    COMMAND(control, "Stop");
}

TRELVANE_SHELL_TEST_MAIN(TestMediaFiles)
#include "test_mediafiles.moc"
