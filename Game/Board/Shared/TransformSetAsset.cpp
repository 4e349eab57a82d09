#include "Game/Board/Shared/TransformSetAsset.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Puzzle
{
void TransformSetAsset::ctor()
{
    ScriptableObject::ctor();
    Items = System::ArrayOf<TavixEngine::Transform*>::New(0);
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Puzzle::TransformSetAsset, "Game.Board", "Game.Puzzle",
                                 "TransformSetAsset", TRANSFORM_SET_ASSET_MEMBERS);
