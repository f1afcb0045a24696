#include "media/FrameSeeker.h"

#include <QTest>

#include <deque>
#include <functional>

using media::FramePipeline;
using media::FrameSeeker;
using media::FrameTarget;

namespace {

constexpr qint64 frameNs = 40'000'000;
constexpr qint64 msNs = 1'000'000;

// How a landing on a key frame too close to the end answers: the stream
// ends before the decoder finds a picture there.
enum class NoPicture { Never, Landing, DecodeError, DecodeErrorStateSetAtOnce };

// A video of pictures every 40 ms (or at the times given) with a key frame
// every `gop`, played by a pipeline that answers as GStreamer's does, in
// order, when the test lets it: a seek lands on the key frame before where
// it was asked (or later, as an MPEG program stream's clock does), hands
// over that picture, then completes; a step hands over the next picture, or
// says the stream ended.
class ScriptedVideo final : public FramePipeline {
public:
    int frames = 250;
    int gop = 12;
    // Each frame's stream time, for a video whose frames lie unevenly; it
    // reports an average frame duration, as a container does.
    QList<qint64> times;
    qint64 landsLateNs = 0;
    // Key frames from this one on give no picture when landed on.
    int picturelessFrom = std::numeric_limits<int>::max();
    NoPicture noPicture = NoPicture::Never;
    bool answersSeeks = true;
    bool answersStepAtEnd = true;

    FrameSeeker* seeker = nullptr;
    std::deque<std::function<void()>> answers;
    QList<qint64> seeksAsked; // stream times; -1 for a read from the start
    int stepsAsked = 0;
    bool failed = false;

    quint64 generation() const override { return m_generation; }
    bool seekKeyFrameBefore(qint64 streamNs) override
    {
        seeksAsked.append(streamNs);
        land(frameAt(streamNs + landsLateNs));
        return true;
    }
    bool readFromStart() override
    {
        seeksAsked.append(-1);
        land(0);
        return true;
    }
    bool stepFrame() override
    {
        ++stepsAsked;
        const quint64 generation = m_generation;
        if (m_shown + 1 < frames) {
            answers.push_back([this] {
                show(m_shown + 1);
                seeker->pictureArrived();
            });
        } else if (answersStepAtEnd) {
            answers.push_back([this, generation] { seeker->stepEnded(generation); });
        }
        return true;
    }
    Pausing pauseAgain() override
    {
        ++m_generation;
        if (noPicture == NoPicture::DecodeErrorStateSetAtOnce)
            return Pausing::Done;
        const quint64 generation = m_generation;
        answers.push_back([this, generation] { seeker->landed(generation); });
        return Pausing::Pending;
    }
    std::optional<qint64> durationNs() const override { return timeOf(frames - 1) + frameNs; }
    Picture lastPicture() const override
    {
        Picture picture;
        if (m_shown >= 0)
            picture.streamNs = timeOf(m_shown);
        picture.count = m_pictures;
        picture.frameNs = times.isEmpty() ? frameNs : *durationNs() / frames;
        return picture;
    }
    qint64 timeOf(int frame) const { return times.isEmpty() ? frame * frameNs : times.at(frame); }
    // The frame that shows at a stream time.
    int frameAt(qint64 streamNs) const
    {
        int frame = 0;
        while (frame + 1 < frames && timeOf(frame + 1) <= streamNs)
            ++frame;
        return frame;
    }

    int shown() const { return m_shown; }
    void show(int frame)
    {
        m_shown = frame;
        ++m_pictures;
    }
    // Lets the pipeline answer, until it has nothing more to say.
    void answerAll()
    {
        for (int i = 0; !answers.empty() && !failed; ++i) {
            QVERIFY2(i < 10000, "the search never ends");
            auto answer = std::move(answers.front());
            answers.pop_front();
            answer();
        }
    }

private:
    void land(int frame)
    {
        ++m_generation;
        // A flushing seek drops whatever was on its way.
        answers.clear();
        if (!answersSeeks)
            return;
        const int keyFrame = qBound(0, frame, frames - 1) / gop * gop;
        const quint64 generation = m_generation;
        if (keyFrame >= picturelessFrom && noPicture != NoPicture::Landing) {
            answers.push_back([this, generation] {
                if (!seeker->decodeFailed(generation))
                    failed = true;
            });
            return;
        }
        if (keyFrame < picturelessFrom)
            answers.push_back([this, keyFrame] {
                show(keyFrame);
                seeker->pictureArrived();
            });
        answers.push_back([this, generation] { seeker->landed(generation); });
    }

