// One step of a floor with resting boxes through the physics kit, beside
// Bullet's own discrete dynamics world stepping the same scene: the same
// boxes, friction, damping, solver iterations and bounce threshold, bodies
// kept awake so that every step does the work, the step's task run in place.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Platform/Physics3D/Physics3D.h"

namespace
{
constexpr float kStep = 0.02f;
constexpr int kSettleSteps = 30;
constexpr float kSpacing = 1.5f;

class MallocAllocator final : public physics3d::AllocatorCallback
{
public:
    void* allocate(size_t size, const char*, const char*, int) override
    {
        return std::aligned_alloc(16, (size + 15) / 16 * 16);
    }
    void deallocate(void* ptr) override { std::free(ptr); }
};

class QuietErrors final : public physics3d::ErrorCallback
{
public:
    void reportError(int, const char*, const char*, int) override {}
};

class InPlaceDispatcher final : public physics3d::CpuDispatcher
{
public:
    void submitTask(physics3d::BaseTask& task) override
    {
        task.run();
        task.release();
    }
    uint32_t getWorkerCount() const override { return 0; }
};

uint16_t SolidPairs(uint32_t, physics3d::FilterData, uint32_t, physics3d::FilterData,
                    uint16_t& pairFlags, const void*, uint32_t)
{
    pairFlags = physics3d::kPairSolveContact | physics3d::kPairDetectDiscreteContact;
    return 0;
}

// Box i of a square grid, resting on the floor's top at y = 0.
btVector3 BoxPosition(int i, int count)
{
    int side = 1;
    while (side * side < count)
        ++side;
    return btVector3(float(i % side) * kSpacing, 0.5f, float(i / side) * kSpacing);
}

float FloorHalfSize(int count)
{
    int side = 1;
    while (side * side < count)
        ++side;
    return float(side) * kSpacing + 2.0f;
}

// The foundation lives for the whole benchmark: Bullet's memory (also the
// baseline's) goes through its allocator meanwhile.
struct Kit
{
    Kit()
    {
        foundation = physics3d::CreateFoundation(physics3d::kVersion, allocator, errors);
        physics = physics3d::CreatePhysics(physics3d::kVersion, *foundation,
                                           physics3d::TolerancesScale());
    }
    ~Kit()
    {
        physics->release();
        foundation->release();
    }
    MallocAllocator allocator;
    QuietErrors errors;
    physics3d::Foundation* foundation;
    physics3d::Physics* physics;
};

void BM_KitStepRestingBoxes(benchmark::State& state)
{
    const int count = int(state.range(0));
    Kit kit;
    InPlaceDispatcher dispatcher;
    physics3d::SceneDesc desc;
    desc.gravity = physics3d::Vec3{0, -9.81f, 0};
    desc.cpuDispatcher = &dispatcher;
    desc.filterShader = &SolidPairs;
    physics3d::Scene* scene = kit.physics->createScene(desc);
    physics3d::Material* material = kit.physics->createMaterial(0.6f, 0.6f, 0.0f);
    const float half = FloorHalfSize(count);
    physics3d::RigidStatic* floor = kit.physics->createRigidStatic(
        physics3d::Transform{{}, physics3d::Vec3{half - 2, -0.5f, half - 2}});
    floor->attachShape(*kit.physics->createShape(
        physics3d::Geometry::Box(physics3d::Vec3{half, 0.5f, half}), *material));
    scene->addActor(*floor);
    std::vector<physics3d::RigidDynamic*> boxes;
    for (int i = 0; i < count; ++i)
    {
        const btVector3 at = BoxPosition(i, count);
        physics3d::RigidDynamic* box = kit.physics->createRigidDynamic(
            physics3d::Transform{{}, physics3d::Vec3{at.x(), at.y(), at.z()}});
        box->attachShape(*kit.physics->createShape(
            physics3d::Geometry::Box(physics3d::Vec3{0.5f, 0.5f, 0.5f}), *material));
        box->setSleepThreshold(0.0f);
        scene->addActor(*box);
        boxes.push_back(box);
    }
    auto step = [&]
    {
        scene->simulate(kStep);
        scene->fetchResults(true);
    };
    for (int i = 0; i < kSettleSteps; ++i)
        step();
    for (auto _ : state)
        step();
    benchmark::DoNotOptimize(boxes[0]->getGlobalPose());
    for (physics3d::RigidDynamic* box : boxes)
        box->release();
    floor->release();
    scene->release();
    material->release();
}

void BM_BulletStepRestingBoxes(benchmark::State& state)
{
    const int count = int(state.range(0));
    Kit kit;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    auto world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver,
                                                           &configuration);
    world->setGravity(btVector3(0, -9.81f, 0));
    // The kit's defaults: four position and one velocity iteration, a bounce
    // threshold of 0.2.
    world->getSolverInfo().m_numIterations = 5;
    world->getSolverInfo().m_restitutionVelocityThreshold = 0.2f;
    const float half = FloorHalfSize(count);
    btBoxShape floorShape(btVector3(half, 0.5f, half));
    btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &floorShape);
        info.m_startWorldTransform.setOrigin(btVector3(half - 2, -0.5f, half - 2));
        info.m_friction = 0.6f;
        info.m_restitution = 0.0f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world->addRigidBody(bodies.back().get());
    }
    for (int i = 0; i < count; ++i)
    {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &boxShape, btVector3(1, 1, 1));
        info.m_startWorldTransform.setOrigin(BoxPosition(i, count));
        info.m_friction = 0.6f;
        info.m_restitution = 0.0f;
        info.m_angularDamping = 0.05f;
        info.m_linearSleepingThreshold = 0.0f;
        info.m_angularSleepingThreshold = 0.0f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world->addRigidBody(bodies.back().get());
    }
    for (int i = 0; i < kSettleSteps; ++i)
        world->stepSimulation(kStep, 0, kStep);
    for (auto _ : state)
        world->stepSimulation(kStep, 0, kStep);
    benchmark::DoNotOptimize(bodies[1]->getWorldTransform());
    for (auto& body : bodies)
        world->removeRigidBody(body.get());
    bodies.clear();
    world.reset();
}
}  // namespace

BENCHMARK(BM_KitStepRestingBoxes)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletStepRestingBoxes)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
TAVIX_BENCHMARK_COMPARE("BM_KitStepRestingBoxes/500", "BM_BulletStepRestingBoxes/500");
TAVIX_BENCHMARK_COMPARE("BM_KitStepRestingBoxes/2000", "BM_BulletStepRestingBoxes/2000");
