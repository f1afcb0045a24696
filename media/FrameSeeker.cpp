#include "FrameSeeker.h"

#include <limits>
#include <utility>

namespace media {

namespace {

// How long before a frame the decoding that finds it starts at the least.
constexpr qint64 decodeAheadNs = 1'000'000'000;

} // namespace

FrameSeeker::FrameSeeker(FramePipeline& pipeline, Ended ended) : m_pipeline(pipeline), m_ended(std::move(ended))
{
    m_watchdog.setSingleShot(true);
    m_watchdog.setInterval(patienceMs);
    QObject::connect(&m_watchdog, &QTimer::timeout, [this] { heardNothing(); });
}

bool FrameSeeker::seek(const FrameTarget& target, int stepsPressed)
{
    const bool searching = isSearching();
    m_stepsPressed = stepsPressed;
    m_target = target;
    m_reach = {};
    // Frames before a picture that earlier decoding went through are
    // sought by their own times at once.
    if (const auto* counted = std::get_if<FramesFrom>(&target); counted && counted->frames < 0) {
        if (const auto known = m_times.before(counted->pictureNs, -counted->frames))
            m_target = FramesFrom{*known, 0};
    }
    // The last frame is searched from where the stream says it ends: the
    // search steps on from before there to the end.
    if (const auto* frame = std::get_if<FrameAt>(&*m_target)) {
        m_searchFromNs = frame->streamNs;
    } else if (const auto* counted = std::get_if<FramesFrom>(&*m_target)) {
        m_searchFromNs = counted->pictureNs;
    } else {
        const auto duration = m_pipeline.durationNs();
        m_searchFromNs = duration && *duration > 0 ? m_firstFrameNs + *duration : m_firstFrameNs;
    }
    // A search under way takes up the new frame when its seek lands or its
    // step arrives: a seek now would meet the pipeline halfway through the
    // last one (a restart from the start cannot be sought in at all).
    if (searching) {
        m_retargeted = true;
        return true;
    }
    if (!startSearch()) {
        abandon();
        return false;
    }
    return true;
}

bool FrameSeeker::step(int frames)
{
    if (isSearching()) {
        m_stepsPressed += frames;
        return true;
    }
    const FramePipeline::Picture picture = m_pipeline.lastPicture();
    if (!picture.streamNs)
        return seek(FrameAt{m_firstFrameNs + qMax(0, frames) * picture.frameNs});
    if (frames <= 0)
        return frames == 0 || seek(FramesFrom{*picture.streamNs, frames});
    // The next frames are the next decoded: no seek.
    m_target = FramesFrom{*picture.streamNs, frames};
    m_searchFromNs = *picture.streamNs;
    m_reach = {};
    m_times.beginRun(std::numeric_limits<qint64>::min());
    m_times.add(*picture.streamNs);
    m_picturesTaken = picture.count;
    advance(false);
    return true;
}

void FrameSeeker::abandon()
{
    m_watchdog.stop();
    m_stepsPressed = 0;
    m_target.reset();
    m_phase = Idle{};
    m_retargeted = false;
}

bool FrameSeeker::startSearch()
{
    // From two seconds before the frame: a seek by an MPEG stream's clock
    // lands half a second or so after where it was asked to, and the
    // decoding must start a second or more before the frame; near the end,
    // the seek must land before the last key frame.
    m_reach = {};
    return searchFurtherBack();
}

bool FrameSeeker::searchFurtherBack()
{
    if (m_reach.fromStart)
        return false;
    m_reach.backoffNs = m_reach.backoffNs ? 2 * m_reach.backoffNs : 2 * decodeAheadNs;
    qint64 from = m_searchFromNs - m_reach.backoffNs;
    if (from <= m_firstFrameNs) {
        from = m_firstFrameNs;
        m_reach.fromStart = true;
    }
    return seekKeyFrameBefore(from);
}

bool FrameSeeker::seekKeyFrameBefore(qint64 streamNs)
{
    // A step still on its way is dropped with the flush.
    m_phase = Landing{m_pipeline.lastPicture().count};
    m_watchdog.start();
    // From the very start, the stream is read again as when it was opened:
    // a seek there can miss the first group of pictures (an MPEG program
    // stream's first pack, with the only sequence header before the next).
    if (streamNs <= m_firstFrameNs)
        return m_pipeline.readFromStart();
    return m_pipeline.seekKeyFrameBefore(qMax<qint64>(0, streamNs));
}

bool FrameSeeker::seekPicture(qint64 pictureNs)
{
    m_target = FramesFrom{pictureNs, 0};
    m_searchFromNs = pictureNs;
    return startSearch();
}

void FrameSeeker::takeInPicture(const FramePipeline::Picture& picture, bool landed, bool fresh)
{
    if (landed) {
        // From the start the stream's times hold; after a key frame found
        // by seeking, from a second of pictures on.
        const qint64 trustedFrom = m_reach.fromStart || !picture.streamNs ? std::numeric_limits<qint64>::min()
                                                                          : *picture.streamNs + decodeAheadNs;
        m_times.beginRun(trustedFrom);
    }
    if (fresh && picture.streamNs && picture.count != m_picturesTaken)
        m_times.add(*picture.streamNs);
    m_picturesTaken = picture.count;
}

void FrameSeeker::advance(bool streamEnded)
{
    if (!m_target)
        return;
    m_retried = false;
    const FramePipeline::Picture picture = m_pipeline.lastPicture();
    const qint64 halfFrame = picture.frameNs / 2;
    const auto* landing = std::get_if<Landing>(&m_phase);
    const bool noPictureSinceSeek = landing && picture.count == landing->picturesAtSeek;
    const bool landed = landing != nullptr;
    m_phase = Idle{};
    takeInPicture(picture, landed, !noPictureSinceSeek);
    const auto* frame = std::get_if<FrameAt>(&*m_target);
    const auto shownBefore = [&](qint64 streamNs) { return picture.streamNs && *picture.streamNs + halfFrame <= streamNs; };
    // A frame asked for while the search was under way: from here by
    // stepping if it lies a little ahead, otherwise from its key frame.
    if (std::exchange(m_retargeted, false)) {
        const bool stepsAhead = frame && !streamEnded && shownBefore(frame->streamNs) &&
                                frame->streamNs - *picture.streamNs <= 2 * decodeAheadNs;
        if (!stepsAhead || noPictureSinceSeek) {
            if (!startSearch())
                end();
            return;
        }
    }
    // After a seek: the decoding must start a second or more before the
    // target. Some demuxers land past it (an MPEG program stream's clock is
    // only an estimate of where its pictures lie), and the first pictures
    // after such a landing may carry a neighbour's time until the next key
    // frame; a second of pictures decoded forward takes in a key frame of
    // any usual stream. A landing with no picture of its own came too close
    // to the end, where the stream ended before the next key frame.
    if (landed) {
        // The last frame is found by stepping to the end from any picture.
        const bool pastTarget = !isSeekingLast() && picture.streamNs && !shownBefore(m_searchFromNs - decodeAheadNs);
        if ((noPictureSinceSeek || pastTarget) && searchFurtherBack())
            return;
        if (noPictureSinceSeek) {
            // Not even from the start: the picture shown stays.
            end();
            return;
        }
    }
    if (const auto* counted = std::get_if<FramesFrom>(&*m_target)) {
        countFrames(*counted, streamEnded);
        return;
    }
    const bool reached = frame && picture.streamNs && *picture.streamNs + halfFrame >= frame->streamNs;
    if (streamEnded || !picture.streamNs || reached)
        end(streamEnded);
    else
        stepOnce();
}

void FrameSeeker::countFrames(const FramesFrom& target, bool streamEnded)
{
    const std::vector<qint64>& run = m_times.run();
    const auto picture = m_times.firstReaching(target.pictureNs);
    if (!picture) {
        if (streamEnded)
            end(true);
        else
            stepOnce();
        return;
    }
    if (target.frames >= 0) {
        const bool counted = run.size() - 1 - *picture >= std::size_t(target.frames);
        if (counted || streamEnded)
            end(streamEnded);
        else
            stepOnce();
        return;
    }
    // Back: the frame sought went by on the way here, and its time is now
    // known; or it lies before where the decoding started.
    const std::size_t back = std::size_t(-target.frames);
    if (*picture >= back) {
        if (!seekPicture(run[*picture - back]))
            end();
        return;
    }
    if (searchFurtherBack())
        return;
    // Read from the very start: the first frame is as far back as it goes.
    if (*picture == 0 || !seekPicture(run.front()))
        end();
}

bool FrameSeeker::stepOnce()
{
    m_watchdog.start();
    if (!m_pipeline.stepFrame()) {
        end();
        return false;
    }
    m_phase = Stepping{};
    return true;
}

void FrameSeeker::landed(quint64 generation)
{
    // Done before the latest seek or restart: no answer to it.
    if (!m_target || !current(generation))
        return;
    if (std::holds_alternative<Reviving>(m_phase)) {
        m_phase = Idle{};
        const bool searched = std::exchange(m_retargeted, false) ? startSearch() : searchFurtherBack();
        if (!searched)
            end();
        return;
    }
    // Steps go on as their pictures arrive.
    if (!std::holds_alternative<Stepping>(m_phase))
        advance(false);
}

void FrameSeeker::pictureArrived()
{
    if (!std::holds_alternative<Stepping>(m_phase))
        return;
    m_phase = Idle{};
    advance(false);
}

void FrameSeeker::stepEnded(quint64 generation)
{
    if (!std::holds_alternative<Stepping>(m_phase) || !current(generation))
        return;
    m_phase = Idle{};
    advance(true);
}

bool FrameSeeker::decodeFailed(quint64 generation)
{
    if (!m_target)
        return false;
    // From before the latest seek or restart: the pipeline has been flushed
    // since.
    if (!current(generation))
        return true;
    // A seek that landed too close to the end leaves the decoder no key
    // frame before the stream ends, and it says so as an error. The error
    // marks the pipeline's state change as failed, so that the seek never
    // completes: setting the state again clears the mark, and once that is
    // done a seek further back searches afresh.
    const bool awaitingLanding = std::holds_alternative<Landing>(m_phase) || std::holds_alternative<Reviving>(m_phase);
    if (!awaitingLanding || m_reach.fromStart)
        return false;
    switch (m_pipeline.pauseAgain()) {
    case FramePipeline::Pausing::Pending:
        m_phase = Reviving{};
        return true;
    case FramePipeline::Pausing::Done:
        return searchFurtherBack();
    case FramePipeline::Pausing::Failed:
        break;
    }
    return false;
}

void FrameSeeker::heardNothing()
{
    if (!m_target)
        return;
    // A step left unanswered in the search for the last frame came at the
    // stream's end: the picture shown is the last. Any other search left
    // unanswered is tried afresh, once.
    const bool stepping = std::holds_alternative<Stepping>(m_phase);
    m_phase = Idle{};
    if (stepping && isSeekingLast()) {
        advance(true);
        return;
    }
    m_retargeted = false;
    if (std::exchange(m_retried, true) || !startSearch())
        end();
}

void FrameSeeker::end(bool atLastFrame)
{
    const int steps = std::exchange(m_stepsPressed, 0);
    abandon();
    m_ended(steps, atLastFrame);
}

} // namespace media
