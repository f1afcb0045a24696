/*
 * Tests the media side of the program: the main form's open commands with scripted dialogs,
 * message boxes and devices; the multimedia control's buttons against device modes; real GStreamer
 * playback, seeking and frame stepping on generated clips; recording into a working copy of a
 * wave, with the take spliced in; and a clean end on signals and without sound. The sample files
 * are made once in initTestCase into a temporary folder held by g_samples, which tests read by
 * name. ServiceSwap installs a scripted service for the scope of one test. Some cases run this
 * same binary again as a child process: main recognises the child arguments before the test runner
 * sees argv, and each child reports through stdout and its exit code.
 */
#include "MediaSamples.h"

#include "app/Form1.h"
#include "kit/Label.h"
#include "kit/PictureBox.h"
#include "media/CommonDialog.h"
#include "media/GstMediaDevice.h"
#include "media/MediaCommands.h"
#include "media/MultimediaControl.h"
#include "media/WaveFile.h"
#include "media/WaveSplice.h"
#include "media/WorkFolder.h"
#include "platform/AppError.h"
#include "platform/EndingSignals.h"
#include "platform/OpenFileDialog.h"
#include "resources/Artwork.h"
#include "support/DeviceCommands.h"
#include "support/FileContent.h"
#include "support/ProcessMemory.h"
#include "support/ScreenGrab.h"
#include "support/ScriptedMediaDevices.h"
#include "support/ScriptedMessageBox.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedOpenFileDialog.h"
#include "support/ServiceSwap.h"
#include "support/ShellTestMain.h"

#include <QAction>
#include <QDir>
#include <QScopeGuard>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QtEndian>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>

using platform::Answer;
using media::MediaCommand;
using media::MediaKind;
using media::MediaMode;

namespace {

// The exact text the audio command's message box must show, as compared in commands().
const QString audioMessage = "Trelvane Audio Player will now initialize all the Mp3's, Wav's and Midi files on your "
                             "system. After the initializing is complete, you may open any Mp3, Wav or Midi files you "
                             "want to play!";

// Reads a flat list in pairs of description and pattern; the list must hold an even count, since
// the loop steps by two and reads the element after each one.
QList<platform::FileFilter> filters(std::initializer_list<const char*> pairs)
{
    QList<platform::FileFilter> list;
    for (auto it = pairs.begin(); it != pairs.end(); it += 2)
        list.append(platform::FileFilter{*it, *(it + 1)});
    return list;
}

// The filters the audio and video commands must set, in the dialog's order; a filter index of 1 in
// the requests selects the first of them.
const QList<platform::FileFilter> audioTypes = filters({"MP3 Files(*.mp3)", "*.mp3", "Midi Files(*.mid)", "*.mid",
                                                        "Wav Files(*.wav)", "*.wav", "Trelvane Audio Files(*.taf)",
                                                        "*.taf"});
const QList<platform::FileFilter> videoTypes = filters({"AVI Files(*.avi)", "*.avi", "Mpeg Files(*.mpeg)", "*.mpeg",
                                                        "Mpg Files(*.mpg)", "*.mpg", "Trelvane Video Files(*.tvf)",
                                                        "*.tvf"});

// The inside of the progress strip as the artwork draws it: its top-left 133 by 13 pixels, in
// RGB32 so that it compares pixel for pixel with grabs.
QImage stripInside()
{
    return resources::assetImage("artProgressStrip").convertToFormat(QImage::Format_RGB32).copy(0, 0, 133, 13);
}

// The sample media of these tests, made once for all of them.
class Samples final {
public:
    // Each sample is made in turn; && stops at the first failure, whose reason is left in why.
    Samples()
    {
        QString why;
        m_ok = samples::makeWave(path("song.wav"), &why) && samples::makeMp3(path("song.mp3"), &why) &&
               samples::makeAvi(path("clip.avi"), &why) && samples::makeMpeg(path("clip.mpg"), &why) &&
               writeFile(path("song.mid"), samples::midiFile());
        // The extra formats are attempted only while every earlier sample has been made.
        for (const char* other : {"clip.mp4", "clip.mkv", "song.ogg", "song.flac"})
            m_ok = m_ok && samples::makeOtherFormat(path(other), &why);
        m_problem = why;
        // The program's own extensions are plain copies of ordinary samples; a copy whose source
        // is missing leaves that file missing.
        for (const auto& [from, to] : {std::pair{"song.wav", "wave.taf"}, {"song.mp3", "mpeg.taf"},
                                       {"song.mid", "midi.taf"}, {"clip.avi", "avi.tvf"}, {"clip.mpg", "mpeg.tvf"}})
            QFile::copy(path(from), path(to));
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    bool ok() const { return m_ok; }
    QString problem() const { return m_problem; }

private:
    // Not named after the program, as a temporary folder is by default:
    // that is its working folders' name, which a start clears away.
    QTemporaryDir m_dir{QDir::tempPath() + "/trelvane-test-samples-XXXXXX"};
    // False until every sample is made; initTestCase stops the whole run on false.
    bool m_ok = false;
    QString m_problem;
};

// Created in initTestCase and deleted in cleanupTestCase, which takes its temporary folder with
// it.
Samples* g_samples = nullptr;

// Makes a test's child play without a sound server.
const char* const unheardChildArgument = "--play-unheard";

// The variants of commands(): which answers the dialog gives and which open is made to fail.
enum class Script { Audio, AudioCancelled, VideoAfterAudio, CancelAfterAFile, OpenFails };

} // namespace

// Metatypes, so that these enums can serve as QTest data columns.
Q_DECLARE_METATYPE(Script)
Q_DECLARE_METATYPE(MediaKind)
Q_DECLARE_METATYPE(MediaMode)

class TestMedia final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void commands_data();
    void commands();
    void buttonsFollowTheDevice_data();
    void buttonsFollowTheDevice();
    void buttonsDrawTheirPicturesInPixels_data();
    void buttonsDrawTheirPicturesInPixels();
    void devicePlaysForReal_data();
    void devicePlaysForReal();
    void playAnswersAtOnceHoweverLongTheFileSatOpen_data();
    void playAnswersAtOnceHoweverLongTheFileSatOpen();
    void seeksExactlyAndStepsFrames();
    void stepsOneFrameOnOthersStreams_data();
    void stepsOneFrameOnOthersStreams();
    void aSearchShowsOnlyItsTarget();
    void pressesFasterThanTheFramesCountEach_data();
    void pressesFasterThanTheFramesCountEach();
    void recordsIntoAWorkingCopy();
    void aTakeThatCannotBeKeptEndsStopped();
    void aTakeThatCannotBeWrittenLeavesNoFile();
    void aTakeLastsAsLongAsRecordWasHeld();
    void aTakeWhoseMicrophoneGoesAwayIsKept();
    void recordIsWithdrawnFromASongChangedSinceItWasOpened_data();
    void recordIsWithdrawnFromASongChangedSinceItWasOpened();
    void aDeviceThatFailsAfterItsOpenIsClosed();
    void commandsWhileATakeIsKept_data();
    void commandsWhileATakeIsKept();
    void recordIsOfferedOnlyOnWavesItRecordsInto_data();
    void recordIsOfferedOnlyOnWavesItRecordsInto();
    void filesWithoutMediaFailTheOpen_data();
    void filesWithoutMediaFailTheOpen();
    void takeGoesIntoTheSongAtThePosition_data();
    void takeGoesIntoTheSongAtThePosition();
    void aSpliceThatCannotFinishLeavesNothing();
    void recordingOverALargeWaveStaysWithinMemory();
    void aTakeStopsWhereTheSongIsFullAndIsKept();
    void endingSignalsLeaveNoWorkFolder_data();
    void endingSignalsLeaveNoWorkFolder();
    void theDialogShowsTheTypesByTheirDescriptions();
    void withoutSoundItPlaysAndSaysSoOnce();
    void theDialogOpensWhereTheUserKeepsSuchFiles_data();
    void theDialogOpensWhereTheUserKeepsSuchFiles();
};

void TestMedia::initTestCase()
{
    g_samples = new Samples;
    // Most tests read the samples, so a failure here stops the run and gives the reason.
    QVERIFY2(g_samples->ok(), qPrintable(g_samples->problem()));
    // PULSE_SERVER must name the tests' sound server.
    QVERIFY2(!qEnvironmentVariableIsEmpty("PULSE_SERVER"), "the tests' sound server runs (tools/test starts it)");
}

void TestMedia::cleanupTestCase() { delete g_samples; }

void TestMedia::commands_data()
{
    QTest::addColumn<Script>("script");
    QTest::newRow("the audio command with a file") << Script::Audio;
    QTest::newRow("the audio command cancelled") << Script::AudioCancelled;
    QTest::newRow("the video command after the audio command") << Script::VideoAfterAudio;
    QTest::newRow("a cancel after a file goes on with that file") << Script::CancelAfterAFile;
    QTest::newRow("a failing open is silent and keeps the path") << Script::OpenFails;
}

// Each row scripts the open dialog's answers in order, with nullopt as a cancel, and the message
// box's answers; CancelAfterAFile needs two Oks because the audio command runs twice.
void TestMedia::commands()
{
    QFETCH(Script, script);
    const QString song = "/music/Vyrelles/song.mp3", clip = "/music/Vyrelles/clip.avi";
    QList<std::optional<QString>> answers;
    QList<Answer> boxes{Answer::Ok};
    switch (script) {
    case Script::Audio: answers = {song}; break;
    case Script::AudioCancelled: answers = {std::nullopt}; break;
    case Script::VideoAfterAudio: answers = {song, clip}; break;
    // Two audio commands, so two messages to answer.
    case Script::CancelAfterAFile: answers = {song, std::nullopt}; boxes = {Answer::Ok, Answer::Ok}; break;
    case Script::OpenFails: answers = {song}; break;
    }
    ServiceSwap<ScriptedMessageBox> messages(std::make_unique<ScriptedMessageBox>(boxes));
    ServiceSwap<ScriptedOpenFileDialog> dialog(std::make_unique<ScriptedOpenFileDialog>(answers));
    ServiceSwap<ScriptedMediaDevices> devices(std::make_unique<ScriptedMediaDevices>());
    // breakPath makes opening the song fail, so the form keeps the path but holds no device.
    if (script == Script::OpenFails)
        devices->breakPath(song);

    auto form = loadedMainWindow();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    auto* label = form->findChild<kit::Label*>("Label1");
    auto* bar = form->findChild<kit::PictureBox*>("Picture1");
    auto* control = form->findChild<media::MultimediaControl*>("MMControl1");
    QVERIFY(form->findChild<media::CommonDialog*>("CommonDialog1"));
    // What the window showed while the dialog was up: the messages before it, the label.
    QList<int> messagesBeforeDialog;
    QStringList labelDuringDialog;
    // Runs each time the dialog is shown and records how many message boxes came before it and
    // what the label showed at that moment.
    dialog->whileShown = [&] {
        messagesBeforeDialog << messages->asked().size();
        labelDuringDialog << label->text();
    };

    form->action("Sound")->trigger();
    if (script == Script::VideoAfterAudio)
        form->action("Sound2")->trigger();
    if (script == Script::CancelAfterAFile)
        form->action("Sound")->trigger();

    // The audio command's message comes first, and only from the audio command.
    QCOMPARE(messages->texts().first(), audioMessage);
    QCOMPARE(messages->asked().first().icon, platform::Icon::Exclamation);
    QCOMPARE(messages->asked().first().title, "Trelvane Audio Player");
    // The first dialog comes after exactly one message box.
    QCOMPARE(messagesBeforeDialog.first(), 1);
    if (script == Script::VideoAfterAudio)
        QCOMPARE(messagesBeforeDialog.last(), 1);
    QCOMPARE(messages->unanswered(), 0);
    // The filter is set on every use; the first entry is selected at first.
    QCOMPARE(dialog->asked().first().filters, audioTypes);
    // filterIndex counts from 1.
    QCOMPARE(dialog->asked().first().filterIndex, 1);
    QCOMPARE(dialog->asked().last().filters, script == Script::VideoAfterAudio ? videoTypes : audioTypes);
    // The bar ran and is the plain strip again, on the screen too.
    QCOMPARE(bar->image(), stripInside());
    // onScreen reads the bar as drawn; the 2-pixel offset skips its border, and patience bounds
    // the wait for a repaint.
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(bar).copy(2, 2, 133, 13), stripInside(), patience);
    QCOMPARE(bar->ForeColor(), QColor(0, 0, 255));

    // Empty after a cancel, the clip after the video command, and the song otherwise, including
    // after a cancel that follows a file, which keeps that file.
    const QString expectedPath = script == Script::AudioCancelled ? QString()
                               : script == Script::VideoAfterAudio ? clip
                                                                   : song;
    QCOMPARE(label->text(), expectedPath);
    QCOMPARE(control->FileName(), expectedPath);
    QStringList opened{song};
    // A cancelled first open is recorded as an open of an empty path, and after a file a cancel
    // opens that same file again.
    if (script == Script::AudioCancelled)
        opened = {""};
    if (script == Script::VideoAfterAudio)
        opened = {song, clip};
    if (script == Script::CancelAfterAFile)
        opened = {song, song};
    QCOMPARE(devices->opened(), opened);
    const bool open = script != Script::AudioCancelled && script != Script::OpenFails;
    // A device remains only when the open succeeded.
    QCOMPARE(control->device() != nullptr, open);
}

