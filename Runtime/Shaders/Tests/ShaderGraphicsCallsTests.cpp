#include <gtest/gtest.h>

#include "Runtime/Shaders/ShaderGraphicsCalls.h"

namespace
{
// Grab passes and procedural materials sit above the shaders and fill in the
// shaders' calls from their static constructors: linked without them, a grab
// pass would grab nothing, an instance of a procedural material would be a
// plain material and a new texture limit would leave procedural textures as
// they were.
TEST(ShaderGraphicsCalls, GrabPassesAndProceduralMaterialsFillEveryEntryAtStartUp)
{
    const ShaderGraphicsCalls& calls = GetShaderGraphicsCalls();
    EXPECT_NE(calls.grabPass, nullptr);
    EXPECT_NE(calls.cloneProceduralMaterial, nullptr);
    EXPECT_NE(calls.reloadProceduralMaterials, nullptr);
}
}  // namespace
