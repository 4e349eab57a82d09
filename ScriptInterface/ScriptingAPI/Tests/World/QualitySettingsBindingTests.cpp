// The colour space scripts read: the player settings' where the device reads
// and writes sRGB, gamma elsewhere.

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Streaming/PlayerSettings.h"
#include "ScriptInterface/ScriptingAPI/QualitySettings.h"

namespace
{
using TavixEngine::ColorSpace;
using TavixEngine::QualitySettings;

TEST(QualitySettingsBinding, ActiveColorSpaceNeedsSRGBReadsAndWrites)
{
    // The capabilities are shared by the whole process, so the old value is put back at the end.
    // The checks in between do not abort the test, so the restoring line is reached even when one
    // fails.
    const bool savedSRGB = GetGraphicsCaps().supportsSRGBWrite;
    struct Case
    {
        bool srgb;
        int32_t settingsColorSpace;
        ColorSpace answer;
    } cases[] = {
        {true, 1, ColorSpace::Linear},
        {true, 0, ColorSpace::Gamma},
        {false, 1, ColorSpace::Gamma},
    };
    {
        // Fills the manager slot for this block; after it the getter runs without player settings.
        ScopedManager<PlayerSettings> settings(kPlayerSettingsSlot);
        for (const Case& c : cases)
        {
            GetGraphicsCaps().supportsSRGBWrite = c.srgb;
            settings->m_ActiveColorSpace = c.settingsColorSpace;
            EXPECT_EQ(QualitySettings::get_activeColorSpace(), c.answer)
                << c.srgb << " " << c.settingsColorSpace;
        }
    }
    // With sRGB supported, the gamma answer can come only from the missing settings.
    GetGraphicsCaps().supportsSRGBWrite = true;
    EXPECT_EQ(QualitySettings::get_activeColorSpace(), ColorSpace::Gamma);  // no settings
    GetGraphicsCaps().supportsSRGBWrite = savedSRGB;
}
}  // namespace
