#include "Game/Samples/BoardScripts.h"

#include <cstdio>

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
