// One step of a floor with resting boxes through the physics kit, beside
// Bullet's own discrete dynamics world stepping the same scene: the same
// boxes, friction, damping, solver iterations and bounce threshold, bodies
// kept awake so that every step does the work, the step's task run in place.
// And a frame of a cloth pinned along one edge at solver frequency 120,
// beside a hand-written loop of the same iterations over plain arrays.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Kits/Physics3DKit/Cloth.h"
#include "Kits/Physics3DKit/Physics3D.h"

namespace
{
// Times the kit against a hand-built counterpart of the same scene, and only the stepping loops
// are measured. Each kit benchmark makes a Kit, then a dispatcher, then a scene that refers to
// both, so the scene is released before those locals go. The box pair shares BoxPosition and
// FloorHalfSize and runs the same number of untimed steps first, while the cloth pair builds from
// one Sheet. State carries over from one timed iteration to the next, so every step continues the
// motion of the last.
constexpr float kStep = 0.02f;
constexpr int kSettleSteps = 30;
constexpr float kSpacing = 1.5f;

class MallocAllocator final : public physics3d::AllocatorCallback
{
public:
    void* allocate(size_t size, const char*, const char*, int) override
    {
        // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded
        // up: 20 becomes 35 / 16 * 16 = 32, and 32 stays 32.
        return std::aligned_alloc(16, (size + 15) / 16 * 16);
    }
    void deallocate(void* ptr) override { std::free(ptr); }
};

class QuietErrors final : public physics3d::ErrorCallback
{
public:
    void reportError(int, const char*, const char*, int) override {}
};

// Runs a task to its end on the submitting thread, so no thread hand-over enters the timing. The
// release comes after the run because the task must not be touched once released.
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

// Overwrites the flags for every pair and ignores the filter data, so no pair is dropped or
// treated differently here.
uint16_t SolidPairs(uint32_t, physics3d::FilterData, uint32_t, physics3d::FilterData,
                    uint16_t& pairFlags, const void*, uint32_t)
{
    pairFlags = physics3d::kPairSolveContact | physics3d::kPairDetectDiscreteContact;
    return 0;
}

// Box i of a square grid, resting on the floor's top at y = 0.
btVector3 BoxPosition(int i, int count)
{
    // The smallest side whose square holds count: 500 gives 23 (22 * 22 is only 484) and 2000
    // gives 45. Box 24 of 500 then stands at x = 1.5, z = 1.5. The height 0.5 is the box's half
    // extent, which puts its underside exactly on the floor.
    int side = 1;
    while (side * side < count)
        ++side;
    return btVector3(float(i % side) * kSpacing, 0.5f, float(i / side) * kSpacing);
}

// Must find the same side as BoxPosition, or boxes would stand past the edge. For 500 boxes the
// half size is 23 * 1.5 + 2 = 36.5; centred at 34.5 the floor spans -2 to 71, while box centres
// run from 0 to 33.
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
        // Reverse order of creation, since physics was made from the foundation. The allocator and
        // the error callback are members, so they outlive this body and still serve both releases.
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
    // The same friction and restitution as the Bullet bodies get one by one; a change here has to
    // be made there too.
    physics3d::Material* material = kit.physics->createMaterial(0.6f, 0.6f, 0.0f);
    const float half = FloorHalfSize(count);
    // Half a unit thick on each side of y = -0.5, so the top lies at y = 0.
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
        // A body that fell asleep would make later steps cheaper and the timing would depend on
        // how long the benchmark ran.
        box->setSleepThreshold(0.0f);
        scene->addActor(*box);
        boxes.push_back(box);
    }
    auto step = [&]
    {
        // One step is the pair of calls: the results are waited for and taken over before the next
        // simulate.
        scene->simulate(kStep);
        scene->fetchResults(true);
    };
    // 30 steps of 0.02 are 0.6 seconds of simulated time, so the timed steps work on contacts that
    // already exist.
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
    // Declared before the Bullet objects, so it is destroyed after them and their memory goes back
    // through the allocator it came from.
    Kit kit;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Held by pointer so that it can be destroyed by hand, while the dispatcher, broadphase and
    // solver it refers to still exist.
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
        // A mass of 0 makes a Bullet body static, and it needs no inertia.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &floorShape);
        info.m_startWorldTransform.setOrigin(btVector3(half - 2, -0.5f, half - 2));
        info.m_friction = 0.6f;
        info.m_restitution = 0.0f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world->addRigidBody(bodies.back().get());
    }
    for (int i = 0; i < count; ++i)
    {
        // The inertia is given outright and not computed from the shape; a solid unit cube of mass
        // 1 would have 1/6 about each axis.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &boxShape, btVector3(1, 1, 1));
        info.m_startWorldTransform.setOrigin(BoxPosition(i, count));
        info.m_friction = 0.6f;
        info.m_restitution = 0.0f;
        info.m_angularDamping = 0.05f;
        // Bullet lets a body sleep when its speed is strictly below the threshold, which nothing
        // can be at 0.
        info.m_linearSleepingThreshold = 0.0f;
        info.m_angularSleepingThreshold = 0.0f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world->addRigidBody(bodies.back().get());
    }
    // With no substeps allowed, Bullet takes the given time as one step of exactly that length,
    // without gathering or interpolating time. One call is therefore one step, as on the kit's
    // side.
    for (int i = 0; i < kSettleSteps; ++i)
        world->stepSimulation(kStep, 0, kStep);
    for (auto _ : state)
        world->stepSimulation(kStep, 0, kStep);
    // Index 0 is the floor, so this is the first box, the same one the kit benchmark reads.
    benchmark::DoNotOptimize(bodies[1]->getWorldTransform());
    // The world holds plain pointers to the bodies, so they leave it before they are destroyed;
    // the world itself goes last.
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

