#include "Game/Samples/BoardScripts.h"

#include <cstdio>
#include <string>

#include "Game/Audio/GameSoundPlayer.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/Debug.h"
#include "Runtime/ScriptingAPI/Time.h"

namespace Game::Samples
{
void TileSwapper::Update()
{
    const int32_t frame = TavixEngine::Time::get_frameCount();
    if (frame != atFrame || tile == nullptr)
        return;
    tile->set_sprite(sprite);
    char text[48];
    std::snprintf(text, sizeof text, "Tile swapped at frame %d", frame);
    TavixEngine::Debug::Log(System::String::New(text));
}

void SoundCue::Update()
{
    const int32_t frame = TavixEngine::Time::get_frameCount();
    if (frame != atFrame || soundName == nullptr)
        return;
    Game::Puzzle::GameSoundPlayer* player = Game::Puzzle::GameSoundPlayer::get_Instance();
    if (player == nullptr)
        return;
    if (music)
        player->PlayMusic(soundName, false, 0, 0);
    else
        player->Play(soundName);
    const std::string text =
        "Sound cue " + soundName->ToUTF8() + " at frame " + std::to_string(frame);
    TavixEngine::Debug::Log(System::String::New(text.c_str(), text.size()));
}
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_METADATA(Game::Samples::TileSwapper, "Game.Samples", "Game.Samples",
                             "TileSwapper")
{
    using T = Game::Samples::TileSwapper;
    b.Field("tile", &T::tile);
    b.Field("sprite", &T::sprite);
    b.Field("atFrame", &T::atFrame);
    b.Method("Update", &T::Update);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Samples::SoundCue, "Game.Samples", "Game.Samples", "SoundCue")
{
    using T = Game::Samples::SoundCue;
    b.Field("soundName", &T::soundName);
    b.Field("music", &T::music);
    b.Field("atFrame", &T::atFrame);
    b.Method("Update", &T::Update);
}
