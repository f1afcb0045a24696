#pragma once

#include "FrameSeeker.h"

#include <functional>

namespace media {

class GstPipeline;
class VideoFrames;

// What the frame search sees of a device: its pipeline, and the pictures
// its sink hands to the video window.
class GstFramePipeline final : public FramePipeline {
public:
    // readAgain: told when the stream is read again from the start.
    GstFramePipeline(GstPipeline& pipeline, const VideoFrames& video, std::function<void()> readAgain);

    quint64 generation() const override;
    bool seekKeyFrameBefore(qint64 streamNs) override;
    bool readFromStart() override;
    bool stepFrame() override;
    Pausing pauseAgain() override;
    std::optional<qint64> durationNs() const override;
    Picture lastPicture() const override;

private:
    GstPipeline& m_pipeline;
    const VideoFrames& m_video;
    std::function<void()> m_readAgain;
};

} // namespace media
