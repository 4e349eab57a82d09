#pragma once
// SpriteTools: small helpers of the game's screens: numbers in their
// grouped form, sprites made from whole textures and textures copied from
// sprites. CreateAddress makes the game's app-link address from its setting.

#include <cstdint>

#include "Kits/ClassLibrary/SystemUri.h"

namespace TavixEngine
{
class Sprite;
class Texture2D;
}  // namespace TavixEngine

namespace Game::Board
{
extern const char* const kDefaultAppLinkAddress;

#define SPRITE_TOOLS_MEMBERS(X)                                                                    \
    /* The app-link address (a setting of the game); null stands for the */                        \
    /* game's own, kDefaultAppLinkAddress. */                                                      \
    X(Static, System::String*, AppLinkAddress, kScriptingFieldPublic)                              \
    X(Methods, CreateAddress, FormatNumber, FormatInt, SpriteFromTexture, TextureFromSprite,       \
      NoIndex)

class SpriteTools : public System::Object
{
    TAVIX_MANAGED_CLASS(SpriteTools, System::Object)

    // The number rounded to a whole one (halves away from zero) with its
    // thousands grouped by commas, "1,234,568"; the plain text form when it is
    // not finite.
    static System::String* FormatNumber(float value);
    static System::String* FormatInt(int32_t value) { return FormatNumber(float(value)); }
    // A sprite over the whole texture, pivot in the middle; null for null.
    static TavixEngine::Sprite* SpriteFromTexture(TavixEngine::Texture2D* texture);
    // A new texture of the sprite's size holding the pixels of its own
    // rectangle in its texture, applied; null for null.
    static TavixEngine::Texture2D* TextureFromSprite(TavixEngine::Sprite* sprite);
    static int32_t NoIndex() { return -1; }

    // Null for an empty setting; null, with the format error logged, for a
    // text that is no absolute address.
    static System::Uri* CreateAddress();

    TAVIX_MANAGED_MEMBERS(SPRITE_TOOLS_MEMBERS)
};
}  // namespace Game::Board
