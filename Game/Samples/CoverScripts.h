#pragma once
// The clears sample's script (assembly Game.Samples): in a chosen frame it
// puts a copy of a cover cell template in place of a chosen cell of the
// current board, over the piece that cell held, so that clears next to it or
// in it wear its layers off.

#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Board
{
class BoardCell;
}  // namespace Game::Board

namespace Game::Samples
{
#define COVER_SEEDER_MEMBERS(X)                                                                    \
    X(Field, Game::Board::BoardCell*, Template, kScriptingFieldPublic)                             \
    X(Field, int32_t, Row, kScriptingFieldPublic)                                                  \
    X(Field, int32_t, Column, kScriptingFieldPublic)                                               \
    X(Field, int32_t, atFrame, kScriptingFieldPublic)                                              \
    X(Method, Update)

class CoverSeeder : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CoverSeeder, TavixEngine::MonoBehaviour)

    // In frame atFrame: the cover replaces the cell at (Row, Column), linked
    // to its neighbours, and takes its piece; "Cover placed at frame N" is logged.
    void Update();

    TAVIX_MANAGED_MEMBERS(COVER_SEEDER_MEMBERS)
};
}  // namespace Game::Samples