    quint64 m_generation = 0;
    int m_shown = -1;
    quint64 m_pictures = 0;
};

struct SearchEnd {
    int count = 0;
    int steps = 0;
    bool atLastFrame = false;
};

FrameSeeker::Ended recordInto(SearchEnd& end)
{
    return [&end](int steps, bool atLastFrame) {
        ++end.count;
        end.steps = steps;
        end.atLastFrame = atLastFrame;
    };
}

FrameTarget targetOf(int frame)
{
    if (frame < 0)
        return media::LastFrame{};
    return media::FrameAt{frame * frameNs};
}

} // namespace

class TestFrameSeeker : public QObject {
    Q_OBJECT
private slots:
    void findsTheFrameSought_data();
    void findsTheFrameSought();
    void answersToAnEarlierRequestAreIgnored();
    void aSearchThatHearsNothing_data();
    void aSearchThatHearsNothing();
    void stepAndBackVisitEveryFrameInOrder_data();
    void stepAndBackVisitEveryFrameInOrder();
};

void TestFrameSeeker::findsTheFrameSought_data()
{
    QTest::addColumn<int>("target"); // -1: the last frame
    QTest::addColumn<int>("landsLateMs");
    QTest::addColumn<int>("picturelessFrom");
    QTest::addColumn<int>("noPicture");
    QTest::addColumn<int>("retargetTo"); // once the first seek is asked for; 0: never
    QTest::addColumn<int>("stepsAfterLast");
    QTest::addColumn<int>("expected"); // -1: the search fails the stream
    QTest::addColumn<QList<qint64>>("expectedSeeks"); // in ms; -1 is a read from the start

    const int never = std::numeric_limits<int>::max();
    const auto noPicture = [](NoPicture how) { return int(how); };
    QTest::newRow("a seek that lands on its key frame")
        << 100 << 0 << never << noPicture(NoPicture::Never) << 0 << 0 << 100 << QList<qint64>{2000};
    QTest::newRow("landing past the target backs off twice as far")
        << 100 << 2500 << never << noPicture(NoPicture::Never) << 0 << 0 << 100
        << QList<qint64>{2000, -1};
    QTest::newRow("landing past the target, far from the start")
        << 200 << 2500 << never << noPicture(NoPicture::Never) << 0 << 0 << 200 << QList<qint64>{6000, 4000};
    QTest::newRow("a landing with no picture searches further back")
        << 247 << 2500 << 240 << noPicture(NoPicture::Landing) << 0 << 0 << 247 << QList<qint64>{7880, 5880};
    QTest::newRow("the decoder's error past the last key frame")
        << 247 << 2500 << 240 << noPicture(NoPicture::DecodeError) << 0 << 0 << 247 << QList<qint64>{7880, 5880};
    QTest::newRow("the decoder's error, the state set again at once")
        << 247 << 2500 << 240 << noPicture(NoPicture::DecodeErrorStateSetAtOnce) << 0 << 0 << 247
        << QList<qint64>{7880, 5880};
    QTest::newRow("a stream with no valid frames fails")
        << 10 << 0 << 0 << noPicture(NoPicture::DecodeError) << 0 << 0 << -1 << QList<qint64>{-1};
    QTest::newRow("a new target far behind is sought afresh")
        << 200 << 0 << never << noPicture(NoPicture::Never) << 100 << 0 << 100 << QList<qint64>{6000, 2000};
    QTest::newRow("a new target a little ahead of the landing is stepped to")
        << 100 << 0 << never << noPicture(NoPicture::Never) << 90 << 0 << 90 << QList<qint64>{2000};
    QTest::newRow("a new target further ahead is sought afresh")
        << 100 << 0 << never << noPicture(NoPicture::Never) << 110 << 0 << 110 << QList<qint64>{2000, 2400};
    QTest::newRow("the last frame is stepped to")
        << -1 << 0 << never << noPicture(NoPicture::Never) << 0 << 0 << 249 << QList<qint64>{8000};
    QTest::newRow("steps pressed while the last frame is sought come after it")
        << -1 << 0 << never << noPicture(NoPicture::Never) << 0 << -2 << 249 << QList<qint64>{8000};
    QTest::newRow("the last frame past the last key frame")
        << -1 << 2500 << 240 << noPicture(NoPicture::DecodeError) << 0 << 0 << 249 << QList<qint64>{8000, 6000};
}

