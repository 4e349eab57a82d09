#pragma once
// SpriteTools: small helpers of the game's screens. CreateAddress makes the
// game's app-link address from its setting.

#include "Platform/ClassLibrary/SystemUri.h"

namespace Game::Puzzle
{
extern const char* const kDefaultAppLinkAddress;

class SpriteTools : public System::Object
{
    TAVIX_MANAGED_CLASS(SpriteTools, System::Object)

    // Null for an empty setting; null, with the format error logged, for a
    // text that is no absolute address.
    static System::Uri* CreateAddress();

    // The app-link address (a setting of the game); null stands for the
    // game's own, kDefaultAppLinkAddress.
    static System::String* AppLinkAddress;
};
}  // namespace Game::Puzzle
