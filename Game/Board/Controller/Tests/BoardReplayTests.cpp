#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Goals/CountingGoals.h"
#include "Game/Board/Goals/LevelGoal.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Matching/MatchSearches.h"
#include "Game/Board/Pieces/BigTile.h"
#include "Game/Board/Pieces/SpreadingTile.h"
#include "Game/Board/Pieces/TileMover.h"
#include "Game/Board/Shared/BoardConstants.h"
#include "Game/Board/Shared/BoardRandom.h"
#include "Game/Board/Spawning/Tests/SpawnScene.h"
#include "Platform/Kits/Gestures/Gestures.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Tests/ManagerTestUtilities.h"
#include "Runtime/GameCode/Random.h"
#include "Runtime/ScriptingAPI/Random.h"
#include "Runtime/Threads/JobQueue.h"

namespace BoardTests
{
// A piece with the base class's fall and clear sequence.
class ReplayTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(ReplayTile, DefaultTile)
};

namespace
{
constexpr double kReplayStep = 0.0625;
constexpr int kSwaps = 30;

// The recorded swaps: a piece's place and a direction (0 left, 1 up, 2 right, 3 down).
struct RecordedSwap
{
    int32_t row, column, direction;
};
std::vector<RecordedSwap> Recording()
{
    std::vector<RecordedSwap> swaps;
    for (int i = 0; i < kSwaps; ++i)
        swaps.push_back({(i * 3 + i / 8) % 8, (i * 5 + 1) % 8, i % 4});
    return swaps;
}

uint64_t Mix(uint64_t hash, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
    {
        hash ^= (value >> (8 * i)) & 0xFF;
        hash *= 1099511628211ull;
    }
    return hash;
}

// How a replay takes its swaps.
enum class Feed
{
    SwapCalls,
    Drags,
};

// The levels: plain pieces only, or also a big piece in the bottom left
// corner, a spreader beside it and a goal on the spreaders.
enum class Level
{
    Plain,
    BigAndSpreading,
};

class BoardReplayTest : public SpawnScene
{
protected:
    // Builds a level from the seed and plays the recording; answers the
    // board's hash. With noise, the engine's Random gives out draws every
    // frame, as sounds and idle animations would.
    uint64_t Replay(int32_t seed, Feed feed, bool noise, Level kind = Level::Plain)
    {
        for (TavixEngine::GameObject* object : m_Previous)
            if (Live(object))
                object->SetActive(false);
        m_Previous.clear();
        // The options let the builder adopt the pieces it placed into their cells.
        if (!Live(BoardOptions::get_Instance()))
            AddNew<BoardOptions>("Options")->DecorateBorders = false;
        BoardRandom::Seed(seed);
        *GetGlobalRandomState() = MakeRandomState(static_cast<uint32_t>(seed) * 31u + 5u);
        std::vector<DefaultTile*> prefabs;
        for (TileKind kind :
             {TileKind::Red, TileKind::White, TileKind::Blue, TileKind::Yellow, TileKind::Cyan})
        {
            ReplayTile* prefab = NewTilePrefab<ReplayTile>(kind);
            prefab->MoveRoutineOn = true;
            prefab->FallRampTime = 0.5f;
            prefabs.push_back(prefab);
        }
        if (kind == Level::BigAndSpreading)
        {
            auto* spreader = NewTilePrefab<SpreadingTile>(TileKind::None, kSpreadingTileState);
            spreader->ControllerPrefab =
                AddScripted<SpreadController>(NewGameObject("SpreadController", false));
            // Made by spreads only: the fill never draws it.
            prefabs.push_back(spreader);
        }
        level = &NewGameObject("Level", false);
        board = Add<Board>(*level);
        spawner = Add<TileSpawner>(*level);
        picker = Add<SpawnPicker>(*level);
        builder = Add<BoardBuilder>(*level);
        builder->GenerateCells = true;
        spawner->CellPrefabs->Add(NewCellPrefab());
        for (DefaultTile* prefab : prefabs)
            spawner->Candidates->Add({prefab, prefab->State == kSpreadingTileState ? 0.0f : 1.0f,
                                      prefab->State == kSpreadingTileState ? 0 : -1, -1, 0});
        StartLevel();
        builder->Build();
        if (kind == Level::BigAndSpreading)
            PlaceBigAndSpreading();
        auto* rules = AddNew<LineMatchRules>("Rules");
        rules->set_Board(board);
        rules->Actions->Add(AddNew<TileGroupAction>("Action"));
        controller->Rules = rules;
        controller->Mover = controller->get_gameObject()->AddComponent<TileMover>();
        auto* limit = AddNew<MoveLimit>("Limit");
        limit->Allowance = 20.0f;
        limit->Begin();
        controller->Limit = limit;
        if (kind == Level::BigAndSpreading)
        {
            auto* goal = AddNew<PieceGoal>("Goal");
            goal->GoalState = kSpreadingTileState;
            goal->Begin();
            controller->Goal = goal;
        }
        else
            controller->Goal = AddNew<LevelGoal>("Goal");
        GameObject& hubObject = NewGameObject("Hub");
        Add<Tavix::Gestures::DragRecognizer>(hubObject);
        auto* hub = Add<DragSwapInput>(hubObject);
        for (int32_t row = 0; row < 8; ++row)
            for (int32_t column = 0; column < 8; ++column)
                board->GetCell(row, column)
                    ->get_Tile()
                    ->get_gameObject()
                    ->set_layer(BoardConstants::get_Instance()->get_PieceLayer());
        m_Previous = {Managed(*level),         controller->get_gameObject(),
                      Managed(hubObject),      rules->get_gameObject(),
                      limit->get_gameObject(), controller->Goal->get_gameObject()};
        if (auto* spreads = TavixEngine::Object::FindObjectOfType<SpreadController>())
            m_Previous.push_back(spreads->get_gameObject());
        controller->StartPlay();
        Settle(noise);

        for (const RecordedSwap& swap : Recording())
        {
            DefaultTile* piece = board->GetCell(swap.row, swap.column)->get_Tile();
            if (Live(piece))
            {
                if (feed == Feed::SwapCalls)
                    controller->SwapInDirection(piece, swap.direction);
                else
                    hub->DragRecognizer->Raise(DragOf(piece, swap.direction));
            }
            Settle(noise);
        }
        movesUsed = 20 - limit->GetRemaining();
        uint64_t hash = Hash(limit);
        if (auto* goal = As<PieceGoal>(controller->Goal))
        {
            hash = Mix(hash, static_cast<uint64_t>(goal->TargetCount));
            hash = Mix(hash, static_cast<uint64_t>(goal->Count));
        }
        return hash;
    }

