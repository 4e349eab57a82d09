// The idle board's combination markers: 200 idle frames of HintingMatchRules'
// marker walk on a 9 x 12 board after 50 combinations, beside a plain C++
// loop that does the same marks. Each combination marked its four pieces
// and then took them off the board for new ones, so MarkedTiles holds the
// 200 pieces of the past combinations besides the three standing ones; every
// idle frame walks them all, showing the standing pieces' markers and hiding
// the others'. The counters give the mean frame, its first and last 20 frames
// (their ratio is the growth over the run) and the frame of the same standing
// combinations on a fresh list (the growth that the 50 past ones brought).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Board/BenchmarkBoardScene.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Matching/HintingMatchRules.h"
#include "Game/Board/Matching/MergeActions.h"
#include "Game/Board/Pieces/DefaultTile.h"

namespace
{
using namespace Game::Board;
using BoardBenchmarks::AddScript;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 9;
constexpr int kHeight = 12;
constexpr int kCombinations = 50;
constexpr int kComboPieces = 4;
constexpr int kStandingCombos = 3;
constexpr int kFrames = 200;
constexpr int kEdgeFrames = 20;

// The frames' times of one run of kFrames: mean, first and last kEdgeFrames, in nanoseconds.
struct FrameTimes
{
    double mean = 0, first = 0, last = 0;
};

template <class Frame>
FrameTimes TimeFrames(Frame&& frame)
{
    std::vector<double> times(kFrames);
    for (int i = 0; i < kFrames; ++i)
    {
        const Clock::time_point start = Clock::now();
        frame();
        times[i] = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    }
    FrameTimes result;
    for (int i = 0; i < kFrames; ++i)
        result.mean += times[i] / kFrames;
    for (int i = 0; i < kEdgeFrames; ++i)
    {
        result.first += times[i] / kEdgeFrames;
        result.last += times[kFrames - 1 - i] / kEdgeFrames;
    }
    return result;
}

void Report(benchmark::State& state, const FrameTimes& run, double fresh)
{
    state.counters["frame_ns"] = run.mean;
    state.counters["first20_ns"] = run.first;
    state.counters["last20_ns"] = run.last;
    state.counters["growth_over_run"] = run.first > 0 ? run.last / run.first : 0;
    state.counters["fresh_frame_ns"] = fresh;
    state.counters["growth_from_past_combos"] = fresh > 0 ? run.mean / fresh : 0;
}

// The rules on a 9 x 12 board with a combination action; Matches hold the
// combinations the next frame sees.
class HintBoard
{
public:
    HintBoard() : m_Scene(kWidth, kHeight, nullptr)
    {
        m_Rules = AddScript<HintingMatchRules>(m_Scene.Make("Rules"));
        m_Rules->set_Board(m_Scene.GetBoard());
        m_Combo = AddScript<SpecialComboAction>(m_Scene.Make("Combo"));
        m_Rules->Actions->Add(m_Combo);
        m_Rules->Matches = New<MatchList>();
    }
    HintBoard(const HintBoard&) = delete;
    HintBoard& operator=(const HintBoard&) = delete;

