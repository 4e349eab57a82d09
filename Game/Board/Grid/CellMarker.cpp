#include "Game/Board/Grid/CellMarker.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::CellMarker, "Game.Board", "Game.Puzzle", "CellMarker")
{
    using T = Game::Puzzle::CellMarker;
    b.Field("Shown", &T::Shown, kScriptingFieldPrivate);
    b.Method(".ctor", &T::ctor);
    b.Method("SetShown", &T::SetShown);
    b.Method("get_Shown", &T::get_Shown);
}
