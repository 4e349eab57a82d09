// The vehicle registry's update of 100 carts on four wheel colliders each
// (the batched suspension casts through the scene and the vehicle update)
// beside 400 closest-hit ray tests of the same rays made directly on a Bullet
// collision world holding the same boxes. The carts rest on a floor; their
// wheels hang below their chassis, so that every ray's closest hit is the
// floor in both worlds.

#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Benchmarks/Physics3DEngine/BenchmarkPhysicsScene.h"
#include "Kits/Physics3DKit/Vehicles.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/VehicleRegistry.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Transform.h"

namespace
{
constexpr int kCarts = 100;
constexpr float kStep = 0.02f;
const Vector3f kChassisSize(1.6f, 0.4f, 3.0f);
const Vector3f kFloorCentre(9, -0.5f, 18);
const Vector3f kFloorSize(40, 1, 60);

Vector3f CartPosition(int cart)
{
    return Vector3f(float(cart % 10) * 2.0f, 0.9f, float(cart / 10) * 4.0f);
}

// One suspension ray as the vehicle model casts it.
struct Ray
{
    btVector3 from;
    btVector3 to;
};

// A physics manager, a floor and the carts, gone with the scope; the
// suspension rays of every wheel at the carts' poses.
class Carts
{
public:
    Carts()
    {
        const char* floorNames[] = {"Transform", "BoxCollider"};
        Box(m_Scene.Make("Floor", floorNames, 2, kFloorCentre)).SetSize(kFloorSize);
        const char* cartNames[] = {"Transform", "BoxCollider", "Rigidbody"};
        const char* wheelNames[] = {"Transform"};
        for (int i = 0; i < kCarts; ++i)
        {
            GameObject& cart = m_Scene.Make("Cart", cartNames, 3, CartPosition(i));
            Box(cart).SetSize(kChassisSize);
            static_cast<Rigidbody*>(cart.QueryComponentExactClass(ClassID(Rigidbody)))
                ->SetMass(1000.0f);
            for (float x : {-0.7f, 0.7f})
                for (float z : {-1.2f, 1.2f})
                {
                    GameObject& wheel = CreateGameObjectWithComponents("Wheel", wheelNames, 1);
                    wheel.GetTransform()->SetParent(cart.GetTransform());
                    wheel.GetTransform()->SetLocalPosition(Vector3f(x, -0.3f, z));
                    auto& collider = *static_cast<WheelCollider*>(
                        AddComponent(wheel, ClassID(WheelCollider), nullptr));
                    collider.SetRadius(0.4f);
                    collider.SetSuspensionSpring(JointSpring{35000.0f, 4500.0f, 0.5f});
                }
        }
        // The shapes are stamped and the buffer sized by the first update.
        UpdateVehicles(kStep);
        for (uint32_t v = 0; v < GetRegisteredVehicleCount(); ++v)
        {
            physics3d::VehicleNoDrive& vehicle = *GetRegisteredVehicle(v);
            const physics3d::Transform pose = vehicle.getRigidDynamicActor()->getGlobalPose();
            const btTransform frame(btQuaternion(pose.q.x, pose.q.y, pose.q.z, pose.q.w),
                                    btVector3(pose.p.x, pose.p.y, pose.p.z));
            const physics3d::VehicleWheelsSimData& sim = vehicle.getWheelsSimData();
            for (uint32_t w = 0; w < sim.getNbWheels(); ++w)
            {
                const physics3d::Vec3 c = sim.getWheelCentreOffset(w);
                const physics3d::VehicleSuspensionData& s = sim.getSuspensionData(w);
                const float radius = sim.getWheelData(w).mRadius;
                const btVector3 top = frame * btVector3(c.x, c.y + s.mMaxCompression, c.z);
                const float length = s.mMaxCompression + s.mMaxDroop + radius;
                rays.push_back(Ray{top, top - btVector3(0, length, 0)});
            }
        }
    }
    // The wheels whose last update found the floor.
    int WheelsOnTheFloor() const
    {
        int count = 0;
        for (GameObject* gameObject : m_Scene.Objects())
            if (auto* body = static_cast<Rigidbody*>(
                    gameObject->QueryComponentExactClass(ClassID(Rigidbody))))
                for (int w = 0; w < 4; ++w)
                    count += body->GetWheelQueryResults()[w].isInAir ? 0 : 1;
        return count;
    }

    std::vector<Ray> rays;

private:
    static BoxCollider& Box(GameObject& gameObject)
    {
        return *static_cast<BoxCollider*>(
            gameObject.QueryComponentExactClass(ClassID(BoxCollider)));
    }

    BenchmarkPhysicsScene m_Scene;
};

void BM_UpdateVehicles(benchmark::State& state)
{
    Carts carts;
    for (int i = 0; i < 3; ++i)
        UpdateVehicles(kStep);
    for (auto _ : state)
        UpdateVehicles(kStep);
    state.counters["wheels"] = double(carts.rays.size());
    state.counters["on the floor"] = double(carts.WheelsOnTheFloor());
}

// The same boxes in a Bullet collision world, and the same rays.
void BM_BulletClosestRays(benchmark::State& state)
{
    std::vector<Ray> rays;
    {
        Carts carts;
        rays = carts.rays;
    }
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btBoxShape floorShape(btVector3(kFloorSize.x, kFloorSize.y, kFloorSize.z) * 0.5f);
    btBoxShape chassisShape(btVector3(kChassisSize.x, kChassisSize.y, kChassisSize.z) * 0.5f);
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    auto add = [&](btCollisionShape& shape, const Vector3f& at)
    {
        objects.push_back(std::make_unique<btCollisionObject>());
        objects.back()->setCollisionShape(&shape);
        objects.back()->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        world.addCollisionObject(objects.back().get());
    };
    add(floorShape, kFloorCentre);
    for (int i = 0; i < kCarts; ++i)
        add(chassisShape, CartPosition(i));
    world.updateAabbs();
    for (auto _ : state)
        for (const Ray& ray : rays)
        {
            btCollisionWorld::ClosestRayResultCallback closest(ray.from, ray.to);
            world.rayTest(ray.from, ray.to, closest);
            benchmark::DoNotOptimize(closest.m_closestHitFraction);
        }
    for (auto& object : objects)
        world.removeCollisionObject(object.get());
    state.counters["wheels"] = double(rays.size());
}

BENCHMARK(BM_UpdateVehicles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletClosestRays)->Unit(benchmark::kMicrosecond);
TAVIX_BENCHMARK_COMPARE("BM_UpdateVehicles", "BM_BulletClosestRays");
}  // namespace
