#pragma once
// TavixEngine.QualitySettings: the colour space scripts render in.

#include <cstdint>

#include "Kits/ClassLibrary/SystemObject.h"

namespace TavixEngine
{
enum class ColorSpace : int32_t
{
    Uninitialized = -1,
    Gamma = 0,
    Linear = 1,
};
TAVIX_MANAGED_ENUM(ColorSpace)

#define QUALITY_SETTINGS_MEMBERS(X) X(Method, get_activeColorSpace)

class QualitySettings : public System::Object
{
    TAVIX_MANAGED_CLASS(QualitySettings, System::Object)

    // The player settings' colour space where the device reads and writes
    // sRGB, gamma elsewhere and without player settings.
    static ColorSpace get_activeColorSpace();

    TAVIX_MANAGED_MEMBERS(QUALITY_SETTINGS_MEMBERS)
};

namespace QualitySettingsInternalCalls
{
ColorSpace get_activeColorSpace();
}  // namespace QualitySettingsInternalCalls
}  // namespace TavixEngine
