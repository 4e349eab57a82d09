/*
 * Checks the lookups that turn numbers and names into level assets: path joining, prefab entries
 * by level number, the catalogue base's group assets and the sprite cache. The loading tests
 * register resources, ask once, then remove or add resources and ask again, so the second answer
 * shows what was kept from the first. Misses are kept just like hits.
 */
#include <gtest/gtest.h>

#include "Game/Board/Controller/LevelCatalogBase.h"
#include "Game/Board/Shared/PathUtil.h"
#include "Game/Data/Levels/AssetCache.h"
#include "Game/Data/Levels/Tests/LevelScene.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Data;

namespace
{
using LevelAssetsTest = LevelScene;

// Without a prefab the entry can still be found by its number, but leads to null.
LevelPrefabEntry* Entry(int32_t number, TavixEngine::GameObject* prefab = nullptr)
{
    auto* entry = New<LevelPrefabEntry>();
    entry->Number = number;
    entry->Prefab = prefab;
    return entry;
}

TEST_F(LevelAssetsTest, PathsJoinAndNormalise)
{
    struct Row
    {
        const char* first;
        const char* second;
        const char* joined;
    };
    // Either kind of slash ends up as a single forward slash, an empty part adds no separator, and
    // a rooted second path replaces the first.
    for (Row row : {Row{"Levels", "Table", "Levels/Table"},
                    {"Levels/", "Table", "Levels/Table"},
                    {"a\\b", "c\\d", "a/b/c/d"},
                    {"", "Table", "Table"},
                    {"Levels", "", "Levels"},
                    {"Levels", "/abs", "/abs"},
                    {"Levels\\", "x", "Levels/x"}})
        EXPECT_EQ(Utf8(PathUtil::Combine(Str(row.first), Str(row.second))), row.joined)
            << row.first << " + " << row.second;
    EXPECT_EQ(PathUtil::Normalize(nullptr, true, true), nullptr);
    // The last flag decides about the leading slash: false keeps it, true strips it. The trailing
    // one goes in both calls.
    EXPECT_EQ(Utf8(PathUtil::Normalize(Str("\\a\\"), true, false)), "/a");
    EXPECT_EQ(Utf8(PathUtil::Normalize(Str("/a/"), true, true)), "a");
}

TEST_F(LevelAssetsTest, PrefabGroupsAnswerTheFirstEntryOfANumber)
{
    TavixEngine::GameObject* first = Managed(NewGameObject("First"));
    TavixEngine::GameObject* second = Managed(NewGameObject("Second"));
    auto* group = NewAsset<LevelPrefabGroup>();
    group->Entries = New<LevelPrefabEntryList>();
    group->Entries->Add(Entry(1, first));
    group->Entries->Add(Entry(1, second));
    EXPECT_EQ(group->FindEntry(1)->Prefab, first);
    EXPECT_EQ(group->FindEntry(2), nullptr);
    group->Entries = New<LevelPrefabEntryList>();
    EXPECT_EQ(group->FindEntry(1), nullptr);
    // An empty list is an ordinary miss, but a null list throws: FindEntry reads the list without
    // checking it.
    group->Entries = nullptr;
    BoardTests::ExpectManagedException([&] { group->FindEntry(1); },
                                       System::NullReferenceException::GetScriptingClassStatic());
}

TEST_F(LevelAssetsTest, TheBaseLoadsEachGroupAssetOnce)
{
    auto* base = AddNew<LevelCatalogBase>("Catalogue");
    EXPECT_EQ(base->get_CurrentLevel(), 1);
    EXPECT_EQ(base->get_CurrentGroup(), 0);
    TavixEngine::GameObject* prefab = Managed(NewGameObject("Board"));
    auto* group = NewAsset<LevelPrefabGroup>();
    group->Entries = New<LevelPrefabEntryList>();
    group->Entries->Add(Entry(1));
    group->Entries->Add(Entry(2, prefab));
    AddResource("LevelGroups/Group3", group);

    // Null because entry 1 has no prefab, not because the group is missing; this call also loads
    // group 3, which the lookups after RemoveResources depend on.
    EXPECT_EQ(base->GetLevelData(3, 1), nullptr);
    RemoveResources();  // a second lookup in the group loads nothing
    EXPECT_EQ(base->GetLevelData(3, 2), prefab);
    EXPECT_EQ(base->GetBoardPrefabOfLevel(3, 2), prefab);
    EXPECT_EQ(base->GetLevelData(3, 9), nullptr);

    EXPECT_EQ(base->GetLevelData(4, 1), nullptr);  // missing: kept as nothing
    // The same asset holds a prefab for level 2, so a fresh load of group 4 would answer it; null
    // shows that the earlier miss was remembered.
    AddResource("LevelGroups/Group4", group);
    EXPECT_EQ(base->GetLevelData(4, 2), nullptr);  // never looked up again
    // The current pair is simply stored: group 4 has no loaded asset and no level 7.
    base->SetCurrent(4, 7);
    EXPECT_EQ(base->get_CurrentGroup(), 4);
    EXPECT_EQ(base->get_CurrentLevel(), 7);
}

// Creates a native sprite and returns its scripting wrapper. The native object goes into the
// caller's list, and the caller must destroy it.
TavixEngine::Sprite* NewSprite(std::vector<::Object*>& made)
{
    ::Object* sprite =
        CreateObjectFromClassID(ClassID(Sprite), 0, kMemBaseObject, kCreateObjectDefault);
    made.push_back(sprite);
    return static_cast<TavixEngine::Sprite*>(GetOrCreateScriptingObject(sprite));
}

TEST_F(LevelAssetsTest, TheSpriteCacheLoadsEachKeyOnce)
{
    std::vector<::Object*> made;
    TavixEngine::Sprite* fallback = NewSprite(made);
    TavixEngine::Sprite* picture = NewSprite(made);
    TavixEngine::Sprite* large = NewSprite(made);
    AddResource("Pictures/avatar_default", fallback);
    AddResource("Pictures/avatar_7", picture);
    AddResource("Pictures/Large/avatar_7", large);
    AssetCache* cache = AssetCache::get_Instance();

    // The number -1 stands for the default picture.
    EXPECT_EQ(cache->Get(-1, false, false), fallback);  // loaded by EnsureDefaults
    EXPECT_EQ(cache->Get(7, false, false), picture);
    EXPECT_EQ(cache->Get(7, true, false), large);  // the other cache, the other path
    // This miss is part of the setup: it makes the cache remember key 8 as absent before its
    // picture is added below.
    EXPECT_EQ(cache->Get(8, false, false), nullptr);
    RemoveResources();
    AddResource("Pictures/avatar_8", picture);
    // Everything answered comes from the caches now; the missing key stays missing.
    EXPECT_EQ(cache->Get(-1, false, false), fallback);
    EXPECT_EQ(cache->Get(7, false, false), picture);
    EXPECT_EQ(cache->Get(7, true, false), large);
    // The picture for 8 can be loaded by now, so null proves that the key isn't tried again.
    EXPECT_EQ(cache->Get(8, false, false), nullptr);
    EXPECT_EQ(cache->Get(-1, true, true), nullptr);  // no alternative fallback anywhere
    // Destroyed only after the last lookup, because the cached answers refer to these sprites.
    for (::Object* object : made)
        DestroySingleObject(object);
}
}  // namespace
}  // namespace DataTests
