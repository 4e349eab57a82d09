// One fixed step of 500 boxes resting in a pile, with the contact listener's
// records and a Stay report for every touching pair, beside b2World::Step of
// the same pile with an empty listener in a world of its own; and a ray
// through 1000 box colliders beside b2World::RayCast with a callback that
// counts the fixtures. The benchmark main prints the ratios.

#include <benchmark/benchmark.h>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"

// Sets up two scenes, a settled pile and a long row of boxes, once through engine GameObjects and
// once in a private b2World, and times the same work on each. The engine benchmarks share the
// manager's world, so each destroys its objects before returning. PileSlot, the box counts and the
// settle steps are common to both sides, while sizes and the ground are written out twice and have
// to agree. Pair and hit counts are reported as counters, which lets the two ray results be
// compared.
void EnsurePhysics2DStarted();

namespace
{
// With 25 columns, 500 boxes make 20 rows.
constexpr int kPileBoxes = 500;
constexpr int kColumns = 25;

// Where box i of the pile starts: columns of unit boxes over a ground at y = 0.
b2Vec2 PileSlot(int i)
{
    // Columns leave a gap of 0.05 between unit boxes, while rows touch exactly. Box 30 is in
    // column 5, row 1, at (5.25, 1.5).
    return b2Vec2(float(i % kColumns) * 1.05f, 0.5f + float(i / kColumns) * 1.0f);
}

// The pile settles for two seconds before the timing starts.
constexpr int kSettleSteps = 100;

void BM_Physics2D_RestingPileWithReports(benchmark::State& state)
{
    EnsurePhysics2DStarted();
    std::vector<GameObject*> objects;
    const char* groundComponents[] = {"Transform", "BoxCollider2D"};
    GameObject& ground = CreateGameObjectWithHideFlags("Ground", true, 0, groundComponents, 2);
    // A ground 40 wide and 1 high centred here has its top at y = 0 and spans x from -7.5 to 32.5,
    // wider than the pile, which ends at about 25.7.
    ground.GetTransform()->SetPosition(Vector3f(12.5f, -0.5f, 0.0f));
    static_cast<BoxCollider2D*>(ground.QueryComponentExactClass(ClassID(BoxCollider2D)))
        ->SetSize(Vector2f(40.0f, 1.0f));
    objects.push_back(&ground);
    const char* components[] = {"Transform", "Rigidbody2D", "BoxCollider2D"};
    for (int i = 0; i < kPileBoxes; ++i)
    {
        GameObject& box = CreateGameObjectWithHideFlags("Box", false, 0, components, 3);
        const b2Vec2 slot = PileSlot(i);
        // The position is set before Activate, so the box is already in its slot when it becomes
        // active.
        box.GetTransform()->SetPosition(Vector3f(slot.x, slot.y, 0.0f));
        box.Activate();
        objects.push_back(&box);
    }
    Physics2DManager& manager = *GetPhysics2DManager();
    for (int i = 0; i < kSettleSteps; ++i)
        manager.FixedStep();
    // Read after settling and outside the timed loop, so the counter describes the resting pile.
    state.counters["pairs"] = double(GetPhysics2DWorld()->listener.GetPairCount());
    for (auto _ : state)
        manager.FixedStep();
    // Destroys in reverse order of creation, so the ground goes last.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        DestroyObjectImmediate(*it);
}

void BM_Physics2D_BarePileStep(benchmark::State& state)
{
    // Needed here as well, because the iteration counts come from the engine's physics settings.
    EnsurePhysics2DStarted();
    b2World world(b2Vec2(0.0f, -9.81f));
    // The world keeps only a pointer to the listener, so it has to stay alive while the world
    // steps.
    b2ContactListener empty;
    world.SetContactListener(&empty);
    b2BodyDef groundDefinition;
    groundDefinition.position.Set(12.5f, -0.5f);
    b2PolygonShape groundShape;
    // SetAsBox takes half extents: 20 and 0.5 make the same 40 by 1 ground as above.
    groundShape.SetAsBox(20.0f, 0.5f);
    world.CreateBody(&groundDefinition)->CreateFixture(&groundShape, 0.0f);
    b2PolygonShape boxShape;
    boxShape.SetAsBox(0.5f, 0.5f);
    for (int i = 0; i < kPileBoxes; ++i)
    {
        b2BodyDef definition;
        definition.type = b2_dynamicBody;
        definition.position = PileSlot(i);
        definition.angularDamping = 0.05f;
        b2FixtureDef fixture;
        fixture.shape = &boxShape;
        fixture.density = 1.0f;
        fixture.friction = 0.4f;
        // CreateFixture clones the shape, so one boxShape serves all the boxes.
        world.CreateBody(&definition)->CreateFixture(&fixture);
    }
    const Physics2DSettings& settings = GetPhysics2DSettings();
    // Uses the same iteration counts as the timed steps, so the pile settles under the solver
    // settings it is measured with.
    for (int i = 0; i < kSettleSteps; ++i)
        world.Step(0.02f, settings.GetVelocityIterations(), settings.GetPositionIterations());
    for (auto _ : state)
        world.Step(0.02f, settings.GetVelocityIterations(), settings.GetPositionIterations());
}

// 1000 unit boxes in a row along x, one ray along the whole row.
constexpr int kRowBoxes = 1000;

void BM_Physics2D_RaycastThroughRow(benchmark::State& state)
{
    EnsurePhysics2DStarted();
    std::vector<GameObject*> objects;
    const char* components[] = {"Transform", "BoxCollider2D"};
    for (int i = 0; i < kRowBoxes; ++i)
    {
        GameObject& box = CreateGameObjectWithHideFlags("Box", false, 0, components, 2);
        // Boxes stand 2 apart, leaving gaps of 1 between them; the last is centred at x = 1998.
        box.GetTransform()->SetPosition(Vector3f(float(i) * 2.0f, 100.0f, 0.0f));
        box.Activate();
        objects.push_back(&box);
    }
    GetPhysics2DManager()->FixedStep();
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    for (auto _ : state)
    {
        // The ray starts at x = -1, ahead of the first box, and runs 2000 units to x = 1999, past
        // the last box's far side at 1998.5.
        GetPhysics2DManager()->RaycastAll(Vector2f(-1.0f, 100.0f), Vector2f(1.0f, 0.0f), -1, false,
                                          hits, float(kRowBoxes) * 2.0f, -INFINITY, INFINITY);
        benchmark::DoNotOptimize(hits.size());
    }
    state.counters["hits"] = double(hits.size());
    for (GameObject* object : objects)
        DestroyObjectImmediate(object);
}

// Returning 1 tells Box2D to carry on with the ray at full length, so every fixture along it is
// reported. Returning the hit fraction would shorten the ray, and 0 would end it.
class CountingRayCallback : public b2RayCastCallback
{
public:
    float ReportFixture(b2Fixture*, const b2Vec2&, const b2Vec2&, float) override
    {
        ++count;
        return 1.0f;
    }
    int count = 0;
};

void BM_Physics2D_BareRayCastThroughRow(benchmark::State& state)
{
    EnsurePhysics2DStarted();
    b2World world(b2Vec2(0.0f, -9.81f));
    const b2BodyDef groundDefinition;
    // A single static body at the origin carries all the fixtures, so the centre passed to
    // SetAsBox is also the world position.
    b2Body* ground = world.CreateBody(&groundDefinition);
    b2PolygonShape shape;
    for (int i = 0; i < kRowBoxes; ++i)
    {
        shape.SetAsBox(0.5f, 0.5f, b2Vec2(float(i) * 2.0f, 100.0f), 0.0f);
        ground->CreateFixture(&shape, 0.0f);
    }
    world.Step(0.02f, 8, 3);
    CountingRayCallback callback;
    for (auto _ : state)
    {
        // Reset for each ray, so the counter after the loop holds the hits of one ray, not a
        // running total.
        callback.count = 0;
        // b2World::RayCast takes an end point instead of a direction and length; -1 + 2000 gives
        // the same end at x = 1999.
        world.RayCast(&callback, b2Vec2(-1.0f, 100.0f),
                      b2Vec2(-1.0f + float(kRowBoxes) * 2.0f, 100.0f));
        benchmark::DoNotOptimize(callback.count);
    }
    state.counters["hits"] = double(callback.count);
}

BENCHMARK(BM_Physics2D_RestingPileWithReports);
BENCHMARK(BM_Physics2D_BarePileStep);
BENCHMARK(BM_Physics2D_RaycastThroughRow);
BENCHMARK(BM_Physics2D_BareRayCastThroughRow);
// These strings have to match the benchmark function names, engine side first.
TAVIX_BENCHMARK_COMPARE("BM_Physics2D_RestingPileWithReports", "BM_Physics2D_BarePileStep");
TAVIX_BENCHMARK_COMPARE("BM_Physics2D_RaycastThroughRow", "BM_Physics2D_BareRayCastThroughRow");
}  // namespace
