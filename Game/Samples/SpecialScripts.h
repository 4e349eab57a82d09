#pragma once
// The specials sample's script (assembly Game.Samples): in a chosen frame it
// puts copies of special piece templates into chosen cells of the current
// board, each of the kind of the piece it replaces (or of its own with
// KeepKinds), so that a later match sets them off.

#include "Platform/ClassLibrary/SystemArray.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

namespace Game::Puzzle
{
class DefaultTile;
}

namespace Game::Samples
{
class SpecialPieceSeeder : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SpecialPieceSeeder, TavixEngine::MonoBehaviour)

    // In frame atFrame: template i replaces the piece at (Rows[i],
    // Columns[i]); "Special pieces placed at frame N" is logged.
    void Update();

    System::ArrayOf<Puzzle::DefaultTile*>* Templates;
    System::ArrayOf<int32_t>* Rows;
    System::ArrayOf<int32_t>* Columns;
    int32_t atFrame;
    // The copies keep their templates' kinds (pieces that match nothing).
    bool KeepKinds;
};
}  // namespace Game::Samples
