/*
 * Paces frames against the host clock: each wait aims one interval past the previous deadline, and
 * two free functions turn a frame rate into that interval, counted in 60 Hz refreshes.
 */
#include "Classes/FrontEnd/DisplayLink.h"

#include "Foundation/Utilities/Assert.h"
#include "Platform/Host/HostRunLoop.h"

namespace
{
constexpr double kRefreshRate = 60.0;
}

int FrameIntervalForTargetFrameRate(int targetFrameRate)
{
    int target = targetFrameRate <= 0 ? 30 : targetFrameRate > 60 ? 60 : targetFrameRate;
    // A target of 45 gives 1.33, cut to 1. The clamp to 1..60 above keeps the quotient from
    // falling below 1.
    int interval = static_cast<int>(60.0f / static_cast<float>(target));
    TAVIX_ASSERT(interval >= 1);
    return interval;
}

int FrameIntervalForFramerateChange(int framesPerSecond)
{
    if (framesPerSecond < 1)
        return 1;
    int interval = static_cast<int>(60.0f / static_cast<float>(framesPerSecond));
    return interval < 1 ? 1 : interval;
}

DisplayLink::DisplayLink(int frameInterval) : m_FrameInterval(frameInterval)
{
}

void DisplayLink::SetFrameInterval(int frameInterval)
{
    TAVIX_ASSERT(frameInterval >= 1);
    m_FrameInterval = frameInterval;
}

bool DisplayLink::WaitForTick()
{
    if (m_Paused)
        return false;
    double now = HostClockSeconds();
    // Counting from the last deadline keeps small delays from adding up. The negative start value
    // makes the first tick fall one interval from now.
    double next = (m_LastTick < 0.0 ? now : m_LastTick) + m_FrameInterval / kRefreshRate;
    // A frame that ran long drops the ticks it covered instead of queueing them.
    if (next < now && HostGetClock() == HostClockKind::kReal)
        next = now;
    HostWaitUntil(next);
    m_LastTick = next;
    ++m_Ticks;
    return true;
}
