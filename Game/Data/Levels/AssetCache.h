#pragma once
// AssetCache: turns integer picture ids into sprites loaded from the
// resources, each loaded once per process, in two caches with their own path
// formats and two key formats; a negative id asks for a fallback picture. A
// missing resource is kept as an empty entry and never tried again (the
// fallbacks excepted: they are loaded again while they hold no live sprite).

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Kits/ClassLibrary/GenericDictionary.h"

namespace TavixEngine
{
class Sprite;
}

namespace Game::Data
{
// The fixed texts; "{0}" stands for the id in a key format and for the key in
// a path format. The first of each pair is the one its switch chooses.
extern const char* const kAltPictureKeyFormat;
extern const char* const kPictureKeyFormat;
extern const char* const kAltFallbackKey;
extern const char* const kFallbackKey;  // also the default entry
extern const char* const kAltPicturePathFormat;
extern const char* const kPicturePathFormat;

using SpriteMap = System::Collections::Generic::Dictionary<System::String*, TavixEngine::Sprite*>;

#define ASSET_CACHE_MEMBERS(X)                                                                     \
    X(Field, SpriteMap*, spriteCache, kScriptingFieldPrivate)                                      \
    X(Field, SpriteMap*, altSpriteCache, kScriptingFieldPrivate)                                   \
    X(Methods, Get, EnsureDefaults, LoadSprite)

class AssetCache : public Game::Board::SingletonBehaviour<AssetCache>
{
    TAVIX_MANAGED_CLASS(AssetCache, Game::Board::SingletonBehaviour<AssetCache>)

    TavixEngine::Sprite* Get(int32_t id, bool useAltCache, bool useAltKey);
    void EnsureDefaults();
    // Null for a missing or empty key and a missing resource; a load error is
    // logged and answered with the cache's default entry.
    TavixEngine::Sprite* LoadSprite(System::String* key, bool useAltCache);

    TAVIX_MANAGED_MEMBERS(ASSET_CACHE_MEMBERS)
};
}  // namespace Game::Data
