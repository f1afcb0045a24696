/*
 * Adapts the GStreamer pipeline and the video sink's record of deliveries to the frame search's
 * FramePipeline interface: generations, seeks, steps and the duration pass straight to the
 * pipeline, and the last picture is built from the sink's deliveries.
 */
#include "GstFramePipeline.h"

#include "GstPipeline.h"
#include "GstRuntime.h"
#include "VideoFrames.h"

namespace media {

GstFramePipeline::GstFramePipeline(GstPipeline& pipeline, const VideoFrames& video, std::function<void()> readAgain)
    : m_pipeline(pipeline), m_video(video), m_readAgain(std::move(readAgain))
{
}

quint64 GstFramePipeline::generation() const { return m_pipeline.generation(); }

bool GstFramePipeline::seekKeyFrameBefore(qint64 streamNs) { return m_pipeline.seekKeyFrameBefore(streamNs); }

bool GstFramePipeline::readFromStart()
{
    // The callback runs before the pipeline reads from the start.
    m_readAgain();
    return m_pipeline.readFromStart();
}

bool GstFramePipeline::stepFrame() { return m_pipeline.stepFrame(); }

FramePipeline::Pausing GstFramePipeline::pauseAgain()
{
    switch (m_pipeline.pauseAgain()) {
    case GST_STATE_CHANGE_FAILURE:
        return Pausing::Failed;
    // An asynchronous change is still under way, so the search waits for its landing.
    case GST_STATE_CHANGE_ASYNC:
        return Pausing::Pending;
    // Any result other than failure or async, success included, counts as done.
    default:
        return Pausing::Done;
    }
}

std::optional<qint64> GstFramePipeline::durationNs() const { return m_pipeline.durationNs(); }

FramePipeline::Picture GstFramePipeline::lastPicture() const
{
    Picture picture;
    // Before any delivery the stream time stays empty, which the search takes as no picture shown.
    if (m_video.hasDelivered())
        picture.streamNs = m_video.deliveredTime();
    picture.count = m_video.deliveries();
    picture.frameNs = m_video.frameDuration();
    return picture;
}

} // namespace media
