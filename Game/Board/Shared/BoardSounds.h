#pragma once
// BoardSounds: how the board's code plays a clip. The board cannot reach the
// game's sound player, which lives over it; the player installs its clip play
// here when it wakes and takes it away when it goes. Without a player a play
// does nothing.

#include "Platform/ClassLibrary/SystemDelegate.h"

namespace TavixEngine
{
class AudioClip;
}

namespace Game::Puzzle
{
class ClipHandler final : public System::TypedDelegate<ClipHandler, void(TavixEngine::AudioClip*)>
{
    TAVIX_MANAGED_CLASS(ClipHandler, System::MulticastDelegate)
};

class BoardSounds : public System::Object
{
    TAVIX_MANAGED_CLASS(BoardSounds, System::Object)

    // Nothing for a missing clip or without a player.
    static void Play(TavixEngine::AudioClip* clip);

    static ClipHandler* Player;
};
}  // namespace Game::Puzzle