void TestMedia::buttonsFollowTheDevice_data()
{
    QTest::addColumn<MediaKind>("kind");
    QTest::addColumn<MediaMode>("mode");
    QTest::addColumn<QStringList>("enabled");

    // Record is enabled only for a wave that is stopped or paused, Back and Step only for video,
    // and Eject in no row.
    QTest::newRow("wave, stopped") << MediaKind::WaveAudio << MediaMode::Stopped << QStringList{"Prev", "Next", "Play", "Record"};
    QTest::newRow("wave, playing") << MediaKind::WaveAudio << MediaMode::Playing << QStringList{"Prev", "Next", "Pause", "Stop"};
    QTest::newRow("wave, paused") << MediaKind::WaveAudio << MediaMode::Paused
                                  << QStringList{"Prev", "Next", "Play", "Pause", "Record"};
    QTest::newRow("wave, recording") << MediaKind::WaveAudio << MediaMode::Recording << QStringList{"Prev", "Next", "Pause", "Stop"};
    QTest::newRow("MP3, stopped") << MediaKind::MpegAudio << MediaMode::Stopped << QStringList{"Prev", "Next", "Play"};
    QTest::newRow("MIDI, paused") << MediaKind::Sequencer << MediaMode::Paused << QStringList{"Prev", "Next", "Play", "Pause"};
    QTest::newRow("video, stopped") << MediaKind::Video << MediaMode::Stopped << QStringList{"Prev", "Next", "Play", "Back", "Step"};
    QTest::newRow("video, playing") << MediaKind::Video << MediaMode::Playing
                                    << QStringList{"Prev", "Next", "Pause", "Back", "Step", "Stop"};
    QTest::newRow("video, paused") << MediaKind::Video << MediaMode::Paused
                                   << QStringList{"Prev", "Next", "Play", "Pause", "Back", "Step"};
}

void TestMedia::buttonsFollowTheDevice()
{
    QFETCH(MediaKind, kind);
    QFETCH(MediaMode, mode);
    QFETCH(QStringList, enabled);

    // Built on a bare host widget, so no form is needed; the scripted devices report the kind set
    // here for the path "file".
    ServiceSwap<ScriptedMediaDevices> devices(std::make_unique<ScriptedMediaDevices>());
    devices->setKind("file", kind);
    QWidget host;
    media::MultimediaControl control(&host, "MMControl1", QRect(8, 304, 291, 30));
    auto enabledNow = [&] {
        QStringList names;
        for (const QString& name : media::MultimediaControl::buttonNames())
            if (control.button(name)->isEnabled())
                names << name;
        return names;
    };
    // Before any file, every button is disabled.
    QCOMPARE(enabledNow(), QStringList{}); // no file, no button
    control.setFileName("file");
    COMMAND(control, "Open");
    // enterMode puts the device in the row's mode before the buttons are read.
    devices->last()->enterMode(mode);
    QCOMPARE(enabledNow(), enabled);

    // Every button is clicked: each enabled one sends its command to the
    // device, a disabled one sends nothing.
    for (const QString& name : media::MultimediaControl::buttonNames()) {
        // The commands one click sent are the tail of sent() beyond its size before that click.
        const QList<MediaCommand> before = devices->last()->sent();
        QTest::mouseClick(control.button(name), Qt::LeftButton);
        const QList<MediaCommand> added = devices->last()->sent().mid(before.size());
        QVERIFY2(added.size() == (enabled.contains(name) ? 1 : 0),
                 qPrintable(QString("%1 sent %2 commands").arg(name).arg(added.size())));
        // The mode is set again after each click, since a click can change it, so every button is
        // judged in the row's mode.
        devices->last()->enterMode(mode);
    }
    // In total, one command for each enabled button.
    QCOMPARE(devices->last()->sent().size(), enabled.size());
    QCOMPARE(control.button("Eject")->isEnabled(), false);

    // Accessible names say what the buttons do.
    QCOMPARE(control.button("Prev")->accessibleName(), "Previous");
    QCOMPARE(control.button("Record")->accessibleName(), "Record");
}

// The height of each column of the button's picture drawn in that colour,
// from its first such column to its last; the bevel is left out.
QList<int> columnsIn(QWidget* button, const QColor& ink)
{
    // Grabs the button in RGB32 and, with a 3-pixel margin left out on every side for the bevel,
    // counts in each column the pixels exactly equal to ink, then trims the empty columns at both
    // ends; for example, a right-pointing triangle 9 pixels tall gives 9, 7, 5, 3, 1.
    const QImage picture = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QList<int> heights;
    for (int x = 3; x < picture.width() - 3; ++x) {
        int height = 0;
        for (int y = 3; y < picture.height() - 3; ++y)
            height += picture.pixel(x, y) == ink.rgb();
        heights << height;
    }
    while (!heights.isEmpty() && heights.first() == 0)
        heights.removeFirst();
    while (!heights.isEmpty() && heights.last() == 0)
        heights.removeLast();
    return heights;
}

// The pictures are drawn in pixels, as the classic control's bitmaps were:
// in the button's text colour when enabled, etched when not.
void TestMedia::buttonsDrawTheirPicturesInPixels_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<int>>("columns");
    // Each row gives the profile of column heights that the button's picture must have.
    QTest::newRow("Play, a triangle pointing right") << "Play" << QList<int>{9, 7, 5, 3, 1};
    QTest::newRow("Pause, two bars apart") << "Pause" << QList<int>{9, 9, 0, 0, 0, 9, 9};
    QTest::newRow("Prev, a bar and two triangles pointing left")
        << "Prev" << QList<int>{9, 9, 0, 1, 3, 5, 7, 9, 1, 3, 5, 7, 9};
    QTest::newRow("Record, a dot") << "Record" << QList<int>{4, 6, 8, 8, 8, 8, 6, 4};
    QTest::newRow("Eject, a triangle over a bar") << "Eject" << QList<int>{3, 4, 5, 6, 7, 6, 5, 4, 3};
}

void TestMedia::buttonsDrawTheirPicturesInPixels()
{
    QFETCH(QString, button);
    QFETCH(QList<int>, columns);
    QWidget host;
    media::MultimediaControl control(&host, "MMControl1", QRect(8, 304, 291, 30));
    QToolButton* shown = control.button(button);
    const QPalette colours = shown->palette();

    const QColor ink = colours.color(QPalette::Active, QPalette::ButtonText);

    QVERIFY(!shown->isEnabled()); // no device yet
    // While disabled, the picture appears in the disabled Dark colour, with some Light etching
    // pixels, and none in the enabled text colour.
    QCOMPARE(columnsIn(shown, colours.color(QPalette::Disabled, QPalette::Dark)), columns);
    QVERIFY(!columnsIn(shown, colours.color(QPalette::Disabled, QPalette::Light)).isEmpty()); // the etching
    QCOMPARE(columnsIn(shown, ink), QList<int>{});

    // Enabled directly, without a device, to see the enabled drawing of the same profile.
    shown->setEnabled(true);
    QCOMPARE(columnsIn(shown, ink), columns);
}

void TestMedia::devicePlaysForReal_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<MediaKind>("kind");
    // Each sample and the kind of device it must open as; the program's own extensions must open
    // as the kind of the file they copy.
    for (const auto& [file, kind] : {std::pair{"song.wav", MediaKind::WaveAudio}, {"song.mp3", MediaKind::MpegAudio},
                                     {"song.mid", MediaKind::Sequencer}, {"clip.avi", MediaKind::Video},
                                     {"clip.mpg", MediaKind::Video}, {"wave.taf", MediaKind::WaveAudio},
                                     {"mpeg.taf", MediaKind::MpegAudio}, {"midi.taf", MediaKind::Sequencer},
                                     {"avi.tvf", MediaKind::Video}, {"mpeg.tvf", MediaKind::Video},
                                     // Whatever else GStreamer plays, as the classic MPEG device played it.
                                     {"clip.mp4", MediaKind::Video}, {"clip.mkv", MediaKind::Video},
                                     {"song.ogg", MediaKind::MpegAudio}, {"song.flac", MediaKind::MpegAudio}})
        QTest::newRow(file) << QString(file) << kind;
}

