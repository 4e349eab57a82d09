#pragma once
// TavixEngine.Time: the engine's frame clock as scripts read it. Every property
// is one internal call on the time manager.

#include "Kits/ClassLibrary/SystemObject.h"

namespace TavixEngine
{
class Time : public System::Object
{
    TAVIX_MANAGED_CLASS(Time, System::Object)

    // Seconds since start-up: the frame's, or the fixed step's inside one.
    static float get_time();
    static float get_deltaTime();
    static float get_unscaledTime();
    static float get_unscaledDeltaTime();
    static float get_fixedDeltaTime();
    static float get_timeScale();
    // 0 to 100; anything else is reported and ignored.
    static void set_timeScale(float value);
    static int32_t get_frameCount();
    // Real time now, not the frame's.
    static float get_realtimeSinceStartup();
};

namespace TimeInternalCalls
{
float get_time();
float get_deltaTime();
float get_unscaledTime();
float get_unscaledDeltaTime();
float get_fixedDeltaTime();
float get_timeScale();
void set_timeScale(float value);
int32_t get_frameCount();
float get_realtimeSinceStartup();
}  // namespace TimeInternalCalls
}  // namespace TavixEngine