void TestFrameSeeker::findsTheFrameSought()
{
    QFETCH(int, target);
    QFETCH(int, landsLateMs);
    QFETCH(int, picturelessFrom);
    QFETCH(int, noPicture);
    QFETCH(int, retargetTo);
    QFETCH(int, stepsAfterLast);
    QFETCH(int, expected);
    QFETCH(QList<qint64>, expectedSeeks);

    ScriptedVideo video;
    video.landsLateNs = landsLateMs * msNs;
    video.picturelessFrom = picturelessFrom;
    video.noPicture = NoPicture(noPicture);
    SearchEnd end;
    FrameSeeker seeker(video, recordInto(end));
    video.seeker = &seeker;
    // As opened: the first picture shows.
    video.show(0);

    QVERIFY(seeker.seek(targetOf(target)));
    QVERIFY(seeker.isSearching());
    if (stepsAfterLast)
        QVERIFY(seeker.step(stepsAfterLast));
    if (retargetTo)
        QVERIFY(seeker.seek(targetOf(retargetTo)));
    video.answerAll();

    QList<qint64> seeksMs;
    for (qint64 ns : video.seeksAsked)
        seeksMs.append(ns < 0 ? -1 : ns / msNs);
    QCOMPARE(seeksMs, expectedSeeks);
    if (expected < 0) {
        QVERIFY2(video.failed, "the error is the stream's, not the search's");
        return;
    }
    QVERIFY2(!video.failed, "the search took the decoder's error for a failure");
    QCOMPARE(video.shown(), expected);
    QCOMPARE(end.count, 1);
    QCOMPARE(end.steps, stepsAfterLast);
    QVERIFY2(end.atLastFrame == (target < 0), "only the last frame is where nothing is left to play");
    QVERIFY(!seeker.isSearching());
    QVERIFY2(!seeker.isWatching(), "the watchdog is left running after the search");
}

void TestFrameSeeker::answersToAnEarlierRequestAreIgnored()
{
    ScriptedVideo video;
    SearchEnd end;
    FrameSeeker seeker(video, recordInto(end));
    video.seeker = &seeker;
    video.show(0);
    QVERIFY(seeker.seek(media::FrameAt{100 * frameNs}));
    const quint64 earlier = video.generation() - 1;

    // What a flushed pipeline posted before the seek: none of it moves the
    // search on, and an earlier decoding error is no fault of this stream.
    seeker.landed(earlier);
    seeker.stepEnded(earlier);
    QVERIFY(seeker.decodeFailed(earlier));
    QCOMPARE(video.stepsAsked, 0);
    QCOMPARE(video.seeksAsked.size(), 1);
    // A picture that comes before the landing is the landing's own.
    seeker.pictureArrived();
    QCOMPARE(video.stepsAsked, 0);

    video.answerAll();
    QCOMPARE(video.shown(), 100);
    QCOMPARE(end.count, 1);
    // Once over, nothing that comes late starts it again.
    seeker.landed(video.generation());
    seeker.pictureArrived();
    seeker.heardNothing();
    QVERIFY(!seeker.decodeFailed(video.generation()));
    QCOMPARE(end.count, 1);
    QCOMPARE(video.seeksAsked.size(), 1);
}

void TestFrameSeeker::aSearchThatHearsNothing_data()
{
    QTest::addColumn<int>("target"); // -1: the last frame
    QTest::addColumn<bool>("answersSeeks");
    QTest::addColumn<int>("seeksAsked");
    QTest::addColumn<int>("shown");

    // A seek never answered is asked once more, then given up: the picture
    // shown stays, and later presses are not held.
    QTest::newRow("a seek never answered") << 100 << false << 2 << 0;
    // A step to the last frame that nobody answers came at the stream's
    // end: the picture shown is the last.
    QTest::newRow("a step at the end never answered") << -1 << true << 1 << 249;
}

