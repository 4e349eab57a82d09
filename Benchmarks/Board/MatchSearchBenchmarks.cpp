// The board's two match searches on seeded random 8 x 8 boards of six kinds,
// with a standing match and without one, beside a plain C++ search over an
// array of kinds that does the same work: a flood fill of orthogonal groups
// of three or more, and a scan of straight runs of three or more. The search
// benchmarks count the managed allocations of one warm search.

#include <benchmark/benchmark.h>

#include <gc.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Board/BenchmarkBoardScene.h"
#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Matching/MatchSearches.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
using namespace Game::Board;
using BoardBenchmarks::AddScript;

constexpr int kSide = 8;
constexpr int kKinds = 6;
constexpr int kMinimum = 3;
using Kinds = std::array<int, kSide * kSide>;  // row-major

// Kinds 1 to 6 drawn from the seed until the board does or does not hold a
// run of three (a run of three is also a group of three; a group of three
// without a run is an L, which the group search alone finds).
Kinds RandomKinds(uint32_t seed, bool withMatch)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> kind(1, kKinds);
    for (;;)
    {
        Kinds kinds;
        for (int& k : kinds)
            k = kind(random);
        bool run = false, group = false;
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c)
            {
                int k = kinds[r * kSide + c];
                if (c + 2 < kSide && kinds[r * kSide + c + 1] == k && kinds[r * kSide + c + 2] == k)
                    run = true;
                if (r + 2 < kSide && kinds[(r + 1) * kSide + c] == k &&
                    kinds[(r + 2) * kSide + c] == k)
                    run = true;
                // An L of three: two orthogonal neighbours of one kind around a tile.
                int same = 0;
                if (c + 1 < kSide && kinds[r * kSide + c + 1] == k)
                    ++same;
                if (c > 0 && kinds[r * kSide + c - 1] == k)
                    ++same;
                if (r + 1 < kSide && kinds[(r + 1) * kSide + c] == k)
                    ++same;
                if (r > 0 && kinds[(r - 1) * kSide + c] == k)
                    ++same;
                group = group || same >= 2;
            }
        if (withMatch ? run : !group)
            return kinds;
    }
}

// The plain searches keep their groups as index lists, as the board keeps lists of tiles.
struct PlainMatches
{
    std::vector<std::vector<int>> groups;
    size_t count = 0;
    std::vector<int>& Next()
    {
        if (count == groups.size())
            groups.emplace_back().reserve(kSide * kSide);
        std::vector<int>& group = groups[count++];
        group.clear();
        return group;
    }
};

[[gnu::noinline]] size_t PlainFloodFill(const Kinds& kinds, PlainMatches& out)
{
    std::array<bool, kSide * kSide> marked{};
    std::array<int, kSide * kSide> stack;
    out.count = 0;
    for (int c = 0; c < kSide; ++c)
        for (int r = 0; r < kSide; ++r)
        {
            int start = r * kSide + c;
            if (marked[start] || kinds[start] == 0)
                continue;
            std::vector<int>& group = out.Next();
            int top = 0;
            stack[top++] = start;
            marked[start] = true;
            while (top > 0)
            {
                int at = stack[--top];
                group.push_back(at);
                int row = at / kSide, column = at % kSide;
                const int next[4][2] = {
                    {row - 1, column}, {row, column + 1}, {row + 1, column}, {row, column - 1}};
                for (const auto& n : next)
                {
                    if (n[0] < 0 || n[0] >= kSide || n[1] < 0 || n[1] >= kSide)
                        continue;
                    int to = n[0] * kSide + n[1];
                    if (!marked[to] && kinds[to] == kinds[at])
                    {
                        marked[to] = true;
                        stack[top++] = to;
                    }
                }
            }
            if (group.size() < kMinimum)
                --out.count;
        }
    return out.count;
}

