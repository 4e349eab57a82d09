// What the player's graphics start sets up for shaders.

#include <gtest/gtest.h>

#include <climits>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/Tests/PlayerTestEngine.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertyLookup.h"
#include "Runtime/Shaders/ScriptingPropertyID.h"

namespace
{
// Both values were captured while the test environment started the engine, so nothing that other
// tests do to the time since then matters here.
TEST(PlayerShaderStartup, TheGraphicsStartWritesTheCurrentShaderTime)
{
    // The engine of these tests started its graphics on a null device.
    const Vector4f& written = PlayerTestEngine::ShaderTimeAtGraphicsStart().written;
    const float now = PlayerTestEngine::ShaderTimeAtGraphicsStart().now;
    // The comparisons are exact, so the start must use the same float products: a time of 2 gives
    // y = 2 and w = 6.
    EXPECT_EQ(written.x, now * 0.05f);
    EXPECT_EQ(written.y, now);
    EXPECT_EQ(written.w, 3.0f * now);
    EXPECT_EQ(Shadron::GetDefaultTexEnv(kTexDimCube).declaredDimension, kTexDimCube);
    EXPECT_EQ(Shadron::GetGlobalMaximumLOD(), INT_MAX);
}

TEST(PlayerShaderStartup, ScriptNamesInternAsShaderProperties)
{
    EXPECT_EQ(ScriptingStringToPropertyID(nullptr), -1);
    // Two separate managed strings with equal text must share one id, and it is the id that native
    // code gets for that name.
    const int32_t id = ScriptingStringToPropertyID(ScriptingStringNew("_ScriptProperty"));
    EXPECT_EQ(ScriptingStringToPropertyID(ScriptingStringNew("_ScriptProperty")), id);
    EXPECT_EQ(id, FastPropertyName::NameToIndex("_ScriptProperty"));
    // As a signed number this id is -1073741817, so a negative id alone does not mean failure;
    // null gives exactly -1.
    EXPECT_EQ(ScriptingStringToPropertyID(ScriptingStringNew("bump")), int32_t(0xC0000007u));
}
}  // namespace
