// The goal icon tables: the first entry of a kind and variant, and its
// sprites taken from the board's asset group once and kept.

#include <gtest/gtest.h>

#include "Game/Screens/Widgets/AssetGroupCache.h"
#include "Game/Screens/Widgets/Tests/ScreenScene.h"
#include "Game/Screens/Widgets/TileIcons.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace ScreenTests
{
namespace
{
using TileIconsTest = ScreenScene;

TEST_F(TileIconsTest, TheFirstEntryOfKindAndVariantLoadsItsSpritesFromTheBoardGroupOnce)
{
    auto* table = TavixEngine::ScriptableObject::CreateInstance<PieceIconTable>();
    EXPECT_EQ(table->Find(1, 0), nullptr);
    const int32_t shapes[][2] = {{1, 0}, {1, 2}, {1, 2}};
    table->Entries = System::ArrayOf<TileIcon*>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        TileIcon* icon = table->Entries->Data()[i] = New<TileIcon>();
        icon->Kind = shapes[i][0];
        icon->Variant = shapes[i][1];
        icon->IconName = System::String::New("red");
        icon->SecondIconName = System::String::New("missing");
    }
    TileIcon* found = table->Find(1, 2);
    EXPECT_EQ(found, table->Entries->Data()[1]);
    EXPECT_EQ(table->Find(2, 0), nullptr);

    // The board group holds one sprite, as a load of its folder left it.
    ::Object* engine =
        CreateObjectFromClassID(ClassID(Sprite), 0, kMemBaseObject, kCreateObjectDefault);
    auto* sprite = static_cast<TavixEngine::Sprite*>(GetOrCreateScriptingObject(engine));
    AssetGroupCache* cache = AssetGroupCache::get_Instance();
    cache->Groups = New<GroupMap>();
    auto* sprites = New<SpriteMap>();
    sprites->set_Item(System::String::New("red"), sprite);
    cache->Groups->set_Item(AssetGroup::Board, sprites);
    EXPECT_EQ(found->GetIcon(), sprite);
    EXPECT_EQ(found->Icon, sprite);
    EXPECT_EQ(found->GetSecondIcon(), nullptr);
    // Kept: the group may go, the icon stays.
    sprites->Clear();
    EXPECT_EQ(found->GetIcon(), sprite);
    DestroySingleObject(engine);
    TavixEngine::Object::DestroyImmediate(table);
}
}  // namespace
}  // namespace ScreenTests
