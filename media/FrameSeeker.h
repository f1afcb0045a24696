#pragma once

#include "FrameTimes.h"

#include <QTimer>

#include <functional>
#include <optional>
#include <variant>

namespace media {

// The frame a search is after: the one at a stream time, the video's last,
// which only stepping to the end can find, or one counted in frames from a
// picture's own time (Step and Back), however unevenly the frames lie.
struct FrameAt {
    qint64 streamNs = 0;
};
struct LastFrame {};
struct FramesFrom {
    qint64 pictureNs = 0;
    // After the picture; before it when negative.
    int frames = 0;
};
using FrameTarget = std::variant<FrameAt, LastFrame, FramesFrom>;

// What a frame search asks of a paused pipeline and its video sink. Every
// seek and restart begins a new generation: what the pipeline posted before
// it answers an earlier request.
class FramePipeline {
public:
    virtual ~FramePipeline() = default;

    enum class Pausing { Failed, Done, Pending };
    // The picture the sink handed over last.
    struct Picture {
        std::optional<qint64> streamNs;
        // Counts every timed picture: unchanged since a seek, no picture
        // came from where it landed.
        quint64 count = 0;
        qint64 frameNs = 40'000'000;
    };

    virtual quint64 generation() const = 0;
    // Flushes and lands on the key frame at or before the stream time;
    // the landing comes as landed().
    virtual bool seekKeyFrameBefore(qint64 streamNs) = 0;
    // Reads the stream again as when it was opened; the landing comes as
    // landed().
    virtual bool readFromStart() = 0;
    // Decodes one frame more: it comes as pictureArrived(), or as
    // stepEnded() at the end of the stream.
    virtual bool stepFrame() = 0;
    // Sets the paused state again, after an error marked it failed.
    virtual Pausing pauseAgain() = 0;
    virtual std::optional<qint64> durationNs() const = 0;
    virtual Picture lastPicture() const = 0;
};

// Finds one frame of a video exactly. Demuxers that cannot seek to a frame
// (MPEG program streams above all) still find the key frame before it; from
// there the video is decoded forward a frame at a time until the frame at
// the target shows. The last frame is found by stepping until the stream
// ends; the frame before a picture by decoding up to that picture, which
// tells its predecessor's time, and then seeking that. Driven by the
// pipeline's events on the interface thread.
class FrameSeeker final {
public:
    // ended: the search is over, with the picture shown where it came to
    // rest; steps: Step and Back pressed meanwhile, still to be taken from
    // there; atLastFrame: the stream ended there, nothing is left to play.
    using Ended = std::function<void(int steps, bool atLastFrame)>;
    FrameSeeker(FramePipeline& pipeline, Ended ended);

    // Positions count from the first picture's stream time.
    void setFirstFrame(qint64 streamNs) { m_firstFrameNs = streamNs; }
    // Another file: what was learnt of the frames' times no longer holds.
    void forgetFrames() { m_times.forget(); }
    // Seeks to a key frame before the target and decodes forward; a search
    // under way takes up the new target where it stands. False when the
    // pipeline refuses the seek: no search is then under way.
    bool seek(const FrameTarget& target, int stepsPressed = 0);
    // Step (frames > 0) and Back from the picture shown, the pipeline
    // paused there: forward, the next frames are the next decoded, without
    // a seek. Presses while a search is under way are taken once it ends,
    // from where it came to rest. False when the pipeline refuses.
    bool step(int frames);
    // Forgets the search, and with it what it waits for.
    void abandon();

    bool isSearching() const { return m_target.has_value(); }
    const std::optional<FrameTarget>& target() const { return m_target; }
    bool isSeekingLast() const { return m_target && std::holds_alternative<LastFrame>(*m_target); }
    // Step and Back pressed during the search, to be taken once it ends.
    int stepsPressed() const { return m_stepsPressed; }

    // The pipeline's answers, each with the generation it was posted under.
    // A landing of a seek or restart, or a state set again.
    void landed(quint64 generation);
    void pictureArrived();
    void stepEnded(quint64 generation);
    // A decoding error; true when the search takes it as a landing past
    // the last key frame and searches on.
    bool decodeFailed(quint64 generation);
    // The watchdog: what the search does when it heard nothing for too long.
    void heardNothing();
    bool isWatching() const { return m_watchdog.isActive(); }

    // A search that hears nothing for this long starts afresh: a step or
    // seek the pipeline never answers would otherwise hold every later
    // press.
    static constexpr int patienceMs = 5000;

private:
    // What the search waits for.
    struct Idle {};
    struct Landing {
        quint64 picturesAtSeek = 0;
    };
    // A landing past the last key frame failed the pipeline's state: the
    // search goes on once the state is set again.
    struct Reviving {};
    struct Stepping {};
    using Phase = std::variant<Idle, Landing, Reviving, Stepping>;

    // How far before the frame the search seeks: twice as far each time,
    // at worst from the start.
    struct Reach {
        qint64 backoffNs = 0;
        bool fromStart = false;
    };

    bool current(quint64 generation) const { return generation == m_pipeline.generation(); }
    bool startSearch();
    bool searchFurtherBack();
    bool seekKeyFrameBefore(qint64 streamNs);
    // Searches for the frame at a time known to be a picture's own.
    bool seekPicture(qint64 pictureNs);
    // Adds the picture to the run of pictures decoded one after another;
    // a landing begins a new run.
    void takeInPicture(const FramePipeline::Picture& picture, bool landed, bool fresh);
    void advance(bool streamEnded);
    void countFrames(const FramesFrom& target, bool streamEnded);
    bool stepOnce();
    void end(bool atLastFrame = false);

    FramePipeline& m_pipeline;
    Ended m_ended;
    qint64 m_firstFrameNs = 0;
    std::optional<FrameTarget> m_target;
    Phase m_phase = Idle{};
    Reach m_reach;
    // The target, or where the stream says it ends for the last frame.
    qint64 m_searchFromNs = 0;
    // Another frame was asked for while the search was under way.
    bool m_retargeted = false;
    bool m_retried = false;
    int m_stepsPressed = 0;
    FrameTimes m_times;
    // The count of the last picture taken into the run.
    quint64 m_picturesTaken = 0;
    QTimer m_watchdog;
};

} // namespace media
