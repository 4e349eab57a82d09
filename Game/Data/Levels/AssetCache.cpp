/*
 * Looks up sprites by number, loading each on first request and keeping it in one of two caches.
 * Get first makes sure that the caches and their fallbacks exist, then builds the key and calls
 * LoadSprite only for a key the cache lacks. The cache flag picks the map and the folder, the key
 * flag picks the key's prefix, and the two are independent.
 */
#include "Game/Data/Levels/AssetCache.h"

#include <string>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"

namespace Game::Data
{
using namespace Game::Board;

const char* const kAltPictureKeyFormat = "portrait_{0}";
const char* const kPictureKeyFormat = "avatar_{0}";
const char* const kAltFallbackKey = "portrait_default";
const char* const kFallbackKey = "avatar_default";
const char* const kAltPicturePathFormat = "Pictures/Large/{0}";
const char* const kPicturePathFormat = "Pictures/{0}";

using System::String;
using TavixEngine::Sprite;

namespace
{
// Replaces the first {0} only; a format without one is returned unchanged. "avatar_{0}" with 7
// gives "avatar_7".
String* Formatted(const char* format, const std::string& value)
{
    std::string text = format;
    const size_t at = text.find("{0}");
    if (at != std::string::npos)
        text.replace(at, 3, value);
    return String::New(text.c_str(), text.size());
}

bool HasLiveSprite(SpriteMap* cache, String* key)
{
    Sprite* sprite = nullptr;
    // A destroyed engine object can leave a pointer that is not null, so finding the entry is not
    // enough.
    return cache->TryGetValue(key, sprite) && TavixEngine::Object::op_Implicit(sprite);
}
}  // namespace

void AssetCache::EnsureDefaults()
{
    for (bool alt : {false, true})
    {
        // A reference to the member itself, so a map created below is kept in the cache.
        SpriteMap*& cache = alt ? altSpriteCache : spriteCache;
        if (cache == nullptr)
            cache = New<SpriteMap>();
        for (const char* fallback : {kFallbackKey, kAltFallbackKey})
        {
            String* key = String::New(fallback);
            if (HasLiveSprite(cache, key))
                continue;
            // A failed load is not stored, so the next Get tries this fallback again.
            if (Sprite* sprite = LoadSprite(key, alt))
                cache->set_Item(key, sprite);
        }
    }
}

Sprite* AssetCache::Get(int32_t id, bool useAltCache, bool useAltKey)
{
    EnsureDefaults();
    String* key = id < 0 ? String::New(useAltKey ? kAltFallbackKey : kFallbackKey)
                         : Formatted(useAltKey ? kAltPictureKeyFormat : kPictureKeyFormat,
                                     std::to_string(id));
    SpriteMap* cache = useAltCache ? altSpriteCache : spriteCache;
    Sprite* sprite = nullptr;
    // A stored key ends the search even when its sprite is null or destroyed: the caller gets null
    // and nothing is reloaded.
    if (cache->TryGetValue(key, sprite))
        return TavixEngine::Object::op_Implicit(sprite) ? sprite : nullptr;
    sprite = LoadSprite(key, useAltCache);
    cache->set_Item(key, sprite);  // a missing one too: it is not tried again
    return sprite;
}

Sprite* AssetCache::LoadSprite(String* key, bool useAltCache)
{
    if (key == nullptr || key->get_Length() == 0)
        return nullptr;
    String* path =
        Formatted(useAltCache ? kAltPicturePathFormat : kPicturePathFormat, key->ToUTF8());
    try
    {
        auto* sprite = As<Sprite>(TavixEngine::Resources::Load(path, System::TypeOf<Sprite>()));
        return TavixEngine::Object::op_Implicit(sprite) ? sprite : nullptr;
    }
    catch (const ScriptingThrownException& failure)
    {
        GameLog::LogException(failure.GetException());
        // The plain fallback cannot stand in for itself. EnsureDefaults loads it first, so it can
        // already replace the alternate one if that load throws.
        if (key->ToUTF8() == kFallbackKey)
            return nullptr;
        SpriteMap* cache = useAltCache ? altSpriteCache : spriteCache;
        Sprite* fallback = nullptr;
        if (cache != nullptr)
            cache->TryGetValue(String::New(kFallbackKey), fallback);
        return fallback;
    }
}
}  // namespace Game::Data

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::AssetCache, "Game.Data", "Game.Puzzle", "AssetCache",
                                 ASSET_CACHE_MEMBERS);
