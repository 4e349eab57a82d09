#pragma once
// A small level scene for the board's tests: game objects with the board's
// script components, a swap controller, boards and cells laid out from
// ASCII rows, layered cells with overlay prefabs, and test tiles. The game log is on, and the
// singletons' and the board's statics start afresh in every test.

#include <initializer_list>
#include <string>
#include <vector>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardActivityCounter.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Grid/BoardOptions.h"
#include "Game/Board/Grid/CellOverlay.h"
#include "Game/Board/Grid/LayeredCell.h"
#include "Game/Board/Grid/TilePool.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/PowerUps/PowerUpInventory.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"

class ParticleSystem;
namespace TavixEngine
{
class AudioClip;
class ParticleSystem;
}  // namespace TavixEngine

namespace BoardTests
{
using namespace Game::Board;

#define TEST_TILE_MEMBERS(X)                                                                       \
    X(Field, int32_t, leaving, kScriptingFieldPublic)                                              \
    X(Field, int32_t, entering, kScriptingFieldPublic)                                             \
    X(Field, int32_t, prepared, kScriptingFieldPublic)                                             \
    X(Field, int32_t, placed, kScriptingFieldPublic)                                               \
    X(Field, int32_t, cleared, kScriptingFieldPublic)                                              \
    X(Field, int32_t, neighbourMatches, kScriptingFieldPublic)                                     \
    X(Methods, OnLeavingCell, OnEnteredCell, Prepare, OnPlaced, Clear, OnNeighbourMatch)

// A tile that counts its cell notifications, its set-ups, placements and
// clears, and the groups matched next to it; settled and movable unless told.
class TestTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(TestTile, DefaultTile)

    void OnLeavingCell() override { ++leaving; }
    void OnEnteredCell() override { ++entering; }
    void Prepare() override { ++prepared; }
    void OnPlaced() override { ++placed; }
    void Clear(bool, float) override { ++cleared; }
    void OnNeighbourMatch(TileGroupAction*,
                          System::Collections::Generic::List<DefaultTile*>*) override
    {
        ++neighbourMatches;
    }

    TAVIX_MANAGED_MEMBERS(TEST_TILE_MEMBERS)
};

#define EVENT_COUNTER_MEMBERS(X)                                                                   \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Method, Count)

// Counts the raises of a no-argument event.
class EventCounter : public System::Object
{
    TAVIX_MANAGED_CLASS(EventCounter, System::Object)

    void Count() { ++count; }
    System::Action* Handler() { return System::Action::Bind<&EventCounter::Count>(this); }

    TAVIX_MANAGED_MEMBERS(EVENT_COUNTER_MEMBERS)
};

#define CELL_TILE_RECORDER_MEMBERS(X)                                                              \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Field, BoardCell*, cell, kScriptingFieldPublic)                                              \
    X(Field, DefaultTile*, tile, kScriptingFieldPublic)                                            \
    X(Method, Record)

// Records a cell event's raises.
class CellTileRecorder : public System::Object
{
    TAVIX_MANAGED_CLASS(CellTileRecorder, System::Object)

    void Record(BoardCell* cell_, DefaultTile* tile_)
    {
        ++count;
        cell = cell_;
        tile = tile_;
    }
    CellTileHandler* Handler() { return CellTileHandler::Bind<&CellTileRecorder::Record>(this); }

    TAVIX_MANAGED_MEMBERS(CELL_TILE_RECORDER_MEMBERS)
};

#define CELL_RECORDER_MEMBERS(X)                                                                   \
    X(Field, int32_t, visits, kScriptingFieldPublic)                                               \
    X(Field, int32_t, stopAt,                                                                      \
      kScriptingFieldPublic) /* VisitWhile answers false on this visit (1-based); 0 never */       \
    X(Field, int32_t, widthOnVisit, kScriptingFieldPublic) /* Visit sets the board's width to this \
                                                              on the first visit; 0 never */       \
    /* Visit sets the board's width to this on the first visit; 0 never */                         \
    X(Field, Board*, board, kScriptingFieldPublic)                                                 \
    X(Field, System::Collections::Generic::List<BoardCell*>*, seen, kScriptingFieldPublic)         \
    X(Methods, Visit, VisitWhile)

// Records what the walks visit, and answers false on a chosen visit.
class CellRecorder : public System::Object
{
    TAVIX_MANAGED_CLASS(CellRecorder, System::Object)

    static CellRecorder* Make(Board* board, int32_t stopAt = 0, int32_t widthOnVisit = 0);
    void Visit(BoardCell* cell);
    bool VisitWhile(BoardCell* cell);
    CellAction* Action() { return CellAction::Bind<&CellRecorder::Visit>(this); }
    CellVisitor* Visitor() { return CellVisitor::Bind<&CellRecorder::VisitWhile>(this); }

