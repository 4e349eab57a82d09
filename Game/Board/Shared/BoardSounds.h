#pragma once
// BoardSounds: how the board's code plays a clip. The board cannot reach the
// game's sound player, which lives over it; the player installs its clip play
// here when it wakes and takes it away when it goes. Without a player a play
// does nothing.

#include <cstdint>

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemDelegate.h"

namespace TavixEngine
{
class AudioClip;
}

namespace Game::Board
{
#define CLIP_HANDLER_MEMBERS(X)                                                                    \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class ClipHandler final : public System::TypedDelegate<ClipHandler, void(TavixEngine::AudioClip*)>
{
    TAVIX_MANAGED_CLASS(ClipHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(CLIP_HANDLER_MEMBERS)
};

#define CLIP_VOICES_HANDLER_MEMBERS(X)                                                             \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class ClipVoicesHandler final
    : public System::TypedDelegate<ClipVoicesHandler, void(TavixEngine::AudioClip*, int32_t)>
{
    TAVIX_MANAGED_CLASS(ClipVoicesHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(CLIP_VOICES_HANDLER_MEMBERS)
};

#define CLIP_ENTRY_HANDLER_MEMBERS(X)                                                              \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A clip, the clips its entry draws from when it plays, and its voices.
class ClipEntryHandler final
    : public System::TypedDelegate<ClipEntryHandler,
                                   void(TavixEngine::AudioClip*,
                                        System::ArrayOf<TavixEngine::AudioClip*>*, int32_t)>
{
    TAVIX_MANAGED_CLASS(ClipEntryHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(CLIP_ENTRY_HANDLER_MEMBERS)
};

#define BOARD_SOUNDS_MEMBERS(X)                                                                    \
    X(Static, ClipHandler*, Player, kScriptingFieldPrivate)                                        \
    X(Static, ClipVoicesHandler*, Registrar, kScriptingFieldPrivate)                               \
    X(Static, ClipHandler*, LoopPlayer, kScriptingFieldPrivate)                                    \
    X(Methods, Play, PlayLoop)                                                                     \
    X(Static, ClipEntryHandler*, EntryRegistrar, kScriptingFieldPrivate)                           \
    X(MethodAs, "Register",                                                                        \
      static_cast<void (*)(TavixEngine::AudioClip*, int32_t)>(                                     \
          &Game::Board::BoardSounds::Register))                                                    \
    X(MethodAs, "Register",                                                                        \
      static_cast<void (*)(TavixEngine::AudioClip*, System::ArrayOf<TavixEngine::AudioClip*>*,     \
                           int32_t)>(&Game::Board::BoardSounds::Register))

class BoardSounds : public System::Object
{
    TAVIX_MANAGED_CLASS(BoardSounds, System::Object)

    // Nothing for a missing clip or without a player.
    static void Play(TavixEngine::AudioClip* clip);
    // Registers the clip once as a looping entry and plays it as the music,
    // fading in and the music before it out over 2 s; nothing for a missing
    // clip or without a player.
    static void PlayLoop(TavixEngine::AudioClip* clip);
    // Registers the clip under its name with that many voices, once; nothing
    // for a missing clip or without a player.
    static void Register(TavixEngine::AudioClip* clip, int32_t voices);
    // The same, with the clips the entry plays in its place.
    static void Register(TavixEngine::AudioClip* clip,
                         System::ArrayOf<TavixEngine::AudioClip*>* clips, int32_t voices);

    TAVIX_MANAGED_MEMBERS(BOARD_SOUNDS_MEMBERS)
};
}  // namespace Game::Board
