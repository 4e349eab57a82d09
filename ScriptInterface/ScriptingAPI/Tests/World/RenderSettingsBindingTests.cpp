// The scene's fog as scripts read it: the render settings' stored values,
// whether fog is on or not, and zeros without render settings.

#include <gtest/gtest.h>

#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "ScriptInterface/ScriptingAPI/RenderSettings.h"

namespace
{
using TavixEngine::FogMode;

TEST(RenderSettingsBinding, TheFogGettersReturnTheStoredValues)
{
    Object* previous = GetManagerPtrFromContext(kRenderSettingsSlot);
    {
        ScopedManager<::RenderSettings> settings(kRenderSettingsSlot);
        settings->m_Fog = false;
        settings->m_FogMode = 1;
        settings->m_FogDensity = 0.25f;
        settings->m_LinearFogStart = 3.0f;
        settings->m_LinearFogEnd = 40.0f;
        EXPECT_EQ(TavixEngine::RenderSettings::get_fogMode(), FogMode::Linear);
        EXPECT_EQ(TavixEngine::RenderSettings::get_fogDensity(), 0.25f);
        EXPECT_EQ(TavixEngine::RenderSettings::get_fogStartDistance(), 3.0f);
        EXPECT_EQ(TavixEngine::RenderSettings::get_fogEndDistance(), 40.0f);
    }
    EXPECT_EQ(int(TavixEngine::RenderSettings::get_fogMode()), 0);
    EXPECT_EQ(TavixEngine::RenderSettings::get_fogEndDistance(), 0.0f);
    SetManagerInContext(kRenderSettingsSlot, previous);
}
}  // namespace