[[gnu::noinline]] size_t PlainRunScan(const Kinds& kinds, PlainMatches& out)
{
    out.count = 0;
    for (int vertical = 1; vertical >= 0; --vertical)
        for (int line = 0; line < kSide; ++line)
        {
            int begin = 0;
            for (int i = 1; i <= kSide; ++i)
            {
                auto at = [&](int j) { return vertical ? j * kSide + line : line * kSide + j; };
                if (i < kSide && kinds[at(i)] == kinds[at(begin)])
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
    return out.count;
}

// An 8 x 8 board of cells and tiles with match rules of class R and one base action.
template <class R>
class BenchmarkBoard
{
public:
    explicit BenchmarkBoard(const Kinds& kinds) : m_Scene(kSide, kSide, kinds.data())
    {
        m_Rules = AddScript<R>(m_Scene.Make("Rules"));
        m_Rules->set_Board(m_Scene.GetBoard());
        m_Rules->Actions->Add(AddScript<TileGroupAction>(m_Scene.Make("Action")));
    }
    BenchmarkBoard(const BenchmarkBoard&) = delete;
    BenchmarkBoard& operator=(const BenchmarkBoard&) = delete;

    R* Rules() { return m_Rules; }

private:
    BoardBenchmarks::BenchmarkBoardScene m_Scene;
    R* m_Rules;
};

// The managed allocations one search makes: with a collection forced before
// every allocation, each one counts a collection.
template <class R>
double ManagedAllocationsPerSearch(R* rules)
{
    ScriptRuntimeSetCollectBeforeEveryAllocation(true);
    const GC_word before = GC_get_gc_no();
    rules->FindMatches();
    const GC_word after = GC_get_gc_no();
    ScriptRuntimeSetCollectBeforeEveryAllocation(false);
    return double(after - before);
}

constexpr uint32_t kSeed = 20261217;

template <class R>
void Search(benchmark::State& state)
{
    BenchmarkBoard<R> board(RandomKinds(kSeed, state.range(0) != 0));
    R* rules = board.Rules();
    rules->FindMatches();  // warm
    for (auto _ : state)
        benchmark::DoNotOptimize(rules->FindMatches());
    state.counters["matches"] = double(rules->Matches->get_Count());
    state.counters["managed_allocations_per_search"] = ManagedAllocationsPerSearch(rules);
}

template <size_t (*Plain)(const Kinds&, PlainMatches&)>
void PlainSearch(benchmark::State& state)
{
    Kinds kinds = RandomKinds(kSeed, state.range(0) != 0);
    PlainMatches matches;
    Plain(kinds, matches);
    size_t found = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(kinds);
        found = Plain(kinds, matches);
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = double(found);
}

void BM_GroupMatchRules(benchmark::State& state)
{
    Search<GroupMatchRules>(state);
}
void BM_PlainFloodFill(benchmark::State& state)
{
    PlainSearch<&PlainFloodFill>(state);
}
void BM_LineMatchRules(benchmark::State& state)
{
    Search<LineMatchRules>(state);
}
void BM_PlainRunScan(benchmark::State& state)
{
    PlainSearch<&PlainRunScan>(state);
}
}  // namespace

// Argument 1: a board with a standing match; 0: one without.
BENCHMARK(BM_GroupMatchRules)->Arg(1)->Arg(0);
BENCHMARK(BM_PlainFloodFill)->Arg(1)->Arg(0);
BENCHMARK(BM_LineMatchRules)->Arg(1)->Arg(0);
BENCHMARK(BM_PlainRunScan)->Arg(1)->Arg(0);
TAVIX_BENCHMARK_COMPARE("BM_GroupMatchRules/1", "BM_PlainFloodFill/1");
TAVIX_BENCHMARK_COMPARE("BM_GroupMatchRules/0", "BM_PlainFloodFill/0");
TAVIX_BENCHMARK_COMPARE("BM_LineMatchRules/1", "BM_PlainRunScan/1");
TAVIX_BENCHMARK_COMPARE("BM_LineMatchRules/0", "BM_PlainRunScan/0");
