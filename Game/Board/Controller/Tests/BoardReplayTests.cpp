#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Foundation/Threads/JobQueue.h"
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
#include "GameKits/Gestures/Gestures.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GameCode/Random.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "ScriptInterface/ScriptingAPI/Random.h"

namespace BoardTests
{
using namespace Game::Board;

// A piece with the base class's fall and clear sequence.
class ReplayTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(ReplayTile, DefaultTile)
};

namespace
{
constexpr double kReplayStep = 0.0625;

// A recorded swap: a piece's place and a direction (0 left, 1 up, 2 right, 3 down).
struct RecordedSwap
{
    int32_t row, column, direction;
};

// A level as the game sample's level catalogue describes it: its move
// allowance and its goal, a count of pieces of one kind.
struct LevelRules
{
    const char* name;
    int32_t allowance;
    TileKind goalKind;
    int32_t goalCount;
};
constexpr LevelRules kLevel1 = {"level 1", 20, TileKind::Blue, 6};
constexpr LevelRules kLevel2 = {"level 2", 15, TileKind::White, 30};

// How a recorded play ended.
enum class End
{
    Won,
    Lost,
    InPlay,
};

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
    // frame, as sounds and idle animations would. Every swap of the recording
    // must be taken and use a move: one that is refused fails the test,
    // naming it, and ends the replay.
    uint64_t Replay(int32_t seed, const std::vector<RecordedSwap>& recording, Feed feed, bool noise,
                    Level kind = Level::Plain, const LevelRules& levelRules = kLevel1)
    {
        SetUpLevel(seed, noise, kind, levelRules);
        for (size_t i = 0; i < recording.size(); ++i)
        {
            const RecordedSwap& swap = recording[i];
            if (!Play(swap, feed, noise))
            {
                ADD_FAILURE() << "move " << i + 1 << " (row " << swap.row << ", column "
                              << swap.column << ", direction " << swap.direction << ") was refused";
                break;
            }
        }
        return BoardHash();
    }