void TestFrameSeeker::aSearchThatHearsNothing()
{
    QFETCH(int, target);
    QFETCH(bool, answersSeeks);
    QFETCH(int, seeksAsked);
    QFETCH(int, shown);

    ScriptedVideo video;
    video.answersSeeks = answersSeeks;
    video.answersStepAtEnd = false;
    SearchEnd end;
    FrameSeeker seeker(video, recordInto(end));
    video.seeker = &seeker;
    video.show(0);
    QVERIFY(seeker.seek(targetOf(target)));

    for (int watch = 0; seeker.isSearching(); ++watch) {
        QVERIFY2(watch < 3, "the search never gives up");
        video.answerAll();
        QVERIFY2(seeker.isWatching(), "a search waits without its watchdog");
        seeker.heardNothing();
    }
    QCOMPARE(video.seeksAsked.size(), seeksAsked);
    QCOMPARE(video.shown(), shown);
    QCOMPARE(end.count, 1);
    QVERIFY(!seeker.isWatching());
}

void TestFrameSeeker::stepAndBackVisitEveryFrameInOrder_data()
{
    QTest::addColumn<QList<qint64>>("times"); // empty: every 40 ms
    QTest::addColumn<int>("landsLateMs");
    QTest::newRow("a constant rate") << QList<qint64>{} << 0;
    // As a phone records: frames 20 ms apart, then 80, then 10; the
    // average (about 37 ms) falls between any two of them.
    QList<qint64> uneven;
    const qint64 gapsMs[] = {20, 80, 20, 10, 70, 40, 15, 85, 33};
    for (qint64 ns = 0, i = 0; i < 120; ns += gapsMs[i % 9] * msNs, ++i)
        uneven.append(ns);
    QTest::newRow("a variable rate") << uneven << 0;
    QTest::newRow("a variable rate, seeks landing late") << uneven << 700;
}

void TestFrameSeeker::stepAndBackVisitEveryFrameInOrder()
{
    QFETCH(QList<qint64>, times);
    QFETCH(int, landsLateMs);
    ScriptedVideo video;
    video.times = times;
    video.frames = times.isEmpty() ? 120 : int(times.size());
    video.landsLateNs = landsLateMs * msNs;
    int ends = 0;
    FrameSeeker* seeker = nullptr;
    // As the device does: presses that came during a search are taken
    // from where it came to rest.
    FrameSeeker searching(video, [&](int steps, bool) {
        ++ends;
        if (steps)
            QVERIFY(seeker->step(steps));
    });
    seeker = &searching;
    video.seeker = seeker;
    video.show(0);
    const auto press = [&](std::initializer_list<int> presses, int expected, const QString& what) {
        if (QTest::currentTestFailed())
            return;
        for (int frames : presses)
            QVERIFY(seeker->step(frames));
        video.answerAll();
        QVERIFY2(!seeker->isSearching(), qPrintable(what + ": the search never ended"));
        QVERIFY2(video.shown() == expected,
                 qPrintable(QString("%1: frame %2 shows, not %3").arg(what).arg(video.shown()).arg(expected)));
    };

    for (int frame = 1; frame < video.frames; ++frame)
        press({1}, frame, QString("Step to %1").arg(frame));
    press({1}, video.frames - 1, "Step past the last frame");
    for (int frame = video.frames - 2; frame >= 0; --frame)
        press({-1}, frame, QString("Back to %1").arg(frame));
    press({-1}, 0, "Back before the first frame");

    // A fresh seek into the middle, then presses faster than the frames.
    QVERIFY(seeker->seek(media::FrameAt{video.timeOf(60)}));
    video.answerAll();
    QCOMPARE(video.shown(), 60);
    press({-1, -1, -1}, 57, "three Backs at once");
    press({1, 1, 1, 1, 1}, 62, "five Steps at once");
    press({-1, 1, -1}, 61, "Back, Step, Back at once");
    QVERIFY(!seeker->isWatching());
}

QTEST_GUILESS_MAIN(TestFrameSeeker)
#include "test_frameseeker.moc"
