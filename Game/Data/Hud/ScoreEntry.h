#pragma once
// The scored pieces that the score manager (Game/Services/ScoreManager.h)
// hands to its points' handlers, which the charge elements weigh.

#include <cstdint>

#include "Game/Board/Pieces/DefaultTile.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemDelegate.h"

namespace Game::Data
{
#define SCORE_ENTRY_MEMBERS(X)                                                                     \
    X(Field, int32_t, State, kScriptingFieldPublic)                                                \
    X(Field, Game::Board::TileKind, Variant, kScriptingFieldPublic)                                \
    X(Constructor)

// One scored piece: its state and its kind.
class ScoreEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(ScoreEntry, System::Object)

    void ctor(int32_t state, Game::Board::TileKind variant)
    {
        State = state;
        Variant = variant;
    }

    TAVIX_MANAGED_MEMBERS(SCORE_ENTRY_MEMBERS)
};

using ScoreEntryList = System::Collections::Generic::List<ScoreEntry*>;

#define POINTS_HANDLER_MEMBERS(X)                                                                  \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// Points awarded, with the pieces they were awarded for (may be null).
class PointsHandler final
    : public System::TypedDelegate<PointsHandler, void(float, ScoreEntryList*)>
{
    TAVIX_MANAGED_CLASS(PointsHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(POINTS_HANDLER_MEMBERS)
};
}  // namespace Game::Data