    // The level built from the seed and started, its board settled.
    void SetUpLevel(int32_t seed, bool noise, Level kind, const LevelRules& levelRules)
    {
        for (TavixEngine::GameObject* object : m_Previous)
            if (Live(object))
                object->SetActive(false);
        m_Previous.clear();
        // The options let the builder adopt the pieces it placed into their
        // cells and, on the plain level as in the game's level scene, put
        // droppers on the top row, which refill the board.
        if (!Live(BoardOptions::get_Instance()))
            AddNew<BoardOptions>("Options")->DecorateBorders = false;
        BoardOptions::get_Instance()->Droppers = kind == Level::Plain;
        BoardRandom::Seed(seed);
        *GetGlobalRandomState() = MakeRandomState(static_cast<uint32_t>(seed) * 31u + 5u);
        std::vector<DefaultTile*> prefabs;
        for (TileKind kind :
             {TileKind::Red, TileKind::White, TileKind::Blue, TileKind::Yellow, TileKind::Cyan})
        {
            ReplayTile* prefab = NewTilePrefab<ReplayTile>(kind);
            // Drags find the pieces that the droppers make on this layer too.
            prefab->get_gameObject()->set_layer(BoardConstants::get_Instance()->get_PieceLayer());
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
        limit = AddNew<MoveLimit>("Limit");
        limit->Allowance = float(levelRules.allowance);
        limit->Begin();
        controller->Limit = limit;
        auto* goal = AddNew<PieceGoal>("Goal");
        if (kind == Level::BigAndSpreading)
            goal->GoalState = kSpreadingTileState;
        else
        {
            goal->GoalKind = int32_t(levelRules.goalKind);
            goal->TargetCount = levelRules.goalCount;
            goal->CheckKind = true;
            goal->CheckState = false;
        }
        goal->Begin();
        controller->Goal = goal;
        // The level's end, as the controller hears it when it attaches a level.
        limit->add_Reached(System::Action::Bind<&SwapController::OnLimitReached>(controller));
        goal->add_Completed(System::Action::Bind<&SwapController::OnGoalReached>(controller));
        GameObject& hubObject = NewGameObject("Hub");
        Add<Tavix::Gestures::DragRecognizer>(hubObject);
        hub = Add<DragSwapInput>(hubObject);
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
    }

    // Plays one swap as a call or as a drag on the hub and lets the board
    // settle; false when it was refused or used no move.
    bool Play(const RecordedSwap& swap, Feed feed, bool noise)
    {
        DefaultTile* piece = board->GetCell(swap.row, swap.column)->get_Tile();
        if (!Live(piece) || controller->get_InputLocked())
            return false;
        const int32_t before = limit->GetRemaining();
        if (feed == Feed::SwapCalls)
            controller->SwapInDirection(piece, swap.direction);
        else
            hub->DragRecognizer->Raise(DragOf(piece, swap.direction));
        Settle(noise);
        return limit->GetRemaining() == before - 1;
    }

    End LevelEnd()
    {
        if (controller->get_Won())
            return End::Won;
        return controller->get_InputLocked() ? End::Lost : End::InPlay;
    }

    // The board, the limit, the stream and the goal's count.
    uint64_t BoardHash()
    {
        uint64_t hash = Hash(limit);
        auto* goal = As<PieceGoal>(controller->Goal);
        hash = Mix(hash, static_cast<uint64_t>(goal->TargetCount));
        hash = Mix(hash, static_cast<uint64_t>(goal->Count));
        return hash;
    }

    // Records a play of the level: each move the first swap in reading order
    // (rows, then columns, then directions) whose line holds the preferred
    // kind, else one that makes a line without the avoided kind, else any
    // line; taken moves only, until the level ends or after the most moves.
    std::vector<RecordedSwap> RecordPlay(int32_t seed, Level kind, const LevelRules& levelRules,
                                         TileKind preferred, TileKind avoided, int32_t most)
    {
        SetUpLevel(seed, false, kind, levelRules);
        std::vector<RecordedSwap> recording;
        std::set<std::tuple<int32_t, int32_t, int32_t>> refused;
        while (LevelEnd() == End::InPlay && int32_t(recording.size()) < most)
        {
            int bestScore = 0;
            RecordedSwap best{};
            for (int32_t row = 0; row < 8; ++row)
                for (int32_t column = 0; column < 8; ++column)
                    for (int32_t direction = 0; direction < 4; ++direction)
                    {
                        if (refused.count({row, column, direction}) != 0)
                            continue;
                        const int score = SwapScore(row, column, direction, preferred, avoided);
                        if (score > bestScore)
                        {
                            bestScore = score;
                            best = {row, column, direction};
                        }
                    }
            if (bestScore == 0)
                break;
            if (Play(best, Feed::SwapCalls, false))
            {
                recording.push_back(best);
                refused.clear();
            }
            else
                refused.insert({best.row, best.column, best.direction});
        }
        return recording;
    }

    // The plain piece's kind in the cell; 0 for none.
    int32_t KindAt(int32_t row, int32_t column)
    {
        if (row < 0 || row >= 8 || column < 0 || column >= 8)
            return 0;
        DefaultTile* tile = board->GetCell(row, column)->get_Tile();
        if (!Live(tile) || tile->get_State() != 0)
            return 0;
        return int32_t(tile->get_Kind());
    }

    // 3 when the swap makes a line of the preferred kind, 2 one without the
    // avoided kind, 1 a line of it, 0 no line.
    int SwapScore(int32_t row, int32_t column, int32_t direction, TileKind preferred,
                  TileKind avoided)
    {
        const GridPosition step = controller->Directions->Data()[direction];
        const int32_t otherRow = row + step.Row, otherColumn = column + step.Column;
        const int32_t a = KindAt(row, column), b = KindAt(otherRow, otherColumn);
        if (a == 0 || b == 0 || a == b)
            return 0;
        auto kindAfter = [&](int32_t r, int32_t c)
        {
            if (r == row && c == column)
                return b;
            if (r == otherRow && c == otherColumn)
                return a;
            return KindAt(r, c);
        };
        auto makesLine = [&](int32_t r, int32_t c)
        {
            const int32_t k = kindAfter(r, c);
            int32_t across = 1, down = 1;
            for (int32_t i = c - 1; kindAfter(r, i) == k; --i)
                ++across;
            for (int32_t i = c + 1; kindAfter(r, i) == k; ++i)
                ++across;
            for (int32_t i = r - 1; kindAfter(i, c) == k; --i)
                ++down;
            for (int32_t i = r + 1; kindAfter(i, c) == k; ++i)
                ++down;
            return across >= 3 || down >= 3 ? k : 0;
        };
        int score = 0;
        for (int32_t line : {makesLine(row, column), makesLine(otherRow, otherColumn)})
            if (line != 0)
                score = std::max(score, line == int32_t(preferred) ? 3
                                        : line == int32_t(avoided) ? 1
                                                                   : 2);
        return score;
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
    MoveLimit* limit = nullptr;
    DragSwapInput* hub = nullptr;
};

// Plays recorded on the game sample's first two levels (the level
// catalogue's allowance and goal on the board built from seed 7): level 1 to
// a win, level 2 to a loss, every move taken. Each replays to its end and
// its board, whether the swaps come as calls or as drags on the hub, whatever
// the engine's Random gives out in between, and with the engine's job queue
// at one and at four workers.
const std::vector<RecordedSwap> kLevel1Win = {
    {0, 6, 2},
    {1, 5, 2},
    {0, 5, 3},
    {2, 0, 2},
};
const std::vector<RecordedSwap> kLevel2Loss = {
    {0, 6, 2}, {1, 5, 2}, {2, 0, 2}, {0, 3, 2}, {1, 3, 3}, {0, 3, 2}, {0, 1, 3}, {2, 6, 3},
    {0, 2, 2}, {0, 3, 3}, {2, 4, 2}, {1, 5, 3}, {0, 3, 2}, {0, 0, 3}, {0, 7, 3},
};
// On the level with a big piece and a spreader: the spreads draw from the
// board's stream too.
const std::vector<RecordedSwap> kSpreadingPlay = {
    {1, 0, 2}, {1, 0, 3}, {1, 0, 3}, {4, 1, 3}, {4, 3, 3},
    {3, 4, 2}, {3, 5, 3}, {4, 3, 3}, {6, 5, 2},
};

TEST_F(BoardReplayTest, RecordedPlaysEndAsRecordedOnOneBoard)
{
    const struct
    {
        const LevelRules& rules;
        const std::vector<RecordedSwap>& recording;
        End end;
        uint64_t hash;
    } cases[] = {
        {kLevel1, kLevel1Win, End::Won, 0xdd6d1c2a2af1f4baull},
        {kLevel2, kLevel2Loss, End::Lost, 0xabc67d96ffa48c6eull},
    };
    const bool hadQueue = IsJobQueueCreated();
    const int previousWorkers = GetJobQueueThreadCount();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rules.name);
        EXPECT_EQ(Replay(7, c.recording, Feed::SwapCalls, false, Level::Plain, c.rules), c.hash);
        EXPECT_EQ(LevelEnd(), c.end);
        EXPECT_EQ(Replay(7, c.recording, Feed::SwapCalls, true, Level::Plain, c.rules), c.hash);
        EXPECT_EQ(Replay(7, c.recording, Feed::Drags, true, Level::Plain, c.rules), c.hash);
        for (const int workers : {1, 4})
        {
            if (IsJobQueueCreated())
                DestroyJobQueue();
            CreateJobQueue(workers);
            EXPECT_EQ(Replay(7, c.recording, Feed::Drags, true, Level::Plain, c.rules), c.hash)
                << workers << " workers";
            EXPECT_EQ(LevelEnd(), c.end) << workers << " workers";
        }
    }
    DestroyJobQueue();
    if (hadQueue)
        CreateJobQueue(previousWorkers);
}

