#pragma once
// The frame pacer: ticks every frame interval of a 60 Hz screen. Ticks stop
// while it is paused. The waits go through the host's clock: sleeps on the
// real clock, back to back on the virtual one.

#include <memory>

// Refreshes between frames when the link is made: a target of 0 or less counts
// as 30, one above 60 as 60; 60 / target, truncated.
int FrameIntervalForTargetFrameRate(int targetFrameRate);
// When scripts change the target: 1 below 1 or above 60, else 60 / target.
int FrameIntervalForFramerateChange(int framesPerSecond);

class DisplayLink
{
public:
    explicit DisplayLink(int frameInterval);

    int GetFrameInterval() const { return m_FrameInterval; }
    void SetFrameInterval(int frameInterval);
    bool IsPaused() const { return m_Paused; }
    void SetPaused(bool paused) { m_Paused = paused; }

    // Waits for the next tick (unless paused) and answers whether one came.
    bool WaitForTick();
    long long Ticks() const { return m_Ticks; }

private:
    int m_FrameInterval;
    bool m_Paused = false;
    long long m_Ticks = 0;
    double m_LastTick = -1.0;
};