// A full session on a real device, with positions in milliseconds: preroll, play past 300 ms,
// pause and hold still, resume, stop keeping the position, Prev to the start, Next to the end, and
// Play from the end stopping again.
void TestMedia::devicePlaysForReal()
{
    QFETCH(QString, file);
    QFETCH(MediaKind, kind);

    QWidget host;
    media::MultimediaControl control(&host, "MMControl1", QRect(8, 304, 291, 30));
    control.setFileName(g_samples->path(file));
    COMMAND(control, "Open");
    // The QPointer becomes null if the control deletes the device, so later checks can see that
    // instead of touching a deleted object.
    QPointer<media::GstMediaDevice> device = qobject_cast<media::GstMediaDevice*>(control.device());
    QVERIFY(device);
    QCOMPARE(device->kind(), kind);
    // For video, the window exists but is hidden from the open until Play.
    if (kind == MediaKind::Video)
        QVERIFY2(control.videoWindow() && !control.videoWindow()->isVisible(), "the window is there before playback");
    QTRY_VERIFY2_WITH_TIMEOUT(device->isReady(), "the device prerolls", patience);
    QVERIFY(control.button("Play")->isEnabled());

    QTest::mouseClick(control.button("Play"), Qt::LeftButton);
    QCOMPARE(device->mode(), MediaMode::Playing);
    QTRY_VERIFY2_WITH_TIMEOUT(device->position() > 300, "the position advances", patience);
    if (kind == MediaKind::Video) {
        QVERIFY(control.videoWindow()->isVisible());
        QCOMPARE(control.videoWindow()->windowTitle(), file);
        QTRY_VERIFY2_WITH_TIMEOUT(control.videoWindow()->framesShown() > 5, "frames reach the window", patience);
        // The video window has a size of 320 by 240.
        QCOMPARE(control.videoWindow()->size(), QSize(320, 240));
    } else {
        QVERIFY2(samples::loudestOnSpeaker(250) > 100, "the sound reaches the speaker"); // silence is 0 there
    }

    // Standing still is checked over 300 ms of the sound server's own time,
    // the clock playback runs by.
    QTest::mouseClick(control.button("Pause"), Qt::LeftButton);
    QCOMPARE(device->mode(), MediaMode::Paused);
    QTRY_VERIFY_WITH_TIMEOUT(device->isSettled(), patience);
    // The position is read once the pause has settled and is compared again 300 ms later; under 60
    // ms of drift counts as standing still.
    const qint64 pausedAt = device->position();
    // Called here only to wait 300 ms by the sound server's clock.
    samples::loudestOnSpeaker(300);
    QVERIFY2(qAbs(device->position() - pausedAt) < 60, "a paused device stands still");
    QTest::mouseClick(control.button("Pause"), Qt::LeftButton);
    QCOMPARE(device->mode(), MediaMode::Playing);
    // However slow the machine: it plays on, in its own time.
    QTRY_VERIFY2_WITH_TIMEOUT(device->position() > pausedAt + 100,
                              qPrintable(QString("paused at %1, now at %2 of %3 ms, %4")
                                             .arg(pausedAt)
                                             .arg(device->position())
                                             .arg(device->length())
                                             .arg(device->mode() == MediaMode::Playing ? "playing" : "not playing")),
                              patience);

    QTest::mouseClick(control.button("Stop"), Qt::LeftButton);
    QCOMPARE(device->mode(), MediaMode::Stopped);
    QTRY_VERIFY_WITH_TIMEOUT(device->isSettled(), patience);
    const qint64 stoppedAt = device->position();
    QVERIFY2(stoppedAt > 300, "Stop keeps the position");
    samples::loudestOnSpeaker(300);
    QVERIFY(qAbs(device->position() - stoppedAt) < 60);

    QTest::mouseClick(control.button("Prev"), Qt::LeftButton);
    QCOMPARE(device->mode(), MediaMode::Stopped);
    QTRY_VERIFY2_WITH_TIMEOUT(device->position() < 60, "Prev goes back to the start", patience);
    // The samples last over 1.5 s, so the end is clearly apart from the start when Next is
    // checked.
    QTRY_VERIFY_WITH_TIMEOUT(device->length() > 1500, patience);
    QTest::mouseClick(control.button("Next"), Qt::LeftButton);
    QCOMPARE(device->mode(), MediaMode::Stopped);
    // Next must stop within 100 ms of the end.
    QTRY_VERIFY2_WITH_TIMEOUT(device->isSettled() && device->position() > device->length() - 100, "Next goes to the end",
                              patience);
    // From the end, Play finds nothing left to play.
    QTest::mouseClick(control.button("Play"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(device->mode(), MediaMode::Stopped, patience);
    QVERIFY2(device->position() > device->length() - 100, qPrintable(QString("at %1 of %2").arg(device->position()).arg(device->length())));
    // Eject stays disabled throughout the session.
    QVERIFY(!control.button("Eject")->isEnabled());
}

void TestMedia::playAnswersAtOnceHoweverLongTheFileSatOpen_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("before"); // what the user did before waiting
    QTest::newRow("wave, just opened") << "song.wav" << "";
    QTest::newRow("wave, paused") << "song.wav" << "Pause";
    QTest::newRow("wave, sent to 1 s") << "song.wav" << "Seek";
    QTest::newRow("mp3, just opened") << "song.mp3" << "";
}

void TestMedia::playAnswersAtOnceHoweverLongTheFileSatOpen()
{
    QFETCH(QString, file);
    QFETCH(QString, before);
    samples::SpeakerEar ear;
    QVERIFY(ear.isListening());
    QWidget host;
    media::MultimediaControl control(&host, "MMControl1", QRect(8, 304, 291, 30));
    control.setFileName(g_samples->path(file));
    COMMAND(control, "Open");
    QPointer<media::GstMediaDevice> device = qobject_cast<media::GstMediaDevice*>(control.device());
    QTRY_VERIFY_WITH_TIMEOUT(device->isReady(), patience);
    // Paused after at least 300 ms of play, or sought to 1 s, so that Play must resume from
    // somewhere other than the start.
    if (before == "Pause") {
        COMMAND(control, "Play");
        QTRY_VERIFY_WITH_TIMEOUT(device->position() >= 300, patience);
        COMMAND(control, "Pause");
    } else if (before == "Seek") {
        SEEK(device, 1000);
        QTRY_VERIFY_WITH_TIMEOUT(device->isSettled(), patience);
    }
    const qint64 from = device->position();
    // The file sits open for two seconds; then Play. The sound must follow
    // within a few hundredths of a second: the fault delayed it by the wait.
    QTest::qWait(2000);
    // mark() sets the moment the delay of the sound is measured from, just before Play.
    ear.mark();
    COMMAND(control, "Play");
    const int delay = ear.millisecondsToSound(100, 3000);
    // The sound must begin within 300 ms of Play.
    QVERIFY2(delay >= 0 && delay < 300, qPrintable(QString("the sound began %1 ms after Play").arg(delay)));
    // From where it stood.
    QTRY_VERIFY_WITH_TIMEOUT(device->isSettled(), patience);
    // Afterwards the position lies at or after where it stood, and less than a second past it.
    QVERIFY2(device->position() >= from, qPrintable(QString("played from %1, now at %2").arg(from).arg(device->position())));
    QVERIFY2(device->position() < from + 1000, qPrintable(QString("played from %1, now at %2").arg(from).arg(device->position())));
}

void TestMedia::recordIsOfferedOnlyOnWavesItRecordsInto_data()
{
    // sox's encoding options for the wave; only 8-bit unsigned and 16-bit signed PCM offer Record.
    QTest::addColumn<QStringList>("encoding"); // sox's options for the wave it writes
    QTest::addColumn<bool>("recordable");
    QTest::newRow("8-bit PCM") << QStringList{"-b", "8", "-e", "unsigned-integer"} << true;
    QTest::newRow("16-bit PCM") << QStringList{"-b", "16", "-e", "signed-integer"} << true;
    QTest::newRow("24-bit PCM") << QStringList{"-b", "24", "-e", "signed-integer"} << false;
    QTest::newRow("32-bit float") << QStringList{"-b", "32", "-e", "floating-point"} << false;
    QTest::newRow("mu-law") << QStringList{"-e", "u-law"} << false;
    QTest::newRow("IMA ADPCM") << QStringList{"-e", "ima-adpcm"} << false;
}

void TestMedia::recordIsOfferedOnlyOnWavesItRecordsInto()
{
    QFETCH(QStringList, encoding);
    QFETCH(bool, recordable);
    QTemporaryDir folder;
    const QString song = folder.filePath("song.wav");
    QProcess sox;
    // With -n, sox makes one second of a 440 Hz sine at 8 kHz mono in the row's encoding and
    // writes it to song.wav.
    sox.start("sox", QStringList{"-n", "-r", "8000", "-c", "1"} + encoding + QStringList{song, "synth", "1", "sine", "440"});
    QVERIFY2(sox.waitForFinished() && sox.exitCode() == 0, sox.readAllStandardError().constData());

    QWidget host;
    media::MultimediaControl control(&host, "MMControl1", QRect(8, 304, 291, 30));
    control.setFileName(song);
    COMMAND(control, "Open");
    QPointer<media::GstMediaDevice> device = qobject_cast<media::GstMediaDevice*>(control.device());
    QVERIFY(device);
    QCOMPARE(device->kind(), MediaKind::WaveAudio);
    QTRY_VERIFY_WITH_TIMEOUT(device->isReady(), patience);
    QVERIFY(control.button("Play")->isEnabled());
    // Every encoding opens and plays as a wave; only Record depends on the encoding.
    QCOMPARE(control.button("Record")->isEnabled(), recordable);
}

void TestMedia::stepsOneFrameOnOthersStreams_data()
{
    QTest::addColumn<QString>("kind");
    // The count of numbered frames passed to makeNumberedVideo.
    QTest::addColumn<int>("frames");
    QTest::newRow("MPEG-1 system stream") << "mpeg" << 50;
    QTest::newRow("MPEG-2 program stream") << "vob" << 50;
    QTest::newRow("DVD: PAL MPEG-2 with B-frames and sound") << "dvd" << 50;
    // Its last key frame, 60, lies more than half a second before its end,
    // where a seek by the stream's clock lands: from there the decoder
    // finds no picture before the stream ends.
    QTest::newRow("DVD with a long last group of pictures") << "dvd" << 74;
    QTest::newRow("XviD AVI") << "xvid" << 50;
    QTest::newRow("H.264 MP4") << "mp4" << 50;
}

// Each press must leave the picture on its frame. Frames last 40 ms, so a seek to 1000 ms shows
// frame 25; Step and Back move by one, Prev goes to 0, Next to the last frame (frames - 1), and a
// Step at the last frame stays there.
void TestMedia::stepsOneFrameOnOthersStreams()
{
    QFETCH(QString, kind);
    QFETCH(int, frames);
    QTemporaryDir folder;
    // The dvd kind is written as a .vob file.
    const QString clip = folder.filePath("numbered." + QString(kind == "dvd" ? "vob" : kind));
    QString why;
    QVERIFY2(samples::makeNumberedVideo(clip, kind, &why, frames), qPrintable(why));
    QWidget host;
    media::MultimediaControl control(&host, "MMControl1", QRect(8, 304, 291, 30));
    control.setFileName(clip);
    COMMAND(control, "Open");
    // A device that fails is closed by the control: it must not fail here.
    QPointer<media::GstMediaDevice> device = qobject_cast<media::GstMediaDevice*>(control.device());
    QVERIFY(device);
    QString failure;
    // Records the device's failure text; the QPointer in the check below tells whether the control
    // closed the device.
    connect(device, &media::MediaDevice::failed, this, [&] { failure = device->failure(); });
    QCOMPARE(device->kind(), MediaKind::Video);
    QTRY_VERIFY_WITH_TIMEOUT(device->isReady(), patience);
    // Frame 0 must be on screen before the first press.
    QTRY_COMPARE_WITH_TIMEOUT(samples::frameNumberShown(control.videoWindow()->lastFrame()), 0, patience);

    // Each press, and the frame it must show.
    const QList<std::pair<QString, int>> presses{
        {"Seek 1000", 25}, {"Step", 26}, {"Step", 27}, {"Back", 26}, {"Back", 25}, {"Prev", 0},
        {"Step", 1},       {"Step", 2},  {"Back", 1},  {"Next", frames - 1}, {"Back", frames - 2},
        {"Step", frames - 1}, {"Step", frames - 1},
    };
    QStringList went;
    for (const auto& [press, frame] : presses) {
        // "Seek 1000" seeks to the milliseconds after the five characters "Seek ".
        if (press.startsWith("Seek"))
            SEEK(device, press.mid(5).toLongLong());
        else
            COMMAND(control, press);
        QTRY_VERIFY_WITH_TIMEOUT(settledOnScreen(control), patience);
        QVERIFY2(device && failure.isEmpty(), qPrintable(went.join(", ") + ", then " + press + ": the device failed: " + failure));
        const int shown = samples::frameNumberShown(control.videoWindow()->lastFrame());
        // went keeps the trail of presses and the frames they showed, for the failure message.
        went << QString("%1 -> %2").arg(press).arg(shown);
        QVERIFY2(shown == frame, qPrintable(went.join(", ") + QString(" (wanted %1)").arg(frame)));
    }
}

void TestMedia::aSearchShowsOnlyItsTarget()
{
    // Back from 101 to 100 on a DVD's stream decodes from a key frame well
    // before; then Play. The window shows each frame it is given: during the
    // search, only 100; after Play, nothing before it.
    QTemporaryDir folder;
    const QString clip = folder.filePath("numbered.vob");
    QString why;
    QVERIFY2(samples::makeNumberedVideo(clip, "dvd", &why, 150), qPrintable(why));
    QWidget host;
    media::MultimediaControl control(&host, "MMControl1", QRect(8, 304, 291, 30));
    control.setFileName(clip);
    COMMAND(control, "Open");
    QPointer<media::GstMediaDevice> device = qobject_cast<media::GstMediaDevice*>(control.device());
    QVERIFY(device);
    QTRY_VERIFY_WITH_TIMEOUT(device->isReady(), patience);
    // 101 * 40 ms is frame 101, at 40 ms a frame.
    SEEK(device, 101 * 40);
    QTRY_VERIFY_WITH_TIMEOUT(settledOnScreen(control), patience);
    media::VideoWindow* window = control.videoWindow();
    QCOMPARE(samples::frameNumberShown(window->lastFrame()), 101);

    QList<int> shown;
    // frameShown fires for each frame handed to the window, so every number shown is recorded.
    connect(window, &media::VideoWindow::frameShown, this,
            [&] { shown << samples::frameNumberShown(window->lastFrame()); });
    COMMAND(control, "Back");
    QTRY_VERIFY_WITH_TIMEOUT(settledOnScreen(control), patience);
    // Only the target may appear; no frame decoded on the way from the key frame.
    QCOMPARE(shown, QList<int>{100});

    shown.clear();
    COMMAND(control, "Play");
    QTRY_VERIFY_WITH_TIMEOUT(shown.size() >= 5, patience);
    // After Play, nothing earlier than frame 100 may be shown.
    QVERIFY2(*std::min_element(shown.begin(), shown.end()) >= 100,
             qPrintable(QString("Play showed %1").arg(QString::number(shown.first()))));
}

void TestMedia::pressesFasterThanTheFramesCountEach_data()
{
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<int>("frame");
    QTest::newRow("steps") << QStringList{"Step", "Step", "Step", "Step", "Step"} << 5;
    // Seek 4000 is frame 100, and three Backs make 97.
    QTest::newRow("backs after a seek") << QStringList{"Seek 4000", "Back", "Back", "Back"} << 97;
    QTest::newRow("a step while the stream starts again") << QStringList{"Seek 4000", "Prev", "Step"} << 1;
    // In the 200-frame clip Next goes to frame 199, and four Backs make 195.
    QTest::newRow("backs while the last frame is sought") << QStringList{"Next", "Back", "Back", "Back", "Back"} << 195;
    // Next 199, Prev 0, Next 199, then two Backs make 197.
    QTest::newRow("next, prev, next, back") << QStringList{"Next", "Prev", "Next", "Back", "Back"} << 197;
    QTest::newRow("steps while playing starts") << QStringList{"Play", "Step", "Step", "Back"} << 1;
    // Play, then Next to frame 199, and Back to 198.
    QTest::newRow("next while playing starts") << QStringList{"Play", "Next", "Back"} << 198;
}

void TestMedia::pressesFasterThanTheFramesCountEach()
{
    // A DVD's stream, long enough that its end lies past where a seek by
    // its clock lands; the presses come one after another, without waiting.
    QFETCH(QStringList, presses);
    QFETCH(int, frame);
    // static, so the clip is made for the first row only and kept for the others; its folder lasts
    // until the program ends.
    static QTemporaryDir folder;
    const QString clip = folder.filePath("numbered.vob");
    QString why;
    if (!QFile::exists(clip))
        QVERIFY2(samples::makeNumberedVideo(clip, "dvd", &why, 200), qPrintable(why));
    QWidget host;
    media::MultimediaControl control(&host, "MMControl1", QRect(8, 304, 291, 30));
    control.setFileName(clip);
    COMMAND(control, "Open");
    QPointer<media::GstMediaDevice> device = qobject_cast<media::GstMediaDevice*>(control.device());
    QVERIFY(device);
    QString failure;
    connect(device, &media::MediaDevice::failed, this, [&] { failure = device->failure(); });
    QTRY_VERIFY_WITH_TIMEOUT(device->isReady(), patience);
    QTRY_COMPARE_WITH_TIMEOUT(samples::frameNumberShown(control.videoWindow()->lastFrame()), 0, patience);

    for (const QString& press : presses) {
        if (press.startsWith("Seek"))
            SEEK(device, press.mid(5).toLongLong());
        else
            COMMAND(control, press);
    }
    QTRY_VERIFY_WITH_TIMEOUT(settledOnScreen(control), patience);
    QVERIFY2(device && failure.isEmpty(), qPrintable("the device failed: " + failure));
    QCOMPARE(samples::frameNumberShown(control.videoWindow()->lastFrame()), frame);
    // The position in milliseconds is the frame times 40.
    QCOMPARE(device->position(), frame * 40);
}

void TestMedia::seeksExactlyAndStepsFrames()
{
    QWidget host;
    media::MultimediaControl control(&host, "MMControl1", QRect(8, 304, 291, 30));
    // The same control opens each clip in turn.
    for (const char* file : {"clip.mpg", "clip.avi"}) {
        control.setFileName(g_samples->path(file));
        COMMAND(control, "Open");
        QPointer<media::GstMediaDevice> device = qobject_cast<media::GstMediaDevice*>(control.device());
        QTRY_VERIFY_WITH_TIMEOUT(device->isReady(), patience);
        // Each seek must land within 40 ms of its target, one frame.
        for (qint64 target : {1000, 520, 1480}) {
            SEEK(device, target);
            QTRY_VERIFY_WITH_TIMEOUT(device->isSettled(), patience);
            const qint64 landed = device->position();
            QVERIFY2(qAbs(landed - target) <= 40,
                     qPrintable(QString("%1: a seek to %2 ms landed at %3 ms").arg(file).arg(target).arg(landed)));
        }
        SEEK(device, 400);
        QTRY_VERIFY_WITH_TIMEOUT(device->isSettled(), patience);
        QTest::mouseClick(control.button("Step"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(device->isSettled(), patience);
        // From 400 ms, two Steps must reach 440 and 480 ms and a Back 440 ms, each within 2 ms.
        QVERIFY2(qAbs(device->position() - 440) <= 2, qPrintable(QString("Step: %1").arg(device->position())));
        QTest::mouseClick(control.button("Step"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(device->isSettled(), patience);
        QVERIFY2(qAbs(device->position() - 480) <= 2, qPrintable(QString("Step: %1").arg(device->position())));
        QTest::mouseClick(control.button("Back"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(device->isSettled(), patience);
        QVERIFY2(qAbs(device->position() - 440) <= 2, qPrintable(QString("Back: %1").arg(device->position())));
        QVERIFY(control.videoWindow()->framesShown() > 0);
    }
}

// A copy of the sample song in a folder of its own, opened on a control as
// the form opens it; the copy is what recording must never change.
struct OpenedSongCopy {
    // Members are built in declaration order before this body runs: dir, path, before, host,
    // control and device, so path and control exist when the copy is made and opened.
    OpenedSongCopy()
    {
        // The copy is then read into before, the bytes that every check compares the song with.
        QFile::copy(g_samples->path("song.wav"), path);
        before = readFile(path);
        control.setFileName(path);
        COMMAND(control, "Open");
        device = qobject_cast<media::GstMediaDevice*>(control.device());
    }

    QTemporaryDir dir;
    const QString path = dir.filePath("song.wav");
    QByteArray before;
    QWidget host;
    // control needs host, which is declared just before it.
    media::MultimediaControl control{&host, "MMControl1", QRect(8, 304, 291, 30)};
    QPointer<media::GstMediaDevice> device;
};

void TestMedia::recordsIntoAWorkingCopy()
{
    // Records a 1 kHz tone into the 440 Hz song at 1000 ms and checks that the working copy holds
    // the song before the position, the take, then the rest of the song.
    OpenedSongCopy song;
    const QString& songPath = song.path;
    const QByteArray& before = song.before;
    media::MultimediaControl& control = song.control;
    QPointer<media::GstMediaDevice> device = song.device;
    QVERIFY(device && !before.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(device->isReady(), patience);
    SEEK(device, 1000);
    QTRY_VERIFY_WITH_TIMEOUT(device->isSettled(), patience);
    QCOMPARE(device->position(), 1000);

    // The microphone hears a 1 kHz tone from a second before the take.
    samples::ToneIntoMicrophone tone(1000);
    QVERIFY(tone.isPlaying());
    QTest::qWait(1000);
    QVERIFY(control.button("Record")->isEnabled());
    QTest::mouseClick(control.button("Record"), Qt::LeftButton);
    QCOMPARE(device->mode(), MediaMode::Recording);
    QVERIFY2(!control.button("Play")->isEnabled(), "Play waits for the take to end");
    // Recording starts once the microphone's stream runs; the take grows from then.
    QTRY_VERIFY2_WITH_TIMEOUT(device->position() >= 1000 + 700, "the take grows", patience);
    QTest::mouseClick(control.button("Stop"), Qt::LeftButton);
    QCOMPARE(device->mode(), MediaMode::Stopped);
    // The take is kept in the background; the device then plays the copy.
    QTRY_VERIFY_WITH_TIMEOUT(device->isSettled(), patience);

    QCOMPARE(readFile(songPath), before); // the user's file is never changed
    const QString copy = device->playedFile();
    QVERIFY(copy != songPath);
    const QByteArray recorded = readFile(copy);
    const media::WaveLayout layout = media::readWaveLayout(recorded);
    const QByteArray samplesIn = recorded.mid(layout.dataOffset, layout.dataSize);
    // The take's length is the copy's sample bytes less the song's (its size minus a 44-byte
    // header), over the byte rate; for example, 88200 extra bytes at 88200 bytes a second are 1000
    // ms.
    const qint64 takeMs = (layout.dataSize - (before.size() - 44)) * 1000 / layout.byteRate();
    QVERIFY2(takeMs >= 650 && takeMs < 2000, qPrintable(QString("the take lasts %1 ms").arg(takeMs)));
    auto frequencyBetween = [&](qint64 fromMs, qint64 toMs) {
        // 88 bytes to a millisecond, the song's 88200-byte rate rounded down.
        return samples::frequencyOf(samplesIn.mid(fromMs * 88, (toMs - fromMs) * 88), 44100);
    };
    // Each window of samples stays 100 ms clear of every boundary: the song from 100 to 900 ms,
    // the take from 1100 ms to 100 ms before its end, and the rest of the song after it.
    QVERIFY2(qAbs(frequencyBetween(100, 900) - 440) < 10, "the song before the position");
    QVERIFY2(qAbs(frequencyBetween(1000 + 100, 1000 + takeMs - 100) - 1000) < 20,
             qPrintable(QString("the take: %1 Hz").arg(frequencyBetween(1100, 1000 + takeMs - 100))));
    QVERIFY2(qAbs(frequencyBetween(1000 + takeMs + 100, 2000 + takeMs - 100) - 440) < 10, "the rest of the song");

    // The take is heard on Play: the device plays its working copy.
    QTRY_VERIFY_WITH_TIMEOUT(device->isReady(), patience);
    // Once the take is kept, the device stands where the take ended.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(device->position() - (1000 + takeMs)) < 50, patience);

    // The next Open removes the working copy.
    control.setFileName(g_samples->path("song.mp3"));
    COMMAND(control, "Open");
    QVERIFY2(!QFileInfo::exists(copy), "the working copy is gone");
}

void TestMedia::aTakeThatCannotBeKeptEndsStopped()
{
    OpenedSongCopy song;
    media::MultimediaControl& control = song.control;
    QPointer<media::GstMediaDevice> device = song.device;
    QVERIFY(device && !song.before.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(device->isReady(), patience);
    // The device's folder goes to a temporary folder of the test's.
    QTemporaryDir temporary;
    {
        // TMPDIR is changed only around the Record click, so the device's working folder is made
        // inside `temporary`.
        const ScopedEnvironment temporaryFolder("TMPDIR", temporary.path().toLocal8Bit());
        QTest::mouseClick(control.button("Record"), Qt::LeftButton);
    }
    QCOMPARE(device->mode(), MediaMode::Recording);
    QTRY_VERIFY2_WITH_TIMEOUT(device->position() >= 200, "the take grows", patience);

    // Someone empties the temporary folder during the take: the working
    // copy has nowhere to go.
    const QStringList folders = QDir(temporary.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Exactly one folder, the device's own.
    QCOMPARE(folders.size(), 1);
    QVERIFY(QDir(temporary.filePath(folders.first())).removeRecursively());
    QTest::mouseClick(control.button("Stop"), Qt::LeftButton);
    QCOMPARE(device->mode(), MediaMode::Stopped);
    QTRY_VERIFY_WITH_TIMEOUT(device->isSettled(), patience);

    // The device goes on with the file it had, stopped.
    QCOMPARE(device->playedFile(), song.path);
    QCOMPARE(device->mode(), MediaMode::Stopped);
    // The device is back on the song and stopped: Play, Record and Prev are offered, Stop is not.
    for (const char* button : {"Play", "Record", "Prev"})
        QVERIFY2(control.button(button)->isEnabled(), button);
    QVERIFY(!control.button("Stop")->isEnabled());
    QCOMPARE(readFile(song.path), song.before);
    // Nothing is left in the temporary folder.
    QVERIFY(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // And it plays again at once.
    QTest::mouseClick(control.button("Play"), Qt::LeftButton);
    QCOMPARE(device->mode(), MediaMode::Playing);
}

void TestMedia::aTakeThatCannotBeWrittenLeavesNoFile()
{
    OpenedSongCopy song;
    media::MultimediaControl& control = song.control;
    QPointer<media::GstMediaDevice> device = song.device;
    QVERIFY(device && !song.before.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(device->isReady(), patience);
    QTemporaryDir temporary;
    const ScopedEnvironment temporaryFolder("TMPDIR", temporary.path().toLocal8Bit());
    struct rlimit limit {};
    // RLIMIT_FSIZE caps the size of the files this process writes; past it the kernel sends
    // SIGXFSZ and the write fails.
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // The kernel says when a write meets the limit; the write then fails.
    static std::atomic<bool> limitMet{false};
    limitMet = false;
    const auto oldSignal = std::signal(SIGXFSZ, [](int) { limitMet = true; });
    // The guard restores the limit and the handler however the test ends.
    const auto restore = qScopeGuard([&] {
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, oldSignal);
    });
    QTest::mouseClick(control.button("Record"), Qt::LeftButton);
    QCOMPARE(device->mode(), MediaMode::Recording);
    QTRY_VERIFY2_WITH_TIMEOUT(device->position() >= 100, "the take grows", patience);
    // Then the disk is full: files may grow no larger than they are.
    const struct rlimit full = {1, limit.rlim_max};
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &full), 0);
    QTRY_VERIFY2_WITH_TIMEOUT(limitMet, "the take meets the full disk", patience);
    QTest::mouseClick(control.button("Stop"), Qt::LeftButton);
    QCOMPARE(device->mode(), MediaMode::Stopped);
    ::setrlimit(RLIMIT_FSIZE, &limit);

    // The device's folder is still there, and only its lock is in it.
    const QStringList folders = QDir(temporary.path()).entryList({"Trelvane Audio Player-*"}, QDir::Dirs);
    QCOMPARE(folders.size(), 1);
    // The lock file .in-use is the only thing left in the folder.
    QCOMPARE(QDir(temporary.filePath(folders.first())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{".in-use"});
    QCOMPARE(device->playedFile(), song.path);
    QCOMPARE(readFile(song.path), song.before);
}

namespace {

// Suspends or resumes the sound server's microphone, as a device that
// starts late holds its first samples back.
bool suspendMicrophone(bool suspended)
{
    // Runs pactl suspend-source on the source named "microphone" of the tests' sound server; true
    // only on a normal exit with status 0 within 30 s.
    QProcess pactl;
    pactl.start("pactl", {"suspend-source", "microphone", suspended ? "1" : "0"});
    return pactl.waitForFinished(30000) && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
}

// A microphone the test can pull out: the default source of a sound server
// of the test's own, which ends when the test ends it, as a USB
// microphone's server goes when it is unplugged.
class UnpluggableMicrophone final {
public:
    // Writes a startup script for a private pulseaudio: a unix socket in the folder, a null sink
    // named mic, and that sink's monitor as the default source.
    UnpluggableMicrophone()
    {
        QDir(m_folder.path()).mkdir("home");
        const QString home = m_folder.filePath("home");
        QFile script(m_folder.filePath("server.pa"));
        // Without the script the server is not started and isPlugged stays false.
        if (!script.open(QIODevice::WriteOnly))
            return;
        script.write(QString("load-module module-native-protocol-unix auth-anonymous=1 socket=\"%1\"\n"
                             "load-module module-null-sink sink_name=mic\n"
                             "set-default-source mic.monitor\n")
                         .arg(m_folder.filePath("native"))
                         .toLocal8Bit());
        script.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // HOME and the XDG folders point into the private folder, so the server shares no state
        // with the usual one.
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"})
            environment.insert(name, home);
        m_server.setProcessEnvironment(environment);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // -n skips the default script and -F loads this one; the server stays in the foreground
        // and does not exit when idle, so it lasts until pullOut kills it.
        m_server.start("pulseaudio", {"-n", "-F", script.fileName(), "--daemonize=no", "--exit-idle-time=-1",
                                      "--use-pid-file=no", "--log-target=stderr", "--log-level=error"});
        // Plugged once the process has started and pactl info answers on its socket within
        // patience.
        m_plugged = m_server.waitForStarted() && QTest::qWaitFor([this] { return answers(); }, patience);
    }
    ~UnpluggableMicrophone() { pullOut(); }
    bool isPlugged() const { return m_plugged; }
    // The PULSE_SERVER value that reaches the private server.
    QByteArray server() const { return "unix:" + QFile::encodeName(m_folder.filePath("native")); }
    void pullOut()
    {
        m_server.kill();
        m_server.waitForFinished(patience);
    }

private:
    bool answers() const
    {
        QProcess pactl;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PULSE_SERVER", QString::fromLocal8Bit(server()));
        pactl.setProcessEnvironment(environment);
        pactl.start("pactl", {"info"});
        return pactl.waitForFinished(patience) && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
    }

    QTemporaryDir m_folder{QDir::tempPath() + "/trelvane-test-microphone-XXXXXX"};
    QProcess m_server;
    bool m_plugged = false;
};

} // namespace

void TestMedia::aTakeLastsAsLongAsRecordWasHeld()
{
    OpenedSongCopy song;
    QPointer<media::GstMediaDevice> device = song.device;
    QVERIFY(device);
    QTRY_VERIFY_WITH_TIMEOUT(device->isReady(), patience);
    const media::WaveLayout before = media::readWaveLayout(song.before);
    samples::ToneIntoMicrophone tone(1000);
    // The microphone is suspended before Record, so its first samples arrive 700 ms late.
    QVERIFY(suspendMicrophone(true));
    // Resumes the microphone however the test ends.
    const auto resume = qScopeGuard([] { suspendMicrophone(false); });

    // Measures how long Record was held, from the click to Stop; the take must match it within 50
    // ms.
    QElapsedTimer held;
    held.start();
    QTest::mouseClick(song.control.button("Record"), Qt::LeftButton);
    QCOMPARE(device->mode(), MediaMode::Recording);
    // The microphone's first samples come most of a second late.
    QTest::qWait(700);
    QVERIFY(suspendMicrophone(false));
    QTRY_VERIFY2_WITH_TIMEOUT(device->position() >= 1200, "the take goes on", patience);
    QTest::mouseClick(song.control.button("Stop"), Qt::LeftButton);
    const qint64 heldMs = held.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(device && device->isSettled() && device->playedFile() != song.path, patience);

    QFile copy(device->playedFile());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    // The take's length is the grown sample bytes over the song's byte rate.
    const qint64 takeMs = (media::readWaveLayout(copy).dataSize - before.dataSize) * 1000 / before.byteRate();
    QVERIFY2(std::abs(takeMs - heldMs) <= 50,
             qPrintable(QString("Record was held %1 ms, the take lasts %2 ms").arg(heldMs).arg(takeMs)));
}

void TestMedia::aTakeWhoseMicrophoneGoesAwayIsKept()
{
    // The count before the test, so that only the entries added during it are reported below.
    const qsizetype failuresBefore = g_failures.size();
    OpenedSongCopy song;
    QPointer<media::GstMediaDevice> device = song.device;
    QVERIFY(device);
    QTRY_VERIFY_WITH_TIMEOUT(device->isReady(), patience);
    const media::WaveLayout before = media::readWaveLayout(song.before);
    UnpluggableMicrophone microphone;
    QVERIFY2(microphone.isPlugged(), "the test's own sound server starts");
    // Mode changes are counted from just before Record.
    QSignalSpy modes(device.data(), &media::MediaDevice::modeChanged);
    {
        // The take records from the test's own microphone; the song plays
        // on the usual server.
        const ScopedEnvironment server("PULSE_SERVER", microphone.server());
        QTest::mouseClick(song.control.button("Record"), Qt::LeftButton);
    }
    QCOMPARE(device->mode(), MediaMode::Recording);
    QTRY_VERIFY2_WITH_TIMEOUT(device->position() >= 500, "the take goes on", patience);

    // Killing the private server takes the microphone away in the middle of the take.
    microphone.pullOut();
    // The take ends as Stop would end it, once, and is kept.
    QTRY_VERIFY_WITH_TIMEOUT(!device || device->mode() == MediaMode::Stopped, patience);
    QTRY_VERIFY_WITH_TIMEOUT(!device || (device->isSettled() && device->playedFile() != song.path), patience);
    QVERIFY2(device && g_failures.size() == failuresBefore, qPrintable(g_failures.mid(failuresBefore).join("; ")));
    QCOMPARE(modes.count(), 2); // Recording, then Stopped
    QFile copy(device->playedFile());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    const qint64 takeMs = (media::readWaveLayout(copy).dataSize - before.dataSize) * 1000 / before.byteRate();
    QVERIFY2(takeMs >= 500, qPrintable(QString("the take kept lasts %1 ms").arg(takeMs)));
    QCOMPARE(readFile(song.path), song.before);
    QVERIFY(song.control.button("Play")->isEnabled());
}

void TestMedia::recordIsWithdrawnFromASongChangedSinceItWasOpened_data()
{
    QTest::addColumn<bool>("cutShort"); // else written to at its end
    QTest::newRow("cut short") << true;
    QTest::newRow("written to") << false;
}

void TestMedia::recordIsWithdrawnFromASongChangedSinceItWasOpened()
{
    // A take is spliced into the song as it was opened: once someone else
    // has changed the file, there is nothing sure to splice it into.
    QFETCH(bool, cutShort);
    // The song file is changed after it was opened, either cut to a third of its size or given
    // 4096 zero bytes at its end.
    OpenedSongCopy song;
    QPointer<media::GstMediaDevice> device = song.device;
    QVERIFY(device);
    QTRY_VERIFY_WITH_TIMEOUT(device->isReady(), patience);
    QVERIFY(song.control.button("Record")->isEnabled());

    QFile file(song.path);
    if (cutShort) {
        QVERIFY(file.resize(file.size() / 3));
    } else {
        QVERIFY(file.open(QIODevice::Append));
        QVERIFY(file.write(QByteArray(4096, '\0')) == 4096);
        file.close();
    }
    // Record must be withdrawn without any action by the user.
    QTRY_VERIFY2_WITH_TIMEOUT(!song.control.button("Record")->isEnabled(), "Record is still offered", patience);
    // A Record command sent directly must also be refused, not just its button greyed.
    QVERIFY(!refusalOf([&] { song.control.setCommand("Record"); }).isEmpty());
    QCOMPARE(device->mode(), MediaMode::Stopped);
    QVERIFY(song.control.button("Play")->isEnabled());
}

void TestMedia::aDeviceThatFailsAfterItsOpenIsClosed()
{
    // A wave file by its first bytes, whose format no decoder takes: no
    // channels. The open succeeds; GStreamer fails when it reads on, and
    // the control closes the device, its buttons grey.
    QTemporaryDir folder;
    const QString path = folder.filePath("broken.wav");
    media::WaveLayout format;
    format.channels = 1;
    format.sampleRate = 44100;
    format.bitsPerSample = 16;
    // 88200 zero bytes, one second of 16-bit mono at 44.1 kHz.
    QByteArray file = media::waveFile(format, QByteArray(88200, '\0'));
    qToLittleEndian<quint16>(0, file.data() + 22); // channels
    QVERIFY(writeFile(path, file));
    QWidget host;
    media::MultimediaControl control(&host, "MMControl1", QRect(8, 304, 291, 30));
    control.setFileName(path);
    COMMAND(control, "Open");
    QPointer<media::GstMediaDevice> device = qobject_cast<media::GstMediaDevice*>(control.device());
    QVERIFY2(device, "the file opens as a wave");
    QSignalSpy failed(device.data(), &media::MediaDevice::failed);
    // The control deletes the failed device, so the QPointer turns null.
    QTRY_VERIFY2_WITH_TIMEOUT(!device, "the control closes the failed device", patience);
    QCOMPARE(failed.size(), 1);
    QVERIFY(!control.device());
    // All nine buttons are grey.
    for (const char* button : {"Prev", "Next", "Play", "Pause", "Back", "Step", "Stop", "Record", "Eject"})
        QVERIFY2(!control.button(button)->isEnabled(), button);
}

void TestMedia::commandsWhileATakeIsKept_data()
{
    QTest::addColumn<QStringList>("presses"); // right after Stop ends the take, before it is kept
    QTest::addColumn<MediaMode>("mode"); // once kept
    QTest::addColumn<bool>("atStart"); // the position then: the start, else after the take (Next: the end)
    QTest::newRow("Play") << QStringList{"Play"} << MediaMode::Playing << false;
    QTest::newRow("Play, Pause") << QStringList{"Play", "Pause"} << MediaMode::Paused << false;
    QTest::newRow("Prev") << QStringList{"Prev"} << MediaMode::Stopped << true;
    QTest::newRow("Prev, Play") << QStringList{"Prev", "Play"} << MediaMode::Playing << true;
    QTest::newRow("Next") << QStringList{"Next"} << MediaMode::Stopped << false;
}

// Stop ends a take begun at 500 ms, and the presses follow before the copy is ready; their mode
// must take effect at once and still hold once the copy replaces the song.
void TestMedia::commandsWhileATakeIsKept()
{
    QFETCH(QStringList, presses);
    QFETCH(MediaMode, mode);
    QFETCH(bool, atStart);
    OpenedSongCopy song;
    QPointer<media::GstMediaDevice> device = song.device;
    QVERIFY(device);
    QTRY_VERIFY_WITH_TIMEOUT(device->isReady(), patience);
    SEEK(device, 500);
    QTRY_VERIFY_WITH_TIMEOUT(device->isSettled(), patience);
    samples::ToneIntoMicrophone tone(1000);
    COMMAND(song.control, "Record");
    QTRY_VERIFY_WITH_TIMEOUT(device->position() >= 800, patience);
    COMMAND(song.control, "Stop");
    // The take is still being kept when the presses come.
    QVERIFY2(!device->isSettled(), "the take is being kept");
    const qint64 stoppedAt = device->position();
    for (const QString& press : presses)
        COMMAND(song.control, press);
    QCOMPARE(device->mode(), mode);

    QTRY_VERIFY_WITH_TIMEOUT(device && device->isSettled() && device->playedFile() != song.path, patience);
    QCOMPARE(device->mode(), mode);
    QFile copy(device->playedFile());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    const media::WaveLayout before = media::readWaveLayout(song.before);
    // Where the take ended: 500 ms plus the grown bytes over the byte rate.
    const qint64 afterTake = 500 + (media::readWaveLayout(copy).dataSize - before.dataSize) * 1000 / before.byteRate();
    // Stop's position must match the take's end within 60 ms.
    QVERIFY2(std::abs(stoppedAt - afterTake) < 60,
             qPrintable(QString("Stop showed %1, the take ended at %2").arg(stoppedAt).arg(afterTake)));
    if (mode == MediaMode::Playing)
        QTRY_VERIFY2_WITH_TIMEOUT(device->position() > (atStart ? 100 : afterTake + 100), "it plays on", patience);
    else if (atStart)
        QCOMPARE(device->position(), 0);
    else if (presses.last() == "Next")
        QTRY_VERIFY_WITH_TIMEOUT(device->position() > device->length() - 100, patience);
    else
        QVERIFY2(std::abs(device->position() - afterTake) < 60,
                 qPrintable(QString("at %1, the take ended at %2").arg(device->position()).arg(afterTake)));
}

void TestMedia::filesWithoutMediaFailTheOpen_data()
{
    // "fifo" and "link:…" are markers that the test turns into special files.
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("name");
    QByteArray noise(64 * 1024, '\0');
    // A linear congruential generator with a fixed seed, so the noise is the same on every run;
    // each byte takes bits 16 to 23 of the state.
    quint32 seed = 12345;
    for (char& byte : noise) {
        seed = seed * 1103515245 + 12345;
        byte = static_cast<char>(seed >> 16);
    }
    QTest::newRow("random bytes as .taf") << noise << "noise.taf";
    QTest::newRow("a text file as .tvf") << QByteArray("Vyrelles tour dates\n2001-05-18 Ravensholm\n") << "dates.tvf";
    QTest::newRow("a missing file") << QByteArray() << "missing.taf";
    // The first 30 bytes of a real wave, ending inside its header.
    QTest::newRow("a truncated wave header") << readFile(g_samples->path("song.wav")).left(30) << "short.wav";
    // Special files, which no open may wait on.
    QTest::newRow("a FIFO as .wav") << QByteArray("fifo") << "pipe.wav";
    QTest::newRow("/dev/zero through a link as .taf") << QByteArray("link:/dev/zero") << "zero.taf";
}

void TestMedia::filesWithoutMediaFailTheOpen()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QTemporaryDir dir;
    // mkfifo makes a named pipe, which a read with no writer would wait on.
    if (content == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(name)).constData(), 0644), 0);
    else if (content.startsWith("link:"))
        QVERIFY(QFile::link(QString::fromLatin1(content.mid(5)), dir.filePath(name)));
    else if (!content.isEmpty())
        QVERIFY(writeFile(dir.filePath(name), content));

    // One Ok, for the audio message that comes before the dialog.
    ServiceSwap<ScriptedMessageBox> messages(std::make_unique<ScriptedMessageBox>(QList<Answer>{Answer::Ok}));
    ServiceSwap<ScriptedOpenFileDialog> dialog(
        std::make_unique<ScriptedOpenFileDialog>(QList<std::optional<QString>>{dir.filePath(name)}));
    auto form = loadedMainWindow();
    form->action("Sound")->trigger();
    auto* control = form->findChild<media::MultimediaControl*>("MMControl1");
    // A device that opened and then failed would be closed once it had.
    QTRY_VERIFY_WITH_TIMEOUT(!control->device(), patience);
    QCOMPARE(form->findChild<kit::Label*>("Label1")->text(), dir.filePath(name));
    QCOMPARE(messages->asked().size(), 1); // the audio message alone: the failure is silent
    for (const QString& button : media::MultimediaControl::buttonNames())
        QVERIFY(!control->button(button)->isEnabled());
}

namespace {

// A wave file as other programs write them: the format, a chunk before the
// samples, the samples, and a chunk after them.
QByteArray waveWithChunks(const media::WaveLayout& format, const QByteArray& samples)
{
    // Puts a LIST chunk after the canonical file's first 36 bytes, its RIFF and format headers and
    // before the data chunk, appends an id3 chunk after the samples, then rewrites the RIFF size
    // at byte 4 as the file size less 8.
    const QByteArray canonical = media::waveFile(format, samples);
    const QByteArray before = QByteArray("LIST", 4) + QByteArray("\x06\0\0\0", 4) + "INFOab";
    const QByteArray after = QByteArray("id3 ", 4) + QByteArray("\x04\0\0\0", 4) + "TAG!";
    QByteArray file = canonical.left(36) + before + canonical.mid(36) + after;
    qToLittleEndian<quint32>(quint32(file.size() - 8), file.data() + 4);
    return file;
}

} // namespace

void TestMedia::takeGoesIntoTheSongAtThePosition_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("chunks"); // chunks before and after the samples
    QTest::addColumn<qint64>("positionMs");
    QTest::addColumn<int>("takeBytes");
    QTest::addColumn<int>("keptBytes");   // of the take: whole frames, an even count
    QTest::addColumn<int>("splitAtByte"); // of the samples
    // The song has 1000 frames at 1000 Hz, so a frame lasts 1 ms. 16-bit stereo has 4-byte frames:
    // 250 ms splits at byte 1000, and a 203-byte take keeps 200 bytes, dropping the partial frame.
    QTest::newRow("16-bit stereo, a partial frame dropped") << 2 << 16 << false << qint64(250) << 4 * 50 + 3 << 200 << 1000;
    QTest::newRow("at the start") << 2 << 16 << false << qint64(0) << 40 << 40 << 0;
    // 5000 ms lies past the 1000 ms song, so the take goes after the last sample, at byte 4000.
    QTest::newRow("past the end: after the last sample") << 2 << 16 << false << qint64(5000) << 40 << 40 << 4000;
    QTest::newRow("other programs' chunks stay") << 2 << 16 << true << qint64(500) << 80 << 80 << 2000;
    // 8-bit mono has 1-byte frames; the 101-byte take is cut to 100 to keep the count even.
    QTest::newRow("8-bit mono, an odd count made even") << 1 << 8 << true << qint64(100) << 101 << 100 << 100;
}

void TestMedia::takeGoesIntoTheSongAtThePosition()
{
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(bool, chunks);
    QFETCH(qint64, positionMs);
    QFETCH(int, takeBytes);
    QFETCH(int, keptBytes);
    QFETCH(int, splitAtByte);
    media::WaveLayout format;
    format.channels = channels;
    format.sampleRate = 1000;
    format.bitsPerSample = bits;
    QByteArray samples;
    for (int frame = 0; frame < 1000; ++frame)
        samples.append(QByteArray(format.blockAlign(), char('a' + frame / 100)));
    QTemporaryDir folder;
    const QByteArray song = chunks ? waveWithChunks(format, samples) : media::waveFile(format, samples);
    QVERIFY(writeFile(folder.filePath("song.wav"), song));
    QVERIFY(writeFile(folder.filePath("take.pcm"), QByteArray(takeBytes, 'T')));

    media::TakeSplice splice{folder.filePath("song.wav"), folder.filePath("take.pcm"), positionMs,
                             folder.filePath("copy.wav")};
    // false lets the splice run to its end; aSpliceThatCannotFinishLeavesNothing passes true to
    // cancel it.
    const std::atomic<bool> going{false};
    const qint64 afterTake = media::spliceTake(splice, going);
    // The position after the take, in frames, which here are milliseconds: (1000 + 200) / 4 = 300
    // for the first row.
    QCOMPARE(afterTake, (splitAtByte + keptBytes) / format.blockAlign());
    const QByteArray copy = readFile(splice.target);
    const media::WaveLayout layout = media::readWaveLayout(copy);
    QCOMPARE(layout.dataSize, qint64(samples.size() + keptBytes));
    QCOMPARE(copy.size(), song.size() + keptBytes);
    // The RIFF size field must equal the file size less 8.
    QCOMPARE(qFromLittleEndian<quint32>(copy.constData() + 4), quint32(copy.size() - 8));
    const QByteArray samplesOut = copy.mid(layout.dataOffset, layout.dataSize);
    QCOMPARE(samplesOut.left(splitAtByte), samples.left(splitAtByte));
    QCOMPARE(samplesOut.mid(splitAtByte, keptBytes), QByteArray(keptBytes, 'T'));
    QCOMPARE(samplesOut.mid(splitAtByte + keptBytes), samples.mid(splitAtByte));
    // Everything else of the song as it was, around the samples.
    QCOMPARE(copy.left(4), song.left(4));
    // Everything from byte 8 up to the data chunk's size field, which does change, must match.
    QCOMPARE(copy.mid(8, layout.dataOffset - 12), song.mid(8, layout.dataOffset - 12));
    // After the samples, the trailing chunk is unchanged.
    QCOMPARE(copy.mid(layout.dataOffset + layout.dataSize), song.mid(layout.dataOffset + samples.size()));
    // The song itself is left unchanged.
    QCOMPARE(readFile(splice.song), song);
}

void TestMedia::aSpliceThatCannotFinishLeavesNothing()
{
    QTemporaryDir folder;
    media::WaveLayout format;
    format.channels = 1;
    format.sampleRate = 8000;
    format.bitsPerSample = 16;
    QVERIFY(writeFile(folder.filePath("song.wav"), media::waveFile(format, QByteArray(16000, 'a'))));
    QVERIFY(writeFile(folder.filePath("take.pcm"), QByteArray(1600, 'T')));
    // At 8 kHz 16-bit mono, 16000 bytes are one second; the take's 1600 bytes, 100 ms, go in at
    // 500 ms.
    media::TakeSplice splice{folder.filePath("song.wav"), folder.filePath("take.pcm"), 500, folder.filePath("copy.wav")};

    const std::atomic<bool> cancelled{true};
    // A cancelled splice throws AppError and leaves no target.
    QVERIFY_THROWS_EXCEPTION(platform::AppError, media::spliceTake(splice, cancelled));
    QVERIFY(!QFile::exists(splice.target));
    // A song that is no PCM wave file is refused before anything is made.
    QVERIFY(writeFile(folder.filePath("song.wav"), QByteArray("RIFF\0\0\0\0WAVEjunk", 16)));
    const std::atomic<bool> going{false};
    QVERIFY_THROWS_EXCEPTION(platform::AppError, media::spliceTake(splice, going));
    QVERIFY(!QFile::exists(splice.target));
}

void TestMedia::theDialogShowsTheTypesByTheirDescriptions()
{
    // The real dialog, answered by a cancel once it is up.
    QStringList shown;
    QString selected, showing;
    // A zero-delay timer fires once the dialog's modal loop is running; it reads the dialog's
    // filters, selected filter and folder, then rejects it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        shown = dialog->nameFilters();
        selected = dialog->selectedNameFilter();
        showing = dialog->directory().absolutePath();
        dialog->reject();
    });
    QTemporaryDir music;
    platform::QtOpenFileDialog real;
    // The request names the filters, filter index 1 and the folder to start in.
    const platform::OpenFileAnswer answer = real.showOpen({audioTypes, 1, {}, music.path()});
    QVERIFY(!answer.accepted);
    QCOMPARE(shown, (QStringList{"MP3 Files(*.mp3)", "Midi Files(*.mid)", "Wav Files(*.wav)",
                                 "Trelvane Audio Files(*.taf)"}));
    QCOMPARE(selected, "MP3 Files(*.mp3)");
    QCOMPARE(showing, music.path());
}

void TestMedia::withoutSoundItPlaysAndSaysSoOnce()
{
    // No sound server answers, as on a machine without one. The child is
    // another program, with a temporary folder of its own to clear.
    QTemporaryDir nowhere;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A socket path in an empty folder, where no server answers.
    environment.insert("PULSE_SERVER", "unix:" + nowhere.filePath("no-server"));
    environment.insert("TMPDIR", nowhere.path());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {unheardChildArgument, g_samples->path("song.wav")});
    // The child has up to two minutes.
    QVERIFY(child.waitForFinished(120000));
    const QByteArray errors = child.readAllStandardError();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                 child.readAllStandardOutput() == "played\n",
             qPrintable(QString("the child ended with %1 %2, saying:\n%3")
                            .arg(child.exitStatus() == QProcess::NormalExit ? "status" : "signal")
                            .arg(child.exitCode())
                            .arg(QString::fromLocal8Bit(errors))));

    // One line of the program's, the first time; nothing of the sound
    // libraries'. A machine with a sound card plays through it, silently.
    QFile cards("/proc/asound/cards");
    // There is a sound card unless /proc/asound/cards cannot be read or says "no soundcards".
    const bool card = cards.open(QIODevice::ReadOnly) && !cards.readAll().contains("no soundcards");
    int said = 0;
    for (const QByteArray& line : errors.split('\n')) {
        said += line.startsWith("trelvane: no sound output: ");
        // Each stderr line must be empty, the program's notice, or one of two known toolkit lines.
        const bool allowed = line.isEmpty() || line.startsWith("trelvane: no sound output: ") ||
                             line.startsWith("QStandardPaths:") || line.startsWith("This plugin does not support");
        QVERIFY2(allowed, line.constData());
    }
    // The notice appears once when there is no card, and not at all when there is one.
    QCOMPARE(said, card ? 0 : 1);
}

void TestMedia::theDialogOpensWhereTheUserKeepsSuchFiles_data()
{
    // The menu items used in turn, the folders of the user's home, and the
    // folder the dialog opens in each time ("HOME/..." in the home, a file's
    // folder after a file was chosen there).
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("homeFolders");
    QTest::addColumn<QStringList>("opensIn");
    QTest::newRow("sounds, in Music") << QStringList{"Sound"} << QStringList{"Music", "Videos"}
                                      << QStringList{"HOME/Music"};
    QTest::newRow("videos, in Videos") << QStringList{"Sound2"} << QStringList{"Music", "Videos"}
                                       << QStringList{"HOME/Videos"};
    QTest::newRow("no Music folder: the home") << QStringList{"Sound"} << QStringList{"Videos"}
                                               << QStringList{"HOME"};
    QTest::newRow("then where the last file was chosen, for either")
        << QStringList{"Sound", "Sound2", "Sound"} << QStringList{"Music", "Videos"}
        << QStringList{"HOME/Music", "HOME/Elsewhere", "HOME/Elsewhere"};
}

void TestMedia::theDialogOpensWhereTheUserKeepsSuchFiles()
{
    QFETCH(QStringList, items);
    QFETCH(QStringList, homeFolders);
    QFETCH(QStringList, opensIn);
    QTemporaryDir home;
    // Elsewhere is where every answer lies, and .config holds the settings, so the folder
    // remembered stays inside the test's home.
    for (const QString& folder : homeFolders + QStringList{"Elsewhere", ".config"})
        QVERIFY(QDir(home.path()).mkpath(folder));
    // Saved so they can be restored; an XDG_CONFIG_HOME that was unset before is unset again.
    const QByteArray homeBefore = qgetenv("HOME"), configBefore = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", homeBefore);
        configBefore.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", configBefore);
    });
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));

    // Each dialog chooses a file in the folder Elsewhere.
    QList<std::optional<QString>> answers;
    for (int i = 0; i < items.size(); ++i)
        answers << home.filePath(QString("Elsewhere/file%1.mp3").arg(i));
    ServiceSwap<ScriptedMessageBox> messages(
        std::make_unique<ScriptedMessageBox>(QList<Answer>(items.count("Sound"), Answer::Ok)));
    ServiceSwap<ScriptedOpenFileDialog> dialog(std::make_unique<ScriptedOpenFileDialog>(answers));
    ServiceSwap<ScriptedMediaDevices> devices(std::make_unique<ScriptedMediaDevices>());
    auto form = loadedMainWindow();
    for (const QString& item : items)
        form->action(item)->trigger();

    QStringList opened;
    for (const platform::OpenFileRequest& request : dialog->asked())
        opened << QString(request.folder).replace(home.path(), "HOME");
    QCOMPARE(opened, opensIn);
}