namespace
{
constexpr float kClothFrame = 1.0f / 30.0f;
constexpr float kClothFrequency = 120.0f;

// A sheet of columns × rows particles 0.05 apart in the x-z plane, the row
// z = 0 fixed, two triangles a cell.
struct Sheet
{
    int columns;
    int rows;
    std::vector<physics3d::ClothParticle> particles;
    std::vector<uint16_t> indices;

    // 1000 gives 40 x 25 and 5000 gives 100 x 50. The rows are computed from the columns, so
    // columns has to stay declared first. Particle numbers must fit the 16-bit indices.
    explicit Sheet(int count) : columns(count >= 5000 ? 100 : 40), rows(count / columns)
    {
        for (int z = 0; z < rows; ++z)
            for (int x = 0; x < columns; ++x)
                particles.push_back({x * 0.05f, 0.0f, z * 0.05f, z == 0 ? 0.0f : 1.0f});
        for (int z = 0; z + 1 < rows; ++z)
            for (int x = 0; x + 1 < columns; ++x)
            {
                // The two triangles share the diagonal from a + 1 to c; with 40 columns the first
                // cell gives 0, 40, 1 and 1, 40, 41. The plain-array version adds the same
                // diagonal as an edge.
                const int a = z * columns + x, c = a + columns;
                for (int i : {a, c, a + 1, a + 1, c, c + 1})
                    indices.push_back(uint16_t(i));
            }
    }
};

void BM_KitClothFrame(benchmark::State& state)
{
    const Sheet sheet(int(state.range(0)));
    Kit kit;
    InPlaceDispatcher dispatcher;
    physics3d::SceneDesc desc;
    desc.cpuDispatcher = &dispatcher;
    desc.filterShader = &SolidPairs;
    physics3d::Scene* scene = kit.physics->createScene(desc);
    scene->setGravity(physics3d::Vec3{0, -9.81f, 0});
    physics3d::ClothMeshDesc mesh;
    const uint32_t count = uint32_t(sheet.particles.size());
    mesh.points = {count, sizeof(physics3d::ClothParticle), sheet.particles.data()};
    // The inverse masses are read out of the particles themselves: the same stride, starting at
    // the first particle's weight field.
    mesh.invMasses = {count, sizeof(physics3d::ClothParticle), &sheet.particles[0].invWeight};
    // The stride of 6 bytes is three 16-bit indices, which is why the 16-bit flag is set below.
    mesh.triangles = {uint32_t(sheet.indices.size() / 3), 6, sheet.indices.data()};
    mesh.flags = physics3d::kMesh16BitIndices;
    physics3d::ClothFabric* fabric =
        physics3d::CookClothFabric(*kit.physics, mesh, physics3d::Vec3{0, -1, 0});
    physics3d::Cloth* cloth =
        physics3d::CreateCloth(*kit.physics, {}, *fabric, sheet.particles.data(), 0);
    cloth->setSolverFrequency(kClothFrequency);
    // Read, changed and written back, so the phase's other settings stay as they were. The plain
    // loop has no bending constraints, hence a stiffness of zero.
    physics3d::ClothStretchConfig bending = cloth->getStretchConfig(physics3d::kClothPhaseBending);
    bending.stiffness = 0.0f;
    cloth->setStretchConfig(physics3d::kClothPhaseBending, bending);
    scene->addCloth(*cloth);
    for (auto _ : state)
    {
        scene->simulate(kClothFrame);
        scene->fetchResults(true);
    }
    benchmark::DoNotOptimize(cloth->lockParticleData()[count - 1].y);
    cloth->unlockParticleData();
    cloth->release();
    fabric->release();
    scene->release();
}

// The same iterations written out: Verlet integration under gravity, every
// triangle edge once, each movable particle's tether to its nearest fixed one.
void BM_PlainArrayClothFrame(benchmark::State& state)
{
    const Sheet sheet(int(state.range(0)));
    const int n = int(sheet.particles.size());
    std::vector<float> x(n), y(n), z(n), w(n);
    for (int i = 0; i < n; ++i)
        x[i] = sheet.particles[i].x, y[i] = sheet.particles[i].y, z[i] = sheet.particles[i].z,
        w[i] = sheet.particles[i].invWeight;
    // Previous positions equal to the current ones mean that the sheet starts at rest.
    std::vector<float> px = x, py = y, pz = z;
    struct Edge
    {
        int a, b;
        float rest;
    };
    std::vector<Edge> edges;
    const int c = sheet.columns;
    auto add = [&](int a, int b)
    {
        // The height is left out because the sheet starts flat; rest lengths are 0.05 along the
        // grid and about 0.0707 on the diagonal.
        edges.push_back(
            {a, b, std::sqrt((x[a] - x[b]) * (x[a] - x[b]) + (z[a] - z[b]) * (z[a] - z[b]))});
    };
    for (int r = 0; r < sheet.rows; ++r)
        for (int col = 0; col < c; ++col)
        {
            // Each particle adds only its right, next-row and diagonal edge, so no edge appears
            // twice. For 40 x 25 that makes 975 + 960 + 936 = 2871 edges.
            const int i = r * c + col;
            if (col + 1 < c)
                add(i, i + 1);
            if (r + 1 < sheet.rows)
                add(i, i + c);
            if (col + 1 < c && r + 1 < sheet.rows)
                add(i + 1, i + c);
        }
    struct Tether
    {
        int particle, anchor;
        float length;
    };
    std::vector<Tether> tethers;
    for (int i = c; i < n; ++i)
    {
        // The fixed particle of the same column, so the distance is along z alone: with 40
        // columns, particle 85 is tied to particle 5 at length 0.1.
        const int anchor = i % c;
        tethers.push_back({i, anchor, z[i] - z[anchor]});
    }
    // 1/30 * 120 is 4 iterations; the small subtraction keeps a rounding error just above 4 from
    // becoming 5. Gravity is folded into a displacement per iteration, acceleration times h
    // squared.
    const int iterations = int(std::ceil(kClothFrame * kClothFrequency - 1e-3f));
    const float h = kClothFrame / float(iterations);
    const float g = -9.81f * h * h;
    for (auto _ : state)
        for (int k = 0; k < iterations; ++k)
        {
            for (int i = 0; i < n; ++i)
            {
                if (w[i] <= 0.0f)
                    continue;
                // The velocity is the last displacement, so it must be taken before the previous
                // position is overwritten.
                const float vx = x[i] - px[i], vy = y[i] - py[i], vz = z[i] - pz[i];
                px[i] = x[i], py[i] = y[i], pz[i] = z[i];
                x[i] += vx, y[i] += vy + g, z[i] += vz;
            }
            for (const Edge& e : edges)
            {
                // Both ends fixed, as along the first row: nothing can move, and the division
                // below would be by zero.
                const float sum = w[e.a] + w[e.b];
                if (sum <= 0.0f)
                    continue;
                const float dx = x[e.b] - x[e.a], dy = y[e.b] - y[e.a], dz = z[e.b] - z[e.a];
                const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
                if (d <= 1e-10f)
                    continue;
                // Dividing by d as well turns the difference vector into a direction. With rest
                // 0.05, d 0.06 and both weights 1, f is 0.01 / 0.12 and each end moves 0.005; with
                // one end fixed the other moves the full 0.01. Corrections apply at once, so later
                // edges see them.
                const float f = (d - e.rest) / (d * sum);
                x[e.a] += dx * f * w[e.a], y[e.a] += dy * f * w[e.a], z[e.a] += dz * f * w[e.a];
                x[e.b] -= dx * f * w[e.b], y[e.b] -= dy * f * w[e.b], z[e.b] -= dz * f * w[e.b];
            }
            for (const Tether& t : tethers)
            {
                const float dx = x[t.particle] - x[t.anchor], dy = y[t.particle] - y[t.anchor],
                            dz = z[t.particle] - z[t.anchor];
                const float d2 = dx * dx + dy * dy + dz * dz;
                // A tether only limits the distance and never pushes outwards. Comparing squares
                // spares the root for slack ones, and past this test d is greater than zero.
                if (d2 <= t.length * t.length)
                    continue;
                const float d = std::sqrt(d2);
                const float f = (d - t.length) / d;
                // Only the particle moves, by the whole excess, because its anchor is fixed.
                x[t.particle] -= dx * f, y[t.particle] -= dy * f, z[t.particle] -= dz * f;
            }
        }
    benchmark::DoNotOptimize(y[n - 1]);
}
}  // namespace

BENCHMARK(BM_KitClothFrame)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainArrayClothFrame)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
// The names must match the registered functions with their arguments appended, so a new size needs
// a line here as well.
TAVIX_BENCHMARK_COMPARE("BM_KitClothFrame/1000", "BM_PlainArrayClothFrame/1000");
TAVIX_BENCHMARK_COMPARE("BM_KitClothFrame/5000", "BM_PlainArrayClothFrame/5000");
