#pragma once
// AssetGroupCache: sprites served by name from one resource folder per asset
// group. A group is loaded with one load-all of its folder the first time it
// is asked for and then served from memory; unloading a group unloads every
// sprite of it at once.

#include <cstdint>

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Kits/ClassLibrary/GenericDictionary.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"

namespace Game::Screens
{
// Only Board has a resource folder; every other group stays empty.
enum class AssetGroup : int32_t
{
    None = 0,
    Board = 1,
};
TAVIX_MANAGED_ENUM(AssetGroup);

// The texts of the warning about a second sprite of one name in a folder.
extern const char* const kDuplicateSpriteHead;
extern const char* const kDuplicateSpriteMiddle;
extern const char* const kDuplicateSpriteTail;

using SpriteMap = System::Collections::Generic::Dictionary<System::String*, TavixEngine::Sprite*>;
using GroupMap = System::Collections::Generic::Dictionary<AssetGroup, SpriteMap*>;

#define ASSET_GROUP_CACHE_MEMBERS(X)                                                               \
    X(Field, GroupMap*, Groups, kScriptingFieldPrivate) /* made on first use */                    \
    X(Methods, LoadGroup, GetGroup, GetSprite, UnloadGroup, PathOf, BuildGroup)

class AssetGroupCache : public Game::Board::SingletonBehaviour<AssetGroupCache>
{
    TAVIX_MANAGED_CLASS(AssetGroupCache, Game::Board::SingletonBehaviour<AssetGroupCache>)

    void LoadGroup(AssetGroup group);
    // Null when the group has no folder.
    SpriteMap* GetGroup(AssetGroup group);
    TavixEngine::Sprite* GetSprite(AssetGroup group, System::String* name);
    void UnloadGroup(AssetGroup group);
    // The group's resource folder, or null.
    static System::String* PathOf(AssetGroup group);

    // The group's stored sprites when it holds any, else a fresh load of its
    // folder; null without a folder or before the first load.
    SpriteMap* BuildGroup(AssetGroup group);

    TAVIX_MANAGED_MEMBERS(ASSET_GROUP_CACHE_MEMBERS)
};
}  // namespace Game::Screens