    // The 2 x 2 big piece in the bottom left corner and a spreader beside it,
    // in place of the fill's pieces there.
    void PlaceBigAndSpreading()
    {
        const struct
        {
            int32_t row, column;
            bool leader;
        } parts[] = {{6, 0, true}, {6, 1, false}, {7, 0, false}, {7, 1, false}};
        for (const auto& part : parts)
        {
            auto* piece = AddNew<BigTile>("Big");
            if (part.leader)
                piece->set_State(kBigTileLeaderState);
            Replace(part.row, part.column, piece);
        }
        Replace(7, 2, builder->InstantiateTile(kSpreadingTileState, TileKind::None, false));
    }

    void Replace(int32_t row, int32_t column, DefaultTile* piece)
    {
        BoardCell* cell = board->GetCell(row, column);
        TavixEngine::Object::DestroyImmediate(cell->get_Tile()->get_gameObject());
        piece->MoveRoutineOn = true;
        cell->SetTile(piece);
        cell->SnapTileToCell();
    }

    // A drag that started on the piece, moved in the direction.
    static Tavix::Gestures::Gesture* DragOf(DefaultTile* piece, int32_t direction)
    {
        static const float kMoves[4][2] = {{-20, 0}, {0, 20}, {20, 0}, {0, -20}};
        auto* gesture = New<Tavix::Gestures::Gesture>();
        gesture->Selection = piece->get_gameObject();
        gesture->Phase = Tavix::Gestures::GesturePhase::Started;
        gesture->StartPosition = {100.0f, 100.0f};
        gesture->Position = {100.0f + kMoves[direction][0], 100.0f + kMoves[direction][1]};
        return gesture;
    }

    // Frames until the board is idle and no pass is running (at most 10 s).
    void Settle(bool noise)
    {
        for (int frame = 0; frame < 160; ++frame)
        {
            if (noise)
                for (int i = 0; i < 3; ++i)
                    TavixEngine::Random::get_value();
            Frame(kReplayStep);
            EndSpreadersStates();
            if (frame > 8 && Counter()->IsIdle() && !controller->get_Busy())
                return;
        }
        ADD_FAILURE() << "the board did not settle";
    }

