#include "FrameTimes.h"

namespace media {

namespace {

// An hour of video at 60 frames a second: a longer one starts afresh.
constexpr std::size_t mostRemembered = 216'000;

} // namespace

void FrameTimes::beginRun(qint64 trustedFromNs)
{
    m_run.clear();
    m_trustedFromNs = trustedFromNs;
}

void FrameTimes::add(qint64 streamNs)
{
    // A picture handed over twice (a preroll after a pause) is one.
    if (!m_run.empty() && qAbs(streamNs - m_run.back()) < samePictureNs)
        return;
    if (!m_run.empty() && m_run.back() < streamNs && m_run.back() >= m_trustedFromNs) {
        if (m_previous.size() >= mostRemembered)
            m_previous.clear();
        m_previous[streamNs] = m_run.back();
    }
    m_run.push_back(streamNs);
}

std::optional<std::size_t> FrameTimes::firstReaching(qint64 streamNs) const
{
    for (std::size_t i = 0; i < m_run.size(); ++i)
        if (m_run[i] > streamNs - samePictureNs)
            return i;
    return std::nullopt;
}

std::optional<qint64> FrameTimes::before(qint64 streamNs, int frames) const
{
    for (int i = 0; i < frames; ++i) {
        const auto known = m_previous.lower_bound(streamNs - samePictureNs);
        if (known == m_previous.end() || known->first >= streamNs + samePictureNs)
            return std::nullopt;
        streamNs = known->second;
    }
    return streamNs;
}

void FrameTimes::forget()
{
    m_run.clear();
    m_previous.clear();
}

} // namespace media
