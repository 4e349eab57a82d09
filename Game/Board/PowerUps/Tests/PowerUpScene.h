#pragma once
// A level for the power-up tests: a board drawn in ASCII whose cells lie on
// the cell layer one unit apart (column c at x = c, row r at y = -r), pieces
// that note when they are cleared, a spawner of plain red, white, blue and
// yellow pieces and white ones of state 36, the controller with its rules, an input hub, and items
// made as script components, as scene data holds them.

#include <initializer_list>
#include <string>
#include <vector>

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/PowerUps/PowerUp.h"
#include "Game/Board/PowerUps/PowerUpKinds.h"
#include "Game/Board/Spawning/Tests/SpawnScene.h"
#include "GameKits/Gestures/Gestures.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"

namespace BoardTests
{
using namespace Game::Board;
#define NOTING_TILE_MEMBERS(X) X(Method, Clear)

// A piece that notes "row,column" in ClearedOrder when cleared and counts as removed.
class NotingTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(NotingTile, DefaultTile)

    void Clear(bool, float) override;

    static std::vector<std::string> ClearedOrder;
    static std::vector<float> ClearedAt;

    TAVIX_MANAGED_MEMBERS(NOTING_TILE_MEMBERS)
};

class PowerUpScene : public SpawnScene
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The board's pieces: 'R', 'W', 'B', 'Y' plain pieces of that kind; 'k' a
    // locked, 'n' an unclearable, 'x' a removed red piece; 'S' a red piece of
    // state 36, 's' one of state 12; 'f' a red piece in a cell that refuses
    // every key; '.' an empty cell. The board's current row is the last unless told.
    Board* Lay(std::initializer_list<const char*> rows, int32_t currentRow = -1);
    DefaultTile* At(int32_t row, int32_t column) { return grid->GetCell(row, column)->get_Tile(); }
    BoardCell* CellAt(int32_t row, int32_t column) { return grid->GetCell(row, column); }

    // An item of class T with the key, on an active object.
    template <class T>
    T* NewItem(const char* id)
    {
        T* item = AddScripted<T>(NewGameObject(id));
        item->Id = System::String::New(id);
        return item;
    }
    // An inactive template object (a marker, an effect, a prop).
    TavixEngine::GameObject* NewTemplate(const char* name);
    // A tap on the cell, as the hub hands it on to TapReceived.
    void Tap(int32_t row, int32_t column);
    // Frames of 0.01 s until the time has passed.
    void Run(double seconds);
    float Now();

    TavixEngine::GameObject* templates = nullptr;
    Board* grid = nullptr;
    GestureRouter* hub = nullptr;
    Tavix::Gestures::ScreenRaycaster* raycaster = nullptr;
    ScopedManager<TagManager> tags{kTagManagerSlot};
};
}  // namespace BoardTests
