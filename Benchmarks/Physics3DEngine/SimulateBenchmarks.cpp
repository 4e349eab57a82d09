// One fixed step of the physics manager over engine colliders and bodies,
// beside the physics kit stepping the same scene with no engine objects: 1,000
// static and 200 dynamic colliders, and a pile of 500 boxes whose every contact
// is reported. The kit's reports are ignored, or read as a user of them must:
// each pair's shapes, events and (at most 16) points copied into a record kept
// for the step. The kit's allocations and all heap allocations (the engine's
// and the kit's) per step are counted and printed.
//
// Both sides must step the same simulation. The engine's objects make their
// kit actors and shapes in the baseline's order (a body before its collider,
// as in a loaded scene, or the collider would first make a static actor of its
// own, and the kit's other pair order would change how soon the spheres
// sleep). The scenes change as they run (the pile falls, the spheres go to
// sleep), so each repetition steps the same count after the same settling.

#include <benchmark/benchmark.h>

#include <type_traits>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Benchmarks/HeapAllocationCounter.h"
#include "Benchmarks/Physics3DEngine/BenchmarkPhysicsScene.h"
#include "Kits/Physics3DKit/Physics3D.h"
#include "Runtime/Dynamics/PhysicsKitCallbacks.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Transform.h"

namespace
{
constexpr float kStep = 0.02f;
constexpr int kSettleSteps = 20;
// The comparisons at the end name this count in their runs' names.
constexpr int kMeasuredSteps = 150;

// The two scenes: a floor of static boxes with spheres dropped on it, or a
// pile of boxes on one floor.
struct Layout
{
    struct Box
    {
        Vector3f position;
        Vector3f halfExtents;
        bool dynamic;
        bool sphere;
    };
    std::vector<Box> boxes;
};

Layout StaticField()
{
    Layout layout;
    for (int i = 0; i < 1000; ++i)
        layout.boxes.push_back({Vector3f(float(i % 40) * 1.0f, -0.5f, float(i / 40) * 1.0f),
                                Vector3f(0.5f, 0.5f, 0.5f), false, false});
    for (int i = 0; i < 200; ++i)
        layout.boxes.push_back(
            {Vector3f(float(i % 20) * 2.0f + 0.5f, 0.5f, float(i / 20) * 2.0f + 0.5f),
             Vector3f(0.5f, 0.5f, 0.5f), true, true});
    return layout;
}

Layout Pile()
{
    Layout layout;
    layout.boxes.push_back({Vector3f(5, -0.5f, 5), Vector3f(20, 0.5f, 20), false, false});
    for (int i = 0; i < 500; ++i)
    {
        const int level = i / 25, cell = i % 25;
        layout.boxes.push_back(
            {Vector3f(float(cell % 5) * 1.02f, 0.5f + float(level) * 1.0f, float(cell / 5) * 1.02f),
             Vector3f(0.5f, 0.5f, 0.5f), true, false});
    }
    return layout;
}

Layout LayoutOf(int which)
{
    return which == 0 ? StaticField() : Pile();
}

// The kit's and the heap's allocations over the measured steps.
class AllocationCounts
{
public:
    AllocationCounts() : m_KitBefore(GetPhysicsKitAllocator().GetAllocationCalls())
    {
        CountedHeapAllocations() = 0;
        SetCountingHeapAllocations(true);
    }
    void Report(benchmark::State& state) const
    {
        SetCountingHeapAllocations(false);
        const double steps = double(state.iterations());
        state.counters["kit allocations per step"] =
            double(GetPhysicsKitAllocator().GetAllocationCalls() - m_KitBefore) / steps;
        state.counters["heap allocations per step"] = double(CountedHeapAllocations()) / steps;
    }

private:
    long m_KitBefore;
};

void BM_PhysicsManagerSimulate(benchmark::State& state)
{
    BenchmarkPhysicsScene scene;
    PhysicsManager* manager = &scene.Manager();
    for (const Layout::Box& box : LayoutOf(int(state.range(0))).boxes)
    {
        const char* colliderName = box.sphere ? "SphereCollider" : "BoxCollider";
        const char* dynamicNames[] = {"Transform", "Rigidbody", colliderName};
        const char* staticNames[] = {"Transform", colliderName};
        GameObject& gameObject = box.dynamic ? scene.Make("Body", dynamicNames, 3, box.position)
                                             : scene.Make("Body", staticNames, 2, box.position);
        if (!box.sphere)
            static_cast<BoxCollider*>(gameObject.QueryComponentExactClass(ClassID(BoxCollider)))
                ->SetSize(box.halfExtents * 2.0f);
        // Every contact reported, as a script's "OnCollisionStay" would ask.
        auto& collider =
            *static_cast<Collider*>(gameObject.QueryComponentDerivedFrom(ClassID(Collider)));
        physics3d::FilterData data = collider.GetShape()->getSimulationFilterData();
        data.word0 |= 0x21C00;
        collider.GetShape()->setSimulationFilterData(data);
    }
    for (int i = 0; i < kSettleSteps; ++i)
        manager->SimulateFixedStep(kStep);
    const AllocationCounts counts;
    for (auto _ : state)
        manager->SimulateFixedStep(kStep);
    counts.Report(state);
}

uint16_t ReportEverything(uint32_t attributes0, physics3d::FilterData, uint32_t attributes1,
                          physics3d::FilterData, uint16_t& pairFlags, const void*, uint32_t)
{
    pairFlags = physics3d::kPairSolveContact | physics3d::kPairDetectDiscreteContact;
    if (((attributes0 | attributes1) & physics3d::kFilterAttributeTrigger) == 0)
        pairFlags |= 0x21C;
    return 0;
}

struct IgnoreReports final : physics3d::SimulationEventCallback
{
    void onConstraintBreak(physics3d::ConstraintInfo*, uint32_t) override {}
    void onWake(physics3d::Actor**, uint32_t) override {}
    void onSleep(physics3d::Actor**, uint32_t) override {}
    void onContact(const physics3d::ContactPairHeader&, const physics3d::ContactPair*,
                   uint32_t) override
    {
    }
    void onTrigger(physics3d::TriggerPair*, uint32_t) override {}
};

// Every contact pair copied out: its shapes, its events and its first 16
// points, appended to one list of points.
struct ReadReports final : physics3d::SimulationEventCallback
{
    struct Record
    {
        physics3d::Shape* shapes[2];
        uint16_t events;
        uint32_t firstPoint;
        uint32_t pointCount;
    };
    void onConstraintBreak(physics3d::ConstraintInfo*, uint32_t) override {}
    void onWake(physics3d::Actor**, uint32_t) override {}
    void onSleep(physics3d::Actor**, uint32_t) override {}
    void onContact(const physics3d::ContactPairHeader& header, const physics3d::ContactPair* pairs,
                   uint32_t count) override
    {
        if ((header.flags & (physics3d::kRemovedActor0 | physics3d::kRemovedActor1)) != 0)
            return;
        for (uint32_t i = 0; i < count; ++i)
        {
            const physics3d::ContactPair& pair = pairs[i];
            if ((pair.flags & (physics3d::kRemovedShape0 | physics3d::kRemovedShape1)) != 0)
                continue;
            const size_t first = points.size();
            points.resize(first + 16);
            const uint32_t extracted = pair.extractContacts(points.data() + first, 16);
            points.resize(first + extracted);
            records.push_back(
                {{pair.shapes[0], pair.shapes[1]}, pair.events, uint32_t(first), extracted});
        }
    }
    void onTrigger(physics3d::TriggerPair*, uint32_t) override {}
    void Clear()
    {
        records.clear();
        points.clear();
    }
    std::vector<Record> records;
    std::vector<physics3d::ContactPointData> points;
};

template <class Reports>
void KitSimulate(benchmark::State& state, Reports& reports)
{
    EnsureClassesRegistered();
    physics3d::Physics& physics = *GetPhysicsSDK();
    physics3d::SceneDesc desc;
    desc.gravity = physics3d::Vec3{0, -9.81f, 0};
    desc.cpuDispatcher = &GetPhysicsJobDispatcher();
    desc.filterShader = &ReportEverything;
    desc.simulationEventCallback = &reports;
    physics3d::Scene* scene = physics.createScene(desc);
    physics3d::Material* material = physics.createMaterial(0.6f, 0.6f, 0.0f);
    std::vector<physics3d::RigidActor*> actors;
    for (const Layout::Box& box : LayoutOf(int(state.range(0))).boxes)
    {
        const physics3d::Transform pose{
            {}, physics3d::Vec3{box.position.x, box.position.y, box.position.z}};
        physics3d::RigidActor* actor =
            box.dynamic ? static_cast<physics3d::RigidActor*>(physics.createRigidDynamic(pose))
                        : physics.createRigidStatic(pose);
        const physics3d::Geometry geometry =
            box.sphere ? physics3d::Geometry::Sphere(0.5f)
                       : physics3d::Geometry::Box(physics3d::Vec3{
                             box.halfExtents.x, box.halfExtents.y, box.halfExtents.z});
        actor->attachShape(*physics.createShape(geometry, *material));
        if (box.dynamic)
        {
            // As the engine's bodies: six iterations, mass spread over the shape.
            auto* body = static_cast<physics3d::RigidDynamic*>(actor);
            body->setSolverIterationCounts(6, 1);
            body->setMassAndUpdateInertia(1.0f);
        }
        scene->addActor(*actor);
        actors.push_back(actor);
    }
    CompletionTask& task = GetSceneCompletionTask();
    for (int i = 0; i < kSettleSteps; ++i)
        SimulateAndFetch(*scene, task, kStep);
    const AllocationCounts counts;
    for (auto _ : state)
    {
        SimulateAndFetch(*scene, task, kStep);
        if constexpr (std::is_same_v<Reports, ReadReports>)
        {
            benchmark::DoNotOptimize(reports.records.data());
            reports.Clear();
        }
    }
    counts.Report(state);
    for (physics3d::RigidActor* actor : actors)
        actor->release();
    scene->release();
    material->release();
}

void BM_KitSimulate(benchmark::State& state)
{
    IgnoreReports reports;
    KitSimulate(state, reports);
}

void BM_KitSimulateReadingContacts(benchmark::State& state)
{
    ReadReports reports;
    KitSimulate(state, reports);
}
}  // namespace

// 0: 1,000 static and 200 dynamic colliders; 1: a pile of 500 boxes.
BENCHMARK(BM_PhysicsManagerSimulate)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kMeasuredSteps)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KitSimulate)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kMeasuredSteps)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KitSimulateReadingContacts)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kMeasuredSteps)
    ->Unit(benchmark::kMicrosecond);
TAVIX_BENCHMARK_COMPARE("BM_PhysicsManagerSimulate/0/iterations:150",
                        "BM_KitSimulate/0/iterations:150");
TAVIX_BENCHMARK_COMPARE("BM_PhysicsManagerSimulate/1/iterations:150",
                        "BM_KitSimulate/1/iterations:150");
TAVIX_BENCHMARK_COMPARE("BM_PhysicsManagerSimulate/0/iterations:150",
                        "BM_KitSimulateReadingContacts/0/iterations:150");
TAVIX_BENCHMARK_COMPARE("BM_PhysicsManagerSimulate/1/iterations:150",
                        "BM_KitSimulateReadingContacts/1/iterations:150");
