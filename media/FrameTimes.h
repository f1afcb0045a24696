#pragma once

#include <QtGlobal>

#include <map>
#include <optional>
#include <vector>

namespace media {

// The stream times of the pictures a video decoded one after another: what
// lets Back find the frame before the one shown by the frames' own times,
// however unevenly they are spaced (a phone records at a varying rate).
class FrameTimes final {
public:
    // Two times this close are the same picture's.
    static constexpr qint64 samePictureNs = 1'000'000;

    // A new run of pictures decoded one after another begins. Pairs are
    // remembered from trustedFromNs on: the first pictures after a landing
    // on a key frame may carry a neighbour's time (an MPEG program stream's).
    void beginRun(qint64 trustedFromNs);
    // The picture decoded next in the run.
    void add(qint64 streamNs);
    const std::vector<qint64>& run() const { return m_run; }
    // Where in the run the first picture at or after the time stands.
    std::optional<std::size_t> firstReaching(qint64 streamNs) const;
    // The picture `frames` before the one at the time, if earlier runs
    // decoded all those between.
    std::optional<qint64> before(qint64 streamNs, int frames) const;
    // Another file: nothing known of it yet.
    void forget();

private:
    std::vector<qint64> m_run;
    qint64 m_trustedFromNs = 0;
    // Each picture's time, and the time of the one decoded just before it.
    std::map<qint64, qint64> m_previous;
};

} // namespace media
