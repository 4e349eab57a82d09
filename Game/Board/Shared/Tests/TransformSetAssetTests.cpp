/*
 * Checks that a freshly created asset counts as a live engine object and starts with an empty,
 * non-null array.
 */
#include <gtest/gtest.h>

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Board/Shared/TransformSetAsset.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
using TransformSetAssetTest = BoardScene;

TEST_F(TransformSetAssetTest, ANewAssetIsAnEngineObjectWithAnEmptySet)
{
    auto* asset = TavixEngine::ScriptableObject::CreateInstance<TransformSetAsset>();
    ASSERT_NE(asset, nullptr);
    EXPECT_TRUE(TavixEngine::Object::op_Implicit(asset));
    ASSERT_NE(asset->Items, nullptr);
    EXPECT_EQ(asset->Items->get_Length(), 0);
    // The test made this asset itself, outside any game object, so it also destroys it.
    TavixEngine::Object::DestroyImmediate(asset);
}
}  // namespace
}  // namespace BoardTests
