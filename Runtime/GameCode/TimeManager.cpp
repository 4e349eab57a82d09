/*
 * Derives game time from a real clock and keeps it in three records: frame time, fixed time and
 * the active time, a copy of whichever of the two is current. Update advances the frame time once
 * per call, limited and scaled. StepFixedTime, called until it returns false, then moves the fixed
 * time up to it in equal steps. ResetTime and DidLoadLevel raise first-step flags that make the
 * next calls use a set step instead of the measured one.
 */
#include "Runtime/GameCode/TimeManager.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Utilities/Logging.h"
#include "Platform/Host/HostTime.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(TimeManager);

namespace
{
// The step of the first frame after a reset, a load or a pause change.
constexpr float kStartUpDeltaTime = 0.02f;
// The fixed step of a new manager.
constexpr float kDefaultFixedDeltaTime = 0.02f;
// The smallest step a frame advances by.
constexpr float kMinimumDeltaTime = 0.00001f;

// Shared by all managers, not held per object.
TimeManager::RealClockFunc s_RealClock = &GetTimeSinceStartup;
}  // namespace

// Zero, negative, tiny and NaN input all give 1, so a frame with time scale 0 has an inverse of 1;
// 0.02 gives 50.
float SafeInverse(float x)
{
    return x > 0.00001f ? 1.0f / x : 1.0f;
}

TimeManager& GetTimeManager()
{
    return *static_cast<TimeManager*>(GetManagerFromContext(kTimeManagerSlot));
}

// Null restores the default clock. The start readings already stored came from the previous clock,
// so ResetTime is needed to measure from the new one.
void TimeManager::SetRealClock(RealClockFunc clock)
{
    s_RealClock = clock != nullptr ? clock : &GetTimeSinceStartup;
}

TimeManager::TimeManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_FixedTime{}, m_FrameTime{}, m_ActiveTime{},
      m_FirstFrame(true), m_FirstStep(true), m_FirstFixedStep(true), m_FrameCount(0),
      m_RenderFrameCount(0), m_ZeroTime(0), m_StartupRealTime(0), m_LevelOffset(0),
      m_RealTimeSinceStartup(0), m_UnscaledDeltaTime(0), m_InFixedStep(false), m_TimeScale(1.0f),
      m_MaximumAllowedTimestep(1.0f / 3.0f)
{
    // Must be set before ResetTime, which divides by it.
    m_FixedTime.deltaTime = kDefaultFixedDeltaTime;
    m_FixedTime.smoothDeltaTime = m_FixedTime.deltaTime;
    ResetTime();
}

// Restarts the clocks and counters but keeps the settings: fixed step, time scale and maximum
// timestep.
void TimeManager::ResetTime()
{
    m_FrameTime.currentTime = 0;
    m_FrameTime.previousTime = 0;
    m_FrameTime.deltaTime = kStartUpDeltaTime;
    m_FrameTime.inverseDeltaTime = 1.0f / kStartUpDeltaTime;
    m_FrameTime.smoothDeltaTime = 0;
    m_FrameTime.smoothingWeight = 0;

    m_FixedTime.currentTime = 0;
    m_FixedTime.previousTime = 0;
    m_FixedTime.inverseDeltaTime = 1.0f / m_FixedTime.deltaTime;

    m_ActiveTime = m_FrameTime;
    m_FirstFrame = true;
    m_FirstStep = true;
    m_FirstFixedStep = true;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;
    // One reading serves both, so frame time and real time start from the same instant.
    m_ZeroTime = m_StartupRealTime = s_RealClock();
    m_RealTimeSinceStartup = 0;
    m_UnscaledDeltaTime = 0;
    m_LevelOffset = 0;
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderFrameCount;

    double now = s_RealClock();
    double sinceStartup = now - m_StartupRealTime;
    // Taken before the early return and the limits below, so it is the true clock difference even
    // on frames where game time stands still.
    m_UnscaledDeltaTime = sinceStartup - m_RealTimeSinceStartup;
    m_RealTimeSinceStartup = sinceStartup;

    if (m_FirstFrame)
    {
        m_FirstFrame = false;
        return;
    }

    double time = m_FrameTime.currentTime;
    double newTime;
    if (m_FirstStep)
    {
        newTime = time + kStartUpDeltaTime * m_TimeScale;
    }
    else
    {
        // m_ZeroTime is the clock reading at which frame time would have been 0, so this is the
        // real time since the last advance. The limit comes before the scale: with a maximum of
        // 1/3, a 0.5 second frame at scale 2 advances by about 0.667. A clock that stands still or
        // runs back still gives the minimum step. At scale 1 the time is read straight from the
        // clock, so rounding does not add up.
        double elapsed = (now - m_ZeroTime) - time;
        if (elapsed > m_MaximumAllowedTimestep)
            newTime = time + m_MaximumAllowedTimestep * m_TimeScale;
        else if (elapsed < 0.00001)
            newTime = time + kMinimumDeltaTime * m_TimeScale;
        else if (std::fabs(m_TimeScale - 1.0f) <= 0.000001f)
            newTime = now - m_ZeroTime;
        else
            newTime = time + static_cast<float>(elapsed) * m_TimeScale;
    }

    m_FrameTime.previousTime = time;
    m_FrameTime.currentTime = newTime;
    m_FrameTime.deltaTime = static_cast<float>(newTime - time);
    m_FrameTime.inverseDeltaTime = SafeInverse(m_FrameTime.deltaTime);

    // From weight 0 the first pass gives weight 0.2 and k = 1, taking the delta whole. The next
    // gives 0.36 and k of about 0.56, and k settles towards 0.2.
    m_FrameTime.smoothingWeight = m_FrameTime.smoothingWeight * 0.8f + 0.2f;
    float k = 0.2f / m_FrameTime.smoothingWeight;
    m_FrameTime.smoothDeltaTime =
        (1.0f - k) * m_FrameTime.smoothDeltaTime + k * m_FrameTime.deltaTime;

    m_ActiveTime = m_FrameTime;
    // Rebased each time, so real time cut off by the limit is dropped rather than caught up later.
    m_ZeroTime = now - newTime;

    if (m_FirstStep)
    {
        m_FirstStep = false;
        // The next smoothing takes the next delta unchanged.
        m_FrameTime.smoothingWeight = 0;
    }
}

