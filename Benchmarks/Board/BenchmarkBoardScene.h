#pragma once

// The game objects of a board benchmark: a board of linked cells, each holding
// a piece, and whatever else the benchmark makes through Make. Everything is
// destroyed in reverse order with the scene.

#include <vector>

#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace BoardBenchmarks
{
// A script of class T added to the game object; answers its managed object.
template <class T>
T* AddScript(GameObject& gameObject)
{
    auto* behaviour = static_cast<MonoBehaviour*>(AddComponentWithoutChecks(
        gameObject, ClassID(MonoBehaviour), T::GetScriptingClassStatic(), nullptr, nullptr));
    return static_cast<T*>(static_cast<System::Object*>(behaviour->GetInstance()));
}

class BenchmarkBoardScene
{
public:
    // kinds: one per cell, row by row, given to each piece before it takes its
    // cell; null leaves the pieces' default kind.
    BenchmarkBoardScene(int width, int height, const int* kinds)
    {
        using namespace Game::Board;
        BuildScriptWorld();
        m_Board = AddScript<Board>(Make("Board"));
        m_Board->set_Height(height);
        m_Board->set_Width(width);
        m_Board->BuildCells();
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
            {
                BoardCell* cell = AddScript<BoardCell>(Make("Cell"));
                if (cell->Neighbours == nullptr)
                    cell->Neighbours = System::ArrayOf<BoardCell*>::New(kDirectionCount);
                m_Board->PlaceCell(r, c, cell);
            }
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
            {
                BoardCell* cell = m_Board->GetCell(r, c);
                cell->LinkNeighbours();
                DefaultTile* tile = AddScript<DefaultTile>(Make("Tile"));
                if (kinds != nullptr)
                    tile->set_Kind(static_cast<TileKind>(kinds[r * width + c]));
                cell->SetTile(tile);
            }
    }
    ~BenchmarkBoardScene()
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectImmediate(*it);
    }
    BenchmarkBoardScene(const BenchmarkBoardScene&) = delete;
    BenchmarkBoardScene& operator=(const BenchmarkBoardScene&) = delete;

    GameObject& Make(const char* name)
    {
        const char* transform = "Transform";
        GameObject& gameObject = CreateGameObjectWithComponents(name, &transform, 1);
        m_Objects.push_back(&gameObject);
        return gameObject;
    }
    Game::Board::Board* GetBoard() const { return m_Board; }

private:
    // The pieces' Start is queued on the delayed-call manager.
    BenchmarkFrameManagers m_Frame;
    std::vector<GameObject*> m_Objects;
    Game::Board::Board* m_Board = nullptr;
};
}  // namespace BoardBenchmarks
