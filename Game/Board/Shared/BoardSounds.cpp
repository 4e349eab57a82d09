#include "Game/Board/Shared/BoardSounds.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/AudioClip.h"

namespace Game::Puzzle
{
ClipHandler* BoardSounds::Player = nullptr;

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

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::BoardSounds, "Game.Board", "Game.Puzzle", "BoardSounds")
{
    b.StaticField("Player", &Game::Puzzle::BoardSounds::Player, kScriptingFieldPrivate);
    b.Method("Play", &Game::Puzzle::BoardSounds::Play);
}
