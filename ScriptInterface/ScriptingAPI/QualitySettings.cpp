/*
 * Tells scripts the active colour space, read afresh from the player settings and the graphics
 * capabilities on each call.
 */
#include "ScriptInterface/ScriptingAPI/QualitySettings.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Streaming/PlayerSettings.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
ColorSpace QualitySettings::get_activeColorSpace()
{
    return InternalCall(QualitySettings_get_activeColorSpace)();
}

namespace QualitySettingsInternalCalls
{
ColorSpace get_activeColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // Settings that ask for Linear still give Gamma on a device without sRGB writes. Past this
    // test settings is non-null, which the next read needs.
    if (settings == nullptr || !GetGraphicsCaps().supportsSRGBWrite)
        return ColorSpace::Gamma;
    // The stored number maps straight onto the enum, so 1 becomes Linear.
    return ColorSpace(settings->m_ActiveColorSpace);
}
}  // namespace QualitySettingsInternalCalls

TAVIX_MANAGED_ENUM_METADATA(ColorSpace, "TavixEngine", "TavixEngine", "ColorSpace");
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::QualitySettings, "TavixEngine", "TavixEngine",
                                 "QualitySettings", QUALITY_SETTINGS_MEMBERS);
