/*
 * Gives scripts read access to the fog values stored in the engine's render settings. The class
 * methods forward through InternalCall, and the functions in RenderSettingsInternalCalls fetch the
 * settings pointer anew on each call and read one field. Nothing is cached here, so a script sees
 * the values of whichever settings are current.
 */
#include "ScriptInterface/ScriptingAPI/RenderSettings.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
FogMode RenderSettings::get_fogMode()
{
    return InternalCall(RenderSettings_get_fogMode)();
}

float RenderSettings::get_fogDensity()
{
    return InternalCall(RenderSettings_get_fogDensity)();
}

float RenderSettings::get_fogStartDistance()
{
    return InternalCall(RenderSettings_get_fogStartDistance)();
}

float RenderSettings::get_fogEndDistance()
{
    return InternalCall(RenderSettings_get_fogEndDistance)();
}

namespace RenderSettingsInternalCalls
{
FogMode get_fogMode()
{
    const ::RenderSettings* settings = GetRenderSettingsPtr();
    // The fallback 0 matches none of the FogMode enumerators, so code that switches on the mode
    // must allow for it.
    return FogMode(settings != nullptr ? settings->m_FogMode : 0);
}

float get_fogDensity()
{
    const ::RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->m_FogDensity : 0.0f;
}

float get_fogStartDistance()
{
    // The stored distance is returned whatever the fog mode is; the mode is not consulted here.
    const ::RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->m_LinearFogStart : 0.0f;
}

float get_fogEndDistance()
{
    const ::RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->m_LinearFogEnd : 0.0f;
}
}  // namespace RenderSettingsInternalCalls

TAVIX_MANAGED_ENUM_METADATA(FogMode, "TavixEngine", "TavixEngine", "FogMode");
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::RenderSettings, "TavixEngine", "TavixEngine",
                                 "RenderSettings", RENDER_SETTINGS_MEMBERS);
