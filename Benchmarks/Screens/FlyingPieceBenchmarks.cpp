// A frame of the in-level display with 20 goal pieces in flight: each piece's
// update along its four-point curve (the curve's point and the move of its
// object), and the goal panel passing the frame's score to its three collect
// counters; beside a plain C++ loop that evaluates the same 20 cubic curves at
// the same progress and writes the 20 positions. The pieces never land (their
// flights are made long), so every iteration does the same work.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Game/Board/Goals/CountingGoals.h"
#include "Game/Screens/InLevel/GoalCounters.h"
#include "Game/Screens/InLevel/GoalPanels.h"
#include "Game/Screens/InLevel/LevelEffects.h"
#include "Game/Screens/Widgets/CurvePath.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"

namespace
{
using namespace Game::Screens;
using TavixEngine::Vector3;

constexpr int kPieces = 20;
constexpr int kCounters = 3;
// Long enough that no piece lands during a run.
constexpr float kFlightSeconds = 1.0e9f;

struct Curve
{
    Vector3 p[4];
};

// The pieces' curves: from the board's corner to the counters, bent.
std::array<Curve, kPieces> Curves()
{
    std::array<Curve, kPieces> curves;
    for (int i = 0; i < kPieces; ++i)
    {
        const Vector3 start{float(i % 5) - 2.0f, float(i / 5) - 2.0f, 0.0f};
        const Vector3 first{start.x - 1.5f, start.y - 0.5f, 0.0f};
        curves[size_t(i)] = {{start,
                              first,
                              {first.x - 1.0f, first.y + 1.0f, 0.0f},
                              {4.0f + float(i % kCounters), 6.0f, 0.0f}}};
    }
    return curves;
}

template <class T>
T* AddScript(GameObject& gameObject)
{
    auto* behaviour = static_cast<MonoBehaviour*>(AddComponentWithoutChecks(
        gameObject, ClassID(MonoBehaviour), T::GetScriptingClassStatic(), nullptr, nullptr));
    return static_cast<T*>(static_cast<System::Object*>(behaviour->GetInstance()));
}

class FlightScene
{
public:
    FlightScene()
    {
        BuildScriptWorld();
        const std::array<Curve, kPieces> curves = Curves();
        for (int i = 0; i < kPieces; ++i)
        {
            GameObject& object = Make("Piece");
            CurvePath* path = AddScript<CurvePath>(object);
            for (int k = 0; k < 4; ++k)
                (*path->Points)[k] = curves[size_t(i)].p[k];
            FlyingGoalPiece* piece = AddScript<FlyingGoalPiece>(object);
            piece->Straight = false;
            piece->Curve = path;
            piece->Start = curves[size_t(i)].p[0];
            piece->End = curves[size_t(i)].p[3];
            piece->CurveDuration = kFlightSeconds;
            piece->CurveProgress = float(i) / float(kPieces);
            piece->IsFlying = true;
            m_Pieces.push_back(piece);
        }
        m_Panel = AddScript<LevelGoalPanel>(Make("Panel"));
        m_Panel->Goals = New<GoalList>();
        m_Panel->Views = New<GoalWatcherList>();
        for (int i = 0; i < kCounters; ++i)
        {
            auto* goal = AddScript<Game::Board::PieceGoal>(Make("Goal"));
            goal->GoalState = i;
            auto* counter = AddScript<CollectGoalCounter>(Make("Counter"));
            counter->Goal = goal;
            m_Panel->Goals->Add(goal);
            m_Panel->Views->Add(counter);
        }
    }
    ~FlightScene()
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectImmediate(*it);
    }
    FlightScene(const FlightScene&) = delete;
    FlightScene& operator=(const FlightScene&) = delete;

    // One frame: every piece's step, then the panel's refresh of its counters.
    void Frame()
    {
        for (FlyingGoalPiece* piece : m_Pieces)
            piece->Update();
        m_Panel->OnScoreChanged(100.0f);
    }
    FlyingGoalPiece* Piece(int i) { return m_Pieces[size_t(i)]; }

private:
    GameObject& Make(const char* name)
    {
        const char* transform = "Transform";
        GameObject& gameObject = CreateGameObjectWithComponents(name, &transform, 1);
        m_Objects.push_back(&gameObject);
        return gameObject;
    }

    BenchmarkFrameManagers m_Frame;
    std::vector<GameObject*> m_Objects;
    std::vector<FlyingGoalPiece*> m_Pieces;
    LevelGoalPanel* m_Panel = nullptr;
};

void BM_FlyingPiecesFrame(benchmark::State& state)
{
    FlightScene scene;
    for (auto _ : state)
        scene.Frame();
    benchmark::DoNotOptimize(scene.Piece(0)->CurveProgress);
    state.SetItemsProcessed(state.iterations() * kPieces);
}

void BM_PlainCurvesFrame(benchmark::State& state)
{
    const std::array<Curve, kPieces> curves = Curves();
    std::array<float, kPieces> progress;
    for (int i = 0; i < kPieces; ++i)
        progress[size_t(i)] = float(i) / float(kPieces);
    std::array<Vector3, kPieces> positions;
    const float step = 0.02f / kFlightSeconds;
    for (auto _ : state)
    {
        for (int i = 0; i < kPieces; ++i)
        {
            float& t = progress[size_t(i)];
            t = t + step < 1.0f ? t + step : 1.0f;
            const Vector3* p = curves[size_t(i)].p;
            const float u = 1.0f - t;
            const float a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
            positions[size_t(i)] = {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
                                    a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y,
                                    a * p[0].z + b * p[1].z + c * p[2].z + d * p[3].z};
        }
        benchmark::DoNotOptimize(positions);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPieces);
}
}  // namespace

BENCHMARK(BM_FlyingPiecesFrame);
BENCHMARK(BM_PlainCurvesFrame);
TAVIX_BENCHMARK_COMPARE("BM_FlyingPiecesFrame", "BM_PlainCurvesFrame");
