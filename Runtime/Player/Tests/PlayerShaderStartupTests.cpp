// What the player's graphics start sets up for shaders.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Player/Tests/PlayerTestEngine.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Shaders/DefaultTextures.h"
#include "Runtime/Shaders/PropertyLookup.h"
#include "Runtime/Shaders/ScriptingPropertyID.h"

namespace
{
TEST(PlayerShaderStartup, TheGraphicsStartWritesTheCurrentShaderTime)
{
    // The engine of these tests started its graphics on a null device.
    const Vector4f& written = PlayerTestEngine::ShaderTimeAtGraphicsStart().written;
    const float now = PlayerTestEngine::ShaderTimeAtGraphicsStart().now;
    EXPECT_EQ(written.x, now * 0.05f);
    EXPECT_EQ(written.y, now);
    EXPECT_EQ(written.w, 3.0f * now);
    EXPECT_EQ(Shadron::GetDefaultTexEnv(kTexDimCube).declaredDimension, kTexDimCube);
    EXPECT_EQ(Shadron::GetGlobalMaximumLOD(), INT_MAX);
}

TEST(PlayerShaderStartup, APreloadedCollectionDrawsItsVariantWithItsProgramBeforeTheFirstFrame)
{
    const PlayerTestEngine::WarmUpAtStart& start = PlayerTestEngine::WarmUpAtGraphicsStart();
    EXPECT_TRUE(start.warmedUp);
    // The variant's programs exist and the warm-up's one draw applied them.
    EXPECT_GE(start.programsMade, 1);
    EXPECT_EQ(start.appliedMadePrograms, 1);
    // The frame, pass and draw calls, in order: one frame of its own.
    std::vector<std::string> names;
    for (const std::string& call : start.calls)
    {
        const std::string name = call.substr(0, call.find('('));
        if (name == "BeginFrame" || name == "EndFrame" || name == "SetShadersThreadable" ||
            name == "DrawBuffers")
            names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"BeginFrame", "SetShadersThreadable", "DrawBuffers",
                                               "EndFrame"}))
        << testing::PrintToString(start.calls);
}

// Texture properties without a texture fall back on them from the first frame.
TEST(PlayerShaderStartup, TheGraphicsStartMakesTheBuiltinTextures)
{
    Texture2D* white = GetWhiteTexture();
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->GetName(), std::string("TavixWhite"));
    EXPECT_NE(GetBlackCubeTexture(), nullptr);
    for (int dimension : {kTexDim2D, kTexDimCube, kTexDimAny})
        EXPECT_NE(GetDefaultTextureIDForDimension(dimension), TextureID()) << dimension;
}

TEST(PlayerShaderStartup, ScriptNamesInternAsShaderProperties)
{
    EXPECT_EQ(ScriptingStringToPropertyID(nullptr), -1);
    const int32_t id = ScriptingStringToPropertyID(ScriptingStringNew("_ScriptProperty"));
    EXPECT_EQ(ScriptingStringToPropertyID(ScriptingStringNew("_ScriptProperty")), id);
    EXPECT_EQ(id, FastPropertyName::NameToIndex("_ScriptProperty"));
    EXPECT_EQ(ScriptingStringToPropertyID(ScriptingStringNew("bump")), int32_t(0xC0000007u));
}
}  // namespace