namespace {

// Values of argv[1] that make main run this binary as one of the child programs instead of the
// tests.
const char* const recordChildArgument = "--record-into";
const char* const recordUntilEndedArgument = "--record-until-ended";

// The child of the test of ending signals: records into the song in a
// window of its own, as the program does, until a signal ends it.
int recordUntilEndedAsAChild(int argc, char* argv[])
{
    // The child records from the tone until a signal ends its event loop, and prints "recording"
    // once 300 ms of take exist, which the parent waits for before it sends the signal.
    QApplication application(argc, argv);
    platform::EndingSignals endings;
    app::prepareToolkit();
    auto* window = new QWidget;
    // Closing the window deletes it, together with its control and device.
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* control = new media::MultimediaControl(window, "MMControl1", QRect(8, 304, 291, 30));
    window->show();
    control->setFileName(QString::fromLocal8Bit(argv[2]));
    control->setCommand("Open");
    QPointer<media::GstMediaDevice> device = qobject_cast<media::GstMediaDevice*>(control->device());
    // Exit codes tell the parent where the child stopped: 2 means no device or no preroll, 3 no
    // growing take, and 5 that the loop ended badly or the device survived it.
    if (!device || !QTest::qWaitFor([&] { return device->isReady(); }, patience))
        return 2;
    samples::ToneIntoMicrophone tone(1000);
    const qint64 at = device->position();
    control->setCommand("Record");
    if (!QTest::qWaitFor([&] { return device->position() >= at + 300; }, patience))
        return 3;
    std::puts("recording");
    std::fflush(stdout);
    const int status = QApplication::exec();
    platform::EndingSignals::finishClosing();
    // 0 only if exec returned 0 and the device is gone.
    return status == 0 && !device ? 0 : 5;
}

// The child of the test without sound: plays a song twice, each on a device
// of its own, and says so once both have played a while.
int playUnheardAsAChild(int argc, char* argv[])
{
    // Opens and plays the song twice on the same control, each time requiring a preroll and 300 ms
    // of playback; an AppError is printed to stderr and gives exit code 4.
    QApplication application(argc, argv);
    app::prepareToolkit();
    QWidget host;
    media::MultimediaControl control(&host, "MMControl1", QRect(8, 304, 291, 30));
    try {
        for (int time = 0; time < 2; ++time) {
            control.setFileName(QString::fromLocal8Bit(argv[2]));
            control.setCommand("Open");
            auto* device = qobject_cast<media::GstMediaDevice*>(control.device());
            if (!device || !QTest::qWaitFor([&] { return device->isReady(); }, patience))
                return 2;
            control.setCommand("Play");
            if (!QTest::qWaitFor([&] { return device->position() > 300; }, patience))
                return 3;
        }
    } catch (const platform::AppError& error) {
        std::fprintf(stderr, "%s\n", error.reportText().toLocal8Bit().constData());
        return 4;
    }
    // The parent checks for exactly this line on stdout.
    std::puts("played");
    return 0;
}

// The child of the large-wave test: opens the song, records half a second
// at the position, keeps the take, and says where the copy is and how much
// its memory grew at the most; it stays until told to go, keeping the copy.
int recordIntoAsAChild(int argc, char* argv[])
{
    // Exit codes 2 to 7 mark the step that failed: the preroll, settling after the seek, writing
    // clear_refs, settling after the take, hearing nothing on stdin, and the take not going on.
    app::prepareBrowserEngine();
    QApplication application(argc, argv);
    app::prepareToolkit();
    QWidget host;
    media::MultimediaControl control(&host, "MMControl1", QRect(8, 304, 291, 30));
    control.setFileName(QString::fromLocal8Bit(argv[2]));
    control.setCommand("Open");
    QPointer<media::GstMediaDevice> device = qobject_cast<media::GstMediaDevice*>(control.device());
    if (!device || !QTest::qWaitFor([&] { return device->isReady(); }, 10000))
        return 2;
    // argv[3] is the position, in milliseconds, to record at.
    device->seekTo(QByteArray(argv[3]).toLongLong());
    if (!QTest::qWaitFor([&] { return device->isSettled(); }, 10000))
        return 3;
    samples::ToneIntoMicrophone tone(1000);
    QTest::qWait(500);
    // From here the peak counts: the resident size now is its start.
    QFile clear("/proc/self/clear_refs");
    // Writing 5 to clear_refs resets the process's peak resident size, VmHWM, to its current size,
    // so the peak read later counts only from this point.
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return 4;
    clear.close();
    const qint64 before = processMemoryKilobytes("VmRSS");
    const qint64 at = device->position();
    control.setCommand("Record");
    // Half a second, unless the song is full before.
    if (!QTest::qWaitFor([&] { return device->position() >= at + 500 || device->mode() != MediaMode::Recording; },
                         30000))
        return 7;
    // The take may stop by itself when the song is full; Stop is sent only otherwise.
    const bool stoppedItself = device->mode() != MediaMode::Recording;
    if (!stoppedItself)
        control.setCommand("Stop");
    if (!QTest::qWaitFor([&] { return device->isSettled(); }, 60000))
        return 5;
    // The copy's path as another process reaches it: the device names it
    // through its folder's descriptor.
    std::printf("copy %s\npeak-growth %lld\nstopped-itself %d\n",
                QFile::encodeName(QFileInfo(device->playedFile()).canonicalFilePath()).constData(),
                processMemoryKilobytes("VmHWM") - before, int(stoppedItself));
    std::fflush(stdout);
    // The child waits for one line on stdin, the "done" that finish() writes, before it exits; end
    // of input gives 6.
    char line[16];
    return std::fgets(line, sizeof line, stdin) ? 0 : 6;
}

// 16-bit mono at 44.1 kHz: the large songs the recording tests make.
media::WaveLayout monoSong(qint64 dataSize)
{
    // 44100 frames of 2 bytes each, so 88200 bytes a second.
    media::WaveLayout format;
    format.channels = 1;
    format.sampleRate = 44100;
    format.bitsPerSample = 16;
    format.dataSize = dataSize;
    return format;
}

// A wave whose samples are a hole: as large as asked, and no disk taken.
bool writeSparseWave(const QString& path, const media::WaveLayout& format)
{
    // Writes the canonical 44-byte header for empty samples, patches the RIFF size at byte 4 to 36
    // + dataSize and the data size at byte 40, then extends the file with resize, leaving a hole
    // the filesystem need not store.
    QFile file(path);
    QByteArray header = media::waveFile(format, {});
    qToLittleEndian<quint32>(quint32(36 + format.dataSize), header.data() + 4);
    qToLittleEndian<quint32>(quint32(format.dataSize), header.data() + 40);
    return file.open(QIODevice::WriteOnly) && file.write(header) == 44 && file.resize(44 + format.dataSize);
}

// The child of the recording tests (recordIntoAsAChild), another program
// with a temporary folder of its own, and what it says once the take is
// kept: where the copy is, how much its memory grew, whether the take
// stopped by itself. It keeps the copy until told to go.
class RecordingChild final {
public:
    // Runs this binary with the record argument on the offscreen platform, with TMPDIR set so that
    // the child's working folder lands in the test's folder; the child's stderr passes through to
    // the test's.
    RecordingChild(const QString& song, qint64 position, const QString& temporaryFolder)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("TMPDIR", temporaryFolder);
        m_child.setProcessEnvironment(environment);
        m_child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_child.start(QCoreApplication::applicationFilePath(), {recordChildArgument, song, QString::number(position)});
    }
    // finish() on destruction, so no child outlives its test.
    ~RecordingChild() { finish(); }

