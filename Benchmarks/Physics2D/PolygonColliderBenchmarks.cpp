// A polygon collider with a concave 250-point outline, rebuilt because its
// child object moved relative to its body (destroying its fixtures, mapping
// the path, tessellating and merging it into convex pieces, and building one
// Box2D fixture a piece, with one mass reset), beside the bare GLU tessellation of the same contour
// into triangles under the same winding rule. The benchmark main prints the
// ratio.

#include <benchmark/benchmark.h>

#include <GL/glu.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <deque>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"

void EnsurePhysics2DStarted();

namespace
{
constexpr int kOutlinePoints = 250;

// A wavy blob, as a traced sprite outline is: concave in many places.
std::vector<Vector2f> Outline()
{
    std::vector<Vector2f> points;
    for (int i = 0; i < kOutlinePoints; ++i)
    {
        const float angle = -6.2831855f * float(i) / float(kOutlinePoints);
        const float radius = 2.0f + 0.4f * std::sin(7.0f * angle) + 0.2f * std::sin(13.0f * angle);
        points.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    return points;
}

void BM_Physics2D_PolygonColliderRebuild(benchmark::State& state)
{
    EnsurePhysics2DStarted();
    const char* bodyComponents[] = {"Transform", "Rigidbody2D"};
    GameObject& body = CreateGameObjectWithHideFlags("Body", true, 0, bodyComponents, 2);
    const char* components[] = {"Transform"};
    GameObject& child = CreateGameObjectWithHideFlags("Shape", true, 0, components, 1);
    child.GetTransform()->SetParent(body.GetTransform());
    auto& collider =
        *static_cast<PolygonCollider2D*>(AddComponent(child, ClassID(PolygonCollider2D), nullptr));
    const std::vector<Vector2f> outline = Outline();
    collider.GetPaths().SetPoints(outline.data(), outline.size());
    collider.RefreshShape();
    state.counters["pieces"] = double(collider.GetFixtures().size());
    float x = 0.0f;
    b2World& world = *GetBox2DWorld();
    for (auto _ : state)
    {
        x = x == 0.0f ? 0.5f : 0.0f;
        child.GetTransform()->SetLocalPosition(Vector3f(x, 0.0f, 0.0f));
        // The world's next step takes in the new fixtures' proxies (a step of
        // no time does only that); left out of the time, as in a game it is
        // the step's work.
        state.PauseTiming();
        world.Step(0.0f, 1, 1);
        state.ResumeTiming();
    }
    DestroyObjectImmediate(&body);
}

struct BareTessellation
{
    std::deque<GLdouble[3]> made;
    size_t corners = 0;
};

void BM_Physics2D_BareGluTessellation(benchmark::State& state)
{
    const std::vector<Vector2f> outline = Outline();
    std::vector<GLdouble> coordinates;
    for (const Vector2f& p : outline)
        coordinates.insert(coordinates.end(), {p.x + 0.5, p.y, 0.0});
    using Callback = void (*)();
    const auto onVertex = [](void*, void* data)
    { ++static_cast<BareTessellation*>(data)->corners; };
    const auto onCombine = [](GLdouble c[3], void* [4], GLfloat[4], void** out, void* data)
    {
        auto& made = static_cast<BareTessellation*>(data)->made;
        made.emplace_back();
        made.back()[0] = c[0];
        made.back()[1] = c[1];
        made.back()[2] = 0.0;
        *out = made.back();
    };
    const auto onEdgeFlag = [](GLboolean) {};
    for (auto _ : state)
    {
        GLUtesselator* tess = gluNewTess();
        gluTessCallback(tess, GLU_TESS_VERTEX_DATA,
                        reinterpret_cast<Callback>(+static_cast<void (*)(void*, void*)>(onVertex)));
        gluTessCallback(
            tess, GLU_TESS_COMBINE_DATA,
            reinterpret_cast<Callback>(
                +static_cast<void (*)(GLdouble*, void**, GLfloat*, void**, void*)>(onCombine)));
        gluTessCallback(tess, GLU_TESS_EDGE_FLAG,
                        reinterpret_cast<Callback>(+static_cast<void (*)(GLboolean)>(onEdgeFlag)));
        gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
        gluTessNormal(tess, 0, 0, 1);
        BareTessellation result;
        gluTessBeginPolygon(tess, &result);
        gluTessBeginContour(tess);
        for (size_t i = 0; i < outline.size(); ++i)
            gluTessVertex(tess, &coordinates[i * 3], &coordinates[i * 3]);
        gluTessEndContour(tess);
        gluTessEndPolygon(tess);
        gluDeleteTess(tess);
        benchmark::DoNotOptimize(result.corners);
    }
}

BENCHMARK(BM_Physics2D_PolygonColliderRebuild);
BENCHMARK(BM_Physics2D_BareGluTessellation);
TAVIX_BENCHMARK_COMPARE("BM_Physics2D_PolygonColliderRebuild", "BM_Physics2D_BareGluTessellation");
}  // namespace