    // The spreaders' animators leave a state each frame (their appearance
    // ends), which gives back the input locks of their spreads.
    void EndSpreadersStates()
    {
        for (int32_t row = 0; row < 8; ++row)
            for (int32_t column = 0; column < 8; ++column)
                if (auto* spreader = As<SpreadingTile>(board->GetCell(row, column)->get_Tile());
                    Live(spreader))
                    spreader->OnAnimatorStateExit(nullptr, {}, 0);
    }

    // Per cell the piece's class, state, kind and flags; the limit; the stream.
    uint64_t Hash(LevelLimit* limit)
    {
        uint64_t hash = 14695981039346656037ull;
        for (int32_t row = 0; row < 8; ++row)
            for (int32_t column = 0; column < 8; ++column)
            {
                DefaultTile* tile = board->GetCell(row, column)->get_Tile();
                if (!Live(tile))
                {
                    hash = Mix(hash, 0);
                    continue;
                }
                for (char c : System::TypeFullName(tile->GetScriptingClass()))
                    hash = Mix(hash, static_cast<uint8_t>(c));
                hash = Mix(hash, static_cast<uint64_t>(tile->get_State()));
                hash = Mix(hash, static_cast<uint64_t>(tile->get_Kind()));
                hash = Mix(hash, (tile->get_Removed() ? 1u : 0u) | (tile->get_Locked() ? 2u : 0u));
            }
        hash = Mix(hash, static_cast<uint64_t>(limit->GetRemaining()));
        for (int32_t word = 0; word < 4; ++word)
            hash = Mix(hash, BoardRandom::StateWord(word));
        return hash;
    }

    ScopedManager<TagManager> tags{kTagManagerSlot};
    std::vector<TavixEngine::GameObject*> m_Previous;
    int32_t movesUsed = 0;
};

// The recorded swaps replayed on a board built from one seed end on the same
// board every time, whether they come as swap calls or as drags on the hub,
// whatever the engine's Random gives out in between, and with the engine's
// job queue at one and at four workers; another seed gives another board.
TEST_F(BoardReplayTest, OneSeedAndOneRecordingGiveOneBoard)
{
    uint64_t first = Replay(7, Feed::SwapCalls, false);
    EXPECT_GE(movesUsed, 3);  // the recording keeps swaps, whose matches clear and let pieces fall
    EXPECT_EQ(Replay(7, Feed::SwapCalls, false), first);
    EXPECT_EQ(Replay(7, Feed::SwapCalls, true), first);
    EXPECT_EQ(Replay(7, Feed::Drags, true), first);
    EXPECT_NE(Replay(8, Feed::SwapCalls, false), first);

    const bool hadQueue = IsJobQueueCreated();
    const int previousWorkers = GetJobQueueThreadCount();
    for (const int workers : {1, 4})
    {
        if (IsJobQueueCreated())
            DestroyJobQueue();
        CreateJobQueue(workers);
        EXPECT_EQ(Replay(7, Feed::Drags, true), first) << workers << " workers";
    }
    DestroyJobQueue();
    if (hadQueue)
        CreateJobQueue(previousWorkers);
}

// The same on the level with a big piece and a spreader: the spreads draw
// from the board's stream too. The recording spreads (the goal's target is
// the spreaders' count).
TEST_F(BoardReplayTest, TheBigAndSpreadingLevelReplaysToOneBoard)
{
    uint64_t first = Replay(7, Feed::SwapCalls, false, Level::BigAndSpreading);
    EXPECT_GE(movesUsed, 2);
    auto* goal = As<PieceGoal>(controller->Goal);
    EXPECT_GE(goal->TargetCount, 3);
    EXPECT_EQ(Replay(7, Feed::SwapCalls, true, Level::BigAndSpreading), first);
    EXPECT_EQ(Replay(7, Feed::Drags, true, Level::BigAndSpreading), first);
    EXPECT_NE(Replay(7, Feed::SwapCalls, false), first);
}
}  // namespace
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_METADATA(BoardTests::ReplayTile, "Game.Board.Tests", "Game.Puzzle.Tests",
                             "ReplayTile")
{
}
