#include <gtest/gtest.h>

#include "Runtime/Shaders/ShaderGraphicsCalls.h"
#include "Runtime/Shaders/TextureSlotCalls.h"

namespace
{
// Grab passes and procedural materials sit above the shaders and install the
// shaders' calls from their static constructors: linked without them, a grab
// pass would grab nothing, an instance of a procedural material would be a
// plain material and a new texture limit would leave procedural textures as
// they were.
TEST(ShaderGraphicsCalls, GrabPassesAndProceduralMaterialsFillEveryEntryAtStartUp)
{
    EXPECT_STREQ(g_ShaderGraphicsCalls.Installer(), "TavixGraphics");
    EXPECT_NE(g_ShaderGraphicsCalls->grabPass, nullptr);
    EXPECT_STREQ(g_ProceduralMaterialCalls.Installer(), "TavixSubstance");
    EXPECT_NE(g_ProceduralMaterialCalls->cloneProceduralMaterial, nullptr);
    EXPECT_NE(g_ProceduralMaterialCalls->reloadProceduralMaterials, nullptr);
}

// Texture slots read textures only through the graphics library's calls:
// without them binding a texture to a material would stop the program.
TEST(TextureSlotCalls, TexturesFillEveryEntryAtStartUp)
{
    EXPECT_STREQ(g_TextureSlotCalls.Installer(), "TavixGraphics");
    EXPECT_EQ(g_TextureSlotCalls.Filled().fromObject(nullptr), nullptr);
}
}  // namespace