TEST_F(BoardReplayTest, TheBigAndSpreadingLevelReplaysToOneBoard)
{
    const uint64_t first =
        Replay(7, kSpreadingPlay, Feed::SwapCalls, false, Level::BigAndSpreading);
    EXPECT_EQ(first, 0x3a7a21041729f95cull);
    EXPECT_GE(As<PieceGoal>(controller->Goal)->TargetCount, 3);  // the play spread
    EXPECT_EQ(Replay(7, kSpreadingPlay, Feed::SwapCalls, true, Level::BigAndSpreading), first);
    EXPECT_EQ(Replay(7, kSpreadingPlay, Feed::Drags, true, Level::BigAndSpreading), first);
}

// A swap that the board refuses (at its edge, or one that makes no line and
// swaps back) fails the replay, naming the move.
TEST_F(BoardReplayTest, ARefusedSwapFailsTheReplayNamingTheMove)
{
    const struct
    {
        std::vector<RecordedSwap> recording;
        const char* failure;
    } cases[] = {
        {{{0, 0, 0}}, "move 1 (row 0, column 0, direction 0) was refused"},
        {{kLevel1Win[0], {0, 7, 2}}, "move 2 (row 0, column 7, direction 2) was refused"},
    };
    for (const auto& c : cases)
        EXPECT_NONFATAL_FAILURE(Replay(7, c.recording, Feed::SwapCalls, false), c.failure);
}

// Records the plays above again (after a change to the board's rules) and
// prints them as the tables' rows; not run by default.
TEST_F(BoardReplayTest, DISABLED_RecordThePlays)
{
    const auto print = [this](const char* name, const std::vector<RecordedSwap>& recording)
    {
        std::printf("%s: %s, hash 0x%llxull\n", name,
                    LevelEnd() == End::Won    ? "won"
                    : LevelEnd() == End::Lost ? "lost"
                                              : "in play",
                    static_cast<unsigned long long>(BoardHash()));
        for (const RecordedSwap& swap : recording)
            std::printf("    {%d, %d, %d},\n", swap.row, swap.column, swap.direction);
    };
    print("kLevel1Win", RecordPlay(7, Level::Plain, kLevel1, TileKind::None, TileKind::None, 20));
    print("kLevel2Loss", RecordPlay(7, Level::Plain, kLevel2, TileKind::None, TileKind::White, 15));
    print("kSpreadingPlay",
          RecordPlay(7, Level::BigAndSpreading, kLevel1, TileKind::None, TileKind::None, 12));
}
}  // namespace
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::ReplayTile, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "ReplayTile", TAVIX_NO_MEMBERS);
