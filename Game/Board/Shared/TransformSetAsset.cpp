/*
 * Builds the asset's starting state and registers its class with the scripting runtime.
 */
#include "Game/Board/Shared/TransformSetAsset.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Board
{
void TransformSetAsset::ctor()
{
    ScriptableObject::ctor();
    // An empty array lets readers take the length without a null check.
    Items = System::ArrayOf<TavixEngine::Transform*>::New(0);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TransformSetAsset, "Game.Board", "Game.Puzzle",
                                 "TransformSetAsset", TRANSFORM_SET_ASSET_MEMBERS);
