#pragma once
// Small behaviours that scenes carry: ContentAssetPreparer readies the
// content assets when its scene starts (the icon tables released, the level
// table numbered), MainSceneButton sends the player to the main scene.

#include "Runtime/ScriptingAPI/Behaviour.h"

namespace Game::Puzzle
{
class LevelTable;
}

namespace Game::Screens
{
class TileIconTable;
class PieceIconTable;

class ContentAssetPreparer : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ContentAssetPreparer, TavixEngine::MonoBehaviour)

    // Each asset that is set: the tables released, the levels numbered.
    void Start();

    TileIconTable* TileIcons;
    PieceIconTable* PieceIcons;
    Game::Puzzle::LevelTable* Levels;
};

class MainSceneButton : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MainSceneButton, TavixEngine::MonoBehaviour)

    // Scene 1 through the transition manager, not forced: nothing while it
    // is the scene shown.
    void Press();
};
}  // namespace Game::Screens
