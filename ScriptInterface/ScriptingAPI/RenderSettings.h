#pragma once
// TavixEngine.RenderSettings: the scene's fog as scripts read it.

#include <cstdint>

#include "Kits/ClassLibrary/SystemObject.h"

namespace TavixEngine
{
enum class FogMode : int32_t
{
    Linear = 1,
    Exponential = 2,
    ExponentialSquared = 3,
};
TAVIX_MANAGED_ENUM(FogMode)

#define RENDER_SETTINGS_MEMBERS(X)                                                                 \
    X(Methods, get_fogMode, get_fogDensity, get_fogStartDistance, get_fogEndDistance)

class RenderSettings : public System::Object
{
    TAVIX_MANAGED_CLASS(RenderSettings, System::Object)

    // The scene's stored values (0 without render settings).
    static FogMode get_fogMode();
    static float get_fogDensity();
    static float get_fogStartDistance();
    static float get_fogEndDistance();

    TAVIX_MANAGED_MEMBERS(RENDER_SETTINGS_MEMBERS)
};

namespace RenderSettingsInternalCalls
{
FogMode get_fogMode();
float get_fogDensity();
float get_fogStartDistance();
float get_fogEndDistance();
}  // namespace RenderSettingsInternalCalls
}  // namespace TavixEngine