    // Waits for the three lines; false, with what was said, if they do not come.
    bool hear(QString* problem)
    {
        // Collects stdout until three lines have come or the child has ended, for up to two
        // minutes.
        QByteArray said;
        (void)QTest::qWaitFor([&] {
            return (said += m_child.readAllStandardOutput()).count('\n') >= 3 || m_child.state() == QProcess::NotRunning;
        }, 120000);
        const QList<QByteArray> lines = said.trimmed().split('\n');
        if (lines.size() != 3) {
            *problem = QString("the child said \"%1\" and ended with %2").arg(QString(said)).arg(m_child.exitCode());
            return false;
        }
        // Strips the prefixes "copy " (5 characters) and "peak-growth " (12).
        copy = QFile::decodeName(lines[0].mid(5));
        growthKb = lines[1].mid(12).toLongLong();
        stoppedItself = lines[2] == "stopped-itself 1";
        return true;
    }
    // Tells it to go; its exit status, -1 if it did not end normally.
    int finish()
    {
        // A child that has already ended gives its status without being written to.
        if (m_child.state() == QProcess::NotRunning)
            return m_child.exitStatus() == QProcess::NormalExit ? m_child.exitCode() : -1;
        // The line the child's fgets waits for.
        m_child.write("done\n");
        if (!m_child.waitForFinished(30000)) {
            // A child that has not gone within 30 s is killed and reported as -1.
            m_child.kill();
            m_child.waitForFinished();
            return -1;
        }
        return m_child.exitStatus() == QProcess::NormalExit ? m_child.exitCode() : -1;
    }

