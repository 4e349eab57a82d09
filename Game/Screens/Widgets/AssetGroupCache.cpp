/*
 * Loads a group's sprites from its resource folder and hands them out by name. A lookup runs
 * through GetSprite, GetGroup, LoadGroup and BuildGroup, and the resulting map is kept in Groups,
 * which these methods share. BuildGroup gives back the stored map while it holds sprites, so
 * repeated lookups don't read the folder again. UnloadGroup drops the entry, and the next lookup
 * loads it anew.
 */
#include "Game/Screens/Widgets/AssetGroupCache.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"

namespace Game::Screens
{
const char* const kDuplicateSpriteHead = "A second sprite named ";
const char* const kDuplicateSpriteMiddle = " in resource folder ";
const char* const kDuplicateSpriteTail = " is left out; the first one is kept.";

namespace
{
constexpr const char* kBoardSpriteFolder = "Sprites/Board";
}  // namespace

void AssetGroupCache::LoadGroup(AssetGroup group)
{
    // The outer map has to exist before BuildGroup runs, which returns null without it.
    if (Groups == nullptr)
        Groups = New<GroupMap>();
    Groups->set_Item(group, BuildGroup(group));
}

SpriteMap* AssetGroupCache::GetGroup(AssetGroup group)
{
    LoadGroup(group);
    SpriteMap* sprites = nullptr;
    Groups->TryGetValue(group, sprites);
    return sprites;
}

TavixEngine::Sprite* AssetGroupCache::GetSprite(AssetGroup group, System::String* name)
{
    SpriteMap* sprites = GetGroup(group);
    TavixEngine::Sprite* sprite = nullptr;
    // None has no folder, so its map is null and the result stays null, as it does for an unknown
    // name.
    if (sprites != nullptr)
        sprites->TryGetValue(name, sprite);
    return sprite;
}

void AssetGroupCache::UnloadGroup(AssetGroup group)
{
    SpriteMap* sprites = GetGroup(group);
    if (sprites == nullptr || sprites->get_Count() == 0)
        return;
    for (auto entry : *sprites)
        TavixEngine::Resources::UnloadAsset(entry.value);
    // The entry must go together with its sprites; otherwise BuildGroup would find a nonempty map
    // and keep serving the unloaded ones.
    Groups->Remove(group);
}

System::String* AssetGroupCache::PathOf(AssetGroup group)
{
    return group == AssetGroup::Board ? System::String::New(kBoardSpriteFolder) : nullptr;
}

SpriteMap* AssetGroupCache::BuildGroup(AssetGroup group)
{
    System::String* folder = PathOf(group);
    if (Groups == nullptr || folder == nullptr)
        return nullptr;
    SpriteMap* stored = nullptr;
    // An empty map doesn't count as loaded: a folder that gave no sprites is read again on the
    // next request.
    if (Groups->TryGetValue(group, stored) && stored != nullptr && stored->get_Count() > 0)
        return stored;
    auto* sprites = New<SpriteMap>();
    for (TavixEngine::Object* asset :
         *TavixEngine::Resources::LoadAll(folder, System::TypeOf<TavixEngine::Sprite>()))
    {
        System::String* name = asset->get_name();
        // One stray file of a taken name must not make the whole group
        // unreachable: the first sprite of the name stays.
        if (sprites->ContainsKey(name))
        {
            Game::Board::GameLog::LogWarning(Game::Board::JoinTexts(
                {kDuplicateSpriteHead, name->ToUTF8(), kDuplicateSpriteMiddle, kBoardSpriteFolder,
                 kDuplicateSpriteTail}));
            continue;
        }
        sprites->Add(name, static_cast<TavixEngine::Sprite*>(asset));
    }
    return sprites;
}

TAVIX_MANAGED_ENUM_METADATA(AssetGroup, "Game.Screens", "Game.Screens", "AssetGroup");
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::AssetGroupCache, "Game.Screens", "Game.Screens",
                                 "AssetGroupCache", ASSET_GROUP_CACHE_MEMBERS);