    TAVIX_MANAGED_MEMBERS(CELL_RECORDER_MEMBERS)
};

// Runs the call and expects a managed exception of exactly that class.
template <class F>
void ExpectManagedException(F&& call, ScriptingClass* exceptionClass)
{
    EXPECT_EQ(ScriptingAPITests::ThrownClass(call), System::TypeFullName(exceptionClass));
}

class BoardScene : public ScriptComponentTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new game object with a script component of class T.
    template <class T>
    T* AddNew(const char* name)
    {
        return Add<T>(NewGameObject(name));
    }
    template <class T>
    T* Add(GameObject& gameObject)
    {
        MonoBehaviour* added = AddComponent(gameObject, T::GetScriptingClassStatic());
        return static_cast<T*>(ScriptingObjectOf(added));
    }
    // A component of class T added through a script asset, as scene data holds
    // it, so that copies keep their class.
    template <class T>
    T* AddScripted(GameObject& gameObject)
    {
        return static_cast<T*>(
            ScriptingObjectOf(AddScriptedComponent(gameObject, T::GetScriptingClassStatic())));
    }
    static TavixEngine::GameObject* Managed(GameObject& gameObject);
    static MonoBehaviour* AddComponent(GameObject& gameObject, ScriptingClass* klass);
    MonoBehaviour* AddScriptedComponent(GameObject& gameObject, ScriptingClass* klass);
    static System::Object* ScriptingObjectOf(MonoBehaviour* behaviour);

    SwapController* NewController();
    // A board of the rows' size: '#' a cell, 'o' an open hole, 'x' a closed
    // hole, '.' no cell. Every place with a cell is placed, none linked.
    Board* NewBoard(std::initializer_list<const char*> rows)
    {
        return NewBoard(std::vector<const char*>(rows));
    }
    Board* NewBoard(const std::vector<const char*>& rows);
    // A board of playable cells as large as the fill's rows.
    Board* NewFullBoard(const std::vector<std::string>& fill);
    // The letter of each cell's live piece ('.' for none), rows joined by '|'.
    template <typename Letter>
    static std::string PiecesLeft(Board* board, Letter letter)
    {
        std::string text;
        for (int32_t row = 0; row < board->get_Height(); ++row)
        {
            if (row > 0)
                text += '|';
            for (int32_t column = 0; column < board->get_Width(); ++column)
            {
                DefaultTile* tile = board->GetCell(row, column)->get_Tile();
                text += Live(tile) ? letter(tile) : '.';
            }
        }
        return text;
    }
    TestTile* NewTile(TileKind kind = TileKind::Red);
    // A new game object parented under the transform.
    TavixEngine::GameObject* NewChild(TavixEngine::Transform* parent, const char* name);
    CellOverlay* NewOverlayPrefab(const char* name = "Layer");
    // A cell of class T (a layered cell) woken with one overlay prefab per
    // layer and, unless told otherwise, a child for its layer visuals (and a
    // second child of that name when given).
    template <class T>
    T* NewLayeredCell(int32_t layers, bool visualChild = true, const char* secondChild = nullptr)
    {
        GameObject& gameObject = NewGameObject("LayeredCell", false);
        if (visualChild)
            NewChild(Managed(gameObject)->get_transform(), "Visual");
        if (secondChild != nullptr)
            NewChild(Managed(gameObject)->get_transform(), secondChild);
        T* cell = Add<T>(gameObject);
        cell->LayerPrefabs = New<System::Collections::Generic::List<CellOverlay*>>();
        for (int32_t i = 0; i < layers; ++i)
            cell->LayerPrefabs->Add(NewOverlayPrefab());
        Managed(gameObject)->SetActive(true);
        return cell;
    }

    // An audio clip of that name, destroyed after the test.
    TavixEngine::AudioClip* NewClip(const char* name);
    // A stopped particle system on the game object (under the parent when
    // given) that emits nothing by itself; m_LastSystem is its engine side.
    TavixEngine::ParticleSystem* NewParticleSystem(GameObject& gameObject,
                                                   GameObject* parent = nullptr);

    BoardActivityCounter* Counter() { return BoardActivityCounter::get_Instance(); }
    // The messages of the game log's lines (log, warning and error) in this test.
    static std::vector<std::string> LogLines();
    // The number of error reports in this test.
    static int ErrorLines();

    std::vector<int> m_Scripts;  // the script assets of the overlay prefabs
    std::vector<int> m_GameObjectsBefore;
    std::vector<::Object*> m_Clips;
    ::ParticleSystem* m_LastSystem = nullptr;
};
}  // namespace BoardTests
