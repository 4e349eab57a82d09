// Sprites served by asset group from a resource folder stored in a file that
// loads on demand, so that every load and unload is visible in memory.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Game/Screens/Widgets/Tests/ScreenScene.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mono/ScriptObjectQueries.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Streaming/ResourceManager.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestPersistentManager.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace ScreenTests
{
namespace
{
// The stored objects: path ID, resource path and object name. Path ID 1 is
// the sprites' texture, which lies in the folder too.
struct Stored
{
    int64_t pathID;
    const char* path;
    const char* name;
};
const Stored kStored[] = {
    {2, "sprites/board/red", "red"},
    {3, "sprites/board/blue", "blue"},
    {4, "sprites/board/pieces/green", "green"},
    {5, "sprites/board/spare/red", "red"},  // a second of the name, later in the folder
    {6, "sprites/other/yellow", "yellow"},  // outside the folder
    {7, "sprites/board/late", "late"},      // listed only when a test adds it
};

class AssetGroupCacheTest : public ScreenScene
{
protected:
    void SetUp() override
    {
        ScreenScene::SetUp();
        auto newObject = [](int classID)
        { return CreateObjectFromClassID(classID, 0, kMemBaseObject, kCreateObjectDefault); };
        auto* texture = static_cast<Texture2D*>(newObject(ClassID(Texture2D)));
        texture->SetName("atlas");
        // Six 4 x 4 cells of one colour each, side by side.
        texture->InitTexture(24, 4, kTexFormatRGBA32, 0, 1, 0);
        uint8_t* pixels = texture->GetPixelData()->GetData();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 24; ++x)
            {
                uint8_t* p = pixels + (y * 24 + x) * 4;
                const int cell = x / 4;
                const uint8_t rgba[4] = {uint8_t(cell * 40), uint8_t(255 - cell * 40),
                                         uint8_t(x * 10), 255};
                std::memcpy(p, rgba, 4);
            }
        texture->Apply();

        SerializedFileContents file{m_Folder / "sprites.assets", {{1, texture}}};
        std::vector<::Object*> made{texture};
        for (const Stored& stored : kStored)
        {
            auto* sprite = static_cast<::Sprite*>(newObject(ClassID(Sprite)));
            sprite->SetName(stored.name);
            sprite->Initialize(texture, Rectf(float(stored.pathID - 2) * 4, 0, 4, 4),
                               Vector2f(0.5f, 0.5f), 0, kSpriteMeshTypeFullRect,
                               Vector4f(0, 0, 0, 0), 100.0f);
            file.objects.push_back({stored.pathID, sprite});
            made.push_back(sprite);
        }
        EXPECT_TRUE(WriteSerializedFiles(&file, 1, false));
        for (::Object* object : made)
            DestroySingleObject(object);

        m_Resources = static_cast<ResourceManager*>(newObject(ClassID(ResourceManager)));
        m_Resources->m_Container.push_back({"sprites/board/atlas", PPtr<::Object>(ID(1))});
        for (const Stored& stored : kStored)
            if (stored.pathID != 7)
                m_Resources->m_Container.push_back(
                    {stored.path, PPtr<::Object>(ID(stored.pathID))});
        m_Resources->SortEntries();
        m_Previous = GetManagerPtrFromContext(kResourceManagerSlot);
        SetManagerInContext(kResourceManagerSlot, m_Resources);
    }
    void TearDown() override
    {
        SetManagerInContext(kResourceManagerSlot, m_Previous);
        DestroySingleObject(m_Resources);
        ScreenScene::TearDown();
    }

    int ID(int64_t pathID) const
    {
        return GetPersistentManager().PathIDToInstanceID(m_Folder / "sprites.assets", pathID);
    }
    // Which of the stored sprites are in memory, by path ID.
    std::vector<int64_t> Loaded() const
    {
        std::vector<int64_t> loaded;
        for (const Stored& stored : kStored)
            if (::Object::IDToPointer(ID(stored.pathID)) != nullptr)
                loaded.push_back(stored.pathID);
        return loaded;
    }
    static TavixEngine::Sprite* Get(AssetGroup group, const char* name)
    {
        return AssetGroupCache::get_Instance()->GetSprite(group, System::String::New(name));
    }
    static std::string DuplicateWarning()
    {
        return std::string(kDuplicateSpriteHead) + "red" + kDuplicateSpriteMiddle +
               AssetGroupCache::PathOf(AssetGroup::Board)->ToUTF8() + kDuplicateSpriteTail;
    }

    TestPersistentManager m_Persistent;
    TestTempDirectory m_Folder;
    ResourceManager* m_Resources = nullptr;
    ::Object* m_Previous = nullptr;
};

using Loads = std::vector<int64_t>;

TEST_F(AssetGroupCacheTest, TheBoardGroupLoadsItsFolderOnceAndKeepsTheFirstOfAName)
{
    EXPECT_EQ(AssetGroupCache::PathOf(AssetGroup::None), nullptr);
    EXPECT_EQ(Loaded(), Loads{});
    TestLog::ExpectWarning(DuplicateWarning());
    TavixEngine::Sprite* red = Get(AssetGroup::Board, "red");
    // The whole folder at once, sprites below it included; the texture is no sprite.
    EXPECT_EQ(Loaded(), (Loads{2, 3, 4, 5}));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(ScriptingObjectGetEnginePtr(red)->GetInstanceID(), ID(2));
    ASSERT_NE(Get(AssetGroup::Board, "green"), nullptr);
    EXPECT_EQ(Get(AssetGroup::Board, "green")->get_name()->ToUTF8(), "green");
    EXPECT_EQ(Get(AssetGroup::Board, "yellow"), nullptr);
    EXPECT_EQ(Get(AssetGroup::Board, "atlas"), nullptr);

    // Served from memory from now on: a sprite added to the folder is not
    // seen, and one unloaded behind the cache's back does not come back.
    m_Resources->m_Container.push_back({"sprites/board/late", PPtr<::Object>(ID(7))});
    m_Resources->SortEntries();
    UnloadAssetObject(::Object::IDToPointer(ID(3)));
    EXPECT_EQ(Get(AssetGroup::Board, "late"), nullptr);
    EXPECT_EQ(Get(AssetGroup::Board, "red"), red);
    EXPECT_EQ(Loaded(), (Loads{2, 4, 5}));
}

TEST_F(AssetGroupCacheTest, GroupsWithoutAFolderGiveNothingAndLoadNothing)
{
    AssetGroupCache* cache = AssetGroupCache::get_Instance();
    for (AssetGroup group : {AssetGroup::None, AssetGroup(2), AssetGroup(-1)})
    {
        EXPECT_EQ(Get(group, "red"), nullptr);
        EXPECT_EQ(cache->GetGroup(group), nullptr);
        cache->UnloadGroup(group);
    }
    EXPECT_EQ(Loaded(), Loads{});
}

TEST_F(AssetGroupCacheTest, UnloadingAGroupFreesItsSpritesAndTheNextAskReloadsThem)
{
    AssetGroupCache* cache = AssetGroupCache::get_Instance();
    TestLog::ExpectWarning(DuplicateWarning());
    cache->UnloadGroup(AssetGroup::Board);  // never loaded: loaded, then unloaded
    EXPECT_EQ(Loaded(), Loads{5});          // the left-out duplicate is not the cache's
    EXPECT_FALSE(cache->Groups->ContainsKey(AssetGroup::Board));

    TestLog::ExpectWarning(DuplicateWarning());
    TavixEngine::Sprite* blue = Get(AssetGroup::Board, "blue");
    EXPECT_EQ(Loaded(), (Loads{2, 3, 4, 5}));
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->get_rect().m_XMin, 4.0f);  // read again from its file

    cache->UnloadGroup(AssetGroup::Board);
    EXPECT_EQ(Loaded(), Loads{5});
}
}  // namespace
}  // namespace ScreenTests