    QString copy;
    qint64 growthKb = 0;
    bool stoppedItself = false;

private:
    QProcess m_child;
};

} // namespace

void TestMedia::recordingOverALargeWaveStaysWithinMemory()
{
    // A sparse wave of 300 MB: 16-bit mono, with marks of its own on both
    // sides of where the take goes, 1700 s in.
    QTemporaryDir folder;
    const QString song = folder.filePath("large.wav");
    // 300 MiB of samples.
    const qint64 dataSize = 300LL << 20;
    const qint64 position = 1700'000;
    // The byte at which the take goes: the 44-byte header plus 1700 s at 88200 bytes a second, 44
    // + 149,940,000 = 149,940,044.
    const qint64 split = 44 + position * 44100 / 1000 * 2;
    // 64 KiB of 'b' just before the split and of 'a' just after it, the only data written into the
    // hole.
    const QByteArray markBefore(64 * 1024, 'b'), markAfter(64 * 1024, 'a');
    {
        QVERIFY(writeSparseWave(song, monoSong(dataSize)));
        QFile file(song);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(split - markBefore.size()) && file.write(markBefore) == markBefore.size());
        QVERIFY(file.write(markAfter) == markAfter.size());
    }

    RecordingChild child(song, position, folder.path());
    QString problem;
    QVERIFY2(child.hear(&problem), qPrintable(problem));
    QVERIFY2(!child.stoppedItself, "the take had room");
    const QString& copy = child.copy;
    // Peak growth must stay under 48 MiB over a 300 MiB song, so the splice may not hold the song
    // in memory.
    QVERIFY2(child.growthKb < 48 * 1024, qPrintable(QString("recording grew memory by %1 MB over a %2 MB song")
                                                        .arg(child.growthKb / 1024).arg(dataSize >> 20)));

    // The copy: the song up to the position, the take, the rest of the song.
    QFile spliced(copy);
    QVERIFY(spliced.open(QIODevice::ReadOnly));
    const media::WaveLayout layout = media::readWaveLayout(spliced);
    const qint64 take = layout.dataSize - dataSize;
    // Between a quarter of a second and two seconds at 88200 bytes a second.
    QVERIFY2(take >= 88200 / 4 && take < 88200 * 2, qPrintable(QString("a take of %1 bytes").arg(take)));
    QCOMPARE(spliced.size(), 44 + dataSize + take);
    QVERIFY(spliced.seek(split - markBefore.size()));
    QCOMPARE(spliced.read(markBefore.size()), markBefore);
    const QByteArray recorded = spliced.read(take);
    QVERIFY2(std::abs(samples::frequencyOf(recorded, 44100) - 1000) < 20, "the take is the microphone's tone");
    QCOMPARE(spliced.read(markAfter.size()), markAfter);
    // A place well inside the hole must still read as zeros.
    QVERIFY(spliced.seek(44 + 4096));
    QCOMPARE(spliced.read(4096), QByteArray(4096, '\0'));
    spliced.close();

    // Told to go, the child exits with 0, and its copy goes with it.
    QCOMPARE(child.finish(), 0);
    QVERIFY2(!QFile::exists(copy), "the working copy goes with the device");
}

