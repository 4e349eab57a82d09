// The picture catalogues' lookups and a picture loaded on first use.

#include <gtest/gtest.h>

#include "Game/Data/Content/PictureCatalog.h"
#include "Game/Data/Levels/Tests/LevelScene.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace DataTests
{
using namespace Game::Data;

namespace
{
using PictureCatalogTest = LevelScene;

// Runs on a derived catalogue, so it also covers the lookups being inherited from PictureCatalog.
TEST_F(PictureCatalogTest, LookupsFindTheFirstEntryOfAKeyAndNothingWithoutEntries)
{
    auto* catalog = NewAsset<AvatarCatalog>();
    EXPECT_EQ(catalog->Find(Str("a")), nullptr);
    EXPECT_EQ(catalog->GetKeys(), nullptr);
    // An empty array must give null just as a missing one does, not an empty list.
    catalog->Entries = NamedPictureArray::New(0);
    EXPECT_EQ(catalog->GetKeys(), nullptr);
    catalog->Entries = NamedPictureArray::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        catalog->Entries->Data()[i] = New<NamedPicture>();
        // The keys become "a", "b", "a", with the duplicate last so that taking the first match
        // can be told from taking the last.
        catalog->Entries->Data()[i]->Key = Str(i == 2 ? "a" : i == 0 ? "a" : "b");
        catalog->Entries->Data()[i]->PictureName = Str(i == 0 ? "first" : "other");
    }
    EXPECT_EQ(catalog->Find(Str("a")), catalog->Entries->Data()[0]);
    EXPECT_EQ(catalog->Find(Str("b")), catalog->Entries->Data()[1]);
    EXPECT_EQ(catalog->Find(nullptr), nullptr);
    EXPECT_EQ(catalog->Find(Str("A")), nullptr);  // ordinal
    TextList* keys = catalog->GetKeys();
    // Duplicate keys are kept: three entries give three keys although two are distinct.
    ASSERT_EQ(keys->get_Count(), 3);
    EXPECT_EQ(Utf8(keys->get_Item(1)), "b");
    EXPECT_EQ(catalog->GetPicture(Str("c")), nullptr);
}

TEST_F(PictureCatalogTest, AMissingPictureIsNullAndLoadedOnceItExists)
{
    auto* catalog = NewAsset<UserPictureCatalog>();
    catalog->Entries = NamedPictureArray::New(1);
    catalog->Entries->Data()[0] = New<NamedPicture>();
    catalog->Entries->Data()[0]->Key = Str("Bo");
    catalog->Entries->Data()[0]->PictureName = Str("bo");
    // Nothing is registered under the path yet. The failed load must not be remembered, or the
    // later call could not succeed.
    EXPECT_EQ(catalog->GetPicture(Str("Bo")), nullptr);
    ::Object* engine =
        CreateObjectFromClassID(ClassID(Sprite), 0, kMemBaseObject, kCreateObjectDefault);
    auto* sprite = static_cast<TavixEngine::Sprite*>(GetOrCreateScriptingObject(engine));
    // The path has to equal the one GetPicture builds, here "UserPictures/bo".
    AddResource((std::string(kPicturePathPrefix) + "bo").c_str(), sprite);
    EXPECT_EQ(catalog->GetPicture(Str("Bo")), sprite);  // tried again
    // With the resources gone, the sprite can come only from the entry's Picture field.
    RemoveResources();
    EXPECT_EQ(catalog->GetPicture(Str("Bo")), sprite);  // kept
    // The test created the engine object itself and destroys it last, since a destroyed picture
    // would no longer count as live.
    DestroySingleObject(engine);
}
}  // namespace
}  // namespace DataTests
