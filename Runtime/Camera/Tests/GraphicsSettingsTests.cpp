/*
 * Checks a graphics settings object from its defaults through its stored bytes and type tree to a
 * reset. One object is carried through the whole test, so each stage starts from the values the
 * one before it left.
 */
#include <gtest/gtest.h>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"

namespace
{
TEST(GraphicsSettings, DefaultsAndStoredForm)
{
    GraphicsSettings* settings = NewObjectOfClass<GraphicsSettings>();
    EXPECT_EQ(settings->m_Deferred.m_Mode, 1);
    EXPECT_TRUE(settings->m_LegacyDeferred.m_Shader.IsNull());
    // The stored order is mode and shader reference for m_Deferred, the same for m_LegacyDeferred,
    // then the two shader lists. An empty list is just its zero count.
    CheckObjectStoredForm(*settings, [](ByteBuilder& b)
                          { b.I32(1).Reference(0, 0).I32(1).Reference(0, 0).U32(0).U32(0); });

    settings->m_Deferred.m_Mode = 2;
    settings->m_Deferred.m_Shader.SetInstanceID(5);
    settings->m_LegacyDeferred.m_Mode = 0;
    settings->m_AlwaysIncludedShaders = {PPtr<Object>(6), PPtr<Object>(7)};
    settings->m_PreloadedShaders = {PPtr<Object>(8)};
    CheckObjectStoredForm(*settings,
                          [](ByteBuilder& b)
                          {
                              b.I32(2).Reference(5, 0).I32(0).Reference(0, 0);
                              // A list is stored as its count followed by its references.
                              b.U32(2).Reference(6, 0).Reference(7, 0).U32(1).Reference(8, 0);
                          });

    TypeTree tree;
    GenerateObjectTypeTree(*settings, tree, kNoTransferOptions);
    EXPECT_EQ(tree.GetNode(0).version, 3);
    EXPECT_EQ(NodeAt(tree, "m_Deferred"), "BuiltinShaderSettings");
    EXPECT_EQ(NodeAt(tree, "m_LegacyDeferred.m_Shader"), "PPtr<Shader>");
    EXPECT_EQ(NodeAt(tree, "m_AlwaysIncludedShaders.Array.data"), "PPtr<Shader>");
    EXPECT_EQ(NodeAt(tree, "m_PreloadedShaders.Array.data"), "PPtr<ShaderVariantCollection>");

    // Resetting from the context restores the modes and keeps the shaders.
    settings->ResetFromContext();
    // The modes were 2 and 0 before the reset, so both had to change to reach 1.
    EXPECT_EQ(settings->m_Deferred.m_Mode, 1);
    EXPECT_EQ(settings->m_LegacyDeferred.m_Mode, 1);
    EXPECT_EQ(settings->m_Deferred.m_Shader.GetInstanceID(), 5);
    DestroySingleObject(settings);
}
}  // namespace