void TestMedia::aTakeStopsWhereTheSongIsFullAndIsKept()
{
    // A sparse wave a quarter of a second short of the most a playable file
    // holds: Record is offered, and the take stops by itself where the song
    // is full, is kept, and the copy plays to its end.
    QTemporaryDir folder;
    const QString song = folder.filePath("full.wav");
    const media::WaveLayout format = monoSong(media::largestPlayableSamples - 1 - 22050);
    // The size must be a whole number of 2-byte frames.
    QCOMPARE(format.dataSize % 2, 0);
    QVERIFY(writeSparseWave(song, format));
    QVERIFY(media::isRecordableWave(song));

    // Recording at 1000 s, well inside the song.
    RecordingChild child(song, 1000000, folder.path());
    QString problem;
    QVERIFY2(child.hear(&problem), qPrintable(problem));
    QVERIFY2(child.stoppedItself, "the take stops where the song is full");
    const QString copy = child.copy;

    // The take fills the song to the brim, and no further.
    QFile spliced(copy);
    QVERIFY(spliced.open(QIODevice::ReadOnly));
    const media::WaveLayout layout = media::readWaveLayout(spliced);
    QCOMPARE(layout.dataSize, media::largestPlayableSamples - 1);
    QCOMPARE(spliced.size(), 44 + layout.dataSize);
    // No room is left for another take.
    QCOMPARE(media::roomForTake(layout), 0);
    QVERIFY2(!media::isRecordableWave(copy), "a full song offers Record no more");
    // The song's holes stayed holes: the copy took no 2 GB of disk.
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(copy).constData(), &info), 0);
    // st_blocks counts 512-byte blocks; the copy must take less than 64 MiB of disk.
    QVERIFY2(info.st_blocks * 512 < (64 << 20), qPrintable(QString("%1 bytes on disk").arg(info.st_blocks * 512)));

    // And it plays to its end.
    QWidget host;
    media::MultimediaControl control(&host, "MMControl1", QRect(8, 304, 291, 30));
    control.setFileName(copy);
    COMMAND(control, "Open");
    QPointer<media::GstMediaDevice> device = qobject_cast<media::GstMediaDevice*>(control.device());
    QVERIFY(device);
    QTRY_VERIFY_WITH_TIMEOUT(device->isReady(), patience);
    // The length in milliseconds is the sample bytes times 1000 over the byte rate.
    QCOMPARE(device->length(), layout.dataSize * 1000 / format.byteRate());
    QVERIFY(!control.button("Record")->isEnabled());
    // 300 ms before the end, so playing reaches the end quickly.
    SEEK(device, device->length() - 300);
    COMMAND(control, "Play");
    QTRY_COMPARE_WITH_TIMEOUT(device->mode(), MediaMode::Stopped, patience);
    QVERIFY2(device->position() > device->length() - 100,
             qPrintable(QString("at %1 of %2").arg(device->position()).arg(device->length())));
}

