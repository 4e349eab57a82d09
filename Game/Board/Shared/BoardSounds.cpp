/*
 * Forwards the board's sound requests to handlers held in four static delegate slots, all null at
 * first. Playing, looping and the two forms of registration each have their own slot, so one can
 * be installed without the others. Each call needs both its handler and an existing clip, and
 * otherwise returns without a trace.
 */
#include "Game/Board/Shared/BoardSounds.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"

namespace Game::Board
{
ClipHandler* BoardSounds::Player = nullptr;
ClipHandler* BoardSounds::LoopPlayer = nullptr;
ClipVoicesHandler* BoardSounds::Registrar = nullptr;
ClipEntryHandler* BoardSounds::EntryRegistrar = nullptr;

void BoardSounds::Register(TavixEngine::AudioClip* clip, int32_t voices)
{
    // op_Implicit is the engine's test that an object still exists, so it is made here before the
    // handler sees the clip.
    if (Registrar != nullptr && TavixEngine::Object::op_Implicit(clip))
        Registrar->Invoke(clip, voices);
}

void BoardSounds::Register(TavixEngine::AudioClip* clip,
                           System::ArrayOf<TavixEngine::AudioClip*>* clips, int32_t voices)
{
    // Only the main clip is tested; the clips array is passed on as given, so the handler has to
    // cope with a null array or null elements.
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
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ClipHandler, "Game.Board", "Game.Puzzle",
                                 "ClipHandler", CLIP_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ClipVoicesHandler, "Game.Board", "Game.Puzzle",
                                 "ClipVoicesHandler", CLIP_VOICES_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ClipEntryHandler, "Game.Board", "Game.Puzzle",
                                 "ClipEntryHandler", CLIP_ENTRY_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::BoardSounds, "Game.Board", "Game.Puzzle",
                                 "BoardSounds", BOARD_SOUNDS_MEMBERS);
