#pragma once
// TimeManager: the engine's clocks. The frame time advances once per player-loop
// step, the fixed time follows it in equal steps, and the active time is what
// every reader of "the current time" sees: the frame's values outside fixed
// steps and the fixed step's values inside them.

#include "Runtime/ObjectModel/GameManager.h"

// 1 / x when x > 0.00001, else 1.
float SafeInverse(float x);

class TimeManager : public GlobalGameManager
{
    TAVIX_DECLARE_OBJECT_CLASS(TimeManager, GlobalGameManager)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit TimeManager(MemLabelIdentifier label, ObjectCreationMode mode);

    void OnAfterLoad(AwakeMode awakeMode) override;
    void CheckConsistency() override;

    // One frame advance; first in every player-loop step.
    virtual void Update();

    // One fixed step when due; the player loop repeats it until it answers false.
    bool StepFixedTime();
    // Back to the start state: times 0, the first frame only counts.
    void ResetTime();
    // After a single scene load: the next update only counts the frame, the one
    // after it advances by a fixed 0.02 seconds times the scale.
    void DidLoadLevel();
    // The next update advances by a fixed 0.02 seconds times the scale.
    void SetFirstStepFlag() { m_FirstStep = true; }

    // Accepts 0 to 100 inclusive; anything else is reported and ignored.
    void SetTimeScale(float scale);
    float GetTimeScale() const { return m_TimeScale; }

    // The active clock.
    double GetCurTime() const { return m_ActiveTime.currentTime; }
    float GetDeltaTime() const { return m_ActiveTime.deltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.smoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.inverseDeltaTime; }
    bool IsInFixedStep() const { return m_InFixedStep; }

    double GetFrameTime() const { return m_FrameTime.currentTime; }
    double GetFixedTime() const { return m_FixedTime.currentTime; }
    float GetFixedDeltaTime() const { return m_FixedTime.deltaTime; }
    float GetMaximumAllowedTimestep() const { return m_MaximumAllowedTimestep; }

    int GetFrameCount() const { return m_FrameCount; }
    int GetRenderFrameCount() const { return m_RenderFrameCount; }
    // Minus the frame time at the last level load: current time + offset is the
    // time since that load.
    double GetLevelOffset() const { return m_LevelOffset; }

    // Real time since start-up at the last update, and the real time between the
    // last two updates.
    double GetUnscaledTime() const { return m_RealTimeSinceStartup; }
    double GetUnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
    // Real time now since the last reset.
    double GetRealtimeSinceStartup() const;

    // The real clock in seconds. The platform's monotonic clock unless replaced,
    // for example by a virtual clock that advances a fixed step per frame; null
    // puts the platform's back.
    using RealClockFunc = double (*)();
    static void SetRealClock(RealClockFunc clock);

protected:
    ~TimeManager() override = default;

private:
    friend struct TimeManagerTestAccess;

    // The fixed step into [0.0001, 10] (NaN: the default 0.02); the maximum
    // allowed timestep raised to at least it.
    void ClampFixedDeltaTime();

    struct TimeHolder
    {
        double currentTime;
        double previousTime;
        float deltaTime;
        float smoothDeltaTime;
        float smoothingWeight;
        float inverseDeltaTime;
    };

    TimeHolder m_FixedTime;
    TimeHolder m_FrameTime;
    TimeHolder m_ActiveTime;
    bool m_FirstFrame;
    bool m_FirstStep;
    bool m_FirstFixedStep;
    int m_FrameCount;
    int m_RenderFrameCount;
    double m_ZeroTime;
    double m_StartupRealTime;
    double m_LevelOffset;
    double m_RealTimeSinceStartup;
    double m_UnscaledDeltaTime;
    bool m_InFixedStep;
    float m_TimeScale;
    float m_MaximumAllowedTimestep;
};

TimeManager& GetTimeManager();
