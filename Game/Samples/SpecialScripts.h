#pragma once
// The specials sample's script (assembly Game.Samples): in a chosen frame it
// puts copies of special piece templates into chosen cells of the current
// board, each of the kind of the piece it replaces (or of its own with
// KeepKinds), so that a later match sets them off.

#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Board
{
class DefaultTile;
}  // namespace Game::Board

namespace Game::Samples
{
#define SPECIAL_PIECE_SEEDER_MEMBERS(X)                                                            \
    X(Field, System::ArrayOf<Game::Board::DefaultTile*>*, Templates, kScriptingFieldPublic)        \
    X(Field, System::ArrayOf<int32_t>*, Rows, kScriptingFieldPublic)                               \
    X(Field, System::ArrayOf<int32_t>*, Columns, kScriptingFieldPublic)                            \
    X(Field, int32_t, atFrame, kScriptingFieldPublic)                                              \
    /* The copies keep their templates' kinds (pieces that match nothing). */                      \
    X(Field, bool, KeepKinds, kScriptingFieldPublic)                                               \
    X(Method, Update)

class SpecialPieceSeeder : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SpecialPieceSeeder, TavixEngine::MonoBehaviour)

    // In frame atFrame: template i replaces the piece at (Rows[i],
    // Columns[i]); "Special pieces placed at frame N" is logged.
    void Update();

    TAVIX_MANAGED_MEMBERS(SPECIAL_PIECE_SEEDER_MEMBERS)
};
}  // namespace Game::Samples