void TestMedia::endingSignalsLeaveNoWorkFolder_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestMedia::endingSignalsLeaveNoWorkFolder()
{
    // Ended by a signal during a recording, the program ends as its close
    // box ends it: its work folder, with the take, goes.
    QFETCH(int, number);
    QTemporaryDir temporary;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("TMPDIR", temporary.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {recordUntilEndedArgument, g_samples->path("song.wav")});
    QVERIFY(child.waitForStarted());
    QByteArray said;
    // Reads until a line arrives or the child is no longer running.
    QTRY_VERIFY_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains('\n') ||
                                 child.state() != QProcess::Running,
                             patience);
    QVERIFY2(said == "recording\n", qPrintable(QString("the child said \"%1\" and ended with %2")
                                                   .arg(QString(said))
                                                   .arg(child.exitCode())));
    const auto entries = [&] {
        return QDir(temporary.path()).entryList({"Trelvane Audio Player-*"}, QDir::AllEntries | QDir::Hidden);
    };
    // While the child records, its one work folder holds the take in take.pcm.
    QCOMPARE(entries().size(), 1);
    QVERIFY(QFileInfo::exists(temporary.filePath(entries().first() + "/take.pcm")));

    // kill sends the row's signal to the child's pid; the child must then exit normally with 0 and
    // leave no work folder.
    QCOMPARE(::kill(pid_t(child.processId()), number), 0);
    QVERIFY(child.waitForFinished(patience));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(entries(), QStringList());
}

int main(int argc, char* argv[])
{
    // The child arguments are checked before the test runner sees argv; each needs the song's
    // path, and recording into a song also needs the position.
    if (argc > 3 && std::strcmp(argv[1], recordChildArgument) == 0)
        return recordIntoAsAChild(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], recordUntilEndedArgument) == 0)
        return recordUntilEndedAsAChild(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], unheardChildArgument) == 0)
        return playUnheardAsAChild(argc, argv);
    return runShellTest<TestMedia>(argc, argv);
}
#include "test_media.moc"
