#pragma once
// A level for the pieces that act after settled turns (chameleons and
// spreaders): a board drawn in ASCII with its neighbours linked, a spawner
// of plain red, white, blue and yellow pieces and of spreading pieces, the
// controller with line rules and a move limit, and an input hub. Play has
// started once the board is laid; a turn is a used move and the
// controller's AfterBoardSettled.

#include <initializer_list>
#include <string>

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/Pieces/ChameleonTile.h"
#include "Game/Board/Pieces/SpreadingTile.h"
#include "Game/Board/Spawning/Tests/SpawnScene.h"
#include "Kits/ClassLibrary/SystemType.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"

namespace BoardTests
{
using namespace Game::Board;

class TurnPieceScene : public SpawnScene
{
protected:
    void SetUp() override;

    // 'R', 'W', 'B', 'Y' plain pieces; 'S' a spreader (state 28); 'C' a
    // chameleon; 'a' a red piece of state 36, 'b' one of state 12; '.' no piece.
    Board* Lay(std::initializer_list<const char*> rows);
    DefaultTile* At(int32_t row, int32_t column) { return grid->GetCell(row, column)->get_Tile(); }
    // A settled turn: one move used (unless told), then AfterBoardSettled.
    void Turn(bool useMove = true);
    // Frames of 0.01 s until the time has passed.
    void Run(double seconds);
    // The rows' letters: spreaders 'S', chameleons 'C', other pieces by kind.
    std::string Letters();
    // A chameleon with figures 0 to figures - 1 (children of its first
    // child), of the kind, switched on once set up.
    ChameleonTile* NewChameleon(int32_t figures = 8, TileKind kind = TileKind::None);
    // The live objects of the class in the scene.
    template <class T>
    int32_t CountOf()
    {
        return TavixEngine::Object::FindObjectsOfType(System::TypeOf<T>())->get_Length();
    }

    // Lay raises PlayStarted once the pieces have started.
    bool startPlay = true;
    // The figures of the chameleons Lay makes.
    int32_t chameleonFigures = 8;
    Board* grid = nullptr;
    GestureRouter* hub = nullptr;
    MoveLimit* limit = nullptr;
    SpreadingTile* spreaderPrefab = nullptr;
    ChameleonController* chameleonTemplate = nullptr;
    SpreadController* spreadTemplate = nullptr;
    ScopedManager<TagManager> tags{kTagManagerSlot};
};
}  // namespace BoardTests
