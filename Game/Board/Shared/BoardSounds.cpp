#include "Game/Board/Shared/BoardSounds.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/AudioClip.h"

namespace Game::Puzzle
{
ClipHandler* BoardSounds::Player = nullptr;
ClipHandler* BoardSounds::LoopPlayer = nullptr;
ClipVoicesHandler* BoardSounds::Registrar = nullptr;
ClipEntryHandler* BoardSounds::EntryRegistrar = nullptr;

void BoardSounds::Register(TavixEngine::AudioClip* clip, int32_t voices)
{
    if (Registrar != nullptr && TavixEngine::Object::op_Implicit(clip))
        Registrar->Invoke(clip, voices);
}

void BoardSounds::Register(TavixEngine::AudioClip* clip,
                           System::ArrayOf<TavixEngine::AudioClip*>* clips, int32_t voices)
{
    if (EntryRegistrar != nullptr && TavixEngine::Object::op_Implicit(clip))
        EntryRegistrar->Invoke(clip, clips, voices);
}

void BoardSounds::PlayLoop(TavixEngine::AudioClip* clip)
{
    if (LoopPlayer != nullptr && TavixEngine::Object::op_Implicit(clip))
        LoopPlayer->Invoke(clip);
}

void BoardSounds::Play(TavixEngine::AudioClip* clip)
{
    if (Player != nullptr && TavixEngine::Object::op_Implicit(clip))
        Player->Invoke(clip);
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ClipHandler, "Game.Board", "Game.Puzzle", "ClipHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::ClipHandler::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ClipVoicesHandler, "Game.Board", "Game.Puzzle",
                             "ClipVoicesHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::ClipVoicesHandler::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ClipEntryHandler, "Game.Board", "Game.Puzzle",
                             "ClipEntryHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::ClipEntryHandler::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::BoardSounds, "Game.Board", "Game.Puzzle", "BoardSounds")
{
    b.StaticField("Player", &Game::Puzzle::BoardSounds::Player, kScriptingFieldPrivate);
    b.StaticField("Registrar", &Game::Puzzle::BoardSounds::Registrar, kScriptingFieldPrivate);
    b.StaticField("LoopPlayer", &Game::Puzzle::BoardSounds::LoopPlayer, kScriptingFieldPrivate);
    b.Method("Play", &Game::Puzzle::BoardSounds::Play);
    b.Method("PlayLoop", &Game::Puzzle::BoardSounds::PlayLoop);
    b.StaticField("EntryRegistrar", &Game::Puzzle::BoardSounds::EntryRegistrar,
                  kScriptingFieldPrivate);
    b.Method("Register", static_cast<void (*)(TavixEngine::AudioClip*, int32_t)>(
                             &Game::Puzzle::BoardSounds::Register));
    b.Method("Register", static_cast<void (*)(TavixEngine::AudioClip*,
                                              System::ArrayOf<TavixEngine::AudioClip*>*, int32_t)>(
                             &Game::Puzzle::BoardSounds::Register));
}
