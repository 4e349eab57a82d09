// A cascade of 200 resolve passes on a 9 x 12 board of six kinds: each pass
// first lays a run of three somewhere (as a kept swap would), then finds the
// straight runs of three or more with the board's line search and applies
// them, and the applying action gives every matched tile a new kind from a
// hash of the pass and its place, so that later passes find what the new
// kinds make. Beside it, a plain C++ scan of runs over an array of kinds
// does the same finds and the same recolouring. One iteration is the whole
// cascade from the same start; the managed bytes of one cascade are counted
// apart and given per pass.

#include <benchmark/benchmark.h>

#include <gc.h>

#include <array>
#include <cstdint>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Board/BenchmarkBoardScene.h"
#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Matching/MatchSearches.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace CascadeBenchmarks
{
using namespace Game::Board;
using BoardBenchmarks::AddScript;

constexpr int kWidth = 9;
constexpr int kHeight = 12;
constexpr int kKinds = 6;
constexpr int kMinimum = 3;
constexpr int kPasses = 200;
using Kinds = std::array<int, kWidth * kHeight>;  // row-major

// The kind a matched tile takes in a pass: a hash of the pass and the place.
int NewKind(int pass, int place)
{
    uint32_t h = static_cast<uint32_t>(pass) * 2654435761u ^ static_cast<uint32_t>(place) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return 1 + static_cast<int>(h % kKinds);
}

// The run of three that a pass lays: its place and kind.
struct LaidRun
{
    int row, column, kind;
};
LaidRun RunOfPass(int pass)
{
    return {pass % kHeight, (pass * 5) % (kWidth - 2), 1 + pass % kKinds};
}

Kinds StartKinds()
{
    Kinds kinds;
    for (int i = 0; i < kWidth * kHeight; ++i)
        kinds[i] = NewKind(-1, i);
    return kinds;
}

#define RECOLOUR_ACTION_MEMBERS(X)                                                                 \
    X(Field, int32_t, Pass, kScriptingFieldPublic)                                                 \
    X(Method, Apply)

// Gives each tile of an applied group its new kind.
class RecolourAction : public TileGroupAction
{
    TAVIX_MANAGED_CLASS(RecolourAction, TileGroupAction)

    void Apply(TileList* group) override
    {
        for (int32_t i = 0; i < group->get_Count(); ++i)
        {
            DefaultTile* tile = group->get_Item(i);
            GridPosition at = tile->get_Cell()->get_Position();
            tile->set_Kind(static_cast<TileKind>(NewKind(Pass, at.Row * kWidth + at.Column)));
            tile->set_Matched(false);
            tile->ClearMatchCounts();
        }
    }

    TAVIX_MANAGED_MEMBERS(RECOLOUR_ACTION_MEMBERS)
};

namespace
{
// The plain scan: vertical runs, then horizontal ones, kept as index lists.
struct PlainRuns
{
    std::vector<std::vector<int>> runs;
    size_t count = 0;
    std::vector<int>& Next()
    {
        if (count == runs.size())
            runs.emplace_back().reserve(kHeight);
        std::vector<int>& run = runs[count++];
        run.clear();
        return run;
    }
};

[[gnu::noinline]] size_t PlainRunScan(const Kinds& kinds, PlainRuns& out)
{
    out.count = 0;
    for (int vertical = 1; vertical >= 0; --vertical)
    {
        int lines = vertical ? kWidth : kHeight;
        int length = vertical ? kHeight : kWidth;
        for (int line = 0; line < lines; ++line)
        {
            auto at = [&](int j) { return vertical ? j * kWidth + line : line * kWidth + j; };
            int begin = 0;
            for (int i = 1; i <= length; ++i)
            {
                if (i < length && kinds[at(i)] == kinds[at(begin)])
                    continue;
                if (i - begin >= kMinimum)
                {
                    std::vector<int>& run = out.Next();
                    for (int j = begin; j < i; ++j)
                        run.push_back(at(j));
                }
                begin = i;
            }
        }
    }
    return out.count;
}

// The whole cascade on the array; answers the runs found.
size_t PlainCascade(Kinds& kinds, PlainRuns& runs)
{
    size_t found = 0;
    for (int pass = 0; pass < kPasses; ++pass)
    {
        LaidRun laid = RunOfPass(pass);
        for (int i = 0; i < 3; ++i)
            kinds[laid.row * kWidth + laid.column + i] = laid.kind;
        size_t count = PlainRunScan(kinds, runs);
        found += count;
        for (size_t r = 0; r < count; ++r)
            for (int place : runs.runs[r])
                kinds[place] = NewKind(pass, place);
    }
    return found;
}

// The board of cells and tiles with the line search and the recolouring action.
class CascadeBoard
{
public:
    CascadeBoard() : m_Scene(kWidth, kHeight, nullptr), m_Board(m_Scene.GetBoard())
    {
        m_Rules = AddScript<LineMatchRules>(m_Scene.Make("Rules"));
        m_Rules->set_Board(m_Board);
        m_Action = AddScript<RecolourAction>(m_Scene.Make("Action"));
        m_Rules->Actions->Add(m_Action);
    }
    CascadeBoard(const CascadeBoard&) = delete;
    CascadeBoard& operator=(const CascadeBoard&) = delete;

    void Reset(const Kinds& kinds)
    {
        for (int r = 0; r < kHeight; ++r)
            for (int c = 0; c < kWidth; ++c)
            {
                DefaultTile* tile = m_Board->GetCell(r, c)->get_Tile();
                tile->set_Kind(static_cast<TileKind>(kinds[r * kWidth + c]));
                tile->set_Matched(false);
                tile->ClearMatchCounts();
            }
    }
    // The whole cascade; answers the matches found.
    size_t Cascade()
    {
        size_t found = 0;
        for (int pass = 0; pass < kPasses; ++pass)
        {
            LaidRun laid = RunOfPass(pass);
            for (int i = 0; i < 3; ++i)
                m_Board->GetCell(laid.row, laid.column + i)
                    ->get_Tile()
                    ->set_Kind(static_cast<TileKind>(laid.kind));
            m_Action->Pass = pass;
            if (m_Rules->FindMatches())
            {
                found += static_cast<size_t>(m_Rules->Matches->get_Count());
                m_Rules->ApplyMatches();
            }
        }
        return found;
    }

private:
    BoardBenchmarks::BenchmarkBoardScene m_Scene;
    Board* m_Board;
    LineMatchRules* m_Rules;
    RecolourAction* m_Action;
};

void BM_BoardCascade(benchmark::State& state)
{
    CascadeBoard board;
    const Kinds start = StartKinds();
    size_t found = 0;
    for (auto _ : state)
    {
        board.Reset(start);
        found = board.Cascade();
        benchmark::DoNotOptimize(found);
    }
    board.Reset(start);
    const size_t before = GC_get_total_bytes();
    board.Cascade();
    const size_t after = GC_get_total_bytes();
    state.counters["matches"] = double(found);
    state.counters["managed_bytes_per_pass"] = double(after - before) / kPasses;
    state.counters["seconds_per_pass"] = benchmark::Counter(
        kPasses, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PlainCascade(benchmark::State& state)
{
    const Kinds start = StartKinds();
    PlainRuns runs;
    size_t found = 0;
    for (auto _ : state)
    {
        Kinds kinds = start;
        found = PlainCascade(kinds, runs);
        benchmark::DoNotOptimize(kinds);
    }
    state.counters["matches"] = double(found);
    state.counters["seconds_per_pass"] = benchmark::Counter(
        kPasses, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
}  // namespace
}  // namespace CascadeBenchmarks

BENCHMARK(CascadeBenchmarks::BM_BoardCascade);
BENCHMARK(CascadeBenchmarks::BM_PlainCascade);
TAVIX_BENCHMARK_COMPARE("CascadeBenchmarks::BM_BoardCascade", "CascadeBenchmarks::BM_PlainCascade",
                        {"seconds_per_pass"});

TAVIX_MANAGED_CLASS_REGISTRATION(CascadeBenchmarks::RecolourAction, "Benchmarks", "Benchmarks",
                                 "RecolourAction", RECOLOUR_ACTION_MEMBERS);