// With a step of 0.02 and a frame time of 0.05 after a reset, calls run steps at 0, 0.02 and 0.04,
// then return false since 0.06 is past the frame. The remaining 0.01 counts towards the next
// frame. The false result also switches the active time back to frame time.
bool TimeManager::StepFixedTime()
{
    double next = m_FixedTime.currentTime + m_FixedTime.deltaTime;
    if (next > m_FrameTime.currentTime && !m_FirstFixedStep)
    {
        m_ActiveTime = m_FrameTime;
        m_InFixedStep = false;
        return false;
    }
    // The first step after a reset runs at the current fixed time.
    m_FixedTime.previousTime = m_FixedTime.currentTime;
    if (!m_FirstFixedStep)
        m_FixedTime.currentTime = next;
    m_ActiveTime = m_FixedTime;
    m_InFixedStep = true;
    m_FirstFixedStep = false;
    return true;
}

void TimeManager::DidLoadLevel()
{
    // Frame time runs on across levels; adding this offset to it gives 0 at the load. The flags
    // keep the loading time out of the next delta.
    m_LevelOffset = -m_FrameTime.currentTime;
    m_FirstFrame = true;
    m_FirstStep = true;
}

namespace
{
// Written so that NaN fails too.
bool CheckTimeScale(float scale)
{
    if (scale >= 0.0f && scale <= 100.0f)
        return true;
    ErrorString("Time.timeScale is out of range. Needs to be between 0 and 100.");
    return false;
}
}  // namespace

// A refused value logs an error and leaves the old scale in place.
void TimeManager::SetTimeScale(float scale)
{
    if (CheckTimeScale(scale))
        m_TimeScale = scale;
}

// Reads the clock at each call, so it moves on within a frame, unlike m_RealTimeSinceStartup.
double TimeManager::GetRealtimeSinceStartup() const
{
    return s_RealClock() - m_StartupRealTime;
}

void TimeManager::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    // Transfer handles only the step itself, so the values derived from it are rebuilt here.
    m_FixedTime.inverseDeltaTime = 1.0f / m_FixedTime.deltaTime;
    m_FixedTime.smoothDeltaTime = m_FixedTime.deltaTime;
}

void TimeManager::CheckConsistency()
{
    Super::CheckConsistency();
    ClampFixedDeltaTime();
}

// A step of 0, below 0 or tiny would never catch up with the frame time and
// keep the fixed-step loop running for ever; NaN takes the default step.
void TimeManager::ClampFixedDeltaTime()
{
    float& fixedDelta = m_FixedTime.deltaTime;
    // Has to come before the clamp, which would let NaN through.
    if (std::isnan(fixedDelta))
        fixedDelta = kDefaultFixedDeltaTime;
    fixedDelta = std::clamp(fixedDelta, 0.0001f, 10.0f);
    // Negated so that a NaN maximum is replaced too. A fixed step of 0.5 raises a maximum of 1/3
    // to 0.5.
    if (!(m_MaximumAllowedTimestep >= fixedDelta))
        m_MaximumAllowedTimestep = fixedDelta;
}

template <class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FixedTime.deltaTime, "Fixed Timestep");
    transfer.Transfer(m_MaximumAllowedTimestep, "Maximum Allowed Timestep");
    transfer.Transfer(m_TimeScale, "m_TimeScale");
    // A stored scale the setter would refuse is brought to the nearest bound,
    // NaN to the default scale.
    if constexpr (TransferFunction::IsReading())
    {
        if (!CheckTimeScale(m_TimeScale))
            m_TimeScale = std::isnan(m_TimeScale) ? 1.0f : std::clamp(m_TimeScale, 0.0f, 100.0f);
        // Runs once both timesteps are read, because it may raise the maximum to the fixed step.
        ClampFixedDeltaTime();
    }
}
TAVIX_IMPLEMENT_TRANSFER(TimeManager);