    // The four pieces of row 'row' from column 'column' as one combination.
    void AddCombo(int row, int column)
    {
        auto* pieces = New<TileList>();
        for (int i = 0; i < kComboPieces; ++i)
            pieces->Add(m_Scene.GetBoard()->GetCell(row, column + i)->GetTile());
        m_Rules->Matches->Add(New<TileMatch>(pieces, m_Combo));
    }
    // Marks a combination, then takes its pieces off the board for new ones.
    void PlayCombination(int row, int column)
    {
        m_Rules->Matches->Clear();
        AddCombo(row, column);
        m_Rules->UpdateComboMarkers();
        for (int i = 0; i < kComboPieces; ++i)
            m_Scene.GetBoard()
                ->GetCell(row, column + i)
                ->SetTile(AddScript<DefaultTile>(m_Scene.Make("Tile")));
        m_Rules->Matches->Clear();
    }
    void Stand()
    {
        for (int i = 0; i < kStandingCombos; ++i)
            AddCombo(kHeight - 1 - i, 0);
    }
    HintingMatchRules* Rules() { return m_Rules; }

private:
    BoardBenchmarks::BenchmarkBoardScene m_Scene;
    HintingMatchRules* m_Rules;
    SpecialComboAction* m_Combo;
};

void BM_HintComboMarkers(benchmark::State& state)
{
    double fresh = 0;
    {
        HintBoard board;
        board.Stand();
        fresh = TimeFrames([&] { board.Rules()->UpdateComboMarkers(); }).mean;
    }
    HintBoard board;
    for (int c = 0; c < kCombinations; ++c)
        board.PlayCombination(c % (kHeight - kStandingCombos), (c / 2) % (kWidth - kComboPieces));
    board.Stand();
    HintingMatchRules* rules = board.Rules();
    FrameTimes run;
    for (auto _ : state)
        run = TimeFrames([&] { rules->UpdateComboMarkers(); });
    state.counters["marked"] = double(rules->MarkedTiles->get_Count());
    Report(state, run, fresh);
}

// The same marks on plain objects: a piece is an index with a marker flag;
// lists are vectors searched from the front, as the managed list is.
struct PlainPiece
{
    bool marker = false;
    int markerShows = 0;
};

struct PlainHints
{
    std::vector<PlainPiece> pieces;
    std::vector<std::vector<PlainPiece*>> matches;
    std::vector<PlainPiece*> marked;
    std::vector<PlainPiece*> combos;

    [[gnu::noinline]] void UpdateComboMarkers()
    {
        combos.clear();
        for (const std::vector<PlainPiece*>& match : matches)
            for (PlainPiece* piece : match)
            {
                combos.push_back(piece);
                if (std::find(marked.begin(), marked.end(), piece) == marked.end())
                    marked.push_back(piece);
            }
        for (PlainPiece* piece : marked)
        {
            if (std::find(combos.begin(), combos.end(), piece) != combos.end())
            {
                piece->marker = true;
                ++piece->markerShows;
            }
            else
                piece->marker = false;
        }
    }
};

void Stand(PlainHints& hints, int first)
{
    for (int i = 0; i < kStandingCombos; ++i)
    {
        std::vector<PlainPiece*>& match = hints.matches.emplace_back();
        for (int j = 0; j < kComboPieces; ++j)
            match.push_back(&hints.pieces[size_t(first + i * kComboPieces + j)]);
    }
}

void BM_PlainComboMarkers(benchmark::State& state)
{
    const int standing = kCombinations * kComboPieces;
    PlainHints fresh;
    fresh.pieces.resize(size_t(standing + kStandingCombos * kComboPieces));
    Stand(fresh, standing);
    const double freshFrame = TimeFrames([&] { fresh.UpdateComboMarkers(); }).mean;

    PlainHints hints;
    hints.pieces.resize(fresh.pieces.size());
    for (int c = 0; c < kCombinations; ++c)
    {
        hints.matches.assign(1, {});
        for (int j = 0; j < kComboPieces; ++j)
            hints.matches[0].push_back(&hints.pieces[size_t(c * kComboPieces + j)]);
        hints.UpdateComboMarkers();
    }
    hints.matches.clear();
    Stand(hints, standing);
    FrameTimes run;
    for (auto _ : state)
    {
        run = TimeFrames([&] { hints.UpdateComboMarkers(); });
        benchmark::DoNotOptimize(hints.pieces.data());
    }
    state.counters["marked"] = double(hints.marked.size());
    Report(state, run, freshFrame);
}
}  // namespace

BENCHMARK(BM_HintComboMarkers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainComboMarkers)->Unit(benchmark::kMicrosecond);
TAVIX_BENCHMARK_COMPARE("BM_HintComboMarkers", "BM_PlainComboMarkers", {"frame_ns"});
