#pragma once
// BoardPopups: how the board's pieces show the points of the pieces they
// clear. The level's points popup spawner lives over the board; it installs
// its two shows here when it wakes and takes them away when it goes. Without
// a spawner nothing shows.

#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemDelegate.h"

namespace TavixEngine
{
class Component;
}

namespace Game::Board
{
class BoardCell;
class DefaultTile;

#define TILES_AT_CELL_HANDLER_MEMBERS(X)                                                           \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class TilesAtCellHandler final
    : public System::TypedDelegate<
          TilesAtCellHandler, void(System::Collections::Generic::List<DefaultTile*>*, BoardCell*)>
{
    TAVIX_MANAGED_CLASS(TilesAtCellHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(TILES_AT_CELL_HANDLER_MEMBERS)
};

#define NUMBER_AT_HANDLER_MEMBERS(X)                                                               \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class NumberAtHandler final
    : public System::TypedDelegate<NumberAtHandler, void(int32_t, TavixEngine::Component*, bool)>
{
    TAVIX_MANAGED_CLASS(NumberAtHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(NUMBER_AT_HANDLER_MEMBERS)
};

#define BOARD_POPUPS_MEMBERS(X)                                                                    \
    X(Static, TilesAtCellHandler*, PointsShower, kScriptingFieldPrivate)                           \
    X(Static, NumberAtHandler*, NumberShower, kScriptingFieldPrivate)                              \
    X(Methods, ShowPoints, ShowNumberAt)

class BoardPopups : public System::Object
{
    TAVIX_MANAGED_CLASS(BoardPopups, System::Object)

    // The points of that many pieces above the cell.
    static void ShowPoints(System::Collections::Generic::List<DefaultTile*>* tiles,
                           BoardCell* cell);
    // The count (or, with usePoints, the points of that many pieces) above the anchor.
    static void ShowNumberAt(int32_t count, TavixEngine::Component* anchor, bool usePoints);

    TAVIX_MANAGED_MEMBERS(BOARD_POPUPS_MEMBERS)
};
}  // namespace Game::Board
