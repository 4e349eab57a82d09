/*
 * Hands the time manager's values to scripts. A property of Time makes an internal call, which
 * ends in the function of the same name in TimeInternalCalls; nothing is cached here, so the time
 * manager holds the state.
 */
#include "ScriptInterface/ScriptingAPI/Time.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GameCode/TimeManager.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
float Time::get_time()
{
    return InternalCall(Time_get_time)();
}

float Time::get_deltaTime()
{
    return InternalCall(Time_get_deltaTime)();
}

float Time::get_unscaledTime()
{
    return InternalCall(Time_get_unscaledTime)();
}

float Time::get_unscaledDeltaTime()
{
    return InternalCall(Time_get_unscaledDeltaTime)();
}

float Time::get_fixedDeltaTime()
{
    return InternalCall(Time_get_fixedDeltaTime)();
}

float Time::get_timeScale()
{
    return InternalCall(Time_get_timeScale)();
}

void Time::set_timeScale(float value)
{
    InternalCall(Time_set_timeScale)(value);
}

int32_t Time::get_frameCount()
{
    return InternalCall(Time_get_frameCount)();
}

float Time::get_realtimeSinceStartup()
{
    return InternalCall(Time_get_realtimeSinceStartup)();
}

namespace TimeInternalCalls
{
float get_time()
{
    // Narrowed to float, which has 24 significant bits: past 131072 seconds, about 36 hours,
    // neighbouring values lie 1/64 second apart. Add up get_deltaTime instead of subtracting two
    // late times.
    return static_cast<float>(GetTimeManager().GetCurTime());
}

float get_deltaTime()
{
    return GetTimeManager().GetDeltaTime();
}

float get_unscaledTime()
{
    return static_cast<float>(GetTimeManager().GetUnscaledTime());
}

float get_unscaledDeltaTime()
{
    return static_cast<float>(GetTimeManager().GetUnscaledDeltaTime());
}

float get_fixedDeltaTime()
{
    return GetTimeManager().GetFixedDeltaTime();
}

float get_timeScale()
{
    return GetTimeManager().GetTimeScale();
}

void set_timeScale(float value)
{
    // The value goes on unchecked; the range is enforced behind SetTimeScale.
    GetTimeManager().SetTimeScale(value);
}

int32_t get_frameCount()
{
    return GetTimeManager().GetFrameCount();
}

float get_realtimeSinceStartup()
{
    // Read at the moment of the call, so two reads within one frame can differ.
    return static_cast<float>(GetTimeManager().GetRealtimeSinceStartup());
}
}  // namespace TimeInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Time, "TavixEngine", "TavixEngine", "Time",
                                 TAVIX_NO_MEMBERS);
