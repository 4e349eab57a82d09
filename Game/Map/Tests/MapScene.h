#pragma once
// The map tests' scene: the level tests' scene over the virtual clock in
// frames of 1/60 s, with level progress, code-made sprites and map nodes,
// the avatar's arrivals recorded with the time they came, and no user
// directory or picture cache left from before.

#include <string>
#include <vector>

#include "Game/Data/Content/UserDirectory.h"
#include "Game/Data/Levels/AssetCache.h"
#include "Game/Data/Levels/Tests/LevelScene.h"
#include "Game/Map/LevelMapNode.h"
#include "Game/Map/LevelMapRoot.h"
#include "Game/Services/ProgressManager.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Data;
using namespace Game::Services;
using namespace Game::Map;

class MapScene : public LevelScene
{
protected:
    void SetUp() override
    {
        LevelScene::SetUp();
        SingletonBehaviour<AssetCache>::s_Instance = nullptr;
        SingletonBehaviour<AssetCache>::s_Quitting = false;
        UserDirectory::Current = nullptr;
        UserDirectory::PictureReady = nullptr;
        LevelMapRoot::MapReady = nullptr;
        LevelMapAvatar::Arrived = nullptr;
        s_Arrivals.clear();
        m_Seconds = 0.0;
    }
    void TearDown() override
    {
        LevelMapRoot::MapReady = nullptr;
        LevelMapAvatar::Arrived = nullptr;
        UserDirectory::Current = nullptr;
        UserDirectory::PictureReady = nullptr;
        LevelScene::TearDown();
        for (::Object* object : m_Made)
            DestroySingleObject(object);
    }
    // The table's groups (one of 20 levels by default), and results of two
    // stars up to the level before the highest unlocked, which is the map level.
    void Progress(int32_t highestUnlocked,
                  std::initializer_list<GroupShape> groups = {{1, {10, 10}}})
    {
        CatalogWith(NewTable(groups))->EnsureLoaded();
        auto* record = New<PlayerSaveRecord>();
        for (int32_t level = 1; level < highestUnlocked; ++level)
        {
            auto* result = New<LevelResultRecord>();
            result->Level = level;
            result->BestStars = 2;
            record->AddLevelResult(result);
        }
        record->HighestLevel = highestUnlocked - 1;
        ProgressManager::get_Instance()->Record = record;
    }
    TavixEngine::Sprite* NewSprite()
    {
        ::Object* sprite =
            CreateObjectFromClassID(ClassID(Sprite), 0, kMemBaseObject, kCreateObjectDefault);
        m_Made.push_back(sprite);
        return static_cast<TavixEngine::Sprite*>(GetOrCreateScriptingObject(sprite));
    }
    // A node with a picture child and the three state sprites, and a state
    // animator; a prefab's node through a script asset, so that copies keep it.
    LevelMapNode* NewNode(bool prefab = false)
    {
        ::GameObject& object = NewGameObject("Node", false);
        TavixEngine::GameObject* picture = NewChild(Managed(object)->get_transform(), "Picture");
        picture->AddComponent<TavixEngine::SpriteRenderer>();
        LevelMapNode* node = prefab ? AddScripted<LevelMapNode>(object) : Add<LevelMapNode>(object);
        node->CurrentSprite = NewSprite();
        node->CompletedSprite = NewSprite();
        node->LockedSprite = NewSprite();
        node->StateAnimator = Managed(object)->AddComponent<TavixEngine::Animator>();
        node->StateAnimator->set_enabled(false);
        Managed(object)->SetActive(true);
        return node;
    }
    // Which of its three sprites the node shows.
    static std::string StateOf(LevelMapNode* node)
    {
        TavixEngine::Sprite* shown = node->NodeRenderer->get_sprite();
        return shown == node->CompletedSprite ? "completed"
               : shown == node->CurrentSprite ? "current"
               : shown == node->LockedSprite  ? "locked"
                                              : "none";
    }
    void RunFor(double seconds)
    {
        for (int frames = int(seconds * 60 + 0.5); frames > 0; --frames)
        {
            Frame(1.0 / 60);
            m_Seconds += 1.0 / 60;
        }
    }
    static void RecordArrival(LevelMapAvatar*, LevelMapNode* node)
    {
        s_Arrivals.push_back({s_Now, node != nullptr ? node->LevelNumber : -1});
    }
    void ListenForArrivals()
    {
        LevelMapAvatar::AddArrivedHandler(AvatarArrivedHandler::Bind<&RecordArrival>());
    }
    void Step(double seconds)
    {
        for (int frames = int(seconds * 60 + 0.5); frames > 0; --frames)
        {
            s_Now = m_Seconds;
            RunFor(1.0 / 60);
        }
        s_Now = m_Seconds;
    }

    struct Arrival
    {
        double at;
        int32_t level;
    };
    static inline std::vector<Arrival> s_Arrivals;
    static inline double s_Now = 0.0;
    double m_Seconds = 0.0;
    std::vector<::Object*> m_Made;
};
}  // namespace DataTests
