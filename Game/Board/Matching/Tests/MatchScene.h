#pragma once
// Boards for the match tests, drawn in ASCII: a letter is a cell holding a
// test tile of the kind with that initial (R red, W white, B blue, Y yellow,
// C cyan, O orange), '.' an empty cell and '#' an open hole. Cells are linked
// as the builder links them. Rules and actions are script components.

#include <initializer_list>
#include <vector>

#include "Game/Board/Controller/SceneControllerBase.h"
#include "Game/Board/Matching/GroupActionKinds.h"
#include "Game/Board/Matching/MatchSearches.h"
#include "Game/Board/Spawning/Tests/SpawnScene.h"

namespace BoardTests
{
using namespace Game::Board;

// (row, column) places.
using Places = std::vector<std::pair<int32_t, int32_t>>;

#define GROUP_RECORDER_MEMBERS(X)                                                                  \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Field, TileGroupAction*, action, kScriptingFieldPublic)                                      \
    X(Field, TileList*, tiles, kScriptingFieldPublic)                                              \
    X(Field, BoardCell*, cell, kScriptingFieldPublic)                                              \
    X(Field, float, value, kScriptingFieldPublic)                                                  \
    X(Methods, Applied, Neighbour, Triggered, Changed, Value)

// Records the raises of the group events: how many, and the last arguments.
class GroupRecorder : public System::Object
{
    TAVIX_MANAGED_CLASS(GroupRecorder, System::Object)

    void Applied(TileGroupAction* action_, TileList* tiles_)
    {
        ++count;
        action = action_;
        tiles = tiles_;
    }
    void Neighbour(BoardCell* cell_, TileGroupAction* action_, TileList* tiles_)
    {
        cell = cell_;
        Applied(action_, tiles_);
    }
    void Triggered(TileGroupAction* action_) { Applied(action_, nullptr); }
    void Changed(MatchRules*) { ++count; }
    void Value(float value_)
    {
        ++count;
        value = value_;
    }

    TAVIX_MANAGED_MEMBERS(GROUP_RECORDER_MEMBERS)
};

class MatchScene : public SpawnScene
{
protected:
    Board* NewMatchBoard(std::initializer_list<const char*> rows);
    TestTile* TileAt(int32_t row, int32_t column)
    {
        return static_cast<TestTile*>(m_Board->GetCell(row, column)->Tile);
    }

    // Rules of class R on the last board with the actions, in order.
    template <class R>
    R* NewRules(std::initializer_list<TileGroupAction*> actions)
    {
        R* rules = AddNew<R>("Rules");
        rules->set_Board(m_Board);
        for (TileGroupAction* action : actions)
            rules->Actions->Add(action);
        return rules;
    }
    template <class A = TileGroupAction>
    A* NewAction(const char* name = "Action")
    {
        return AddNew<A>(name);
    }

    // The kind whose name starts with the letter; None for another letter.
    static TileKind KindOf(char letter);
    // The tiles of a match as (row, column) places.
    static Places PlacesOf(TileMatch* match);
    static std::vector<int32_t> Counts(DefaultTile* tile);

    Board* m_Board = nullptr;
};
}  // namespace BoardTests
