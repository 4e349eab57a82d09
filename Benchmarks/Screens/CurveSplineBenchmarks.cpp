// A point of a 64-segment spline, as the flying goal pieces ask for one every
// frame, beside a plain C++ loop over the same points that does the same work:
// the segment choice, the cubic Bezier and the object's transform as a 3 x 4
// matrix. Each iteration evaluates 256 points spread over the whole spline.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Game/Screens/Widgets/CurvePath.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"

namespace
{
using Game::Screens::CurveSpline;
using TavixEngine::Vector3;

constexpr int kSegments = 64;
constexpr int kSamples = 256;

struct PlainPoint
{
    float x, y, z;
};

// The control points of the spline, drawn once from a fixed seed.
std::vector<PlainPoint> ControlPoints()
{
    std::mt19937 random(20261219);
    std::uniform_real_distribution<float> offset(-2.0f, 2.0f);
    // Neighbouring segments share an end point, so 64 segments take 3 * 64 + 1 = 193 points.
    std::vector<PlainPoint> points(3 * kSegments + 1);
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = {float(i) + offset(random), offset(random), offset(random)};
    return points;
}

std::array<float, kSamples> SampleTimes()
{
    std::array<float, kSamples> times;
    // Dividing by 255 makes the first time exactly 0 and the last exactly 1, so the last sample
    // takes the end-of-spline branch in PlainSplinePoint.
    for (int i = 0; i < kSamples; ++i)
        times[size_t(i)] = float(i) / float(kSamples - 1);
    return times;
}

// The spline on a moved, turned and scaled object.
class BenchmarkSpline
{
public:
    BenchmarkSpline()
    {
        BuildScriptWorld();
        const char* transform = "Transform";
        m_Object = &CreateGameObjectWithComponents("Spline", &transform, 1);
        Transform* t = m_Object->GetTransform();
        t->SetPosition(Vector3f(3, -1, 2));
        // A unit quaternion, (1, 2, 3, 4) / sqrt(30). It turns about no coordinate axis, so the
        // rotation leaves no zero in the 3 x 3 part of the matrix.
        t->SetRotation(Quaternionf(0.1825742f, 0.3651484f, 0.5477226f, 0.7302967f));
        t->SetLocalScale(Vector3f(2, 2, 0.5f));
        auto* behaviour = static_cast<MonoBehaviour*>(
            AddComponentWithoutChecks(*m_Object, ClassID(MonoBehaviour),
                                      CurveSpline::GetScriptingClassStatic(), nullptr, nullptr));
        m_Spline =
            static_cast<CurveSpline*>(static_cast<System::Object*>(behaviour->GetInstance()));
        const std::vector<PlainPoint> points = ControlPoints();
        auto* stored = System::ArrayOf<Vector3>::New(int32_t(points.size()));
        for (size_t i = 0; i < points.size(); ++i)
            (*stored)[int32_t(i)] = Vector3{points[i].x, points[i].y, points[i].z};
        m_Spline->Points = stored;
        // One mode for each point where segments meet or end: 65 for 64 segments.
        m_Spline->Modes = System::ArrayOf<Game::Screens::CurveSplinePointMode>::New(kSegments + 1);
    }
    // The pointer from Spline() and the matrix reference from LocalToWorld() belong to this object
    // and must not be used after it is gone.
    ~BenchmarkSpline() { DestroyObjectImmediate(m_Object); }
    BenchmarkSpline(const BenchmarkSpline&) = delete;
    BenchmarkSpline& operator=(const BenchmarkSpline&) = delete;

    CurveSpline* Spline() { return m_Spline; }
    const Matrix4x4f& LocalToWorld() { return m_Object->GetTransform()->GetLocalToWorldMatrix(); }

private:
    GameObject* m_Object;
    CurveSpline* m_Spline;
};

void BM_CurveSplineGetPoint(benchmark::State& state)
{
    BenchmarkSpline spline;
    CurveSpline* curve = spline.Spline();
    // The points in time are worked out before the loop, so that only the calls to GetPoint are
    // timed.
    const std::array<float, kSamples> times = SampleTimes();
    for (auto _ : state)
        for (float t : times)
        {
            Vector3 point = curve->GetPoint(t);
            benchmark::DoNotOptimize(point);
        }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

// The same points evaluated by hand.
PlainPoint PlainSplinePoint(const std::vector<PlainPoint>& points, const float (&m)[12], float t)
{
    const int segments = int(points.size() - 1) / 3;
    int first;
    // The end is handled apart: 1 * 64 would choose segment 64, whose points would start at 192,
    // the last index. The last segment is used instead, from 193 - 4 = 189, at its local end t =
    // 1.
    if (t >= 1.0f)
    {
        t = 1.0f;
        first = int(points.size()) - 4;
    }
    else
    {
        t = (t < 0.0f ? 0.0f : t) * float(segments);
        const int segment = int(t);
        t -= float(segment);
        first = segment * 3;
    }
    const PlainPoint* p = points.data() + first;
    const float u = 1.0f - t;
    // The four Bernstein weights, which add up to 1. At t = 0 only p[0] counts and at t = 1 only
    // p[3], so the curve passes through the segment's end points.
    const float a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
    const float x = a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x;
    const float y = a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y;
    const float z = a * p[0].z + b * p[1].z + c * p[2].z + d * p[3].z;
    // The point is multiplied by the matrix with an implied fourth coordinate of 1, which is why
    // m[3], m[7] and m[11], the translation, are added as they are.
    return {m[0] * x + m[1] * y + m[2] * z + m[3], m[4] * x + m[5] * y + m[6] * z + m[7],
            m[8] * x + m[9] * y + m[10] * z + m[11]};
}

void BM_PlainSplinePoint(benchmark::State& state)
{
    // Built only for its matrix, so that both benchmarks use the same transform.
    BenchmarkSpline spline;
    const Matrix4x4f& world = spline.LocalToWorld();
    // Copied out row by row before the loop, so the timed work reads plain floats and asks nothing
    // of the engine.
    float m[12];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            m[row * 4 + column] = world.Get(row, column);
    const std::vector<PlainPoint> points = ControlPoints();
    const std::array<float, kSamples> times = SampleTimes();
    for (auto _ : state)
        for (float t : times)
        {
            PlainPoint point = PlainSplinePoint(points, m, t);
            benchmark::DoNotOptimize(point);
        }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
}  // namespace

BENCHMARK(BM_CurveSplineGetPoint);
BENCHMARK(BM_PlainSplinePoint);
TAVIX_BENCHMARK_COMPARE("BM_CurveSplineGetPoint", "BM_PlainSplinePoint");
