#include "Game/Board/Spawning/TileDropper.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::TileDropper, "Game.Board", "Game.Puzzle", "TileDropper")
{
    using D = Game::Puzzle::TileDropper;
    b.Field("StartPosition", &D::StartPosition, kScriptingFieldPrivate);
    b.Field("AllowRestricted", &D::AllowRestricted);
    b.Field("UseWeights", &D::UseWeights);
    b.Method(".ctor", &D::ctor);
}
